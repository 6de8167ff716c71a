// The installation maker: the definition rows other programs would have made, the company and its
// year, the super user's password, and that it never touches an existing installation.

#include "platform/db/connection.h"
#include "platform/db/password.h"
#include "setup/definitions.h"
#include "setup/installation.h"
#include "support/fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
// returning void. A failed open is reported with the file name, and the caller still receives the
// closed connection.
db::Connection open(const QString& dir, const QString& file)
{
    db::Connection c = db::Connection::openExisting(QDir(dir).filePath(file));
    EXPECT_TRUE(c.isOpen()) << file.toStdString();
    return c;
}

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_dir = m_tmp.filePath(QStringLiteral("inst"));
        // Defaults shared by the tests: a given super-user password and an April-to-March year.
        // Tests change m_options before calling make().
        m_options.superUserPassword = QStringLiteral("Sup3r-Secret");
        m_options.yearFrom = QDate(2024, 4, 1);
        m_options.yearTo = QDate(2025, 3, 31);
    }
    // Runs createInstallation on m_dir and fills m_result. The error text is copied out only when
    // the caller asks for it.
    bool make(QString* error = nullptr)
    {
        QString e;
        const bool ok = setup::createInstallation(m_dir, m_options, &e, &m_result);
        if (error)
            *error = e;
        return ok;
    }

    QTemporaryDir m_tmp;
    QString m_dir;
    setup::Options m_options;
    setup::Result m_result;
};

// A fresh folder gets company 1, its year 1 and all nine files. The company and year rows are read
// back from the system file.
TEST_F(InstallationTest, MakesCompanyOneWithItsFirstYearAndFiles)
{
    ASSERT_TRUE(make());
    EXPECT_EQ(m_result.newId, 1);
    EXPECT_EQ(m_result.oldId, 1);
    EXPECT_EQ(m_result.yearFile, QStringLiteral("FY012024.sdb"));
    for (const QString& f : {QStringLiteral("VTSYSDB.MDB"), QStringLiteral("Settings.mdb"), QStringLiteral("VTDATSet1.mdb"),
                             QStringLiteral("DataWork.mdb"), QStringLiteral("M1.sdb"), QStringLiteral("X1.sdb"),
                             QStringLiteral("S1.sdb"), QStringLiteral("F1.sdb"), QStringLiteral("FY012024.sdb")})
        EXPECT_TRUE(QFile::exists(QDir(m_dir).filePath(f))) << f.toStdString();

    db::Connection sys = open(m_dir, setup::systemFile());
    auto company = sys.one(QStringLiteral("SELECT * FROM NewMst"));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(QStringLiteral("NewName")), QStringLiteral("My Company"));
    // NewRes1 must equal the default option string, and its characters at indexes 6 and 7 must
    // read "12".
    EXPECT_EQ(company->text(QStringLiteral("NewRes1")), setup::defaultOptionString());
    EXPECT_EQ(company->text(QStringLiteral("NewRes1")).mid(6, 2), QStringLiteral("12")); // positions 7 and 8
    auto year = sys.one(QStringLiteral("SELECT * FROM OldMst WHERE NewId = 1"));
    ASSERT_TRUE(year);
    // Year dates are stored as ISO yyyy-MM-dd text.
    EXPECT_EQ(year->text(QStringLiteral("OldFrDt")), QStringLiteral("2024-04-01"));
    EXPECT_EQ(year->text(QStringLiteral("OldToDt")), QStringLiteral("2025-03-31"));
    EXPECT_EQ(year->text(QStringLiteral("dbName")), QStringLiteral("FY012024.sdb"));
}

// A given super-user password is stored once, as a value that verifies but does not contain the
// plain text. Nothing is generated, so generatedPassword stays empty.
TEST_F(InstallationTest, SuperUserPasswordIsStoredOnlyAsHash)
{
    ASSERT_TRUE(make());
    db::Connection sys = open(m_dir, setup::systemFile());
    const QString stored = sys.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString();
    EXPECT_EQ(sys.scalar(QStringLiteral("SELECT COUNT(*) FROM VTCompSettings")).toInt(), 1);
    EXPECT_FALSE(stored.contains(QStringLiteral("Sup3r")));
    EXPECT_TRUE(db::password::verify(QStringLiteral("Sup3r-Secret"), stored));
    EXPECT_TRUE(m_result.generatedPassword.isEmpty());
}

// With no password given, one is generated and returned only through Result. The stored hash must
// verify against it.
TEST_F(InstallationTest, GeneratedPasswordIsHandedBackOnce)
{
    m_options.superUserPassword.clear();
    ASSERT_TRUE(make());
    ASSERT_FALSE(m_result.generatedPassword.isEmpty());
    db::Connection sys = open(m_dir, setup::systemFile());
    EXPECT_TRUE(db::password::verify(m_result.generatedPassword,
                                     sys.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString()));
}

