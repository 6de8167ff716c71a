#include "merge/vouchers.h"

#include "core/rates.h"
#include "merge/billwise.h"
#include "merge/documents.h"
#include "platform/text/values.h"

#include <QSet>
#include <cmath>

namespace merge {

namespace {

// An account of a group of these types keeps no bill-wise items.
const QString kExcludedGroupTypes = QStringLiteral("'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'");
// Nor does this account's opening balance.
constexpr qint64 kNoOpeningItem = 13;

QDate dayOf(const QVariant& v)
{
    return text::fromIso(v.toString().left(10));
}

// A copied amount's own side: "1" debit, anything else credit.
QString sideOf(const QVariant& effect)
{
    return effect.toString().trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2");
}

QString otherSide(const QString& side)
{
    return side == u"1" ? QStringLiteral("2") : QStringLiteral("1");
}

// The on-account items of a step, entered through the bill-wise model as its window enters them
// with the all-on-account box ticked.
class OnAccount {
public:
    // Whether the account keeps bill-wise items; false with the failure left in the writer when its
    // group could not be read.
    bool takes(DocumentRoad& road, qint64 actId)
    {
        if (const auto it = m_takes.constFind(actId); it != m_takes.constEnd())
            return *it;
        if (!road.w.ok())
            return false;
        bool failed = false;
        const bool excluded = IsAccountInGroupTypes(road.books().masters, actId, kExcludedGroupTypes, &failed);
        if (failed) {
            road.w.fail({-1, QStringLiteral("The group of account %1 could not be read.").arg(actId)});
            return false;
        }
        m_takes.insert(actId, !excluded);
        return !excluded;
    }

    // The document's amount as the account's own item, wholly on account, inside the caller's
    // transaction. Refused when the model's check refused the amount (a negative one), Failed when
    // the database failed; either was reported, and nothing of the entry stays.
    static SaveResult enter(const Books& books, const BillDoc& doc)
    {
        db::Error e;
        std::optional<BillAdjustment> adj = PopGrid(books, doc, QStringLiteral("1"), &e);
        if (!adj) {
            ReportBillWiseError(e);
            return SaveResult::failed(e);
        }
        adj->setAllOnAccount(true);
        return SaveAdjustment(books, *adj);
    }

    // The document as the model takes it, its kind, number and dates to come.
    static BillDoc document(const Books& b, qint64 actId, const QString& side, double amount)
    {
        BillDoc d;
        d.newId = b.newId;
        d.oldId = b.oldId;
        d.locId = b.locId;
        d.actId = actId;
        d.ownSide = side;
        d.itemSide = otherSide(side);
        d.dueDate = b.today;
        d.amount = amount;
        return d;
    }

private:
    QHash<qint64, bool> m_takes;
};

// What goes over of an opening balance as the source holds it; its account, key and the books'
// status and place are added.
const QList<MemberColumn>& openingColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = MemberColumns(Fill::AsText, {"DocPref", "OpRmk"});
        c << MemberColumns(Fill::Unchanged, {"DocNo", "DocDate", "OpAmt"}) << LookupColumn("CostId", refs::anyCost);
        c << MemberColumn{QStringLiteral("NewID"), Fill::Company, {}} << MemberColumn{QStringLiteral("OldId"), Fill::Year, {}}
          << MemberColumn{QStringLiteral("UserId"), Fill::User, {}} << MemberColumn{QStringLiteral("OpExt"), Fill::Empty, {}};
        return c;
    }();
    return list;
}

// A voucher's header; its key, account, group and drawee are added.
const QList<MemberColumn>& headerColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c =
            MemberColumns(Fill::Unchanged, {"DocId", "DocNo", "DocDate", "SManId", "DocAmt", "ChqDate", "LnId", "LinkId"});
        c << MemberColumns(Fill::AsText, {"DocPref", "DocTime", "ActEffect", "DocRmk", "ChqNo"})
          << LookupColumn("CostId", refs::cost);
        c << MemberColumn{QStringLiteral("NewID"), Fill::Company, {}} << MemberColumn{QStringLiteral("OldId"), Fill::Year, {}}
          << MemberColumn{QStringLiteral("UserId"), Fill::User, {}} << MemberColumn{QStringLiteral("File1Ext"), Fill::Empty, {}};
        return c;
    }();
    return list;
}

