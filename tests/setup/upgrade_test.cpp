// Year files of the previous version: opened to write they are brought up to this version all or
// nothing, with the same layout as a new file; read only, they are read as they are. And in a file of
// this version a stock line always carries its header's company, year, kind and date.

#include "platform/db/filecheck.h"
#include "setup/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What a year file of version 2 was: the lines without their header's columns, the old product
// index, the ledger in key order.
const char* const kToVersion2 = R"(
DROP TRIGGER SF2_HeadOnInsert; DROP TRIGGER SF2_HeadOnMove; DROP TRIGGER SF1_HeadOnInsert;
DROP TRIGGER SF1_HeadOnUpdate; DROP TRIGGER SF1_HeadOnDelete; DROP INDEX SF2_Stock;
ALTER TABLE SF2 DROP COLUMN HdNewID; ALTER TABLE SF2 DROP COLUMN HdOldId;
ALTER TABLE SF2 DROP COLUMN HdDocId; ALTER TABLE SF2 DROP COLUMN HdDate;
CREATE INDEX SF2_PrdId ON SF2 (PrdId, SF1Id, SrNo, Qty);
DROP TABLE WTRate;
CREATE TABLE WTRate (WTRId INTEGER PRIMARY KEY, NewID INTEGER NOT NULL DEFAULT 0, WTDate TEXT,
                     PrdId INTEGER NOT NULL DEFAULT 0, BalQty REAL, WTRate REAL DEFAULT 0);
CREATE INDEX WTRate_Prd ON WTRate (NewID, PrdId, WTDate);
PRAGMA user_version = 2;
)";

// Two companies' headers, their lines (one left without a header) and ledger rows out of key order.
const char* const kRows = R"(
INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate) VALUES
    (1, 1, 1, 125, '2024-04-02'), (2, 1, 1, 135, '2024-04-03'), (3, 2, 7, 125, '2024-05-01');
INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty) VALUES
    (10, 1, 1, 5, 4), (11, 1, 2, 6, 1.5), (12, 2, 1, 5, 3), (13, 3, 1, 5, 9), (14, 99, 1, 5, 100);
INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId, BalQty, WTRate) VALUES
    (1, 1, '2024-04-02', 6, 1.5, 2), (2, 1, '2024-04-02', 5, 4, 10), (3, 1, '2024-04-03', 5, 1, 10),
    (4, 2, '2024-05-01', 5, 9, 3);
)";

// Makes SQL text comparable: each run of whitespace becomes one space, and a quoted "WTRate"
// becomes bare. A statement that names the ledger quoted then compares equal to one that names it
// plainly.
QString normalized(QString sql)
{
    // Static, so the expression is built once rather than on each call.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return sql.replace(blanks, QStringLiteral(" ")).replace(QStringLiteral("\"WTRate\""), QStringLiteral("WTRate")).trimmed();
}

// The file's layout: every table's columns with their types, defaults and keys, whether it has rowids,
// its indexes' names, and every index and trigger as written (a renamed table's own statement differs only in its name).
QStringList layoutOf(const db::Connection& c)
{
    QStringList out;
    for (const db::Row& r : c.all(QStringLiteral("SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' "
                                                 "ORDER BY type, name"))) {
        const QString type = r.text(QStringLiteral("type")), name = r.text(QStringLiteral("name"));
        // Indexes and triggers are compared by their normalized statement. Tables are compared by
        // their columns, so a table reached through ALTER steps can match one created whole.
        if (type != u"table") {
            out << type + u' ' + name + u' ' + normalized(r.text(QStringLiteral("sql")));
            continue;
        }
        // Whether a table has rowids is read from its statement text, since the column list alone
        // does not show it.
        QString t = QStringLiteral("table ") + name
                    + (r.text(QStringLiteral("sql")).contains(QStringLiteral("WITHOUT ROWID")) ? QStringLiteral(" without rowid") : QString());
        for (const db::Row& col : c.all(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {name}))
            t += QStringLiteral(" | ") + col.text(QStringLiteral("name")) + u' ' + col.text(QStringLiteral("type")) + u' '
                 + col.text(QStringLiteral("notnull")) + u' ' + col.text(QStringLiteral("dflt_value")) + u' '
                 + col.text(QStringLiteral("pk"));
        // Its indexes by name, the keys' own among them (statements name the ledger's key index).
        for (const db::Row& ix : c.all(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"), {name}))
            t += QStringLiteral(" | index ") + ix.text(QStringLiteral("name")) + u' ' + ix.text(QStringLiteral("unique")) + u' '
                 + ix.text(QStringLiteral("origin"));
        out << t;
    }
    return out;
}

QStringList rowsOf(const db::Connection& c, const QString& sql)
{
    QStringList out;
    for (const db::Row& r : c.all(sql)) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i).toString() + (r.value(i).isNull() ? QStringLiteral("<null>") : QString());
        out << values.join(u',');
    }
    return out;
}

