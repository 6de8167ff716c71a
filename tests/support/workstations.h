#pragma once
// Workstations as processes of their own, for tests of two saves at once: each probe program reads
// its record, says so (waitForGo() in probe.h), waits for the go line on its input and saves; its exit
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

// Starts `program` (next to the test program) once per argument list, lets them all go at once when every one has read and waits for them.
QList<ProbeRun> raceProbes(const Installation& inst, const QString& program, const QList<QStringList>& arguments);

// The usual race: one probe per value, each given `leading` arguments and then its value.
QList<ProbeRun> raceValues(const Installation& inst, const QString& program, const QStringList& leading,
                           const QStringList& values);

// Two workstations adding the same record: exactly one saved, and every other was refused with
// the message `refusal` alone.
void expectSavedOnce(const QList<ProbeRun>& runs, const QString& refusal);

// Two workstations editing the same record: one saved, the other was told the record had changed
// since it read it. The winner's index; -1 (a failure) when none saved.
int expectOneEditWins(const QList<ProbeRun>& runs);

} // namespace testsupport
