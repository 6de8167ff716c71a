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
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace report {

// Rows kept in a table whose rowid is their place in the report (1-based) and whose columns are
// named c0, c1, ..., read a block at a time. A block holds only the columns asked for so far, as
// stored; a value is made when it is asked for. The pass that adds up the totals reads a few
// numbers of each row, not its texts.
class RowStore {
public:
    RowStore(db::Connection db, QString table, int columns, int count);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int count() const { return m_count; }
    // Column k of row i (0-based); empty when the row cannot be read.
    Value value(int i, int k);

    // The outermost group level each row opens against the row before (the number of levels: none),
    // worked out as the rows were stored, so that finding a group's end reads no rows.
    void setBreaks(std::vector<quint8> breaks) { m_breaks = std::move(breaks); }
    bool hasBreaks() const { return int(m_breaks.size()) == m_count; }
    int breakAt(int i) const { return m_breaks[size_t(i)]; }

private:
    struct Stored {
        int type = 0; // SQLite's; 0: not read
        double number = 0.0;
        size_t offset = 0, size = 0; // a text's bytes in m_bytes
    };
    void load(int first);

    db::Connection m_db;
    QString m_table;
    int m_columns = 0;
    int m_count = 0;
    int m_first = 0; // the block's first row
    int m_rows = 0;  // rows in the block
    std::vector<Stored> m_block; // row by row, m_columns each
    std::string m_bytes;
    std::vector<quint8> m_breaks;
    std::vector<int> m_read;  // the columns the statement reads
    std::vector<bool> m_want; // the columns asked for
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
    // Column k of row i; empty when there is no such column or the row cannot be read.
    Value value(int i, int k)
    {
        if (k < 0)
            return {};
        if (store)
            return store->value(i, k);
        const std::vector<Value>& r = rows[size_t(i)];
        return size_t(k) < r.size() ? r[size_t(k)] : Value();
    }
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