// The edit/delete password lives in NewRes2 as a hash. It is given here with surrounding blanks,
// and the hash verifies against "Edit-77", so the blanks are trimmed before hashing.
TEST_F(InstallationTest, EditDeletePasswordIsGivenOrMadeAndStoredAsHash)
{
    m_options.editDeletePassword = QStringLiteral(" Edit-77 ");
    ASSERT_TRUE(make());
    db::Connection sys = open(m_dir, setup::systemFile());
    auto stored = [&] { return sys.scalar(QStringLiteral("SELECT NewRes2 FROM NewMst WHERE NewId = 1")).toString(); };
    EXPECT_TRUE(db::password::verify(QStringLiteral("Edit-77"), stored()));
    EXPECT_FALSE(stored().contains(QStringLiteral("Edit")));
    EXPECT_TRUE(m_result.generatedEditDeletePassword.isEmpty());

    QString error;
    EXPECT_FALSE(setup::setEditDeletePassword(m_dir, 1, QStringLiteral("sixteen-letters!"), &error));
    EXPECT_FALSE(setup::setEditDeletePassword(m_dir, 1, QStringLiteral("   "), &error));
    EXPECT_FALSE(setup::setEditDeletePassword(m_dir, 9, QStringLiteral("x"), &error));
    EXPECT_TRUE(db::password::verify(QStringLiteral("Edit-77"), stored()));
    ASSERT_TRUE(setup::setEditDeletePassword(m_dir, 1, QStringLiteral("Other"), &error));
    EXPECT_TRUE(db::password::verify(QStringLiteral("Other"), stored()));

    // A second installation in another temporary folder, this time with no edit/delete password,
    // must generate one and return it in its own Result.
    QTemporaryDir other;
    setup::Options o = m_options;
    o.editDeletePassword.clear();
    setup::Result r;
    ASSERT_TRUE(setup::createInstallation(other.filePath(QStringLiteral("i")), o, &error, &r));
    ASSERT_FALSE(r.generatedEditDeletePassword.isEmpty());
    db::Connection sys2 = open(other.filePath(QStringLiteral("i")), setup::systemFile());
    EXPECT_TRUE(db::password::verify(r.generatedEditDeletePassword,
                                     sys2.scalar(QStringLiteral("SELECT NewRes2 FROM NewMst")).toString()));
}

// Each document kind with record class '1' must carry its four-letter type code, its stock
// direction (IN, OUT, or empty for 85) and a name.
TEST_F(InstallationTest, DocumentKindsCarryTheirTypeCodesAndDirection)
{
    ASSERT_TRUE(make());
    db::Connection dd = open(m_dir, setup::docDefFile());
    struct Case {
        int docId;
        const char* code;
        const char* direction;
    };
    const Case cases[] = {{125, "MRNS", "IN"}, {166, "MRNS", "IN"}, {199, "MRNS", "IN"}, {128, "DLCH", "OUT"},
                          {158, "DLCH", "OUT"}, {209, "ISSU", "OUT"}, {179, "IPRD", "OUT"}, {181, "IPRD", "OUT"},
                          {180, "RPRD", "IN"},  {182, "RPRD", "IN"},  {82, "SHST", "OUT"},  {83, "EXST", "IN"},
                          {170, "PURC", "IN"},  {165, "SALE", "OUT"}, {11, "SLRT", "IN"},   {12, "PRRT", "OUT"},
                          {85, "OPST", ""}};
    for (const Case& c : cases) {
        auto row = dd.one(QStringLiteral("SELECT * FROM DocIdDef WHERE DocId = ? AND ERPDocType = '1'"), {c.docId});
        ASSERT_TRUE(row) << c.docId;
        EXPECT_EQ(row->text(QStringLiteral("DocType")), QLatin1String(c.code)) << c.docId;
        EXPECT_EQ(row->text(QStringLiteral("DocStkType")), QLatin1String(c.direction)) << c.docId;
        EXPECT_FALSE(row->text(QStringLiteral("DocName")).isEmpty()) << c.docId;
    }
    // Orders reuse small numbers under their own record class.
    EXPECT_EQ(dd.scalar(QStringLiteral("SELECT DocName FROM DocIdDef WHERE DocId = 2 AND ERPDocType = '2'")).toString(),
              QStringLiteral("Purchase Order"));
    // The stock-movement report's default lists find kinds for every code.
    EXPECT_EQ(dd.scalar(QStringLiteral("SELECT COUNT(DISTINCT DocType) FROM DocIdDef WHERE TRIM(UPPER(DocType)) IN "
                                       "('MRNS','PURC','SLRT','EXST','RPRD','DLCH','SALE','PRRT','SHST','IPRD','ISSU')"))
                  .toInt(),
              11);
}

