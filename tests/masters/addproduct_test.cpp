// Quick product creation: AskAddProduct and AddProduct on a table of names.

#include "masters/addproduct.h"
#include "productfixture.h"

namespace {

// Adds products 5 (company 1) and 6 (company 2) and list-1 parts 3 and 4. It also replaces the
// sub-group chooser with one that returns m_group, so the group is chosen without a dialog.
class QuickProduct : public ProductFixture {
protected:
    void SetUp() override
    {
        ProductFixture::SetUp();
        run("INSERT INTO PrdMst (PrdId, NewID, PrdName, PrdId1) VALUES (5, 1, 'Hex Bolt M6', 0), "
            "(6, 2, 'WASHER', 0)");
        run("INSERT INTO PrdMst1 (PrdId1, NewID, PrdName1) VALUES (3, 1, 'PLAIN WASHER'), (4, 2, 'SPRING')");
        // setSubGroupChooser returns the chooser it replaces. That chooser is kept and restored in
        // TearDown, so later tests see it again.
        m_chooser = setSubGroupChooser([this](const db::Connection&, int) { return m_group; });
    }
    void TearDown() override
    {
        setSubGroupChooser(m_chooser);
        ProductFixture::TearDown();
    }
    QVariant value(const QString& sql, const db::Params& p = {}) { return masters().scalar(sql, p); }

    // AddProduct stores this value in PrdGrpId. A test may change it first, for example to 0.
    qint64 m_group = 2;
    SubGroupChooser m_chooser;
};

TEST_F(QuickProduct, AskAddProductFindsOrAddsByName)
{
    struct Case {
        QString name;
        int answer;         // 0: no question expected
        qint64 expected;    // -1: a new product
        QString part1;      // list-1 text of the product's part
    };
    // The cases run in order, and the last one depends on the product added by the one before it.
    const QList<Case> cases = {
        {QStringLiteral("  hex bolt m6 "), 0, 5, {}},
        {QStringLiteral("WASHER"), MsgNo, 0, {}},                            // another company's product
        {QStringLiteral("plain washer"), MsgYes, -1, QStringLiteral("PLAIN WASHER")}, // list-1 entry reused
        {QStringLiteral("O'RING 10MM"), MsgYes, -1, QStringLiteral("O'RING 10MM")},
        {QStringLiteral("o'ring 10mm"), 0, -2, {}},                          // the one just added
    };
    // Holds the id of the most recently added product, for the case that looks it up again.
    qint64 last = 0;
    for (const Case& c : cases) {
        MessageCollector messages;
        // An answer is queued only when a question is expected; a case with 0 expects no box at
        // all.
        if (c.answer)
            messages.answer(c.answer);
        const qint64 before = count("SELECT COUNT(*) FROM PrdMst");
        QStringList listed;
        db::Error e;
        // The callback receives the name of each product added. A found product must not trigger
        // it.
        const qint64 id = AskAddProduct(masters(), 1, QString(), c.name, [&](const QString& n) { listed << n; }, &e);
        EXPECT_FALSE(e);
        if (c.answer) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Product not found in the master.\n"
                                                                  "Do you want to add new product?"));
            EXPECT_EQ(messages.messages()[0].flags, MsgYesNo | MsgQuestion);
            EXPECT_TRUE(messages.messages()[0].title.isEmpty());
        } else {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.name.toStdString();
        }
        // A different-case lookup of the product just added finds it without asking.
        if (c.expected == -2) {
            EXPECT_EQ(id, last);
            continue;
        }
        // A found product adds nothing and lists nothing. "WASHER" belongs to company 2, so
        // company 1 is asked, answers No, and gets 0.
        if (c.expected >= 0) {
            EXPECT_EQ(id, c.expected) << c.name.toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst"), before);
            EXPECT_TRUE(listed.isEmpty());
            continue;
        }
        last = id;
        // Ids 5 and 6 already exist, so a new product's id is above 6.
        EXPECT_GT(id, 6);
        EXPECT_EQ(listed, QStringList{c.name});
        const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = ?"), {id});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("PrdName"), c.name);
        EXPECT_EQ(row->toInt("Prdtype"), 1);
        EXPECT_EQ(row->toInt("PrdUnit1Id"), 1); // the lowest unit
        EXPECT_EQ(row->toInt("PrdGrpId"), 1);   // the company's lowest sub group
        EXPECT_EQ(row->text("PrdNoCtrl"), QStringLiteral("0"));
        EXPECT_EQ(row->text("PrdExt1"), QString());
        // "plain washer" reuses list-1 entry 3 by a case-blind match, while "O'RING 10MM" adds a
        // new entry. PrdMst1 therefore ends with 3 rows: 2 + 1.
        EXPECT_EQ(value("SELECT PrdName1 FROM PrdMst1 WHERE PrdId1 = ?", {row->toInt("PrdId1")}).toString(), c.part1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst1"), 3);
}

