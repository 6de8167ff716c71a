#include "documents/dc/challansave.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/stock.h"
#include "documents/dc/saleproduction.h"
#include "documents/dc/salesrules.h"
#include "documents/gdn/gdnkinds.h"
#include "documents/store/browse.h"
#include "documents/store/dispatchrules.h"
#include "documents/store/gridrules.h"
#include "documents/store/stockwriter.h"
#include "platform/text/values.h"
#include "production/automatic.h"
#include "production/wip.h"

#include <QHash>

namespace {

const QString kTitle = QStringLiteral("Stock control message");
const QString kDeleteError = QStringLiteral("(Deleting document) ");

// The stock-control mode a challan meets now: none where the sale receives from production what it
// issues.
StockControl controlNow(const Books& ctx)
{
    return SaleStockControl(LoadStockSettings(ctx.system, ctx.newId), LoadAutoProductionMode(ctx));
}

// The stock each line may take: the product's issuable stock on the challan's date less the
// challan's earlier lines of it, two decimals. Read once per product.
class LineStock {
public:
    LineStock(const StockDocument& doc, const Books& ctx) : m_doc(doc)
    {
        m_check.books = ctx;
        m_check.date = doc.docDate;
        m_check.storedId = doc.isNew ? 0 : doc.spId;
    }
    // False when the stock could not be read (reported where it failed).
    bool left(int index, double* out)
    {
        const StockLine& l = m_doc.lines.at(index);
        if (!m_stock.contains(l.prdId)) {
            m_check.prdId = l.prdId;
            bool failed = false;
            const double s = IssuableStock(m_check, &failed);
            if (failed)
                return false;
            m_stock.insert(l.prdId, s);
        }
        double earlier = 0;
        for (int i = 0; i < index; ++i)
            if (m_doc.lines.at(i).prdId == l.prdId)
                earlier += m_doc.lines.at(i).qty;
        *out = text::roundHalfAway(m_stock.value(l.prdId) - earlier, 2);
        return true;
    }

private:
    const StockDocument& m_doc;
    IssueCheck m_check;
    QHash<qint64, double> m_stock;
};

bool isShort(double left, double qty) { return StockQty(qty) > StockQty(left); }
double shortfall(double left, double qty) { return text::roundHalfAway(qty - left, 2); }

QString rowText(int index, const StockLine& l)
{
    return QString::number(index + 1) + QStringLiteral(" row for product ") + l.prdName;
}

// The refusal of a line the stock no longer covers.
void refuseShort(int index, const StockLine& l, double left)
{
    ShowMessage(QStringLiteral("Sorry, In ") + rowText(index, l) + QStringLiteral("  quantity in stock is ")
                    + FormatDecimal(left, 0) + QStringLiteral(" and quantity entered is ") + FormatDecimal(l.qty, 0)
                    + QStringLiteral(", hence can not be issued!"),
                MsgInformation, kTitle);
}

SaleAutoDocument autoDocument(const Books& ctx, qint64 spId, int docId, int kind, db::Error* e)
{
    SaleAutoDocument a;
    const auto row = ctx.year.one(QStringLiteral("SELECT SystemId, DstId FROM System WHERE ScrType = '1' AND ScrId = ? "
                                                 "AND ScrDocId = ? AND DstType = '1' AND DstDocId = ? "
                                                 "ORDER BY SystemId LIMIT 1"),
                                  {spId, docId, kind}, e);
    if (!row || (e && e->isSet()))
        return a;
    a.systemId = row->toInt(QStringLiteral("SystemId"));
    a.spId = row->toInt(QStringLiteral("DstId"));
    if (a.spId > 0) {
        const ProductionTies t = TiesOfDocument(ctx.year, a.spId, e);
        a.storeTieId = t.storeTieId;
        a.storeHeaderId = t.storeHeaderId;
        a.wipTieId = t.wipTieId;
        a.wipHeaderId = t.wipHeaderId;
    }
    return a;
}

} // namespace

