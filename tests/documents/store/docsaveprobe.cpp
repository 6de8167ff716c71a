// A second workstation for the two-workstation test: opens an installation's year and masters
// files, waits until the test says go (a file appears) and saves COUNT receipts of kind 166, each
// proposed under number 1 of the prefix "T". Prints the number each one got; exit status 0 when
// every save committed, 1 otherwise, 9 on bad use. Given an offer and a quantity, each document is
// of kind 168 (or the dispatch kind given) and draws that quantity of the offer's first product
// from it.
//
//   palmor_docsave_probe FOLDER YEARFILE COUNT [OFFER QTY [DISPATCHKIND]] GOFILE

#include "core/globals.h"
#include "core/messages.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/stockstore.h"
#include "support/probe.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && args.size() != 7 && args.size() != 8)
        return 9;
    const bool draw = args.size() >= 7;
    const DocumentKindSettings* dispatch = nullptr;
    if (args.size() == 8) {
        for (const DocumentKindSettings& k : dispatchKinds())
            if (k.docId == args[6].toInt())
                dispatch = &k;
        if (!dispatch)
            return 9;
    }
    const QString go = args.last();
    const QDir folder(args[1]);
    MessageCollector messages;
    int status = 0;
    QStringList numbers;
    {
        StoreContext ctx;
        ctx.year = db::Connection::openExisting(folder.filePath(args[2]));
        ctx.masters = db::Connection::openExisting(folder.filePath(QStringLiteral("M1.sdb")));
        ctx.system = db::Connection::openExisting(folder.filePath(QStringLiteral("VTSYSDB.MDB")));
        if (!ctx.year.isOpen() || !ctx.masters.isOpen() || !ctx.system.isOpen())
            return 9;
        // What a source still offers is read over the year files of the program folder.
        gAppPath = folder.path();
        cnYear = ctx.year;
        ctx.newId = 1;
        ctx.oldId = 1;
        ctx.userId = -1;
        ctx.yearFrom = QDate(2024, 4, 1);
        ctx.yearTo = QDate(2025, 3, 31);
        ctx.today = QDate::currentDate();
        const qint64 offer = draw ? args[4].toLongLong() : 0;
        const auto source = ctx.year.one(QStringLiteral("SELECT AgQDefId, ActId, (SELECT PrdId FROM LnkNew2 WHERE "
                                                        "LnkNew2.LnkNew1Id = LnkNew1.LnkNew1Id LIMIT 1) AS PrdId "
                                                        "FROM LnkNew1 WHERE LnkNew1Id = ?"),
                                         {offer});
        if (draw && !source)
            return 9;
        testsupport::waitForGo(go);
        for (int i = 0; i < args[3].toInt(); ++i) {
            StockDocument d;
            d.docId = 166;
            d.docPref = QStringLiteral("T");
            d.docNo = QStringLiteral("1");
            d.docDate = QDate(2024, 5, 1);
            d.partyId = 3;
            StockLine l;
            l.srNo = 1;
            l.prdId = 1;
            l.unitId = 1;
            l.qty = l.qty1 = l.qty3 = 1;
            if (draw) {
                d.docId = 168;
                d.sttsId = QStringLiteral("2");
                d.agQDefId = source->toInt(QStringLiteral("AgQDefId"));
                d.partyId = source->toInt(QStringLiteral("ActId"));
                l.prdId = source->toInt(QStringLiteral("PrdId"));
                l.qty = l.qty1 = l.qty3 = l.linkBalance = args[5].toDouble();
                l.sourceOfferId = offer;
                if (dispatch) {
                    d.docId = dispatch->docId;
                    d.rules = dispatch->rules;
                    l.qty1 = l.qty3 = 0;
                }
            }
            d.lines = {l};
            const SaveResult r =
                SaveInTransaction(ctx.year, [&] { return SaveStockDocument(d, ctx); }, QStringLiteral("(Saving) "));
            if (!r.saved())
                status = 1;
            else
                numbers << d.docNo;
        }
    }
    std::printf("%s\n", qPrintable(numbers.join(u' ')));
    for (const QString& t : messages.texts())
        std::printf("%s\n", qPrintable(t));
    return status;
}
