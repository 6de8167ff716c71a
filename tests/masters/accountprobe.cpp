// A second workstation adding an account: opens company 1's masters file, takes the next account
// id as New does, waits until the test says go (a file appears) and saves. Prints the messages; the
// exit status is the outcome (0 saved, 1 refused, 2 changed since read, 3 failed, 9 bad use).
//
//   palmor_account_probe FOLDER NAME GOFILE

#include "core/globals.h"
#include "core/messages.h"
#include "masters/actmst.h"
#include "support/probe.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 9;
    gNewId = 1;
    gOldId = 1;
    MessageCollector messages;
    int outcome = 9;
    {
        db::Connection cn = db::Connection::openExisting(QDir(args[1]).filePath(QStringLiteral("M1.sdb")));
        if (!cn.isOpen())
            return 9;
        AccountRecord r;
        r.actId = NextAccountId(cn);
        r.actName = args[2];
        r.grpId = 4;
        testsupport::waitForGo(args[3]);
        outcome = int(SaveInTransaction(cn, [&] { return SaveAccount(cn, r, true); }, QStringLiteral("(Saving) ")).outcome);
        if (outcome == 0)
            std::printf("%lld\n", r.actId);
    }
    for (const QString& t : messages.texts())
        std::printf("%s\n", qPrintable(t));
    return outcome;
}
