// Damaged, foreign, old, read-only and locked database files, for every file of an installation:
// each is refused with one message naming it and what is wrong, and is left byte for byte as it was.

#include "platform/db/filecheck.h"
#include "platform/db/statement.h"
#include "setup/installation.h"
#include "support/fixture.h"
#include "support/namedpipe.h"
#include "support/workstations.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include "platform/db/filebytes.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <unistd.h>

using db::FileFault;

namespace {

// Started again with PALMOR_HOLD_LOCK=FILE, this program is "another program": it holds the file
// in exclusive mode, says "locked" and keeps it until its standard input closes. Runs before main.
const bool g_lockHolder = [] {
    const char* path = std::getenv("PALMOR_HOLD_LOCK");
    if (!path)
        return false;
    sqlite3* h = nullptr;
    if (sqlite3_open(path, &h) != SQLITE_OK
        || sqlite3_exec(h, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::_Exit(1);
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(h);
    std::_Exit(0);
}();

QByteArray bytesOf(const QString& path)
{
    QByteArray bytes;
    return db::readFileBytes(path, &bytes) ? bytes : QByteArray("<none>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Sets a header field through SQLite, as another program or an older setup would have.
void setPragma(const QString& path, const char* pragma)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, pragma, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

struct Damage {
    const char* name;
    FileFault fault;
    const char* says; // part of the message after the file's name
    std::function<void(const QString& path)> apply;
};

class FileCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        setup::Options o;
        o.superUserPassword = QStringLiteral("pw");
        o.editDeletePassword = QStringLiteral("ed");
        o.copyTemplates = false;
        QString error;
        s_result = new setup::Result;
        ASSERT_TRUE(setup::createInstallation(s_dir->filePath(QStringLiteral("pristine")), o, &error, s_result))
            << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_result;
    }
    static QStringList files()
    {
        return {setup::systemFile(), setup::startupFile(), setup::docDefFile(), setup::workFile(),
                setup::mastersFile(1), setup::settingsFile(1), setup::usersFile(1), setup::fourthFile(1),
                s_result->yearFile};
    }
    // A fresh copy of the installation for one case.
    QString copy(const QString& name)
    {
        const QString to = m_tmp.filePath(name);
        QDir().mkpath(to);
        const QDir from(s_dir->filePath(QStringLiteral("pristine")));
        for (const QString& f : from.entryList(QDir::Files))
            QFile::copy(from.filePath(f), QDir(to).filePath(f));
        return to;
    }
    QTemporaryDir m_tmp;
    static QTemporaryDir* s_dir;
    static setup::Result* s_result;
};
QTemporaryDir* FileCheckTest::s_dir = nullptr;
setup::Result* FileCheckTest::s_result = nullptr;

} // namespace

TEST_F(FileCheckTest, EveryDamageOfEveryFileIsNamedAndLeavesTheFileAsItWas)
{
    const std::vector<Damage> damages = {
        {"missing", FileFault::Missing, "is missing", [](const QString& p) { QFile::remove(p); }},
        {"zero bytes", FileFault::Empty, "is empty", [](const QString& p) { writeBytes(p, {}); }},
        {"random bytes", FileFault::NotDatabase, "is not a database",
         [](const QString& p) {
             QByteArray b(8192, '\0');
             QRandomGenerator rnd(3);
             for (auto& c : b)
                 c = char(rnd.bounded(256));
             writeBytes(p, b);
         }},
        {"a folder", FileFault::Folder, "is a folder",
         [](const QString& p) {
             QFile::remove(p);
             QDir().mkdir(p);
         }},
        {"foreign SQLite file", FileFault::Foreign, "another program",
         [](const QString& p) {
             QFile::remove(p);
             setPragma(p, "CREATE TABLE Other (x); PRAGMA user_version = 1;");
         }},
        {"older user_version", FileFault::OlderVersion, "older version (0)",
         [](const QString& p) { setPragma(p, "PRAGMA user_version = 0;"); }},
        {"newer user_version", FileFault::NewerVersion, "newer version (9)",
         [](const QString& p) { setPragma(p, "PRAGMA user_version = 9;"); }},
        {"truncated", FileFault::Damaged, "cut short",
         [](const QString& p) {
             QFile f(p); // a whole page off, or half of a one-page file
             f.resize(f.size() > 4096 ? f.size() - 4096 : f.size() / 2);
         }},
        {"header cut to a page", FileFault::Damaged, "cut short",
         [](const QString& p) { writeBytes(p, bytesOf(p).left(1000)); }},
        {"read-only file", FileFault::ReadOnlyFile, "is read-only",
         [](const QString& p) { QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup); }},
    };
    for (const QString& file : files()) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(file.toStdString() + ": " + d.name);
            const QString dir = copy(file + u'-' + QString::fromLatin1(d.name));
            const QString path = QDir(dir).filePath(file);
            d.apply(path);
            const QByteArray before = bytesOf(path);
            const QStringList entriesBefore = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

            db::FileCheck check;
            db::Connection c = db::openChecked(path, &check, 200);
            EXPECT_FALSE(c.isOpen());
            EXPECT_EQ(int(check.fault), int(d.fault));
            EXPECT_TRUE(check.message.contains(u'"' + file + u'"')) << check.message.toStdString();
            EXPECT_TRUE(check.message.contains(QString::fromLatin1(d.says))) << check.message.toStdString();
            c = db::Connection();
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entriesBefore);
        }
    }
}

