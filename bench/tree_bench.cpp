// The product tree filled with 20,000 products: 20 main groups of 10 sub groups of 100 products,
// in a fresh installation of its own; and the multi-product search listing all of them.

#include "core/globals.h"
#include "masters/forms/FrmProductMaster.h"
#include "masters/forms/frmSrchMultiPrd.h"
#include "platform/ui/listview.h"
#include "masters/producttree.h"
#include "platform/ui/treeview.h"
#include "setup/installation.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

bool makeData(const QString& dir, QString* error)
{
    setup::Options o;
    o.superUserPassword = QStringLiteral("bench");
    o.editDeletePassword = QStringLiteral("bench");
    o.copyTemplates = false;
    setup::Result r;
    if (!setup::createInstallation(dir, o, error, &r))
        return false;
    gAppPath = r.folder;
    gNewId = r.newId;
    gOldId = r.oldId;
    cnMaster = cnMaster2 = db::Connection::openExisting(QDir(dir).filePath(setup::mastersFile(r.newId)));
    db::Transaction t(cnMaster);
    if (!t.active()) {
        *error = t.error().description;
        return false;
    }
    qint64 product = 0;
    for (int m = 1; m <= 20; ++m) {
        cnMaster.exec(QStringLiteral("INSERT INTO PrdGrpMn (PrdGrpMnId, NewID, PrdGrpMnName, PrdGrpMnCode) VALUES (?, ?, ?, ?)"),
                      {m, gNewId, QStringLiteral("GROUP %1").arg(m), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))});
        for (int s = 1; s <= 10; ++s) {
            const int sub = (m - 1) * 10 + s;
            cnMaster.exec(QStringLiteral("INSERT INTO PrdGrpMst (PrdGrpId, NewID, PrdGrpMnId, PrdGrpName) VALUES (?, ?, ?, ?)"),
                          {sub, gNewId, m, QStringLiteral("SUB GROUP %1").arg(sub)});
            for (int p = 0; p < 100; ++p) {
                ++product;
                // Names in an order other than the ids'.
                cnMaster.exec(QStringLiteral("INSERT INTO PrdMst (PrdId, NewID, PrdGrpId, PrdName) VALUES (?, ?, ?, ?)"),
                              {product, gNewId, sub, QStringLiteral("PRODUCT %1").arg((product * 7919) % 20011)});
            }
        }
    }
    return t.commit();
}

void BM_TreeQueries(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadProductTree(cnMaster, gNewId));
}

void BM_TreeFill(benchmark::State& state)
{
    FrmProductMaster form(OpenBooks());
    form.show();
    for (auto _ : state) {
        form.PopTView();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = form.TView1->nodeCount();
}

void BM_SearchAll(benchmark::State& state)
{
    strMasterDb = cnMaster.path();
    frmSrchMultiPrd dlg(OpenBooks());
    dlg.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // "*" lists every product: the search a clerk runs to see them all.
        dlg.txtPrdName->setFocus();
        QCoreApplication::processEvents();
        dlg.txtPrdName->setText(QStringLiteral("*"));
        dlg.txtPrdCode->setFocus();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = dlg.lvwPrd->rowCount();
}

BENCHMARK(BM_TreeQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    QString error;
    if (!makeData(tmp.filePath(QStringLiteral("inst")), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ResetGlobals();
    return 0;
}
