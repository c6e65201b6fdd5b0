// The graph server's replies, binary and text form, whole and in pieces as
// the graph link receives them: both must give the same replies.
#include "FuzzSupport.h"

#include "GraphReplyParser.h"

#include <QDataStream>

namespace {

// Flattens replies into one byte string, so two lists compare with a single ==. QDataStream writes
// prices as their bits, so two NaN prices match here where comparing the values would not.
QByteArray logOf(const QList<QSharedPointer<tResponseData>>& replies)
{
    QByteArray log;
    QDataStream out(&log, QIODevice::WriteOnly);
    for (const QSharedPointer<tResponseData>& reply : replies) {
        // The atom count goes in ahead of the atoms, so one reply with two atoms cannot log the
        // same bytes as two replies with one each.
        out << reply->timeType << reply->code << qint32(reply->atoms.size());
        for (const QSharedPointer<tAtom>& atom : reply->atoms)
            out << atom->firstPrice << atom->lastPrice << atom->maxPrice << atom->minPrice << atom->volume
                << atom->time.utcSecs() << atom->time.offsetSecs();
    }
    return log;
}

void checkBinary(const QByteArray& input)
{
    GraphReplyParser wholeParser;
    QList<QSharedPointer<tResponseData>> wholeDone;
    QByteArray wholeRest = input;
    const bool wholeOk = wholeParser.parse(wholeRest, wholeDone);

    GraphReplyParser piecesParser;
    QList<QSharedPointer<tResponseData>> piecesDone;
    QByteArray piecesRest;
    bool piecesOk = true;
    // What parse leaves in piecesRest stays in front of the next piece. An empty input gives no
    // pieces, so piecesOk keeps its initial true and the whole parse must succeed as well.
    for (const QByteArray& piece : Fuzz::pieces(input)) {
        piecesRest += piece;
        piecesOk = piecesParser.parse(piecesRest, piecesDone);
        if (!piecesOk)
            break;  // the link starts a fresh connection
    }

    FUZZ_CHECK(wholeOk == piecesOk);
    FUZZ_CHECK(logOf(wholeDone) == logOf(piecesDone));
    if (wholeOk) {
        FUZZ_CHECK(wholeRest == piecesRest);
        FUZZ_CHECK(wholeParser.pending() == piecesParser.pending());
    } else {
        // The pieces run stops at the failing piece and never sees the later bytes, so its rest
        // can only be a prefix of the whole run's rest.
        FUZZ_CHECK(wholeRest.startsWith(piecesRest) && !piecesRest.isEmpty());
    }
}

// No parser object here: the only state carried from one call to the next is the unconsumed text
// in piecesRest.
void checkText(const QByteArray& input)
{
    QList<QSharedPointer<tResponseData>> wholeDone;
    QByteArray wholeRest = input;
    parseGraphTextReplies(wholeRest, wholeDone);

    QList<QSharedPointer<tResponseData>> piecesDone;
    QByteArray piecesRest;
    for (const QByteArray& piece : Fuzz::pieces(input)) {
        piecesRest += piece;
        parseGraphTextReplies(piecesRest, piecesDone);
    }

    FUZZ_CHECK(logOf(wholeDone) == logOf(piecesDone));
    FUZZ_CHECK(wholeRest == piecesRest);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    checkBinary(input);
    checkText(input);
    return 0;
}