TEST_F(FileCheckTest, ReadOnlyFolderAndLockedFileAreNamedAsSuch)
{
    const QString dir = copy(QStringLiteral("ro"));
    const QString sys = QDir(dir).filePath(setup::systemFile());
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    db::FileCheck check;
    EXPECT_FALSE(db::openChecked(sys, &check, 200).isOpen());
    EXPECT_EQ(check.fault, FileFault::ReadOnlyFolder);
    EXPECT_TRUE(check.message.contains(QStringLiteral("program folder"))) << check.message.toStdString();
    EXPECT_TRUE(check.message.contains(QDir::toNativeSeparators(dir))) << check.message.toStdString();
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Another program holds the file in exclusive mode.
    for (const QString& file : files()) {
        SCOPED_TRACE(file.toStdString());
        const QString path = QDir(dir).filePath(file);
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PALMOR_HOLD_LOCK"), path);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(other.waitForReadyRead(10000));
        ASSERT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("locked"));
        const QByteArray before = bytesOf(path);
        EXPECT_FALSE(db::openChecked(path, &check, 100).isOpen());
        EXPECT_EQ(check.fault, FileFault::Locked);
        EXPECT_EQ(check.message, QStringLiteral("The database file \"%1\" is locked by another program.").arg(file));
        EXPECT_EQ(bytesOf(path), before);
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(10000));
        // Free again: it opens.
        EXPECT_TRUE(db::openChecked(path, &check, 100).isOpen()) << check.message.toStdString();
    }
}

TEST_F(FileCheckTest, EveryFileOfAnInstallationPassesAndOpens)
{
    const QString dir = copy(QStringLiteral("good"));
    for (const QString& file : files()) {
        db::FileCheck check;
        db::Connection c = db::openChecked(QDir(dir).filePath(file), &check);
        EXPECT_TRUE(c.isOpen()) << file.toStdString() << ": " << check.message.toStdString();
        EXPECT_TRUE(check.ok());
    }
}

