// A second workstation for the two-workstation tests: opens an installation's files as a session
// of company 1, year 1 would, reads what its action needs, waits until the test says go (a line
// on its input) and acts. Its output is the numbers saved on the first line, then the messages it
// reported; exit status 0 when every action committed, 1 otherwise, 9 on bad use.
//
//   palmor_docsave_probe FOLDER YEARFILE ACTION ARGS...
//
//   receipts COUNT              COUNT receipts of kind 166 of 1 bolt each, all proposed as "T" 1
//   valued COUNT                COUNT non-returnable GRNs (125) of bolts at a rate, dated over
//                               May, the i-th with DC number "DC i", all proposed as "T" 1
//   draw OFFER QTY KIND DATE    a document of KIND (168 or a dispatch kind) drawing QTY of the
//                               offer's first product, dated DATE (yyyy-MM-dd)
//   issue KIND PRDID QTY        a dispatch note of KIND issuing QTY of the product
//   edit SPID DATE QTY          the stored document read, then saved again dated DATE with every
//                               line's quantities QTY
//   deleteproduct PRDID, deleteparty ACTID   the master's delete as its window runs it

#include "core/messages.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/grn-valued/valuedkinds.h"
#include "documents/store/stockstore.h"
#include "masters/actmst.h"
#include "masters/producttree.h"
#include "platform/text/values.h"
#include "setup/installation.h"
#include "support/probe.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 kParty = 101; // the test's party and product (storetest::addMasters)
constexpr qint64 kBolt = 501;

const DocumentKindSettings* dispatchKindOf(int docId)
{
    for (const DocumentKindSettings& k : dispatchKinds())
        if (k.docId == docId)
            return &k;
    return nullptr;
}

StockDocument document(int docId, qint64 prdId, double qty)
{
    StockDocument d;
    d.docId = docId;
    d.docPref = QStringLiteral("T");
    d.docNo = QStringLiteral("1");
    d.docDate = QDate(2024, 5, 1);
    d.partyId = kParty;
    StockLine l;
    l.srNo = 1;
    l.prdId = prdId;
    l.unitId = 1;
    l.qty = l.qty1 = l.qty3 = qty;
    if (const DocumentKindSettings* k = dispatchKindOf(docId)) {
        d.rules = k->rules;
        l.qty1 = l.qty3 = 0;
    }
    d.lines = {l};
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 9;
    const QString action = args[3];
    const QStringList a = args.mid(4);
    const QDir folder(args[1]);
    MessageCollector messages;
    int status = 0;
    QStringList numbers;
    {
        // Year files are found in the program folder; the stock is counted for company 1, year 1.
        Books ctx = testsupport::openProbeBooks(folder, args[2]);
        if (!ctx.year.isOpen())
            return 9;

        auto saveDocument = [&](StockDocument& d) {
            const SaveResult r =
                SaveInTransaction(ctx.year, [&] { return SaveStockDocument(d, ctx); }, QStringLiteral("(Saving) "));
            if (r.saved())
                numbers << d.docNo;
            return r.saved();
        };
        // What the action does after go; read before it, as a clerk's form has read it.
        std::function<bool()> act;
        StockDocument d;
        if (action == u"receipts" && a.size() == 1) {
            const int count = a[0].toInt();
            act = [&, count] {
                bool all = true;
                for (int i = 0; i < count; ++i) {
                    StockDocument one = document(166, kBolt, 1);
                    all = saveDocument(one) && all;
                }
                return all;
            };
        } else if (action == u"valued" && a.size() == 1) {
            const int count = a[0].toInt();
            act = [&, count] {
                bool all = true;
                for (int i = 0; i < count; ++i) {
                    StockDocument one = document(125, kBolt, 1 + i % 3);
                    one.rules = valuedReceiptKind(125)->rules;
                    one.docDate = QDate(2024, 5, 1 + (i * 7) % 28);
                    one.dcNo = QStringLiteral("DC %1").arg(i);
                    one.lines[0].qty2 = 0;
                    one.lines[0].rate = 10 + i;
                    all = saveDocument(one) && all;
                }
                return all;
            };
        } else if (action == u"draw" && a.size() == 4) {
            const qint64 offer = a[0].toLongLong();
            const auto source = ctx.year.one(QStringLiteral("SELECT AgQDefId, ActId, (SELECT PrdId FROM LnkNew2 WHERE "
                                                            "LnkNew2.LnkNew1Id = LnkNew1.LnkNew1Id LIMIT 1) AS PrdId "
                                                            "FROM LnkNew1 WHERE LnkNew1Id = ?"),
                                             {offer});
            if (!source)
                return 9;
            d = document(a[2].toInt(), source->toInt(QStringLiteral("PrdId")), a[1].toDouble());
            d.docDate = text::fromIso(a[3]);
            d.sttsId = QStringLiteral("2");
            d.agQDefId = source->toInt(QStringLiteral("AgQDefId"));
            d.partyId = source->toInt(QStringLiteral("ActId"));
            d.lines[0].sourceOfferId = offer;
            d.lines[0].linkBalance = a[1].toDouble();
            act = [&] { return saveDocument(d); };
        } else if (action == u"issue" && a.size() == 3) {
            if (!dispatchKindOf(a[0].toInt()))
                return 9;
            d = document(a[0].toInt(), a[1].toLongLong(), a[2].toDouble());
            act = [&] { return saveDocument(d); };
        } else if (action == u"edit" && a.size() == 3) {
            if (!LoadStockDocument(a[0].toLongLong(), d, ctx))
                return 9;
            const QDate date = text::fromIso(a[1]);
            const double qty = a[2].toDouble();
            act = [&, date, qty] {
                d.docDate = date;
                for (StockLine& l : d.lines)
                    l.qty = l.qty1 = l.qty3 = qty;
                return saveDocument(d);
            };
        } else if (action == u"deleteproduct" && a.size() == 1) {
            const qint64 prdId = a[0].toLongLong();
            act = [&, prdId] {
                return DeleteWithYearFilesLocked(
                           ctx, [&](const YearFileLocks& years) { return DeleteProduct(ctx, prdId, years); },
                           QStringLiteral("(Deleting product) "))
                    .saved();
            };
        } else if (action == u"deleteparty" && a.size() == 1) {
            const qint64 actId = a[0].toLongLong();
            act = [&, actId] {
                return DeleteWithYearFilesLocked(
                           ctx, [&](const YearFileLocks& years) { return DeleteAccount(ctx, actId, years); },
                           QStringLiteral("(Deleting the account) "))
                    .saved();
            };
        } else {
            return 9;
        }
        testsupport::waitForGo();
        if (!act())
            status = 1;
    }
    std::printf("%s\n", qPrintable(numbers.join(u' ')));
    for (const QString& t : messages.texts())
        std::printf("%s\n", qPrintable(t));
    return status;
}
