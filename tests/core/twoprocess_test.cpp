// Two workstations on one installation, started together: no duplicate user, no lost edit.

#include "core/saves.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ProbeRun {
    int status;
    QString output;
};

// Starts both probes, lets them go at once and waits for both.
QList<ProbeRun> race(const testsupport::Installation& inst, const QString& kind, const QStringList& values)
{
    const QString go = inst.path(QStringLiteral("go"));
    QFile::remove(go);
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QString& v : values) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/palmor_save_probe"),
                 {inst.folder(), kind, v, go});
        EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        probes.push_back(std::move(p));
    }
    QThread::msleep(150); // both have read their record and wait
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

TEST(TwoWorkstations, TheSameNewUserIsSavedOnce)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        const QList<ProbeRun> runs = race(inst, QStringLiteral("user"), {QStringLiteral("Asha"), QStringLiteral("ASHA")});
        ASSERT_EQ(runs.size(), 2);
        const int saved = int(runs[0].status == SaveResult::Saved) + int(runs[1].status == SaveResult::Saved);
        EXPECT_EQ(saved, 1) << runs[0].output.toStdString() << " / " << runs[1].output.toStdString();
        for (const ProbeRun& r : runs)
            if (r.status != SaveResult::Saved) {
                EXPECT_EQ(r.status, SaveResult::Refused);
                EXPECT_EQ(r.output, QStringLiteral("User Name already exist"));
            }
        EXPECT_EQ(inst.users.scalar(QStringLiteral("SELECT COUNT(*) FROM UserMst WHERE UserName = 'asha'")).toInt(), 1);
    }
}

TEST(TwoWorkstations, TheSecondEditOfTheCompanyIsRefusedNotLost)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        const QStringList cities = {QStringLiteral("Pune"), QStringLiteral("Nashik")};
        const QList<ProbeRun> runs = race(inst, QStringLiteral("company"), cities);
        ASSERT_EQ(runs.size(), 2);
        int winner = -1;
        for (int i = 0; i < 2; ++i)
            if (runs[i].status == SaveResult::Saved)
                winner = i;
        ASSERT_GE(winner, 0) << runs[0].output.toStdString() << " / " << runs[1].output.toStdString();
        const ProbeRun& loser = runs[1 - winner];
        EXPECT_EQ(loser.status, SaveResult::RowChanged) << loser.output.toStdString();
        EXPECT_TRUE(loser.output.startsWith(QStringLiteral("This record has been changed by another user")));
        EXPECT_EQ(inst.system.scalar(QStringLiteral("SELECT NewCity FROM NewMst WHERE NewId = 1")).toString(),
                  cities[winner]);
    }
}

} // namespace
