#include "support/workstations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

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
    QThread::msleep(150); // all have read their record and wait
    QFile f(go);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QList<ProbeRun> runs;
    for (auto& p : probes) {
        EXPECT_TRUE(p->waitForFinished(20000));
        runs.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                     QString::fromUtf8(p->readAllStandardOutput()).trimmed()});
    }
    return runs;
}

} // namespace testsupport
