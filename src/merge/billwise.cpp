/*
 * Loads, edits, checks and saves the bill-wise adjustment of one document against its account's
 * open items (AgA1), with each adjustment kept as an AgA2 row. PopGrid picks the work by mode: it
 * lists open items and spreads the amount, re-opens saved adjustments plus the remaining open
 * items, or reverses saved adjustments by returning their amounts to the makers' items. The
 * BillAdjustment methods keep adjust and unAdjust in step with the rows' adjusted amounts.
 * SaveAdjustment runs CheckAdjustment first, then writes the AgA2 rows and the own on-account item
 * inside a db::Transaction opened within the caller's transaction. All database work goes through
 * Run, so a sequence of statements stops at its first error and the caller sees only that error.
 */
#include "merge/billwise.h"

#include "core/dockinds.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/db/columns.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

#include <cmath>

namespace merge {
namespace {

double round2(double v)
{
    return text::roundHalfAway(v, 2);
}

// Whole cents after two-place rounding, so comparisons are not thrown off by floating error: 0.1 +
// 0.2 and 0.3 both give 30.
qint64 cents(double v)
{
    return std::llround(round2(v) * 100.0);
}

// The extension text's first field: eight characters, trimmed and laid left.
QString extField(const QString& ext)
{
    // Cutting comes before trimming, so the result can be shorter than eight and is then padded: "
    // X12" gives "X12" followed by five spaces.
    return ext.left(8).trimmed().leftJustified(8, u' ');
}

// Stops at the first failure of a run of statements; `e` keeps it.
struct Run {
    // Held by reference, so a Run must not outlive the connection.
    const db::Connection& cn;
    // Once set, every later call returns an empty list, nullopt, 0 or nothing without touching the
    // database.
    db::Error e;
    bool ok() const { return !e.isSet(); }
    QList<db::Row> all(const QString& sql, const db::Params& p) { return ok() ? cn.all(sql, p, &e) : QList<db::Row>{}; }
    std::optional<db::Row> one(const QString& sql, const db::Params& p) { return ok() ? cn.one(sql, p, &e) : std::nullopt; }
    // Null, an invalid value and an earlier failure all give 0, so a SUM over no rows reads as 0.
    double number(const QString& sql, const db::Params& p)
    {
        if (!ok())
            return 0;
        const QVariant v = cn.scalar(sql, p, &e);
        return v.isNull() || !v.isValid() ? 0 : v.toDouble();
    }
    void exec(const QString& sql, const db::Params& p)
    {
        if (ok())
            cn.exec(sql, p, &e);
    }
    // The key column is the table name plus "Id" (AgA1 uses AgA1Id); gives 0 once a failure is
    // set.
    qint64 key(const QString& table) { return ok() ? db::NextKey(cn, table, table + QStringLiteral("Id"), &e) : 0; }
    void insert(const QString& table, const db::Columns& row)
    {
        if (ok())
            db::insertRow(cn, table, row, &e);
    }
    void update(const QString& table, const db::Columns& row, qint64 id)
    {
        if (ok())
            db::updateRow(cn, table, row, table + QStringLiteral("Id"), id, &e);
    }
};

// The document's identity: company, location, kind, prefix, number and account (the year and side
// are added where a look-up asks for them).
const QString kIdentity = QStringLiteral("NewID = ? AND LocId = ? AND DocId = ? AND upper(trim(DocPref)) = ? "
                                         "AND DocNo = ? AND ActId = ?");

// A document without a prefix has an empty one, never Null, so that its own rows find it again.
QString prefixOf(const BillDoc& d)
{
    return d.docPref.isNull() ? QStringLiteral("") : d.docPref;
}

db::Params identity(const BillDoc& d)
{
    // Values come in kIdentity's order; the prefix is trimmed and upper-cased to match
    // upper(trim(DocPref)), so " ab" and "AB" find the same rows.
    return {d.newId, d.locId, d.docId, prefixOf(d).trimmed().toUpper(), d.docNo, d.actId};
}

double adjustedSum(Run& r, int newId, qint64 itemId)
{
    // Sums what every document of the company has set against the item, in every year and on every
    // side; gives 0 when there is none.
    return r.number(QStringLiteral("SELECT SUM(AdjAmt) FROM AgA2 WHERE NewID = ? AND AgA1Id = ?"), {newId, itemId});
}

AdjRow itemRow(const db::Row& item, double available)
{
    // Only the first ten characters of DocDate are read as ISO, so any time part is ignored; drCr,
    // adjusted and adjId are left for the caller to fill.
    AdjRow row;
    row.date = QDate::fromString(item.text(QStringLiteral("DocDate")).left(10), Qt::ISODate);
    const int docId = int(item.toInt(QStringLiteral("DocId")));
    if (docId != -1)
        row.docNo = item.text(QStringLiteral("DocPref")) + item.text(QStringLiteral("DocNo"));
    row.type = GetDocTypeCode(docId);
    row.available = round2(available);
    row.itemId = item.toInt(QStringLiteral("AgA1Id"));
    return row;
}

QList<db::Row> openItems(Run& r, const Books& books, const BillDoc& d)
{
    // Items on the side opposite this document (itemSide) in the books' current year, oldest
    // first: the order in which autoAdjust spreads the amount.
    return r.all(QStringLiteral("SELECT * FROM AgA1 WHERE ActId = ? AND ActEffect = ? AND NewID = ? AND OldId = ? "
                                "ORDER BY DocDate"),
                 {d.actId, d.itemSide, d.newId, books.oldId});
}

void addOpenItems(Run& r, const Books& books, BillAdjustment& a)
{
    // Rows already in the grid, such as re-opened ones, are matched by itemId and not added again;
    // an item whose unadjusted rest is 0 cents or less is passed over.
    for (const db::Row& item : openItems(r, books, a.doc)) {
        const qint64 id = item.toInt(QStringLiteral("AgA1Id"));
        bool listed = false;
        for (const AdjRow& row : a.rows)
            listed = listed || row.itemId == id;
        if (listed)
            continue;
        const double balance = item.toDouble(QStringLiteral("DocAmt")) - adjustedSum(r, a.doc.newId, id);
        if (cents(balance) <= 0)
            continue;
        AdjRow row = itemRow(item, balance);
        // ActEffect "1" shows as Dr, and any other value as Cr.
        row.drCr = item.text(QStringLiteral("ActEffect")) == QLatin1String("1") ? QStringLiteral("Dr") : QStringLiteral("Cr");
        a.rows << row;
    }
}

QString accountName(Run& r, const Books& books, qint64 actId)
{
    if (!r.ok())
        return {};
    // Read from the masters connection; a failure lands in the Run's error, so the steps after it
    // do nothing.
    const QVariant v = books.masters.scalar(QStringLiteral("SELECT ActName FROM ActMst WHERE ActId = ?"), {actId}, &r.e);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void loadOpenBills(Run& r, const Books& books, BillAdjustment& a)
{
    // Mode 1: adjBy stays 0, preAmt is the current amount, and autoAdjust spreads the whole amount
    // oldest item first.
    a.load = AdjLoad::OpenItems;
    a.accountName = accountName(r, books, a.doc.actId);
    a.preAmt = a.doc.amount;
    addOpenItems(r, books, a);
    a.total = round2(a.doc.amount);
    a.autoAdjust();
}

void loadAdjustment(Run& r, const Books& books, BillAdjustment& a)
{
    const BillDoc& d = a.doc;
    a.load = AdjLoad::Reopen;
    a.accountName = accountName(r, books, d.actId);
    // The own item is looked up in the document's year (d.oldId), but its adjustments in the
    // books' current year (books.oldId).
    db::Params own = identity(d);
    own << d.oldId << d.ownSide;
    // preAmt starts as the own item's remaining DocAmt, and each saved adjustment is added back
    // below: own 30 plus adjustments 50 and 20 gives the 100 saved earlier.
    a.preAmt = r.number(QStringLiteral("SELECT DocAmt FROM AgA1 WHERE ") + kIdentity
                            + QStringLiteral(" AND OldId = ? AND trim(ActEffect) = ?"),
                        own);
    db::Params mine = identity(d);
    mine << books.oldId << d.ownSide;
    for (const db::Row& adj : r.all(QStringLiteral("SELECT * FROM AgA2 WHERE ") + kIdentity
                                        + QStringLiteral(" AND OldId = ? AND trim(ActEffect) = ? ORDER BY DocDate"),
                                    mine)) {
        const double amt = adj.toDouble(QStringLiteral("AdjAmt"));
        a.preAmt += amt;
        const qint64 itemId = adj.toInt(QStringLiteral("AgA1Id"));
        const std::optional<db::Row> item = r.one(QStringLiteral("SELECT * FROM AgA1 WHERE AgA1Id = ?"), {itemId});
        // A failed read ends the load; PopGrid then returns nullopt.
        if (!r.ok())
            return;
        const double docAmt = item ? item->toDouble(QStringLiteral("DocAmt")) : 0;
        AdjRow row = item ? itemRow(*item, 0) : AdjRow{};
        // Our own saved amount is given back to the item: DocAmt 100 with 80 adjusted in all, 50
        // of it ours, gives 50 + 100 − 80 = 70 available.
        row.available = round2(amt + docAmt - adjustedSum(r, d.newId, itemId));
        row.adjusted = round2(amt);
        // Kept so that SaveAdjustment can work out how much each row changed.
        row.earlier = amt;
        const QString side = item ? item->text(QStringLiteral("ActEffect")) : QString();
        row.drCr = side == QLatin1String("1") ? QStringLiteral("Dr") : side == QLatin1String("2") ? QStringLiteral("Cr") : QString();
        row.itemId = itemId;
        row.adjId = adj.toInt(QStringLiteral("AgA2Id"));
        a.rows << row;
    }
    addOpenItems(r, books, a);
    // adjBy is what other documents have set against this document's own item.
    for (const db::Row& item : r.all(QStringLiteral("SELECT AgA1Id FROM AgA1 WHERE ") + kIdentity
                                         + QStringLiteral(" AND OldId = ? AND trim(ActEffect) = ?"),
                                     own))
        a.adjBy = round2(adjustedSum(r, d.newId, item.toInt(QStringLiteral("AgA1Id"))));
    a.total = round2(d.amount);
    // Uses recalc rather than autoAdjust, so the saved amounts stay as they are.
    a.recalc();
}

// Puts `amount` back on the maker's own item of an adjustment, adding the item when it has none.
void backToMaker(Run& r, const db::Row& adj, double amount, const QString& ext, bool withSide)
{
    // The maker's item is found by the adjustment row's own company, year, location, kind, prefix,
    // number and account; withSide also matches its side.
    db::Params p{adj.value(QStringLiteral("NewID")), adj.value(QStringLiteral("OldId")), adj.value(QStringLiteral("LocId")),
                 adj.value(QStringLiteral("DocId")), adj.text(QStringLiteral("DocPref")).trimmed().toUpper(),
                 adj.value(QStringLiteral("DocNo")), adj.value(QStringLiteral("ActId"))};
    QString sql = QStringLiteral("SELECT AgA1Id, DocAmt FROM AgA1 WHERE NewID = ? AND OldId = ? AND LocId = ? AND DocId = ? "
                                 "AND upper(trim(DocPref)) = ? AND DocNo = ? AND ActId = ?");
    if (withSide) {
        sql += QStringLiteral(" AND ActEffect = ?");
        p << adj.value(QStringLiteral("ActEffect"));
    }
    const std::optional<db::Row> maker = r.one(sql, p);
    if (!r.ok())
        return;
    // An existing item gets the amount added to its DocAmt.
    if (maker) {
        r.update(QStringLiteral("AgA1"),
                 {{QStringLiteral("DocAmt"), round2(maker->toDouble(QStringLiteral("DocAmt")) + amount)}},
                 maker->toInt(QStringLiteral("AgA1Id")));
        return;
    }
    // Otherwise a new item copies the adjustment's identity columns, with the rounded amount and
    // the given extension text.
    const qint64 id = r.key(QStringLiteral("AgA1"));
    db::Columns row{{QStringLiteral("AgA1Id"), id}, {QStringLiteral("DocAmt"), round2(amount)}};
    for (const char* c : {"NewID", "OldId", "LocId", "DocId", "DocPref", "DocNo", "DocDate", "DueDate", "File1Id", "GrpId",
                          "ActId", "ActEffect"})
        row.add(QLatin1String(c), adj.value(QLatin1String(c)));
    row.add(QStringLiteral("DocRmk"), QString()).add(QStringLiteral("AgA1Ext"), ext);
    r.insert(QStringLiteral("AgA1"), row);
}

void reverseAdjustment(Run& r, const BillDoc& d)
{
    db::Params p = identity(d);
    p << d.oldId;
    // First removes the adjustments this document made against others' items, which frees those
    // items.
    r.exec(QStringLiteral("DELETE FROM AgA2 WHERE ") + kIdentity + QStringLiteral(" AND OldId = ?"), p);
    for (const db::Row& own : r.all(QStringLiteral("SELECT * FROM AgA1 WHERE ") + kIdentity + QStringLiteral(" AND OldId = ?"), p)) {
        const qint64 ownId = own.toInt(QStringLiteral("AgA1Id"));
        for (const db::Row& adj : r.all(QStringLiteral("SELECT * FROM AgA2 WHERE AgA1Id = ?"), {ownId})) {
            // Whatever others set against this document's own item goes back to them; the
            // extension is the own item's eight-character field followed by the adjustment's.
            backToMaker(r, adj, adj.toDouble(QStringLiteral("AdjAmt")),
                        extField(own.text(QStringLiteral("AgA1Ext"))) + adj.text(QStringLiteral("AgA2Ext")), false);
            r.exec(QStringLiteral("DELETE FROM AgA2 WHERE AgA2Id = ?"), {adj.value(QStringLiteral("AgA2Id"))});
        }
        r.exec(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {ownId});
    }
}

QString modeText(const QString& mode)
{
    bool ok = false;
    // " 2 " and "02" both give "2"; text that is not a number gives empty, which PopGrid treats as
    // keeping the document only.
    const int n = mode.trimmed().toInt(&ok);
    return ok ? QString::number(n) : QString();
}

} // namespace

void BillAdjustment::recalc()
{
    double sum = 0;
    for (const AdjRow& row : rows)
        sum += row.adjusted;
    adjust = round2(sum);
    // For example, total 100, adjBy 10 and rows adding to 60 give unAdjust 30.
    unAdjust = round2(total - adjBy - adjust);
}

void BillAdjustment::autoAdjust()
{
    // The rest is handed to the rows in order, each taking up to its available: 100 over rows with
    // 70 and 50 available gives 70 and 30.
    double rest = round2(total - adjBy);
    for (AdjRow& row : rows)
        row.adjusted = 0;
    for (AdjRow& row : rows) {
        if (rest <= 0)
            break;
        if (rest >= row.available) {
            row.adjusted = row.available;
            rest = round2(rest - row.available);
        } else {
            row.adjusted = rest;
            rest = 0;
        }
    }
    recalc();
}

void BillAdjustment::setAllOnAccount(bool on)
{
    allOnAccount = on;
    if (!on)
        return;
    for (AdjRow& row : rows)
        row.adjusted = 0;
    recalc();
}

BillAdjustment::EditCheck BillAdjustment::checkEdit(int row, double value) const
{
    // The tests run in order and in cents, and the first to fail is returned; the last one adds
    // the typed value to every other row: with total 100, adjBy 0 and other rows at 70, a value of
    // 40 gives OverRest.
    if (cents(value) > cents(rows.at(row).available))
        return OverItem;
    if (cents(value) > cents(total))
        return OverTotal;
    double others = value;
    for (int i = 0; i < rows.size(); ++i)
        if (i != row)
            others += rows.at(i).adjusted;
    if (cents(others) > cents(total - adjBy))
        return OverRest;
    return EditOk;
}

BillAdjustment::EditCheck BillAdjustment::setAdjusted(int row, double value)
{
    // The value is stored, and the totals updated, only on EditOk; a refused value leaves the row
    // as it was.
    const EditCheck c = checkEdit(row, value);
    if (c == EditOk) {
        rows[row].adjusted = round2(value);
        recalc();
    }
    return c;
}

QString BillAdjustment::editMessage(EditCheck check)
{
    switch (check) {
    case OverItem:
        return QStringLiteral("Adjusted amount can not be more than Doc Amount.");
    case OverTotal:
        return QStringLiteral("Adjusted amount can not be more than Total Amount.");
    case OverRest:
        return QStringLiteral("Total Adjusted amount can not be more than Total Amount.");
    case EditOk:
        break;
    }
    return {};
}

std::optional<BillAdjustment> PopGrid(const Books& books, const BillDoc& doc, const QString& mode, db::Error* error)
{
    BillAdjustment a;
    // The document is set before the mode is chosen, so a mode outside 1 to 3 returns it with no
    // rows.
    a.doc = doc;
    Run r{books.year, {}};
    const QString m = modeText(mode);
    if (m == QLatin1String("1"))
        loadOpenBills(r, books, a);
    else if (m == QLatin1String("2"))
        loadAdjustment(r, books, a);
    else if (m == QLatin1String("3")) {
        // Reversal refuses to run outside the caller's transaction and reports error number -1.
        if (!InTransaction(books.year))
            r.e = db::Error{-1, QStringLiteral("The bill-wise reversal runs inside its caller's transaction.")};
        else {
            db::Transaction t(books.year);
            // If the inner transaction does not start, its error stops reverseAdjustment and the
            // commit is never tried.
            if (!t.active())
                r.e = t.error();
            reverseAdjustment(r, doc);
            if (r.ok() && !t.commit())
                r.e = t.error();
        }
    }
    // The error is written on success as well, as an unset error.
    if (error)
        *error = r.e;
    if (!r.ok())
        return std::nullopt;
    return a;
}

bool CheckAdjustment(const BillAdjustment& a, int* failedRow)
{
    const QString title = QStringLiteral("Validation Message");
    // failedRow stays -1 unless a row's test fails.
    if (failedRow)
        *failedRow = -1;
    if (cents(a.unAdjust) < 0) {
        ShowMessage(QStringLiteral("Amount is not adjusted properly"), MsgInformation, title);
        return false;
    }
    for (int i = 0; i < a.rows.size(); ++i)
        if (cents(a.rows.at(i).available) < cents(a.rows.at(i).adjusted)) {
            ShowMessage(QStringLiteral("Amount is greater than Doc Amount."), MsgInformation, title);
            if (failedRow)
                *failedRow = i;
            return false;
        }
    // Total 100, adjBy 10, adjust 60 and unAdjust 30 add up to 100, so this test passes.
    if (cents(a.unAdjust + a.adjust + a.adjBy) != cents(a.total)) {
        ShowMessage(QStringLiteral("Amount is not adjusted properly"), MsgInformation, title);
        return false;
    }
    return true;
}

SaveResult SaveAdjustment(const Books& books, const BillAdjustment& a, int* failedRow)
{
    // A refused check writes nothing and needs no transaction.
    if (!CheckAdjustment(a, failedRow))
        return SaveResult::refused();
    if (!InTransaction(books.year))
        return NoTransaction(QStringLiteral("SaveAdjustment"));
    const BillDoc& d = a.doc;
    db::Transaction t(books.year);
    // A transaction that fails to start seeds the Run with its error, so every write below is
    // skipped and the failure path reports it.
    Run r{books.year, t.active() ? db::Error{} : t.error()};

    qint64 grpId = 0;
    if (r.ok()) {
        const QVariant g = books.masters.scalar(QStringLiteral("SELECT ActGrpId FROM ActMst WHERE ActId = ?"), {d.actId}, &r.e);
        grpId = g.isValid() && !g.isNull() ? g.toLongLong() : 0;
    }
    // These columns are shared by the AgA2 rows and the own AgA1 item; prefixOf keeps the prefix
    // from being Null.
    const db::Columns docColumns{{QStringLiteral("LocId"), d.locId},       {QStringLiteral("DocId"), d.docId},
                                 {QStringLiteral("DocPref"), prefixOf(d)},   {QStringLiteral("DocNo"), d.docNo},
                                 {QStringLiteral("DocDate"), d.docDate},   {QStringLiteral("DueDate"), d.dueDate},
                                 {QStringLiteral("File1Id"), d.file1Id},   {QStringLiteral("GrpId"), grpId},
                                 {QStringLiteral("ActId"), d.actId},       {QStringLiteral("ActEffect"), d.ownSide}};

    // A row set back to 0 cents loses its saved adjustment.
    for (const AdjRow& row : a.rows)
        if (cents(row.adjusted) == 0)
            r.exec(QStringLiteral("DELETE FROM AgA2 WHERE AgA2Id = ?"), {row.adjId});
    for (const AdjRow& row : a.rows) {
        if (cents(row.adjusted) <= 0)
            continue;
        db::Columns cols = docColumns;
        // Each adjustment carries the document's total as DocAmt and the row's share as AdjAmt.
        cols.add(QStringLiteral("AgA2Ext"), QString())
            .add(QStringLiteral("DocAmt"), round2(a.total))
            .add(QStringLiteral("AdjAmt"), round2(row.adjusted));
        // An adjId still present in AgA2 is updated; otherwise a new row is added under the next
        // key, with the item and this document's company and year.
        const bool saved = row.adjId > 0
            && r.number(QStringLiteral("SELECT COUNT(*) FROM AgA2 WHERE AgA2Id = ?"), {row.adjId}) > 0;
        if (saved) {
            r.update(QStringLiteral("AgA2"), cols, row.adjId);
        } else {
            db::Columns added{{QStringLiteral("AgA2Id"), r.key(QStringLiteral("AgA2"))},
                              {QStringLiteral("AgA1Id"), row.itemId},
                              {QStringLiteral("NewID"), d.newId},
                              {QStringLiteral("OldId"), d.oldId}};
            r.insert(QStringLiteral("AgA2"), added.add(cols));
        }
    }

    // change is preAmt − total plus each row's adjusted − earlier, which is how much the own item
    // must lose: saved 100 with 60 adjusted, now 100 with 80 adjusted, gives 20, so the own item
    // goes from 40 to 20.
    double change = round2(a.preAmt - a.total);
    for (const AdjRow& row : a.rows)
        change = round2(change + row.adjusted - row.earlier.value_or(0));

    db::Params own = identity(d);
    own << d.oldId << d.ownSide.trimmed();
    const std::optional<db::Row> item =
        r.one(QStringLiteral("SELECT * FROM AgA1 WHERE ") + kIdentity + QStringLiteral(" AND OldId = ? AND trim(ActEffect) = ?"), own);
    const auto ownColumns = [&](const db::Row* existing) {
        db::Columns cols = docColumns;
        cols.add(QStringLiteral("DocRmk"), QString())
            .add(QStringLiteral("AgA1Ext"), extField(existing ? existing->text(QStringLiteral("AgA1Ext")) : QString()));
        return cols;
    };
    const auto addOwn = [&] {
        db::Columns cols{{QStringLiteral("AgA1Id"), r.key(QStringLiteral("AgA1"))},
                         {QStringLiteral("DocAmt"), round2(a.unAdjust)},
                         {QStringLiteral("NewID"), d.newId},
                         {QStringLiteral("OldId"), d.oldId}};
        r.insert(QStringLiteral("AgA1"), cols.add(ownColumns(nullptr)));
    };
    // For a fresh load, the own item is set to unAdjust when that is above 0: an existing item is
    // updated, otherwise one is added.
    if (r.ok() && a.load != AdjLoad::Reopen) {
        if (cents(a.unAdjust) > 0) {
            if (item) {
                db::Columns cols{{QStringLiteral("DocAmt"), round2(a.unAdjust)}, {QStringLiteral("NewID"), d.newId},
                                 {QStringLiteral("OldId"), d.oldId}};
                r.update(QStringLiteral("AgA1"), cols.add(ownColumns(&*item)), item->toInt(QStringLiteral("AgA1Id")));
            } else {
                addOwn();
            }
        }
    } else if (r.ok()) {
        // For a re-opened adjustment, the existing own item moves by change and is deleted once it
        // reaches 0 cents.
        if (item) {
            const qint64 id = item->toInt(QStringLiteral("AgA1Id"));
            const double amount = round2(item->toDouble(QStringLiteral("DocAmt")) - change);
            db::Columns cols{{QStringLiteral("DocAmt"), amount}};
            r.update(QStringLiteral("AgA1"), cols.add(ownColumns(&*item)), id);
            if (cents(amount) == 0)
                r.exec(QStringLiteral("DELETE FROM AgA1 WHERE AgA1Id = ?"), {id});
        } else if (cents(a.unAdjust) > 0) {
            addOwn();
        }
    }

    // Commits only on success; on any failure the inner transaction is rolled back, its rollback
    // error is appended, and the failure is reported.
    if (r.ok() && !t.commit())
        r.e = t.error();
    if (r.ok())
        return {};
    if (!t.rollback())
        r.e.description += u' ' + t.error().description;
    ReportBillWiseError(r.e);
    return SaveResult::failed(r.e);
}

void ReportBillWiseError(const db::Error& e)
{
    // A busy database gets a message asking to save later; any other failure shows its error text,
    // with number -1 attributed to the program itself and any other number to SQLite.
    if (e.isBusy())
        ShowMessage(QStringLiteral("(Saving bill wise) Someone else on network is working on same bill OR same data. "
                                   "Please save this bill after some time. "),
                    MsgInformation, QStringLiteral("Help message - Save bill after some time"));
    else
        ShowMessage(stockdetail::errorText(QStringLiteral("(Saving bill wise): "), e,
                                           e.number == -1 ? stockdetail::kOwnSource : QStringLiteral("SQLite"))
                        + QStringLiteral("\r\rPlease save this bill after some time."),
                    MsgExclamation, QStringLiteral("Informative message"));
}

bool SaveNegative(const Books& books, const BillDoc& d, db::Error* error)
{
    Run r{books.year, {}};
    // Outside a caller's transaction the error is set first, so no statement runs.
    if (!InTransaction(books.year))
        r.e = db::Error{-1, QStringLiteral("SaveNegative runs inside its caller's transaction.")};
    std::optional<db::Transaction> t;
    if (r.ok()) {
        t.emplace(books.year);
        if (!t->active())
            r.e = t->error();
    }
    db::Params own = identity(d);
    own << d.ownSide;
    // The own item is found without OldId, by the document's identity and its own side.
    const qint64 ownId = qint64(r.number(QStringLiteral("SELECT AgA1Id FROM AgA1 WHERE ") + kIdentity
                                             + QStringLiteral(" AND ActEffect = ?"),
                                         own));
    double rest = d.amount;
    // Keeps a running rest of the new amount: an adjustment that fits whole is kept, the one that
    // crosses keeps only the rest, and later ones keep 0; the excess goes back to the makers. With
    // amount 100 and adjustments 60, 50 and 30, the results are 60, 40 (10 returned) and 0 (30
    // returned).
    for (const db::Row& adj : r.all(QStringLiteral("SELECT * FROM AgA2 WHERE AgA1Id = ?"), {ownId})) {
        const double amt = adj.toDouble(QStringLiteral("AdjAmt"));
        if (amt < rest) {
            rest -= amt;
            continue;
        }
        backToMaker(r, adj, round2(amt - rest), extField(adj.text(QStringLiteral("AgA2Ext"))), true);
        const double kept = round2(rest);
        r.update(QStringLiteral("AgA2"), {{QStringLiteral("AdjAmt"), kept}}, adj.toInt(QStringLiteral("AgA2Id")));
        if (rest > 0)
            rest -= kept;
    }
    // Zeroed adjustments of this company and year only: other books in the file are not ours.
    r.exec(QStringLiteral("DELETE FROM AgA2 WHERE AdjAmt = 0 AND NewID = ? AND OldId = ?"), {d.newId, d.oldId});
    // The whole new amount stands on the own item.
    r.exec(QStringLiteral("UPDATE AgA1 SET DocAmt = ? WHERE AgA1Id = ?"), {round2(d.amount), ownId});
    // This document's own adjustments against other items are removed as well.
    r.exec(QStringLiteral("DELETE FROM AgA2 WHERE ") + kIdentity + QStringLiteral(" AND ActEffect = ?"), own);
    // t is reached only when the Run is still ok, which means it was emplaced.
    if (r.ok() && !t->commit())
        r.e = t->error();
    if (error)
        *error = r.e;
    return r.ok();
}

} // namespace merge
