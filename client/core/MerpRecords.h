#pragma once

#include <QString>

// One commodity of the login reply's "merlist", keyed by mpcode in g_merpMap.
struct tMerpInfo
{
    int mpid = 0;
    QString mpcode;
    QString mpname;
    int mpamount = 0;           // contract size per lot
    double mpstrp = 0.0;
    double mpycp = 0.0;
    int mpmart = 0;             // market id
    int mpstopcount = 0;
    int mpprecision = 0;
    int mpulcale = 0;
    double mpupdecLine = 0.0;
    double mppicstep = 0.0;
    int ucglmcale = 0;          // margin calculation mode
    double ucglmargin = 0.0;    // margin rate
    int ucgldccalebuy = 0;      // fee mode when buying
    double ucgldealcostbuy = 0.0;
    int ucgldccalesell = 0;     // fee mode when selling
    double ucgldealcostsell = 0.0;
    double mpdiff = 0.0;
    double mpxchange = 0.0;     // multiplier of margins and percentage fees
    double span = 0.0;
};

// One market of the login reply, keyed by mtid in the main window's market map.
struct tMartInfo
{
    int mtid = 0;
    QString mtname;
    int mttype = 0;
};
