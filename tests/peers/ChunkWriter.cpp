/*
 * Sends bytes over a socket whole or in seeded random pieces, flushing after each write so that
 * pieces are not gathered into one.
 */
#include "ChunkWriter.h"

#include <QTcpSocket>
#include <QtGlobal>

void ChunkWriter::setPieces(int maxPiece, quint32 seed)
{
    m_maxPiece = qMax(0, maxPiece);
    m_random.seed(seed);
}

void ChunkWriter::write(QTcpSocket* socket, const QByteArray& bytes)
{
    if (m_maxPiece <= 0) {
        socket->write(bytes);
        socket->flush();
        return;
    }
    int at = 0;
    while (at < bytes.size()) {
        // bounded(n) yields 0..n-1, so a piece has at least one byte and the loop always advances.
        const int piece = qMin(bytes.size() - at, 1 + int(m_random.bounded(quint32(m_maxPiece))));
        socket->write(bytes.constData() + at, piece);
        socket->flush();
        at += piece;
    }
}
