#pragma once

#include <QtGlobal>

#include <vector>

// A loopback port where connecting hangs: a listening socket that never
// accepts, with its accept queue filled, so the kernel ignores further
// connection requests. Stands in for a host that does not answer.
class SilentListener
{
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool isValid() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    int m_listenFd = -1;
    std::vector<int> m_fillers;
    quint16 m_port = 0;
};
