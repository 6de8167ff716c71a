// The opening stock rows: what a save writes, what a load reads back, and that neither touches
// another owner's rows.

#include "openingstockfixture.h"

namespace {

OpeningStockLine line(qint64 prd, double qty, qint64 unit, double rate, qint64 key = 0)
{
    OpeningStockLine l;
    l.key = key;
    l.productId = prd;
    l.qty = qty;
    l.unitId = unit;
    l.rate = rate;
    return l;
}

const OpeningStockOwner kStore{OpeningStockPlace::Store, 0};

} // namespace

TEST_F(OpeningStockFixture, SaveAddsUpdatesAndDeletesByKeyAndKeepsStoredValues)
{
    MessageCollector messages;
    ASSERT_TRUE(save(kStore, {line(101, 12.345, 1, 7.125), line(102, 2, 2, 12.345), line(103, 3, 2, 1)}).saved());
    EXPECT_EQ(stored(), (QStringList{"1|1|0|101|12.345|1|7.125", "2|2|0|102|2|2|12.345", "3|3|0|103|3|2|1"}));

    // Shown again: three rows with their keys, code, name and unit name.
    const ChosenProducts all = ChooseProducts(books(), {});
    ASSERT_TRUE(all.all);
    QList<OpeningStockLine> shown = LoadOpeningStock(books(), kStore, all);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].key, 1);
    EXPECT_EQ(shown[0].code, "B1");
    EXPECT_EQ(shown[0].name, "BOLT");
    EXPECT_EQ(shown[1].unitName, "KGS");

    // The middle row removed, the last one's rate changed, a new product added: the first row's
    // 3-decimal quantity is written back as stored, the rows are numbered again, nothing doubles.
    shown[2].rate = 4.5;
    const QList<OpeningStockLine> edited{shown[0], shown[2], line(104, 1, 1, 0)};
    ASSERT_TRUE(save(kStore, edited, {shown[1].key}).saved());
    EXPECT_EQ(stored(), (QStringList{"1|1|0|101|12.345|1|7.125", "3|2|0|103|3|2|4.5", "4|3|0|104|1|1|0"}));

    // Shown and saved again: updated in place, not added again.
    ASSERT_TRUE(save(kStore, LoadOpeningStock(books(), kStore, all)).saved());
    EXPECT_EQ(stored(), (QStringList{"1|1|0|101|12.345|1|7.125", "3|2|0|103|3|2|4.5", "4|3|0|104|1|1|0"}));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST_F(OpeningStockFixture, PartyRowsStayApartFromTheStoreAndFollowThePartyChosen)
{
    MessageCollector messages;
    ASSERT_TRUE(save(kStore, {line(101, 5, 1, 1)}).saved());
    const OpeningStockOwner anand{OpeningStockPlace::Party, 501};
    ASSERT_TRUE(save(anand, {line(101, 2, 1, 1), line(102, 3, 2, 1)}).saved());
    EXPECT_EQ(stored("OpStkPrty"), (QStringList{"1|1|501|101|2|1|1", "2|2|501|102|3|2|1"}));

    const ChosenProducts all = ChooseProducts(books(), {});
    EXPECT_EQ(LoadOpeningStock(books(), anand, all).size(), 2);
    EXPECT_TRUE(LoadOpeningStock(books(), {OpeningStockPlace::Party, 502}, all).isEmpty());
    EXPECT_EQ(LoadOpeningStock(books(), kStore, all).size(), 1);

    // Loaded for one party and saved for another: the rows move to it.
    const QList<OpeningStockLine> shown = LoadOpeningStock(books(), anand, all);
    ASSERT_TRUE(save({OpeningStockPlace::Party, 502}, shown).saved());
    EXPECT_EQ(stored("OpStkPrty"), (QStringList{"1|1|502|101|2|1|1", "2|2|502|102|3|2|1"}));

    // No party chosen: refused, and nothing written anywhere.
    EXPECT_EQ(save({OpeningStockPlace::Party, 0}, {line(103, 1, 1, 1)}).outcome, SaveResult::Refused);
    EXPECT_EQ(stored("OpStkPrty").size(), 2);
    EXPECT_EQ(stored("OpStk"), QStringList{"1|1|0|101|5|1|1"});
    EXPECT_TRUE(LoadOpeningStock(books(), {OpeningStockPlace::Party, 0}, all).isEmpty());
}

TEST_F(OpeningStockFixture, AGoneRowRollsTheWholeSaveBack)
{
    MessageCollector messages;
    ASSERT_TRUE(save(kStore, {line(101, 1, 1, 1), line(102, 1, 2, 1)}).saved());
    QList<OpeningStockLine> shown = LoadOpeningStock(books(), kStore, ChooseProducts(books(), {}));
    s().year.exec(QStringLiteral("DELETE FROM OpStk WHERE OpStkId = 2")); // another workstation
    shown[0].qty = 9;
    shown << line(103, 1, 1, 1);
    EXPECT_EQ(save(kStore, shown).outcome, SaveResult::RowChanged);
    EXPECT_EQ(stored(), QStringList{"1|1|0|101|1|1|1"});
    EXPECT_FALSE(messages.messages().isEmpty());
}

TEST_F(OpeningStockFixture, GroupChoiceNarrowsProductsAndRows)
{
    ASSERT_TRUE(save(kStore, {line(101, 1, 1, 1), line(103, 1, 2, 1), line(104, 1, 1, 1)}).saved());
    struct Case {
        ProductChoice choice;
        QStringList names;
        QList<qint64> rows;
    };
    const QList<Case> cases{
        {{0, 0}, {"BOLT", "CHAIR", "NUT", "PRIMER"}, {101, 103, 104}},
        {{1, 0}, {"BOLT", "NUT", "PRIMER"}, {101, 103}},
        {{1, 11}, {"BOLT", "NUT"}, {101}},
        {{2, 11}, {"BOLT", "NUT"}, {101}}, // the sub group shown wins over another main group
        {{2, 0}, {"CHAIR"}, {104}},
        {{1, 99}, {}, {}},
    };
    for (const Case& c : cases) {
        const ChosenProducts chosen = ChooseProducts(books(), c.choice);
        QStringList names;
        for (const auto& p : chosen.products)
            names << p.second;
        EXPECT_EQ(names, c.names) << c.choice.mainGroupId << "/" << c.choice.subGroupId;
        QList<qint64> rows;
        for (const OpeningStockLine& l : LoadOpeningStock(books(), kStore, chosen))
            rows << l.productId;
        EXPECT_EQ(rows, c.rows) << c.choice.mainGroupId << "/" << c.choice.subGroupId;
    }
}

TEST_F(OpeningStockFixture, SeventhOptionCharacterDecidesWhetherProductsRepeat)
{
    const QList<QPair<QString, bool>> cases{
        {"0000000000", true}, {"0000001000", false}, {"000000", true}, {"000000 000", true}, {"000000X000", true},
        {"0000009", false},
    };
    for (const auto& [option, repeat] : cases) {
        s().system.exec(QStringLiteral("UPDATE NewMst SET NewRes1 = ? WHERE NewId = 1"), {option});
        EXPECT_EQ(ProductsMayRepeat(books()), repeat) << option.toStdString();
    }
}
