#pragma once
// Workstations as processes of their own, for tests of two saves at once: each probe program reads
// its record, says so (waitForGo() in probe.h), waits for the go line on its input and saves; its exit
// status is the save's outcome and its output the messages it reported.

#include "support/fixture.h"

#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace testsupport {

// A workstation of the program as a process of its own (palmor_workstation): started up and on the
// installation's first company and year as the program is after company selection, until exit().
class Workstation {
public:
    explicit Workstation(const Installation& inst);
    ~Workstation(); // exits when still running
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    bool ready() const { return m_ready; }
    QString startOutput() const { return m_startOutput; }
    qint64 pid() const { return m_process.processId(); }
    // Sends one command line and returns the workstation's one-line answer ("" when it ended).
    // Fails the test when the workstation no longer holds SQLite's lock on every file it has open.
    QString ask(const QString& command);
    // Closes as the program does at exit; the exit status, -1 when it crashed or did not end.
    int exit();

private:
    QString send(const QString& command);
    QProcess m_process;
    bool m_ready = false;
    QString m_startOutput;
};

// Two workstations open on the installation for as long as this lives, as clerks who started the
// program and left it open; at the end each must exit cleanly (status 0).
class OpenWorkstations {
public:
    explicit OpenWorkstations(const Installation& inst, int count = 2);
    ~OpenWorkstations();
    bool ready() const;

private:
    std::vector<std::unique_ptr<Workstation>> m_open;
};

// A file's inode, 0 when it does not exist.
quint64 inodeOf(const QString& path);
// The files of `files` on which the process holds no POSIX lock, by device and inode, read from the
// locks listed under its own descriptors, which no other process disturbs. Asked while the process
// takes no lock: from its own thread, or of a workstation waiting for its next command.
QStringList filesWithoutLock(qint64 pid, const QStringList& files);

// From here on, every test of this program must end with this process still holding SQLite's lock
// on every database file its connections hold (db::lockedByThisProcess against filesWithoutLock): a
// file dialog, folder model or anything else that opened and closed one of them dropped it, and the
// test fails naming the file. The widget tests' main installs it.
void guardDatabaseLocks();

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
