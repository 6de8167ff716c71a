#pragma once
// The probe's side of raceProbes() (workstations.h): once it has read its record, a probe calls
// waitForGo(), which tells the test on its output and then waits for the go line on its input. A
// probe that makes one save is all in runSaveProbe().

#include "core/books.h"
#include "core/messages.h"
#include "core/saves.h"
#include "setup/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace testsupport {

// The first line a probe writes; the test starts the race only when every probe has written it.
inline constexpr char kProbeReady[] = "probe ready";

// Blocks until the test writes the go line (or closes the probe's input).
inline void waitForGo()
{
    std::printf("%s\n", kProbeReady);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
}

// The books of company 1 and its year in `yearFile`, as a workstation's session holds them over the
// installation in `folder` (the test installation's year, April 2024 to March 2025, the super user);
// no year open when a file cannot be opened.
inline Books openProbeBooks(const QDir& folder, const QString& yearFile)
{
    Books b;
    b.appPath = folder.path();
    b.yearFile = folder.filePath(yearFile);
    b.masterFile = folder.filePath(QStringLiteral("M1.sdb"));
    b.workFile = folder.filePath(setup::workFile());
    b.year = db::Connection::openExisting(b.yearFile);
    b.masters = db::Connection::openExisting(b.masterFile);
    b.system = db::Connection::openExisting(folder.filePath(QStringLiteral("VTSYSDB.MDB")));
    b.settings = db::Connection::openExisting(folder.filePath(QStringLiteral("X1.sdb")));
    b.docDef = db::Connection::openExisting(folder.filePath(setup::docDefFile()));
    b.work = db::Connection::openExisting(b.workFile);
    for (const db::Connection* c : {&b.year, &b.masters, &b.system, &b.settings, &b.docDef, &b.work})
        if (!c->isOpen())
            return {};
    b.newId = 1;
    b.oldId = 1;
    b.userId = -1;
    b.yearFrom = QDate(2024, 4, 1);
    b.yearTo = QDate(2025, 3, 31);
    b.today = QDate::currentDate();
    return b;
}

// What a probe does at go, holding the files and the record it read.
using ProbeSave = std::function<SaveResult()>;

// The main of a probe making one save. `read` gets the `argumentCount` arguments the test gave,
// opens the files and reads the record as a form
// would; no save back means bad use. Then the probe waits for go and saves; it prints the messages
// it reported, and its exit status is the outcome (0 saved, 1 refused, 2 changed since read,
// 3 failed, 9 bad use).
inline int runSaveProbe(int argc, char** argv, int argumentCount, const std::function<ProbeSave(const QStringList&)>& read)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != argumentCount + 1)
        return 9;
    MessageCollector messages;
    int outcome = 9;
    {
        const ProbeSave save = read(args.mid(1, argumentCount));
        if (!save)
            return 9;
        waitForGo();
        outcome = int(save().outcome);
    } // the files are closed before the probe says what happened
    for (const QString& t : messages.texts())
        std::printf("%s\n", qPrintable(t));
    return outcome;
}

} // namespace testsupport