// Each printable kind has a 'W' format file ending in .rpt. Company 1, year 1 has that same format
// chosen in PrnFrmt, with the heading copied from FormList's user name.
TEST_F(InstallationTest, PrintableKindsHaveAFormatAndTheCompanyHasChosenIt)
{
    ASSERT_TRUE(make());
    db::Connection dd = open(m_dir, setup::docDefFile());
    db::Connection x = open(m_dir, setup::settingsFile(1));
    for (int kind : {166, 127, 168, 169, 167, 125, 128, 158, 179, 182}) {
        // The JOIN needs a FormList row with the same DocId, so a kind with a format but no form
        // name also fails the ASSERT.
        auto fmt = dd.one(QStringLiteral("SELECT f.FrmtName, l.FormUsrName FROM FrmtList f JOIN FormList l ON l.DocId = "
                                         "f.DocId WHERE f.DocId = ? AND f.WinText = 'W'"),
                          {kind});
        ASSERT_TRUE(fmt) << kind;
        EXPECT_TRUE(fmt->text(QStringLiteral("FrmtName")).endsWith(QStringLiteral(".rpt"))) << kind;
        EXPECT_EQ(x.scalar(QStringLiteral("SELECT FrmtName FROM PrnFrmt WHERE NewId = 1 AND OldId = 1 AND DocId = ?"),
                           {kind})
                      .toString(),
                  fmt->text(QStringLiteral("FrmtName")));
        // Headed with the document's whole name, however long ("Receive From Production with BOM").
        EXPECT_EQ(x.scalar(QStringLiteral("SELECT RptHdng FROM PrnFrmt WHERE NewId = 1 AND OldId = 1 AND DocId = ?"),
                           {kind})
                      .toString(),
                  fmt->text(QStringLiteral("FormUsrName")))
            << kind;
    }
}

// The masters file starts with the 30 reserved accounts, ids 1 to 30 and nothing above. Account 2
// belongs to group 6, groups 4 to 6 exist, each listed group type has a group, unit 1 is "Nos",
// and the listed kinds are link targets with DocType2 '1'.
TEST_F(InstallationTest, AccountGroupsReservedAccountsUnitsAndLinks)
{
    ASSERT_TRUE(make());
    db::Connection m = open(m_dir, setup::mastersFile(1));
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActId BETWEEN 1 AND 30 AND NewId = 1")).toInt(), 30);
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT MAX(ActId) FROM ActMst")).toInt(), 30);
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = 2")).toInt(), 6);
    for (int g : {4, 5, 6})
        EXPECT_TRUE(m.one(QStringLiteral("SELECT 1 FROM ActGrpMst WHERE ActGrpId = ? AND NewId = 1"), {g})) << g;
    for (const char* type : {"ASST", "LIAB", "EMPY", "PRTY", "CASH"})
        EXPECT_TRUE(m.one(QStringLiteral("SELECT 1 FROM ActGrpMst WHERE ActGrpType = ?"), {QString::fromLatin1(type)}))
            << type;
    // Parties made from the documents land in groups whose type opens the account's detail frame.
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = 4")).toString(), QStringLiteral("ASST"));
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = 5")).toString(), QStringLiteral("LIAB"));
    EXPECT_EQ(m.scalar(QStringLiteral("SELECT UnitSName FROM UnitMst WHERE UnitId = 1")).toString(), QStringLiteral("Nos"));
    for (int kind : {166, 127, 168, 169, 167})
        EXPECT_TRUE(m.one(QStringLiteral("SELECT 1 FROM AgQDef WHERE NewId = 1 AND DocType2 = '1' AND DocId2 = ?"), {kind}))
            << kind;
}

