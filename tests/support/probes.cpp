/*
 * Starts one probe per value with FOLDER KIND VALUE GOFILE, waits briefly, then creates the go
 * file that they all watch for, so that their saves happen together. Results come back in the
 * order the values were given.
 */
#include "support/probes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

QList<ProbeRun> raceProbes(const QString& program, const QString& folder, const QString& kind, const QStringList& values)
{
    const QString go = QDir(folder).filePath(QStringLiteral("go"));
    // The go file is removed first, because one left by an earlier race would let the new probes
    // save at once.
    QFile::remove(go);
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QString& v : values) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + u'/' + program, {folder, kind, v, go});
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
        // A crash gives no outcome code, so its status is recorded as -1.
        runs.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                     QString::fromUtf8(p->readAllStandardOutput()).trimmed()});
    }
    return runs;
}
