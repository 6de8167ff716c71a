#pragma once
// Lays fetched rows out into pages (used by the engine). The main report's rows stay in a temporary
// table of the report's own connection: one pass works out the page breaks from line heights and
// adds up every total; a page is filled when it is written or shown.

#include "platform/db/connection.h"
#include "platform/report/document.h"
#include "platform/report/engine.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace report {

// Rows kept in a table whose rowid is their place in the report (1-based), read a block at a time.
class RowStore {
public:
    RowStore(db::Connection db, QString table, int columns, int count);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int count() const { return m_count; }
    // Row i (0-based). The reference holds until the next call.
    const std::vector<Value>& row(int i);

private:
    db::Connection m_db;
    QString m_table;
    int m_columns = 0;
    int m_count = 0;
    int m_first = 0; // the block's first row
    std::vector<std::vector<Value>> m_block;
    sqlite3_stmt* m_stmt = nullptr;
};

// A column of a fetched row as a report value: numbers as numbers, anything else as text.
Value columnValue(sqlite3_stmt* stmt, int column);

struct ReportData {
    const ReportDef* def = nullptr;
    std::vector<std::vector<Value>> rows; // a subreport's rows, in report order; columns by Expr::slot
    std::shared_ptr<RowStore> store;      // the main report's rows
    QHash<QString, Value> formulas;       // set by the program, by upper-case name
    int linkSlot = -1;                    // subreport: the column of its link field
    int masterSlot = -1;                  // subreport: the main report's column it is linked to

    int count() const { return store ? store->count() : int(rows.size()); }
    const std::vector<Value>& row(int i) { return store ? store->row(i) : rows[size_t(i)]; }
};

// The key under which a linked value is matched (a number stored as text matches the number).
QString linkKey(const Value& v);

// The layout of a report made a block of rows at a time. data[0] is the main report, the rest the
// subreports in template order.
class LayoutPass {
public:
    LayoutPass(std::shared_ptr<const Template> t, std::vector<ReportData> data, const ProgressFn& progress);
    bool begin(QString* error, bool* cancelled); // false: no room on the page for the report's lines
    bool advance(int rows);                      // lays out up to `rows` more rows; false when cancelled
    bool done() const;
    int rowsDone() const;
    int rowCount() const;
    // The document's pages come from this layout from now on (once done).
    void finish(Document& out) const;
    // Of a layout of the report's first rows only: its first page when those rows settle it, with an
    // empty page count.
    std::optional<OutPage> settledFirstPage();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// data[0] is the main report, the rest the subreports in template order. On success the document's
// pages come from the layout, which keeps the template and the data for as long as the document lives.
bool layoutReport(std::shared_ptr<const Template> t, std::vector<ReportData> data, const ProgressFn& progress,
                  Document& out, QString* error, bool* cancelled);

} // namespace report
