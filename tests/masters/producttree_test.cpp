// Group codes, group checks and saves, the product hierarchy and the product delete check.

#include "core/globals.h"
#include "core/messages.h"
#include "masters/actmst.h"
#include "masters/productgroups.h"
#include "masters/producttree.h"
#include "setup/installation.h"
#include "masters/productrows.h"
#include "support/session.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The run starts at the lowest used number, not at 1: {3, 4} gives 5 rather than 1, {1, 2, 4}
// fills the gap with 3, unsorted {4, 2, 1} also gives 3, and past 99 the code comes out empty.
TEST(GroupCodes, NextNumberFollowsTheRunFromTheLowestCode)
{
    struct Case {
        QList<int> used;
        QString code;
    };
    const QList<Case> cases = {
        {{}, "01"},        {{1, 2, 4}, "03"}, {{3, 4}, "05"},  {{1, 2, 3}, "04"},
        {{4, 2, 1}, "03"}, {{98}, "99"},      {{98, 99}, ""}, {{0}, "01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwoDigitCode(NextGroupNumber(c.used)), c.code) << c.code.toStdString();
}

// Each helper writes through productrows on the session's masters file; messages gathers what the
// code under test reports.
class GroupsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(s.ok()) << s.error().toStdString(); }

    qint64 addMain(const QString& name, const QString& code, int newId = 1)
    {
        return productrows::addMain(s.masters, name, code, newId);
    }
    qint64 addSub(qint64 mainId, const QString& name, const QString& code, int newId = 1)
    {
        return productrows::addSub(s.masters, mainId, name, code, newId);
    }
    qint64 addProduct(qint64 subId, const QString& name, int newId = 1)
    {
        return productrows::addProduct(s.masters, subId, name, newId);
    }

    testsupport::Session s;
    MessageCollector messages;
};

TEST_F(GroupsTest, CodesAreAllocatedPerCompanyAndSubGroupsByTheirPrefix)
{
    // An empty company starts at "01"; once "07" is used the run goes on to "08", and company 2's
    // "08" is not counted.
    EXPECT_EQ(AllocateMainGroupCode(s.masters, 1), "01");
    const qint64 seven = addMain("Seven", "07");
    addMain("Other firm", "08", 2);
    EXPECT_EQ(AllocateMainGroupCode(s.masters, 1), "08");
    // A sub code is the main code followed by two digits.
    EXPECT_EQ(AllocateSubGroupCode(s.masters, 1, "07"), "0701");
    addSub(seven, "A", "0701");
    addSub(seven, "B", "0702");
    addSub(seven, "Elsewhere", "0801"); // found by prefix, not by its main group
    addSub(seven, "Other firm", "0703", 2);
    EXPECT_EQ(AllocateSubGroupCode(s.masters, 1, "07"), "0703");
    // Under prefix "08" only the "0801" row counts, though it was filed under main group seven,
    // and company 2's "0703" is ignored for "07".
    EXPECT_EQ(AllocateSubGroupCode(s.masters, 1, "08"), "0802");
}

TEST_F(GroupsTest, MainGroupChecksNameAndCodeTrimmedInAnyCase)
{
    const qint64 tools = addMain("Tools", "01");
    addMain("Paints", "02", 2);
    struct Case {
        MainGroup g;
        bool add;
        QString message;
        QString field;
    };
    // Names and codes compare trimmed and in any case: "  tOOLS " clashes with Tools and " 01"
    // with 01; editing Tools under its own id clashes with nothing, and company 2's Paints does
    // not stop company 1 adding one.
    const QList<Case> cases = {
        {{0, "   ", "03", ""}, true, "Please enter Main Group name", "PrdGrpMnName"},
        {{0, "  tOOLS ", "03", ""}, true, "This name already exists.", "PrdGrpMnName"},
        {{0, "Hammers", " 01", ""}, true, "This Code already exists.", "PrdGrpMnCode"},
        {{tools, "TOOLS", "01", ""}, false, "", ""},
        {{0, "Paints", "02", ""}, true, "", ""}, // another company's
    };
    for (const Case& c : cases) {
        messages.clear();
        const SaveResult r = ValidateMainGroup(s.masters, 1, c.g, c.add);
        EXPECT_EQ(r.saved(), c.message.isEmpty()) << c.message.toStdString();
        EXPECT_EQ(r.field, c.field);
        if (!c.message.isEmpty()) {
            // Each refusal leaves exactly one information message, captioned "Validation message",
            // and names the column in field.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0], (Message{c.message, MsgInformation, "Validation message"}));
        }
    }
}

