#pragma once

// CPU time and wake-ups of threads, for benchmarks that split a process's
// work by thread.
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

// CPU time the calling thread has used, in nanoseconds.
inline qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The kernel ids of this process's threads.
inline std::vector<int> taskIds()
{
    std::vector<int> ids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            const int id = std::atoi(entry->d_name);
            if (id > 0)
                ids.push_back(id);
        }
        closedir(tasks);
    }
    return ids;
}

// A thread's CPU clock and kernel id, taken in that thread and read from any.
struct BenchThread
{
    clockid_t clock{};
    int tid = 0;

    static BenchThread current()
    {
        BenchThread thread;
        pthread_getcpuclockid(pthread_self(), &thread.clock);
        thread.tid = int(syscall(SYS_gettid));
        return thread;
    }

    // Another thread of this process by its kernel id: Linux names a
    // thread's CPU clock by its id (as pthread_getcpuclockid does).
    static BenchThread ofTask(int tid)
    {
        BenchThread thread;
        thread.clock = clockid_t((~clockid_t(tid) << 3) | 6);
        thread.tid = tid;
        return thread;
    }

    // The thread of this process whose name begins with `prefix`, or none (tid 0).
    static BenchThread named(const char* prefix)
    {
        for (int tid : taskIds()) {
            char path[64];
            std::snprintf(path, sizeof path, "/proc/self/task/%d/comm", tid);
            FILE* file = std::fopen(path, "r");
            if (!file)
                continue;
            char name[64] = {};
            const bool read = std::fgets(name, sizeof name, file) != nullptr;
            std::fclose(file);
            if (read && std::strncmp(name, prefix, std::strlen(prefix)) == 0)
                return ofTask(tid);
        }
        return BenchThread();
    }

    qint64 cpuNs() const
    {
        timespec t{};
        clock_gettime(clock, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    // How often the thread went to sleep and was woken again (its voluntary
    // context switches); -1 when the kernel does not say.
    qint64 wakeUps() const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/status", tid);
        FILE* file = std::fopen(path, "r");
        if (!file)
            return -1;
        char line[256];
        qint64 count = -1;
        while (std::fgets(line, sizeof line, file)) {
            if (std::strncmp(line, "voluntary_ctxt_switches:", 24) == 0) {
                count = std::strtoll(line + 24, nullptr, 10);
                break;
            }
        }
        std::fclose(file);
        return count;
    }
};
