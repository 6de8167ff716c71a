// A second workstation for the tests: opens an installation, reads a record as a form would, waits
// until the test says go (a file appears) and saves. Prints the messages; the exit status is the
// outcome (0 saved, 1 refused, 2 changed since read, 3 failed, 9 bad use).
//
//   palmor_save_probe FOLDER user NAME GOFILE      a new user of that name in company 1
//   palmor_save_probe FOLDER company CITY GOFILE   company 1's city

#include "core/company.h"
#include "core/messages.h"
#include "core/users.h"
#include "platform/db/password.h"
#include "support/probe.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::password::setIterationsForTests(1000); // as the test programs hash
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 9;
    const QDir folder(args[1]);
    const QString kind = args[2], value = args[3], go = args[4];
    MessageCollector messages;
    int outcome = 9;
    {
        db::Connection cn = db::Connection::openExisting(
            folder.filePath(kind == u"user" ? QStringLiteral("S1.sdb") : QStringLiteral("VTSYSDB.MDB")));
        if (!cn.isOpen())
            return 9;
        UserRecord user;
        CompanyDetails details;
        if (kind == u"user") {
            user.companyId = 1;
            user.name = value;
            user.password = user.confirmPassword = QStringLiteral("Kite#41");
        } else {
            details = ReadCompanyDetails(cn, 1);
            details.values[QStringLiteral("NewCity")] = value;
        }
        testsupport::waitForGo(go);
        const SaveResult r = kind == u"user"
            ? SaveInTransaction(cn, [&] { return SaveUser(cn, user); }, QStringLiteral("(Saving user) "))
            : SaveInTransaction(cn, [&] { return SaveCompanyDetails(cn, details); }, ReportCompanyDetailsError);
        outcome = int(r.outcome);
    }
    for (const QString& t : messages.texts())
        std::printf("%s\n", qPrintable(t));
    return outcome;
}
