// A second workstation for the two-workstation test: opens an installation as a session of
// company 1, year 1 would, proposes the next number of a shortage or excess series (as the
// window does when the prefix is left), waits for go and saves one line of product 101.
//
//   palmor_adjustment_probe FOLDER YEARFILE KIND

#include "adjustments/stockadjustment.h"
#include "support/probe.h"

#include <QDir>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 3, [](const QStringList& args) -> testsupport::ProbeSave {
        const QDir folder(args[0]);
        Books books = testsupport::openProbeBooks(folder, args[1]);
        if (!books.year.isOpen())
            return {};
        StockAdjustment doc;
        doc.docId = args[2].toInt();
        doc.prefix = QStringLiteral("S");
        doc.docNo = NextAdjustmentNo(books, doc.docId, doc.prefix);
        doc.date = QDate(2024, 5, 1);
        StockEntryLine l;
        l.productId = 101;
        l.qty = 1;
        l.unitId = 1;
        doc.lines = {l};
        return [books, doc]() mutable {
            return SaveInTransaction(books.year, doc, [&](StockAdjustment& d) { return SaveStockAdjustment(d, books); },
                                     QStringLiteral("(Saving) "));
        };
    });
}
