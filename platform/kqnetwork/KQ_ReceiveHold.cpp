#include "KQ_ReceiveHold.h"

#ifdef Q_OS_LINUX
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

namespace KQ_ReceiveHold {

#ifdef Q_OS_LINUX

bool hold(qintptr socket, bool hold)
{
    if (socket < 0)
        return false;
    const int mark = hold ? kHoldBytes : 1;
    return ::setsockopt(int(socket), SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof mark) == 0;
}

qint64 waiting(qintptr socket)
{
    int count = 0;
    if (socket < 0 || ::ioctl(int(socket), FIONREAD, &count) != 0 || count < 0)
        return 0;
    return count;
}

void drain(qintptr socket, QByteArray& out)
{
    // Only what FIONREAD counts: a read of more would find the end of the
    // stream, which belongs to the socket's own reader.
    for (qint64 count = waiting(socket); count > 0; count = waiting(socket)) {
        const int from = out.size();
        out.resize(from + int(count));
        const ssize_t got = ::recv(int(socket), out.data() + from, size_t(count), MSG_DONTWAIT);
        out.resize(from + int(qMax<ssize_t>(got, 0)));
        if (got <= 0)
            return;
    }
}

#else

bool hold(qintptr, bool)
{
    return false;
}

qint64 waiting(qintptr)
{
    return 0;
}

void drain(qintptr, QByteArray&) {}

#endif

}
