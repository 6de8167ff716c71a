/*
 * Reads a line-based report template into a Template. Each line has its comment stripped, is
 * tokenized on its own and is dispatched by its first keyword to a statement handler of Reader.
 * The handler fills the main ReportDef, or the subreport opened by 'subreport' and closed by
 * 'end', and row, rule, space and insert lines go to the band named last. After the last line,
 * finish() checks each definition's tables and joins and turns insert names into subreport
 * indices. readTemplate() resets the output, runs the reader and makes sure a failure always
 * carries a message; TemplateError::toString() adds the line and position to that message.
 */
#include "platform/report/template.h"

#include <QStringList>
#include <cmath>

namespace report {

// The right edge of the widest column, as the maximum of start + width. For example, columns at 0
// (width 10) and 10 (width 20) give 30; with no columns the result is 0.
int ReportDef::width() const
{
    int w = 0;
    for (const Column& c : columns)
        w = std::max(w, c.start + c.width);
    return w;
}

// A case-insensitive linear search that returns the first match or -1. tableStmt() refuses
// duplicate names, so the first match is the only one.
int ReportDef::tableIndex(const QString& n) const
{
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Returns a pointer into the formulas vector, or nullptr. Like any pointer into a std::vector, it
// stays valid only until formulas grows.
const FormulaDef* ReportDef::formula(const QString& n) const
{
    for (const FormulaDef& f : formulas)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

namespace {
// 72 points per inch and 25.4 mm per inch, so A4's 210 mm width becomes about 595.3 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;
}

// Landscape swaps the sides: an A4 page in landscape is 297 mm, about 841.9 pt, wide.
double PageSetup::pageWidthPt() const
{
    return (landscape ? heightMm : widthMm) * kPointsPerMm;
}

double PageSetup::pageHeightPt() const
{
    return (landscape ? widthMm : heightMm) * kPointsPerMm;
}

// The widest grid over the main report and every subreport. It is 80 characters when no definition
// has any column, because every width() is then 0.
int Template::gridWidth() const
{
    int w = main.width();
    for (const ReportDef& s : subreports)
        w = std::max(w, s.width());
    return w > 0 ? w : 80;
}

int Template::subreportIndex(const QString& n) const
{
    for (size_t i = 0; i < subreports.size(); ++i)
        if (subreports[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TemplateError::toString() const
{
    if (line <= 0)
        return message;
    if (column > 0)
        return QStringLiteral("line %1, position %2: %3").arg(line).arg(column).arg(message);
    return QStringLiteral("line %1: %2").arg(line).arg(message);
}

namespace {

// kMaxLines is checked against the number of split lines before any parsing. kMaxWidth caps the
// total width of a definition's columns, in characters.
constexpr int kMaxLines = 20000;
constexpr int kMaxWidth = 1000;

// The text of a line without its comment (# outside quotes and braces).
QString stripComment(const QString& line)
{
    // quote holds the opening quote character, and only the same character closes it, so a '#' or
    // the other kind of quote inside is kept. Braces do not nest: the first '}' ends a field. For
    // example, in row a: "x#y" # note, the line is cut at the second '#'.
    QChar quote;
    bool brace = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (brace) {
            if (c == u'}')
                brace = false;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'{') {
            brace = true;
        } else if (c == u'#') {
            return line.left(i);
        }
    }
    return line;
}

// Only identifier tokens match, so a quoted string whose text is "join" is never taken for the
// keyword.
bool is(const Token& t, const char* word)
{
    return t.kind == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Carries the parse state from line to line: the token cursor, the open subreport and the current
// band. m_sub and m_band point into vectors of the Template, which is why they are reset wherever
// those vectors may grow.
class Reader {
public:
    Reader(Template& t, TemplateError* e) : m_t(t), m_error(e) {}

    // Lines are numbered from 1 for errors, and blank or comment-only lines still count. Reading
    // stops at the first statement that fails.
    bool read(const QString& text)
    {
        const QStringList lines = text.split(u'\n');
        if (lines.size() > kMaxLines)
            return fail(0, 0, QStringLiteral("the template is too long"));
        for (int i = 0; i < lines.size(); ++i) {
            m_line = i + 1;
            const QString body = stripComment(lines[i]);
            if (body.trimmed().isEmpty())
                continue;
            // Each line is tokenized by itself, so no statement can continue on the next line.
            m_tokens = tokenize(body);
            m_pos = 0;
            if (!statement())
                return false;
        }
        // From here on, errors from finish() report no line unless they pass their own, as
        // resolveInserts() does with the insert's line.
        m_line = 0;
        if (m_sub)
            return fail(0, 0, QStringLiteral("'end' is missing after subreport %1").arg(m_sub->name));
        return finish();
    }

private:
    Template& m_t;
    TemplateError* m_error;
    std::vector<Token> m_tokens;
    // next() never moves m_pos past the last token, so once the line is used up cur() keeps
    // returning that token, and atEnd() checks that it is of kind End.
    size_t m_pos = 0;
    int m_line = 0;
    ReportDef* m_sub = nullptr; // the subreport being read
    Band* m_band = nullptr;     // the band that row, rule, space and insert add to
    // Set for the page header and page footer; insertStmt() uses it to refuse a subreport there.
    bool m_bandIsPage = false;

    // The target of table, formula, column, sort, group and band statements: the open subreport,
    // else the main report.
    ReportDef& def() { return m_sub ? *m_sub : m_t.main; }
    const Token& cur() const { return m_tokens[std::min(m_pos, m_tokens.size() - 1)]; }
    void next()
    {
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
    }

    // Writes the error only when the caller gave an object for it, and returns false so that
    // handlers can end with return fail(...). Reading stops at the first failure, so that error is
    // the one kept.
    bool fail(int line, int column, const QString& message)
    {
        if (m_error) {
            m_error->line = line;
            m_error->column = column;
            m_error->message = message;
        }
        return false;
    }
    // A token of kind Error carries the tokenizer's own message in its text, and that message wins
    // over the caller's. The position comes from the token.
    bool failAt(const Token& t, const QString& message)
    {
        return fail(m_line, t.position, t.kind == Token::Error ? t.text : message);
    }
    bool failParse(const ParseError& e) { return fail(m_line, e.position, e.message); }

    bool atEnd() const { return cur().kind == Token::End; }
    bool expectEnd()
    {
        if (!atEnd())
            return failAt(cur(), QStringLiteral("nothing more is expected here"));
        return true;
    }

    bool name(QString& out, const char* what)
    {
        if (cur().kind != Token::Ident)
            return failAt(cur(), QStringLiteral("%1 is expected").arg(QLatin1String(what)));
        out = cur().text;
        next();
        return true;
    }

    // The range is inclusive, and the token is consumed only on success. For example, a margin of
    // 120 fails with "a margin in millimetres from 0 to 100 is expected".
    bool number(double& out, double min, double max, const char* what)
    {
        if (cur().kind != Token::Number || cur().number < min || cur().number > max)
            return failAt(cur(), QStringLiteral("%1 from %2 to %3 is expected").arg(QLatin1String(what)).arg(min).arg(max));
        out = cur().number;
        next();
        return true;
    }

    // Checks only that each field's table is listed in d, case-insensitively; field names are not
    // checked. A column greater than 0 would replace the field's own position, but every caller
    // passes 0.
    bool checkTables(const ExprPtr& e, const ReportDef& d, int column)
    {
        std::vector<Expr*> fields;
        collectFields(e, fields);
        for (Expr* f : fields)
            if (d.tableIndex(f->table) < 0)
                return fail(m_line, column > 0 ? column : f->position,
                            QStringLiteral("the table %1 is not listed in the %2").arg(f->table, d.name.isEmpty() ? QStringLiteral("report") : QStringLiteral("subreport ") + d.name));
        return true;
    }

    // The keyword is matched case-insensitively after being lowered. Each handler consumes the
    // rest of the line, and most of them end with expectEnd().
    bool statement()
    {
        const Token head = cur();
        if (head.kind != Token::Ident)
            return failAt(head, QStringLiteral("a keyword is expected"));
        const QString k = head.text.toLower();
        next();
        if (k == u"title") return titleStmt();
        if (k == u"page") return pageStmt();
        if (k == u"margins") return marginsStmt();
        if (k == u"font") return fontStmt();
        if (k == u"filetype") return fileTypeStmt();
        if (k == u"table") return tableStmt();
        if (k == u"from") return fromStmt();
        if (k == u"join") return joinStmt(false);
        // "left" is only valid as the start of "left join", which makes a left join.
        if (k == u"left") {
            if (!is(cur(), "join"))
                return failAt(cur(), QStringLiteral("'join' is expected"));
            next();
            return joinStmt(true);
        }
        if (k == u"formula") return formulaStmt();
        if (k == u"column") return columnStmt();
        if (k == u"sort") return sortStmt();
        if (k == u"group") return groupStmt();
        if (k == u"link") return linkStmt();
        if (k == u"subreport") return subreportStmt();
        if (k == u"end") return endStmt();
        // These bands are taken from def() at this moment, so inside a subreport they are that
        // subreport's bands.
        if (k == u"reportheader") return bandStmt(&def().reportHeader, false);
        if (k == u"reportfooter") return bandStmt(&def().reportFooter, false);
        if (k == u"detail") return bandStmt(&def().detail, false);
        if (k == u"pageheader" || k == u"pagefooter") {
            if (m_sub)
                return failAt(head, QStringLiteral("a subreport has no page header or footer"));
            return bandStmt(k == u"pageheader" ? &m_t.main.pageHeader : &m_t.main.pageFooter, true);
        }
        if (k == u"groupheader" || k == u"groupfooter") return groupBandStmt(k == u"groupheader");
        // These lines need a band named earlier. The subreport, end and group statements clear
        // m_band, so the band must be named again after any of them.
        if (k == u"row" || k == u"rule" || k == u"space" || k == u"insert") {
            if (!m_band)
                return failAt(head, QStringLiteral("'%1' must follow a band (detail, reportheader, ...)").arg(head.text));
            if (k == u"row") return rowStmt();
            if (k == u"rule") return ruleStmt();
            if (k == u"space") return spaceStmt();
            return insertStmt(head);
        }
        return failAt(head, QStringLiteral("unknown keyword '%1'").arg(head.text));
    }

    // The reported position is always 1, the keyword itself.
    bool mainOnly(const char* what)
    {
        if (m_sub)
            return fail(m_line, 1, QStringLiteral("'%1' belongs to the main report").arg(QLatin1String(what)));
        return true;
    }

    bool titleStmt()
    {
        if (!mainOnly("title"))
            return false;
        if (cur().kind != Token::String)
            return failAt(cur(), QStringLiteral("a title in quotes is expected"));
        m_t.title = cur().text;
        next();
        return expectEnd();
    }

    // A named size sets its dimensions in millimetres. custom needs a width from 50 to 1000 and a
    // height from 50 to 2000. For example, "page letter landscape" gives paper "Letter", 215.9 by
    // 279.4 mm, in landscape.
    bool pageStmt()
    {
        if (!mainOnly("page"))
            return false;
        PageSetup& p = m_t.page;
        if (cur().kind != Token::Ident)
            return failAt(cur(), QStringLiteral("a paper size (A4, A3, A5, Letter, Legal or custom) is expected"));
        const QString paper = cur().text.toLower();
        next();
        struct Paper { const char* name; double w, h; };
        static const Paper papers[] = {{"a4", 210, 297}, {"a3", 297, 420}, {"a5", 148, 210},
                                       {"letter", 215.9, 279.4}, {"legal", 215.9, 355.6}};
        bool found = false;
        for (const Paper& pp : papers) {
            if (paper == QLatin1String(pp.name)) {
                // Sizes are stored in capitals ("A4"), except letter and legal, which get only
                // their first letter raised ("Letter").
                p.paper = QString::fromLatin1(pp.name).toUpper();
                if (paper == u"letter" || paper == u"legal")
                    p.paper = paper.at(0).toUpper() + paper.mid(1);
                p.widthMm = pp.w;
                p.heightMm = pp.h;
                found = true;
            }
        }
        if (!found) {
            if (paper != u"custom")
                return fail(m_line, 1, QStringLiteral("unknown paper size '%1'").arg(paper));
            double w = 0, h = 0;
            if (!number(w, 50, 1000, "a width in millimetres") || !number(h, 50, 2000, "a height in millimetres"))
                return false;
            p.paper = QStringLiteral("custom");
            p.widthMm = w;
            p.heightMm = h;
        }
        // The orientation is optional; without it, landscape keeps whatever value it already had.
        if (is(cur(), "portrait") || is(cur(), "landscape")) {
            p.landscape = is(cur(), "landscape");
            next();
        }
        return expectEnd();
    }

    // Reads numbers until the line ends, four at most; a fifth number fails in expectEnd(). For
    // example, "margins 10" sets all four sides to 10, and "margins 10 15 10 15" sets top, right,
    // bottom and left. Zero, two or three numbers fail.
    bool marginsStmt()
    {
        if (!mainOnly("margins"))
            return false;
        double v[4];
        int n = 0;
        while (!atEnd() && n < 4) {
            if (!number(v[n], 0, 100, "a margin in millimetres"))
                return false;
            ++n;
        }
        if (n != 1 && n != 4)
            return failAt(cur(), QStringLiteral("one margin or four (top, right, bottom, left) are expected"));
        PageSetup& p = m_t.page;
        if (n == 1) {
            p.marginTop = p.marginRight = p.marginBottom = p.marginLeft = v[0];
        } else {
            p.marginTop = v[0];
            p.marginRight = v[1];
            p.marginBottom = v[2];
            p.marginLeft = v[3];
        }
        return expectEnd();
    }

    bool fontStmt()
    {
        if (!mainOnly("font"))
            return false;
        // Any value from 4 to 36 is taken, fractions included.
        return number(m_t.page.fontSize, 4, 36, "a font size in points") && expectEnd();
    }

    bool fileTypeStmt()
    {
        if (!mainOnly("filetype"))
            return false;
        if (is(cur(), "text"))
            m_t.fileType = FileType::Text;
        else if (is(cur(), "word"))
            m_t.fileType = FileType::WordProcessor;
        else if (is(cur(), "pdf"))
            m_t.fileType = FileType::Pdf;
        else
            return failAt(cur(), QStringLiteral("a file type (text, word or pdf) is expected"));
        next();
        return expectEnd();
    }

    // The form is "table Alias [= RealName] [file k]". For example, "table C = Customers file 2"
    // adds the alias C for Customers in data file 2. The duplicate check is case-insensitive, and
    // a definition holds at most 64 tables.
    bool tableStmt()
    {
        TableDef t;
        if (!name(t.name, "a table name"))
            return false;
        t.realName = t.name;
        if (cur().kind == Token::Operator && cur().text == u"=") {
            next();
            if (!name(t.realName, "the table's name in the data file"))
                return false;
        }
        // Without a file clause, the data file number is the table's position in the list: 0 for
        // the first table, 1 for the next.
        t.file = int(def().tables.size());
        if (is(cur(), "file")) {
            next();
            double k = 0;
            if (!number(k, 0, 63, "a data file number"))
                return false;
            // number() accepts fractions, so a value such as 2.5 is refused here.
            if (k != std::floor(k))
                return failAt(m_tokens[m_pos - 1], QStringLiteral("a data file number is a whole number"));
            t.file = int(k);
        }
        if (def().tableIndex(t.name) >= 0)
            return fail(m_line, 1, QStringLiteral("the table %1 is listed twice").arg(t.name));
        if (def().tables.size() >= 64)
            return fail(m_line, 1, QStringLiteral("too many tables"));
        def().tables.push_back(t);
        return expectEnd();
    }

    // Sets which table comes first. A later from statement replaces an earlier one.
    bool fromStmt()
    {
        QString n;
        if (!name(n, "a table name"))
            return false;
        const int i = def().tableIndex(n);
        if (i < 0)
            return fail(m_line, 1, QStringLiteral("the table %1 is not listed").arg(n));
        def().from = i;
        return expectEnd();
    }

    // The table must be listed and can be joined only once. The condition after 'on' is parsed
    // from the current token onward. The order of join lines matters to checkDef(), which lets a
    // condition name only tables present before it.
    bool joinStmt(bool left)
    {
        QString n;
        const Token at = cur();
        if (!name(n, "a table name"))
            return false;
        JoinDef j;
        j.left = left;
        j.table = def().tableIndex(n);
        if (j.table < 0)
            return failAt(at, QStringLiteral("the table %1 is not listed").arg(n));
        for (const JoinDef& o : def().joins)
            if (o.table == j.table)
                return failAt(at, QStringLiteral("the table %1 is joined twice").arg(n));
        if (!is(cur(), "on"))
            return failAt(cur(), QStringLiteral("'on' is expected"));
        next();
        ParseError pe;
        j.on = parseSelectionAt(m_tokens, m_pos, &pe);
        if (!j.on)
            return failParse(pe);
        def().joins.push_back(j);
        return true;
    }

    // Without "= expression" the formula is declared with no expression. Names must be unique,
    // case-insensitively, within the current definition.
    bool formulaStmt()
    {
        FormulaDef f;
        if (!name(f.name, "a formula name"))
            return false;
        if (def().formula(f.name))
            return fail(m_line, 1, QStringLiteral("the formula %1 is defined twice").arg(f.name));
        if (cur().kind == Token::Operator && cur().text == u"=") {
            next();
            ParseError pe;
            f.expr = parseExpressionAt(m_tokens, m_pos, &pe);
            if (!f.expr)
                return failParse(pe);
            if (!expectEnd() || !checkTables(f.expr, def(), 0))
                return false;
        } else if (!expectEnd()) {
            return false;
        }
        def().formulas.push_back(f);
        return true;
    }

    bool alignWord(Align& a)
    {
        if (is(cur(), "left")) a = Align::Left;
        else if (is(cur(), "right")) a = Align::Right;
        else if (is(cur(), "center") || is(cur(), "centre")) a = Align::Center;
        else return false;
        next();
        return true;
    }

    // Columns are laid out left to right, each starting where the one before it ends. Widths 10
    // and 20 give starts 0 and 10. The total must stay within kMaxWidth, and "all" is reserved for
    // whole-width cells.
    bool columnStmt()
    {
        Column c;
        if (!name(c.name, "a column name"))
            return false;
        if (c.name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
            return fail(m_line, 1, QStringLiteral("'all' cannot name a column"));
        for (const Column& o : def().columns)
            if (o.name.compare(c.name, Qt::CaseInsensitive) == 0)
                return fail(m_line, 1, QStringLiteral("the column %1 is defined twice").arg(c.name));
        double w = 0;
        if (!number(w, 1, 500, "a width in characters"))
            return false;
        // A fractional width is cut toward zero: 12.7 becomes 12.
        c.width = int(w);
        c.start = def().columns.empty() ? 0 : def().columns.back().start + def().columns.back().width;
        if (c.start + c.width > kMaxWidth)
            return fail(m_line, 1, QStringLiteral("the columns are wider than %1 characters").arg(kMaxWidth));
        // The alignment word is optional; without it, the column keeps Column's default alignment.
        alignWord(c.align);
        def().columns.push_back(c);
        return expectEnd();
    }

    // A '-' makes the key descending. Without a sign the key keeps SortKey's default order, since
    // both callers pass signRequired as false. The field expression is built straight from the
    // Field token, without the expression parser.
    bool sortKey(SortKey& k, bool signRequired)
    {
        if (cur().kind == Token::Operator && (cur().text == u"+" || cur().text == u"-")) {
            k.descending = cur().text == u"-";
            next();
        } else if (signRequired) {
            return failAt(cur(), QStringLiteral("'+' or '-' before the field is expected"));
        }
        if (cur().kind != Token::Field)
            return failAt(cur(), QStringLiteral("a field {Table.Field} is expected"));
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Field;
        e->table = cur().table;
        e->field = cur().text;
        e->position = cur().position;
        k.field = e;
        next();
        return checkTables(k.field, def(), 0);
    }

    // Takes one or more keys per line, and several sort lines add up. A bare "sort" fails because
    // sortKey() requires a field.
    bool sortStmt()
    {
        do {
            SortKey k;
            if (!sortKey(k, false))
                return false;
            def().sorts.push_back(k);
        } while (!atEnd());
        return true;
    }

    // A group is "group Name key". Names must be unique, case-insensitively, and a definition
    // holds at most 16 groups.
    bool groupStmt()
    {
        GroupDef g;
        if (!name(g.name, "a group name"))
            return false;
        for (const GroupDef& o : def().groups)
            if (o.name.compare(g.name, Qt::CaseInsensitive) == 0)
                return fail(m_line, 1, QStringLiteral("the group %1 is defined twice").arg(g.name));
        if (def().groups.size() >= 16)
            return fail(m_line, 1, QStringLiteral("too many groups"));
        if (!sortKey(g.key, false))
            return false;
        def().groups.push_back(g);
        m_band = nullptr; // the group list may have moved: bands are named again after it
        return expectEnd();
    }

    // Only valid inside a subreport, and it must be exactly Field = Field. The left field is
    // checked against the subreport's tables and the right one against the main report's, so those
    // main tables must be listed first. A later link replaces an earlier one.
    bool linkStmt()
    {
        if (!m_sub)
            return fail(m_line, 1, QStringLiteral("'link' belongs to a subreport"));
        ParseError pe;
        ExprPtr e = parseSelectionAt(m_tokens, m_pos, &pe);
        if (!e)
            return failParse(pe);
        if (e->kind != Expr::Binary || e->op != Expr::Eq || e->args[0]->kind != Expr::Field || e->args[1]->kind != Expr::Field)
            return fail(m_line, 1, QStringLiteral("a link is written {Subreport.Field} = {Main.Field}"));
        if (!checkTables(e->args[0], *m_sub, 0) || !checkTables(e->args[1], m_t.main, 0))
            return false;
        m_sub->linkField = e->args[0];
        m_sub->linkMaster = e->args[1];
        return true;
    }

    // Subreports cannot nest, names must be unique, and there can be at most 16. m_sub points at
    // the vector's last element, which stays put because no subreport is added while one is open.
    // m_band is cleared because it may point into a band that the push_back just moved.
    bool subreportStmt()
    {
        if (m_sub)
            return fail(m_line, 1, QStringLiteral("a subreport cannot hold another subreport"));
        ReportDef d;
        if (!name(d.name, "a subreport name"))
            return false;
        if (m_t.subreportIndex(d.name) >= 0)
            return fail(m_line, 1, QStringLiteral("the subreport %1 is defined twice").arg(d.name));
        if (m_t.subreports.size() >= 16)
            return fail(m_line, 1, QStringLiteral("too many subreports"));
        if (!expectEnd())
            return false;
        m_t.subreports.push_back(d);
        m_sub = &m_t.subreports.back();
        m_band = nullptr;
        return true;
    }

    // Back to the main report; its bands have to be named again before any more rows.
    bool endStmt()
    {
        if (!m_sub)
            return fail(m_line, 1, QStringLiteral("'end' without a subreport"));
        if (!expectEnd())
            return false;
        m_sub = nullptr;
        m_band = nullptr;
        return true;
    }

    // The band stays the target of row, rule, space and insert until another band, group,
    // subreport or end statement.
    bool bandStmt(Band* band, bool page)
    {
        m_band = band;
        m_bandIsPage = page;
        return expectEnd();
    }

    // The form is "groupheader|groupfooter Name [repeat]". The group must already be defined in
    // the same report. repeat applies only to a header, and only in the main report.
    bool groupBandStmt(bool header)
    {
        QString n;
        if (!name(n, "a group name"))
            return false;
        for (GroupDef& g : def().groups) {
            if (g.name.compare(n, Qt::CaseInsensitive) == 0) {
                m_band = header ? &g.header : &g.footer;
                m_bandIsPage = false;
                if (header && is(cur(), "repeat")) {
                    if (m_sub)
                        return failAt(cur(), QStringLiteral("a subreport has no pages of its own to repeat a heading on"));
                    g.repeatHeader = true;
                    next();
                }
                return expectEnd();
            }
        }
        return fail(m_line, 1, QStringLiteral("the group %1 is not defined (a group must come before its bands)").arg(n));
    }

    // Cells are separated by '|'. The cell limit of 200 is checked only after the whole row is
    // parsed. The source line is kept so that later errors can point at it.
    bool rowStmt()
    {
        BandLine line;
        line.kind = BandLine::Row;
        line.line = m_line;
        for (;;) {
            Cell c;
            if (!cell(c))
                return false;
            line.cells.push_back(c);
            if (cur().kind == Token::Bar) {
                next();
                continue;
            }
            if (!expectEnd())
                return false;
            break;
        }
        if (line.cells.size() > 200)
            return fail(m_line, 1, QStringLiteral("too many cells"));
        m_band->lines.push_back(line);
        return true;
    }

    // const_cast lets the const lookup call the non-const def(); the columns are only read.
    const Column* column(const QString& n) const
    {
        for (const Column& c : const_cast<Reader*>(this)->def().columns)
            if (c.name.compare(n, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }

    // "all" spans the whole width. "A..B" spans from A's start to B's end: with A at 0 (width 10)
    // and B at 20 (width 5), the cell starts at 0 with width 25. B must not start before A.
    bool cell(Cell& c)
    {
        const Token first = cur();
        QString from;
        if (!name(from, "a column name (or 'all')"))
            return false;
        if (from.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            c.wholeWidth = true;
        } else {
            const Column* a = column(from);
            if (!a)
                return failAt(first, QStringLiteral("unknown column '%1'").arg(from));
            const Column* b = a;
            if (cur().kind == Token::DotDot) {
                next();
                const Token to = cur();
                QString last;
                if (!name(last, "a column name"))
                    return false;
                b = column(last);
                if (!b)
                    return failAt(to, QStringLiteral("unknown column '%1'").arg(last));
                if (b->start < a->start)
                    return failAt(to, QStringLiteral("the column %1 stands before %2").arg(last, from));
            }
            c.start = a->start;
            c.width = b->start + b->width - a->start;
            // Only a single column passes on its alignment; a range starts with the default,
            // though an alignment word after the expression still overrides either.
            c.align = a == b ? a->align : Align::Default;
        }
        if (cur().kind != Token::Colon)
            return failAt(cur(), QStringLiteral("':' is expected after the column"));
        next();
        ParseError pe;
        c.expr = parseExpressionAt(m_tokens, m_pos, &pe);
        if (!c.expr)
            return failParse(pe);
        if (!checkTables(c.expr, def(), 0))
            return false;
        // The options may come in any order and may repeat, with the later one winning, until '|'
        // or the end of the line.
        for (;;) {
            if (cur().kind == Token::Bar || atEnd())
                return true;
            if (alignWord(c.align))
                continue;
            if (is(cur(), "bold")) {
                c.bold = true;
                next();
            } else if (is(cur(), "italic")) {
                c.italic = true;
                next();
            } else if (is(cur(), "size")) {
                next();
                if (!number(c.size, 4, 72, "a font size in points"))
                    return false;
            } else if (is(cur(), "format")) {
                next();
                if (cur().kind != Token::String)
                    return failAt(cur(), QStringLiteral("a mask in quotes is expected after 'format'"));
                c.format = cur().text;
                next();
            } else {
                return failAt(cur(), cur().kind == Token::Ident
                                         ? QStringLiteral("unknown word '%1' (format, left, right, center, bold, italic or size)").arg(cur().text)
                                         : QStringLiteral("'|' or the end of the row is expected"));
            }
        }
    }

    // The form is "rule" or "rule double".
    bool ruleStmt()
    {
        BandLine line;
        line.kind = BandLine::Rule;
        line.line = m_line;
        if (is(cur(), "double")) {
            line.kind = BandLine::DoubleRule;
            next();
        }
        m_band->lines.push_back(line);
        return expectEnd();
    }

    // Without a number, the count keeps BandLine's default. A number must be from 1 to 50 and is
    // cut to a whole number.
    bool spaceStmt()
    {
        BandLine line;
        line.kind = BandLine::Space;
        line.line = m_line;
        if (!atEnd()) {
            double n = 1;
            if (!number(n, 1, 50, "a number of lines"))
                return false;
            line.count = int(n);
        }
        m_band->lines.push_back(line);
        return expectEnd();
    }

    // Only the main report's non-page bands accept an insert. The name is resolved in finish(), so
    // the subreport may be defined after this line.
    bool insertStmt(const Token& head)
    {
        if (m_sub)
            return failAt(head, QStringLiteral("a subreport cannot insert another subreport"));
        if (m_bandIsPage)
            return failAt(head, QStringLiteral("a subreport cannot stand in a page header or footer"));
        BandLine line;
        line.kind = BandLine::Insert;
        line.line = m_line;
        if (!name(line.subreport, "a subreport name"))
            return false;
        m_band->lines.push_back(line);
        return expectEnd();
    }

    // Turns each insert's name into an index. The error reports the insert's own line with column
    // 0, so toString() shows "line N: ...".
    bool resolveInserts(Band& band)
    {
        for (BandLine& l : band.lines) {
            if (l.kind != BandLine::Insert)
                continue;
            l.subreportIndex = m_t.subreportIndex(l.subreport);
            if (l.subreportIndex < 0)
                return fail(l.line, 0, QStringLiteral("the subreport %1 is not defined").arg(l.subreport));
        }
        return true;
    }

    // Every table but the first is joined exactly once, since joinStmt() refuses duplicates. Each
    // condition may name only the first table, earlier joined tables and the table being joined.
    // For example, with tables A, B and C and from A, "join B on {A.x} = {B.x}" passes, but if C
    // is never joined the check fails with "the table C is not joined".
    bool checkDef(ReportDef& d)
    {
        const QString what = d.name.isEmpty() ? QStringLiteral("The report") : QStringLiteral("The subreport ") + d.name;
        if (d.tables.empty())
            return fail(0, 0, what + QStringLiteral(" lists no table"));
        // Every table but the first is joined once, and a join refers only to tables already there.
        std::vector<bool> present(d.tables.size(), false);
        present[size_t(d.from)] = true;
        for (const JoinDef& j : d.joins) {
            if (j.table == d.from)
                return fail(0, 0, QStringLiteral("%1 joins its first table %2").arg(what, d.tables[size_t(j.table)].name));
            // The joined table is marked before its condition is checked, so the condition may
            // refer to it.
            present[size_t(j.table)] = true;
            std::vector<Expr*> fields;
            collectFields(j.on, fields);
            for (Expr* f : fields) {
                const int t = d.tableIndex(f->table);
                if (t < 0)
                    return fail(0, 0, QStringLiteral("%1: the join of %2 names the table %3, which is not listed")
                                          .arg(what, d.tables[size_t(j.table)].name, f->table));
                if (!present[size_t(t)])
                    return fail(0, 0, QStringLiteral("%1: the join of %2 names %3, which is joined later")
                                          .arg(what, d.tables[size_t(j.table)].name, f->table));
            }
        }
        for (size_t i = 0; i < d.tables.size(); ++i)
            if (!present[i])
                return fail(0, 0, QStringLiteral("%1: the table %2 is not joined").arg(what, d.tables[i].name));
        return true;
    }

    // Inserts are resolved only in the main report's report, detail and group bands, because
    // insertStmt() refuses them in subreports and in page bands.
    bool finish()
    {
        if (!checkDef(m_t.main))
            return false;
        for (ReportDef& s : m_t.subreports)
            if (!checkDef(s))
                return false;
        ReportDef& m = m_t.main;
        if (!resolveInserts(m.reportHeader) || !resolveInserts(m.detail) || !resolveInserts(m.reportFooter))
            return false;
        for (GroupDef& g : m.groups)
            if (!resolveInserts(g.header) || !resolveInserts(g.footer))
                return false;
        return true;
    }
};

} // namespace

// out is replaced by a fresh Template so that nothing from an earlier call remains. After a
// failure it may still hold what was read before the error.
bool readTemplate(const QString& text, Template& out, TemplateError* error)
{
    if (error)
        *error = {};
    out = Template();
    Reader r(out, error);
    if (!r.read(text)) {
        // Makes sure a caller always has text to show, even when the failure left no message.
        if (error && error->message.isEmpty())
            error->message = QStringLiteral("the template cannot be read");
        return false;
    }
    return true;
}

} // namespace report
