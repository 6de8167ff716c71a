// Clearing party-wise rates: which rates go, which rows go, and nothing at all on a failure.

#include "suite-library/partyrates.h"

#include "core/messages.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

class PartyRates : public ::testing::Test {
protected:
    // Products 1 and 2 belong to the installation's company, and product 3 belongs to the next
    // NewID. This lets the reset cases show that another company's rate is left alone.
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        const int n = inst.newId();
        for (int prd : {1, 2})
            inst.masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName) VALUES (?, ?, ?)"),
                              {prd, n, QStringLiteral("P%1").arg(prd)});
        inst.masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName) VALUES (3, ?, 'Other firm')"), {n + 1});
        seedRates();
    }
    // Clears PrtyWRate before inserting, so that each case starts again from the same four rows.
    // Row 4 belongs to the other company.
    void seedRates()
    {
        const int n = inst.newId();
        inst.masters.exec(QStringLiteral("DELETE FROM PrtyWRate"));
        // id, company, product, purchase, sales
        const QVariantList rows[] = {{1, n, 1, 10.0, 12.0}, {2, n, 1, 8.0, 0.0}, {3, n, 2, 0.0, 5.0}, {4, n + 1, 3, 7.0, 0.0}};
        for (const QVariantList& r : rows)
            inst.masters.exec(QStringLiteral("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, PurRate, SalRate) VALUES (?, ?, ?, ?, ?)"), r);
    }
    // "id:purchase/sales" of every row left.
    QStringList rates() const
    {
        QStringList out;
        for (const db::Row& r : inst.masters.all(QStringLiteral("SELECT * FROM PrtyWRate ORDER BY PrtyWRateId")))
            out << QStringLiteral("%1:%2/%3").arg(r.toInt("PrtyWRateId")).arg(r.toDouble("PurRate")).arg(r.toDouble("SalRate"));
        return out;
    }
    // Runs ResetPartyRates inside SaveInTransaction with its message prefix. When a list is given,
    // it records each (done, total) report.
    SaveResult reset(int which, QList<std::pair<int, int>>* progress = nullptr)
    {
        return SaveInTransaction(
            inst.masters,
            [&] {
                return ResetPartyRates(inst.masters, inst.newId(), which, [&](int done, int total) {
                    if (progress)
                        progress->append({done, total});
                });
            },
            QStringLiteral("(Resetting party rates) "));
    }
    testsupport::Installation inst;
};

TEST_F(PartyRates, WhichRatesAndRowsGo)
{
    // Mode 1 zeroes purchase rates, mode 2 zeroes sales rates, mode 3 zeroes both and mode 4
    // changes nothing. A row whose two rates both end at 0 is deleted, so row 2 goes in mode 1 and
    // row 3 goes in mode 2. Row 4 of the other company stays in every mode.
    const struct { int which; QStringList left; } cases[] = {
        {1, {"1:0/12", "3:0/5", "4:7/0"}},
        {2, {"1:10/0", "2:8/0", "4:7/0"}},
        {3, {"4:7/0"}},
        {4, {"1:10/12", "2:8/0", "3:0/5", "4:7/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        seedRates();
        QList<std::pair<int, int>> progress;
        EXPECT_TRUE(reset(c.which, &progress).saved());
        EXPECT_EQ(rates(), c.left);
        // Progress is reported once at the start and once after each of two steps, always with a
        // total of 2, whatever the mode.
        EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    }
}

TEST_F(PartyRates, AllOrNothing)
{
    const QStringList before = rates();
    // The last step fails: the rates cleared before it come back.
    inst.masters.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON PrtyWRate BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    MessageCollector messages;
    const SaveResult r = reset(3);
    EXPECT_EQ(r.outcome, SaveResult::Failed);
    EXPECT_EQ(rates(), before);
    // Exactly one message is expected, and it carries the trigger's own text.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("refused")));
    EXPECT_EQ(ResetPartyRates(inst.masters, inst.newId(), 3).outcome, SaveResult::Failed); // no transaction of its own
    // Even without a wrapping transaction, the rows are expected to read exactly as before.
    EXPECT_EQ(rates(), before);
}

} // namespace
