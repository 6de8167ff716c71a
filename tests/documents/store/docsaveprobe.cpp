// A second workstation for the two-workstation test: opens an installation's year and masters
// files, waits until the test says go (a file appears) and saves COUNT receipts of kind 166, each
// proposed under number 1 of the prefix "T". Prints the number each one got; exit status 0 when
// every save committed, 1 otherwise, 9 on bad use.
//
//   palmor_docsave_probe FOLDER YEARFILE COUNT GOFILE

#include "core/messages.h"
#include "documents/store/stockstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 9;
    const QDir folder(args[1]);
    MessageCollector messages;
    int status = 0;
    QStringList numbers;
    {
        StoreContext ctx;
        ctx.year = db::Connection::openExisting(folder.filePath(args[2]));
        ctx.masters = db::Connection::openExisting(folder.filePath(QStringLiteral("M1.sdb")));
        if (!ctx.year.isOpen() || !ctx.masters.isOpen())
            return 9;
        ctx.newId = 1;
        ctx.oldId = 1;
        ctx.userId = -1;
        ctx.yearFrom = QDate(2024, 4, 1);
        ctx.yearTo = QDate(2025, 3, 31);
        ctx.today = QDate::currentDate();
        while (!QFile::exists(args[4]))
            QThread::usleep(200);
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
