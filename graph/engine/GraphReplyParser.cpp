/*
 * Turns bytes from the graph server into responses holding lists of candles or points. On the
 * binary path a header opens a response and sets how many records are due; the records that follow
 * fill it, and it goes to the finished list when the number reaches zero. That number and the open
 * response stay in the parser between calls, so a reply may arrive in pieces. The text path keeps
 * nothing but the caller's buffer and cuts it at each terminator. Both paths leave out records
 * whose prices fail the same check.
 */
#include "GraphReplyParser.h"

#include "GbkText.h"
#include "GraphRequest.h"
#include "JsonReply.h"
#include "LittleEndian.h"
#include "TEVCLIENT_DataManager.h"

#include <QDebug>
#include <cmath>

namespace {

using namespace GraphReply;

// Prices beyond this size are no price at all; the charts convert them to
// pixel rows, and an insane value would only flatten every other candle.
constexpr double kPriceLimit = 1e9;

bool isSanePrice(double value)
{
    // NaN and the infinities fail the first test; the limit itself still passes, in either sign.
    return std::isfinite(value) && std::fabs(value) <= kPriceLimit;
}

// A record whose prices are not all sane is dropped, like one without a valid
// time (the intraday average and current price are the open and the close).
bool hasSanePrices(const tAtom& atom)
{
    return isSanePrice(atom.firstPrice) && isSanePrice(atom.lastPrice) && isSanePrice(atom.maxPrice)
           && isSanePrice(atom.minPrice);
}

// Builds an atom from one record, of which the caller has made sure all 32 bytes are there.
// Candles and points order their prices and volume differently, but the time has the same offset
// in both.
QSharedPointer<tAtom> readAtom(const uchar* p, quint8 type, LocalInstantMaker& times)
{
    auto atom = QSharedPointer<tAtom>::create();
    if (type == kTypeCandle) {
        atom->firstPrice = LittleEndian::readF32(p + kCandleOpenOffset);
        atom->lastPrice = LittleEndian::readF32(p + kCandleCloseOffset);
        atom->maxPrice = LittleEndian::readF32(p + kCandleHighOffset);
        atom->minPrice = LittleEndian::readF32(p + kCandleLowOffset);
        atom->volume = LittleEndian::readI32(p + kCandleVolumeOffset);
    } else {
        atom->avgPrice = LittleEndian::readF32(p + kPointAverageOffset);
        atom->curPrice = LittleEndian::readF32(p + kPointCurrentOffset);
        atom->volume = LittleEndian::readI32(p + kPointVolumeOffset);
        atom->maxPrice = LittleEndian::readF32(p + kPointHighOffset);
        atom->minPrice = LittleEndian::readF32(p + kPointLowOffset);
    }
    atom->time = TEVCLIENT_DataManager::serverTime(LittleEndian::readU64(p + kTimeOffset), times);
    return atom;
}

}

void GraphReplyParser::reset()
{
    // The two go together: a count left from a broken connection would make the next header fail.
    m_pending = 0;
    m_current.reset();
}

