/*
 * Makes the special files that tests put where a file is expected, and runs a call with a guard
 * thread that frees it if it blocks opening a pipe. The guard waits on the condition variable for
 * the call to return. Past the bound it sets letGo, opens the pipe read-write without blocking so
 * that any waiting open completes, then drains it every 10 ms until the call is done.
 */
#include "support/namedpipe.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

bool makeNamedPipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeNullDevice(const QString& path)
{
    // makedev(1, 3) gives the device numbers of the null device, so the node behaves like it.
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool notWaitingOn(const QString& pipe, const std::function<void()>& call, int boundSeconds)
{
    std::mutex m;
    std::condition_variable returned;
    bool done = false, letGo = false;
    std::thread guard([&] {
        std::unique_lock lock(m);
        if (returned.wait_for(lock, std::chrono::seconds(boundSeconds), [&] { return done; }))
            return;
        letGo = true;
        // Both ends at once, without waiting: an open waiting for a reader or for a writer goes on.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        char sink[4096];
        while (!returned.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; }))
            while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
            }
        if (fd >= 0)
            ::close(fd);
    });
    call();
    {
        std::lock_guard lock(m);
        done = true;
    }
    returned.notify_all();
    guard.join();
    // letGo is read only after join, so the guard's last write to it is seen.
    return !letGo;
}

} // namespace testsupport
