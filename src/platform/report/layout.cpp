#include "platform/report/layout.h"

#include "platform/text/values.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace report {

// ---------------------------------------------------------------- rows

Value columnValue(sqlite3_stmt* stmt, int k)
{
    switch (sqlite3_column_type(stmt, k)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Value::ofNumber(double(sqlite3_column_int64(stmt, k)));
    case SQLITE_FLOAT:
        return Value::ofNumber(sqlite3_column_double(stmt, k));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, k));
        return Value::ofText(QString::fromUtf8(text, sqlite3_column_bytes(stmt, k)));
    }
    }
}

namespace {
constexpr int kBlock = 512; // rows read at a time
} // namespace

RowStore::RowStore(db::Connection db, QString table, int columns, int count)
    : m_db(std::move(db)), m_table(std::move(table)), m_columns(columns), m_count(count)
{
}

RowStore::~RowStore()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void RowStore::load(int first)
{
    m_first = first;
    m_rows = 0;
    m_block.clear();
    m_bytes.clear();
    std::vector<int> read;
    for (int k = 0; k < m_columns; ++k)
        if (m_want[size_t(k)])
            read.push_back(k);
    if (read != m_read) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_read = read;
        QStringList names;
        for (int k : m_read)
            names << QStringLiteral("c%1").arg(k);
        const QByteArray sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ? AND ?").arg(names.join(u','), m_table).toUtf8();
        sqlite3_prepare_v2(m_db.handle(), sql.constData(), int(sql.size()), &m_stmt, nullptr);
    }
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_bind_int64(m_stmt, 1, m_first + 1);
    sqlite3_bind_int64(m_stmt, 2, m_first + kBlock);
    while (sqlite3_step(m_stmt) == SQLITE_ROW) {
        const size_t at = m_block.size();
        m_block.resize(at + size_t(m_columns));
        for (int j = 0; j < int(m_read.size()); ++j) {
            Stored& c = m_block[at + size_t(m_read[size_t(j)])];
            c.type = sqlite3_column_type(m_stmt, j);
            if (c.type == SQLITE_INTEGER) {
                c.number = double(sqlite3_column_int64(m_stmt, j));
            } else if (c.type == SQLITE_FLOAT) {
                c.number = sqlite3_column_double(m_stmt, j);
            } else if (c.type != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, j));
                c.offset = m_bytes.size();
                c.size = size_t(sqlite3_column_bytes(m_stmt, j));
                m_bytes.append(text, c.size);
            }
        }
        ++m_rows;
    }
}

Value RowStore::value(int i, int k)
{
    if (k < 0 || k >= m_columns || i < 0 || i >= m_count)
        return {};
    if (m_want.empty())
        m_want.assign(size_t(m_columns), false);
    const bool inBlock = i >= m_first && i < m_first + m_rows;
    if (!inBlock || !m_want[size_t(k)]) {
        m_want[size_t(k)] = true;
        // Reading goes forward; a step back (a group's first row) finds the block still there.
        load(inBlock ? m_first : std::max(0, i - 16));
        if (i < m_first || i >= m_first + m_rows)
            return {}; // a read that failed: empty values rather than a crash
    }
    const Stored& c = m_block[size_t(i - m_first) * size_t(m_columns) + size_t(k)];
    switch (c.type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return Value::ofNumber(c.number);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return Value::ofText(QString::fromUtf8(m_bytes.data() + c.offset, qsizetype(c.size)));
    default:
        return {};
    }
}

QString linkKey(const Value& v)
{
    switch (v.type) {
    case Value::Null:
        return QStringLiteral("\x01");
    case Value::Number:
        return QString::number(v.number, 'g', 17);
    case Value::Date:
        return v.date.toString(Qt::ISODate);
    case Value::Text: {
        bool ok = false;
        const double d = v.text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return QString::number(d, 'g', 17);
        return v.text.trimmed().toUpper();
    }
    }
    return {};
}

