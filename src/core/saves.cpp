/*
 * Runs saves inside a transaction and checks whether a row changed since it was read.
 * SaveInTransaction opens a db::Transaction, calls the save, and commits only when the save
 * returned Saved. On any failure it rolls back and passes the database error to a report callback;
 * the overload that takes a prefix turns that callback into ReportSaveError. ReadRowAsRead
 * captures every column of one row. CheckRowAsRead, run inside the save's own transaction, reads
 * the row again and compares it, returning Saved, RowChanged or Failed.
 */
#include "core/saves.h"

#include "core/messages.h"
#include "core/stockcommon.h"


bool InTransaction(const db::Connection& cn)
{
    // Only an open connection with a transaction depth above zero counts; a closed connection
    // reads as no transaction.
    return cn.isOpen() && cn.transactionDepth() > 0;
}

SaveResult NoTransaction(const QString& what)
{
    // The error carries code -1 and a fixed description, so it goes through ReportSaveError like a
    // database error and the result is Failed.
    return ReportSaveError(what, {-1, QStringLiteral("The save was called without a transaction.")});
}

SaveResult ReportSaveError(const QString& errorPrefix, const db::Error& e)
{
    ShowMessage(stockdetail::errorText(errorPrefix, e), MsgInformation, QStringLiteral("Informative message"));
    return SaveResult::failed(e);
}

SaveResult SaveInTransaction(const db::Connection& cn, const std::function<SaveResult()>& save,
                             const QString& errorPrefix)
{
    return SaveInTransaction(cn, save, [&errorPrefix](const db::Error& e) { ReportSaveError(errorPrefix, e); });
}

SaveResult SaveInTransaction(const db::Connection& cn, const std::function<SaveResult()>& save,
                             const std::function<void(const db::Error&)>& reportError)
{
    db::Transaction t(cn);
    // A transaction that did not begin is reported and the save is never run.
    if (!t.active()) {
        reportError(t.error());
        return SaveResult::failed(t.error());
    }
    SaveResult r = save();
    if (!r.saved()) {
        // The save told its own failure; a refused rollback is told besides.
        if (!t.rollback())
            reportError(t.error());
        return r;
    }
    // A refused commit is rolled back; when the rollback is refused too, its description is
    // appended on a new line so one report tells both.
    if (!t.commit()) {
        db::Error e = t.error();
        if (!t.rollback())
            e.description += u'\n' + t.error().description;
        reportError(e);
        return SaveResult::failed(e);
    }
    return r;
}

RowAsRead ReadRowAsRead(const db::Connection& cn, const QString& table, const QString& keyColumn,
                        const QVariant& key, db::Error* error)
{
    RowAsRead row{table, keyColumn, key, {}};
    db::Error e;
    // Table and key column are spliced into the text and only the key is bound, which is why both
    // must be names from the program.
    const auto found = cn.one(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key}, &e);
    if (found)
        for (int i = 0; i < found->count(); ++i)
            row.values << found->value(i);
    if (error)
        *error = e;
    return row;
}

SaveResult CheckRowAsRead(const db::Connection& cn, const RowAsRead& row, const QString& errorPrefix)
{
    if (!InTransaction(cn))
        return NoTransaction(errorPrefix);
    db::Error e;
    const RowAsRead now = ReadRowAsRead(cn, row.table, row.keyColumn, row.key, &e);
    if (e)
        return ReportSaveError(errorPrefix, e);
    // The lists are compared column by column in order; a row that was read with values and has
    // gone since reads as empty and differs.
    if (now.values == row.values)
        return {};
    return ReportRowChanged();
}

SaveResult ReportRowChanged()
{
    ShowMessage(QStringLiteral("This record has been changed by another user since it was shown, so your changes "
                               "were not saved. It is shown again as it is now."),
                MsgExclamation, QStringLiteral("Record changed"));
    return {SaveResult::RowChanged, {}, {}};
}