TEST_F(GroupsTest, SubGroupChecksAndSaveCutsItsTexts)
{
    const qint64 tools = addMain("Tools", "01");
    addSub(tools, "Spanners", "0101");
    SubGroup dup{0, tools, "spanners ", "0102", ""};
    EXPECT_EQ(ValidateSubGroup(s.masters, 1, dup, true).field, "PrdGrpName");
    SubGroup code{0, tools, "Drills", "0101", ""};
    EXPECT_EQ(ValidateSubGroup(s.masters, 1, code, true).field, "PrdGrpCode");
    SubGroup none{0, 0, "Drills", "0102", ""};
    EXPECT_EQ(ValidateSubGroup(s.masters, 1, none, true).field, "PrdGrpMnId");
    // The three refusals each added one message, in call order; a zero main id counts as no group
    // chosen.
    EXPECT_EQ(messages.texts(),
              (QStringList{"This name already exists.", "This code already exists.", "Please select group."}));

    // The name is 252 characters and the remarks 60; the test expects them cut to 200 and 50,
    // which drops the "'s" at the end of the name.
    SubGroup g{0, tools, QString(250, u'd') + "'s", "0102", QString(60, u'r')};
    ASSERT_TRUE(SaveInTransaction(s.masters, [&] { return SaveSubGroup(s.masters, 1, g, true); }, "").saved());
    // Spanners holds id 1, so the new sub group gets 2.
    EXPECT_EQ(g.id, 2);
    const auto saved = LoadSubGroup(s.masters, g.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name.size(), 200);
    EXPECT_EQ(saved->remarks.size(), 50);
    EXPECT_EQ(saved->mainId, tools);
    // Without a transaction nothing is written.
    SubGroup loose{0, tools, "Loose", "0103", ""};
    // SaveSubGroup outside SaveInTransaction reports not saved, and the row count stays at the two
    // written so far.
    EXPECT_FALSE(SaveSubGroup(s.masters, 1, loose, true).saved());
    EXPECT_EQ(s.masters.scalar("SELECT COUNT(*) FROM PrdGrpMst").toInt(), 2);
}

TEST_F(GroupsTest, MainGroupSaveAddsAndEditsAndRefusesARowChangedMeanwhile)
{
    MainGroup g{0, "Owner's tools", "01", "first"};
    ASSERT_TRUE(SaveInTransaction(s.masters, [&] { return SaveMainGroup(s.masters, 1, g, true); }, "").saved());
    auto read = LoadMainGroup(s.masters, g.id);
    ASSERT_TRUE(read);
    read->name = "Tools";
    // Only the name is changed; the check below shows code and remarks kept as read.
    ASSERT_TRUE(SaveInTransaction(s.masters, [&] { return SaveMainGroup(s.masters, 1, *read, false); }, "").saved());
    const auto saved = LoadMainGroup(s.masters, g.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Tools");
    EXPECT_EQ(saved->code, "01");
    EXPECT_EQ(saved->remarks, "first");
    EXPECT_TRUE(messages.messages().isEmpty());

    // Another workstation renames it after it was read here: this edit is refused.
    MainGroup mine = *saved;
    // This writes only the remarks, yet the name edit made from the earlier read is refused and
    // the stored name stays "Tools".
    s.masters.exec("UPDATE PrdGrpMn SET PrdGrpMnRmk = 'theirs' WHERE PrdGrpMnId = ?", {g.id});
    mine.name = "Hand tools";
    EXPECT_EQ(SaveInTransaction(s.masters, [&] { return SaveMainGroup(s.masters, 1, mine, false); }, "").outcome,
              SaveResult::RowChanged);
    EXPECT_EQ(LoadMainGroup(s.masters, g.id)->name, "Tools");
}

TEST_F(GroupsTest, GroupDeletesAreRefusedWhileSomethingStandsUnder)
{
    const qint64 tools = addMain("Tools", "01");
    const qint64 spanners = addSub(tools, "Spanners", "0101");
    const qint64 p = addProduct(spanners, "Ring spanner");
    // Each group is in use while anything stands under it; an unknown id reports Missing.
    EXPECT_EQ(CheckMainGroupDelete(s.masters, tools), DeleteCheck::InUse);
    EXPECT_EQ(CheckSubGroupDelete(s.masters, spanners), DeleteCheck::InUse);
    EXPECT_EQ(CheckSubGroupDelete(s.masters, 99), DeleteCheck::Missing);
    // The test expects deleting the sub group while its product stands to come back as RowChanged.
    EXPECT_EQ(SaveInTransaction(s.masters, [&] { return DeleteSubGroup(s.masters, spanners); }, "").outcome,
              SaveResult::RowChanged);
    s.masters.exec("INSERT INTO PrdDetFld (PrdId, PrdFldId, PrdFldVal) VALUES (?, 1, 'x')", {p});
    s.masters.exec("INSERT INTO PrdSource (PrdId, ActId) VALUES (?, 40)", {p});
    // One transaction for the three: a product, its sub group, its main group.
    Books books = OpenBooks();
    books.masters = s.masters;
    const SaveResult r = DeleteWithYearFilesLocked(
        books,
        [&](const YearFileLocks& years) {
            for (const SaveResult& step : {DeleteProduct(books, p, years), DeleteSubGroup(s.masters, spanners),
                                           DeleteMainGroup(s.masters, tools)})
                if (!step.saved())
                    return step;
            // A default SaveResult stands for success; the first step that was not saved is what
            // the call returns.
            return SaveResult{};
        },
        "");
    ASSERT_TRUE(r.saved());
    // The product's extra-field and source rows went with it.
    for (const char* table : {"PrdMst", "PrdDetFld", "PrdSource", "PrdGrpMst", "PrdGrpMn"})
        EXPECT_EQ(s.masters.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
}

TEST_F(GroupsTest, TreeHoldsTheCompanysLevelsByNameInThreeQueries)
{
    const qint64 b = addMain("beta", "02");
    const qint64 a = addMain("Alpha", "01");
    addMain("Other firm", "01", 2);
    const qint64 b2 = addSub(b, "Zed", "0201");
    const qint64 b1 = addSub(b, "eta", "0202");
    addSub(99, "Orphan", "9901");
    addProduct(b1, "nut");
    addProduct(b1, "Bolt");
    addProduct(b2, "Washer");
    addProduct(b2, "Foreign", 2);
    addProduct(555, "Loose");
    // Only company 1's rows under existing parents appear: the sub group under main 99, the
    // product under sub 555 and company 2's rows are left out; each level is ordered by name in
    // any case, so Alpha comes before beta, eta before Zed and Bolt before nut.
    const QList<ProductTreeMain> tree = LoadProductTree(s.masters, 1);
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].id, a);
    EXPECT_TRUE(tree[0].subs.isEmpty());
    EXPECT_EQ(tree[1].name, "beta");
    ASSERT_EQ(tree[1].subs.size(), 2);
    EXPECT_EQ(tree[1].subs[0].name, "eta");
    ASSERT_EQ(tree[1].subs[0].products.size(), 2);
    EXPECT_EQ(tree[1].subs[0].products[0].name, "Bolt");
    EXPECT_EQ(tree[1].subs[1].products.size(), 1);
}

