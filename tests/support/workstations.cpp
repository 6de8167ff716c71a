#include "support/workstations.h"

#include "support/probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

namespace {

// Waits for the probe's first line: it has read its record. False when it ended or never said so.
bool waitUntilReady(QProcess& p)
{
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(60000))
            return p.canReadLine() && p.readLine().trimmed() == kProbeReady;
    }
    return p.readLine().trimmed() == kProbeReady;
}

} // namespace

QList<ProbeRun> raceProbes(const Installation& inst, const QString& program, const QList<QStringList>& arguments)
{
    const QString go = inst.path(QStringLiteral("go"));
    QFile::remove(go);
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QStringList& args : arguments) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + u'/' + program, args + QStringList{go});
        EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        probes.push_back(std::move(p));
    }
    for (auto& p : probes)
        EXPECT_TRUE(waitUntilReady(*p)) << program.toStdString() << " did not read its record";
    QFile f(go);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QList<ProbeRun> runs;
    for (auto& p : probes) {
        EXPECT_TRUE(p->waitForFinished(60000));
        runs.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                     QString::fromUtf8(p->readAllStandardOutput()).trimmed()});
    }
    return runs;
}

} // namespace testsupport
