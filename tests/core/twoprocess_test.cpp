// Two workstations on one installation, started together: no duplicate user, no lost edit.

#include "support/workstations.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ProbeRun;

// Hands testsupport::raceValues the probe's name, with the installation folder and the kind as its
// arguments, and the values to race.
QList<ProbeRun> race(const testsupport::Installation& inst, const QString& kind, const QStringList& values)
{
    return testsupport::raceValues(inst, QStringLiteral("palmor_save_probe"), {inst.folder(), kind}, values);
}

TEST(TwoWorkstations, TheSameNewUserIsSavedOnce)
{
    // Each attempt starts from a fresh installation, so one attempt's saved rows cannot affect the
    // next.
    for (int attempt = 0; attempt < 5; ++attempt) {
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        // The two names differ only in case. The message passed is the refusal expected for the
        // one not saved.
        testsupport::expectSavedOnce(race(inst, QStringLiteral("user"), {QStringLiteral("Asha"), QStringLiteral("ASHA")}),
                                     QStringLiteral("User Name already exist"));
        // Exactly one row must match 'asha' once the race is over.
        EXPECT_EQ(inst.users.scalar(QStringLiteral("SELECT COUNT(*) FROM UserMst WHERE UserName = 'asha'")).toInt(), 1);
    }
}

TEST(TwoWorkstations, TheSecondEditOfTheCompanyIsRefusedNotLost)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        const QStringList cities = {QStringLiteral("Pune"), QStringLiteral("Nashik")};
        // The winner is an index into cities; a negative index fails the next check.
        const int winner = testsupport::expectOneEditWins(race(inst, QStringLiteral("company"), cities));
        ASSERT_GE(winner, 0);
        // The stored city must be the winning value, so the refused edit overwrote nothing.
        EXPECT_EQ(inst.system.scalar(QStringLiteral("SELECT NewCity FROM NewMst WHERE NewId = 1")).toString(),
                  cities[winner]);
    }
}

} // namespace
