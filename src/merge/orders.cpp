/*
 * Merges the source company's orders of one kind into the destination's books. MergeOrders hands a
 * RoadFamily to RunDocumentRoad. Its prepare step reads all lines, terms, fields, schedules,
 * schedule lines and monthly rows of the orders about to be walked into one SourceOrders, grouped
 * by parent key. Its write step then takes one header at a time. writeOrder first runs
 * refusedOrder, which reads every copied figure and pairing key in place and stops at the first
 * one not allowed; such an order is noted and left behind. Otherwise it writes the header, its
 * offers, lines, terms, fields and schedules through the road's writer, whose state carries every
 * failure.
 */
#include "merge/documents.h"

#include "core/rates.h"
#include "core/wtrate.h"
#include "documents/store/stockrows.h"
#include "platform/text/values.h"

namespace merge {

namespace {

// The header's columns, built once on the first call by the static's initialiser and written in
// this order. Party, salesman and CNTId are found again by account name; NewId, OldId and UserId
// take the open company, year and user.
const QList<MemberColumn>& orderColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = MemberColumns(Fill::Unchanged, {"DocId", "SttsId", "OrdType", "OrdIsOpen", "DocNo", "DocDate",
                                                                "EffDate", "DiscRate", "DiscVal", "ETRate", "ETVal",
                                                                "STaxRate", "STaxVal", "AddOthRate", "AddOthVal",
                                                                "LessOthRate", "LessOthVal", "RoundUp", "DocAmt", "LinkId",
                                                                "TransIns", "PackChrgRate", "PackChrgVal", "ExcRate",
                                                                "ExcVal", "OctrRate", "OctrVal", "AORate2", "AOVal2",
                                                                "LORate2", "LOVal2", "Ext1", "Ext2", "Ext3"});
        c << MemberColumns(Fill::AsText, {"IdMark1", "IdMark2", "DocPref", "STaxType", "DocRmk"});
        c << LookupColumn("SManId", refs::account) << LookupColumn("ActId", refs::account)
          << LookupColumn("CNTId", refs::account);
        c << MemberColumn{QStringLiteral("NewId"), Fill::Company, {}} << MemberColumn{QStringLiteral("OldId"), Fill::Year, {}}
          << MemberColumn{QStringLiteral("UserId"), Fill::User, {}};
        return c;
    }();
    return list;
}

// Line columns: the product and unit are found again by name in the destination; SrNo and the keys
// are added by writeOrder, not filled here.
const QList<MemberColumn>& orderLineColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = MemberColumns(Fill::Unchanged, {"Qty", "Rate", "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val",
                                                                "ExRate", "ExPUnit", "Qty1", "STax1Rate", "STax1Val", "EDRate",
                                                                "EDVal", "PrdAmt"});
        c << MemberColumns(Fill::AsText, {"RgEntNo", "RgPgNo", "PrdExt3", "DRemark"});
        c << LookupColumn("PrdId", refs::product) << LookupColumn("UnitId", refs::unit);
        return c;
    }();
    return list;
}

// Schedule columns have no references; the schedule's own key and its order's new key are put in
// front by writeSchedules.
const QList<MemberColumn>& scheduleColumns()
{
    static const QList<MemberColumn> list = MemberColumns(Fill::Unchanged, {"DocId", "SchDate", "SchNo", "SchFrDt", "SchToDt"})
                                            + MemberColumns(Fill::AsText, {"SchPref", "SchRmk", "SchExt"});
    return list;
}

// DetPrdId is the only reference of a schedule line; its destination key is reused for the line's
// monthly rows and offer lines.
const QList<MemberColumn>& scheduleLineColumns()
{
    static const QList<MemberColumn> list = MemberColumns(Fill::Unchanged, {"PrdQty", "PrdRate"})
                                            + MemberColumns(Fill::AsText, {"SchType", "PrdDRmk", "PrdDExt"})
                                            + QList<MemberColumn>{LookupColumn("DetPrdId", refs::product)};
    return list;
}

// Monthly rows carry no references; the keys pairing them with their line, schedule and product
// are added at write.
const QList<MemberColumn>& monthColumns()
{
    static const QList<MemberColumn> list = MemberColumns(Fill::Unchanged, {"SchMonth", "SchFrDt", "SchToDt", "SchQty"})
                                            + MemberColumns(Fill::AsText, {"PrdSchRmk"});
    return list;
}