namespace {

using RowList = std::vector<int>;

// One line waiting to be evaluated: a line of a band with the row it shows and the rows its totals add.
struct Pending {
    const BandLine* line = nullptr; // null: a blank line of a 'space'
    ReportData* data = nullptr;
    std::shared_ptr<const RowList> rows;
    int pos = -1;     // position in rows of the current row; -1 none
    int begin = 0;    // positions of the rows that totals add up, inclusive
    int end = -1;
    int mainPos = -1; // the main report's row in effect (for page headers and footers)
    bool keepWithNext = false;
    double height = 0.0;
    int header = -1; // a line of the main report's header of this group level
};

constexpr int kOutsideGroups = -2; // Pending::header of the report footer's lines

// The groups the current row belongs to: their first and last rows, per level.
struct GroupState {
    std::vector<int> begin, end;
};

// A place in the stream of the main report's lines: the row that made it (the row count for the
// report footer) and the line among that row's.
struct LineId {
    int row = 0;
    int line = 0;
    bool operator<(const LineId& o) const { return row != o.row ? row < o.row : line < o.line; }
};

// A total over a range of rows, as a page asks for it.
struct TotalKey {
    const Expr* call;
    const RowList* rows;
    int begin, end;
    bool operator==(const TotalKey& o) const { return call == o.call && rows == o.rows && begin == o.begin && end == o.end; }
};
inline size_t qHash(const TotalKey& k, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(k.call), quintptr(k.rows), k.begin, k.end);
}
using TotalCache = QHash<TotalKey, Value>;

// A total being added up, row by row.
struct Accumulator {
    double sum = 0.0, carry = 0.0; // compensated, so a year of amounts adds up to the cent
    int count = 0;
    Value best;

    void add(const Value& v, const QString& f)
    {
        if (v.isNull())
            return;
        ++count;
        const double x = v.toNumber();
        const double t = sum + x;
        carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
        if (best.isNull() || (f == u"min" ? compareValues(v, best) < 0 : compareValues(v, best) > 0))
            best = v;
    }
    void addRow() { ++count; }
    Value result(const QString& f) const
    {
        if (f == u"sum")
            return Value::ofNumber(sum + carry);
        if (f == u"count")
            return Value::ofNumber(count);
        if (f == u"avg")
            return Value::ofNumber(count ? (sum + carry) / count : 0.0);
        return best;
    }
};

// Notes a total that reaches the last of the rows read so far (the first page of a first rows' layout).
struct Watch {
    const RowList* rows = nullptr;
    int last = 0;
    bool hit = false;
};

class Context : public EvalContext {
public:
    Context(ReportData& data, const RowList* rows, int pos, int begin, int end, TotalCache* cache, int page = 1, int pages = 1,
            Watch* watch = nullptr)
        : m_data(data), m_rows(rows), m_pos(pos), m_begin(begin), m_end(end), m_cache(cache), m_page(page), m_pages(pages),
          m_watch(watch)
    {
    }

    Value field(const Expr& e) override
    {
        if (!m_rows || m_pos < 0 || m_pos >= int(m_rows->size()) || e.slot < 0)
            return {};
        return m_data.value((*m_rows)[size_t(m_pos)], e.slot);
    }

    Value formula(const QString& name, int depth) override
    {
        if (!m_data.formulas.isEmpty()) {
            const auto it = m_data.formulas.constFind(name.toUpper());
            if (it != m_data.formulas.constEnd())
                return it.value();
        }
        const FormulaDef* f = m_data.def->formula(name);
        if (!f || !f->expr)
            return {};
        return evaluate(*f->expr, *this, depth);
    }

    Value aggregate(const Expr& call, int depth) override
    {
        const TotalKey key{&call, m_rows, m_begin, m_end};
        if (m_watch && m_rows == m_watch->rows && m_end >= m_watch->last)
            m_watch->hit = true;
        if (m_cache) {
            const auto it = m_cache->constFind(key);
            if (it != m_cache->constEnd())
                return it.value();
        }
        // Totals of the main report were added up in its one pass; a subreport's few rows are added here.
        Accumulator a;
        if (m_rows) {
            for (int i = std::max(0, m_begin); i <= m_end && i < int(m_rows->size()); ++i) {
                if (call.args.empty()) {
                    a.addRow();
                    continue;
                }
                Context row(m_data, m_rows, i, m_begin, m_end, m_cache, m_page, m_pages, m_watch);
                a.add(evaluate(*call.args[0], row, depth), call.name);
            }
        }
        const Value result = a.result(call.name);
        if (m_cache)
            m_cache->insert(key, result);
        return result;
    }

    int pageNumber() const override { return m_page; }
    int pageCount() const override { return m_pages; }

private:
    ReportData& m_data;
    const RowList* m_rows;
    int m_pos, m_begin, m_end;
    TotalCache* m_cache;
    int m_page, m_pages;
    Watch* m_watch;
};

// One column of a row; nothing when the row could not be read.
Value cell(ReportData& data, int row, int slot)
{
    return data.value(row, slot);
}

