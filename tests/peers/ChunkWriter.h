#pragma once

#include <QByteArray>
#include <QRandomGenerator>

class QTcpSocket;

// Writes what a test peer sends, whole or cut into pieces of random sizes,
// so the client's parsers see records split at any byte.
class ChunkWriter
{
public:
    // Pieces of 1..maxPiece bytes from a seeded generator (0: whole writes).
    void setPieces(int maxPiece, quint32 seed);
    void write(QTcpSocket* socket, const QByteArray& bytes);

private:
    int m_maxPiece = 0;
    QRandomGenerator m_random;
};
