#include "platform/report/layout.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>

namespace report {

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

class Context : public EvalContext {
public:
    Context(ReportData& data, const RowList* rows, int pos, int begin, int end,
            QHash<QString, Value>* cache, int page = 1, int pages = 1)
        : m_data(data), m_rows(rows), m_pos(pos), m_begin(begin), m_end(end), m_cache(cache), m_page(page), m_pages(pages)
    {
    }

    Value field(const Expr& e) override
    {
        if (!m_rows || m_pos < 0 || m_pos >= int(m_rows->size()) || e.slot < 0)
            return {};
        const std::vector<Value>& row = m_data.rows[size_t((*m_rows)[size_t(m_pos)])];
        return size_t(e.slot) < row.size() ? row[size_t(e.slot)] : Value();
    }

    Value formula(const QString& name, int depth) override
    {
        const auto it = m_data.formulas.constFind(name.toUpper());
        if (it != m_data.formulas.constEnd())
            return it.value();
        const FormulaDef* f = m_data.def->formula(name);
        if (!f || !f->expr)
            return {};
        return evaluate(*f->expr, *this, depth);
    }

    Value aggregate(const Expr& call, int depth) override
    {
        QString key;
        if (m_cache) {
            key = QStringLiteral("%1:%2:%3:%4").arg(quintptr(&call)).arg(quintptr(m_rows)).arg(m_begin).arg(m_end);
            const auto it = m_cache->constFind(key);
            if (it != m_cache->constEnd())
                return it.value();
        }
        const QString& f = call.name;
        double sum = 0.0;
        int count = 0;
        Value best;
        if (m_rows) {
            for (int i = std::max(0, m_begin); i <= m_end && i < int(m_rows->size()); ++i) {
                if (call.args.empty()) {
                    ++count;
                    continue;
                }
                Context row(m_data, m_rows, i, m_begin, m_end, m_cache, m_page, m_pages);
                const Value v = evaluate(*call.args[0], row, depth);
                if (v.isNull())
                    continue;
                ++count;
                sum += v.toNumber();
                if (best.isNull() || (f == u"min" ? compareValues(v, best) < 0 : compareValues(v, best) > 0))
                    best = v;
            }
        }
        Value result;
        if (f == u"sum")
            result = Value::ofNumber(sum);
        else if (f == u"count")
            result = Value::ofNumber(count);
        else if (f == u"avg")
            result = Value::ofNumber(count ? sum / count : 0.0);
        else
            result = best;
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
    QHash<QString, Value>* m_cache;
    int m_page, m_pages;
};

class Layout {
public:
    Layout(const Template& t, ReportData& main, std::vector<ReportData>& subs, const ProgressFn& progress)
        : m_t(t), m_main(main), m_subs(subs), m_progress(progress)
    {
        m_base = t.page.fontSize;
        m_grid = t.gridWidth();
    }

    bool run(Document& doc, QString* error, bool* cancelled)
    {
        m_error = error;
        m_cancelled = cancelled;
        // Rows of linked subreports, by the value of their link field.
        m_subIndex.resize(m_subs.size());
        for (size_t s = 0; s < m_subs.size(); ++s) {
            ReportData& d = m_subs[s];
            if (d.linkSlot < 0)
                continue;
            for (int r = 0; r < int(d.rows.size()); ++r)
                m_subIndex[s][linkKey(d.rows[size_t(r)][size_t(d.linkSlot)])].push_back(r);
        }

        auto all = std::make_shared<RowList>(m_main.rows.size());
        for (size_t i = 0; i < all->size(); ++i)
            (*all)[i] = int(i);
        m_allRows = all;

        const ReportDef& d = *m_main.def;
        const int n = int(all->size());
        if (std::any_of(d.groups.begin(), d.groups.end(), [](const GroupDef& g) { return g.repeatHeader; })) {
            m_groupBegin.assign(d.groups.size(), std::vector<int>(size_t(n), 0));
            m_groupEnd.assign(d.groups.size(), std::vector<int>(size_t(n), 0));
        }
        emitBand(d.reportHeader, m_main, all, n ? 0 : -1, 0, n - 1, n ? 0 : -1, m_firstTop);
        if (!emitBody(m_main, all, true, m_body))
            return false;

        doc.title = m_t.title;
        doc.page = m_t.page;
        doc.fileType = m_t.fileType;
        doc.gridWidth = m_grid;
        return paginate(doc);
    }

private:
    const Template& m_t;
    ReportData& m_main;
    std::vector<ReportData>& m_subs;
    const ProgressFn& m_progress;
    QString* m_error = nullptr;
    bool* m_cancelled = nullptr;
    double m_base = 9.0;
    int m_grid = 80;
    std::vector<QHash<QString, RowList>> m_subIndex;
    std::shared_ptr<const RowList> m_allRows;
    std::vector<Pending> m_firstTop; // the report header, above the page header of page 1
    std::vector<Pending> m_body;
    QHash<QString, Value> m_cache;
    int m_mainPos = -1;
    std::vector<std::vector<int>> m_groupBegin, m_groupEnd; // per level and main row, when a heading repeats

