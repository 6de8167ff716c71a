#pragma once
// Two workstations at once: a probe program (built beside the test program) is started once per
// value with the arguments FOLDER KIND VALUE GOFILE; each prepares its save and waits until the go
// file appears, so all save at the same moment. The exit status is the save's outcome and the
// output its messages.
//
//   const QList<ProbeRun> runs = raceProbes("palmor_save_probe", inst.folder(), "user", {"Asha", "ASHA"});

#include <QList>
#include <QString>
#include <QStringList>

struct ProbeRun {
    int status; // -1 when the probe crashed
    QString output;
};

QList<ProbeRun> raceProbes(const QString& program, const QString& folder, const QString& kind, const QStringList& values);
