// The trade server's reply framing, whole and in pieces: both must give the
// same replies and keep the same unfinished bytes.
#include "FuzzSupport.h"

#include "TradeFraming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);

    QByteArray wholeRest = input;
    const QStringList whole = TradeFraming::takeReplies(wholeRest);

    QByteArray piecesRest;
    QStringList pieces;
    for (const QByteArray& piece : Fuzz::pieces(input)) {
        piecesRest += piece;
        const int before = pieces.size();
        const int handed = TradeFraming::takeReplies(piecesRest, [&pieces](const QString& text) { pieces.append(text); });
        FUZZ_CHECK(handed == pieces.size() - before);
    }

    FUZZ_CHECK(whole == pieces);
    FUZZ_CHECK(wholeRest == piecesRest);
    FUZZ_CHECK(!wholeRest.contains(TradeFraming::kSeparator));
    return 0;
}
