#include "support/workstations.h"

#include "core/saves.h"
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

// The probes' outputs, for a failure's message.
std::string outputs(const QList<ProbeRun>& runs)
{
    QStringList out;
    for (const ProbeRun& r : runs)
        out << r.output;
    return out.join(QStringLiteral(" / ")).toStdString();
}

} // namespace

QList<ProbeRun> raceProbes(const Installation& inst, const QString& program, const QList<QStringList>& arguments)
{
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QStringList& args : arguments) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + u'/' + program, args);
        EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        probes.push_back(std::move(p));
    }
    for (auto& p : probes)
        EXPECT_TRUE(waitUntilReady(*p)) << program.toStdString() << " did not read its record";
    for (auto& p : probes) {
        p->write("go\n");
        EXPECT_TRUE(p->waitForBytesWritten());
        p->closeWriteChannel();
    }
    QList<ProbeRun> runs;
    for (auto& p : probes) {
        EXPECT_TRUE(p->waitForFinished(60000));
        runs.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                     QString::fromUtf8(p->readAllStandardOutput()).trimmed()});
    }
    return runs;
}

QList<ProbeRun> raceValues(const Installation& inst, const QString& program, const QStringList& leading,
                           const QStringList& values)
{
    QList<QStringList> arguments;
    for (const QString& v : values)
        arguments.append(leading + QStringList{v});
    return raceProbes(inst, program, arguments);
}

void expectSavedOnce(const QList<ProbeRun>& runs, const QString& refusal)
{
    int saved = 0;
    for (const ProbeRun& r : runs)
        saved += int(r.status == SaveResult::Saved);
    EXPECT_EQ(saved, 1) << outputs(runs);
    for (const ProbeRun& r : runs)
        if (r.status != SaveResult::Saved) {
            EXPECT_EQ(r.status, SaveResult::Refused);
            EXPECT_EQ(r.output, refusal);
        }
}

int expectOneEditWins(const QList<ProbeRun>& runs)
{
    int winner = -1;
    for (int i = 0; i < runs.size(); ++i)
        if (runs[i].status == SaveResult::Saved)
            winner = i;
    EXPECT_GE(winner, 0) << outputs(runs);
    EXPECT_EQ(runs.size(), 2);
    if (winner < 0 || runs.size() != 2)
        return -1;
    const ProbeRun& loser = runs[1 - winner];
    EXPECT_EQ(loser.status, SaveResult::RowChanged) << loser.output.toStdString();
    EXPECT_TRUE(loser.output.startsWith(QStringLiteral("This record has been changed by another user")))
        << loser.output.toStdString();
    return winner;
}

} // namespace testsupport
