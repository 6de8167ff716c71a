// A second workstation for the product tests: opens an installation's masters file, prepares a
// product as the entry form would, waits until the test says go (a file appears) and saves. Prints
// the messages; the exit status is the outcome (0 saved, 1 refused, 2 changed since read, 3 failed,
// 9 bad use).
//
//   palmor_product_probe FOLDER new NAME GOFILE    a new product of that name in sub group 1
//   palmor_product_probe FOLDER edit TEXT GOFILE   product 1 with that free text

#include "core/messages.h"
#include "masters/product.h"
#include "support/probe.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 9;
    const QString kind = args[2], value = args[3], go = args[4];
    MessageCollector messages;
    int outcome = 9;
    {
        db::Connection cn = db::Connection::openExisting(QDir(args[1]).filePath(QStringLiteral("M1.sdb")));
        if (!cn.isOpen())
            return 9;
        ProductRecord r;
        RowAsRead shown;
        if (kind == u"new") {
            r.newId = 1;
            r.name = value;
            r.groupId = 1;
            r.unitId = 1;
            r.partIds[0] = 1;
            r.productTypeId = 1;
        } else {
            const auto loaded = LoadProduct(cn, 1);
            if (!loaded)
                return 9;
            r = *loaded;
            r.description = value;
            shown = ReadProductAsShown(cn, 1);
        }
        testsupport::waitForGo(go);
        outcome = int(SaveInTransaction(cn, [&] { return SaveProduct(cn, r, shown); }, QStringLiteral("(Saving product) "))
                          .outcome);
    }
    for (const QString& t : messages.texts())
        std::printf("%s\n", qPrintable(t));
    return outcome;
}
