/*
 * Tests stand-alone helpers: document-kind type codes, the positions of settings strings, number
 * formatting, query helpers on empty and NULL results, financial-year date checks driven by
 * globals, and document settings read from an installation. The query tests open their own SQLite
 * file in a QTemporaryDir. The settings test writes rows through a testsupport::Session, and its
 * Books value decides which company's rows count. The year test sets gFrDt and gToDt and calls
 * ResetGlobals afterwards, so later tests do not inherit that year.
 */
#include "core/dates.h"
#include "core/dockinds.h"
#include "core/globals.h"
#include "core/parties.h"
#include "core/queries.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DocKinds, TypeCodes)
{
    // Kinds 199, 152, 13 and 0 have no code and give an empty string.
    const struct { int kind; const char* code; } cases[] = {
        {199, ""}, {152, ""}, {209, "ISSUE"}, {85, "OPST"}, {5, "SALE"}, {125, "GRN"}, {128, "GDN"},
        {179, "IPRD"}, {182, "RPRD"}, {83, "EXST"}, {82, "SHST"}, {142, "SLRT"}, {13, ""}, {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDocTypeCode(c.kind), QString::fromUtf8(c.code)) << c.kind;
    // Positions count from 1, so position 7 of "2000001" is "1"; a position past the end, or any
    // position of an empty string, gives an empty string.
    EXPECT_EQ(SettingAt(QStringLiteral("2000001"), 7), QStringLiteral("1"));
    EXPECT_EQ(SettingAt(QStringLiteral("2"), 7), QString());
    EXPECT_EQ(SettingAt(QString(), 1), QString());
}

TEST(Formatting, DecimalsAndRepeats)
{
    EXPECT_EQ(FormatDecimal(2.5, 3), QStringLiteral("2.500"));
    // A decimal count of 0 still gives two decimals.
    EXPECT_EQ(FormatDecimal(2.5, 0), QStringLiteral("2.50"));
    EXPECT_EQ(FormatDecimal(4321, 2), QStringLiteral("4321.00"));
    // The trailing text after the number is dropped: "7.5kg" with one decimal gives "7.5".
    EXPECT_EQ(FormatDecimal(QStringLiteral("7.5kg"), 1), QStringLiteral("7.5"));
    EXPECT_EQ(FormatDecimal(-1.005, 2), QStringLiteral("-1.01"));
    EXPECT_EQ(RepeatText(QStringLiteral("-"), 3), QStringLiteral("---"));
    EXPECT_EQ(RepeatText(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(Spaces(2), QStringLiteral("  "));
    // A negative count gives an empty string, just as a count of zero does.
    EXPECT_EQ(Spaces(-1), QString());
}

TEST(QueryHelpers, EmptyResults)
{
    QTemporaryDir dir;
    db::Connection cn = db::Connection::open(dir.filePath(QStringLiteral("t.sdb")));
    cn.exec(QStringLiteral("CREATE TABLE T (TId INTEGER, Name TEXT, Qty REAL)"));
    // The next key is the largest key plus one. An empty table, or one whose only key is NULL,
    // gives 1; after key 41 is added it gives 42.
    EXPECT_EQ(NextKeyShown(cn, QStringLiteral("T"), QStringLiteral("TId")), 1);
    cn.exec(QStringLiteral("INSERT INTO T VALUES (NULL, NULL, 0)"));
    EXPECT_EQ(NextKeyShown(cn, QStringLiteral("T"), QStringLiteral("TId")), 1);
    cn.exec(QStringLiteral("INSERT INTO T VALUES (41, 'x', 2)"));
    EXPECT_EQ(NextKeyShown(cn, QStringLiteral("T"), QStringLiteral("TId")), 42);

    bool failed = true;
    // failed starts as true so that the check proves a query with no rows clears it; no rows gives
    // an empty-string QVariant.
    EXPECT_EQ(GetValue(cn, QStringLiteral("SELECT Name FROM T WHERE TId = 99"), {}, &failed), QVariant(QString()));
    EXPECT_FALSE(failed);
    EXPECT_EQ(GetValue(cn, QStringLiteral("SELECT Name FROM T WHERE TId IS NULL")), QVariant(QString()));
    // A NULL text column reads as an empty string, but a numeric 0 stays a number and is not equal
    // to the empty string.
    const QVariant zero = GetValue(cn, QStringLiteral("SELECT Qty FROM T WHERE TId IS NULL"));
    EXPECT_EQ(zero.toDouble(), 0.0);
    EXPECT_NE(zero, QVariant(QString()));
    EXPECT_TRUE(RecordExists(cn, QStringLiteral("SELECT * FROM T WHERE TId = ?"), {41}));
    EXPECT_FALSE(RecordExists(cn, QStringLiteral("SELECT * FROM T WHERE TId = ?"), {40}));
}

TEST(YearDates, RangeWithoutMessages)
{
    gFrDt = QDate(2025, 4, 1);
    gToDt = QDate(2026, 3, 31);
    // OpenBooks is called after the globals are set, since InFinYear and DefaultEndDate are tested
    // against that 2025-04-01 to 2026-03-31 year.
    const Books books = OpenBooks();
    EXPECT_TRUE(InFinYear(books, gFrDt));
    EXPECT_TRUE(InFinYear(books, gToDt));
    EXPECT_FALSE(InFinYear(books, QDate(2025, 3, 31)));
    // A default end date outside the year, on either side, falls back to gToDt; a date inside the
    // year is kept as given.
    EXPECT_EQ(DefaultEndDate(books, QDate(2025, 3, 31)), gToDt);
    EXPECT_EQ(DefaultEndDate(books, QDate(2026, 4, 1)), gToDt);
    EXPECT_EQ(DefaultEndDate(books, QDate(2025, 9, 9)), QDate(2025, 9, 9));
    EXPECT_EQ(ClampToYear(gFrDt, gToDt, gFrDt), gFrDt);
    EXPECT_EQ(ClampToYear(gFrDt, gToDt, gToDt), gToDt);
    ResetGlobals();
}

#include "support/session.h"

TEST(DocSettings, ReadFromAnInstallation)
{
    testsupport::Session s;
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    // strict validation per kind
    s.masters.exec(QStringLiteral("DELETE FROM DocValid"));
    // A value of "10" turns checking on, while "01" and "" leave it off. A kind with no row (157)
    // and another company's newId (392) also read as off.
    const struct { int kind; const char* value; bool on; } valid[] = {{125, "10", true}, {128, "01", false}, {130, "", false}};
    for (const auto& v : valid)
        s.masters.exec(QStringLiteral("INSERT INTO DocValid (NewId, DocType, DocId, DocValid) VALUES (?, '1', ?, ?)"),
                       {s.newId(), v.kind, QString::fromUtf8(v.value)});
    const Books books = s.books();
    for (const auto& v : valid)
        EXPECT_EQ(IsDocValidOn(books, QStringLiteral("1"), v.kind), v.on) << v.kind;
    EXPECT_FALSE(IsDocValidOn(books, QStringLiteral("1"), 157));
    Books other = books;
    other.newId = s.newId() + 1;
    EXPECT_FALSE(IsDocValidOn(other, QStringLiteral("1"), 125));

    // dispatch number series
    s.settings.exec(QStringLiteral("DELETE FROM GDNSr"));
    // A kind inside the series gets every kind of the series, while a kind outside it (158) gets
    // none. The "other" filter drops the kind that was asked for, so a series of one leaves it
    // empty.
    for (int k : {128, 130, 157})
        s.settings.exec(QStringLiteral("INSERT INTO GDNSr (NewId, GDNDocId) VALUES (?, ?)"), {s.newId(), k});
    EXPECT_EQ(GetGDNSeriesFilter(books, 130), (QList<int>{128, 130, 157}));
    EXPECT_EQ(GetGDNSeriesFilter(books, 158), QList<int>{});
    EXPECT_EQ(GetOtherGDNDocFilter(books, 130), (QList<int>{128, 157}));
    s.settings.exec(QStringLiteral("DELETE FROM GDNSr WHERE GDNDocId <> 157"));
    EXPECT_EQ(GetGDNSeriesFilter(books, 157), QList<int>{157});
    EXPECT_EQ(GetOtherGDNDocFilter(books, 157), QList<int>{});

    // settings strings
    s.settings.exec(QStringLiteral("DELETE FROM DocSet WHERE DocId = 125"));
    // With no DocSet row for kind 125 the settings string is empty; after a row with Set1
    // "2000000" is inserted, position 1 reads "2".
    EXPECT_EQ(GetDocSet(books, 125), QString());
    s.settings.exec(QStringLiteral("INSERT INTO DocSet (NewId, LocId, MdlId, DocId, ERPDocType, Set1) VALUES (?, 0, 19, 125, '1', '2000000')"),
                    {s.newId()});
    EXPECT_EQ(SettingAt(GetDocSet(books, 125), 1), QStringLiteral("2"));
    // The class " 1 " still finds a name for kind 125, while class "2" finds none.
    EXPECT_EQ(GetDocName(books, 125, QStringLiteral(" 1 ")).isEmpty(), false);
    EXPECT_EQ(GetDocName(books, 125, QStringLiteral("2")), QString());
}

// One group set for every party list: employees (EMPY) and cash with the parties, the
// company's own accounts only, by name; sales and expense accounts left out.
TEST(QueryHelpers, PartyListTakesTheOneSetOfPartyGroups)
{
    QTemporaryDir dir;
    db::Connection cn = db::Connection::open(dir.filePath(QStringLiteral("m.sdb")));
    cn.exec(QStringLiteral("CREATE TABLE ActGrpMst (ActGrpId INTEGER, ActGrpType TEXT)"));
    cn.exec(QStringLiteral("CREATE TABLE ActMst (ActId INTEGER, NewID INTEGER, ActName TEXT, ActGrpId INTEGER)"));
    cn.exec(QStringLiteral("INSERT INTO ActGrpMst VALUES (1, 'ASST'), (2, 'LIAB'), (3, 'EMPY'), (4, 'PRTY'), (5, 'CASH'), "
                           "(6, 'SALE'), (7, 'EXPN'), (8, 'EMPLY')"));
    // Account 8 is in an included group but belongs to company 2, and account 9's group type EMPLY
    // matches none of the five included types; neither appears.
    cn.exec(QStringLiteral("INSERT INTO ActMst VALUES (1, 1, 'DEBTOR', 1), (2, 1, 'CREDITOR', 2), (3, 1, 'RAVI (EMPLOYEE)', 3), "
                           "(4, 1, 'JOB WORKER', 4), (5, 1, 'CASH', 5), (6, 1, 'SALES', 6), (7, 1, 'WAGES', 7), "
                           "(8, 2, 'OTHER COMPANY', 3), (9, 1, 'ODD GROUP', 8)"));
    db::Error e;
    QStringList names;
    for (const PartyEntry& p : PartyList(cn, 1, &e))
        names << QStringLiteral("%1 %2").arg(p.actId).arg(p.name);
    EXPECT_FALSE(e);
    // Names come back sorted by name, not by ActId.
    EXPECT_EQ(names, (QStringList{"5 CASH", "2 CREDITOR", "1 DEBTOR", "4 JOB WORKER", "3 RAVI (EMPLOYEE)"}));
    EXPECT_EQ(PartyGroupTypesSql(), QStringLiteral("('ASST', 'LIAB', 'EMPY', 'PRTY', 'CASH')"));
}
