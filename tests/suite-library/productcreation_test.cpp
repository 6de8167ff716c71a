// Products and units made from a name, and a product's quantity decimals.

#include "suite-library/productcreation.h"

#include "core/messages.h"
#include "platform/text/values.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

class ProductCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        books = inst.books();
    }
    // Adds a product in its own transaction and expects it to be saved. The id comes back through
    // the out parameter and stays 0 if nothing writes it.
    qint64 addProduct(const QString& name)
    {
        qint64 id = 0;
        EXPECT_TRUE(SaveInTransaction(inst.masters, [&] { return AddProductByName(books, name, &id); }, QStringLiteral("(test) "))
                        .saved());
        return id;
    }
    qint64 count(const QString& table) const { return inst.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    testsupport::Installation inst;
    Books books;
};

TEST_F(ProductCreation, ProductFromANameSharesItsNamePart)
{
    const int n = inst.newId();
    // Both tables are emptied so that part ids and the group choice start from known rows. The
    // apostrophe in the seeded part is doubled for SQL.
    inst.masters.exec(QStringLiteral("DELETE FROM PrdGrpMst"));
    inst.masters.exec(QStringLiteral("DELETE FROM PrdMst1"));
    inst.masters.exec(QStringLiteral("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (4, ?, 'O''RING 10MM')"), {n});
    // Case and surrounding spaces are ignored when looking up the name part. So " o'ring 10mm "
    // reuses part 4, and "GASKET" reuses part 5, the next id after 4, which was made for "Gasket".
    const struct { QString name; qint64 part; qint64 group; } cases[] = {
        {QStringLiteral(" o'ring 10mm "), 4, 0}, // the existing part, apostrophe and all; no sub group yet
        {QStringLiteral("Gasket"), 5, 0},
        {QStringLiteral("GASKET"), 5, 12},       // the first sub group of the company once it has some
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Groups are added only before the third case: 15 'B' and 12 'A' for the company, and 3
        // for the next NewID. Group 12 is the one expected.
        if (c.group != 0)
            inst.masters.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) VALUES "
                                             "(15, ?, 1, 'B'), (12, ?, 1, 'A'), (3, ?, 1, 'Other firm')"),
                              {n, n, n + 1});
        const qint64 id = addProduct(c.name);
        const auto row = inst.masters.one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = ?"), {id});
        ASSERT_TRUE(row);
        // The product keeps its name exactly as passed, spaces included.
        EXPECT_EQ(row->text("PrdName"), c.name);
        EXPECT_EQ(row->toInt("PrdId1"), c.part);
        EXPECT_EQ(row->toInt("PrdGrpId"), c.group);
        // Each product made from a name gets Prdtype 3, unit 1, PrdNoCtrl 0, PrdId2 0 and the
        // installation's NewID.
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5").arg(row->text("Prdtype"), row->text("PrdUnit1Id"), row->text("PrdNoCtrl"),
                                                       row->text("PrdId2"), row->text("NewID")),
                  QStringLiteral("3 1 0 0 %1").arg(n));
    }
    // A new part keeps the spelling of the first name that created it.
    EXPECT_EQ(inst.masters.scalar(QStringLiteral("SELECT PrdName1 FROM PrdMst1 WHERE PrdId1 = 5")).toString(), QStringLiteral("Gasket"));
    // Three products end up sharing two parts.
    EXPECT_EQ(count(QStringLiteral("PrdMst1")), 2);
}

TEST_F(ProductCreation, UnitsAddedEachTime)
{
    // The table is emptied so that unit ids start at 1.
    inst.masters.exec(QStringLiteral("DELETE FROM UnitMst"));
    qint64 first = 0, second = 0;
    ASSERT_TRUE(SaveInTransaction(inst.masters, [&] { return AddUnit(books, QStringLiteral("Box"), &first); }, QStringLiteral("(test) ")).saved());
    ASSERT_TRUE(SaveInTransaction(inst.masters, [&] { return AddUnit(books, QStringLiteral("Box"), &second); }, QStringLiteral("(test) ")).saved());
    // The same name added twice makes two units, with ids 1 and 2, because an existing unit is not
    // looked up.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    const auto row = inst.masters.one(QStringLiteral("SELECT * FROM UnitMst WHERE UnitId = 2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("UnitName"), QStringLiteral("Box"));
    // MOut is stored as 0, and EDT as books.today in ISO form.
    EXPECT_EQ(row->text("MOut"), QStringLiteral("0"));
    EXPECT_EQ(row->text("EDT"), text::toIso(books.today));
}

TEST_F(ProductCreation, WritersKeepNothingOfAFailedCall)
{
    // The product row is refused after its name part was added: the part goes too.
    inst.masters.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PrdMst BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const qint64 parts = count(QStringLiteral("PrdMst1"));
    MessageCollector messages;
    qint64 id = 0;
    const SaveResult r = SaveInTransaction(inst.masters, [&] { return AddProductByName(books, QStringLiteral("Washer"), &id); },
                                           QStringLiteral("(test) "));
    EXPECT_EQ(r.outcome, SaveResult::Failed);
    // The id stays 0 after a failed add.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(count(QStringLiteral("PrdMst1")), parts);
    ASSERT_FALSE(messages.messages().isEmpty());
    // The message starts with the routine's prefix, followed directly by the trigger's text.
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Util-01/05) refused")));
    EXPECT_EQ(AddUnit(books, QStringLiteral("Box"), &id).outcome, SaveResult::Failed); // no transaction of its own
}

TEST_F(ProductCreation, QuantityDecimals)
{
    // "013" and "0135" both give 3, so only the third character sets the decimals. A string too
    // short to have one, or with a non-digit there, gives 0.
    const struct { const char* ext1; int decimals; } cases[] = {{"013", 3}, {"0135", 3}, {"01", 0}, {"", 0}, {"01X2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext1);
        // The table is emptied each time, so product 1 carries only this case's PrdExt1.
        inst.masters.exec(QStringLiteral("DELETE FROM PrdMst"));
        inst.masters.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdExt1) VALUES (1, 1, 'P', ?)"),
                          {QString::fromLatin1(c.ext1)});
        EXPECT_EQ(GetQtyDecimals(books, 1), c.decimals);
    }
    // A product that does not exist gives 0.
    EXPECT_EQ(GetQtyDecimals(books, 99), 0);
}

// A unit that cannot be added is reported under the unit routine's own title.
TEST_F(ProductCreation, AFailedUnitIsReportedUnderItsTitle)
{
    // The trigger refuses every insert into UnitMst.
    inst.masters.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON UnitMst BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    MessageCollector messages;
    qint64 id = 0;
    const SaveResult r = SaveInTransaction(inst.masters, [&] { return AddUnit(books, QStringLiteral("Box"), &id); },
                                           QStringLiteral("(test) "));
    EXPECT_EQ(r.outcome, SaveResult::Failed);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("(Adding unit in master) refused")));
    // The title is compared character for character with the unit routine's own spelling.
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Informaiton message"));
    EXPECT_EQ(messages.messages()[0].icon(), MsgInformation);
}

} // namespace