bool GraphReplyParser::parse(QByteArray& buffer, QList<QSharedPointer<tResponseData>>& done)
{
    const uchar* data = reinterpret_cast<const uchar*>(buffer.constData());
    const int size = buffer.size();
    int at = 0;
    bool ok = true;
    LocalInstantMaker times;  // one per call: a zone change between calls is seen
    while (at < size) {
        const uchar* p = data + at;
        const int left = size - at;
        const quint8 type = p[0];
        if (type == kTypeFiller) {
            // A filler cut after its first byte waits for the second, which would otherwise be
            // taken for a record type.
            if (left < kFillerSize)
                break;
            at += kFillerSize;
            continue;
        }
        // The type is judged before the length, so an unknown one fails at once instead of waiting
        // for 32 bytes.
        if (type != kTypeHeader && type != kTypeCandle && type != kTypePoint) {
            qDebug() << "TEVCLIENT_DataInterface parse data error";
            ok = false;
            break;
        }
        if (left < kRecordSize)
            break;
        if (type == kTypeHeader) {
            const quint16 timeType = LittleEndian::readU16(p + kHeaderTimeTypeOffset);
            if (m_pending != 0 || !ChartPeriod::isValid(timeType)) {
                ok = false;
                break;
            }
            const char* code = reinterpret_cast<const char*>(p + kHeaderCodeOffset);
            // A code that fills all 24 bytes has no NUL after it, so the search is bounded by the
            // field.
            const int codeLength = int(qstrnlen(code, kHeaderCodeSize));
            m_current = QSharedPointer<tResponseData>::create();
            m_current->timeType = timeType;
            m_current->code = Gbk::toUnicode(code, codeLength);
            m_pending = LittleEndian::readU16(p + kHeaderCountOffset);
            m_current->atoms.reserve(m_pending);  // at most 65 535 pointers
            at += kRecordSize;
            // A reply of no records is finished with its header, as no record will follow to
            // complete it.
            if (m_pending == 0)
                done.append(m_current);
            continue;
        }
        if (m_pending == 0 || !m_current) {
            ok = false;
            break;
        }
        QSharedPointer<tAtom> atom = readAtom(p, type, times);
        // A record with bad prices is left out but still counted below: of 3 announced with one
        // bad, the response gets 2 atoms and the next header finds nothing pending.
        if (hasSanePrices(*atom))
            m_current->atoms.append(atom);
        at += kRecordSize;
        if (--m_pending == 0)
            done.append(m_current);
    }
    // Here `at` is the end of the last record taken, also after an error, so a cut or bad record
    // stays at the front.
    buffer.remove(0, at);
    return ok;
}

void parseGraphTextReplies(QByteArray& buffer, QList<QSharedPointer<tResponseData>>& done)
{
    static const QByteArray terminator(GraphRequest::kTerminator);
    for (;;) {
        const int end = buffer.indexOf(terminator);
        if (end < 0)
            return;
        QByteArray message = buffer.left(end);
        // The message leaves the buffer before it is examined, so one that is skipped below is not
        // met again.
        buffer.remove(0, end + terminator.size());
        const int nul = message.indexOf('\0');
        if (nul >= 0)
            message.truncate(nul);
        if (message.isEmpty())
            continue;
        const JsonReply reply = JsonReply::parse(Gbk::toUnicode(message));
        if (!reply.isObject() || reply.toInt("request") != GraphReply::kTextRequestCode || !reply.isArray("para"))
            continue;
        const QString period = reply.toText("graphTime");
        // Stays -1 when the name matches no period from M1 to MN, and the reply is then dropped;
        // an empty name means S1.
        int timeType = -1;
        if (period.isEmpty()) {
            timeType = ChartPeriod::S1;
        } else {
            for (int t = ChartPeriod::M1; t <= ChartPeriod::MN; ++t) {
                if (period == ChartPeriod::name(t))
                    timeType = t;
            }
        }
        if (timeType < 0)
            continue;
        auto response = QSharedPointer<tResponseData>::create();
        response->timeType = timeType;
        response->code = reply.toText("npcode");
        for (const JsonReply& item : reply.objects("para")) {
            auto atom = QSharedPointer<tAtom>::create();
            atom->time = LocalInstant::fromDateTime(
                QDateTime::fromString(item.toText("time"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            atom->firstPrice = item.toDouble("firstPrice");
            atom->lastPrice = item.toDouble("lastPrice");
            atom->maxPrice = item.toDouble("maxPrice");
            atom->minPrice = item.toDouble("minPrice");
            atom->volume = 0;  // the text form carries no volume
            if (hasSanePrices(*atom))
                response->atoms.append(atom);
        }
        // The response is handed over even when no atom passed the price check.
        done.append(response);
    }
}