namespace {

// Runs SQL on a raw connection; false (with SQLite's words) on failure.
bool run(sqlite3* h, const char* sql)
{
    char* msg = nullptr;
    const bool ok = sqlite3_exec(h, sql, nullptr, nullptr, &msg) == SQLITE_OK;
    EXPECT_TRUE(ok) << sql << ": " << (msg ? msg : "");
    sqlite3_free(msg);
    return ok;
}

qint64 pragma(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

constexpr int kFillerRows = 3000;

} // namespace

// A year file grown by a save whose pages are still in its log, and what a crash can leave of it:
// the log as the save left it, and the file as a checkpoint wrote it only up to a point.
class LogReplayTest : public FileCheckTest {
protected:
    void SetUp() override
    {
        dir = copy(QStringLiteral("log"));
        path = QDir(dir).filePath(s_result->yearFile);
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_TRUE(run(h, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0"));
        pageSize = pragma(h, "PRAGMA page_size");
        oldPages = pragma(h, "PRAGMA page_count");
        ASSERT_TRUE(run(h, "CREATE TABLE Filler (x BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 3000) INSERT INTO Filler SELECT randomblob(300) FROM n"));
        newPages = pragma(h, "PRAGMA page_count");
        ASSERT_GT(newPages, oldPages + 10);
        log = bytesOf(path + QStringLiteral("-wal"));
        ASSERT_GT(log.size(), 32);
        ASSERT_TRUE(run(h, "PRAGMA wal_checkpoint(FULL)"));
        whole = bytesOf(path);
        ASSERT_EQ(whole.size(), newPages * pageSize);
        sqlite3_close(h);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    // The file as a crash left it: its first `pages` pages as the checkpoint wrote them, the log
    // (when given) as the save left it, no shared-memory index.
    void crashState(qint64 pages, const QByteArray& withLog)
    {
        writeBytes(path, whole.left(pages * pageSize));
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        if (!withLog.isNull())
            writeBytes(path + QStringLiteral("-wal"), withLog);
    }

    QString dir, path;
    qint64 pageSize = 0, oldPages = 0, newPages = 0;
    QByteArray log, whole;
};

TEST_F(LogReplayTest, AFileCutShortWithItsPagesInTheLogOpensWhole)
{
    const struct {
        const char* what;
        qint64 pages;
    } crashes[] = {
        {"killed while the checkpoint wrote", oldPages},
        {"closed on a full disk", (oldPages + newPages) / 2},
    };
    for (const auto& crash : crashes) {
        SCOPED_TRACE(crash.what);
        crashState(crash.pages, log);
        db::FileCheck check;
        db::Connection c = db::openChecked(path, &check, 200);
        ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Filler")).toInt(), kFillerRows);
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        c.close();
        // Closed, the log is folded back in and the file is whole on its own.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_TRUE(db::openChecked(path, &check, 200).isOpen()) << check.message.toStdString();
    }
}

TEST_F(LogReplayTest, AFileCutShortWithoutItsPagesIsRefusedAndLeftAsItWas)
{
    QByteArray foreignLog = log;
    foreignLog[16] = char(~foreignLog[16]); // another file's log: its salt does not match
    const struct {
        const char* what;
        QByteArray log;
        const char* says;
    } cases[] = {
        {"no log", QByteArray(), "cut short"},
        {"a log that does not belong to it", foreignLog, "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        crashState(oldPages, c.log);
        const QByteArray before = bytesOf(path), logBefore = bytesOf(path + QStringLiteral("-wal"));
        db::FileCheck check;
        EXPECT_FALSE(db::openChecked(path, &check, 200).isOpen());
        EXPECT_EQ(check.fault, FileFault::Damaged);
        EXPECT_TRUE(check.message.startsWith(QStringLiteral("The database file \"%1\" is damaged").arg(s_result->yearFile)))
            << check.message.toStdString();
        EXPECT_TRUE(check.message.contains(QString::fromLatin1(c.says))) << check.message.toStdString();
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(bytesOf(path + QStringLiteral("-wal")), logBefore);
    }
}

// A year reached through a link from another folder (one nobody may write): SQLite keeps its log and
// index beside the file the link leads to, so the checks look for the log there, and the copy read in
// place of a file nobody has open takes the log from there. Cut short with its pages in the log, the
// file opens whole, to write and only to read (from a copy: nothing is made beside it).
TEST_F(LogReplayTest, AFileReachedThroughALinkHasItsLogBesideTheFileItLeadsTo)
{
    const QString links = m_tmp.filePath(QStringLiteral("links"));
    ASSERT_TRUE(QDir().mkpath(links));
    const QString linked = links + u'/' + s_result->yearFile;
    ASSERT_TRUE(QFile::link(path, linked));
    ASSERT_TRUE(QFile::setPermissions(links, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const struct {
        const char* what;
        std::function<db::Connection(db::FileCheck*)> open;
        bool onlyRead;
    } opens[] = {
        {"opened to write", [&](db::FileCheck* check) { return db::openChecked(linked, check, 200); }, false},
        {"opened only to read", [&](db::FileCheck* check) { return db::openCheckedReadOnly(linked, check, 200); }, true},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.what);
        crashState(oldPages, log);
        const QByteArray before = bytesOf(path);
        db::FileCheck check;
        db::Connection c = o.open(&check);
        ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Filler")).toInt(), kFillerRows);
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        if (o.onlyRead) {
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(bytesOf(path + QStringLiteral("-wal")), log);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
        }
    }
    QFile::setPermissions(links, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A page that cannot be read, met after the file opened, is named with its file whichever way the
// query ran.
TEST_F(LogReplayTest, ADamagedPageMetLaterNamesItsFile)
{
    crashState(newPages, QByteArray());
    qint64 root = 0;
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        root = pragma(h, "SELECT rootpage FROM sqlite_schema WHERE name = 'Filler'");
        sqlite3_close(h);
    }
    ASSERT_GT(root, 1);
    QByteArray bytes = bytesOf(path);
    bytes.replace(int((root - 1) * pageSize), int(pageSize), QByteArray(int(pageSize), char(0x5a)));
    writeBytes(path, bytes);

    db::FileCheck check;
    db::Connection c = db::openChecked(path, &check, 200);
    ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
    const QString named = QStringLiteral("The database file \"%1\" is damaged: ").arg(s_result->yearFile);
    const char* sql = "SELECT COUNT(*) FROM Filler";
    db::Error e;
    c.scalar(QString::fromLatin1(sql), {}, &e);
    EXPECT_TRUE(e.description.startsWith(named)) << e.description.toStdString();
    EXPECT_TRUE(e.description.contains(QStringLiteral("malformed"))) << e.description.toStdString();
    db::Cursor cursor = c.query(QStringLiteral("SELECT x FROM Filler"));
    while (cursor.next()) {
    }
    EXPECT_TRUE(cursor.error().description.startsWith(named)) << cursor.error().description.toStdString();
    db::Statement st(c, sql);
    while (st.step()) {
    }
    EXPECT_TRUE(st.error().description.startsWith(named)) << st.error().description.toStdString();
}

// Another installation's files are only read: a read-only folder or file opens (read-only), the
// damages are refused as by the read-write open, and neither ever changes a byte.
TEST_F(FileCheckTest, AFileOnlyReadOpensReadOnlyAndRefusesDamage)
{
    const QString dir = copy(QStringLiteral("only-read"));
    const QString masters = QDir(dir).filePath(setup::mastersFile(1));
    const QString sys = QDir(dir).filePath(setup::systemFile());
    QFile::setPermissions(masters, QFileDevice::ReadOwner);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray before = bytesOf(masters);
    db::FileCheck check;
    {
        db::Connection c = db::openCheckedReadOnly(masters, &check, 200);
        ASSERT_TRUE(c.isOpen()) << check.message.toStdString();
        EXPECT_GT(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ActGrpMst")).toInt(), 0);
        db::Error e;
        EXPECT_EQ(c.exec(QStringLiteral("DELETE FROM ActGrpMst"), {}, &e), -1);
        EXPECT_TRUE(e.isSet());
        EXPECT_TRUE(db::openCheckedReadOnly(sys, &check, 200).isOpen()) << check.message.toStdString();
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(bytesOf(masters), before);

    QFile::setPermissions(sys, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeBytes(sys, bytesOf(sys).left(1000));
    const QByteArray damaged = bytesOf(sys);
    EXPECT_FALSE(db::openCheckedReadOnly(sys, &check, 200).isOpen());
    EXPECT_EQ(check.fault, FileFault::Damaged);
    EXPECT_TRUE(check.message.contains(u'"' + setup::systemFile() + u'"')) << check.message.toStdString();
    EXPECT_EQ(bytesOf(sys), damaged);
}

// A named pipe (or a folder) where a database file or the journal, log or index SQLite opens beside it
// lies, also through a link: every door that opens such a file refuses it at once, by its kind, and
// nothing opens the pipe (an open of it would wait for its other end for good).
TEST_F(FileCheckTest, ANamedPipeAsTheFileOrBesideItIsRefusedBeforeAnythingOpensIt)
{
    struct Door {
        const char* what;
        std::function<QString(const QString& path)> refusal; // empty when it opened or read the file
    };
    const Door doors[] = {
        {"openChecked",
         [](const QString& p) {
             db::FileCheck check;
             return db::openChecked(p, &check, 200).isOpen() ? QString() : check.message;
         }},
        {"openCheckedReadOnly",
         [](const QString& p) {
             db::FileCheck check;
             return db::openCheckedReadOnly(p, &check, 200).isOpen() ? QString() : check.message;
         }},
        {"openExisting",
         [](const QString& p) {
             db::Error e;
             return db::Connection::openExisting(p, &e).isOpen() ? QString() : e.description;
         }},
        {"attach",
         [](const QString& p) {
             db::Error e;
             const db::Connection cn = db::Connection::open(QStringLiteral(":memory:"), &e);
             return cn.attach(p, QStringLiteral("a"), &e) ? QString() : e.description;
         }},
        {"readFileBytes",
         [](const QString& p) {
             QByteArray bytes;
             db::Error e;
             return db::readFileBytes(p, &bytes, &e) ? QString() : e.description;
         }},
        {"copyFileBytes",
         [](const QString& p) {
             QTemporaryDir to;
             db::Error e;
             return db::copyFileBytes(p, to.filePath(QStringLiteral("copy")), &e) ? QString() : e.description;
         }},
    };
    const QString file = setup::mastersFile(1);
    const QString pipeName = QStringLiteral("pipe"), link = QStringLiteral("link.sdb"), farLink = QStringLiteral("far/link.sdb");
    const struct {
        const char* what;
        QString pipe; // made in the installation's copy
        QString named; // the name opened
        const char* says;
        bool besideOnly; // a door that reads the file's bytes alone passes
    } cases[] = {
        {"the file a pipe", file, file, "Is a named pipe", false},
        {"a link to a pipe", pipeName, link, "Is a named pipe", false},
        {"its journal a pipe", file + QStringLiteral("-journal"), file, "Is a named pipe", true},
        {"its log a pipe", file + QStringLiteral("-wal"), file, "Is a named pipe", true},
        {"its index a pipe", file + QStringLiteral("-shm"), file, "Is a named pipe", true},
        // The journal lies beside the file the link leads to, not beside the link.
        {"a pipe beside the file a link leads to", file + QStringLiteral("-journal"), farLink, "Is a named pipe", true},
        {"its journal a folder", file + QStringLiteral("-journal"), file, "Is a directory", true},
    };
    for (const auto& c : cases) {
        for (const Door& door : doors) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.what), QString::fromLatin1(door.what)).toStdString());
            const QString dir = copy(QStringLiteral("pipe"));
            const QDir d(dir);
            const QString pipe = d.filePath(c.pipe);
            if (c.pipe == file) {
                ASSERT_TRUE(QFile::remove(pipe));
            }
            ASSERT_TRUE(QFile::link(pipeName, d.filePath(link)));
            ASSERT_TRUE(d.mkpath(QStringLiteral("far")));
            ASSERT_TRUE(QFile::link(QStringLiteral("../") + file, d.filePath(farLink)));
            if (QByteArray(c.says) == "Is a directory") {
                ASSERT_TRUE(d.mkpath(c.pipe));
            } else {
                ASSERT_TRUE(testsupport::makeNamedPipe(pipe)) << pipe.toStdString();
            }
            QString refusal;
            EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { refusal = door.refusal(d.filePath(c.named)); }))
                << "the pipe was opened";
            if (c.besideOnly && (QByteArray(door.what) == "readFileBytes" || QByteArray(door.what) == "copyFileBytes")) {
                EXPECT_EQ(refusal.toStdString(), "");
            } else {
                EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.says))) << refusal.toStdString();
            }
            EXPECT_FALSE(QFileInfo(pipe).isFile()) << "left in place";
            QDir(dir).removeRecursively();
        }
    }

