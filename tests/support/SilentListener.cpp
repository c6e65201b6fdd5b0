/*
 * Sets up a loopback listener that never calls accept and crowds its queue with its own connects,
 * so later ones stay pending. The port is published last, so it stays 0 after an early return.
 */
#include "SilentListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QThread>

namespace {
constexpr int kFillers = 8;
}

SilentListener::SilentListener()
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listenFd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname below reads it back into the address the
    // filler connects use.
    address.sin_port = 0;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 0) != 0)
        return;
    socklen_t length = sizeof address;
    if (::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    // Fill the accept queue with non-blocking connects; the ones that do not
    // fit stay pending, like every connect that follows.
    for (int i = 0; i < kFillers; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            break;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_fillers.push_back(fd);
    }
    // Gives the kernel time to settle the filler connects before the port is published.
    QThread::msleep(50);
    m_port = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    for (int fd : m_fillers)
        ::close(fd);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}
