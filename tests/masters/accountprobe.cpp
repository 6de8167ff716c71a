// A second workstation adding an account: opens company 1's masters file, takes the next account
// id as New does, waits until the test says go and saves (support/probe.h); a saved account's id
// is printed before the messages.
//
//   palmor_account_probe FOLDER NAME

#include "core/globals.h"
#include "masters/actmst.h"
#include "support/probe.h"

#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 2, [](const QStringList& args) -> testsupport::ProbeSave {
        gNewId = 1;
        gOldId = 1;
        db::Connection cn = db::Connection::openExisting(QDir(args[0]).filePath(QStringLiteral("M1.sdb")));
        if (!cn.isOpen())
            return {};
        AccountRecord r;
        r.actId = NextAccountId(cn);
        r.actName = args[1];
        r.grpId = 4;
        Books books; // company 0, as a workstation without a selected company
        books.masters = cn;
        return [cn, books, r]() mutable {
            const SaveResult saved = SaveInTransaction(cn, [&] { return SaveAccount(books, r, true); }, QStringLiteral("(Saving) "));
            if (saved.saved())
                std::printf("%lld\n", r.actId);
            return saved;
        };
    });
}
