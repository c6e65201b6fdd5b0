#pragma once

// CPU time the calling thread has used, in nanoseconds.
#include <QtGlobal>
#include <ctime>

inline qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
