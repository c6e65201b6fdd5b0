/*
 * Reads the login reply in two stages: the result and reason first, then, for an accepted login
 * only, the user id and the commodity and market tables. An accepted reply also carries account
 * values in its reason text, which splitReason() takes off the front one by one, shortening the
 * text as it goes.
 */
#include "QOrvoClient_LoginResponse.h"

#include "JsonReply.h"

namespace {

tMerpInfo readMerp(const JsonReply& o)
{
    tMerpInfo m;
    m.mpid = o.toInt("mpid");
    m.mpcode = o.toText("mpcode");
    m.mpname = o.toText("mpname");
    m.mpamount = o.toInt("mpamount");
    m.mpstrp = o.toDouble("mpstrp");
    m.mpycp = o.toDouble("mpycp");
    m.mpmart = o.toInt("mpmart");
    m.mpstopcount = o.toInt("mpstopcount");
    m.mpprecision = o.toInt("mpprecision");
    m.mpulcale = o.toInt("mpulcale");
    m.mpupdecLine = o.toDouble("mpupdecLine");
    m.mppicstep = o.toDouble("mppicstep");
    m.ucglmcale = o.toInt("ucglmcale");
    m.ucglmargin = o.toDouble("ucglmargin");
    m.ucgldccalebuy = o.toInt("ucgldccalebuy");
    m.ucgldealcostbuy = o.toDouble("ucgldealcostbuy");
    m.ucgldccalesell = o.toInt("ucgldccalesell");
    m.ucgldealcostsell = o.toDouble("ucgldealcostsell");
    m.mpdiff = o.toDouble("mpdiff");
    m.mpxchange = o.toDouble("mpxchange");
    m.span = o.toDouble("span");
    return m;
}

// Text that is not wholly a decimal number, empty text included, gives 0.
int decimalOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

}

void QOrvoClient_LoginResponse::parse(const QString& para)
{
    const JsonReply reply = JsonReply::parse(para);
    rst = reply.toText("rst");
    reason = reply.toText("reason");
    // A refused login keeps its reason whole, commas included, and leaves the id and tables as
    // they were.
    if (!isAccepted())
        return;
    splitReason();
    uid = reply.toUInt("uid");
    for (const JsonReply& o : reply.objects("merlist")) {
        tMerpInfo merp = readMerp(o);
        merpMap.insert(merp.mpcode, merp);
    }
    for (const JsonReply& o : reply.objects("martlist")) {
        tMartInfo mart;
        mart.mtid = o.toInt("mtid");
        mart.mtname = o.toText("mtname");
        mart.mttype = o.toInt("mttype");
        martMap.insert(mart.mtid, mart);
    }
}

// "A,B,1,30" gives realName "A", bankCard "B", state 1 and orderDelay 30, and leaves "30" in
// reason. With fewer commas the split stops early: "A,B" sets realName only, leaves "B" in reason
// and does not touch the other fields.
void QOrvoClient_LoginResponse::splitReason()
{
    int comma = reason.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    realName = reason.left(comma);
    reason = reason.mid(comma + 1);

    comma = reason.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    bankCard = reason.left(comma);
    reason = reason.mid(comma + 1);

    comma = reason.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    state = decimalOrZero(reason.left(comma));
    reason = reason.mid(comma + 1);
    // All that follows the third comma must be one number; "30,5" gives 0.
    orderDelay = decimalOrZero(reason);
}