    // The group headings that open again a page whose first body line is `first`: those of the
    // groups marked to repeat that the page starts inside.
    std::vector<Pending> repeatedHeadings(const Pending& first)
    {
        std::vector<Pending> out;
        if (m_groupBegin.empty() || first.mainPos < 0 || first.header == kOutsideGroups)
            return out;
        const ReportDef& d = *m_main.def;
        const int r = first.mainPos;
        for (size_t g = 0; g < d.groups.size(); ++g) {
            if (!d.groups[g].repeatHeader)
                continue;
            const int b = m_groupBegin[g][size_t(r)], e = m_groupEnd[g][size_t(r)];
            // At the group's first row, the page is inside the group unless it opens with the group's
            // own heading (or an outer one).
            const bool inside = b < r || first.header < 0 || first.header > int(g);
            const bool beforeFooter = r <= e;
            if (inside && beforeFooter)
                emitBand(d.groups[g].header, m_main, m_allRows, b, b, e, b, out, false, -1);
        }
        return out;
    }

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
        if (index < 0 || size_t(index) >= m_subs.size())
            return;
        ReportData& sub = m_subs[size_t(index)];
        std::shared_ptr<const RowList> rows;
        if (sub.linkSlot >= 0) {
            Value v;
            if (masterRows && masterPos >= 0 && sub.masterSlot >= 0)
                v = master.rows[size_t((*masterRows)[size_t(masterPos)])][size_t(sub.masterSlot)];
            rows = std::make_shared<RowList>(m_subIndex[size_t(index)].value(linkKey(v)));
        } else {
            auto all = std::make_shared<RowList>(sub.rows.size());
            for (size_t i = 0; i < all->size(); ++i)
                (*all)[i] = int(i);
            rows = all;
        }
        const int n = int(rows->size());
        emitBand(sub.def->reportHeader, sub, rows, n ? 0 : -1, 0, n - 1, mainPos, out);
        emitBody(sub, rows, false, out, mainPos);
        // the subreport's footer is emitted by emitBody
    }

    bool sameGroup(ReportData& data, const RowList& rows, int level, int a, int b) const
    {
        const ReportDef& d = *data.def;
        for (int g = 0; g <= level; ++g) {
            const int slot = d.groups[size_t(g)].key.field->slot;
            if (compareValues(data.rows[size_t(rows[size_t(a)])][size_t(slot)], data.rows[size_t(rows[size_t(b)])][size_t(slot)]) != 0)
                return false;
        }
        return true;
    }

    // Group headers, detail lines, group footers and the report footer of one report over its rows.
    bool emitBody(ReportData& data, const std::shared_ptr<const RowList>& rows, bool isMain, std::vector<Pending>& out,
                  int mainPos = -1)
    {
        const ReportDef& d = *data.def;
        const int n = int(rows->size());
        const int levels = int(d.groups.size());
        std::vector<int> groupBegin(size_t(levels), 0), groupEnd(size_t(levels), 0);
        for (int i = 0; i < n; ++i) {
            const int mp = isMain ? i : mainPos;
            int innerBegin = 0, innerEnd = n - 1;
            for (int g = 0; g < levels; ++g) {
                if (i == 0 || !sameGroup(data, *rows, g, i - 1, i)) {
                    int e = i;
                    while (e + 1 < n && sameGroup(data, *rows, g, e, e + 1))
                        ++e;
                    groupBegin[size_t(g)] = i;
                    groupEnd[size_t(g)] = e;
                    emitBand(d.groups[size_t(g)].header, data, rows, i, i, e, mp, out, true, isMain ? g : -1);
                }
                if (isMain && !m_groupBegin.empty()) {
                    m_groupBegin[size_t(g)][size_t(i)] = groupBegin[size_t(g)];
                    m_groupEnd[size_t(g)][size_t(i)] = groupEnd[size_t(g)];
                }
            }
            if (levels > 0) {
                innerBegin = groupBegin[size_t(levels - 1)];
                innerEnd = groupEnd[size_t(levels - 1)];
            }
            emitBand(d.detail, data, rows, i, innerBegin, innerEnd, mp, out);
            for (int g = levels - 1; g >= 0; --g) {
                if (i == n - 1 || !sameGroup(data, *rows, g, i, i + 1)) {
                    // A group's total never opens a page alone: it keeps the line before it.
                    if (!d.groups[size_t(g)].footer.empty() && !out.empty())
                        out.back().keepWithNext = true;
                    emitBand(d.groups[size_t(g)].footer, data, rows, i, groupBegin[size_t(g)], i, mp, out);
                }
            }
            if (isMain && (i + 1) % 200 == 0 && m_progress
                && !m_progress(QStringLiteral("Arranging the report"), i + 1, n))
                return cancelled();
        }
        emitBand(d.reportFooter, data, rows, n ? n - 1 : -1, 0, n - 1, isMain ? (n ? n - 1 : -1) : mainPos, out, false,
                 isMain ? kOutsideGroups : -1);
        return true;
    }