// Every total that an expression reaches, through the template's formulas too.
void collectTotals(const ExprPtr& e, const ReportData& data, std::vector<const Expr*>& out, QSet<QString>& seen)
{
    if (!e)
        return;
    if (e->kind == Expr::Call && isAggregateName(e->name)) {
        if (std::find(out.begin(), out.end(), e.get()) == out.end())
            out.push_back(e.get());
        return;
    }
    if (e->kind == Expr::Formula) {
        const QString name = e->name.toUpper();
        if (!data.formulas.contains(name) && !seen.contains(name)) {
            seen.insert(name);
            if (const FormulaDef* f = data.def->formula(e->name))
                collectTotals(f->expr, data, out, seen);
        }
        return;
    }
    for (const ExprPtr& a : e->args)
        collectTotals(a, data, out, seen);
}

class Layout : public PageSource {
public:
    Layout(std::shared_ptr<const Template> t, std::vector<ReportData> data, const ProgressFn& progress)
        : m_tp(std::move(t)), m_t(*m_tp), m_data(std::move(data)), m_main(m_data[0]), m_progress(progress)
    {
        m_base = m_t.page.fontSize;
        m_grid = m_t.gridWidth();
    }

    // Makes ready for the pass: the subreports' indexes, the report header and the pass's start.
    bool begin(QString* error, bool* cancelled)
    {
        m_error = error;
        m_cancelled = cancelled;
        // Rows of linked subreports, by the value of their link field.
        m_subIndex.resize(m_data.size());
        m_subRows.resize(m_data.size());
        for (size_t s = 1; s < m_data.size(); ++s) {
            ReportData& d = m_data[s];
            if (d.linkSlot < 0) {
                auto all = std::make_shared<RowList>(d.rows.size());
                for (size_t i = 0; i < all->size(); ++i)
                    (*all)[i] = int(i);
                m_subAll.push_back(all);
                continue;
            }
            m_subAll.push_back(nullptr);
            for (int r = 0; r < int(d.rows.size()); ++r)
                m_subIndex[s][linkKey(d.rows[size_t(r)][size_t(d.linkSlot)])].push_back(r);
        }

        auto all = std::make_shared<RowList>(size_t(m_main.count()));
        for (size_t i = 0; i < all->size(); ++i)
            (*all)[i] = int(i);
        m_allRows = all;

        const ReportDef& d = *m_main.def;
        const int n = m_main.count();
        emitBand(d.reportHeader, m_main, m_allRows, n ? 0 : -1, 0, n - 1, n ? 0 : -1, m_firstTop);
        return startPass();
    }

    bool advance(int rows)
    {
        rows = std::max(1, rows);
        return passRows(rows > INT_MAX - m_pass.next ? INT_MAX : m_pass.next + rows);
    }
    bool done() const { return m_pass.ended; }
    int rowsDone() const { return std::min(m_pass.next, m_main.count()); }
    int rowCount() const { return m_main.count(); }

    void describeDocument(Document& doc) const
    {
        doc.title = m_t.title;
        doc.page = m_t.page;
        doc.fileType = m_t.fileType;
        doc.gridWidth = m_grid;
    }

    // The first page of a layout of the report's first rows only, when those rows settle it: a later
    // page has begun far enough from the last row, and no total on it reaches that row (a group
    // still open there, or the whole report). The page count is left empty.
    std::optional<OutPage> settledFirstPage()
    {
        const int n = m_main.count();
        if (m_pages.size() < 2 || m_pages[1].start.row + 2 >= n)
            return std::nullopt;
        m_watch = Watch{m_allRows.get(), n - 1, false};
        OutPage p = page(0);
        const bool unsettled = m_watch->hit;
        m_watch.reset();
        if (unsettled)
            return std::nullopt;
        return p;
    }

    int pageCount() const override { return int(m_pages.size()); }