// Each stock line's key with the four columns it copies from its header, in key order.
const QString kLines = QStringLiteral("SELECT SF2Id, HdNewID, HdOldId, HdDocId, HdDate FROM SF2 ORDER BY SF2Id");
// The ledger in key order, compared before and after an upgrade.
const QString kLedger = QStringLiteral("SELECT WTRId, NewID, WTDate, PrdId, BalQty, WTRate FROM WTRate ORDER BY WTRId");

// Holds two year files in a temporary folder, removed with the fixture: one created at this
// version, and one created and then rewound to version 2 and filled with rows.
class UpgradeTest : public ::testing::Test {
protected:
    // The older file is first made at this version, then rewound by kToVersion2. Its rows go in
    // only after that, since they name only the columns a version-2 file has. The hook is set
    // last, once the setup connection is closed.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(setup::createDatabase(fresh(), setup::FileKind::Year, &error)) << error.toStdString();
        ASSERT_TRUE(setup::createDatabase(older(), setup::FileKind::Year, &error)) << error.toStdString();
        db::Connection c = db::Connection::openExisting(older());
        db::Error e;
        ASSERT_TRUE(c.execScript(QString::fromLatin1(kToVersion2), &e)) << e.description.toStdString();
        ASSERT_TRUE(c.execScript(QString::fromLatin1(kRows), &e)) << e.description.toStdString();
        c.close();
        // Makes the program's own upgrade the step that openChecked runs on an older file.
        // TearDown clears it, so the next test starts without one.
        db::setSchemaUpgrade(setup::upgradeDatabase);
    }
    void TearDown() override { db::setSchemaUpgrade({}); }

    QString fresh() const { return m_dir.filePath(QStringLiteral("FY012024.sdb")); }
    QString older() const { return m_dir.filePath(QStringLiteral("FY012023.sdb")); }

    QTemporaryDir m_dir;
};

TEST_F(UpgradeTest, AYearOfTheLastVersionOpenedToWriteTakesTheNewLayoutWithItsRows)
{
    QStringList ledgerBefore;
    {
        // A plain read-only open is used to record the ledger before anything can change it.
        db::Connection c = db::Connection::openExisting(older(), nullptr, db::OpenMode::ReadOnly);
        ledgerBefore = rowsOf(c, kLedger);
    }
    // Read only, as the merge reads another installation's year: accepted as it stands, not changed.
    {
        db::FileCheck check;
        db::Connection c = db::openCheckedReadOnly(older(), &check);
        ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUM(Qty) FROM SF2 JOIN SF1 USING (SF1Id)")).toDouble(), 17.5);
    }

    db::FileCheck check;
    // Opening to write runs the upgrade.
    db::Connection c = db::openChecked(older(), &check);
    ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), db::kSchemaVersion);
    EXPECT_EQ(rowsOf(c, kLines), QStringList({"10,1,1,125,2024-04-02", "11,1,1,125,2024-04-02", "12,1,1,135,2024-04-03",
                                              "13,2,7,125,2024-05-01", "14,<null>,<null>,<null>,<null>"}));
    // kToVersion2 rebuilt the ledger, yet its rows must come through the upgrade unchanged.
    EXPECT_EQ(rowsOf(c, kLedger), ledgerBefore);
    db::Connection made = db::Connection::openExisting(fresh(), nullptr, db::OpenMode::ReadOnly);
    EXPECT_EQ(layoutOf(c), layoutOf(made));
    // The ledger's key stays unique.
    db::Error e;
    // Key 2 is already taken, so the insert must fail; exec reports a failure as a value below
    // zero.
    EXPECT_LT(c.exec(QStringLiteral("INSERT INTO WTRate (WTRId, NewID, WTDate, PrdId) VALUES (2, 1, '2024-06-01', 7)"),
                     db::Params{}, &e),
              0);
}

