// The masters of another installation merged by name into the open company.

#include "mergefixture.h"
#include "rulesfixture.h"

#include "merge/run.h"

#include <QDir>
#include <QFile>

#include <limits>

// Fixture whose run() merges only the masters of the source opened by the base fixture into the
// open company, so each test can call it more than once against the same source.
class MasterMergeTest : public MergeRulesTest {
protected:
    merge::RunOutcome run()
    {
        // The source is opened anew on every call, which lets the tests run the same merge twice
        // and compare the results.
        const merge::Source s = openSource();
        // Only the masters option is set and the steps are the master ones. The time is fixed, so
        // every run is stamped alike and two runs can be compared row for row.
        return merge::RunMerge(books, s, {.masters = true}, merge::MasterSteps(), {}, QDateTime(QDate(2024, 6, 5), QTime(9, 7)));
    }
};

// Names that exist, that differ only by case and outer blanks, by inner blanks, that hold an
// apostrophe or run past the column, and the references found again by name.
TEST_F(MasterMergeTest, PlacesAreAddedOnlyWhereTheNameIsNewAndReferencesFollowTheirNames)
{
    // The destination already holds INDIA with code IN and New Zealand with code NZ, so ids
    // written by the merge start at 7.
    addDestination(QStringLiteral("CountryMst"), {{"CountryId", 5}, {"CountryCode", "IN"}, {"CountryName", "INDIA"}});
    addDestination(QStringLiteral("CountryMst"), {{"CountryId", 6}, {"CountryCode", "NZ"}, {"CountryName", "New Zealand"}});
    // Eighty characters, beyond the 50 that CountryMst declares for CountryName, so the stored
    // name must come out cut to its first 50.
    const QString longName = QString(80, u'L');
    const struct {
        int id;
        const char* code;
        QString name;
    } countries[] = {
        {1, "IND", QStringLiteral(" india ")},       // the same name in other capitals, with blanks
        {2, "NZL", QStringLiteral("New  Zealand")},  // inner blanks differ: a new country
        {3, "IN", QStringLiteral("O'Hara Land")},    // an apostrophe; its code is taken
        {4, "OHL", QStringLiteral(" o'hara LAND")},  // the same again in the source: added once
        {7, "ABCDEFGHIJKLMN", longName},             // cut to the column, its free code too
    };
    // The source rows go in the order of the table above. The expected ids 7, 8 and 9 follow that
    // order, with the duplicate O'Hara Land and the matched india taking no id.
    for (const auto& c : countries)
        addSource(QStringLiteral("CountryMst"), {{"CountryId", c.id}, {"CountryCode", c.code}, {"CountryName", c.name}});
    // The states point at source country ids: 1 is india, found as INDIA (5); 3 is the added
    // O'Hara Land (8); 99 exists in no source country and ends up as 0.
    addSource(QStringLiteral("StateMst"), {{"StateId", 1}, {"StateCode", "GJ"}, {"StateName", "Gujarat"}, {"CountryId", 1}});
    addSource(QStringLiteral("StateMst"), {{"StateId", 2}, {"StateCode", "KR"}, {"StateName", "Kerry's"}, {"CountryId", 3}});
    addSource(QStringLiteral("StateMst"), {{"StateId", 3}, {"StateCode", "LS"}, {"StateName", "Lost"}, {"CountryId", 99}});
    addSource(QStringLiteral("CityMst"), {{"CityId", 1}, {"CityCode", "SRT"}, {"CityName", "Surat"}, {"StateId", 1}});

    // On failure the collected messages are printed, so the cause shows in the test output.
    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();

    // The long code has 14 letters and comes out as its first 10, ABCDEFGHIJ, which no row holds.
    // O'Hara Land wants IN, which INDIA already holds, so its code is written empty.
    EXPECT_EQ(column(QStringLiteral("SELECT CountryId || '|' || CountryCode || '|' || CountryName FROM CountryMst ORDER BY CountryId")),
              (QStringList{"5|IN|INDIA", "6|NZ|New Zealand", "7|NZL|New  Zealand", "8||O'Hara Land",
                           "9|ABCDEFGHIJ|" + longName.left(50)}));
    // Gujarat's country is INDIA (5) by name; Kerry's the O'Hara Land just added; Lost names none.
    EXPECT_EQ(column(QStringLiteral("SELECT StateName || '|' || CountryId FROM StateMst ORDER BY StateId")),
              (QStringList{"Gujarat|5", "Kerry's|8", "Lost|0"}));
    // The destination has no states, so Gujarat is written first and takes 1, and Surat's source
    // state 1 stays 1.
    EXPECT_EQ(column(QStringLiteral("SELECT CityName || '|' || StateId FROM CityMst")), QStringList{"Surat|1"});

    // Only the first three count lines belong to these tables. All three states count as merged,
    // Lost included.
    EXPECT_EQ(countLines(logLines(books)).mid(0, 3),
              (QStringList{"Countries Merged : 3", "States Merged : 3", "Cities Merged : 1"}));
    // A state whose country is unknown is written with 0 and produces no message.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// Company masters: each within its company, groups numbered above the suite's own, stores finding
// their location by name, a code that a row of the company uses written empty, link definitions
// matched by their kinds and extra fields by their name alone.
TEST_F(MasterMergeTest, CompanyMastersKeepToTheCompanyAndTheirOwnMatches)
{
    // Groups 40 and 41 belong to company 1. Group 42 belongs to company 2 and must not appear.
    // Group 41 has no code, so its code comes out empty.
    addSource(QStringLiteral("ActGrpMst"), {{"ActGrpId", 40}, {"NewId", 1}, {"ActGrpName", "Merged Debtors"}, {"ActGrpType", "PRTY"}, {"ActGrpCode", "MD"}});
    addSource(QStringLiteral("ActGrpMst"), {{"ActGrpId", 41}, {"NewId", 1}, {"ActGrpName", "Other Firm's Group"}, {"ActGrpType", "ASST"}});
    addSource(QStringLiteral("ActGrpMst"), {{"ActGrpId", 42}, {"NewId", 2}, {"ActGrpName", "Not This Company"}});

    // One location for each company. A source name matches only the row of its own company.
    addDestination(QStringLiteral("LocMst"), {{"LocId", 1}, {"NewId", 1}, {"LocCode", "HO"}, {"LocName", "HEAD OFFICE"}});
    addDestination(QStringLiteral("LocMst"), {{"LocId", 2}, {"NewId", 2}, {"LocCode", "WK"}, {"LocName", "Works"}});
    addSource(QStringLiteral("CityMst"), {{"CityId", 4}, {"CityName", "Pune"}});
    // Its city Pune is added first and becomes 1, so LocCityId reads 1. LocRmk is not carried over
    // and reads empty.
    addSource(QStringLiteral("LocMst"), {{"LocId", 7}, {"NewId", 1}, {"LocCode", "HO"}, {"LocName", "Works"}, {"LocCityId", 4}, {"LocRmk", "dropped"}});
    // Trailing blank and case aside, this is company 1's HEAD OFFICE, so no location is added and
    // source location 8 maps to 1.
    addSource(QStringLiteral("LocMst"), {{"LocId", 8}, {"NewId", 1}, {"LocCode", "X1"}, {"LocName", "head office "}});
    // The store refers to source location 8, which was found again as HEAD OFFICE, so the store is
    // written with LocId 1.
    addSource(QStringLiteral("StoreMst"), {{"StoreId", 3}, {"NewId", 1}, {"StoreCode", "S1"}, {"StoreName", "Main Store"}, {"LocId", 8}});
    // The godown refers to source location 7, which was added as 3.
    addSource(QStringLiteral("GdnMst"), {{"GdnId", 3}, {"NewId", 1}, {"GdnName", "Yard"}, {"LocId", 7}});

    // Link 1 of the setup's own definitions, renamed in the source: the same kinds, so skipped.
    const db::Row link = *src.masters.one(QStringLiteral("SELECT * FROM AgQDef ORDER BY AgQDefId LIMIT 1"));
    // Only the name changes. The kinds and document ids stay those of a setup definition, which is
    // why the row is expected to be skipped.
    src.masters.exec(QStringLiteral("UPDATE AgQDef SET LinkName = 'Renamed' WHERE AgQDefId = ?"), {link.value("AgQDefId")});
    // A definition whose kinds match nothing is added. Its AgQDefExt1 value is expected to read
    // empty afterwards.
    addSource(QStringLiteral("AgQDef"), {{"AgQDefId", 900}, {"NewID", 1}, {"LinkName", "New link"}, {"DocType1", "1"}, {"DocId1", 9001},
                                         {"DocType2", "1"}, {"DocId2", 9002}, {"AgQDefExt1", "not copied"}});
    // Two extra fields whose names differ only in case but have different document ids: the second
    // matches the first by name, so only Vehicle with 53 is written.
    addSource(QStringLiteral("SpFldMst"), {{"SPFldId", 1}, {"SpFldNewId", 1}, {"SpFldDocId", 53}, {"SpFldName", "Vehicle"}});
    addSource(QStringLiteral("SpFldMst"), {{"SPFldId", 2}, {"SpFldNewId", 1}, {"SpFldDocId", 60}, {"SpFldName", "VEHICLE"}});

    ASSERT_TRUE(run().completed) << messages.texts().join(u'\n').toStdString();

    // The setup's own groups use ids up to 30. The merged groups must start at 31, above them.
    const qint64 maxSetupGroup = dst.masters.scalar(QStringLiteral("SELECT MAX(ActGrpId) FROM ActGrpMst WHERE ActGrpId < 31")).toLongLong();
    ASSERT_LE(maxSetupGroup, 30);
    // Both groups get NewId 1 and OldId 1, not their source ids 40 and 41. The company-2 group is
    // absent.
    EXPECT_EQ(column(QStringLiteral("SELECT ActGrpId || '|' || NewId || '|' || OldId || '|' || ActGrpName || '|' || ActGrpCode "
                                    "FROM ActGrpMst WHERE ActGrpId > 30 ORDER BY ActGrpId")),
              (QStringList{"31|1|1|Merged Debtors|MD", "32|1|1|Other Firm's Group|"}));

    // "Works" of company 2 is not company 1's: added, its code HO taken in company 1, so empty.
    EXPECT_EQ(column(QStringLiteral("SELECT LocId || '|' || NewId || '|' || LocCode || '|' || LocName || '|' || LocCityId || '|' || LocRmk "
                                    "FROM LocMst ORDER BY LocId")),
              (QStringList{"1|1|HO|HEAD OFFICE|0|", "2|2|WK|Works|0|", "3|1||Works|1|"}));
    EXPECT_EQ(column(QStringLiteral("SELECT CityId || '|' || CityName FROM CityMst")), QStringList{"1|Pune"});
    EXPECT_EQ(column(QStringLiteral("SELECT StoreName || '|' || StoreCode || '|' || LocId FROM StoreMst")), QStringList{"Main Store|S1|1"});
    EXPECT_EQ(column(QStringLiteral("SELECT GdnName || '|' || LocId FROM GdnMst")), QStringList{"Yard|3"});

    // The renamed setup definition matched by its kinds, so only New link is present under either
    // name.
    EXPECT_EQ(column(QStringLiteral("SELECT LinkName || '|' || DocId1 || '|' || DocId2 || '|' || AgQDefExt1 FROM AgQDef WHERE LinkName IN ('Renamed', 'New link')")),
              QStringList{"New link|9001|9002|"});
    EXPECT_EQ(column(QStringLiteral("SELECT SpFldName || '|' || SpFldDocId FROM SpFldMst")), QStringList{"Vehicle|53"});

    // The log lists every master in this fixed order, including those with zero counts. Countries
    // and states read 0 because none were in the source.
    EXPECT_EQ(countLines(logLines(books)),
              (QStringList{"Countries Merged : 0", "States Merged : 0", "Cities Merged : 1", "Account Groups Merged : 2",
                           "Accounts Merged : 0", "Terms Merged : 0", "Units Merged : 0", "Product Fields Merged : 0",
                           "Product Main Groups Merged : 0", "Product Sub Groups Merged : 0", "Product Part1 Merged : 0",
                           "Product Part2 Merged : 0", "Product Part3 Merged : 0", "Product Part4 Merged : 0",
                           "Product Part5 Merged : 0", "Products Merged : 0", "Locations Merged : 1",
                           "Stores Merged : 1", "Godowns Merged : 1", "Consignor Catgories Merged : 0",
                           "No. of Nature of Removal Merged : 0", "Packing Methods Merged : 0", "Sp Fields Merged : 1",
                           "Links Merged : 1"}));
}

// The whole run from the same source a second time adds nothing, names longer than their columns
// included (they were added cut, and are found again as they were stored); the log is written anew.
TEST_F(MasterMergeTest, ASecondRunAddsNothing)
{
    // At 62 characters the account name is longer than the 50 that ActName holds, so the first run
    // stores it cut.
    const QString longAccount = QStringLiteral("Ganesh Engineering Works and Precision Components Pvt Ltd Unit");
    ASSERT_EQ(longAccount.size(), 62);
    // Thirty characters in the user code column is a length case for the second run to find again.
    addSource(QStringLiteral("ActMst"), {{"ActId", 101}, {"NewID", 1}, {"ActName", longAccount}, {"ActUsrCode1", QString(30, u'C')}});
    // Each of these names is longer than its column: 80, 45, 210 and 205 characters. Each must be
    // matched on the second run by the cut form that was stored.
    addSource(QStringLiteral("CountryMst"), {{"CountryId", 1}, {"CountryName", QString(80, u'L')}});
    addSource(QStringLiteral("PrdMst1"), {{"PrdId1", 1}, {"NewID", 1}, {"PrdName1", QString(45, u'P')}});
    addSource(QStringLiteral("PrdGrpMst"), {{"PrdGrpId", 1}, {"NewID", 1}, {"PrdGrpName", QString(210, u'G')}});
    addSource(QStringLiteral("PrdMst"), {{"PrdId", 1}, {"NewID", 1}, {"PrdName", QString(205, u'N')}, {"PrdGrpId", 1},
                                         {"PrdId1", 1}, {"PrdUnit1Id", 1}});
    addSource(QStringLiteral("TermMst"), {{"TermId", 1}, {"TermName", "Net 30 days"}});
    addSource(QStringLiteral("PackMst"), {{"TypeId", 1}, {"PackType", "Crate"}});
    addSource(QStringLiteral("NatRmvMst"), {{"NatRmvId", 1}, {"NatOfRmv", "Sale"}});
    addSource(QStringLiteral("CngeeCat"), {{"CatId", 1}, {"Category", "Dealer"}});
    addSource(QStringLiteral("UnitMst"), {{"UnitId", 500}, {"UnitName", "Drum"}, {"UnitsName", "Drm"}});
    addSource(QStringLiteral("PrdFld"), {{"PrdFldId", 1}, {"NewID", 1}, {"PrdFldName", "Colour"}, {"PrdFldValId", "7"}});
    // The first run adds every row once. The counts it logs are kept to compare against the second
    // run.
    ASSERT_TRUE(run().completed);
    const QStringList first = countLines(logLines(books));
    // The small lookup masters are each counted once on the first run.
    for (const char* line : {"Terms Merged : 1", "Units Merged : 1", "Product Fields Merged : 1", "Consignor Catgories Merged : 1",
                             "No. of Nature of Removal Merged : 1", "Packing Methods Merged : 1"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(line))) << line;
    EXPECT_EQ(column(QStringLiteral("SELECT UnitsName || '|' || (UnitId > 0) FROM UnitMst WHERE UnitName = 'Drum'")), QStringList{"Drm|1"});
    // The product field's value id is kept as the source holds it.
    EXPECT_EQ(column(QStringLiteral("SELECT PrdFldValId FROM PrdFld WHERE PrdFldName = 'Colour'")), QStringList{"7"});
    for (const char* line : {"Accounts Merged : 1", "Countries Merged : 1", "Product Part1 Merged : 1",
                             "Product Sub Groups Merged : 1", "Products Merged : 1"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(line))) << line;
    // Ids above 30 are the merged accounts, and the stored name is the first 50 characters of the
    // 62.
    EXPECT_EQ(column(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId > 30")), QStringList{longAccount.left(50)});
    // A snapshot of all destination masters, which the second run must leave unchanged.
    const QStringList before = dump(dst.masters);

    ASSERT_TRUE(run().completed);
    // Every count line must read 0. If the log were appended to rather than written anew, the
    // first run's lines ending in 1 would fail here.
    for (const QString& line : countLines(logLines(books)))
        EXPECT_TRUE(line.endsWith(QStringLiteral(" : 0"))) << line.toStdString();
    EXPECT_EQ(dump(dst.masters), before);
}

// The kinds of a link definition and of an extra field are copied as the source holds them: one
// that SQLite keeps as no whole number would match no definition and be added again at every run.
// Such a row is left behind, noted and counted; a kind held as text that reads whole goes over as
// that number, and is found again by it.
TEST_F(MasterMergeTest, AKindThatIsNoWholeNumberLeavesItsRowBehind)
{
    // Each of these values for DocId1 is expected to leave its definition behind with its own log
    // line, the largest 64-bit integer among them.
    const struct {
        const char* name;
        QVariant kind;
    } hostile[] = {
        {"Trailing letters", QStringLiteral("9001x")},
        {"Blob", QByteArray("9001")},
        {"Too large", 1e300},
        {"Largest integer", std::numeric_limits<qint64>::max()},
        {"Fraction", 90.5},
    };
    int id = 900;
    for (const auto& h : hostile)
        addSource(QStringLiteral("AgQDef"), {{"AgQDefId", id++}, {"NewID", 1}, {"LinkName", h.name}, {"DocType1", "1"},
                                             {"DocId1", h.kind}, {"DocType2", "1"}, {"DocId2", 9002}});
    // Blanks around a number held as text are allowed. The row is stored with the integer 9003,
    // which lets the second pass find it again.
    addSource(QStringLiteral("AgQDef"), {{"AgQDefId", id++}, {"NewID", 1}, {"LinkName", "Kind as text"}, {"DocType1", "1"},
                                         {"DocId1", QStringLiteral(" 9003 ")}, {"DocType2", "1"}, {"DocId2", 9004}});
    // An extra field whose document id is not whole is left behind the same way.
    addSource(QStringLiteral("SpFldMst"), {{"SPFldId", 1}, {"SpFldNewId", 1}, {"SpFldDocId", QStringLiteral("53x")}, {"SpFldName", "Vehicle"}});

    // Two passes: rows left behind are noted and counted again on each pass, while the good row is
    // added once and then found.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const merge::RunOutcome out = run();
        ASSERT_TRUE(out.completed) << out.message.toStdString();
        // Six lines in all: the five hostile definitions plus the one extra field. No documents
        // are merged, since only masters run. The path uses the platform's separators.
        EXPECT_EQ(out.message, QStringLiteral("The merge is done, but it left behind 0 documents and 6 lines in all; see %1.")
                                   .arg(QDir::toNativeSeparators(books.file(merge::MergeLog::fileName()))));
        const QStringList log = logLines(books);
        // Each hostile name must appear exactly once per pass. This shows the log is rewritten
        // rather than grown.
        for (const auto& h : hostile)
            EXPECT_EQ(log.count(QStringLiteral("Link Definition %1 not merged: a figure of it is not allowed").arg(QLatin1String(h.name))), 1)
                << h.name;
        EXPECT_EQ(log.count(QStringLiteral("SpFldMst Vehicle not merged: a figure of it is not allowed")), 1);
        // Kind as text is counted on the first pass only. On the second it is matched by its
        // integer kinds.
        EXPECT_TRUE(countLines(log).contains(pass == 0 ? QStringLiteral("Links Merged : 1") : QStringLiteral("Links Merged : 0")));
        // typeof confirms DocId1 was stored as an integer. None of the hostile names exist in the
        // table.
        EXPECT_EQ(column(QStringLiteral("SELECT LinkName || '|' || typeof(DocId1) || DocId1 FROM AgQDef WHERE DocId2 IN (9002, 9004) "
                                        "OR LinkName IN ('Trailing letters', 'Blob', 'Too large', 'Largest integer', 'Fraction')")),
                  QStringList{"Kind as text|integer9003"});
        // The extra field with 53x was not written on either pass.
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM SpFldMst")), QStringList{"0"});
    }
}

// Calls FindByName directly. A result of 0 means no row matched, while an empty optional means the
// lookup itself failed.
TEST_F(MergeRulesTest, FindByNameBindsTheNameAndKeepsToTheCompany)
{
    addDestination(QStringLiteral("LocMst"), {{"LocId", 4}, {"NewId", 1}, {"LocName", "D'Souza Yard"}});
    addDestination(QStringLiteral("LocMst"), {{"LocId", 5}, {"NewId", 2}, {"LocName", "Other Yard"}});
    // The key gives the table, its id column, the name column and the column that holds the
    // company.
    const merge::NameKey loc{QStringLiteral("LocMst"), QStringLiteral("LocId"), QStringLiteral("LocName"), QStringLiteral("NewId")};
    merge::ColumnSizes sizes(dst.masters);
    const struct {
        const char* name;
        qint64 company;
        qint64 found;
    } cases[] = {
        {"  d'souza YARD ", 1, 4}, {"D'Souza  Yard", 1, 0}, {"Other Yard", 1, 0}, {"other yard", 2, 5}, {"' OR 1=1 --", 1, 0},
    };
    for (const auto& c : cases) {
        db::Error e;
        const std::optional<qint64> id = merge::FindByName(sizes, loc, QString::fromLatin1(c.name), c.company, &e);
        ASSERT_TRUE(id.has_value()) << e.description.toStdString();
        EXPECT_EQ(*id, c.found) << c.name;
    }
    db::Error e;
    // An unknown table gives no value and sets the error. Here the company column is left empty.
    EXPECT_FALSE(merge::FindByName(sizes, {QStringLiteral("NoSuchTable"), QStringLiteral("Id"), QStringLiteral("Name"), {}},
                                   QStringLiteral("x"), 1, &e));
    EXPECT_TRUE(e.isSet());
}

TEST_F(MergeRulesTest, ColumnSizesAreTheDeclaredOnes)
{
    // Sizes are read from the declared column types of the destination masters.
    merge::ColumnSizes sizes(dst.masters);
    db::Error e;
    // The column name matches regardless of case.
    EXPECT_EQ(sizes.size(QStringLiteral("CountryMst"), QStringLiteral("countryname"), &e), 50);
    EXPECT_EQ(sizes.size(QStringLiteral("LocMst"), QStringLiteral("LocPin"), &e), 10);
    EXPECT_EQ(sizes.size(QStringLiteral("CostMst"), QStringLiteral("CostExt"), &e), 0); // declares none: not cut
    // CityCode holds 10, so the 12 letters come out as their first 10.
    EXPECT_EQ(sizes.cut(QStringLiteral("CityMst"), QStringLiteral("CityCode"), QStringLiteral("ABCDEFGHIJKL"), &e), QStringLiteral("ABCDEFGHIJ"));
    // A null value is cut to an empty string.
    EXPECT_EQ(sizes.cut(QStringLiteral("CityMst"), QStringLiteral("CityCode"), QVariant(), &e), QString());
    // A column that does not exist gives no size and sets the error.
    EXPECT_FALSE(sizes.size(QStringLiteral("CityMst"), QStringLiteral("NoColumn"), &e));
    EXPECT_TRUE(e.isSet());
}

// Account 29 is added when missing, inside a transaction, and never twice.
TEST_F(MergeRulesTest, TdsAccountIsEnsuredOnce)
{
    // Removing account 29 makes the first call add it. The second call must find it and add
    // nothing, leaving exactly one line.
    dst.masters.exec(QStringLiteral("DELETE FROM ActMst WHERE ActId = 29"));
    for (int i = 0; i < 2; ++i) {
        db::Error e;
        ASSERT_TRUE(merge::EnsureTdsAccount(books, &e)) << e.description.toStdString();
        // The expected row fixes every column of the added account: company 1, group 24, type
        // LIAB, and Mstts 2.
        EXPECT_EQ(column(QStringLiteral("SELECT ActId || '|' || NewID || '|' || OldId || '|' || ActName || '|' || ActType || '|' || "
                                        "ActGrpId || '|' || ActUsrCode1 || '|' || ActUsrCode2 || '|' || Mstts FROM ActMst WHERE ActId = 29")),
                  QStringList{"29|1|1|TDS|LIAB|24||0|2"});
    }
    // Any account 29 counts, whatever its name.
    dst.masters.exec(QStringLiteral("UPDATE ActMst SET ActName = 'TAX AT SOURCE' WHERE ActId = 29"));
    db::Error e;
    ASSERT_TRUE(merge::EnsureTdsAccount(books, &e));
    EXPECT_EQ(column(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = 29")), QStringList{"TAX AT SOURCE"});
    // The ensure call leaves no transaction open behind it.
    EXPECT_EQ(dst.masters.transactionDepth(), 0);
}

// The cost centres follow the members' rules though no run calls them.
TEST_F(MergeRulesTest, CostCentresFindTheirLocationAndCarryTheUser)
{
    // The destination's Plant in company 1 will be matched by the source's PLANT, so source
    // location 9 maps to 3.
    addDestination(QStringLiteral("LocMst"), {{"LocId", 3}, {"NewId", 1}, {"LocName", "Plant"}});
    addDestination(QStringLiteral("CostMst"), {{"CostId", 1}, {"NewId", 1}, {"CostCode", "C1"}, {"CostName", "Paint Shop"}});
    addSource(QStringLiteral("LocMst"), {{"LocId", 9}, {"NewId", 1}, {"LocName", "PLANT"}});
    // Its code c1 with a trailing blank matches C1, which is taken, so it is written empty.
    // CostExt is not carried over. UserId comes out as -1 rather than the source's 77.
    addSource(QStringLiteral("CostMst"), {{"CostId", 4}, {"NewId", 1}, {"LocId", 9}, {"CostCode", "c1 "}, {"CostName", "Assembly"},
                                          {"CostRmk", "line 2"}, {"CostExt", "dropped"}, {"UserId", 77}});
    // This name matches Paint Shop regardless of case, so it is not added and the member reports 1
    // row merged.
    addSource(QStringLiteral("CostMst"), {{"CostId", 5}, {"NewId", 1}, {"CostName", "PAINT SHOP"}});
    // The member is looked up by its name. A null result would mean no such member.
    const merge::MasterMember* member = merge::FindMember(QStringLiteral("ImpCostCentre"));
    ASSERT_NE(member, nullptr);
    const merge::Source s = openSource();
    merge::ColumnSizes sizes(books.masters);
    // The member writes only inside an open transaction. The commit below makes its rows visible
    // to the query.
    db::Transaction t(books.masters);
    db::Error e;
    EXPECT_EQ(merge::MergeMember(*member, books, s, sizes, {}, &e), 1) << e.description.toStdString();
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(column(QStringLiteral("SELECT CostId || '|' || LocId || '|' || CostCode || '|' || CostName || '|' || CostRmk || '|' || "
                                    "CostExt || '|' || UserId FROM CostMst ORDER BY CostId")),
              (QStringList{"1|0|C1|Paint Shop|||0", "2|3||Assembly|line 2||-1"}));
    // The member carries its own log label, though no run prints it.
    EXPECT_EQ(member->label, QStringLiteral("Cost Entry Merged : "));

    // Outside a transaction a member writes nothing.
    EXPECT_FALSE(merge::MergeMember(*member, books, s, sizes, {}, &e));
    EXPECT_TRUE(e.isSet());
}
