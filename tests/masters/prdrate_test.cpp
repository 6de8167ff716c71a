// Rates and taxes by date: the day's set replaced in one go, and the rate in force.

#include "masters/datedsets.h"
#include "masters/prdrate.h"
#include "masters/prdtax.h"
#include "mastersfixture.h"


namespace {

using RatesByDateTest = MastersFixture;

TEST_F(RatesByDateTest, GetProductRateTakesThePartysRowBeforeTheGeneralOne)
{
    // Product 7: a party rate for 31 from 1 April, general rates from 1 June; on 1 August two
    // rows for party 32 on one day (the one added last wins) and a party row of rate 0 for 33.
    addRate(1, 7, "2", "2024-04-01", 31, 90, 110);
    addRate(2, 7, "1", "2024-06-01", 0, 100, 120, 150);
    addRate(3, 7, "2", "2024-08-01", 32, 80, 95);
    addRate(4, 7, "2", "2024-08-01", 32, 81, 96);
    addRate(5, 7, "2", "2024-08-01", 33, 0, 0);
    addRate(6, 7, "1", "2024-09-01", 0, 105, 125, 160);
    addRate(7, 8, "1", "2024-04-01", 0, 1, 2);                 // another product
    s().masters.exec("INSERT INTO PrtyWRate (PrtyWRateId, NewID, PrdId, RateType, RateDate, ActId, PurRate, SalRate) "
                     "VALUES (8, 2, 7, '1', '2024-04-01', 0, 999, 999)"); // another company

    struct Case {
        QDate day;
        qint64 act;
        int kind;
        double rate;
    };
    const Case cases[] = {
        {{2024, 6, 15}, 31, 1, 90},   // the party's own rate, older than the general one
        {{2024, 6, 15}, 31, 2, 110},
        {{2024, 6, 15}, 34, 2, 120},  // another party: the general rate
        {{2024, 6, 15}, 0, 1, 100},
        {{2024, 6, 15}, 0, 3, 150},   // MRP
        {{2024, 3, 15}, 31, 1, 0},    // nothing older
        {{2024, 3, 15}, 0, 2, 0},
        {{2024, 5, 31}, 0, 1, 0},     // before the first general row; the party row is not general
        {{2024, 6, 1}, 0, 2, 120},    // on the day itself
        {{2024, 8, 1}, 32, 2, 96},    // two rows on one day: the later one
        {{2024, 7, 31}, 32, 2, 120},  // before the party's first row: general
        {{2024, 8, 2}, 33, 1, 0},     // a party rate of 0 stays 0
        {{2024, 10, 1}, 0, 2, 125},
        {{2024, 10, 1}, -5, 2, 125},
        {{2024, 10, 1}, 0, 4, 0},     // no such kind
        {{2024, 10, 1}, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetProductRate(OpenBooks(), c.day, 7, c.act, c.kind), c.rate)
            << c.day.toString(Qt::ISODate).toStdString() << " party " << c.act << " kind " << c.kind;
    EXPECT_DOUBLE_EQ(GetProductRate(OpenBooks(), QDate(2024, 10, 1), 9, 0, 1), 0);
}

TEST_F(RatesByDateTest, GetProductRateAnswersFromAnIndex)
{
    for (const char* sql :
         {"EXPLAIN QUERY PLAN SELECT SalRate FROM PrtyWRate WHERE NewID = 1 AND PrdId = 7 AND RateType = '2' AND ActId = 31 "
          "AND RateDate <= '2024-06-15' ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1",
          "EXPLAIN QUERY PLAN SELECT SalRate FROM PrtyWRate WHERE NewID = 1 AND PrdId = 7 AND RateType = '1' "
          "AND RateDate <= '2024-06-15' ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1"}) {
        const QString plan = rows(s().masters, QString::fromLatin1(sql)).join(u'\n');
        EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    }
}

TEST_F(RatesByDateTest, SaveReplacesTheDaysSetOnly)
{
    addAccount(31, QStringLiteral("KAPIL TRADERS"), 4, QStringLiteral("K1"));
    addRate(1, 7, "1", "2024-04-01", 0, 10, 11);
    addRate(2, 7, "1", "2024-05-01", 0, 20, 21);
    addRate(3, 7, "2", "2024-05-01", 31, 22, 23);
    addRate(4, 8, "1", "2024-05-01", 0, 30, 31);

    RateSet set = LoadRatesOfDate(OpenBooks(), 7, QDate(2024, 5, 1));
    EXPECT_TRUE(set.hasGeneral);
    EXPECT_EQ(set.purRate, 20);
    ASSERT_EQ(set.parties.size(), 1);
    EXPECT_EQ(set.parties[0].actName, QStringLiteral("KAPIL TRADERS"));
    EXPECT_EQ(set.parties[0].actCode, QStringLiteral("K1"));
    EXPECT_EQ(LatestRateDate(OpenBooks(), 7), QDate(2024, 5, 1));

    // One party twice, and a general row of zeros.
    RateSet replaced;
    replaced.parties = {{31, 1, 2, {}, {}}, {31, 3, 4, {}, {}}};
    ASSERT_TRUE(SaveInTransaction(cnMaster, [&] { return SaveRates(OpenBooks(), 7, QDate(2024, 5, 1), replaced); },
                                  QStringLiteral("(Saving) "))
                    .saved());
    EXPECT_EQ(rows(s().masters, "SELECT PrtyWRateId, PrdId, RateType, RateDate, ActId, PurRate, SalRate FROM PrtyWRate "
                                "ORDER BY PrtyWRateId"),
              (QStringList{"1|7|1|2024-04-01|0|10|11", "4|8|1|2024-05-01|0|30|31", "5|7|1|2024-05-01|0|0|0",
                           "6|7|2|2024-05-01|31|1|2", "7|7|2|2024-05-01|31|3|4"}));
    EXPECT_DOUBLE_EQ(GetProductRate(OpenBooks(), QDate(2024, 5, 2), 7, 31, 2), 4);

    // A failed insert leaves the day as it was: the delete goes back with it.
    s().masters.exec("CREATE TRIGGER refuse BEFORE INSERT ON PrtyWRate WHEN NEW.ActId = 99 BEGIN SELECT RAISE(ABORT, 'no'); END");
    replaced.parties << PartyRateLine{99, 5, 6, {}, {}};
    {
        MessageCollector boxes;
        const SaveResult r = SaveInTransaction(
            cnMaster, [&] { return SaveRates(OpenBooks(), 7, QDate(2024, 5, 1), replaced); }, QStringLiteral("(Saving) "));
        EXPECT_EQ(r.outcome, SaveResult::Failed);
        ASSERT_EQ(boxes.messages().size(), 1);
        EXPECT_TRUE(boxes.messages()[0].text.startsWith(QStringLiteral("(Saving rates) ")));
    }
    EXPECT_EQ(LoadRatesOfDate(OpenBooks(), 7, QDate(2024, 5, 1)).parties.size(), 2);

    EXPECT_EQ(SetDates(OpenBooks(), kRateTable, 7), (QList<QDate>{QDate(2024, 4, 1), QDate(2024, 5, 1)}));
    EXPECT_TRUE(DayHasSet(OpenBooks(), kRateTable, 7, QDate(2024, 4, 1)));
    EXPECT_FALSE(DayHasSet(OpenBooks(), kRateTable, 7, QDate(2024, 4, 2)));
}

TEST_F(RatesByDateTest, TaxesKeepOneLinePerTaxAndStoreOnlyAmountsAbove0)
{
    QList<TaxLine> lines = LoadTaxesOfDate(OpenBooks(), 7, QDate(2024, 4, 1));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].taxName, QStringLiteral("Excise Duty"));
    lines[0].rate = 5;
    lines[3].value = 10;
    ASSERT_TRUE(SaveInTransaction(cnMaster, [&] { return SaveTaxes(OpenBooks(), 7, QDate(2024, 4, 1), lines); },
                                  QStringLiteral("(Saving) "))
                    .saved());
    EXPECT_EQ(rows(s().masters, "SELECT PrdTaxId, NewID, LocId, PrdId, PrdTaxDate, TaxId, PrdTaxRate, PrdTaxVal, PrdTaxExt "
                                "FROM PrdTax ORDER BY PrdTaxId"),
              (QStringList{"1|1|0|7|2024-04-01|1|5|0|", "2|1|0|7|2024-04-01|4|0|10|"}));
    const QList<TaxLine> again = LoadTaxesOfDate(OpenBooks(), 7, QDate(2024, 4, 1));
    EXPECT_EQ(again[0].rate, 5);
    EXPECT_EQ(again[3].value, 10);
    EXPECT_EQ(again[1].rate + again[1].value, 0);

    // A day whose lines are all 0 has no row afterwards and is not listed.
    QList<TaxLine> zeros = again;
    for (TaxLine& l : zeros)
        l.rate = l.value = 0;
    ASSERT_TRUE(SaveInTransaction(cnMaster, [&] { return SaveTaxes(OpenBooks(), 7, QDate(2024, 4, 1), zeros); },
                                  QStringLiteral("(Saving) "))
                    .saved());
    EXPECT_TRUE(SetDates(OpenBooks(), kTaxTable, 7).isEmpty());
    // A new tax of the list shows as a line of zeros.
    s().docDef.exec("INSERT INTO TaxMst (TaxId, TaxName) VALUES (7, 'Green Cess')");
    EXPECT_EQ(LoadTaxesOfDate(OpenBooks(), 7, QDate(2024, 4, 1)).last().taxName, QStringLiteral("Green Cess"));
}

} // namespace