// A line on its own account (with its cost centre), and a cash line, whose account is fixed.
const QList<MemberColumn>& cashLineColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = MemberColumns(Fill::Unchanged, {"Amt", "ChqDate"});
        c << MemberColumns(Fill::AsText, {"ActEffect", "DocRmk", "ChqNo"}) << LookupColumn("DrawnBank", refs::account)
          << MemberColumn{QStringLiteral("File2Ext"), Fill::Empty, {}};
        return c;
    }();
    return list;
}
const QList<MemberColumn>& lineColumns()
{
    static const QList<MemberColumn> list = cashLineColumns() + QList<MemberColumn>{LookupColumn("ACostId", refs::anyCost)};
    return list;
}

const QList<MemberColumn>& detailColumns()
{
    static const QList<MemberColumn> list = [] {
        QList<MemberColumn> c = MemberColumns(Fill::Unchanged, {"Amt", "ChqDate"});
        c << MemberColumns(Fill::AsText, {"ActEffect", "ChqNo"}) << LookupColumn("PersId", refs::account)
          << LookupColumn("DrawnBank", refs::account) << MemberColumn{QStringLiteral("File3Ext"), Fill::Empty, {}};
        return c;
    }();
    return list;
}

// The source's rows under the vouchers about to be walked, and those its bill documents posted.
struct SourceVouchers {
    QSet<qint64> posted;
    QHash<qint64, QList<db::Row>> lines, details, notes; // by the source's File1Id
};

bool readVouchers(DocumentRoad& road, const VoucherFamily& f, SourceVouchers& read, const QList<qint64>& headers)
{
    read.posted.clear();
    // The keys were read as numbers from the source's own rows.
    for (const db::Row& r : road.source(QStringLiteral("SELECT DISTINCT EngnFrTrnId FROM MdlsDefM WHERE (MdlId = 2 OR MdlId = 6) "
                                                       "AND EngnId = 1 AND MdlDefMId <> 0 AND EngnFrTrnId IN (%1)")
                                            .arg(db::idList(headers)),
                                        {}))
        read.posted.insert(r.toInt(QStringLiteral("EngnFrTrnId")));
    read.lines = road.sourceBy(QStringLiteral("File2"), QStringLiteral("File1Id"), headers, QStringLiteral("File2Id"));
    if (f.details)
        read.details = road.sourceBy(QStringLiteral("File3"), QStringLiteral("File1Id"), headers, QStringLiteral("File3Id"));
    if (f.denominations)
        read.notes = road.sourceBy(QStringLiteral("File4"), QStringLiteral("File1Id"), headers, QStringLiteral("File4Id"));
    return road.w.ok();
}

// One account's amount on one side of a voucher: two lines on the same account and side are one
// item of the bill-wise ledger, worth both.
struct Entry {
    qint64 actId;
    QString side;
    double amount;
};

void addEntry(QList<Entry>& entries, qint64 actId, const QString& side, double amount)
{
    for (Entry& e : entries)
        if (e.actId == actId && e.side == side) {
            e.amount += amount;
            return;
        }
    entries << Entry{actId, side, amount};
}

// Runs one document's writes inside a savepoint of its own: anything but Added undoes them.
RoadWrite inSavepoint(DocumentRoad& road, const std::function<RoadWrite()>& write)
{
    db::Transaction own(road.books().year);
    if (!own.active()) {
        road.w.fail(own.error());
        return RoadWrite::Failed;
    }
    const RoadWrite written = write();
    if (written.outcome != RoadWrite::Added) {
        if (!own.rollback()) { // its writes could not be undone: the step fails with them
            road.w.fail(own.error());
            return RoadWrite::Failed;
        }
        return written;
    }
    if (!own.commit()) {
        road.w.fail(own.error());
        return RoadWrite::Failed;
    }
    return written;
}

const QList<MemberColumn>& noteColumns()
{
    static const QList<MemberColumn> list = MemberColumns(Fill::Unchanged, {"Note", "Nos"});
    return list;
}

// Reads in place the keys that pair a voucher's details with its lines, as SQLite compares them
// (a detail of line 9004.6 or a blob '9004' would land under line 9005 or 9004), and says where the
// first that is no whole number stands; empty when none is.
QString unpairedVoucher(DocumentRoad& road, const VoucherFamily& f, SourceVouchers& read, qint64 sourceId)
{
    if (!f.details || read.details.value(sourceId).isEmpty())
        return {};
    QList<db::Row>& lines = read.lines[sourceId];
    for (int i = 0; i < lines.size(); ++i)
        if (!road.readKey(lines[i], QStringLiteral("File2Id")))
            return QStringLiteral("line %1").arg(i + 1);
    QList<db::Row>& details = read.details[sourceId];
    for (int i = 0; i < details.size(); ++i)
        if (!road.readKey(details[i], QStringLiteral("File2Id")))
            return QStringLiteral("detail %1").arg(i + 1);
    return {};
}

