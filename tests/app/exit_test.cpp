// The program as a process: it ends with status 0 and leaves no journal files behind.

#include "setup/installation.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList journalFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*-journal")},
                               QDir::Files | QDir::Hidden);
}

} // namespace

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
