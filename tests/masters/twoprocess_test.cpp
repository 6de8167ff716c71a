// Two workstations adding accounts at once: both proposed the same id, and one name is added once.

#include "core/saves.h"
#include "support/workstations.h"

#include <gtest/gtest.h>

namespace {

QList<testsupport::ProbeRun> race(const testsupport::Installation& inst, const QStringList& names)
{
    QList<QStringList> arguments;
    for (const QString& n : names)
        arguments.append({inst.folder(), n});
    return testsupport::raceProbes(inst, QStringLiteral("palmor_account_probe"), arguments);
}

TEST(TwoWorkstations, TwoNewAccountsGetTwoIds)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const auto runs = race(inst, {QStringLiteral("KAPIL TRADERS"), QStringLiteral("RAVI STEELS")});
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].status, SaveResult::Saved) << runs[0].output.toStdString();
    EXPECT_EQ(runs[1].status, SaveResult::Saved) << runs[1].output.toStdString();
    EXPECT_EQ(inst.masters.scalar(QStringLiteral("SELECT GROUP_CONCAT(ActId) FROM (SELECT ActId FROM ActMst "
                                                 "WHERE ActId > 30 ORDER BY ActId)"))
                  .toString(),
              QStringLiteral("31,32"));
}

TEST(TwoWorkstations, TheSameNewAccountIsSavedOnce)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        testsupport::Installation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        const auto runs = race(inst, {QStringLiteral("KAPIL TRADERS"), QStringLiteral("KAPIL TRADERS")});
        ASSERT_EQ(runs.size(), 2);
        const int saved = int(runs[0].status == SaveResult::Saved) + int(runs[1].status == SaveResult::Saved);
        EXPECT_EQ(saved, 1) << runs[0].output.toStdString() << " / " << runs[1].output.toStdString();
        for (const auto& r : runs)
            if (r.status != SaveResult::Saved) {
                EXPECT_EQ(r.status, SaveResult::Refused);
                EXPECT_EQ(r.output, QStringLiteral("This account name already exists."));
            }
        EXPECT_EQ(inst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActName = 'KAPIL TRADERS'")).toInt(), 1);
    }
}

} // namespace