TEST_F(QuickProduct, AddProductCutsTheNameIntoParts)
{
    const QString forty = QString(40, u'A');
    struct Case {
        QString name;
        QStringList parts; // stored texts of parts 1..5 ("" absent)
        QString stored;
    };
    // 250 characters: five 40-character runs fill parts 1 to 5, the 50 G's get no part, and the
    // stored name keeps only the first 200 characters.
    const QString long250 = QString(40, u'B') + QString(40, u'C') + QString(40, u'D') + QString(40, u'E') +
                            QString(40, u'F') + QString(50, u'G');
    // A 41-character name splits into 40 characters and "Z". A name of exactly 40 characters uses
    // only part 1 and leaves parts 2 to 5 at 0.
    const QList<Case> cases = {
        {forty, {forty}, forty},
        {forty + u'Z', {forty, "Z"}, forty + u'Z'},
        {long250, {QString(40, u'B'), QString(40, u'C'), QString(40, u'D'), QString(40, u'E'), QString(40, u'F')},
         long250.left(200)},
        {QStringLiteral("O'BRIEN'S FLANGE"), {QStringLiteral("O'BRIEN'S FLANGE")}, QStringLiteral("O'BRIEN'S FLANGE")},
    };
    for (const Case& c : cases) {
        MessageCollector messages;
        const qint64 id = AddProduct(s().books(), c.name);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(' ').toStdString();
        ASSERT_GT(id, 0);
        const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = ?"), {id});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("PrdName"), c.stored);
        EXPECT_EQ(row->toInt("Prdtype"), 3);
        EXPECT_EQ(row->toInt("PrdUnit1Id"), 1);
        EXPECT_EQ(row->toInt("PrdGrpId"), 2); // the user's choice
        EXPECT_EQ(row->text("PrdCode"), QString());
        // An absent part is stored as 0. A present part is looked up in PrdMst<k> and compared
        // with the expected text.
        for (int k = 1; k <= 5; ++k) {
            const qint64 part = row->toInt(QStringLiteral("PrdId%1").arg(k));
            const QString expected = c.parts.value(k - 1);
            if (expected.isEmpty()) {
                EXPECT_EQ(part, 0) << k;
                continue;
            }
            EXPECT_EQ(value(QStringLiteral("SELECT PrdName%1 FROM PrdMst%1 WHERE PrdId%1 = ?").arg(k), {part}).toString(),
                      expected)
                << k;
        }
    }
}

TEST_F(QuickProduct, AddProductReusesAPartOfAnyCompanyAndTakesTheCompanysNumberControl)
{
    // Changes company 1's NewRes1 before the add. The new product's PrdNoCtrl then reads "1"
    // instead of the "0" seen in the first test.
    s().system.exec("UPDATE NewMst SET NewRes1 = '11' WHERE NewId = 1");
    // The chooser returns 0, and that group is stored as it is.
    m_group = 0;
    const qint64 id = AddProduct(s().books(), QStringLiteral(" spring"));
    ASSERT_GT(id, 0);
    const auto row = masters().one(QStringLiteral("SELECT * FROM PrdMst WHERE PrdId = ?"), {id});
    // The match ignores the leading blank, and it uses a part belonging to another company. The
    // stored name keeps the blank.
    EXPECT_EQ(row->toInt("PrdId1"), 4); // company 2's entry, matched on the trimmed name
    EXPECT_EQ(row->text("PrdName"), QStringLiteral(" spring"));
    EXPECT_EQ(row->text("PrdNoCtrl"), QStringLiteral("1"));
    EXPECT_EQ(row->toInt("PrdGrpId"), 0);
}

TEST_F(QuickProduct, AddProductReturnsZeroAndWritesNothingOnFailure)
{
    // Makes every product insert fail, so the failure path runs.
    run("CREATE TRIGGER refuse BEFORE INSERT ON PrdMst BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    MessageCollector messages;
    EXPECT_EQ(AddProduct(s().books(), QStringLiteral("NEW PART")), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Adding product in master: disk full")))
        << messages.messages()[0].text.toStdString();
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Informtive message"));
    EXPECT_EQ(messages.messages()[0].icon(), MsgExclamation);
    // The name part inserted before the failing product insert is not kept, so only the fixture's
    // 2 rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst1"), 2); // the name part went with the product
}

TEST_F(QuickProduct, AskAddProductReturnsZeroWithTheErrorOnFailure)
{
    run("CREATE TRIGGER refuse BEFORE INSERT ON PrdMst BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    MessageCollector messages;
    messages.answer(MsgYes);
    db::Error e;
    // After Yes, a failed insert returns 0 and fills e, and the part row is not left behind.
    EXPECT_EQ(AskAddProduct(masters(), 1, QString(), QStringLiteral("NEW PART"), {}, &e), 0);
    EXPECT_TRUE(e);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PrdMst1"), 2);
}

} // namespace
