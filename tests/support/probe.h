#pragma once
// The probe's side of raceProbes() (workstations.h): once it has read its record, a probe calls
// waitForGo(), which tells the test on its output and then waits for the go file.

#include <QFile>
#include <QThread>
#include <cstdio>

namespace testsupport {

// The first line a probe writes; the test starts the race only when every probe has written it.
inline constexpr char kProbeReady[] = "probe ready";

inline void waitForGo(const QString& go)
{
    std::printf("%s\n", kProbeReady);
    std::fflush(stdout);
    while (!QFile::exists(go))
        QThread::usleep(200);
}

} // namespace testsupport
