// The demo firm hangs together, and the palmor-setup tool makes an installation once and then
// refuses the folder.

#include "platform/db/connection.h"
#include "platform/db/password.h"
#include "setup/demo.h"
#include "setup/installation.h"
#include "support/fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each query names rows that break a rule; none may come back.
TEST(Demo, MastersAreConsistent)
{
    testsupport::Installation inst({.demo = true});
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const db::Connection& m = inst.masters;
    struct Rule {
        const char* what;
        const char* sql;
    };
    // Each query lists offending rows. For example, the code rule passes only a seven-character
    // code that starts with its sub group's four-character code. The name rule builds part one,
    // then "-" plus part two, then "-" plus part three, and a missing part adds nothing because
    // '-' joined to NULL gives NULL and COALESCE turns that into ''. The party rule looks only at
    // ActId above 30.
    const Rule rules[] = {
        {"product without its unit", "SELECT PrdId FROM PrdMst WHERE PrdUnit1Id NOT IN (SELECT UnitId FROM UnitMst)"},
        {"product without its sub group", "SELECT PrdId FROM PrdMst WHERE PrdGrpId NOT IN (SELECT PrdGrpId FROM PrdGrpMst)"},
        {"sub group without its main group",
         "SELECT PrdGrpId FROM PrdGrpMst WHERE PrdGrpMnId NOT IN (SELECT PrdGrpMnId FROM PrdGrpMn)"},
        {"code outside its sub group's series",
         "SELECT p.PrdId FROM PrdMst p JOIN PrdGrpMst g ON g.PrdGrpId = p.PrdGrpId "
         "WHERE substr(p.PrdCode, 1, 4) <> g.PrdGrpCode OR length(p.PrdCode) <> 7"},
        {"duplicate product name", "SELECT UPPER(TRIM(PrdName)) FROM PrdMst GROUP BY 1 HAVING COUNT(*) > 1"},
        {"duplicate product code", "SELECT PrdCode FROM PrdMst GROUP BY PrdCode HAVING COUNT(*) > 1"},
        {"name not composed of its parts",
         "SELECT p.PrdId FROM PrdMst p JOIN PrdMst1 a ON a.PrdId1 = p.PrdId1 LEFT JOIN PrdMst2 b ON b.PrdId2 = p.PrdId2 "
         "LEFT JOIN PrdMst3 c ON c.PrdId3 = p.PrdId3 WHERE p.PrdName <> a.PrdName1 || COALESCE('-' || b.PrdName2, '') "
         "|| COALESCE('-' || c.PrdName3, '')"},
        {"quantity decimals not a digit", "SELECT PrdId FROM PrdMst WHERE substr(PrdExt1, 3, 1) NOT GLOB '[0-9]'"},
        {"party outside the party groups",
         "SELECT a.ActId FROM ActMst a JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId WHERE a.ActId > 30 "
         "AND g.ActGrpType NOT IN ('ASST','LIAB','EMPY','PRTY','CASH')"},
        {"party without details", "SELECT ActId FROM ActMst WHERE ActId NOT IN (SELECT ActId FROM ActDet)"},
        {"source naming no account", "SELECT PrdSourceId FROM PrdSource WHERE ActId NOT IN (SELECT ActId FROM ActMst)"},
        {"bill of materials naming no product",
         "SELECT BOM1Id FROM BOM2 WHERE IPPrdId NOT IN (SELECT PrdId FROM PrdMst) UNION "
         "SELECT BOM1Id FROM BOM1 WHERE OPPrdId NOT IN (SELECT PrdId FROM PrdMst)"},
        {"product without a general rate",
         "SELECT PrdId FROM PrdMst WHERE PrdId NOT IN (SELECT PrdId FROM PrtyWRate WHERE RateType = '1')"},
    };
    for (const Rule& r : rules) {
        db::Error e;
        const auto rows = m.all(QString::fromLatin1(r.sql), {}, &e);
        EXPECT_FALSE(e) << r.what << ": " << e.description.toStdString();
        // Both checks are EXPECTs, so every broken rule is reported in one run, and a query that
        // fails to run shows as an error rather than as an empty result.
        EXPECT_TRUE(rows.isEmpty()) << r.what;
    }
    // Suppliers, customers and a job worker to pick in the documents.
    for (int group : {4, 5, 17})
        EXPECT_GE(m.scalar(QStringLiteral("SELECT COUNT(*) FROM ActMst WHERE ActGrpId = ? AND ActId > 30"), {group}).toInt(), 1)
            << group;
    // The demo must offer at least two different quantity-decimal settings (the third character of
    // PrdExt1) and at least four distinct units.
    EXPECT_GE(m.scalar(QStringLiteral("SELECT COUNT(DISTINCT substr(PrdExt1, 3, 1)) FROM PrdMst")).toInt(), 2);
    EXPECT_GE(m.scalar(QStringLiteral("SELECT COUNT(DISTINCT PrdUnit1Id) FROM PrdMst")).toInt(), 4);
}

