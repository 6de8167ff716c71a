// The program as a process: it ends with status 0 and leaves no journal files behind.

#include "setup/installation.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <signal.h>

namespace {

QStringList journalFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*-journal")},
                               QDir::Files | QDir::Hidden);
}

bool makeInstallation(const QString& dir)
{
    setup::Options options;
    options.superUserPassword = QStringLiteral("Exit-Test-1");
    options.editDeletePassword = QStringLiteral("ed");
    QString error;
    return setup::createInstallation(dir, options, &error);
}

void startProgram(QProcess& p, const QString& dir, const QStringList& arguments = {})
{
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PALMOR_INVENTORY_EXE), arguments);
}

} // namespace

// A session that ends (SIGTERM, SIGHUP) or Ctrl+C closes the program as Exit does, even while the
// login or company selection is waiting for the user.
TEST(ProgramExit, ATerminationSignalClosesItsFilesToo)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(makeInstallation(tmp.path()));
        QProcess p;
        startProgram(p, tmp.path());
        ASSERT_TRUE(p.waitForStarted(10000));
        // Once its files are open the signal has something to close.
        while (journalFiles(tmp.path()).isEmpty() && p.state() == QProcess::Running)
            p.waitForFinished(20);
        ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(20000)) << "signal " << sig;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "signal " << sig;
        EXPECT_EQ(p.exitCode(), 0) << "signal " << sig;
        EXPECT_EQ(journalFiles(tmp.path()), QStringList()) << "signal " << sig;
    }
}

// A signal sent the moment the program is started, before it has run a line of its own, ends it
// as Exit does: held back until the program catches it, it comes at the earliest moment it can.
TEST(ProgramExit, ASignalWhileItStartsEndsItWithStatusZero)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(makeInstallation(tmp.path()));
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess p;
        p.setChildProcessModifier([sig] {
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, sig);
            ::sigprocmask(SIG_BLOCK, &held, nullptr);
        });
        startProgram(p, tmp.path());
        ASSERT_TRUE(p.waitForStarted(10000));
        ::kill(static_cast<pid_t>(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(20000)) << "signal " << sig;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "signal " << sig;
        EXPECT_EQ(p.exitCode(), 0) << "signal " << sig << ": " << p.readAllStandardError().toStdString();
        EXPECT_EQ(journalFiles(tmp.path()), QStringList()) << "signal " << sig;
    }
}

TEST(ProgramExit, EndsWithStatusZeroAndClosesItsFiles)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    setup::Options options;
    options.superUserPassword = QStringLiteral("Exit-Test-1");
    options.editDeletePassword = QStringLiteral("ed");
    QString error;
    ASSERT_TRUE(setup::createInstallation(tmp.path(), options, &error)) << error.toStdString();
    ASSERT_TRUE(journalFiles(tmp.path()).isEmpty());

    // Twice: the second run starts on files the first one closed.
    for (int run = 0; run < 2; ++run) {
        QProcess p;
        p.setWorkingDirectory(tmp.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PALMOR_INVENTORY_EXE), {QStringLiteral("--quit-after-start")});
        ASSERT_TRUE(p.waitForFinished(20000)) << "the program did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(journalFiles(tmp.path()), QStringList()) << "run " << run;
    }
}