// Finds a filled column by name; a column the fill does not hold gives indexOf -1, and
// QList::value(-1) then returns an invalid QVariant, which reads as 0 or empty.
QVariant valueOf(const db::Columns& row, const char* column)
{
    return row.values().value(row.names().indexOf(QString::fromLatin1(column)));
}

// What the order family reads of the source orders before it walks them.
struct SourceOrders {
    // Each map groups source rows under their parent's source key. Schedule lines and monthly rows
    // hang under keys of the level above, so they can only be read after that level.
    QHash<qint64, QList<db::Row>> lines;     // SpOrdId -> SpOrdDet
    QHash<qint64, QList<db::Row>> terms;     // SpOrdId -> SPOrdTerm
    QHash<qint64, QList<db::Row>> fields;    // SpOrdId -> SpFldDet
    QHash<qint64, QList<db::Row>> schedules; // SpOrdId -> SPOrdSch
    QHash<qint64, QList<db::Row>> schedLines; // SpOrdSchId -> SpOrdSchD
    QHash<qint64, QList<db::Row>> months;    // SpOrdSchDId -> PrdSch
};

// The keys of the rows, as SQLite compares them (one that is no whole number leaves its order
// behind: refusedOrder).
QList<qint64> keysOf(DocumentRoad& road, const QHash<qint64, QList<db::Row>>& groups, const QString& key)
{
    // Each row is taken by value, so readKey's reading of the key leaves the grouped rows as read;
    // a row whose key it refuses adds nothing, and its children are then never read.
    QList<qint64> out;
    for (const QList<db::Row>& rows : groups)
        for (db::Row r : rows)
            if (road.readKey(r, key))
                out << r.toInt(key);
    return out;
}

bool readSourceOrders(DocumentRoad& road, SourceOrders& into, const QList<qint64>& orders)
{
    // The levels must be read in this order: schedules before their lines, and lines before their
    // monthly rows, since each query takes the keys the previous one returned.
    into.lines = road.sourceBy(QStringLiteral("SpOrdDet"), QStringLiteral("SpOrdId"), orders, QStringLiteral("SPOrdDetId"));
    into.terms = road.sourceBy(QStringLiteral("SPOrdTerm"), QStringLiteral("SpOrdId"), orders, QStringLiteral("SPOrdTermId"));
    // Only field rows whose SpFldDocType is '2' are read for the orders.
    into.fields = road.sourceBy(QStringLiteral("SpFldDet"), QStringLiteral("SPId"), orders, QStringLiteral("SpFldDetId"),
                                QStringLiteral(" AND SpFldDocType = '2'"));
    into.schedules = road.sourceBy(QStringLiteral("SPOrdSch"), QStringLiteral("SPOrdId"), orders, QStringLiteral("SpOrdSchId"));
    into.schedLines = road.sourceBy(QStringLiteral("SpOrdSchD"), QStringLiteral("SpOrdSchId"),
                                    keysOf(road, into.schedules, QStringLiteral("SpOrdSchId")), QStringLiteral("SpOrdSchDId"));
    into.months = road.sourceBy(QStringLiteral("PrdSch"), QStringLiteral("SpOrdSchDId"),
                                keysOf(road, into.schedLines, QStringLiteral("SpOrdSchDId")), QStringLiteral("PrdSchId"));
    // The sourceBy calls report failure through the writer, so its state is the only result.
    return road.w.ok();
}

// One offer line of a line under each offer.
void offerLine(db::RowWriter& w, const QList<qint64>& offers, int srNo, const QVariant& prdId, const QVariant& qty,
               const QVariant& rate, const QString& remark)
{
    // Writes one LnkNew2 row per offer, under the same SrNo as the line it copies; an empty offer
    // list writes nothing.
    for (qint64 offer : offers)
        w.insert(QStringLiteral("LnkNew2"), stockrows::LnkNew2(w, {offer, srNo, prdId, qty, rate, remark}));
}