    // A pipe put beside a file this process already holds: a further connection opens the journal
    // as the first did.
    const QString dir = copy(QStringLiteral("held"));
    const QString path = QDir(dir).filePath(file), pipe = path + QStringLiteral("-journal");
    db::FileCheck check;
    db::Connection held = db::openChecked(path, &check, 200);
    ASSERT_TRUE(held.isOpen()) << check.message.toStdString();
    ASSERT_TRUE(testsupport::makeNamedPipe(pipe));
    for (const Door& door : doors) {
        if (QByteArray(door.what) == "readFileBytes" || QByteArray(door.what) == "copyFileBytes")
            continue;
        SCOPED_TRACE(QStringLiteral("held: %1").arg(QString::fromLatin1(door.what)).toStdString());
        QString refusal;
        EXPECT_TRUE(testsupport::notWaitingOn(pipe, [&] { refusal = door.refusal(path); })) << "the pipe was opened";
        EXPECT_TRUE(refusal.contains(QStringLiteral("Is a named pipe"))) << refusal.toStdString();
    }
}

// An open that fails after the checks is called damaged only for damage: a full disk or a refusal
// of the system is said as such, so nobody restores an old copy over a good file.
TEST(OpenErrorCheck, OnlyDamageIsCalledDamaged)
{
    const QString path = QDir::temp().filePath(QStringLiteral("M1.sdb"));
    const struct {
        int number;
        FileFault fault;
        const char* message;
    } cases[] = {
        {SQLITE_BUSY, FileFault::Locked, "The database file \"M1.sdb\" is locked by another program."},
        {SQLITE_FULL, FileFault::DiskFull, "The disk holding the database file \"M1.sdb\" is full."},
        {SQLITE_CORRUPT, FileFault::Damaged, "The database file \"M1.sdb\" is damaged: what SQLite said"},
        {SQLITE_NOTADB, FileFault::Damaged, "The database file \"M1.sdb\" is damaged: what SQLite said"},
        {SQLITE_CANTOPEN, FileFault::CannotOpen, "The database file \"M1.sdb\" cannot be opened: what SQLite said"},
        {SQLITE_PERM, FileFault::CannotOpen, "The database file \"M1.sdb\" cannot be opened: what SQLite said"},
        {SQLITE_IOERR_WRITE, FileFault::CannotOpen, "The database file \"M1.sdb\" cannot be opened: what SQLite said"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const db::FileCheck check = db::openErrorCheck(path, {c.number, QStringLiteral("what SQLite said")});
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
    }
}

// A file of another installation (or an earlier year) read while no workstation has it open, so that
// no log lies beside it: a workstation then starts on it, writes 20,000 rows and exits. The reader
// holds SQLite's lock all along, so the writer, not the last user, leaves its log unfolded, and the
// reader's snapshot reads every page as it did; the next snapshot reads the rows.
TEST(ReadOnlyReader, HoldsItsLockAndItsSnapshotWhileAnotherWorkstationWritesAndExits)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const QString year = inst.path(inst.yearFile());
    db::Error e;
    inst.year.exec(QStringLiteral("CREATE TABLE ProbeNote (Seq INTEGER PRIMARY KEY, Txt TEXT)"), {}, &e);
    inst.year.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 144) "
                                  "INSERT INTO ProbeNote (Txt) SELECT printf('%0100d', i) FROM n"),
                   {}, &e);
    ASSERT_FALSE(e) << e.description.toStdString();
    inst.closeAll();
    ASSERT_FALSE(QFileInfo::exists(year + QStringLiteral("-wal")));

    const qint64 pid = QCoreApplication::applicationPid();
    const QString count = QStringLiteral("SELECT COUNT(*) || ' ' || SUM(length(Txt)) FROM ProbeNote");
    db::FileCheck check;
    db::Connection reader = db::openCheckedReadOnly(year, &check);
    ASSERT_TRUE(reader.isOpen()) << check.message.toStdString();
    {
        const db::ReadSnapshot snapshot(reader);
        ASSERT_FALSE(snapshot.error()) << snapshot.error().description.toStdString();
        EXPECT_EQ(reader.scalar(count).toString(), QStringLiteral("144 14400"));
        EXPECT_TRUE(testsupport::filesWithoutLock(pid, {year}).isEmpty());
        {
            testsupport::Workstation writer(inst);
            ASSERT_TRUE(writer.ready()) << writer.startOutput().toStdString();
            EXPECT_EQ(writer.ask(QStringLiteral("exec year WITH RECURSIVE n(i) AS (SELECT 145 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 20144) INSERT INTO ProbeNote (Txt) SELECT printf('%0100d', i) FROM n")),
                      QStringLiteral("done 20000"));
            EXPECT_EQ(writer.exit(), 0);
        }
        EXPECT_TRUE(testsupport::filesWithoutLock(pid, {year}).isEmpty());
        EXPECT_EQ(reader.scalar(count, {}, &e).toString(), QStringLiteral("144 14400"));
        EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA quick_check"), {}, &e).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(e) << e.description.toStdString();
    }
    EXPECT_EQ(reader.scalar(count, {}, &e).toString(), QStringLiteral("20144 2014400"));
    EXPECT_FALSE(e) << e.description.toStdString();
}