    OutPage page(int index) override
    {
        OutPage page;
        if (index < 0 || index >= pageCount())
            return page;
        const PageInfo& info = m_pages[size_t(index)];
        // A page count not known yet (the first page of a first rows' layout) prints as nothing.
        const int pages = m_watch ? 0 : pageCount();
        const LineId stop = index + 1 < pageCount() ? m_pages[size_t(index) + 1].start : LineId{INT_MAX, 0};
        const ReportDef& d = *m_main.def;
        const int n = m_main.count();
        if (index == 0)
            for (const Pending& l : m_firstTop)
                page.top.push_back(evaluateLine(l, index + 1, pages));
        for (const BandLine& l : d.pageHeader.lines)
            appendFixed(page.top, l, info.firstMain, n, index + 1, pages);
        for (const Pending& l : info.repeats)
            page.top.push_back(evaluateLine(l, index + 1, pages));
        GroupState st = info.state;
        std::vector<Pending> made;
        for (int i = info.start.row; i <= n; ++i) {
            const std::vector<Pending>* lines = &made;
            if (m_span.row == i && i == info.start.row) {
                // A row whose lines run over several pages (a subreport in a footer) is laid out
                // once, not again for every page it spans.
                lines = &m_span.lines;
                st = m_span.after;
            } else {
                made.clear();
                rowLines(i, st, made);
            }
            const size_t from = i == info.start.row ? size_t(std::max(0, info.start.line)) : 0;
            const size_t to = stop.row == i ? std::min(lines->size(), size_t(std::max(0, stop.line))) : lines->size();
            for (size_t k = from; k < to; ++k)
                page.top.push_back(evaluateLine((*lines)[k], index + 1, pages));
            if (lines == &made && stop.row == i && stop.line > 0) {
                m_span.row = i;
                m_span.lines = std::move(made);
                m_span.after = st;
                made = {};
            }
            if (stop.row <= i)
                break;
        }
        for (const BandLine& l : d.pageFooter.lines)
            appendFixed(page.bottom, l, info.lastMain, n, index + 1, pages);
        return page;
    }

private:
    struct PageInfo {
        LineId start;
        GroupState state; // before the start's row
        int firstMain = -1, lastMain = -1;
        std::vector<Pending> repeats; // group headings opened again at its top
    };

    // The lines of the last row found to run on to a following page, and the groups after it.
    struct SpanningRow {
        int row = -1;
        std::vector<Pending> lines;
        GroupState after;
    };
    SpanningRow m_span;

    std::shared_ptr<const Template> m_tp;
    const Template& m_t;
    std::vector<ReportData> m_data;
    ReportData& m_main;
    ProgressFn m_progress;
    QString* m_error = nullptr;
    bool* m_cancelled = nullptr;
    double m_base = 9.0;
    int m_grid = 80;
    std::vector<QHash<QString, RowList>> m_subIndex;
    std::vector<QHash<QString, std::shared_ptr<const RowList>>> m_subRows; // made once, so totals find them again
    std::vector<std::shared_ptr<const RowList>> m_subAll;                   // unlinked subreports: all rows
    QHash<const RowList*, std::vector<int>> m_breaks; // a subreport's rows: the group level each opens
    std::shared_ptr<const RowList> m_allRows;
    std::vector<Pending> m_firstTop; // the report header, above the page header of page 1
    std::vector<PageInfo> m_pages;
    TotalCache m_cache;
    std::optional<Watch> m_watch;

    bool cancelled()
    {
        if (m_cancelled)
            *m_cancelled = true;
        if (m_error && m_error->isEmpty())
            *m_error = QStringLiteral("The report was cancelled.");
        return false;
    }

    double lineHeight(const BandLine& l) const
    {
        if (l.kind == BandLine::Rule || l.kind == BandLine::DoubleRule)
            return ruleHeight(m_base);
        double size = m_base;
        for (const Cell& c : l.cells)
            size = std::max(size, c.size > 0 ? c.size : m_base);
        return rowHeight(size);
    }

    void emitBand(const Band& band, ReportData& data, const std::shared_ptr<const RowList>& rows, int pos, int begin,
                  int end, int mainPos, std::vector<Pending>& out, bool keep = false, int header = -1)
    {
        for (const BandLine& l : band.lines) {
            if (l.kind == BandLine::Insert) {
                emitSubreport(l.subreportIndex, data, rows, pos, mainPos, out);
                continue;
            }
            Pending p;
            p.line = &l;
            p.data = &data;
            p.rows = rows;
            p.pos = pos;
            p.begin = begin;
            p.end = end;
            p.mainPos = mainPos;
            p.keepWithNext = keep;
            p.header = header;
            if (l.kind == BandLine::Space) {
                p.line = nullptr;
                p.height = rowHeight(m_base);
                for (int k = 0; k < l.count; ++k)
                    out.push_back(p);
                continue;
            }
            p.height = lineHeight(l);
            out.push_back(p);
        }
    }