TEST_F(UpgradeTest, AnUpgradeThatFailsLeavesTheFileAsItWasAndSaysSo)
{
    QStringList layoutBefore;
    {
        db::Connection c = db::Connection::openExisting(older(), nullptr, db::OpenMode::ReadOnly);
        layoutBefore = layoutOf(c);
    }
    // The hook's first script changes the file and its result is ignored. The second fails, so
    // both changes must be undone along with the failure.
    db::setSchemaUpgrade([](const db::Connection& file, int, db::Error* e) {
        file.execScript(QStringLiteral("ALTER TABLE SF2 ADD COLUMN HdNewID INTEGER; DROP INDEX SF2_PrdId;"), e);
        return file.execScript(QStringLiteral("CREATE INDEX Broken ON NoSuchTable (x)"), e);
    });
    db::FileCheck check;
    EXPECT_FALSE(db::openChecked(older(), &check).isOpen());
    EXPECT_EQ(check.message.toStdString(), "The database file \"FY012023.sdb\" could not be brought up to this program's "
                                           "version (3): no such table: main.NoSuchTable");

    // With no hook, the file is refused as older. This shows it is still at version 2 and not left
    // half-changed.
    db::setSchemaUpgrade({});
    EXPECT_FALSE(db::openChecked(older(), &check).isOpen());
    EXPECT_EQ(check.fault, db::FileFault::OlderVersion);
    EXPECT_EQ(check.message.toStdString(),
              "The database file \"FY012023.sdb\" is of an older version (2) than this program reads (3).");

    db::Connection c = db::Connection::openExisting(older(), nullptr, db::OpenMode::ReadOnly);
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
    // The added column and the dropped index are both gone again.
    EXPECT_EQ(layoutOf(c), layoutBefore);
}

// The shell is told before an upgrade changes anything, with the file's name, and again when it has
// ended, either way; a file of this version opens without a word.
TEST_F(UpgradeTest, AnUpgradeIsAnnouncedNamingTheFileBeforeItStartsAndUntilItEnds)
{
    // Collects the watcher's events and the hook's steps in the order they happen.
    QStringList heard;
    db::UpgradeWatcher watcher;
    watcher.started = [&](const QString& name, int from) { heard << QStringLiteral("started %1 %2").arg(name).arg(from); };
    watcher.finished = [&](bool upgraded) { heard << QStringLiteral("finished %1").arg(upgraded); };
    db::setUpgradeWatcher(watcher);
    // Installs a hook that records its step and runs the real upgrade. When fail is set, it then
    // runs a failing statement, so the failure comes after all the real steps.
    auto upgradeHeard = [&](const char* step, bool fail) {
        db::setSchemaUpgrade([&heard, step, fail](const db::Connection& file, int from, db::Error* e) {
            heard << QString::fromLatin1(step);
            return setup::upgradeDatabase(file, from, e)
                && (!fail || file.execScript(QStringLiteral("CREATE INDEX Broken ON NoSuchTable (x)"), e));
        });
    };

    upgradeHeard("upgrading, to fail", true);
    db::FileCheck check;
    EXPECT_FALSE(db::openChecked(older(), &check).isOpen());
    upgradeHeard("upgrading", false);
    // The failed attempt left the file at version 2, so this open starts again from 2.
    EXPECT_TRUE(db::openChecked(older(), &check).isOpen()) << check.message.toStdString();
    // A file of this version, whether made new or just upgraded, must add nothing to what is
    // heard.
    EXPECT_TRUE(db::openChecked(fresh(), &check).isOpen()) << check.message.toStdString();
    EXPECT_TRUE(db::openChecked(older(), &check).isOpen()) << check.message.toStdString();
    // Cleared here because the watcher's callbacks hold references to this test's locals.
    db::setUpgradeWatcher({});
    EXPECT_EQ(heard, QStringList({"started FY012023.sdb 2", "upgrading, to fail", "finished 0", "started FY012023.sdb 2",
                                  "upgrading", "finished 1"}));
}

// The child, started again by the test below with PALMOR_UPGRADE_AND_HOLD=FILE: opens the file to
// write, which upgrades it, and once the upgrade's steps are done (not yet committed) says so and
// waits until it is killed.
void upgradeAndHold(const char* path)
{
    // Runs the real upgrade and then, without returning, reports it and blocks on standard input.
    // _Exit ends the process without running destructors, so the upgrade is never committed. The
    // exit codes tell the three endings apart.
    db::setSchemaUpgrade([](const db::Connection& file, int from, db::Error* e) -> bool {
        if (!setup::upgradeDatabase(file, from, e))
            std::_Exit(1);
        std::puts("upgraded");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        std::_Exit(2);
    });
    db::FileCheck check;
    db::openChecked(QString::fromLocal8Bit(path), &check);
    // Reached only when the open returns without the hook having held.
    std::_Exit(3);
}