class UnusedTest : public GroupsTest {
protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        QString error;
        // A second year for company 1 is added; its file name is read back from OldMst in the
        // system file, and prd gets a full main-sub-product chain.
        oldId2 = setup::addYear(s.folder(), 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error);
        ASSERT_GT(oldId2, 0) << error.toStdString();
        file2 = s.system.scalar("SELECT dbName FROM OldMst WHERE OldId = ?", {oldId2}).toString();
        prd = addProduct(addSub(addMain("Tools", "01"), "Spanners", "0101"), "Ring spanner");
    }
    db::Connection year2() { return db::Connection::openExisting(s.path(file2)); }

    int oldId2 = 0;
    QString file2;
    qint64 prd = 0;
};

TEST_F(UnusedTest, AUseInAnyYearRefusesTheDelete)
{
    EXPECT_TRUE(CheckProductUnused(OpenBooks(), prd));
    struct Case {
        const char* what;
        QStringList sql; // :prd :old
        bool refused;
    };
    // Each case writes its rows into the second year, binding :prd and :old; a document of company
    // 2 does not count as a use.
    const QList<Case> cases = {
        {"document line", {"INSERT INTO SP (SPId, NewId, OldId) VALUES (7, 1, :old)", "INSERT INTO SPDet (SPId, PrdId) VALUES (7, :prd)"}, true},
        {"document of another company", {"INSERT INTO SP (SPId, NewId, OldId) VALUES (7, 2, :old)", "INSERT INTO SPDet (SPId, PrdId) VALUES (7, :prd)"}, false},
        {"stock line", {"INSERT INTO SF1 (SF1Id, NewId, OldId) VALUES (3, 1, :old)", "INSERT INTO SF2 (SF1Id, PrdId) VALUES (3, :prd)"}, true},
        {"opening stock", {"INSERT INTO OpStk (NewId, OldId, PrdId) VALUES (1, :old, :prd)"}, true},
        {"product entry", {"INSERT INTO PrdEnt (PrdId) VALUES (:prd)"}, true},
        {"book", {"INSERT INTO Book1 (Book1Id, NewId, OldId) VALUES (4, 1, :old)", "INSERT INTO Book2 (Book1Id, PrdId) VALUES (4, :prd)"}, true},
    };
    for (const Case& c : cases) {
        db::Connection y = year2();
        for (const QString& sql : c.sql)
            ASSERT_GE(y.exec(sql, db::NamedParams({{":prd", prd}, {":old", oldId2}})), 1) << sql.toStdString();
        messages.clear();
        // A refusal shows a critical message captioned "Message".
        EXPECT_EQ(CheckProductUnused(OpenBooks(), prd), !c.refused) << c.what;
        if (c.refused) {
            EXPECT_EQ(messages.messages().value(0),
                      (Message{"There are some transactions for this product, therefore it can not be deleted.",
                               MsgCritical, "Message"}))
                << c.what;
        }
        // The tables are emptied after each case so one case's rows cannot refuse the next.
        for (const char* t : {"SP", "SPDet", "SF1", "SF2", "OpStk", "PrdEnt", "Book1", "Book2"})
            y.exec(QStringLiteral("DELETE FROM %1").arg(t));
    }
}

