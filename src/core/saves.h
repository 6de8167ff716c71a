#pragma once
// What every save, delete and multi-row update shares.
//
// A save is a widget-free function over a plain struct (the record as the form holds it). It runs
// inside a transaction its caller opened and never opens one, so one save can call another inside
// its own transaction. It reports its messages itself (refusals and errors, through the message
// sink) and says how it went; the caller commits or lets the transaction roll back.
//
//   UserRecord user = ...;                              // the form's boxes copied in
//   const SaveResult r = SaveInTransaction(cn, [&] { return SaveUser(cn, user); });
//   if (r.saved()) ShowMessage("User Entry Saved.", MsgInformation);
//   else if (!r.field.isEmpty()) focus the box of r.field;
//
// A record that another workstation may edit keeps the row as it was read (RowAsRead); the save
// compares it inside its BEGIN IMMEDIATE and refuses a row changed since (RowChanged).

#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

struct SaveResult {
    enum Outcome {
        Saved,
        Refused,    // a check refused the record; `field` names the column at fault, if one is
        RowChanged, // the row changed (or went) since it was read; the form shows it as it now is
        Failed,     // the database failed
    };
    Outcome outcome = Saved;
    QString field;
    db::Error error; // Failed: what the database said (already reported)

    bool saved() const { return outcome == Saved; }
    static SaveResult refused(const QString& field = {}) { return {Refused, field, {}}; }
    static SaveResult failed(const db::Error& e) { return {Failed, {}, e}; }
};

// Whether a transaction is open on the connection; every save checks it first.
bool InTransaction(const db::Connection& cn);
// What a save returns when called without one (reported: it is a fault of the program).
SaveResult NoTransaction(const QString& what);

// Opens a transaction on `cn`, runs `save` in it and commits when it saved; otherwise everything
// it wrote is rolled back. A failure to begin or commit is reported with `errorPrefix` as the
// save's own database errors are.
SaveResult SaveInTransaction(const db::Connection& cn, const std::function<SaveResult()>& save,
                             const QString& errorPrefix);
// The same, with a report of its own for a failure to begin or commit.
SaveResult SaveInTransaction(const db::Connection& cn, const std::function<SaveResult()>& save,
                             const std::function<void(const db::Error&)>& reportError);

// For a save that writes the ids of the rows it stores into `record`: the save works on a copy,
// which `record` takes only once the commit has succeeded. A failure at any point, the COMMIT
// included, leaves `record` as it was passed, so no id of a rolled-back row can name another
// workstation's row later.
template <class Record, class Save>
SaveResult SaveInTransaction(const db::Connection& cn, Record& record, const Save& save, const QString& errorPrefix)
{
    Record attempt = record;
    const SaveResult r = SaveInTransaction(cn, [&] { return save(attempt); }, errorPrefix);
    if (r.saved())
        record = std::move(attempt);
    return r;
}

// The same, with a report of its own for a failure to begin or commit.
template <class Record, class Save>
SaveResult SaveInTransaction(const db::Connection& cn, Record& record, const Save& save,
                             const std::function<void(const db::Error&)>& reportError)
{
    Record attempt = record;
    const SaveResult r = SaveInTransaction(cn, std::function<SaveResult()>([&] { return save(attempt); }), reportError);
    if (r.saved())
        record = std::move(attempt);
    return r;
}

// Reports a database failure of a save ("(Saving user) " + the error) and returns Failed.
SaveResult ReportSaveError(const QString& errorPrefix, const db::Error& e);

// One row as a form read it: every column, to tell at save time whether it changed since.
// Table and key column are names from the program, never from input.
struct RowAsRead {
    QString table;
    QString keyColumn;
    QVariant key;
    QVariantList values; // empty: no row was read
    bool isEmpty() const { return values.isEmpty(); }
};

// Reads the row; `error` is set when the query failed (the row then reads as empty).
RowAsRead ReadRowAsRead(const db::Connection& cn, const QString& table, const QString& keyColumn,
                        const QVariant& key, db::Error* error = nullptr);

// Inside the save's transaction: Saved when the row is as read, RowChanged (with the message) when
// another user changed or deleted it since, Failed when it could not be read.
SaveResult CheckRowAsRead(const db::Connection& cn, const RowAsRead& row, const QString& errorPrefix);

// Reports that the record changed since it was read and returns RowChanged: for a save that tells
// so by other means than one row (the keys of a document's lines).
SaveResult ReportRowChanged();