// code holds the exit code on a normal exit and -1 on a crash, so a crash never matches the 0, 1
// or 2 the tests expect.
struct ToolRun {
    int code;
    QString out;
    QString err;
};

// Writes input to the tool's standard input and then closes it, so a tool that reads a line sees
// end of input instead of waiting. It waits up to sixty seconds for the tool to finish.
ToolRun runSetup(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(PALMOR_SETUP_EXE), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(SetupTool, MakesTheDemoOnceThenRefusesTheFolder)
{
    QTemporaryDir tmp;
    // The subfolder "x" does not exist yet, so the tool creates it; QTemporaryDir removes
    // everything when the test ends.
    const QString dir = tmp.filePath(QStringLiteral("x"));
    const ToolRun first = runSetup({dir, QStringLiteral("--demo"), QStringLiteral("--password"), QStringLiteral("Hunter-22")});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // The password given on the command line must not be echoed in the tool's output.
    EXPECT_FALSE(first.out.contains(QStringLiteral("Hunter-22")));
    for (const QString& f : {QStringLiteral("VTSYSDB.MDB"), QStringLiteral("Settings.mdb"), QStringLiteral("VTDATSet1.mdb"),
                             QStringLiteral("DataWork.mdb"), QStringLiteral("M1.sdb"), QStringLiteral("X1.sdb"),
                             QStringLiteral("S1.sdb"), QStringLiteral("F1.sdb")})
        EXPECT_TRUE(QFile::exists(QDir(dir).filePath(f))) << f.toStdString();
    {
        // This block scopes the connections so they are closed before the journal-file check
        // below.
        db::Connection sys = db::Connection::openExisting(QDir(dir).filePath(QStringLiteral("VTSYSDB.MDB")));
        EXPECT_TRUE(db::password::verify(QStringLiteral("Hunter-22"),
                                         sys.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString()));
        // With no WHERE clause this reads the first OldMst row's year file, and that file must
        // exist in the folder.
        const QString yearFile = sys.scalar(QStringLiteral("SELECT dbName FROM OldMst")).toString();
        EXPECT_TRUE(QFile::exists(QDir(dir).filePath(yearFile)));
        db::Connection m = db::Connection::openExisting(QDir(dir).filePath(QStringLiteral("M1.sdb")));
        EXPECT_GE(m.scalar(QStringLiteral("SELECT COUNT(*) FROM PrdMst")).toInt(), 30);

        // The firm twice more, with what the first company's settings leave off: stock control 2
        // (asks) and no automatic documents there; 1 (refuses) with the production receipt's
        // automatic issue; 3 (none) with the sale booking its own production.
        QStringList companies;
        // The eighth character of NewRes1 is read as the company's stock-control setting; each
        // company becomes an entry such as "1|name|2|00", the last part being Set1 from that
        // company's X file.
        for (const db::Row& r : sys.all(QStringLiteral("SELECT NewId, NewName, substr(NewRes1, 8, 1) AS StkCtrl FROM NewMst ORDER BY NewId"))) {
            const int newId = r.toInt(QStringLiteral("NewId"));
            db::Connection x = db::Connection::openExisting(QDir(dir).filePath(QStringLiteral("X%1.sdb").arg(newId)));
            companies << QStringLiteral("%1|%2|%3|%4")
                             .arg(newId)
                             .arg(r.text(QStringLiteral("NewName")), r.text(QStringLiteral("StkCtrl")),
                                  x.scalar(QStringLiteral("SELECT Set1 FROM SysSet WHERE NewId = ?"), {newId}).toString());
            // Each company's own year file and M file must hold at least one SP document and one
            // bill of materials for that company.
            const QString year = sys.scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE NewId = ?"), {newId}).toString();
            db::Connection y = db::Connection::openExisting(QDir(dir).filePath(year));
            EXPECT_GT(y.scalar(QStringLiteral("SELECT COUNT(*) FROM SP WHERE NewId = ?"), {newId}).toInt(), 0) << newId;
            db::Connection mn = db::Connection::openExisting(QDir(dir).filePath(QStringLiteral("M%1.sdb").arg(newId)));
            EXPECT_GT(mn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM1 WHERE NewId = ?"), {newId}).toInt(), 0) << newId;
        }
        const QString firm = setup::demoCompany().name;
        // The rows are ordered by NewId, so the list must match in this exact order, with names
        // built from the demo firm's name.
        EXPECT_EQ(companies, QStringList({"1|" + firm + "|2|00", "2|" + firm + " (Automatic Production)|1|2",
                                          "3|" + firm + " (No Stock Control)|3|32"}));
        // The tool's closing words name every company it made, with its year file.
        for (const db::Row& r : sys.all(QStringLiteral("SELECT NewId, NewName FROM NewMst")))
            EXPECT_TRUE(first.out.contains(QStringLiteral("company %1 \"%2\", financial year file FY")
                                               .arg(r.toInt(QStringLiteral("NewId")))
                                               .arg(r.text(QStringLiteral("NewName")))))
                << first.out.toStdString();
        EXPECT_TRUE(first.out.contains(QStringLiteral("Edit/delete password of the companies"))) << first.out.toStdString();
    }

    // Every connection was closed cleanly: no journal is left beside the files.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm"))) << name.toStdString();

    // The fingerprint is taken after the first run's connections are closed; an equal fingerprint
    // after the refused run shows the folder was left as it was.
    const auto before = testsupport::fingerprint(dir);
    const ToolRun second = runSetup({dir, QStringLiteral("--demo")});
    // Exit code 1 means the tool refused the folder, which the tests keep apart from 2 for bad
    // arguments.
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral("already holds an installation"))) << second.err.toStdString();
    EXPECT_EQ(testsupport::fingerprint(dir), before);
}

