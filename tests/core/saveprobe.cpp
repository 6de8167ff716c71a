// A second workstation for the tests: opens an installation, reads a record as a form would, waits
// until the test says go and saves (support/probe.h).
//
//   palmor_save_probe FOLDER user NAME             a new user of that name in company 1
//   palmor_save_probe FOLDER company CITY          company 1's city

#include "core/company.h"
#include "core/users.h"
#include "platform/db/password.h"
#include "support/probe.h"

#include <QDir>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 3, [](const QStringList& args) -> testsupport::ProbeSave {
        db::password::setIterationsForTests(1000); // as the test programs hash
        const QDir folder(args[0]);
        const QString kind = args[1], value = args[2];
        db::Connection cn = db::Connection::openExisting(
            folder.filePath(kind == u"user" ? QStringLiteral("S1.sdb") : QStringLiteral("VTSYSDB.MDB")));
        if (!cn.isOpen())
            return {};
        if (kind == u"user") {
            UserRecord user;
            user.companyId = 1;
            user.name = value;
            user.password = user.confirmPassword = QStringLiteral("Kite#41");
            return [cn, user]() mutable {
                return SaveInTransaction(cn, [&] { return SaveUser(cn, user); }, QStringLiteral("(Saving user) "));
            };
        }
        CompanyDetails details = ReadCompanyDetails(cn, 1);
        details.values[QStringLiteral("NewCity")] = value;
        return [cn, details] {
            return SaveInTransaction(cn, [&] { return SaveCompanyDetails(cn, details); }, ReportCompanyDetailsError);
        };
    });
}