// Reads a voucher's figures in place (its amounts, its details', its notes' counts and values), as
// SQLite will use them, and says where the first one not allowed stands, as its note names it;
// empty when it holds none.
QString refusedVoucher(DocumentRoad& road, db::Row& h, const VoucherFamily& f, SourceVouchers& read)
{
    const qint64 sourceId = h.toInt(QStringLiteral("File1Id"));
    QList<db::Row>& lines = read.lines[sourceId];
    for (int i = 0; i < lines.size(); ++i) {
        db::Row& l = lines[i];
        bool allowed = road.readFigures(QStringLiteral("File2"), f.lineAccount ? cashLineColumns() : lineColumns(), l);
        if (f.details)
            for (db::Row& d : read.details[sourceId])
                if (d.toInt(QStringLiteral("File2Id")) == l.toInt(QStringLiteral("File2Id")))
                    allowed = allowed && road.readFigures(QStringLiteral("File3"), detailColumns(), d);
        if (!allowed)
            return QStringLiteral("line %1").arg(i + 1);
    }
    QList<db::Row>& notes = read.notes[sourceId];
    for (int i = 0; i < notes.size(); ++i)
        if (!road.readFigures(QStringLiteral("File4"), noteColumns(), notes[i]))
            return QStringLiteral("note %1").arg(i + 1);
    return road.readFigures(QStringLiteral("File1"), headerColumns(), h) ? QString() : QStringLiteral("its header");
}