// The schedules of an added order: each with its offers under the links whose base is the order's
// kind (valid over the schedule's own days), its lines numbered from 1 and their monthly rows.
bool writeSchedules(DocumentRoad& road, const SourceOrders& read, qint64 sourceOrder, qint64 orderId, int docId,
                    qint64 group, qint64 party)
{
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    // The second bar follows the order's schedules.
    const QList<db::Row> schedules = read.schedules.value(sourceOrder);
    const auto& detail = road.context.progress.detail;
    // The second bar is shown only when the order has schedules and a detail callback exists; it
    // is hidden again at the end with -1, as Progress asks.
    if (detail && !schedules.isEmpty())
        detail(0, int(schedules.size()));
    int shown = 0;
    for (const db::Row& s : schedules) {
        // fill looks up references and cuts texts; a failed look-up is recorded in the writer, so
        // its state is checked before the columns are used.
        db::Columns sch = road.fill(QStringLiteral("SPOrdSch"), scheduleColumns(), s);
        if (!w.ok())
            return false;
        const qint64 schId = w.key(QStringLiteral("SPOrdSch"), QStringLiteral("SpOrdSchId"));
        w.insert(QStringLiteral("SPOrdSch"),
                 db::Columns{{QStringLiteral("SpOrdSchId"), schId}, {QStringLiteral("SPOrdId"), orderId}}.add(sch));
        // The offer is made for the schedule rather than the order: its key, number and date, the
        // party and its group, valid over the schedule's own SchFrDt to SchToDt, with no user
        // written.
        OfferedDocument offered{schId, 0, docId, QString(), s.value(QStringLiteral("SchNo")), s.value(QStringLiteral("SchDate")),
                                group, party, 0};
        offered.docType = QStringLiteral("3");
        offered.validFrom = s.value(QStringLiteral("SchFrDt"));
        offered.validTo = s.value(QStringLiteral("SchToDt"));
        offered.writeUser = false;
        QList<qint64> offers;
        // Each link that offerringLinks yields for this kind and docId gets one offer; the keys
        // are kept so every line below adds an offer line under each of them.
        for (qint64 def : road.offeringLinks(QStringLiteral("2"), docId))
            offers << WriteOffer(w, b, def, offered);
        // Numbering restarts at 1 in each schedule and advances once per line, so the offer lines
        // share the line's SrNo.
        int srNo = 0;
        for (const db::Row& l : read.schedLines.value(s.toInt(QStringLiteral("SpOrdSchId")))) {
            db::Columns line = road.fill(QStringLiteral("SpOrdSchD"), scheduleLineColumns(), l);
            if (!w.ok())
                return false;
            const QVariant prdId = valueOf(line, "DetPrdId");
            const qint64 lineId = w.key(QStringLiteral("SpOrdSchD"), QStringLiteral("SpOrdSchDId"));
            w.insert(QStringLiteral("SpOrdSchD"), db::Columns{{QStringLiteral("SpOrdSchDId"), lineId},
                                                              {QStringLiteral("SpOrdSchId"), schId},
                                                              {QStringLiteral("SrNo"), ++srNo}}
                                                      .add(line));
            // Monthly rows are grouped under the source schedule line's key, taken from the source
            // row, not from the new lineId.
            for (const db::Row& m : read.months.value(l.toInt(QStringLiteral("SpOrdSchDId")))) {
                db::Columns month = road.fill(QStringLiteral("PrdSch"), monthColumns(), m);
                if (!w.ok())
                    return false;
                w.insert(QStringLiteral("PrdSch"),
                         db::Columns{{QStringLiteral("PrdSchId"), w.key(QStringLiteral("PrdSch"), QStringLiteral("PrdSchId"))},
                                     {QStringLiteral("SpOrdSchDId"), lineId}, {QStringLiteral("SpOrdSchId"), schId},
                                     {QStringLiteral("SchPrdId"), prdId}}
                             .add(month));
            }
            // Quantity and rate come from the source line as refusedOrder read them in place; the
            // remark comes from the filled text.
            offerLine(w, offers, srNo, prdId, l.value(QStringLiteral("PrdQty")), l.value(QStringLiteral("PrdRate")),
                      valueOf(line, "PrdDRmk").toString());
        }
        if (detail)
            detail(++shown, int(schedules.size()));
    }
    if (detail && !schedules.isEmpty())
        detail(-1, 0);
    return w.ok();
}