TEST_F(UnusedTest, MissingTablesCountAsNoRowAndAMissingFileRefuses)
{
    {
        db::Connection y = year2();
        // The year file loses three of its tables; the test expects missing tables to count as
        // holding no row.
        ASSERT_TRUE(y.execScript("DROP TABLE PrdEnt; DROP TABLE Book2; DROP TABLE Book1"));
    }
    EXPECT_TRUE(CheckProductUnused(OpenBooks(), prd));
    year2().exec("INSERT INTO OpStk (NewId, OldId, PrdId) VALUES (1, ?, ?)", {oldId2, prd});
    EXPECT_FALSE(CheckProductUnused(OpenBooks(), prd));

    messages.clear();
    // A year whose file is not there refuses with a critical "File … not found", captioned
    // "validation Message".
    s.system.exec("UPDATE OldMst SET dbName = 'Gone.sdb' WHERE OldId = ?", {oldId2});
    EXPECT_FALSE(CheckProductUnused(OpenBooks(), prd));
    EXPECT_EQ(messages.messages().value(0), (Message{"File Gone.sdb not found", MsgCritical, "validation Message"}));

    // A file that is no database at all is refused the same way.
    messages.clear();
    // 4096 bytes of "x" are not a database; the test expects the same "not found" text.
    QFile junk(s.path("Junk.sdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    s.system.exec("UPDATE OldMst SET dbName = 'Junk.sdb' WHERE OldId = ?", {oldId2});
    EXPECT_FALSE(CheckProductUnused(OpenBooks(), prd));
    EXPECT_EQ(messages.texts(), QStringList{"File Junk.sdb not found"});

    // A table that cannot be read refuses and says why.
    messages.clear();
    s.system.exec("UPDATE OldMst SET dbName = ? WHERE OldId = ?", {file2, oldId2});
    // OpStk now lacks PrdId, so its query fails; the one message starts with "(Checking the
    // product) " and then gives the database's error.
    ASSERT_TRUE(year2().execScript("DROP TABLE OpStk; CREATE TABLE OpStk (Other INTEGER)"));
    EXPECT_FALSE(CheckProductUnused(OpenBooks(), prd));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.texts().value(0).startsWith("(Checking the product) no such column: PrdId"))
        << messages.texts().value(0).toStdString();

    // A name from the row that would leave the program folder is never opened.
    messages.clear();
    // A name that climbs out of the folder is reported as not found.
    s.system.exec("UPDATE OldMst SET dbName = '../x.sdb' WHERE OldId = ?", {oldId2});
    EXPECT_FALSE(CheckProductUnused(OpenBooks(), prd));
    EXPECT_EQ(messages.texts(), QStringList{"File ../x.sdb not found"});

    // The list of years that cannot be read refuses the product's and the account's delete, saying why.
    ASSERT_TRUE(s.system.execScript("ALTER TABLE OldMst RENAME TO OldMstGone"));
    for (const auto& [what, check] : {std::pair{"(Checking the product) ", std::function<bool()>([&] { return CheckProductUnused(OpenBooks(), prd); })},
                                      std::pair{"(Checking the account) ", std::function<bool()>([&] { return CheckAccountUnused(OpenBooks(), 1); })}}) {
        messages.clear();
        EXPECT_FALSE(check()) << what;
        ASSERT_EQ(messages.messages().size(), 1) << what;
        EXPECT_TRUE(messages.texts().value(0).startsWith(QLatin1String(what)) && messages.texts().value(0).contains("OldMst"))
            << messages.texts().value(0).toStdString();
    }
    // The table gets its name back, so the system file is left as it was found.
    ASSERT_TRUE(s.system.execScript("ALTER TABLE OldMstGone RENAME TO OldMst"));
}

} // namespace
