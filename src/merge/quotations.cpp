/*
 * Merges the source's quotations through the shared document road: SP headers with their SPDet
 * lines and SpTerm terms. MergeQuotations builds a RoadFamily. Its prepare step reads the batch's
 * lines and terms into SourceQuotations, grouped by source header id, and its write step runs
 * writeQuotation once per header, so prepare has to run before write. writeQuotation checks every
 * line, then the header, then the terms, and writes the header, its lines and its terms only when
 * all of them pass. The column lists are built once, on first use.
 */
#include "merge/documents.h"

#include "core/stock.h"
#include "documents/store/stockrows.h"

namespace merge {

namespace {

const QList<MemberColumn>& quotationColumns()
{
    // Built once and shared. Header columns are copied unchanged, copied as text, looked up, or
    // filled from the company, year or user, or left empty.
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = MemberColumns(
            Fill::Unchanged,
            {"DocId", "SManId", "DocDate", "DueDays", "DCDate", "PODate", "DispDocDate", "BillDate", "DiscRate",
             "DiscVal", "STaxType", "STaxRate", "STaxVal", "SurRate", "SurVal", "TOTRate", "TOTVal", "AddOthRate", "AddOthVal",
             "LessOthRate", "LessOthVal", "RoundUp", "AmtRct", "IssDate", "RemvDate", "File1Id", "LRDate", "FreightVal",
             "LinkId", "DCGRN", "UpStk"});
        c << MemberColumns(Fill::AsText, {"DCNo", "PONo", "DispThrough", "DispDocNo", "Destination",
                                          "TermsDelevary", "BillNo", "IssTime", "RemvTime", "DocRmk", "VehNo", "LRNo",
                                          "FreightType", "TPTName"});
        // The header's godown and cost centre are looked for among every company's.
        c << LookupColumn("GdnId", refs::anyGodown) << LookupColumn("CostId", refs::anyCost)
          << LookupColumn("Act1Id", refs::account) << LookupColumn("Act2Id", refs::account);
        c << MemberColumn{QStringLiteral("NewID"), Fill::Company, {}} << MemberColumn{QStringLiteral("OldId"), Fill::Year, {}}
          << MemberColumn{QStringLiteral("UserId"), Fill::User, {}} << MemberColumn{QStringLiteral("SpExt"), Fill::Empty, {}};
        return c;
    }();
    return list;
}

const QList<MemberColumn>& quotationLineColumns()
{
    static const QList<MemberColumn> list = [] {
        // Line quantities and rates are copied unchanged, the register and extra columns as text.
        // The product, unit and godown are looked up.
        QList<MemberColumn> c = MemberColumns(Fill::Unchanged, {"Qty", "RetlCode", "Rate", "MRPRate", "Disc1Rate", "Disc1Val",
                                                                "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit", "Qty1", "Qty2",
                                                                "Qty3", "Qty4"});
        c << MemberColumns(Fill::AsText, {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt4", "PrdExt5"});
        c << LookupColumn("PrdId", refs::product) << LookupColumn("UnitId", refs::unit)
          << LookupColumn("PGdnId", refs::godown);
        c << MemberColumn{QStringLiteral("SPDetExt"), Fill::Empty, {}};
        return c;
    }();
    return list;
}

QVariant valueOf(const db::Columns& row, const char* column)
{
    // A column the filled row lacks gives indexOf -1, so value() returns an invalid QVariant,
    // which later reads as group id 0.
    return row.values().value(row.names().indexOf(QString::fromLatin1(column)));
}

// Filled by the family's prepare step for the whole batch and read by each header's write.
struct SourceQuotations {
    QHash<qint64, QList<db::Row>> lines; // SPId -> SPDet
    QHash<qint64, QList<db::Row>> terms; // SPId -> SpTerm
};

const QList<MemberColumn>& termColumns()
{
    // Only the term's value is checked as a figure; its TermId is resolved separately when
    // written.
    static const QList<MemberColumn> list = MemberColumns(Fill::Unchanged, {"TermVal"});
    return list;
}

RoadWrite writeQuotation(DocumentRoad& road, const db::Row& header, const SourceQuotations& read)
{
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    // Copied so that readFigures can rewrite the header's figures before they are checked and
    // filled.
    db::Row h = header; // its figures as read: what is checked and written
    const qint64 sourceId = h.toInt(QStringLiteral("SPId"));
    // A quotation moves no stock: its lines meet the stock lines' rate rule alone, and every figure
    // it copies, its header's and its terms' too, is allowed.
    QList<db::Row> lines = read.lines.value(sourceId);
    for (int i = 0; i < lines.size(); ++i) {
        db::Row& l = lines[i];
        auto number = [&l](const char* column) { return l.toDouble(QString::fromLatin1(column)); };
        const bool figures = road.readFigures(QStringLiteral("SPDet"), quotationLineColumns(), l);
        // The road reports failures through the writer, so w.ok() is checked after each road call.
        if (!w.ok())
            return false;
        if (!figures
            || !SourceLineAllowed({l.value(QStringLiteral("Rate"))},
                                  {number("Qty"), number("Qty1"), number("Qty2"), number("Qty3"), number("Qty4")})) {
            NoteRefusedLine(road, h, QStringLiteral("DocPref"), i + 1, lines.size());
            return RoadWrite::NotAdded;
        }
        // A line naming a product the product step left behind takes its quotation with it.
        const bool productLeft = road.productLeft(l.value(QStringLiteral("PrdId")));
        if (!w.ok())
            return false;
        if (productLeft) {
            NoteRefusedLine(road, h, QStringLiteral("DocPref"), i + 1, lines.size(), {}, LineRefusal::Product);
            return RoadWrite::NotAdded;
        }
    }
    QList<db::Row> terms = read.terms.value(sourceId);
    // The header is checked before the terms, and the loop stops at the first refused term; the
    // second term, for example, is noted as "term 2".
    QString refused = road.readFigures(QStringLiteral("SP"), quotationColumns(), h) ? QString() : QStringLiteral("its header");
    for (int i = 0; i < terms.size() && refused.isEmpty(); ++i)
        if (!road.readFigures(QStringLiteral("SpTerm"), termColumns(), terms[i]))
            refused = QStringLiteral("term %1").arg(i + 1);
    if (!w.ok())
        return false;
    if (!refused.isEmpty()) {
        NoteRefusedFigure(road, h, QStringLiteral("DocPref"), refused, lines.size());
        return RoadWrite::NotAdded;
    }
    // Filling runs only after every check has passed, so a refused quotation adds no row and draws
    // no key.
    db::Columns sp = road.fill(QStringLiteral("SP"), quotationColumns(), h);
    if (!w.ok())
        return false;
    // Groups come from the destination account ids the fill resolved.
    const qint64 group = road.groupOf(valueOf(sp, "Act1Id").toLongLong());
    const qint64 otherGroup = road.groupOf(valueOf(sp, "Act2Id").toLongLong());
    const qint64 spId = w.key(QStringLiteral("SP"), QStringLiteral("SPId"));
    // The prefix as text, never Null, as the copied texts are.
    const QString prefix = h.text(QStringLiteral("DocPref"));
    // Each new header gets a status of "1", a CNTId of 0 and the destination books' location.
    w.insert(QStringLiteral("SP"), stockrows::SP(spId, prefix.isNull() ? QStringLiteral("") : prefix, h.value(QStringLiteral("DocNo")))
                                       .add(sp)
                                       .add(QStringLiteral("LocId"), b.locId)
                                       .add(QStringLiteral("SttsId"), QStringLiteral("1"))
                                       .add(QStringLiteral("Grp1Id"), group)
                                       .add(QStringLiteral("Grp2Id"), otherGroup)
                                       .add(QStringLiteral("CNTId"), 0));
    // Lines are renumbered from 1 in source order.
    int srNo = 0;
    for (const db::Row& l : lines) {
        db::Columns det = road.fill(QStringLiteral("SPDet"), quotationLineColumns(), l);
        if (!w.ok())
            return false;
        w.insert(QStringLiteral("SPDet"), stockrows::SPDet(w, spId, ++srNo).add(det));
    }
    for (const db::Row& t : terms) {
        // Each term id is resolved through refs::term; its value goes over as readFigures left it.
        const qint64 term = road.ref(refs::term, t.value(QStringLiteral("TermId")));
        w.insert(QStringLiteral("SpTerm"),
                 {{QStringLiteral("SPTermId"), w.key(QStringLiteral("SpTerm"), QStringLiteral("SPTermId"))},
                  {QStringLiteral("SpId"), spId}, {QStringLiteral("TermId"), term},
                  {QStringLiteral("TermVal"), t.value(QStringLiteral("TermVal"))}});
    }
    return w.ok();
}

} // namespace

std::optional<qint64> MergeQuotations(StepContext& context, db::Error* error)
{
    // Only the quotation kind is handled in this step.
    context.kinds = {kQuotationKind};
    SourceQuotations read;
    RoadFamily family;
    family.table = QStringLiteral("SP");
    family.key = QStringLiteral("SPId");
    family.prefix = QStringLiteral("DocPref");
    family.present = PresentDocument;
    // The closures capture `read` by reference, which stays valid for the whole of RunDocumentRoad
    // below.
    family.prepare = [&read](DocumentRoad& road, const QList<qint64>& headers) {
        read.lines = road.sourceBy(QStringLiteral("SPDet"), QStringLiteral("SPId"), headers, QStringLiteral("SPDetId"));
        read.terms = road.sourceBy(QStringLiteral("SpTerm"), QStringLiteral("SpId"), headers, QStringLiteral("SPTermId"));
        return road.w.ok();
    };
    family.write = [&read](DocumentRoad& road, const db::Row& h) { return writeQuotation(road, h, read); };
    // A header's line count comes from the lines prepare read; a header without lines gives 0.
    family.lines = [&read](const db::Row& h) { return std::optional<qsizetype>(read.lines.value(h.toInt(QStringLiteral("SPId"))).size()); };
    return RunDocumentRoad(family, context, error);
}

} // namespace merge