    void emitSubreport(int index, ReportData& master, const std::shared_ptr<const RowList>& masterRows, int masterPos,
                       int mainPos, std::vector<Pending>& out)
    {
        const size_t s = size_t(index) + 1;
        if (index < 0 || s >= m_data.size())
            return;
        ReportData& sub = m_data[s];
        std::shared_ptr<const RowList> rows;
        if (sub.linkSlot >= 0) {
            Value v;
            if (masterRows && masterPos >= 0 && sub.masterSlot >= 0)
                v = cell(master, (*masterRows)[size_t(masterPos)], sub.masterSlot);
            const QString key = linkKey(v);
            rows = m_subRows[s].value(key);
            if (!rows) {
                rows = std::make_shared<RowList>(m_subIndex[s].value(key));
                m_subRows[s].insert(key, rows);
            }
        } else {
            rows = m_subAll[s - 1];
        }
        const int n = int(rows->size());
        emitBand(sub.def->reportHeader, sub, rows, n ? 0 : -1, 0, n - 1, mainPos, out);
        GroupState st;
        for (int i = 0; i < n; ++i)
            emitRow(sub, rows, i, st, false, mainPos, out);
        emitBand(sub.def->reportFooter, sub, rows, n ? n - 1 : -1, 0, n - 1, mainPos, out);
    }

    // The outermost group level that row j opens, by comparing it with the row before (the number
    // of levels: none).
    int compareWithPrevious(ReportData& data, const RowList& rows, int j) const
    {
        const ReportDef& d = *data.def;
        const int levels = int(d.groups.size());
        if (j == 0)
            return 0;
        for (int g = 0; g < levels; ++g) {
            const int slot = d.groups[size_t(g)].key.field->slot;
            if (compareValues(cell(data, rows[size_t(j - 1)], slot), cell(data, rows[size_t(j)], slot)) != 0)
                return g;
        }
        return levels;
    }

    // The same for a subreport's rows, which are held: each row is compared once, for every page
    // and every time the subreport is inserted.
    const std::vector<int>& breaksOf(ReportData& data, const RowList& rows)
    {
        auto it = m_breaks.find(&rows);
        if (it == m_breaks.end()) {
            std::vector<int> b(rows.size());
            for (size_t j = 0; j < rows.size(); ++j)
                b[j] = compareWithPrevious(data, rows, int(j));
            it = m_breaks.insert(&rows, std::move(b));
        }
        return it.value();
    }

    // The lines of one row: the headers of the groups it opens, its detail, the footers of the
    // groups it closes. st holds the groups of the row before; a group opens where the one before
    // it ended, and its end is found once, when it opens.
    void emitRow(ReportData& data, const std::shared_ptr<const RowList>& rows, int i, GroupState& st, bool isMain,
                 int mainPos, std::vector<Pending>& out)
    {
        const ReportDef& d = *data.def;
        const int n = int(rows->size());
        const int levels = int(d.groups.size());
        st.begin.resize(size_t(levels));
        st.end.resize(size_t(levels));
        const int mp = isMain ? i : mainPos;
        int first = levels;
        for (int g = 0; g < levels; ++g) {
            if (i == 0 || st.end[size_t(g)] < i) {
                first = g;
                break;
            }
        }
        if (first < levels) {
            const std::vector<int>* held = isMain ? nullptr : &breaksOf(data, *rows);
            const RowStore* stored = isMain && data.store && data.store->hasBreaks() ? data.store.get() : nullptr;
            for (int g = first; g < levels; ++g)
                st.end[size_t(g)] = -1;
            // A break at level b after row j - 1 ends every group of level b and deeper still open.
            for (int j = i + 1;; ++j) {
                int b = 0;
                if (j < n && held)
                    b = (*held)[size_t(j)];
                else if (j < n)
                    b = stored ? stored->breakAt((*rows)[size_t(j)]) : compareWithPrevious(data, *rows, j);
                for (int g = std::max(b, first); g < levels && st.end[size_t(g)] < 0; ++g)
                    st.end[size_t(g)] = j - 1;
                if (b <= first)
                    break;
            }
            for (int g = first; g < levels; ++g) {
                st.begin[size_t(g)] = i;
                emitBand(d.groups[size_t(g)].header, data, rows, i, i, st.end[size_t(g)], mp, out, true, isMain ? g : -1);
            }
        }
        int innerBegin = 0, innerEnd = n - 1;
        if (levels > 0) {
            innerBegin = st.begin[size_t(levels - 1)];
            innerEnd = st.end[size_t(levels - 1)];
        }
        emitBand(d.detail, data, rows, i, innerBegin, innerEnd, mp, out);
        for (int g = levels - 1; g >= 0; --g) {
            if (i == st.end[size_t(g)]) {
                // A group's total never opens a page alone: it keeps the line before it.
                if (!d.groups[size_t(g)].footer.empty() && !out.empty())
                    out.back().keepWithNext = true;
                emitBand(d.groups[size_t(g)].footer, data, rows, i, st.begin[size_t(g)], i, mp, out);
            }
        }
    }

