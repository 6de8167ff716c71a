// A second workstation for the production race tests: opens an installation's files as a session of
// company 1, year 1 would and types a document issuing QTY bolts: an issue to production (KIND 179,
// prefix P) or a sales challan (KIND 128, prefix T, checked as its window does with the questions
// answered Yes). It waits until the test says go and saves it (support/probe.h).
//
//   palmor_pdnissue_probe FOLDER YEARFILE KIND QTY

#include "core/dockinds.h"
#include "documents/dc/challansave.h"
#include "documents/dc/dckinds.h"
#include "production/pdnkinds.h"
#include "production/pdnsave.h"
#include "setup/installation.h"
#include "support/probe.h"

#include <QDir>

int main(int argc, char** argv)
{
    return testsupport::runSaveProbe(argc, argv, 4, [](const QStringList& args) -> testsupport::ProbeSave {
        const QDir folder(args[0]);
        Books ctx = testsupport::openProbeBooks(folder, args[1]);
        if (!ctx.year.isOpen())
            return {};

        const int kind = args[2].toInt();
        StockDocument d;
        d.docId = kind;
        d.docNo = QStringLiteral("1");
        d.docDate = QDate(2024, 6, 12);
        d.partyId = 101;
        StockLine l;
        l.srNo = 1;
        l.prdId = 501;
        l.prdName = QStringLiteral("BOLT M8");
        l.unitId = 1;
        l.qty = args[3].toDouble();
        l.qty3 = l.qty;
        l.rate = 2;
        l.amount = 2 * l.qty;
        d.lines = {l};
        if (kind == 179) {
            d.rules = productionKind(179)->rules;
            d.docPref = QStringLiteral("P");
            return [ctx, d]() mutable {
                return SaveInTransaction(ctx.year, d, [&](StockDocument& a) { return SaveIssueToProduction(a, ctx); },
                                         QStringLiteral("(Saving document) "));
            };
        }
        if (kind != 128)
            return {};
        d.rules = salesChallanKind(128)->rules;
        d.series = GetGDNSeriesFilter(ctx, 128);
        d.docPref = QStringLiteral("T");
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