// The startup list has a row for module 16, type '1', with Ext1 "0", and its FrFile names a file
// that exists in the installation folder.
TEST_F(InstallationTest, StartupListAndCompanySettings)
{
    ASSERT_TRUE(make());
    db::Connection st = open(m_dir, setup::startupFile());
    auto row = st.one(QStringLiteral("SELECT * FROM Files WHERE MdlId = 16 AND FileType = '1'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("Ext1")), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(QDir(m_dir).filePath(row->text(QStringLiteral("FrFile")))));

    db::Connection x = open(m_dir, setup::settingsFile(1));
    const QString set1 = x.scalar(QStringLiteral("SELECT Set1 FROM DocSet WHERE NewId = 1 AND DocId = 179 AND MdlId = 19 "
                                                 "AND ERPDocType = '1'"))
                             .toString();
    // Only the first character of Set1 is read as a number, and it must be at least 1.
    EXPECT_GE(set1.left(1).toInt(), 1); // the production form finds its rate setting
    // mid(7, 1) is the eighth character of Set1 for kind 126, which must be "1".
    EXPECT_EQ(x.scalar(QStringLiteral("SELECT Set1 FROM DocSet WHERE NewId = 1 AND DocId = 126")).toString().mid(7, 1),
              QStringLiteral("1"));
    EXPECT_TRUE(x.one(QStringLiteral("SELECT 1 FROM SysSet WHERE NewId = 1")));
    EXPECT_TRUE(x.one(QStringLiteral("SELECT 1 FROM WTRateDocSet WHERE DocId = 125 AND ERPDocType = '1'")));
}

// A second run on the same folder fails with the "already holds an installation" message. The
// fingerprint taken before it must match the one after, so no file was changed.
TEST_F(InstallationTest, RefusesAFolderThatHoldsAnInstallationAndChangesNothing)
{
    ASSERT_TRUE(make());
    const auto before = testsupport::fingerprint(m_dir);
    QString error;
    EXPECT_FALSE(make(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("already holds an installation"))) << error.toStdString();
    EXPECT_EQ(testsupport::fingerprint(m_dir), before);

    // One stray company file is enough to refuse.
    const QString other = m_tmp.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    // An empty file named m7.SDB, in that mixed case, is enough for holdsInstallation to answer
    // true. A folder that does not exist answers false.
    QFile(QDir(other).filePath(QStringLiteral("m7.SDB"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(setup::holdsInstallation(other));
    EXPECT_FALSE(setup::holdsInstallation(m_tmp.filePath(QStringLiteral("missing"))));
}

// A folder sitting on the year file's name makes the run fail at its last file. Both the
// pre-existing folder and notes.txt must survive. The listing includes hidden entries, so no build
// leftovers may remain either.
TEST_F(InstallationTest, AFailureHalfWayLeavesTheFolderAsItWas)
{
    // A folder squatting on the year file's name makes the last file fail.
    QDir().mkpath(QDir(m_dir).filePath(QStringLiteral("FY012024.sdb")));
    QFile keep(QDir(m_dir).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    QString error;
    EXPECT_FALSE(make(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(m_dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("FY012024.sdb"), QStringLiteral("notes.txt")}));
}

// yearTo falls before yearFrom, so the run fails, and the folder it would have created must not
// exist afterwards.
TEST_F(InstallationTest, AFailedInstallationInANewFolderRemovesTheFolder)
{
    // The year cannot end before it begins.
    m_options.yearTo = QDate(2024, 3, 31);
    QString error;
    EXPECT_FALSE(make(&error));
    EXPECT_FALSE(QFileInfo::exists(m_dir)) << error.toStdString();
}

// Company numbers and year numbers each count up across the whole installation. Company 2's first
// year gets OldId 2 and company 1's second year gets 3.
TEST_F(InstallationTest, AddsFurtherCompaniesAndYears)
{
    ASSERT_TRUE(make());
    QString error;
    setup::Company second;
    second.name = QStringLiteral("Second Works");
    const int newId = setup::addCompany(m_dir, second, &error);
    ASSERT_EQ(newId, 2) << error.toStdString();
    const int oldId = setup::addYear(m_dir, newId, QDate(2024, 4, 1), QDate(2025, 3, 31), &error);
    ASSERT_EQ(oldId, 2) << error.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(m_dir).filePath(QStringLiteral("FY022024.sdb"))));
    const int next = setup::addYear(m_dir, 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error);
    EXPECT_EQ(next, 3) << error.toStdString();
    // The same year twice would need the same file: refused, nothing added.
    EXPECT_EQ(setup::addYear(m_dir, 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error), 0);
    EXPECT_EQ(setup::addYear(m_dir, 9, QDate(2025, 4, 1), QDate(2026, 3, 31), &error), 0);
    db::Connection sys = open(m_dir, setup::systemFile());
    EXPECT_EQ(sys.scalar(QStringLiteral("SELECT COUNT(*) FROM OldMst")).toInt(), 3);
}

// A date up to 31 March belongs to the year that began the previous April. From 1 April a new year
// starts and runs to the next 31 March.
TEST(FinancialYear, RunsFromAprilToMarch)
{
    EXPECT_EQ(setup::financialYearOf(QDate(2025, 3, 31)), std::make_pair(QDate(2024, 4, 1), QDate(2025, 3, 31)));
    EXPECT_EQ(setup::financialYearOf(QDate(2025, 4, 1)), std::make_pair(QDate(2025, 4, 1), QDate(2026, 3, 31)));
    EXPECT_EQ(setup::financialYearOf(QDate(2025, 12, 31)), std::make_pair(QDate(2025, 4, 1), QDate(2026, 3, 31)));
}

} // namespace
