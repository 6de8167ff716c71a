// Damaged, foreign, old, read-only and locked database files, for every file of an installation:
// each is refused with one message naming it and what is wrong, and is left byte for byte as it was.

#include "platform/db/filecheck.h"
#include "setup/installation.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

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
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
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