// How a file only read is opened, from its medium, who may write its folder and what lies beside it.
TEST(ReadOpenChoice, NothingIsMadeWhereThisUserMayNotWriteAndTheStrongestLockIsHeld)
{
    using db::ReadOpen;
    struct Site {
        bool medium, anyone, user, log, index;
    };
    const struct {
        const char* name;
        Site site;
        ReadOpen open;
    } cases[] = {
        {"this user's folder, nobody has it open", {false, true, true, false, false}, ReadOpen::InPlace},
        {"this user's folder, a workstation has it open", {false, true, true, true, true}, ReadOpen::InPlace},
        {"this user's folder, a log nobody has open", {false, true, true, true, false}, ReadOpen::Copy},
        {"this user's folder, an index alone", {false, true, true, false, true}, ReadOpen::InPlace},
        {"another's folder, nobody has it open", {false, true, false, false, false}, ReadOpen::Copy},
        {"another's folder, a workstation has it open", {false, true, false, true, true}, ReadOpen::ThroughLog},
        {"another's folder, a log nobody has open", {false, true, false, true, false}, ReadOpen::Copy},
        {"another's folder, an index alone", {false, true, false, false, true}, ReadOpen::Copy},
        {"a folder nobody may write, nobody has it open", {false, false, false, false, false}, ReadOpen::Immutable},
        {"a folder nobody may write, with a log and index", {false, false, false, true, true}, ReadOpen::ThroughLog},
        {"a read-only medium", {true, true, true, false, false}, ReadOpen::Immutable},
        {"a read-only medium, with a log and index", {true, true, true, true, true}, ReadOpen::ThroughLog},
        {"a read-only medium, a log alone", {true, true, true, true, false}, ReadOpen::Copy},
    };
    for (const auto& c : cases) {
        db::ReadSite site;
        site.readOnlyMedium = c.site.medium;
        site.anyoneWritesFolder = c.site.anyone;
        site.userWritesFolder = c.site.user;
        site.log = c.site.log;
        site.index = c.site.index;
        EXPECT_EQ(db::chooseReadOpen(site), c.open) << c.name;
    }
}