TEST_F(UpgradeTest, AProgramKilledInTheMiddleOfAnUpgradeLeavesTheFileToBeUpgradedNextTime)
{
    // Set only in the child, where upgradeAndHold never returns; in the parent the test goes on.
    if (const char* path = std::getenv("PALMOR_UPGRADE_AND_HOLD"))
        upgradeAndHold(path);
    QStringList layoutBefore;
    {
        db::Connection c = db::Connection::openExisting(older(), nullptr, db::OpenMode::ReadOnly);
        layoutBefore = layoutOf(c);
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PALMOR_UPGRADE_AND_HOLD"), older());
    child.setProcessEnvironment(env);
    // Starts this same executable, filtered to this one test, so the child runs the branch above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=UpgradeTest.AProgramKilledInTheMiddleOfAnUpgradeLeavesTheFileToBeUpgradedNextTime")});
    QByteArray said;
    // Reads until the child reports, or until 60 seconds pass without output.
    while (!said.contains("upgraded") && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("upgraded")) << said.toStdString();
    // A second workstation opening the file meanwhile waits for the upgrade's lock, then is told.
    {
        db::FileCheck check;
        // The child still holds the uncommitted upgrade, so this open must give up with Locked
        // within the wait it is given.
        EXPECT_FALSE(db::openChecked(older(), &check, 200).isOpen());
        EXPECT_EQ(check.fault, db::FileFault::Locked);
        EXPECT_EQ(check.message.toStdString(), "The database file \"FY012023.sdb\" is locked by another program.");
    }
    // The child dies in the middle of its transaction, with nothing committed.
    child.kill();
    child.waitForFinished();

    {
        db::FileCheck check;
        // Opened read only, the file still shows version 2 and the old layout.
        db::Connection c = db::openCheckedReadOnly(older(), &check);
        ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
        EXPECT_EQ(layoutOf(c), layoutBefore);
    }
    db::FileCheck check;
    // The next open to write upgrades the file from the start.
    db::Connection c = db::openChecked(older(), &check);
    ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), db::kSchemaVersion);
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(rowsOf(c, kLines).size(), 5);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SF2 WHERE HdDate IS NOT NULL")).toInt(), 4);
}

// Each step is done to a file of this version; the lines' copies of their header then read so.
TEST_F(UpgradeTest, AStockLineCarriesItsHeadersColumnsThroughEveryChange)
{
    db::FileCheck check;
    db::Connection c = db::openChecked(fresh(), &check);
    ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
    // One change to the file: a label for messages, the script to run, and every line's expected
    // columns afterwards.
    struct Step {
        const char* what;
        const char* sql;
        QStringList lines;
    };
    const Step steps[] = {
        {"a line before its header, then the header",
         "INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty) VALUES (1, 10, 1, 5, 2);"
         "INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate) VALUES (10, 1, 1, 125, '2024-04-02')",
         {"1,1,1,125,2024-04-02"}},
        {"a line after its header",
         "INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty) VALUES (2, 10, 2, 6, 1)",
         {"1,1,1,125,2024-04-02", "2,1,1,125,2024-04-02"}},
        {"the header's date and kind changed",
         "UPDATE SF1 SET DocDate = '2024-04-09', DocId = 135 WHERE SF1Id = 10",
         {"1,1,1,135,2024-04-09", "2,1,1,135,2024-04-09"}},
        {"a header's other columns saved again, its own unchanged",
         "UPDATE SF1 SET PartyId = 4, DocDate = '2024-04-09' WHERE SF1Id = 10",
         {"1,1,1,135,2024-04-09", "2,1,1,135,2024-04-09"}},
        {"a line moved to another header",
         "INSERT INTO SF1 (SF1Id, NewID, OldId, DocId, DocDate) VALUES (11, 2, 3, 160, '2024-05-05');"
         "UPDATE SF2 SET SF1Id = 11 WHERE SF2Id = 2",
         {"1,1,1,135,2024-04-09", "2,2,3,160,2024-05-05"}},
        {"a header given another key: its lines follow it",
         "UPDATE SF1 SET SF1Id = 12 WHERE SF1Id = 11; UPDATE SF2 SET SF1Id = 12 WHERE SF1Id = 11",
         {"1,1,1,135,2024-04-09", "2,2,3,160,2024-05-05"}},
        {"a header deleted before its lines",
         "DELETE FROM SF1 WHERE SF1Id = 10",
         {"1,<null>,<null>,<null>,<null>", "2,2,3,160,2024-05-05"}},
        {"a line written with other header columns than its header's",
         "INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, HdNewID, HdOldId, HdDocId, HdDate) "
         "VALUES (3, 12, 2, 5, 1, 2, 3, 160, '2024-05-06')",
         {"1,<null>,<null>,<null>,<null>", "2,2,3,160,2024-05-05", "3,2,3,160,2024-05-05"}},
    };
    for (const Step& s : steps) {
        db::Error e;
        // ASSERT ends the loop at the first failing script, since every later step depends on it.
        ASSERT_TRUE(c.execScript(QString::fromLatin1(s.sql), &e)) << s.what << ": " << e.description.toStdString();
        EXPECT_EQ(rowsOf(c, kLines), s.lines) << s.what;
    }
}

} // namespace