TEST(SetupTool, PrintsAGeneratedPasswordOnceAndStoresOnlyItsHash)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("y"));
    // No --password is given, so the tool must make one up and print it.
    const ToolRun run = runSetup({dir});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The capture takes the run of non-blank characters after the label, which is the printed
    // password.
    const auto m = QRegularExpression(QStringLiteral("password \\(shown only now\\): (\\S+)")).match(run.out);
    ASSERT_TRUE(m.hasMatch()) << run.out.toStdString();
    db::Connection sys = db::Connection::openExisting(QDir(dir).filePath(QStringLiteral("VTSYSDB.MDB")));
    const QString stored = sys.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).toString();
    // The stored value must not contain the plain password, yet it must still verify against it.
    EXPECT_FALSE(stored.contains(m.captured(1)));
    EXPECT_TRUE(db::password::verify(m.captured(1), stored));
}

TEST(SetupTool, ResetsTheSuperUsersOrAUsersPasswordFromStandardInput)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("r"));
    // Sets a known super user password first, so the later reset can be told apart from it.
    ASSERT_EQ(runSetup({dir, QStringLiteral("--password"), QStringLiteral("first-one")}).code, 0);
    const QString sysFile = QDir(dir).filePath(QStringLiteral("VTSYSDB.MDB"));
    const QString usersFile = QDir(dir).filePath(QStringLiteral("S1.sdb"));
    {
        db::Connection users = db::Connection::openExisting(usersFile);
        // Adds user Ravi to company 1 with the hash of "old"; the block closes the connection
        // before the tool runs.
        ASSERT_GE(users.exec(QStringLiteral("INSERT INTO UserMst (UserId, NewID, UserName, UserPass) VALUES (4, 1, 'Ravi', ?)"),
                             {db::password::hash(QStringLiteral("old"))}),
                  0);
    }
    // Opens a fresh connection on every call, so each read sees what the latest tool run wrote.
    const auto stored = [](const QString& file, const char* sql) {
        return db::Connection::openExisting(file).scalar(QString::fromLatin1(sql)).toString();
    };

    // The super user's: read as the login reads it, without its outer blanks.
    ToolRun run = runSetup({dir, QStringLiteral("--reset-password"), QStringLiteral("su")}, "  Second-2  \n");
    // The input "  Second-2  \n" must be stored as "Second-2", with its outer blanks and the
    // newline dropped.
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Second-2"))) << run.out.toStdString();
    const QString su = stored(sysFile, "SELECT usPass FROM VTCompSettings");
    EXPECT_TRUE(db::password::verify(QStringLiteral("Second-2"), su));
    EXPECT_FALSE(su.contains(QStringLiteral("Second-2")));

    // A user's, by the name the login takes (case counts), plain or with the company.
    for (const QString& name : {QStringLiteral("Ravi"), QStringLiteral("1:Ravi")}) {
        // Each pass sets a different password, "Ravi's new Ravi" and then "Ravi's new 1:Ravi", so
        // the second check proves the "1:Ravi" form reached the same user.
        run = runSetup({dir, QStringLiteral("--reset-password"), name}, "Ravi's new " + name.toUtf8() + "\n");
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(db::password::verify("Ravi's new " + name, stored(usersFile, "SELECT UserPass FROM UserMst WHERE UserId = 4")));
    }
    // Nobody of that name, an empty password, a folder without an installation: nothing changes.
    const auto before = testsupport::fingerprint(dir);
    // The five cases are: lowercase "ravi" (names are case-sensitive), "2:Ravi" (no such user in
    // company 2), a password of only blanks, an empty password, and a folder with no installation.
    for (const auto& [args, input] : std::initializer_list<std::pair<QStringList, QByteArray>>{
             {{dir, QStringLiteral("--reset-password"), QStringLiteral("ravi")}, "x\n"},
             {{dir, QStringLiteral("--reset-password"), QStringLiteral("2:Ravi")}, "x\n"},
             {{dir, QStringLiteral("--reset-password"), QStringLiteral("Ravi")}, "   \n"},
             {{dir, QStringLiteral("--reset-password"), QStringLiteral("su")}, "\n"},
             {{tmp.filePath(QStringLiteral("none")), QStringLiteral("--reset-password"), QStringLiteral("su")}, "x\n"}}) {
        run = runSetup(args, input);
        // Every one of these cases must exit with 1 and write a message to standard error.
        EXPECT_EQ(run.code, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // One fingerprint comparison covers all five refused runs together.
    EXPECT_EQ(testsupport::fingerprint(dir), before);
}

TEST(SetupTool, RefusesBadArguments)
{
    // Exit code 2 is expected for no arguments, an unknown option and two folders.
    EXPECT_EQ(runSetup({}).code, 2);
    EXPECT_EQ(runSetup({QStringLiteral("--bogus"), QStringLiteral("/tmp/never")}).code, 2);
    EXPECT_EQ(runSetup({QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")}).code, 2);
}

} // namespace