namespace {

// An installation whose year holds 144 rows of a table of its own, closed: no log lies beside it.
QString yearWithProbeRows(testsupport::Installation& inst)
{
    db::Error e;
    inst.year.exec(QStringLiteral("CREATE TABLE ProbeNote (Seq INTEGER PRIMARY KEY, Txt TEXT)"), {}, &e);
    inst.year.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 144) "
                                  "INSERT INTO ProbeNote (Txt) SELECT printf('%0100d', i) FROM n"),
                   {}, &e);
    EXPECT_FALSE(e) << e.description.toStdString();
    inst.closeAll();
    return inst.path(inst.yearFile());
}

// The names of a folder's files, as one line.
std::string listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name).join(u' ').toStdString();
}

const QString kProbeCount = QStringLiteral("SELECT COUNT(*) || ' ' || SUM(length(Txt)) FROM ProbeNote");

// The workstation's command that adds rows `from` to `to`.
QString addProbeRows(int from, int to)
{
    return QStringLiteral("exec year WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) ")
               .arg(from)
               .arg(to)
           + QStringLiteral("INSERT INTO ProbeNote (Txt) SELECT printf('%0100d', i) FROM n");
}

} // namespace

// A folder of another user, who may write it where this one may not (an administrator included:
// the folder is not his to write). Nothing is made beside a file read there, whether nobody has it
// open (the file is read from a copy made under its lock) or a workstation has it open (the file is
// read through that workstation's log and index, and holds their lock: the workstation's writes
// and exit change nothing of the reader's snapshot).
TEST(ReadOnlyReader, MakesNothingInAFolderThisUserMayNotWrite)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const QString year = yearWithProbeRows(inst);
    const QString folder = inst.folder();
    // Another user's folder: only an administrator can give one away.
    if (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a folder to another user needs an administrator";
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
    const qint64 pid = QCoreApplication::applicationPid();
    const std::string files = listing(folder);
    const QByteArray bytes = bytesOf(year);
    db::Error e;
    {
        db::FileCheck check;
        db::Connection reader = db::openCheckedReadOnly(year, &check);
        ASSERT_TRUE(reader.isOpen()) << check.message.toStdString();
        const db::ReadSnapshot snapshot(reader);
        EXPECT_EQ(reader.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("144 14400"));
        EXPECT_EQ(listing(folder), files);
        EXPECT_EQ(bytesOf(year), bytes);
        // A workstation starts, writes and exits meanwhile: the copy read stands as it was.
        testsupport::Workstation writer(inst);
        ASSERT_TRUE(writer.ready()) << writer.startOutput().toStdString();
        EXPECT_EQ(writer.ask(addProbeRows(145, 244)), QStringLiteral("done 100"));
        EXPECT_EQ(writer.exit(), 0);
        EXPECT_EQ(reader.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("144 14400"));
        EXPECT_FALSE(e) << e.description.toStdString();
    }
    {
        testsupport::Workstation writer(inst);
        ASSERT_TRUE(writer.ready()) << writer.startOutput().toStdString();
        EXPECT_EQ(writer.ask(addProbeRows(245, 344)), QStringLiteral("done 100"));
        const std::string open = listing(folder);
        ASSERT_NE(open.find(inst.yearFile().toStdString() + "-shm"), std::string::npos) << open;
        db::FileCheck check;
        db::Connection reader = db::openCheckedReadOnly(year, &check);
        ASSERT_TRUE(reader.isOpen()) << check.message.toStdString();
        {
            const db::ReadSnapshot snapshot(reader);
            EXPECT_EQ(reader.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("344 34400"));
            EXPECT_EQ(listing(folder), open);
            EXPECT_TRUE(testsupport::filesWithoutLock(pid, {year}).isEmpty());
            EXPECT_EQ(writer.ask(addProbeRows(345, 20344)), QStringLiteral("done 20000"));
            EXPECT_EQ(writer.exit(), 0);
            EXPECT_EQ(reader.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("344 34400"));
            EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA quick_check"), {}, &e).toString(), QStringLiteral("ok"));
            EXPECT_FALSE(e) << e.description.toStdString();
        }
        // The workstation, the last to write, could not fold its log in under the reader's lock.
        EXPECT_TRUE(QFileInfo::exists(year + QStringLiteral("-wal")));
        EXPECT_EQ(reader.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("20344 2034400"));
    }
}

