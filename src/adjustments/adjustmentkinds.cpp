#include "adjustments/adjustmentkinds.h"

#include "adjustments/stockadjustment.h"
#include "documents/store/documentstore.h"
#include "documents/store/stockstore.h"

namespace {

// A function-local static exists on first use whatever the order of static initialisation. It
// holds an empty function until setStockHeaderPick replaces it.
StockHeaderPick& stockHeaderPick()
{
    static StockHeaderPick pick;
    return pick;
}

StockAdjustment toAdjustment(const StockDocument& d)
{
    StockAdjustment a;
    a.docId = d.docId;
    a.sf1Id = d.isNew ? 0 : d.spId;
    a.prefix = d.docPref;
    a.docNo = TypedDocNo(d.docNo);
    a.date = d.docDate;
    for (const StockLine& l : d.lines)
        a.lines << StockEntryLine{0, l.prdId, l.prdCode, l.prdName, l.qty, l.unitId, l.unitName, l.rate};
    a.asRead = d.asRead;
    for (const QVariant& key : d.linesAsRead)
        a.lineKeysAsRead << key.toLongLong();
    return a;
}

// The stored document as the form holds it; its id is the SF1Id.
void toDocument(const StockAdjustment& a, StockDocument& d)
{
    // isNew is cleared, and spId and sf1Id both take the SF1Id, so a later toAdjustment of this
    // document sends the same id back.
    d.docId = a.docId;
    d.isNew = false;
    d.spId = a.sf1Id;
    d.sf1Id = a.sf1Id;
    d.docPref = a.prefix;
    d.docNo = QString::number(a.docNo);
    d.docDate = a.date;
    d.lines.clear();
    // Serial numbers restart at 1, and each amount is recomputed as qty times rate: 4 at 2.5 gives
    // 10.
    int srNo = 0;
    for (const StockEntryLine& e : a.lines) {
        StockLine l;
        l.srNo = ++srNo;
        l.prdId = e.productId;
        l.prdCode = e.code;
        l.prdName = e.name;
        l.qty = e.qty;
        l.unitId = e.unitId;
        l.unitName = e.unitName;
        l.rate = e.rate;
        l.amount = e.qty * e.rate;
        d.lines << l;
    }
    d.asRead = a.asRead;
    d.linesAsRead.clear();
    for (qint64 key : a.lineKeysAsRead)
        d.linesAsRead << key;
}

// Both kinds share this single store, built on first call. nextNumber ignores its list argument.
std::shared_ptr<const DocumentStore> adjustmentStore()
{
    static const auto store = std::make_shared<const DocumentStore>(DocumentStore{
        .latestPrefix = [](const Books& b, int docId, db::Error* e) { return LatestAdjustmentPrefix(b, docId, e); },
        .nextNumber = [](const Books& b, const QList<int>&, int docId, const QString& prefix,
                         db::Error* e) { return NextAdjustmentNo(b, docId, prefix, e); },
        .findByNumber = [](const Books& b, int docId, const QString& prefix, double number,
                           db::Error* e) { return FindAdjustmentByNumber(b, docId, prefix, number, e); },
        .series = [](const Books& b, int docId, const QString& prefix,
                     db::Error* e) { return ReadAdjustmentSeries(b, docId, prefix, e); },
        .number =
            [](const Books& b, qint64 id, QString* prefix, qint64* number, db::Error* e) {
                // The header's kind is read from SF1 first because LoadAdjustment takes it. An id
                // with no SF1 row gives an invalid QVariant, and the call returns false.
                const QVariant docId = b.year.scalar(QStringLiteral("SELECT DocId FROM SF1 WHERE SF1Id = ?"), {id}, e);
                StockAdjustment a;
                if (!docId.isValid() || !LoadAdjustment(b, docId.toInt(), id, a, e))
                    return false;
                *prefix = a.prefix;
                *number = a.docNo;
                return true;
            },
        .load =
            [](const Books& b, qint64 id, StockDocument& doc, db::Error* e) {
                StockAdjustment a;
                // load uses the docId already in the document, not one read from SF1.
                if (!LoadAdjustment(b, doc.docId, id, a, e))
                    return false;
                toDocument(a, doc);
                return true;
            },
        .save =
            [](StockDocument& doc, const Books& b) {
                // The adjustment is written back only when the save succeeds, so a failed save
                // leaves the form's document as entered.
                StockAdjustment a = toAdjustment(doc);
                const SaveResult r = SaveStockAdjustment(a, b);
                if (r.saved())
                    toDocument(a, doc);
                return r;
            },
        .stockHeadersOnly = true,
    });
    return store;
}

DocumentKindSettings adjustmentKind(int docId, const QString& formName, const QString& caption, const QString& deleteQuestion,
                                    const QString& printCaption)
{
    DocumentKindSettings k;
    k.formName = formName;
    k.docId = docId;
    k.caption = caption;
    k.linkedCaption = caption;
    // The header has only prefix, number and date, with no dc field.
    k.header.numberOnly = true;
    k.header.dc = false;
    k.docNoTakesDotAndSlash = false;
    k.strictChecks = false;
    k.savePrintCaption = QStringLiteral("S&ave&&Print");
    // The pick is read on each Search rather than captured here, so a pick set after these
    // settings were built is still used.
    k.search.pick = [](const Books& b, int docId, QObject* form) {
        if (const StockHeaderPick& pick = stockHeaderPick())
            pick(b, docId, form);
    };
    // The stock report of its SF1 header.
    using F = PrintHandover::DataFile;
    // The report selects the document by its SF1Id appended to the selection. The heading quotes
    // the print caption, giving for example RptHdng='Shortage Of Stock'.
    k.print = {.dialog = QStringLiteral("RptStock"),
               .handsDocument = true,
               .report = {.caption = printCaption,
                          .reportFile = QStringLiteral("RptShortStk.rpt"),
                          .selection = QStringLiteral("{SF1.SF1Id} = "),
                          .selectsDocument = true,
                          .heading = QStringLiteral("RptHdng='") + printCaption + u'\'',
                          .dataFiles = {F::Year, F::Year, F::Masters, F::Masters}}};
    k.newQuestion = QStringLiteral("Do you want to add new record?");
    k.seriesFirst = QStringLiteral("First record of the series");
    k.seriesLast = QStringLiteral("Last record of the series");
    k.searchTitle = QStringLiteral("Search Record");
    k.deleteQuestion = deleteQuestion;
    k.deleteAsksPassword = true;
    k.seriesPastEndToFirst = true;
    k.noRecordsUpKeepsPrefixEmpty = true;
    k.savedMessage = QStringLiteral("Record Saved.");
    k.rules.store = adjustmentStore();
    // The date as validation leaves it is copied back to the document. A failure points at grid Fg
    // on the reported row, raised to at least 1 so a row of 0 still names a row.
    k.rules.validate = [](StockDocument& doc, const Books& b, bool, CheckFault* fault) {
        StockAdjustment a = toAdjustment(doc);
        int row = 0;
        const bool valid = ValidateStockAdjustment(a, b, &row);
        doc.docDate = a.date;
        if (!valid && fault)
            *fault = CheckFault{QStringLiteral("Fg"), qMax(row, 1)};
        return valid;
    };
    // Deletion converts the form's document and hands it to DeleteStockAdjustment.
    k.rules.deleteDocument = [](const StockDocument& doc, const Books& b) {
        return DeleteStockAdjustment(toAdjustment(doc), b);
    };
    return k;
}

} // namespace

// The new pick takes effect on the next Search of either kind.
void setStockHeaderPick(StockHeaderPick pick)
{
    stockHeaderPick() = std::move(pick);
}

// Built on the first call and kept for the rest of the program. excessKind works the same way.
const DocumentKindSettings& shortageKind()
{
    static const DocumentKindSettings kind = adjustmentKind(kShortageKind, QStringLiteral("FrmShortStk"),
                                                            QStringLiteral("Shortage of Stock"),
                                                            QStringLiteral("Are you sure to delete the bill?"),
                                                            QStringLiteral("Shortage Of Stock"));
    return kind;
}

const DocumentKindSettings& excessKind()
{
    static const DocumentKindSettings kind = adjustmentKind(kExcessKind, QStringLiteral("FrmExcsStk"),
                                                            QStringLiteral("Excess Of Stock"),
                                                            QStringLiteral("Are you sure to delete the stock entry?"),
                                                            QStringLiteral("Excess Of Stock"));
    return kind;
}
