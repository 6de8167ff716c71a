// Two workstations adding accounts at once: both proposed the same id, and one name is added once.

#include "core/saves.h"
#include "support/workstations.h"

#include <gtest/gtest.h>

namespace {

QList<testsupport::ProbeRun> race(const testsupport::Installation& inst, const QStringList& names)
{
    // One palmor_account_probe runs for each name, with the installation folder as its first
    // argument; one run comes back per name.
    return testsupport::raceValues(inst, QStringLiteral("palmor_account_probe"), {inst.folder()}, names);
}

TEST(TwoWorkstations, TwoNewAccountsGetTwoIds)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const auto runs = race(inst, {QStringLiteral("KAPIL TRADERS"), QStringLiteral("RAVI STEELS")});
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].status, SaveResult::Saved) << runs[0].output.toStdString();
    EXPECT_EQ(runs[1].status, SaveResult::Saved) << runs[1].output.toStdString();
    // The test expects both accounts stored, with ids 31 and 32, rather than one of them keeping
    // the id both workstations proposed.
    EXPECT_EQ(inst.masters.scalar(QStringLiteral("SELECT GROUP_CONCAT(ActId) FROM (SELECT ActId FROM ActMst "
                                                 "WHERE ActId > 30 ORDER BY ActId)"))
                  .toString(),
              QStringLiteral("31,32"));
}

TEST(TwoWorkstations, TheSameNewAccountIsSavedOnce)
{
    // A fresh installation for each of three attempts, since the order in which the two probes
    // reach the save can differ from run to run.
    for (int attempt = 0; attempt < 3; ++attempt) {
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        // expectSavedOnce checks that one run saved and the other was refused with this text.
        testsupport::expectSavedOnce(race(inst, {QStringLiteral("KAPIL TRADERS"), QStringLiteral("KAPIL TRADERS")}),
                                     QStringLiteral("This account name already exists."));
        EXPECT_EQ(inst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActName = 'KAPIL TRADERS'")).toInt(), 1);
    }
}

} // namespace