// The checks before an order is written: every figure it copies (its header's, its terms' and
// lines', its schedules' with their lines and monthly rows) allowed, and the line check of the stock
// lines over its lines and its schedules' lines: a line's rate, and the net rate the ledger and the
// receipts' update take from it with the order's percentages, must be rates the store takes from
// outside with the line's quantities.
struct Refused {
    // A refusal names either a part or a line number; a default Refused, with neither, means the
    // order may be written.
    QString part;     // "its header", "term 1"; empty for a line
    int line = 0;     // from 1 within its order or schedule
    QString schedule; // the schedule the line stands in, if any
    LineRefusal why = LineRefusal::Figure; // a line's
    bool key = false; // `part` has a key that pairs rows and is no whole number
    bool any() const { return !part.isEmpty() || line > 0; }
};

// Only TermVal is checked as a figure; TermId goes over by name in writeOrder.
const QList<MemberColumn>& termColumns()
{
    static const QList<MemberColumn> list = MemberColumns(Fill::Unchanged, {"TermVal"});
    return list;
}

// Reads the order's figures in place (the header `h` and its rows in `read`), as SQLite will use
// them, and says where the first one not allowed stands. What the order's checks, offers and rows
// take is what was read.
Refused refusedOrder(DocumentRoad& road, db::Row& h, SourceOrders& read, qint64 sourceId)
{
    auto number = [](const db::Row& r, const char* column) { return r.toDouble(QString::fromLatin1(column)); };
    // Its percentages make the lines' net rates: read first, named after the lines as before.
    const bool header = road.readFigures(QStringLiteral("SpOrd"), orderColumns(), h);
    // operator[] hands back the stored list, so readFigures rewrites the rows writeOrder later
    // copies. For an order without lines it adds an empty list.
    QList<db::Row>& lines = read.lines[sourceId];
    for (int i = 0; i < lines.size(); ++i) {
        db::Row& l = lines[i];
        if (!road.readFigures(QStringLiteral("SpOrdDet"), orderLineColumns(), l))
            return {{}, i + 1, {}};
        // The net rate combines the line's Rate and EDRate with the header's ETRate, PackChrgRate,
        // LessOthRate and STaxRate; both it and the rate are checked against Qty and Qty1.
        const double net = OrderNetRateByRates(number(l, "Rate"), number(l, "EDRate"), number(h, "ETRate"),
                                               number(h, "PackChrgRate"), number(h, "LessOthRate"), number(h, "STaxRate"));
        if (!SourceLineAllowed({l.value(QStringLiteral("Rate")), net}, {number(l, "Qty"), number(l, "Qty1")}))
            return {{}, i + 1, {}};
        // A line whose product was left behind earlier refuses its whole order, with the Product
        // reason.
        if (road.productLeft(l.value(QStringLiteral("PrdId"))))
            return {{}, i + 1, {}, LineRefusal::Product};
    }
    for (db::Row& s : read.schedules[sourceId]) {
        // The schedule is named by its trimmed prefix and number: SchPref "A " with SchNo 4 gives
        // "A4".
        const QString schedule = s.text(QStringLiteral("SchPref")).trimmed() + QString::number(s.toInt(QStringLiteral("SchNo")));
        if (!road.readFigures(QStringLiteral("SPOrdSch"), scheduleColumns(), s))
            return {QStringLiteral("schedule ") + schedule, 0, {}};
        // Its lines and their monthly rows are paired by keys as SQLite compares them.
        if (!road.readKey(s, QStringLiteral("SpOrdSchId")))
            return {QStringLiteral("schedule ") + schedule, 0, {}, LineRefusal::Figure, true};
        // Its lines are found under the schedule key as readKey left it in place.
        QList<db::Row>& scheduled = read.schedLines[s.toInt(QStringLiteral("SpOrdSchId"))];
        for (int i = 0; i < scheduled.size(); ++i) {
            db::Row& l = scheduled[i];
            if (!road.readKey(l, QStringLiteral("SpOrdSchDId")))
                return {QStringLiteral("line %1 of schedule %2").arg(QString::number(i + 1), schedule), 0, {},
                        LineRefusal::Figure, true};
            // The && chain stops reading the monthly rows once a figure is refused, so only the
            // first refusal counts.
            bool allowed = road.readFigures(QStringLiteral("SpOrdSchD"), scheduleLineColumns(), l)
                           && SourceLineAllowed({l.value(QStringLiteral("PrdRate"))}, {number(l, "PrdQty")});
            for (db::Row& m : read.months[l.toInt(QStringLiteral("SpOrdSchDId"))])
                allowed = allowed && road.readFigures(QStringLiteral("PrdSch"), monthColumns(), m);
            if (!allowed)
                return {{}, i + 1, schedule};
            if (road.productLeft(l.value(QStringLiteral("DetPrdId"))))
                return {{}, i + 1, schedule, LineRefusal::Product};
        }
    }
    // The header's verdict, held since the start, is reported only when no line or schedule was
    // refused.
    if (!header)
        return {QStringLiteral("its header"), 0, {}};
    QList<db::Row>& terms = read.terms[sourceId];
    for (int i = 0; i < terms.size(); ++i)
        if (!road.readFigures(QStringLiteral("SPOrdTerm"), termColumns(), terms[i]))
            return {QStringLiteral("term %1").arg(i + 1), 0, {}};
    return {};
}

