// Two workstations saving products at once on one installation: no duplicate name, no lost edit.

#include "productfixture.h"

#include "support/workstations.h"

namespace {

class TwoWorkstations : public ProductFixture {
protected:
    QList<testsupport::ProbeRun> race(const QString& kind, const QStringList& values)
    {
        // The arguments are the folder and the kind, then one value per workstation, in the order
        // palmor_product_probe reads them.
        return testsupport::raceValues(s(), QStringLiteral("palmor_product_probe"), {s().folder(), kind}, values);
    }
};

TEST_F(TwoWorkstations, TheSameNewProductIsSavedOnce)
{
    // Written once before the attempts; each attempt clears only PrdMst.
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'FLANGE')");
    for (int attempt = 0; attempt < 3; ++attempt) {
        run("DELETE FROM PrdMst");
        // The two names differ only in case and a trailing space, yet the test expects them to
        // clash, so one save is refused.
        testsupport::expectSavedOnce(race(QStringLiteral("new"), {QStringLiteral("FLANGE 4\""), QStringLiteral("flange 4\" ")}),
                                     QStringLiteral("This name already exists."));
        EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), 1);
    }
}

TEST_F(TwoWorkstations, TheSecondEditOfAProductIsRefusedNotLost)
{
    run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (1, 1, 'FLANGE')");
    for (int attempt = 0; attempt < 3; ++attempt) {
        run("DELETE FROM PrdMst");
        // Product 1 is rewritten each attempt, because the edit probe loads product 1 and fails
        // when it is missing.
        run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdGrpId, PrdUnit1Id, PrdId1, PrdExt1) "
            "VALUES (1, 1, 'FLANGE', 1, 1, 1, '0100')");
        const int winner = testsupport::expectOneEditWins(race(QStringLiteral("edit"), {QStringLiteral("first"), QStringLiteral("second")}));
        ASSERT_GE(winner, 0);
        // The probe puts its value in the description; PrdSpec must hold the winner's text, so the
        // loser's save overwrote nothing.
        EXPECT_EQ(masters().scalar("SELECT PrdSpec FROM PrdMst WHERE PrdId = 1").toString(),
                  winner == 0 ? QStringLiteral("first") : QStringLiteral("second"));
    }
}

} // namespace