bool ValidateSalesChallan(StockDocument& doc, const Books& ctx, bool strict, CheckFault* fault)
{
    const StockControl control = controlNow(ctx);
    LineStock stock(doc, ctx);
    auto lineStock = [&](const StockDocument&, int i) {
        if (control == StockControl::None)
            return true;
        StockLine& l = doc.lines[i];
        double left = 0;
        if (!stock.left(i, &left))
            return false;
        if (!isShort(left, l.qty))
            return true;
        if (!ShortStockAllowed(control, l.prdName, left, l.qty))
            return false;
        l.dispatch.shortAccepted = shortfall(left, l.qty);
        return true;
    };
    if (!ValidateStockDocument(doc, ctx, strict, fault, lineStock))
        return false;

    // CheckStockBeforeSave's part before the transaction: the question again, row by row, and the
    // linked lines against their balances.
    for (int i = 0; i < doc.lines.size(); ++i) {
        StockLine& l = doc.lines[i];
        auto refuse = [&] {
            if (fault)
                *fault = {QStringLiteral("Fg"), i + 1, 6};
            return false;
        };
        if (control == StockControl::Ask) {
            double left = 0;
            if (!stock.left(i, &left))
                return refuse();
            if (isShort(left, l.qty)) {
                if (ShowMessage(QStringLiteral("In ") + rowText(i, l) + QStringLiteral(" quantity in stock is ")
                                    + QString::number(left, 'g', 15) + QStringLiteral(" and quantity is ")
                                    + QString::number(l.qty, 'g', 15)
                                    + QStringLiteral(".\rDo you want to issue more than stock?"),
                                MsgYesNo | MsgQuestion, kTitle)
                    != MsgYes)
                    return refuse();
                l.dispatch.shortAccepted = shortfall(left, l.qty);
            }
        }
        if (doc.sttsId == u"2" && StockQty(l.qty) > StockQty(l.linkBalance)) {
            ShowMessage(QStringLiteral("Sorry, In ") + rowText(i, l)
                            + QStringLiteral(" Quantity is becoming more than balance quantity of based document."),
                        MsgInformation, kTitle);
            return refuse();
        }
    }
    // The inputs the save issues to production, asked about here where short.
    return AskShortInputs(doc, ctx, fault);
}

SaveResult CheckStockBeforeSave(const StockDocument& doc, const Books& ctx)
{
    const StockControl control = controlNow(ctx);
    if (control == StockControl::None)
        return {};
    LineStock stock(doc, ctx);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const StockLine& l = doc.lines.at(i);
        double left = 0;
        if (!stock.left(i, &left))
            return SaveResult::refused(QStringLiteral("Fg"));
        if (!isShort(left, l.qty))
            continue;
        // Asked and answered before the transaction: only a shortfall grown since refuses.
        const double accepted = control == StockControl::Ask ? l.dispatch.shortAccepted : 0;
        if (StockQty(shortfall(left, l.qty)) > StockQty(accepted)) {
            StockLine named = l;
            if (named.prdName.isEmpty())
                named.prdName = ProductById(ctx.masters, l.prdId).name;
            refuseShort(i, named, left);
            return SaveResult::refused(QStringLiteral("Fg"));
        }
    }
    return {};
}

std::shared_ptr<const WriterSteps> salesChallanWriterSteps()
{
    static const std::shared_ptr<const WriterSteps> steps = [] {
        WriterSteps s = *dispatchWriterSteps();
        s.replace(QStringLiteral("issued stock"), [](StockSave& save) { return CheckStockBeforeSave(save.doc, save.ctx); });
        s.insertAfter(QStringLiteral("ties"), QStringLiteral("automatic production"), SaveSaleAutoProduction);
        return std::make_shared<const WriterSteps>(std::move(s));
    }();
    return steps;
}

SaleAutoDocuments LoadSaleAutoDocuments(const Books& ctx, qint64 spId, int docId, db::Error* error)
{
    db::Error e;
    SaleAutoDocuments a;
    if (spId > 0) {
        a.receipt = autoDocument(ctx, spId, docId, 180, &e);
        if (!e)
            a.issue = autoDocument(ctx, spId, docId, 179, &e);
    }
    if (error)
        *error = e;
    return e ? SaleAutoDocuments{} : a;
}

SaveResult DeleteSalesChallan(const StockDocument& doc, const Books& ctx)
{
    if (!InTransaction(ctx.year))
        return NoTransaction(kDeleteError);
    const SaveResult deleted = DeleteDocumentChecked(doc, ctx);
    if (!deleted.saved())
        return deleted;
    RowWriter w(ctx.year);
    // Found again inside the transaction: another workstation's edit may have rewritten them.
    DeleteAutomaticDocument(w, ctx, doc.spId, doc.docId, 180);
    DeleteAutomaticDocument(w, ctx, doc.spId, doc.docId, 179);
    if (!w.ok())
        return ReportSaveError(kDeleteError, w.error());
    return {};
}