    // The main report's lines of row i, or of its footer when i is the row count.
    void rowLines(int i, GroupState& st, std::vector<Pending>& out)
    {
        const int n = m_main.count();
        if (i < n) {
            emitRow(m_main, m_allRows, i, st, true, -1, out);
            return;
        }
        emitBand(m_main.def->reportFooter, m_main, m_allRows, n ? n - 1 : -1, 0, n - 1, n ? n - 1 : -1, out, false,
                 kOutsideGroups);
    }

    // The group headings that open again a page whose first body line is `first`: those of the
    // groups marked to repeat that the page starts inside.
    std::vector<Pending> repeatedHeadings(const Pending& first, const GroupState& st)
    {
        std::vector<Pending> out;
        if (first.mainPos < 0 || first.header == kOutsideGroups)
            return out;
        const ReportDef& d = *m_main.def;
        const int r = first.mainPos;
        for (size_t g = 0; g < d.groups.size() && g < st.begin.size(); ++g) {
            if (!d.groups[g].repeatHeader)
                continue;
            const int b = st.begin[g], e = st.end[g];
            // At the group's first row, the page is inside the group unless it opens with the group's
            // own heading (or an outer one).
            const bool inside = b < r || first.header < 0 || first.header > int(g);
            if (inside && r <= e)
                emitBand(d.groups[g].header, m_main, m_allRows, b, b, e, b, out);
        }
        return out;
    }

    double height(const std::vector<Pending>& lines) const
    {
        double h = 0;
        for (const Pending& p : lines)
            h += p.height;
        return h;
    }

    double bandHeight(const Band& b) const
    {
        double h = 0;
        for (const BandLine& l : b.lines)
            h += l.kind == BandLine::Space ? rowHeight(m_base) * l.count : lineHeight(l);
        return h;
    }

    // ---- the one pass: page breaks and totals ----

    struct Held {
        Pending line;
        LineId id;
    };

    // The totals the main report's bands ask for, by the range they add up: one list per group level
    // and one for the whole report (last).
    std::vector<const Expr*> m_totals;            // every total, once
    std::vector<std::vector<int>> m_scopeTotals;  // per scope: indexes into m_totals

    void findTotals()
    {
        const ReportDef& d = *m_main.def;
        const size_t levels = d.groups.size();
        m_scopeTotals.assign(levels + 1, {});
        auto add = [&](const Band& b, size_t scope) {
            std::vector<const Expr*> found;
            QSet<QString> seen;
            for (const BandLine& l : b.lines)
                for (const Cell& c : l.cells)
                    collectTotals(c.expr, m_main, found, seen);
            for (const Expr* e : found) {
                auto it = std::find(m_totals.begin(), m_totals.end(), e);
                if (it == m_totals.end())
                    it = m_totals.insert(m_totals.end(), e);
                const int k = int(it - m_totals.begin());
                std::vector<int>& list = m_scopeTotals[scope];
                if (std::find(list.begin(), list.end(), k) == list.end())
                    list.push_back(k);
            }
        };
        for (size_t g = 0; g < levels; ++g) {
            add(d.groups[g].header, g);
            add(d.groups[g].footer, g);
        }
        add(d.detail, levels ? levels - 1 : levels);
        for (const Band* b : {&d.reportHeader, &d.reportFooter, &d.pageHeader, &d.pageFooter})
            add(*b, levels);
    }

    // The pass's state between blocks of rows.
    struct Pass {
        double first = 0, other = 0; // room for body lines on page 1 and on the others
        std::vector<std::vector<Accumulator>> acc;
        std::vector<int> argOf;           // per total: its argument among args (-1: count())
        std::vector<const Expr*> args;    // the distinct arguments of the totals
        std::vector<Value> values;
        double used = 0;
        bool any = false;  // a body line stands on the page
        int mainPos = -1;  // the main report's row in effect at the end of the last page
        std::vector<Held> held;
        // The groups around the row before and the row being read: where a page starts.
        GroupState st, before, previousBefore, previousAfter;
        int next = 0; // the next row to read; the row count stands for the report footer
        bool ended = false;
    };
    Pass m_pass;

