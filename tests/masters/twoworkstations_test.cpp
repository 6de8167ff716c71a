// Two workstations saving products at once on one installation: no duplicate name, no lost edit.

#include "core/saves.h"
#include "productfixture.h"

#include "support/workstations.h"

namespace {

class TwoWorkstations : public ProductFixture {
protected:
    QList<testsupport::ProbeRun> race(const QString& kind, const QStringList& values)
    {
        QList<QStringList> arguments;
        for (const QString& v : values)
            arguments.append({s().folder(), kind, v});
        return testsupport::raceProbes(s(), QStringLiteral("palmor_product_probe"), arguments);
    }
};

TEST_F(TwoWorkstations, TheSameNewProductIsSavedOnce)
{
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'FLANGE')");
    for (int attempt = 0; attempt < 3; ++attempt) {
        run("DELETE FROM PrdMst");
        const auto runs = race(QStringLiteral("new"), {QStringLiteral("FLANGE 4\""), QStringLiteral("flange 4\" ")});
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(int(runs[0].status == SaveResult::Saved) + int(runs[1].status == SaveResult::Saved), 1)
            << runs[0].output.toStdString() << " / " << runs[1].output.toStdString();
        for (const auto& r : runs)
            if (r.status != SaveResult::Saved) {
                EXPECT_EQ(r.status, SaveResult::Refused);
                EXPECT_EQ(r.output, QStringLiteral("This name already exists."));
            }
        EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 1);
    }
}

TEST_F(TwoWorkstations, TheSecondEditOfAProductIsRefusedNotLost)
{
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'FLANGE')");
    for (int attempt = 0; attempt < 3; ++attempt) {
        run("DELETE FROM PrdMst");
        run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdGrpId, PrdUnit1Id, PrdId1, PrdExt1) "
            "VALUES (1, 1, 'FLANGE', 1, 1, 1, '0100')");
        const auto runs = race(QStringLiteral("edit"), {QStringLiteral("first"), QStringLiteral("second")});
        ASSERT_EQ(runs.size(), 2);
        int winner = -1;
        for (int i = 0; i < 2; ++i)
            if (runs[i].status == SaveResult::Saved)
                winner = i;
        ASSERT_GE(winner, 0) << runs[0].output.toStdString() << " / " << runs[1].output.toStdString();
        EXPECT_EQ(runs[1 - winner].status, SaveResult::RowChanged) << runs[1 - winner].output.toStdString();
        EXPECT_EQ(masters().scalar("SELECT PrdSpec FROM PrdMst WHERE PrdId = 1").toString(),
                  winner == 0 ? QStringLiteral("first") : QStringLiteral("second"));
    }
}

} // namespace
