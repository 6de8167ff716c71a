#pragma once
// Workstations as processes of their own, for tests of two saves at once: each probe program reads
// its record, says so (waitForGo() in probe.h), waits until the file GO appears and saves; its exit
// status is the save's outcome and its output the messages it reported.

#include "support/fixture.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProbeRun {
    int status; // the probe's exit code; -1 when it crashed
    QString output;
};

// Starts `program` (next to the test program) once per argument list, with the go file's path
// appended, lets them all go at once when every one has read and waits for them.
QList<ProbeRun> raceProbes(const Installation& inst, const QString& program, const QList<QStringList>& arguments);

} // namespace testsupport
