// A second workstation for the sales challan tests: opens an installation's files as a session of
// company 1, year 1 would, types a sales challan T/1 to the test's party issuing QTY bolts at 2 and
// checks it as the window does before its save (the stock read, the questions answered Yes), waits
// until the test says go and saves it (support/probe.h).
//
//   palmor_dcsale_probe FOLDER YEARFILE QTY

#include "core/dockinds.h"
#include "documents/dc/challansave.h"
#include "documents/dc/dckinds.h"
#include "support/probe.h"

#include <QDir>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 3, [](const QStringList& args) -> testsupport::ProbeSave {
        const QDir folder(args[0]);
        Books ctx = testsupport::openProbeBooks(folder, args[1]);
        if (!ctx.year.isOpen())
            return {};

        StockDocument d;
        d.docId = 128;
        d.rules = salesChallanKind(128)->rules;
        d.series = GetGDNSeriesFilter(ctx, 128);
        d.docPref = QStringLiteral("T");
        d.docNo = QStringLiteral("1");
        d.docDate = QDate(2024, 6, 12);
        d.partyId = 101;
        StockLine l;
        l.srNo = 1;
        l.prdId = 501;
        l.prdName = QStringLiteral("BOLT M8");
        l.unitId = 1;
        l.qty = args[2].toDouble();
        l.rate = 2;
        l.amount = 2 * l.qty;
        d.lines = {l};
        MessageCollector answers; // the window's questions, answered Yes
        answers.answer(MsgYes).answer(MsgYes);
        if (!ValidateSalesChallan(d, ctx, false))
            return {};
        return [ctx, d]() mutable {
            return SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return SaveStockDocument(a, ctx); },
                                     QStringLiteral("(Saving document) "));
        };
    });
}
