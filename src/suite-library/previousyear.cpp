/*
 * Finds the company's previous financial year in the system file and works with it. lastYearRow is
 * the shared query behind both the existence check and the opener; the opener also validates the
 * stored file name and opens the file through the checked open. Two more helpers read a sales sum
 * from the current year file and rewrite document references in the two bill-wise ledger tables,
 * inside the caller's transaction.
 */
#include "suite-library/previousyear.h"

#include "core/messages.h"
#include "core/queries.h"
#include "core/session.h"
#include "core/stockcommon.h"
#include "platform/db/filecheck.h"
#include "platform/text/values.h"

namespace {

std::optional<db::Row> lastYearRow(const Books& books, db::Error* e)
{
    // The previous year must end exactly on the day before yearFrom. When several rows match,
    // ordering by OldId makes one returns the lowest.
    return books.system.one(QStringLiteral("SELECT OldId, dbName FROM OldMst WHERE NewId = ? AND OldToDt = ? ORDER BY OldId"),
                            {books.newId, text::toIso(books.yearFrom.addDays(-1))}, e);
}

void report(const QString& tag, const QString& description)
{
    ShowMessage(tag + description, MsgInformation, QStringLiteral("Information message"));
}

} // namespace

bool CheckLastYear(const Books& books)
{
    db::Error e;
    const bool found = lastYearRow(books, &e).has_value();
    if (e)
        report(QStringLiteral("(Util-01/20 Check Last Year) "), stockdetail::errorText({}, e));
    return found;
}

db::Connection OpenLastYearConnection(const Books& books, int* oldId)
{
    const QString tag = QStringLiteral("(Util-01/19 Last connection) ");
    db::Error e;
    const auto row = lastYearRow(books, &e);
    if (e) {
        report(tag, stockdetail::errorText({}, e));
        return {};
    }
    if (!row)
        return {};
    const QString name = row->text(QStringLiteral("dbName")).trimmed();
    // A name that IsPlainFileName rejects is refused and reported before any file is opened.
    if (!IsPlainFileName(name)) {
        report(tag, QStringLiteral("The year file name \"%1\" is not a file of the program folder.").arg(name));
        return {};
    }
    db::FileCheck check;
    db::Connection cn = db::openChecked(books.file(name), &check);
    if (!check.ok()) {
        report(tag, check.message);
        return {};
    }
    // oldId is written only after the file has opened and passed its check, so on any failure the
    // caller's value is left as it was.
    if (oldId)
        *oldId = int(row->toInt(QStringLiteral("OldId")));
    return cn;
}

double GetPartySalesValue(const Books& books, qint64 act1Id, const QDate& from, const QDate& to)
{
    QString sql = QStringLiteral("SELECT SUM(SPDet.Qty * SPDet.Rate) FROM SP JOIN SPDet ON SP.SPId = SPDet.SPId "
                                 "WHERE SP.NewID = ? AND SP.OldId = ? AND SP.DocId = 165 AND SP.DocDate >= ? AND SP.DocDate <= ?");
    db::Params params{books.newId, books.oldId, text::toIso(from), text::toIso(to)};
    // An act1Id of 0 or below drops the party filter, so every party's lines are summed.
    if (act1Id > 0) {
        sql += QStringLiteral(" AND SP.Act1Id = ?");
        params << act1Id;
    }
    return NumValue(GetValue(books.year, sql, params));
}

SaveResult UpdateAdjustmentDocRef(const Books& books, const QString& oldPref, qint64 oldNo, const QString& newPref,
                                  qint64 newNo, int docId)
{
    const QString tag = QStringLiteral("(Renumbering the bill-wise ledger) ");
    if (!InTransaction(books.year))
        return NoTransaction(tag);
    // Both tables get the same update with the same parameters. A failure on AgA2 leaves AgA1
    // already changed, so the caller's transaction has to be rolled back to undo it.
    for (const char* table : {"AgA1", "AgA2"}) {
        db::Error e;
        // The table name comes only from the two literals above, so it is spliced into the text;
        // every value is bound.
        if (books.year.exec(QStringLiteral("UPDATE %1 SET DocPref = ?, DocNo = ? WHERE NewID = ? AND OldId = ? AND DocId = ? "
                                           "AND DocPref = ? COLLATE BINARY AND DocNo = ?")
                                .arg(QLatin1String(table)),
                            {newPref, newNo, books.newId, books.oldId, docId, oldPref, oldNo}, &e)
            < 0)
            return ReportSaveError(tag, e);
    }
    return {};
}