    bool startPass()
    {
        const PageSetup& pg = m_t.page;
        const double mm = 72.0 / 25.4;
        const double usable = pg.pageHeightPt() - (pg.marginTop + pg.marginBottom) * mm;
        const ReportDef& d = *m_main.def;
        const double header = bandHeight(d.pageHeader), footer = bandHeight(d.pageFooter);
        Pass& ps = m_pass;
        ps = Pass();
        ps.first = usable - header - footer - height(m_firstTop);
        ps.other = usable - header - footer;
        if (ps.first < rowHeight(m_base) || ps.other < rowHeight(m_base)) {
            if (m_error)
                *m_error = QStringLiteral("The headers and footers of the report leave no room on the page for its lines.");
            return false;
        }

        findTotals();
        const size_t levels = d.groups.size();
        ps.acc.resize(levels + 1);
        for (size_t s = 0; s <= levels; ++s)
            ps.acc[s].assign(m_scopeTotals[s].size(), {});
        // Totals of the same argument (a sum of a quantity in every footer) read it once per row.
        ps.argOf.resize(m_totals.size());
        {
            QHash<QString, int> seen;
            for (size_t k = 0; k < m_totals.size(); ++k) {
                if (m_totals[k]->args.empty()) {
                    ps.argOf[k] = -1;
                    continue;
                }
                const QString key = describe(m_totals[k]->args[0]);
                auto it = seen.constFind(key);
                if (it == seen.constEnd()) {
                    it = seen.insert(key, int(ps.args.size()));
                    ps.args.push_back(m_totals[k]->args[0].get());
                }
                ps.argOf[k] = it.value();
            }
        }
        ps.values.resize(ps.args.size());
        m_pages.clear();
        m_pages.push_back({});
        return true;
    }

    void closePage()
    {
        PageInfo& p = m_pages.back();
        if (p.firstMain < 0)
            p.firstMain = p.lastMain = m_pass.mainPos;
        else
            m_pass.mainPos = p.lastMain;
    }

    void place(const Held& h, double need)
    {
        Pass& ps = m_pass;
        const double avail = m_pages.size() == 1 ? ps.first : ps.other;
        need = std::min(need, avail);
        if (ps.any && ps.used + need > avail + 0.01) {
            closePage();
            PageInfo p;
            p.start = h.id;
            const bool thisRow = h.id.row == int(m_allRows->size()) || h.line.mainPos == h.id.row;
            p.state = h.id.row == int(m_allRows->size()) ? ps.st : (thisRow ? ps.before : ps.previousBefore);
            p.repeats = repeatedHeadings(h.line, thisRow ? ps.st : ps.previousAfter);
            ps.used = height(p.repeats);
            m_pages.push_back(std::move(p));
            ps.any = false;
        }
        ps.used += h.line.height;
        ps.any = true;
        if (h.line.mainPos >= 0) {
            PageInfo& p = m_pages.back();
            if (p.firstMain < 0)
                p.firstMain = h.line.mainPos;
            p.lastMain = h.line.mainPos;
        }
    }

    // A chain of lines that keep together is placed once its last line is known.
    void flush()
    {
        double need = 0;
        for (const Held& h : m_pass.held)
            need += h.line.height;
        for (const Held& h : m_pass.held) {
            place(h, need);
            need -= h.line.height;
        }
        m_pass.held.clear();
    }

    // Reads rows up to (not including) `stop` and the report footer when `stop` passes the last row;
    // false when cancelled.
    bool passRows(int stop)
    {
        Pass& ps = m_pass;
        const ReportDef& d = *m_main.def;
        const size_t levels = d.groups.size();
        const int n = m_main.count();
        std::vector<Pending> lines;
        for (int& i = ps.next; i <= n && i < stop;) {
            if (i < n) {
                ps.previousBefore = ps.before;
                ps.previousAfter = ps.st;
                ps.before = ps.st;
            }
            lines.clear();
            rowLines(i, ps.st, lines);
            if (i < n) {
                // Every total of the row, added to the groups it belongs to and to the whole report.
                Context row(m_main, m_allRows.get(), i, i, i, nullptr);
                for (size_t k = 0; k < ps.args.size(); ++k)
                    ps.values[k] = evaluate(*ps.args[k], row);
                for (size_t s = 0; s <= levels; ++s) {
                    std::vector<Accumulator>& acc = ps.acc[s];
                    if (s < levels && ps.st.begin[s] == i)
                        acc.assign(m_scopeTotals[s].size(), {});
                    for (size_t k = 0; k < m_scopeTotals[s].size(); ++k) {
                        const Expr* call = m_totals[size_t(m_scopeTotals[s][k])];
                        if (call->args.empty())
                            acc[k].addRow();
                        else
                            acc[k].add(ps.values[size_t(ps.argOf[size_t(m_scopeTotals[s][k])])], call->name);
                    }
                    const bool closes = s < levels ? ps.st.end[s] == i : i == n - 1;
                    if (closes) {
                        const int b = s < levels ? ps.st.begin[s] : 0;
                        for (size_t k = 0; k < m_scopeTotals[s].size(); ++k) {
                            const Expr* call = m_totals[size_t(m_scopeTotals[s][k])];
                            m_cache.insert(TotalKey{call, m_allRows.get(), b, i}, acc[k].result(call->name));
                        }
                    }
                }
            }
            for (size_t k = 0; k < lines.size(); ++k) {
                ps.held.push_back({lines[k], LineId{i, int(k)}});
                if (!lines[k].keepWithNext)
                    flush();
            }
            ++i;
            if (m_progress && i % 256 == 0 && !m_progress(QStringLiteral("Arranging the report"), i, n))
                return cancelled();
        }
        if (ps.next > n && !ps.ended) {
            ps.ended = true;
            flush();
            closePage();
            m_progress = {}; // it belongs to the run, which may end before the document does
        }
        return true;
    }