// Writes one source voucher as a whole (inside inSavepoint). One holding a figure not allowed is
// left behind and logged. An amount whose on-account entry the model refuses gets no item; when an
// entry fails, the voucher is undone and logged as not merged, and the step goes on.
RoadWrite writeVoucher(DocumentRoad& road, const db::Row& source, const VoucherFamily& f, SourceVouchers& read,
                       OnAccount& onAccount)
{
    db::Row h = source; // its figures as read: what is checked, entered and written
    const qint64 sourceId = h.toInt(QStringLiteral("File1Id"));
    if (read.posted.contains(sourceId))
        return RoadWrite::NotAdded; // the bill document's posting goes over with the bill
    const QString unpaired = unpairedVoucher(road, f, read, sourceId);
    if (!road.w.ok())
        return RoadWrite::Failed;
    if (!unpaired.isEmpty()) {
        NoteRefusedKey(road, h, QStringLiteral("DocPref"), unpaired, read.lines.value(sourceId).size(),
                       QStringLiteral("Voucher"));
        return RoadWrite::NotAdded;
    }
    const QString refused = refusedVoucher(road, h, f, read);
    if (!road.w.ok())
        return RoadWrite::Failed;
    if (!refused.isEmpty()) {
        NoteRefusedFigure(road, h, QStringLiteral("DocPref"), refused, read.lines.value(sourceId).size(),
                          QStringLiteral("Voucher"));
        return RoadWrite::NotAdded;
    }
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    const qint64 actId = road.ref(refs::account, h.value(QStringLiteral("ActId")));
    const qint64 group = road.groupOf(actId);
    const qint64 drawee = f.drawee ? road.ref(refs::account, h.value(QStringLiteral("DrawnBank"))) : 0;
    db::Columns header = road.fill(QStringLiteral("File1"), headerColumns(), h);
    if (!w.ok())
        return RoadWrite::Failed;
    const qint64 file1Id = w.key(QStringLiteral("File1"), QStringLiteral("File1Id"));
    header.add(QStringLiteral("File1Id"), file1Id)
        .add(QStringLiteral("SttsId"), b.stockStatus)
        .add(QStringLiteral("LocId"), b.locId)
        .add(QStringLiteral("ActId"), actId)
        .add(QStringLiteral("GrpId"), group)
        .add(QStringLiteral("DrawnBank"), drawee);
    w.insert(QStringLiteral("File1"), header);

    QList<Entry> entries;
    if (f.billWise)
        addEntry(entries, actId, sideOf(h.value(QStringLiteral("ActEffect"))), h.toDouble(QStringLiteral("DocAmt")));
    for (const db::Row& l : read.lines.value(sourceId)) {
        const qint64 lineAct = f.lineAccount ? f.lineAccount : road.ref(refs::account, l.value(QStringLiteral("ActId")));
        const qint64 lineGroup = f.lineAccount ? f.lineGroup : road.groupOf(lineAct);
        db::Columns line = road.fill(QStringLiteral("File2"), f.lineAccount ? cashLineColumns() : lineColumns(), l);
        if (!w.ok())
            return RoadWrite::Failed;
        const qint64 file2Id = w.key(QStringLiteral("File2"), QStringLiteral("File2Id"));
        line.add(QStringLiteral("File2Id"), file2Id)
            .add(QStringLiteral("File1Id"), file1Id)
            .add(QStringLiteral("ActId"), lineAct)
            .add(QStringLiteral("GrpId"), lineGroup);
        w.insert(QStringLiteral("File2"), line);
        if (f.billWise)
            addEntry(entries, lineAct, sideOf(l.value(QStringLiteral("ActEffect"))), l.toDouble(QStringLiteral("Amt")));
        if (!f.details)
            continue;
        const qint64 sourceLine = l.toInt(QStringLiteral("File2Id"));
        for (const db::Row& d : read.details.value(sourceId)) {
            if (d.toInt(QStringLiteral("File2Id")) != sourceLine)
                continue;
            db::Columns detail = road.fill(QStringLiteral("File3"), detailColumns(), d);
            if (!w.ok())
                return RoadWrite::Failed;
            detail.add(QStringLiteral("File3Id"), w.key(QStringLiteral("File3"), QStringLiteral("File3Id")))
                .add(QStringLiteral("File1Id"), file1Id)
                .add(QStringLiteral("File2Id"), file2Id);
            w.insert(QStringLiteral("File3"), detail);
        }
    }
    for (const db::Row& n : read.notes.value(sourceId))
        w.insert(QStringLiteral("File4"), {{QStringLiteral("File4Id"), w.key(QStringLiteral("File4"), QStringLiteral("File4Id"))},
                                           {QStringLiteral("File1Id"), file1Id},
                                           {QStringLiteral("Note"), n.value(QStringLiteral("Note"))},
                                           {QStringLiteral("Nos"), n.value(QStringLiteral("Nos"))}});
    if (!w.ok())
        return RoadWrite::Failed;

    for (const Entry& e : entries) {
        const bool takes = onAccount.takes(road, e.actId);
        if (!w.ok())
            return RoadWrite::Failed;
        if (!takes)
            continue;
        BillDoc doc = OnAccount::document(b, e.actId, e.side, e.amount);
        doc.docId = int(h.toInt(QStringLiteral("DocId")));
        doc.docPref = h.text(QStringLiteral("DocPref"));
        doc.docNo = h.toInt(QStringLiteral("DocNo"));
        doc.docDate = dayOf(h.value(QStringLiteral("DocDate")));
        doc.file1Id = file1Id;
        // A refused amount gets no item and the voucher goes on: the refusal would come again on
        // every run. A failed entry undoes the voucher, which a later run may bring.
        const SaveResult entered = OnAccount::enter(b, doc);
        if (entered.outcome == SaveResult::Refused)
            continue;
        if (!entered.saved()) {
            road.context.notes.leftBehind(QStringLiteral("Voucher %1%2 (kind %3) of %4 not merged: its bill-wise adjustment failed")
                                              .arg(doc.docPref.trimmed())
                                              .arg(doc.docNo)
                                              .arg(doc.docId)
                                              .arg(LogDate(doc.docDate)),
                                          1, read.lines.value(sourceId).size());
            return RoadWrite::NotAdded;
        }
    }
    return RoadWrite::Added;
}

