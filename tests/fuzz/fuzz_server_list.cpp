// The server list: any bytes the reader accepts, the writer either leaves
// alone (an empty result: what it would write does not read back as written)
// or rewrites into a document the reader accepts again with the same list,
// and so does a second rewrite.
#include "FuzzSupport.h"

#include "ServerConfigFile.h"

namespace {

bool sameEntry(const tServerInfo& x, const tServerInfo& y)
{
    return x.AcName == y.AcName && x.Ip == y.Ip && x.Port == y.Port && x.GraphServer == y.GraphServer
        && x.GraphPort == y.GraphPort && x.PriceServer == y.PriceServer && x.PricePort == y.PricePort;
}

bool sameEntries(const QList<tServerInfo>& a, const QList<tServerInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameEntry(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    QList<tServerInfo> list;
    tServerInfo current;
    if (!ServerConfigFile::parse(input, list, current))
        return 0;

    // The login window writes the chosen entry back over the top-level one.
    bool acNameReplaced = false;
    const QByteArray rewritten = ServerConfigFile::rewriteCurrent(input, current, &acNameReplaced);
    if (rewritten.isEmpty())
        return 0;  // the file stays as it is
    QList<tServerInfo> listAgain;
    tServerInfo currentAgain;
    FUZZ_CHECK(ServerConfigFile::parse(rewritten, listAgain, currentAgain));
    FUZZ_CHECK(sameEntries(listAgain, list));

    // Writing again keeps the list too (the bytes may differ where the first
    // text decoded to characters its encoding writes otherwise).
    const QByteArray again = ServerConfigFile::rewriteCurrent(rewritten, currentAgain);
    if (again.isEmpty())
        return 0;
    QList<tServerInfo> listThird;
    tServerInfo currentThird;
    FUZZ_CHECK(ServerConfigFile::parse(again, listThird, currentThird));
    FUZZ_CHECK(sameEntries(listThird, list));
    return 0;
}
