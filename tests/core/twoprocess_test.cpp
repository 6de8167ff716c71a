// Two workstations on one installation, started together: no duplicate user, no lost edit.

#include "core/saves.h"
#include "support/workstations.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ProbeRun;

// Starts one save probe per value, lets them go at once and waits for both.
QList<ProbeRun> race(const testsupport::Installation& inst, const QString& kind, const QStringList& values)
{
    QList<QStringList> arguments;
    for (const QString& v : values)
        arguments.append({inst.folder(), kind, v});
    return testsupport::raceProbes(inst, QStringLiteral("palmor_save_probe"), arguments);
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
