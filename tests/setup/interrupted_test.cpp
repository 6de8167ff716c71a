// The installation maker interrupted at any moment, and refusing bad arguments before it writes.

#include "platform/db/filecheck.h"
#include "setup/installation.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Empty when `dir` holds a whole installation: every file this program's, readable, company 1
// with its year and the year's file.
QString incompleteness(const QString& dir)
{
    const QDir d(dir);
    for (const QString& f : {setup::systemFile(), setup::startupFile(), setup::docDefFile(), setup::workFile(),
                             setup::mastersFile(1), setup::settingsFile(1), setup::usersFile(1), setup::fourthFile(1)}) {
        db::FileCheck check;
        if (!db::openChecked(d.filePath(f), &check).isOpen())
            return check.message;
    }
    db::FileCheck check;
    db::Connection sys = db::openChecked(d.filePath(setup::systemFile()), &check);
    const QVariant yearFile = sys.scalar(QStringLiteral("SELECT dbName FROM OldMst WHERE NewId = 1"));
    if (!yearFile.isValid() || !sys.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings")).isValid())
        return QStringLiteral("no financial year or no super user");
    if (!db::openChecked(d.filePath(yearFile.toString()), &check).isOpen())
        return check.message;
    return {};
}

QStringList leftovers(const QString& parent)
{
    return QDir(parent).entryList({QStringLiteral(".*palmor-setup-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(SetupInterrupted, AKilledRunLeavesNothingOrAWholeInstallationThatTheProgramOpens)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Where each run is stopped, by what its folders show rather than by the clock: at once, when
    // its hidden build folder holds so many entries, or never (it runs to its end).
    constexpr int kAtOnce = -1, kNever = 1000;
    const int stages[] = {kAtOnce, 0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, kNever};
    const int stops[] = {SIGKILL, SIGTERM, SIGINT};
    int whole = 0, none = 0;
    QString firstWhole;
    for (int i = 0; i < int(std::size(stages)); ++i) {
        const int sig = stops[i % 3];
        SCOPED_TRACE("at stage " + std::to_string(stages[i]) + ", signal " + std::to_string(sig));
        const QString name = QStringLiteral("inst%1").arg(i);
        const QString dir = tmp.filePath(name);
        QProcess p;
        p.start(QStringLiteral(PALMOR_SETUP_EXE), {dir, QStringLiteral("--password"), QStringLiteral("pw"),
                                                   QStringLiteral("--edit-password"), QStringLiteral("ed")});
        ASSERT_TRUE(p.waitForStarted());
        const auto reached = [&] {
            if (stages[i] == kAtOnce)
                return true;
            const QStringList build = QDir(tmp.path()).entryList({u'.' + name + QStringLiteral(".palmor-setup-*")},
                                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            return !build.isEmpty()
                && QDir(tmp.filePath(build.first())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size()
                       >= stages[i];
        };
        while (p.state() == QProcess::Running && !reached())
            p.waitForFinished(1);
        if (p.state() == QProcess::Running) {
            ::kill(pid_t(p.processId()), sig);
            ASSERT_TRUE(p.waitForFinished(30000));
        }
        if (!QFileInfo::exists(dir)) {
            ++none;
            continue;
        }
        EXPECT_EQ(incompleteness(dir), QString());
        ++whole;
        if (firstWhole.isEmpty())
            firstWhole = dir;
    }
    // The spread reaches both ends.
    EXPECT_GT(none, 0);
    EXPECT_GT(whole, 0);

    // A hard kill can leave only the hidden build folder beside the target; a rerun on the same
    // target clears it and makes the installation.
    for (const QString& left : leftovers(tmp.path())) {
        const QString target = tmp.filePath(left.mid(1, left.indexOf(QStringLiteral(".palmor-setup-")) - 1));
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(QFileInfo::exists(target));
        QProcess rerun;
        rerun.start(QStringLiteral(PALMOR_SETUP_EXE), {target, QStringLiteral("--password"), QStringLiteral("pw"),
                                                       QStringLiteral("--edit-password"), QStringLiteral("ed")});
        ASSERT_TRUE(rerun.waitForFinished(30000));
        EXPECT_EQ(rerun.exitCode(), 0) << rerun.readAllStandardError().toStdString();
        EXPECT_EQ(incompleteness(target), QString());
    }
    EXPECT_EQ(leftovers(tmp.path()), QStringList());

    if (!firstWhole.isEmpty()) {
        QProcess program;
        program.setWorkingDirectory(firstWhole);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PALMOR_INVENTORY_EXE), {QStringLiteral("--quit-after-start")});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// Every argument is checked before anything is written: nothing is made for a bad one.
TEST(SetupInterrupted, BadArgumentsWriteNothing)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("inst"));
    struct Case {
        const char* why;
        setup::Options options;
        const char* says;
    };
    auto with = [](auto change) {
        setup::Options o;
        o.superUserPassword = QStringLiteral("pw");
        change(o);
        return o;
    };
    const Case cases[] = {
        {"16-character edit password", with([](setup::Options& o) { o.editDeletePassword = QStringLiteral("0123456789abcdef"); }),
         "1 to 15 characters"},
        {"blank company name", with([](setup::Options& o) { o.company.name = QStringLiteral("   "); }), "needs a name"},
        {"year ending before it begins", with([](setup::Options& o) {
             o.yearFrom = QDate(2024, 4, 1);
             o.yearTo = QDate(2024, 3, 1);
         }),
         "first day before its last day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QString error;
        EXPECT_FALSE(setup::createInstallation(dir, c.options, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.says))) << error.toStdString();
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    // The tool refuses the same before writing, and a rerun with a good password then works.
    QProcess p;
    p.start(QStringLiteral(PALMOR_SETUP_EXE),
            {dir, QStringLiteral("--edit-password"), QStringLiteral("0123456789abcdef"), QStringLiteral("--company"), QStringLiteral("A")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir));
    QString error;
    setup::Options ok;
    ok.editDeletePassword = QStringLiteral("0123456789abcde");
    EXPECT_TRUE(setup::createInstallation(dir, ok, &error)) << error.toStdString();

    // A folder named with a trailing slash is the same folder.
    const QString slash = tmp.filePath(QStringLiteral("slash/"));
    EXPECT_TRUE(setup::createInstallation(slash, ok, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath(QStringLiteral("slash/VTSYSDB.MDB"))));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("inst"), QStringLiteral("slash")}));

    // Adding a company with a blank name is refused as well.
    setup::Company blank;
    EXPECT_EQ(setup::addCompany(dir, blank, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("needs a name")));
}

// A company or year whose add was interrupted after its files were made but before its row was
// committed leaves files that nothing names: the next add replaces them.
TEST(SetupInterrupted, AddingACompanyOrYearAgainAfterAnInterruptionSucceeds)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("inst"));
    setup::Options o;
    o.superUserPassword = QStringLiteral("pw");
    o.yearFrom = QDate(2024, 4, 1);
    o.yearTo = QDate(2025, 3, 31);
    QString error;
    ASSERT_TRUE(setup::createInstallation(dir, o, &error)) << error.toStdString();
    // What an add killed before its commit leaves: files of company 2 and of a year with no row.
    for (const QString& f : {setup::mastersFile(2), setup::usersFile(2), setup::yearFile(1, QDate(2025, 4, 1))}) {
        QFile file(QDir(dir).filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    setup::Company second;
    second.name = QStringLiteral("Second");
    EXPECT_EQ(setup::addCompany(dir, second, &error), 2) << error.toStdString();
    EXPECT_EQ(setup::addYear(dir, 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error), 2) << error.toStdString();
    for (const QString& f : {setup::mastersFile(2), setup::usersFile(2), setup::yearFile(1, QDate(2025, 4, 1))})
        EXPECT_TRUE(db::checkDatabaseFile(QDir(dir).filePath(f)).ok()) << f.toStdString();
    // A year file that a row names is never replaced.
    EXPECT_EQ(setup::addYear(dir, 1, QDate(2025, 4, 1), QDate(2026, 3, 31), &error), 0);
}