RoadWrite writeOrder(DocumentRoad& road, const db::Row& header, SourceOrders& read)
{
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    // A copy, so the in-place reads of refusedOrder leave the caller's row alone while the copy's
    // values are what is checked and written.
    db::Row h = header; // its figures as read
    const qint64 sourceId = h.toInt(QStringLiteral("SpOrdId"));
    const Refused refused = refusedOrder(road, h, read, sourceId);
    // A query failure inside the checks shows in the writer and stops the run; a refusal only
    // leaves this order behind.
    if (!w.ok())
        return false;
    // A refused key is reported first, then a refused line, then a named part; each note gets the
    // order's line count.
    if (refused.any()) {
        const qsizetype lines = read.lines.value(sourceId).size();
        if (refused.key)
            NoteRefusedKey(road, h, QStringLiteral("DocPref"), refused.part, lines);
        else if (refused.part.isEmpty())
            NoteRefusedLine(road, h, QStringLiteral("DocPref"), refused.line, lines, refused.schedule, refused.why);
        else
            NoteRefusedFigure(road, h, QStringLiteral("DocPref"), refused.part, lines);
        return RoadWrite::NotAdded;
    }
    // An open order offers itself, and every schedule offers itself.
    const bool offering = h.text(QStringLiteral("OrdIsOpen")).trimmed() == u"2" || !read.schedules.value(sourceId).isEmpty();
    const QString mastersLeft = road.mastersLeftBehind(read.fields.value(sourceId), offering ? QStringLiteral("2") : QString(),
                                                       int(h.toInt(QStringLiteral("DocId"))));
    if (!w.ok())
        return false;
    // A master the order needs was left behind, so the order is noted and skipped while the run
    // goes on.
    if (!mastersLeft.isEmpty()) {
        NoteLeftBehind(road, h, QStringLiteral("DocPref"), mastersLeft, read.lines.value(sourceId).size());
        return RoadWrite::NotAdded;
    }
    db::Columns order = road.fill(QStringLiteral("SpOrd"), orderColumns(), h);
    if (!w.ok())
        return false;
    // The party is the destination account key from the filled ActId; when no account of that name
    // exists it is 0, and groupOf answers for that.
    const qint64 party = valueOf(order, "ActId").toLongLong();
    const qint64 group = road.groupOf(party);
    const int docId = int(h.toInt(QStringLiteral("DocId")));
    const qint64 orderId = w.key(QStringLiteral("SpOrd"), QStringLiteral("SpOrdId"));
    // The header row gains the destination's LocId and the party's group beyond the filled
    // columns.
    w.insert(QStringLiteral("SpOrd"), db::Columns{{QStringLiteral("SpOrdId"), orderId}}
                                          .add(order)
                                          .add(QStringLiteral("LocId"), b.locId)
                                          .add(QStringLiteral("GrpId"), group));

    // An open order offers itself, whole, under each link whose base is its kind.
    QList<qint64> offers;
    // Only an open order offers itself whole, with its DocAmt; schedules make their own offers in
    // writeSchedules.
    if (h.text(QStringLiteral("OrdIsOpen")).trimmed() == u"2") {
        OfferedDocument offered{orderId, 0, docId, h.text(QStringLiteral("DocPref")), h.value(QStringLiteral("DocNo")),
                                h.value(QStringLiteral("DocDate")), group, party, h.toDouble(QStringLiteral("DocAmt"))};
        offered.docType = QStringLiteral("2");
        for (qint64 def : road.offeringLinks(QStringLiteral("2"), docId))
            offers << WriteOffer(w, b, def, offered);
    }

    // A purchase order prices the receipts of its products from its date on: their ledger follows.
    const bool ratesLedger = OrderRatesLedger(docId);
    const QDate date = text::fromIso(h.text(QStringLiteral("DocDate")).left(10));
    int srNo = 0;
    for (const db::Row& l : read.lines.value(sourceId)) {
        db::Columns line = road.fill(QStringLiteral("SpOrdDet"), orderLineColumns(), l);
        if (!w.ok())
            return false;
        // Records the product and date so the ledger of the product's receipts is brought up to
        // date from that date on.
        if (ratesLedger)
            road.moved(valueOf(line, "PrdId").toLongLong(), date);
        w.insert(QStringLiteral("SpOrdDet"),
                 db::Columns{{QStringLiteral("SPOrdDetId"), w.key(QStringLiteral("SpOrdDet"), QStringLiteral("SPOrdDetId"))},
                             {QStringLiteral("SpOrdId"), orderId}, {QStringLiteral("SrNo"), ++srNo}}
                     .add(line));
        // Offer lines take the source Qty and Rate as read, under the line's SrNo, for each offer
        // written above.
        offerLine(w, offers, srNo, valueOf(line, "PrdId"), l.value(QStringLiteral("Qty")), l.value(QStringLiteral("Rate")),
                  valueOf(line, "DRemark").toString());
    }
    for (const db::Row& t : read.terms.value(sourceId)) {
        // The term is found again by name; TermVal goes over as refusedOrder read it.
        const qint64 term = road.ref(refs::term, t.value(QStringLiteral("TermId")));
        w.insert(QStringLiteral("SPOrdTerm"),
                 {{QStringLiteral("SPOrdTermId"), w.key(QStringLiteral("SPOrdTerm"), QStringLiteral("SPOrdTermId"))},
                  {QStringLiteral("SpOrdId"), orderId}, {QStringLiteral("TermId"), term},
                  {QStringLiteral("TermVal"), t.value(QStringLiteral("TermVal"))}});
    }
    for (const db::Row& f : read.fields.value(sourceId)) {
        // Each field row's field definition is found again by name and written under the new
        // order's key.
        const qint64 field = road.ref(refs::spField, f.value(QStringLiteral("SPFldId")));
        w.insert(QStringLiteral("SpFldDet"),
                 stockrows::SpFldDet(w, orderId, field, f.value(QStringLiteral("SpFldVal")), QStringLiteral("2")));
    }
    // Schedules come last, after the order's key exists; the && skips them once an earlier insert
    // has failed.
    return w.ok() && writeSchedules(road, read, sourceId, orderId, docId, group, party);
}

} // namespace