// Writes one source opening balance on the destination account (inside inSavepoint), as a voucher
// is written; one whose amount is not allowed is left behind and logged.
RoadWrite writeOpening(DocumentRoad& road, const db::Row& source, qint64 actId, OnAccount& onAccount)
{
    db::RowWriter& w = road.w;
    const Books& b = road.books();
    db::Row r = source; // its amount as read: what is written and entered
    const bool figures = road.readFigures(QStringLiteral("OpBal"), openingColumns(), r);
    if (!w.ok())
        return RoadWrite::Failed;
    if (!figures) {
        road.context.notes.leftBehind(
            QStringLiteral("Opening balance of account %1 not merged: a figure of it is not allowed").arg(actId), 0, 1);
        return RoadWrite::NotAdded;
    }
    db::Columns row = road.fill(QStringLiteral("OpBal"), openingColumns(), r);
    if (!w.ok())
        return RoadWrite::Failed;
    row.add(QStringLiteral("OpBalId"), w.key(QStringLiteral("OpBal"), QStringLiteral("OpBalId")))
        .add(QStringLiteral("SttsId"), b.stockStatus)
        .add(QStringLiteral("LocId"), b.locId)
        .add(QStringLiteral("ActId"), actId);
    w.insert(QStringLiteral("OpBal"), row);
    if (!w.ok())
        return RoadWrite::Failed;
    if (actId != kNoOpeningItem) {
        const bool takes = onAccount.takes(road, actId);
        if (!w.ok())
            return RoadWrite::Failed;
        const double amount = r.toDouble(QStringLiteral("OpAmt"));
        BillDoc doc = OnAccount::document(b, actId, amount >= 0 ? QStringLiteral("1") : QStringLiteral("2"), std::abs(amount));
        doc.docId = -1;
        doc.docDate = b.yearFrom;
        if (takes && OnAccount::enter(b, doc).outcome == SaveResult::Failed) {
            road.context.notes.leftBehind(QStringLiteral("Opening balance of account %1 not merged: its bill-wise adjustment failed")
                                              .arg(actId),
                                          0, 1);
            return RoadWrite::NotAdded;
        }
    }
    return RoadWrite::Added;
}

} // namespace

std::optional<qint64> MergeOpeningBalances(StepContext& context, db::Error* error)
{
    const Books& b = context.destination;
    if (error)
        *error = {};
    // Only a source year that begins inside the open one brings its opening balances.
    if (!b.inYear(context.source.yearFrom))
        return 0;
    DocumentRoad road(context);
    db::RowWriter& w = road.w;
    OnAccount onAccount;
    auto fail = [&]() -> std::optional<qint64> {
        if (error)
            *error = w.error();
        return std::nullopt;
    };
    if (context.progress.start)
        context.progress.start(0);
    const QList<db::Row> rows = road.source(QStringLiteral("SELECT * FROM OpBal WHERE NewId = ? AND OldId = ? ORDER BY OpBalId"),
                                            {context.source.newId, context.source.oldId});
    if (!w.ok())
        return fail();
    if (context.progress.start)
        context.progress.start(int(rows.size()));
    qint64 added = 0;
    for (const db::Row& r : rows) {
        const qint64 actId = road.ref(refs::account, r.value(QStringLiteral("ActId")));
        // An account the destination lacks, or one with its opening balance (this step's too), is passed over.
        const QVariant held = actId == 0 ? QVariant()
                                         : road.first("SELECT OpBalId FROM OpBal WHERE NewID = ?1 AND OldId = ?2 AND ActId = ?3",
                                                      {b.newId, b.oldId, actId});
        if (!w.ok())
            return fail();
        if (actId != 0 && held.isNull()) {
            const RoadWrite written = inSavepoint(road, [&] { return writeOpening(road, r, actId, onAccount); });
            if (written.outcome == RoadWrite::Failed || !w.ok())
                return fail();
            if (written.outcome == RoadWrite::Added)
                ++added;
        }
        if (context.progress.advance)
            context.progress.advance();
    }
    return added;
}

std::optional<qint64> MergeVouchers(StepContext& context, const VoucherFamily& f, db::Error* error)
{
    context.kinds = f.kinds;
    SourceVouchers read;
    OnAccount onAccount;
    RoadFamily family;
    family.table = QStringLiteral("File1");
    family.key = QStringLiteral("File1Id");
    family.prefix = QStringLiteral("DocPref");
    family.present = [](DocumentRoad& road, int docId, qint64 docNo, const QString& prefixKey) {
        return road.presentByPrefix(QStringLiteral("File1"), QStringLiteral("File1Id"), QStringLiteral("DocPref"), docId, docNo,
                                    prefixKey);
    };
    family.prepare = [&](DocumentRoad& road, const QList<qint64>& headers) { return readVouchers(road, f, read, headers); };
    family.write = [&](DocumentRoad& road, const db::Row& h) {
        return inSavepoint(road, [&] { return writeVoucher(road, h, f, read, onAccount); });
    };
    family.lines = [&read](const db::Row& h) -> std::optional<qsizetype> {
        const qint64 sourceId = h.toInt(QStringLiteral("File1Id"));
        if (read.posted.contains(sourceId))
            return std::nullopt; // the bill document's posting goes over with the bill
        return read.lines.value(sourceId).size();
    };
    family.noun = QStringLiteral("Voucher");
    return RunDocumentRoad(family, context, error);
}

} // namespace merge