    // A line of the page header or footer: the report's rows in effect on that page, totals over all.
    void appendFixed(std::vector<OutLine>& out, const BandLine& l, int pos, int rows, int page, int pages)
    {
        Pending p;
        p.line = &l;
        p.data = &m_main;
        p.rows = m_allRows;
        p.pos = pos;
        p.begin = 0;
        p.end = rows - 1;
        if (l.kind == BandLine::Space) {
            p.line = nullptr;
            p.height = rowHeight(m_base);
            for (int k = 0; k < l.count; ++k)
                out.push_back(evaluateLine(p, page, pages));
            return;
        }
        p.height = lineHeight(l);
        out.push_back(evaluateLine(p, page, pages));
    }

    OutLine evaluateLine(const Pending& p, int page, int pages)
    {
        OutLine out;
        out.height = p.height;
        if (!p.line) {
            out.kind = OutLine::Blank;
            return out;
        }
        switch (p.line->kind) {
        case BandLine::Rule:
            out.kind = OutLine::Rule;
            return out;
        case BandLine::DoubleRule:
            out.kind = OutLine::DoubleRule;
            return out;
        default:
            break;
        }
        out.kind = OutLine::Cells;
        Context cx(*p.data, p.rows.get(), p.pos, p.begin, p.end, &m_cache, page, pages, m_watch ? &*m_watch : nullptr);
        for (const Cell& c : p.line->cells) {
            OutCell oc;
            const Value v = evaluate(*c.expr, cx);
            oc.text = c.format.isEmpty() ? v.toText() : formatValue(v, c.format);
            oc.number = v.type == Value::Number;
            oc.start = c.wholeWidth ? 0 : c.start;
            oc.width = c.wholeWidth ? m_grid : c.width;
            oc.align = c.align;
            if (oc.align == Align::Default)
                oc.align = v.type == Value::Number && !c.wholeWidth ? Align::Right : Align::Left;
            oc.bold = c.bold;
            oc.italic = c.italic;
            oc.size = c.size > 0 ? c.size : m_base;
            out.cells.push_back(oc);
        }
        return out;
    }
};

} // namespace

struct LayoutPass::Impl {
    std::shared_ptr<Layout> layout;
};

LayoutPass::LayoutPass(std::shared_ptr<const Template> t, std::vector<ReportData> data, const ProgressFn& progress)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->layout = std::make_shared<Layout>(std::move(t), std::move(data), progress);
}

bool LayoutPass::begin(QString* error, bool* cancelled)
{
    return m_impl->layout->begin(error, cancelled);
}

bool LayoutPass::advance(int rows)
{
    return m_impl->layout->advance(rows);
}

bool LayoutPass::done() const
{
    return m_impl->layout->done();
}

int LayoutPass::rowsDone() const
{
    return m_impl->layout->rowsDone();
}

int LayoutPass::rowCount() const
{
    return m_impl->layout->rowCount();
}

void LayoutPass::finish(Document& out) const
{
    m_impl->layout->describeDocument(out);
    out.source = m_impl->layout;
}

std::optional<OutPage> LayoutPass::settledFirstPage()
{
    return m_impl->layout->settledFirstPage();
}

bool layoutReport(std::shared_ptr<const Template> t, std::vector<ReportData> data, const ProgressFn& progress,
                  Document& out, QString* error, bool* cancelled)
{
    LayoutPass pass(std::move(t), std::move(data), progress);
    if (!pass.begin(error, cancelled))
        return false;
    while (!pass.done())
        if (!pass.advance(INT_MAX - 1))
            return false;
    pass.finish(out);
    return true;
}

} // namespace report