// read lives on this frame and the lambdas capture it by reference, which holds because
// RunDocumentRoad returns before read is destroyed. prepare must fill it before write or lines use
// it.
std::optional<qint64> MergeOrders(StepContext& context, int kind, db::Error* error)
{
    context.kinds = {kind};
    SourceOrders read;
    RoadFamily family;
    family.table = QStringLiteral("SpOrd");
    family.key = QStringLiteral("SpOrdId");
    family.prefix = QStringLiteral("DocPref");
    family.ownOnly = true;
    // An order counts as present when one with its docId, number and prefix already stands in
    // SpOrd.
    family.present = [](DocumentRoad& road, int docId, qint64 docNo, const QString& prefixKey) {
        return road.presentByPrefix(QStringLiteral("SpOrd"), QStringLiteral("SpOrdId"), QStringLiteral("DocPref"), docId,
                                    docNo, prefixKey);
    };
    family.prepare = [&read](DocumentRoad& road, const QList<qint64>& orders) { return readSourceOrders(road, read, orders); };
    family.write = [&read](DocumentRoad& road, const db::Row& h) { return writeOrder(road, h, read); };
    // The line count is taken from the lines read in prepare, under the header's source key; an
    // order with none gives 0.
    family.lines = [&read](const db::Row& h) { return std::optional<qsizetype>(read.lines.value(h.toInt(QStringLiteral("SpOrdId"))).size()); };
    return RunDocumentRoad(family, context, error);
}

} // namespace merge
