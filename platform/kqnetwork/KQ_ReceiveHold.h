#pragma once

#include <QByteArray>
#include <QtGlobal>

// Keeps received bytes in the kernel while a paced link does not want them
// yet, so the link's thread is not woken for each packet of a busy feed.
// Holding raises the socket's receive low-water mark: the socket reads as
// ready only once that many bytes wait, or when the peer closes or the
// connection fails, so a drop is still seen at once. Where the system has no
// such mark (or it cannot be set) holding does nothing and every arrival
// wakes the link as before.
namespace KQ_ReceiveHold {

// Bytes that may wait in the kernel before the socket reads as ready
// anyway: far more than a frame of quotes, well inside the receive buffer.
constexpr int kHoldBytes = 32 * 1024;

// Raises (hold) or lowers the low-water mark of a connected TCP socket.
// Returns whether the mark was set.
bool hold(qintptr socket, bool hold);

// Appends every byte the kernel holds for the socket, without waiting and
// without taking the end of the stream: a closed or failed connection stays
// for the socket's own reader to find.
void drain(qintptr socket, QByteArray& out);

// The number of bytes the kernel holds for the socket (0 when unknown).
qint64 waiting(qintptr socket);

}