// A file only read, named through a link and "..", in a folder nobody may write (read as it stands):
// SQLite is handed the name the checks looked at, not the name cleaned as text, which names another
// file (here one of other rows).
TEST(ReadOnlyReader, AFileNamedThroughALinkAndDotDotIsReadAsTheSystemOpensTheName)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const QString year = yearWithProbeRows(inst);
    const QString folder = inst.folder();
    QTemporaryDir w;
    ASSERT_TRUE(QFile::link(folder, w.filePath(QStringLiteral("deep"))));
    const QString base = QFileInfo(folder).fileName();
    const QString named = w.filePath(QStringLiteral("deep/../%1/%2").arg(base, inst.yearFile()));
    // What the name reads as text: another year, without the rows.
    ASSERT_TRUE(QDir().mkpath(w.filePath(base)));
    ASSERT_TRUE(QFile::copy(year, QDir::cleanPath(named)));
    {
        db::Error e;
        db::Connection other = db::Connection::open(QDir::cleanPath(named), &e);
        ASSERT_FALSE(e) << e.description.toStdString();
        other.exec(QStringLiteral("DELETE FROM ProbeNote"), {}, &e);
        ASSERT_FALSE(e) << e.description.toStdString();
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const std::string files = listing(folder);
    db::FileCheck check;
    db::Connection reader = db::openCheckedReadOnly(named, &check);
    ASSERT_TRUE(reader.isOpen()) << check.message.toStdString();
    db::Error e;
    EXPECT_EQ(reader.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("144 14400"));
    EXPECT_FALSE(e) << e.description.toStdString();
    EXPECT_EQ(listing(folder), files);
    reader.close();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A folder nobody may write, whose file a connection of this process reads as it stands (the
// company picker's): a second connection to it reads it as it stands too, and nothing is made
// beside it, whoever runs the program.
TEST(ReadOnlyReader, ASecondReaderOfAFileReadAsItStandsMakesNothingBesideIt)
{
    testsupport::Installation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const QString year = yearWithProbeRows(inst);
    const QString folder = inst.folder();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const std::string files = listing(folder);
    db::FileCheck check;
    db::Connection first = db::openCheckedReadOnly(year, &check);
    ASSERT_TRUE(first.isOpen()) << check.message.toStdString();
    db::Connection second = db::openCheckedReadOnly(year, &check);
    ASSERT_TRUE(second.isOpen()) << check.message.toStdString();
    db::Error e;
    EXPECT_EQ(second.scalar(kProbeCount, {}, &e).toString(), QStringLiteral("144 14400"));
    EXPECT_FALSE(e) << e.description.toStdString();
    EXPECT_EQ(listing(folder), files);
    first.close();
    second.close();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