    // ---- pages ----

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

    bool paginate(Document& doc)
    {
        const PageSetup& pg = m_t.page;
        const double mm = 72.0 / 25.4;
        const double usable = pg.pageHeightPt() - (pg.marginTop + pg.marginBottom) * mm;
        const ReportDef& d = *m_main.def;
        const double header = bandHeight(d.pageHeader), footer = bandHeight(d.pageFooter);
        const double first = usable - header - footer - height(m_firstTop);
        const double other = usable - header - footer;
        if (first < rowHeight(m_base) || other < rowHeight(m_base)) {
            if (m_error)
                *m_error = QStringLiteral("The headers and footers of the report leave no room on the page for its lines.");
            return false;
        }

        // Which body lines go on which page.
        std::vector<std::pair<size_t, size_t>> pages; // [begin, end) in m_body
        size_t start = 0;
        double used = 0;
        bool any = false; // a body line stands on the page
        const size_t n = m_body.size();
        for (size_t i = 0; i < n; ++i) {
            const double avail = pages.empty() ? first : other;
            double need = m_body[i].height;
            // A group header stays with the line after it, a group total with the line before it.
            for (size_t j = i; j < n && m_body[j].keepWithNext && j + 1 < n; ++j)
                need += m_body[j + 1].height;
            need = std::min(need, avail);
            if (any && used + need > avail + 0.01) {
                pages.push_back({start, i});
                start = i;
                used = height(repeatedHeadings(m_body[i]));
                any = false;
            }
            used += m_body[i].height;
            any = true;
        }
        pages.push_back({start, n});

        const int pageCount = int(pages.size());
        doc.pages.resize(size_t(pageCount));
        size_t done = 0;
        for (int p = 0; p < pageCount; ++p) {
            OutPage& page = doc.pages[size_t(p)];
            const auto [b, e] = pages[size_t(p)];
            int firstMain = -1, lastMain = -1;
            for (size_t i = b; i < e; ++i) {
                if (m_body[i].mainPos >= 0) {
                    if (firstMain < 0)
                        firstMain = m_body[i].mainPos;
                    lastMain = m_body[i].mainPos;
                }
            }
            if (firstMain < 0)
                firstMain = lastMain = m_mainPos;
            else
                m_mainPos = lastMain;
            const int rowsN = int(m_allRows->size());
            if (p == 0)
                for (const Pending& l : m_firstTop)
                    page.top.push_back(evaluateLine(l, p + 1, pageCount));
            for (const BandLine& l : d.pageHeader.lines)
                appendFixed(page.top, l, firstMain, rowsN, p + 1, pageCount);
            if (p > 0 && b < e)
                for (const Pending& l : repeatedHeadings(m_body[b]))
                    page.top.push_back(evaluateLine(l, p + 1, pageCount));
            for (size_t i = b; i < e; ++i)
                page.top.push_back(evaluateLine(m_body[i], p + 1, pageCount));
            done = e;
            if (m_progress && !m_progress(QStringLiteral("Preparing the pages"), int(done), int(n)))
                return cancelled();
            for (const BandLine& l : d.pageFooter.lines)
                appendFixed(page.bottom, l, lastMain, rowsN, p + 1, pageCount);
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
        Context cx(*p.data, p.rows.get(), p.pos, p.begin, p.end, &m_cache, page, pages);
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

bool layoutReport(const Template& t, ReportData& main, std::vector<ReportData>& subs, const ProgressFn& progress,
                  Document& out, QString* error, bool* cancelled)
{
    Layout l(t, main, subs, progress);
    return l.run(out, error, cancelled);
}

} // namespace report
