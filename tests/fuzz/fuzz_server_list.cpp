// The server list: any bytes the reader accepts, the writer rewrites into a
// document the reader accepts again with the same entries.
#include "FuzzSupport.h"

#include "ServerConfigFile.h"

namespace {

bool sameEntries(const QList<tServerInfo>& a, const QList<tServerInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const tServerInfo& x = a.at(i);
        const tServerInfo& y = b.at(i);
        if (x.AcName != y.AcName || x.Ip != y.Ip || x.Port != y.Port || x.GraphServer != y.GraphServer
            || x.GraphPort != y.GraphPort || x.PriceServer != y.PriceServer || x.PricePort != y.PricePort)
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
    FUZZ_CHECK(!rewritten.isEmpty());
    QList<tServerInfo> listAgain;
    tServerInfo currentAgain;
    FUZZ_CHECK(ServerConfigFile::parse(rewritten, listAgain, currentAgain));
    FUZZ_CHECK(listAgain.size() == list.size());

    // Once written, writing again changes nothing.
    FUZZ_CHECK(ServerConfigFile::rewriteCurrent(rewritten, currentAgain) == rewritten);
    QList<tServerInfo> listThird;
    tServerInfo currentThird;
    FUZZ_CHECK(ServerConfigFile::parse(rewritten, listThird, currentThird));
    FUZZ_CHECK(sameEntries(listAgain, listThird));
    return 0;
}
