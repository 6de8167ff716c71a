// A second workstation for the product tests: opens an installation's masters file, prepares a
// product as the entry form would, waits until the test says go and saves (support/probe.h).
//
//   palmor_product_probe FOLDER new NAME           a new product of that name in sub group 1
//   palmor_product_probe FOLDER edit TEXT          product 1 with that free text

#include "masters/product.h"
#include "support/probe.h"

#include <QDir>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 3, [](const QStringList& args) -> testsupport::ProbeSave {
        const QString kind = args[1], value = args[2];
        db::Connection cn = db::Connection::openExisting(QDir(args[0]).filePath(QStringLiteral("M1.sdb")));
        if (!cn.isOpen())
            return {};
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
                return {};
            r = *loaded;
            r.description = value;
            shown = ReadProductAsShown(cn, 1);
        }
        return [cn, r, shown]() mutable {
            return SaveInTransaction(cn, [&] { return SaveProduct(cn, r, shown); }, QStringLiteral("(Saving product) "));
        };
    });
}
