#pragma once
// New keys and the writes of one save, inside the caller's transaction:
//
//   db::RowWriter w(cn);                       // a save's writer: the first failure stops the rest
//   const qint64 id = w.key("SP", "SPId");      // the column's maximum plus one, counted on
//   w.insert("SP", db::Columns{{"SPId", id}, {"DocNo", number}});
//   if (!w.ok()) return failed(w.error());
//
//   const qint64 user = db::NextKey(cn, "UserMst", "UserId", &error); // one key alone
//
// Every key of the program is its table's maximum plus one, taken here: inside BEGIN IMMEDIATE
// nobody else adds rows, so the key stays the caller's until it commits.

#include "platform/db/columns.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>

namespace db {

// Keys as the column's maximum plus one. The maximum is read once per table and column and counted
// on from there, so rows the caller writes by other means meanwhile are not seen: one allocator
// serves the writes of one save.
class KeyAllocator {
public:
    explicit KeyAllocator(const Connection& cn) : m_cn(cn) {}
    // The next key of `table`.`keyColumn`, never below `first`; 0 with `error` set when the maximum
    // could not be read. `table` may name its schema ("main.TrnTmp").
    qint64 next(const QString& table, const QString& keyColumn, Error* error, qint64 first = 1);

private:
    Connection m_cn;
    QHash<QString, qint64> m_last; // "table.column" -> the last key given
};

// One key: the column's maximum plus one, never below `first`, read inside the caller's
// transaction; 0 with `error` set when it cannot be read (cleared otherwise).
qint64 NextKey(const Connection& cn, const QString& table, const QString& keyColumn, Error* error, qint64 first = 1);

// Runs the writes of one save: the first failure is kept and every later call does nothing.
class RowWriter {
public:
    explicit RowWriter(const Connection& cn) : m_cn(cn), m_keys(cn) {}
    bool ok() const { return !m_error.isSet(); }
    const Error& error() const { return m_error; }

    void exec(const QString& sql, const Params& params);
    void insert(const QString& table, const Columns& row);
    void update(const QString& table, const Columns& row, const QString& keyColumn, qint64 key);
    // The table's next key (KeyAllocator); one that could not be read aborts (0 is never written).
    qint64 key(const QString& table, const QString& keyColumn);
    QVariant scalar(const QString& sql, const Params& params);
    void fail(const Error& e);

private:
    Connection m_cn;
    KeyAllocator m_keys;
    Error m_error;
    // Runs an insert or update of this save, prepared once by its text: a document writes many
    // rows of few shapes, and preparing a long INSERT costs about as much as running it.
    void run(const QString& sql, const Params& params);
    std::unordered_map<QString, std::unique_ptr<Statement>> m_statements;
};

} // namespace db
