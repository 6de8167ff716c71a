/*
 * Builds a laid-out report from a template and SQLite data files. Runner reads the template and
 * parses each report's settings, then attaches every data file to an in-memory connection. It
 * turns the fields the template uses into one SELECT per report. Subreport rows are read into
 * memory at once. The main report's rows are copied into a temporary table a block at a time, each
 * with the group level it opens, and a LayoutPass then arranges them into the Document.
 * ReportBuild exposes these stages for stepwise use with progress and cancelling, and buildReport
 * runs them all in one call.
 */
#include "platform/report/engine.h"

#include "platform/db/filebytes.h"
#include "platform/report/layout.h"
#include "platform/text/values.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace report {

// ---------------------------------------------------------------- small parsers

namespace {
// ASCII letters and underscore anywhere, digits after the first character: "Rate2" passes, "2Rate"
// and "" do not.
bool isIdentifier(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

QString quoteIdent(const QString& s)
{
    QString q = s;
    // Doubling inner quotes keeps any name one SQL identifier: a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
} // namespace

bool parseFormulaAssignment(const QString& text, QString& name, Value& value, QString* error)
{
    // Only the first '=' splits, so "A = 'x=y'" gives the name A and the text x=y.
    const int eq = int(text.indexOf(u'='));
    if (eq < 0) {
        if (error)
            *error = QStringLiteral("a formula is written Name = 'value'");
        return false;
    }
    name = text.left(eq).trimmed();
    if (!isIdentifier(name)) {
        if (error)
            *error = QStringLiteral("'%1' is not a formula name").arg(name);
        return false;
    }
    const QString rest = text.mid(eq + 1).trimmed();
    if (!rest.isEmpty() && (rest.front() == u'\'' || rest.front() == u'"')) {
        // Everything between the first and the last quote is the value, quotes inside included.
        const QChar q = rest.front();
        // If the text does not end with its opening quote, all after it is taken: 'abc gives abc,
        // and a lone quote gives empty text.
        value = Value::ofText(rest.size() >= 2 && rest.back() == q ? rest.mid(1, rest.size() - 2) : rest.mid(1));
        return true;
    }
    bool ok = false;
    const double d = rest.toDouble(&ok);
    // An unquoted value is a number when it parses as a finite double, else text as written:
    // "12.5" is a number, "abc" and "" are text.
    value = ok && std::isfinite(d) ? Value::ofNumber(d) : Value::ofText(rest);
    return true;
}

bool parseSortField(const QString& text, SortKey& key, ParseError* error)
{
    // Cleared first, so a caller testing isSet() sees no error after success.
    if (error)
        *error = {};
    const std::vector<Token> t = tokenize(text);
    auto fail = [&](const Token& at, const QString& m) {
        if (error) {
            // An error token from the tokenizer carries its own message, which replaces the
            // generic one.
            error->message = at.kind == Token::Error ? at.text : m;
            error->position = at.position;
        }
        return false;
    };
    // The accepted form is a sign and one field with nothing after it: "+{Table.Field}" or
    // "-{Table.Field}".
    if (t[0].kind != Token::Operator || (t[0].text != u"+" && t[0].text != u"-"))
        return fail(t[0], QStringLiteral("a sort field begins with '+' (ascending) or '-' (descending)"));
    if (t.size() < 2 || t[1].kind != Token::Field)
        return fail(t[std::min<size_t>(1, t.size() - 1)], QStringLiteral("a field {Table.Field} is expected"));
    if (t.size() < 3 || t[2].kind != Token::End)
        return fail(t[2], QStringLiteral("nothing more is expected after the field"));
    key.descending = t[0].text == u"-";
    // The field becomes an ordinary Field expression, so bindAll gives it a query slot like any
    // other field.
    auto e = std::make_shared<Expr>();
    e->kind = Expr::Field;
    e->table = t[1].table;
    e->field = t[1].text;
    e->position = t[1].position;
    key.field = e;
    return true;
}

// ---------------------------------------------------------------- SQL

namespace {

const char* opSql(Expr::Op op)
{
    switch (op) {
    case Expr::Eq: return "=";
    case Expr::Ne: return "<>";
    case Expr::Lt: return "<";
    case Expr::Le: return "<=";
    case Expr::Gt: return ">";
    case Expr::Ge: return ">=";
    case Expr::And: return "AND";
    case Expr::Or: return "OR";
    default: return "=";
    }
}

// Used when the date stands on the left: "date < field" is rewritten as "field > date".
Expr::Op flipped(Expr::Op op)
{
    switch (op) {
    case Expr::Lt: return Expr::Gt;
    case Expr::Le: return Expr::Ge;
    case Expr::Gt: return Expr::Lt;
    case Expr::Ge: return Expr::Le;
    default: return op;
    }
}

QVariant bindValue(const Value& v)
{
    switch (v.type) {
    case Value::Number:
        // Whole numbers below 9e15 bind as integers so they compare exactly with integer columns:
        // 3.0 binds as 3, while 2.5 stays real.
        if (v.number == std::floor(v.number) && std::fabs(v.number) < 9e15)
            return QVariant(qint64(v.number));
        return QVariant(v.number);
    case Value::Text:
        return QVariant(v.text);
    case Value::Date:
        // A date binds as ISO text.
        return QVariant(text::toIso(v.date));
    case Value::Null:
        break;
    }
    return QVariant();
}

void toSql(const Expr& e, const std::function<QString(const Expr&)>& column, SqlPredicate& out);

// A list longer than this, of literals only, is bound as one JSON value.
constexpr size_t kLongList = 100;

QString operandSql(const Expr& e, const std::function<QString(const Expr&)>& column, SqlPredicate& out)
{
    if (e.kind == Expr::Field)
        return column(e);
    out.params << bindValue(e.literal);
    return QStringLiteral("?");
}

void toSql(const Expr& e, const std::function<QString(const Expr&)>& column, SqlPredicate& out)
{
    switch (e.kind) {
    case Expr::Not:
        out.sql += QStringLiteral("NOT (");
        toSql(*e.args[0], column, out);
        out.sql += u')';
        return;
    case Expr::InList: {
        // args[0] is the tested operand, so more than 101 args means more than 100 values; 150
        // literals become one JSON parameter.
        if (e.args.size() > kLongList + 1 && std::all_of(e.args.begin() + 1, e.args.end(), [](const ExprPtr& a) {
                return a->kind == Expr::Literal;
            })) {
            // A long list is one bound value, a JSON array, so it never meets SQLite's limit on
            // the number of bound values.
            QJsonArray values;
            for (size_t k = 1; k < e.args.size(); ++k)
                values.append(QJsonValue::fromVariant(bindValue(e.args[k]->literal)));
            // The operand's own parameter, if any, is pushed before the JSON one, matching the
            // order of their '?' in the text.
            out.sql += operandSql(*e.args[0], column, out) + QStringLiteral(" IN (SELECT value FROM json_each(?))");
            out.params << QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
            return;
        }
        // Short or mixed lists get one '?' per literal, while fields in the list become their
        // columns.
        out.sql += operandSql(*e.args[0], column, out) + QStringLiteral(" IN (");
        for (size_t k = 1; k < e.args.size(); ++k) {
            if (k > 1)
                out.sql += QStringLiteral(", ");
            out.sql += operandSql(*e.args[k], column, out);
        }
        out.sql += u')';
        return;
    }
    case Expr::Binary:
        break;
    default:
        // The selection parser makes nothing else; never let anything else through.
        out.sql += QStringLiteral("0");
        return;
    }
    // And/Or with any number of args becomes one parenthesised group: (a AND b AND c).
    if (e.op == Expr::And || e.op == Expr::Or) {
        out.sql += u'(';
        for (size_t k = 0; k < e.args.size(); ++k) {
            if (k > 0)
                out.sql += u' ' + QLatin1String(opSql(e.op)) + u' ';
            toSql(*e.args[k], column, out);
        }
        out.sql += u')';
        return;
    }
    const Expr* field = nullptr;
    const Expr* date = nullptr;
    Expr::Op op = e.op;
    // Only a field compared with a date literal gets the day rules below; other comparisons are
    // written plainly.
    if (e.args[0]->kind == Expr::Field && e.args[1]->kind == Expr::Literal && e.args[1]->literal.type == Value::Date) {
        field = e.args[0].get();
        date = e.args[1].get();
    } else if (e.args[1]->kind == Expr::Field && e.args[0]->kind == Expr::Literal && e.args[0]->literal.type == Value::Date) {
        field = e.args[1].get();
        date = e.args[0].get();
        op = flipped(op);
    }
    if (field) {
        // A date compares with the day as a whole, so a stored date-time of that day counts as that day.
        const QString c = column(*field);
        const QString day = text::toIso(date->literal.date);
        const QString nextDay = text::toIso(date->literal.date.addDays(1));
        switch (op) {
        case Expr::Eq:
            // For day D this matches from D up to, but not including, D+1, so a date-time text of
            // D sorting between the two ISO days counts.
            out.sql += QStringLiteral("(%1 >= ? AND %1 < ?)").arg(c);
            out.params << day << nextDay;
            return;
        case Expr::Ne:
            out.sql += QStringLiteral("(%1 < ? OR %1 >= ?)").arg(c);
            out.params << day << nextDay;
            return;
        // "< D" excludes all of D and ">= D" includes all of D, so both compare with the day's
        // start as they stand.
        case Expr::Lt:
        case Expr::Ge:
            out.sql += QStringLiteral("%1 %2 ?").arg(c, QLatin1String(opSql(op)));
            out.params << day;
            return;
        // "<= D" becomes "< D+1", taking in the whole of day D.
        case Expr::Le:
            out.sql += QStringLiteral("%1 < ?").arg(c);
            out.params << nextDay;
            return;
        // "> D" becomes ">= D+1", leaving out the whole of day D.
        case Expr::Gt:
            out.sql += QStringLiteral("%1 >= ?").arg(c);
            out.params << nextDay;
            return;
        default:
            break;
        }
    }
    const QString a = operandSql(*e.args[0], column, out);
    const QString b = operandSql(*e.args[1], column, out);
    // The operands keep their written order here, so the unflipped e.op is the right one.
    out.sql += a + u' ' + QLatin1String(opSql(e.op)) + u' ' + b;
}

} // namespace

// The parameters come out in the same order as the '?' marks in the text.
SqlPredicate predicateToSql(const Expr& e, const std::function<QString(const Expr&)>& columnSql)
{
    SqlPredicate p;
    toSql(e, columnSql, p);
    return p;
}

// Prints a tree in prefix form, operators by name, fields in braces, text quoted, dates as
// date(ISO).
QString describe(const ExprPtr& e)
{
    if (!e)
        return QStringLiteral("none");
    auto args = [&](int from = 0) {
        QStringList a;
        for (size_t k = size_t(from); k < e->args.size(); ++k)
            a << describe(e->args[k]);
        return a.join(QStringLiteral(", "));
    };
    switch (e->kind) {
    case Expr::Literal:
        switch (e->literal.type) {
        case Value::Number: return e->literal.toText();
        case Value::Text: return u'\'' + e->literal.text + u'\'';
        case Value::Date: return QStringLiteral("date(%1)").arg(text::toIso(e->literal.date));
        case Value::Null: return QStringLiteral("null");
        }
        break;
    case Expr::Field:
        return QStringLiteral("{%1.%2}").arg(e->table, e->field);
    case Expr::Formula:
        return QStringLiteral("{@%1}").arg(e->name);
    case Expr::Negate:
        return QStringLiteral("neg(%1)").arg(args());
    case Expr::Not:
        return QStringLiteral("not(%1)").arg(args());
    case Expr::InList:
        return QStringLiteral("in(%1, [%2])").arg(describe(e->args[0]), args(1));
    case Expr::Call:
        return QStringLiteral("%1(%2)").arg(e->name, args());
    case Expr::Binary: {
        static const char* names[] = {"add", "sub", "mul", "div", "concat", "eq", "ne", "lt", "le", "gt", "ge", "and", "or"};
        // Indexed by e->op, so the names must follow the order of Expr::Op's enumerators.
        const QLatin1String name(names[e->op]);
        if (e->args.size() <= 2)
            return QStringLiteral("%1(%2)").arg(name, args());
        // A chain reads as it groups: and(and(a, b), c).
        QString s = describe(e->args[0]);
        // Example: And over a, b, c gives and(and(a, b), c).
        for (size_t k = 1; k < e->args.size(); ++k)
            s = QStringLiteral("%1(%2, %3)").arg(name, s, describe(e->args[k]));
        return s;
    }
    }
    return {};
}

namespace {
// The entry of a folder named `name`, without regard to case when there is none of that exact name.
QString entryOf(const QDir& dir, const QString& name)
{
    // The exact name wins, so on a case-sensitive file system with both "Data" and "data" the one
    // asked for is used.
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    // Hidden entries are included; the first case-insensitive match in listing order is taken.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}
} // namespace

// Turns a path written with either separator into an absolute path with '/' separators. The case
// of each existing part is corrected to the entry on disk, and relative paths start at the current
// folder. After the first part that is not found, the rest is appended as written.
QString resolveFileName(const QString& path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return p;
    // Parts between separators. A backslash separates folders as the program writes its paths, unless
    // a folder or file on the way holds the backslash in its own name (a program folder such as
    // "/srv/stock\2024").
    QStringList parts;
    QList<QChar> seps; // the separator before parts[k + 1]
    QString part;
    for (QChar c : p) {
        if (c == u'/' || c == u'\\') {
            parts << part;
            seps << c;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    // An empty first part means the path began with a separator, so it starts at the root.
    QDir dir = parts.front().isEmpty() ? QDir::root() : QDir::current();
    QString result = parts.front().isEmpty() ? QStringLiteral("/") : dir.absolutePath() + u'/';
    int k = parts.front().isEmpty() ? 1 : 0;
    bool found = true; // every part so far is there
    while (k < parts.size()) {
        // Empty parts from doubled or trailing separators, and ".", are skipped; ".." stays as a
        // name.
        if (parts[k].isEmpty() || parts[k] == u".") {
            ++k;
            continue;
        }
        int take = 1;
        QString name = parts[k];
        if (found) {
            // The longest run of parts joined by backslashes that names an entry of this folder.
            int last = k;
            // `last` extends over the following parts that are joined to this one by backslashes
            // only.
            while (last + 1 < parts.size() && seps[last] == u'\\')
                ++last;
            QString real;
            // Longest first: under /srv, "stock\2024\a.db" tries "stock\2024\a.db", then
            // "stock\2024", then "stock"; the first entry found decides how many parts it takes.
            for (int j = last; j >= k && real.isEmpty(); --j) {
                QStringList run = parts.mid(k, j - k + 1);
                real = entryOf(dir, run.join(u'\\'));
                if (!real.isEmpty())
                    take = j - k + 1;
            }
            // Once a part is missing, later parts are not looked up and go in as written.
            if (real.isEmpty())
                found = false;
            else
                name = real;
        }
        result += name;
        k += take;
        if (k < parts.size()) {
            result += u'/';
            // dir moves only while every part was found, so it always names the folder the result
            // has reached.
            if (found)
                dir.setPath(dir.filePath(name));
        }
    }
    // Not cleaned as text: after a link, ".." leaves the folder the link leads to.
    if (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    // A trailing separator left by a skipped last part was chopped above; a bare "/" stays.
    return result;
}

// ---------------------------------------------------------------- running

namespace {

constexpr int kInsertBatch = 64;    // rows a statement copies into the run's table
// The batch shrinks for wide rows: 20 columns give 999 / 20 = 49 rows per insert, and 2000 columns
// still give 1.
constexpr int kMaxParameters = 999; // the fewest any SQLite allows a statement

// The outermost group level each row of a query opens against the row before, found as the rows go
// by: a key of the same type and bytes as the row before's is the same; any other is compared as
// the layout compares values.
class BreakFinder {
public:
    // next() gives, for each row, the first group level whose key differs from the row before; it
    // gives the level count when none differs, and 0 for the first row.
    explicit BreakFinder(std::vector<int> keys) : m_slots(std::move(keys)), m_prev(m_slots.size()) {}

    int next(sqlite3_stmt* st)
    {
        const int levels = int(m_slots.size());
        int found = levels;
        for (int g = 0; g < levels; ++g) {
            Key& prev = m_prev[size_t(g)];
            const int k = m_slots[size_t(g)];
            Key now;
            now.type = sqlite3_column_type(st, k);
            const char* bytes = nullptr;
            size_t size = 0;
            // The same type with the same integer, real or bytes counts as unchanged without
            // building a Value; NULL after NULL matches at once.
            bool same = !m_first && now.type == prev.type;
            if (now.type == SQLITE_INTEGER) {
                now.integer = sqlite3_column_int64(st, k);
                same = same && now.integer == prev.integer;
            } else if (now.type == SQLITE_FLOAT) {
                now.real = sqlite3_column_double(st, k);
                same = same && now.real == prev.real;
            } else if (now.type != SQLITE_NULL) {
                bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
                size = size_t(sqlite3_column_bytes(st, k));
                // Text and blobs compare by bytes with the copy kept from the row before.
                same = same && prev.bytes.size() == size && std::equal(bytes, bytes + size, prev.bytes.data());
            }
            if (same)
                continue;
            // A raw change that compareValues still finds equal (an integer 5 against a real 5.0)
            // opens no group; only the outermost true change is recorded.
            if (!m_first && found == levels && compareValues(prev.value(), columnValue(st, k)) != 0)
                found = g;
            // The kept key is updated at every level that changed, even after a break was found,
            // so the next row compares with this one.
            prev.type = now.type;
            prev.integer = now.integer;
            prev.real = now.real;
            if (bytes)
                prev.bytes.assign(bytes, size);
        }
        // The first row opens every group, so it reports level 0.
        if (m_first) {
            m_first = false;
            return 0;
        }
        return found;
    }

private:
    struct Key {
        int type = SQLITE_NULL;
        qint64 integer = 0;
        double real = 0;
        std::string bytes;
        // Rebuilds the kept key as a Value for compareValues; a blob reads as UTF-8 text.
        Value value() const
        {
            switch (type) {
            case SQLITE_NULL:
                return {};
            case SQLITE_INTEGER:
                return Value::ofNumber(double(integer));
            case SQLITE_FLOAT:
                return Value::ofNumber(real);
            default:
                return Value::ofText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
            }
        }
    };
    std::vector<int> m_slots;
    std::vector<Key> m_prev;
    bool m_first = true;
};

// What one report, main or subreport, resolves to from its settings and files, and the query built
// from them.
struct Prepared {
    ReportDef* def = nullptr;
    QString what; // "the report" / "the subreport X", for messages
    ExprPtr selection;
    std::vector<SortKey> sorts;
    QHash<QString, Value> formulas;
    std::vector<QString> files;       // absolute path per table
    std::vector<QString> tableSql;    // f0."SP"
    std::vector<QString> tableReal;   // the table's name in its file
    std::vector<QHash<QString, QString>> columns; // per table: upper name -> actual name
    // The key is the column's SQL text with its real spelling, so two fields written in different
    // case share one slot.
    QHash<QString, int> slotOf;        // "t.COLUMN" -> slot
    QStringList select;
    std::vector<bool> used;            // per table: a field of it is read or tested
    QString sql;                       // the query and its values
    db::Params params;
    // At least 1, because a query with no fields selects the constant 1.
    int width = 1; // columns of a row
};

class Runner {
public:
    Runner(RunRequest r) : m_request(std::move(r)) {}
    // Destroying a runner in mid-read rolls back and frees the read's statements.
    ~Runner() { closeRead(); }

    RunResult run(const ProgressFn& progress)
    {
        RunResult result;
        if (prepare(progress)) {
            // The first step with INT_MAX rows reads all the main rows in one call; the following
            // steps lay out until Done or Failed.
            while (step(progress, INT_MAX) == ReportBuild::Working) {
            }
        }
        // No document means failure or cancel; the kept error and cancel flag go back instead.
        if (!m_document) {
            result.error = m_error;
            result.cancelled = m_cancelled;
            return result;
        }
        result.document = m_document;
        return result;
    }

    // The template, the settings, the files and the subreports' rows.
    bool prepare(const ProgressFn& progress)
    {
        m_progress = progress;
        const bool ok = prepareTemplate() && attachFiles() && query();
        m_progress = {};
        if (!ok)
            m_failed = true;
        return ok;
    }

    std::optional<OutPage> firstPage(int rows, const ProgressFn& progress, bool* more)
    {
        *more = false;
        // A preview is only made before the full read starts, and never after a failure.
        if (m_failed || m_store || m_layout)
            return std::nullopt;
        m_progress = progress;
        const Prepared& p = m_defs[0];
        // m_data is copied so that the subreport rows stay untouched for the full read.
        std::vector<ReportData> data = m_data;
        db::Params params = p.params;
        // The row limit binds last, after the joins' and selection's parameters.
        params << rows;
        const bool read = readRows(p.sql + QStringLiteral(" LIMIT ?"), params, p.width, data[0]);
        m_progress = {};
        if (!read) {
            // A cancel fails the whole build; any other read error is dropped here.
            if (m_cancelled)
                m_failed = true;
            else // a failure shows again, with its message, when the whole report is read
                m_error.clear();
            return std::nullopt;
        }
        *more = int(data[0].rows.size()) >= rows;
        if (!*more)
            return std::nullopt;
        // The preview's layout runs without progress reports.
        LayoutPass pass(m_tp, std::move(data), {});
        QString error;
        bool cancelled = false;
        if (!pass.begin(&error, &cancelled))
            return std::nullopt;
        while (!pass.done())
            pass.advance(INT_MAX);
        return pass.settledFirstPage();
    }

    ReportBuild::Status step(const ProgressFn& progress, int rows)
    {
        if (m_failed)
            return ReportBuild::Failed;
        if (m_document)
            return ReportBuild::Done;
        m_progress = progress;
        // readMain() creates m_layout after the last row, so the steps after that lay out instead
        // of reading.
        const bool ok = m_layout ? arrange(rows) : readMain(rows);
        m_progress = {};
        if (!ok) {
            m_failed = true;
            // On failure every part of the read and layout is dropped, and a failure with no
            // message is reported as a cancel.
            closeRead();
            m_layout.reset();
            m_store.reset();
            if (m_error.isEmpty())
                m_error = QStringLiteral("The report was cancelled.");
            return ReportBuild::Failed;
        }
        return m_document ? ReportBuild::Done : ReportBuild::Working;
    }

    void describe(Document& doc) const
    {
        doc.title = m_t.title;
        doc.page = m_t.page;
        doc.fileType = m_t.fileType;
        doc.gridWidth = m_t.gridWidth();
    }

    std::shared_ptr<Document> document() const { return m_document; }
    QString error() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

private:
    const RunRequest m_request;
    ProgressFn m_progress;
    std::shared_ptr<Template> m_tp = std::make_shared<Template>();
    // Declared after m_tp, so the reference binds to the template m_tp already holds; LayoutPass
    // shares that template through m_tp.
    Template& m_t = *m_tp;
    QString m_error;
    QString m_readError;
    int m_read = 0; // rows read so far
    bool m_cancelled = false;
    bool m_failed = false;
    std::vector<Prepared> m_defs; // main first, then the subreports in template order
    db::Connection m_db;
    std::vector<ReportData> m_data;
    // The main report's read, a block at a time, then its layout.
    sqlite3_stmt* m_select = nullptr;
    // Both statements live only while m_reading is true; closeRead() finalizes them.
    sqlite3_stmt* m_insert = nullptr;
    int m_batch = 1;   // rows an insert takes
    int m_pending = 0; // rows bound to it so far
    bool m_reading = false;
    std::optional<BreakFinder> m_breakFinder;
    // Group levels fit a byte because a BreakFinder is only made for fewer than 255 group keys.
    std::vector<quint8> m_breaks; // per row read: the group level it opens
    std::shared_ptr<RowStore> m_store;
    std::unique_ptr<LayoutPass> m_layout;
    QString m_layoutError;
    std::shared_ptr<Document> m_document;

    bool fail(const QString& m)
    {
        // Only the first message is kept, so the root cause is what gets reported.
        if (m_error.isEmpty())
            m_error = m;
        return false;
    }

    bool tick(const QString& stage, int done, int total)
    {
        // A false from the progress callback marks the run cancelled and fails it with the cancel
        // message.
        if (m_progress && !m_progress(stage, done, total)) {
            m_cancelled = true;
            return fail(QStringLiteral("The report was cancelled."));
        }
        return true;
    }

    bool prepareTemplate()
    {
        const QString path = resolveFileName(m_request.templatePath);
        if (path.isEmpty())
            return fail(QStringLiteral("No report file is set."));
        // Read through SQLite's file layer: a name from a row may be a database this program has open.
        QByteArray text;
        // At most 4 MiB plus one byte is read; that extra byte tells a file over the limit from
        // one exactly at it.
        if (!QFileInfo(path).isFile() || !db::readFileBytes(path, &text, nullptr, 4 * 1024 * 1024 + 1))
            return fail(QStringLiteral("The report file %1 was not found.").arg(QDir::toNativeSeparators(path)));
        // Any file over 4 MiB is refused as not being a report template.
        if (text.size() > 4 * 1024 * 1024)
            return fail(QStringLiteral("The report file %1 is not a report template.").arg(QDir::toNativeSeparators(path)));
        TemplateError te;
        if (!readTemplate(QString::fromUtf8(text), m_t, &te))
            return fail(QStringLiteral("The report file %1 has an error: %2").arg(QDir::toNativeSeparators(path), te.toString()));
        if (m_t.title.isEmpty())
            m_t.title = QFileInfo(path).completeBaseName();

        // Every subreport named in the request must exist in the template.
        for (auto it = m_request.subreports.cbegin(); it != m_request.subreports.cend(); ++it)
            if (m_t.subreportIndex(it.key()) < 0)
                return fail(QStringLiteral("The report %1 has no subreport named %2.").arg(QFileInfo(path).fileName(), it.key()));

        m_defs.resize(1 + m_t.subreports.size());
        m_defs[0].def = &m_t.main;
        m_defs[0].what = QStringLiteral("the report");
        if (!prepareDef(m_defs[0], m_request.main))
            return false;
        for (size_t i = 0; i < m_t.subreports.size(); ++i) {
            Prepared& p = m_defs[i + 1];
            p.def = &m_t.subreports[i];
            p.what = QStringLiteral("the subreport %1").arg(p.def->name);
            // Settings are looked up by the upper-case name; a subreport with no entry gets
            // default settings.
            const ReportSettings s = m_request.subreports.value(p.def->name.toUpper());
            if (!prepareDef(p, s))
                return false;
        }
        return true;
    }

    bool prepareDef(Prepared& p, const ReportSettings& s)
    {
        const ReportDef& d = *p.def;
        ParseError pe;
        p.selection = parseSelection(s.selectionFormula, &pe);
        if (pe.isSet())
            return fail(QStringLiteral("The selection formula of %1 has an error at position %2: %3.")
                            .arg(p.what).arg(pe.position).arg(pe.message));
        std::vector<Expr*> fields;
        // Each table named in the selection must be one of this report's tables.
        collectFields(p.selection, fields);
        for (Expr* f : fields)
            if (d.tableIndex(f->table) < 0)
                return fail(QStringLiteral("The selection formula of %1 has an error at position %2: the table %3 is not in the report.")
                                .arg(p.what).arg(f->position).arg(f->table));

        for (auto it = s.formulas.cbegin(); it != s.formulas.cend(); ++it) {
            // Blank formula entries are skipped, not treated as errors.
            if (it.value().trimmed().isEmpty())
                continue;
            QString name, why;
            Value v;
            if (!parseFormulaAssignment(it.value(), name, v, &why))
                return fail(QStringLiteral("Formula %1 of %2 is not valid: %3.").arg(it.key()).arg(p.what, why));
            // Keyed by upper-case name so lookups ignore case; a later assignment of the same name
            // replaces an earlier one.
            p.formulas.insert(name.toUpper(), v);
        }

        for (auto it = s.sortFields.cbegin(); it != s.sortFields.cend(); ++it) {
            if (it.value().trimmed().isEmpty())
                continue;
            SortKey k;
            if (!parseSortField(it.value(), k, &pe))
                return fail(QStringLiteral("Sort field %1 of %2 has an error at position %3: %4.")
                                .arg(it.key()).arg(p.what).arg(pe.position).arg(pe.message));
            if (d.tableIndex(k.field->table) < 0)
                return fail(QStringLiteral("Sort field %1 of %2 names the table %3, which is not in the report.")
                                .arg(it.key()).arg(p.what, k.field->table));
            p.sorts.push_back(k);
        }
        // The template's order settles what the program's keys leave equal.
        for (const SortKey& t : d.sorts) {
            // A template sort on a field the settings already sort by is dropped, so the settings'
            // direction wins.
            const bool given = std::any_of(p.sorts.cbegin(), p.sorts.cend(), [&](const SortKey& k) {
                return text::sameText(k.field->table, t.field->table) && text::sameText(k.field->field, t.field->field);
            });
            if (!given)
                p.sorts.push_back(t);
        }

        for (size_t k = 0; k < d.tables.size(); ++k) {
            const int file = d.tables[k].file;
            const QString given = s.dataFiles.value(file).trimmed();
            // Every table's data file must be given, even a table nothing reads.
            if (given.isEmpty())
                return fail(QStringLiteral("Data file %1 of %2 (table %3) is not set.").arg(file).arg(p.what, d.tables[k].name));
            const QString path = resolveFileName(given);
            if (!QFileInfo(path).isFile())
                return fail(QStringLiteral("The data file %1 of %2 (table %3) was not found.")
                                .arg(QDir::toNativeSeparators(path), p.what, d.tables[k].name));
            // Stored canonically, so one file reached by two paths is attached once.
            p.files.push_back(QFileInfo(path).canonicalFilePath());
        }
        return true;
    }

    bool attachFiles()
    {
        db::Error e;
        // The main database is empty and in memory; the data files are attached to it under
        // aliases.
        m_db = db::Connection::open(QStringLiteral(":memory:"), &e);
        if (!m_db.isOpen())
            return fail(QStringLiteral("The report cannot open its connection: %1").arg(e.description));
        QHash<QString, QString> aliases;
        for (Prepared& p : m_defs) {
            for (size_t k = 0; k < p.files.size(); ++k) {
                const QString& file = p.files[k];
                QString alias = aliases.value(file);
                if (alias.isEmpty()) {
                    // Aliases count up in the order files are first met (f0, f1, ...), shared by
                    // every report that uses the same file.
                    alias = QStringLiteral("f%1").arg(aliases.size());
                    if (!m_db.attach(file, alias, &e))
                        return fail(QStringLiteral("The data file %1 cannot be opened: %2").arg(QDir::toNativeSeparators(file), e.description));
                    aliases.insert(file, alias);
                }
                const QString wanted = p.def->tables[k].realName;
                // The table is found without regard to case, and its real spelling is used in the
                // SQL.
                const QVariant actual = m_db.scalar(
                    QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE").arg(alias),
                    db::Params{wanted}, &e);
                if (e)
                    return fail(QStringLiteral("The data file %1 cannot be read: %2").arg(QDir::toNativeSeparators(file), e.description));
                // No matching row yields an invalid QVariant.
                if (!actual.isValid())
                    return fail(QStringLiteral("The table %1 was not found in the data file %2 (data file %3 of %4).")
                                    .arg(wanted, QDir::toNativeSeparators(file)).arg(p.def->tables[k].file).arg(p.what));
                const QString real = actual.toString();
                p.tableReal.push_back(real);
                p.tableSql.push_back(alias + u'.' + quoteIdent(real));
                QHash<QString, QString> cols;
                // Column names are keyed in upper case so field names match without regard to
                // case.
                const QList<db::Row> info = m_db.all(QStringLiteral("PRAGMA %1.table_info(%2)").arg(alias, quoteIdent(real)), {}, &e);
                for (const db::Row& r : info)
                    cols.insert(r.text(QStringLiteral("name")).toUpper(), r.text(QStringLiteral("name")));
                p.columns.push_back(cols);
            }
        }
        return true;
    }

    // The column of a field as the query names it; empty (with the error set) when it is not there.
    QString column(Prepared& p, const Expr& f, const QString& where)
    {
        const int t = p.def->tableIndex(f.table);
        const QString actual = t < 0 ? QString() : p.columns[size_t(t)].value(f.field.toUpper());
        if (actual.isEmpty()) {
            fail(QStringLiteral("The field {%1.%2} of %3 was not found in the table %4 of %5.")
                     .arg(f.table, f.field, where, t < 0 ? f.table : p.tableReal[size_t(t)],
                          t < 0 ? QString() : QDir::toNativeSeparators(p.files[size_t(t)])));
            return {};
        }
        // Table index 2 and column Qty give t2."Qty", the alias the FROM or JOIN clause gives that
        // table.
        return QStringLiteral("t%1.%2").arg(t).arg(quoteIdent(actual));
    }

    bool bindField(Prepared& p, Expr* f, const QString& where)
    {
        const QString c = column(p, *f, where);
        if (c.isEmpty())
            return false;
        // Marks the table as read, so joinedTables() keeps its join.
        p.used[size_t(p.def->tableIndex(f->table))] = true;
        auto it = p.slotOf.constFind(c);
        if (it == p.slotOf.constEnd()) {
            // Slots are numbered in the order columns are first met, and are also the column
            // positions in the SELECT.
            it = p.slotOf.insert(c, int(p.select.size()));
            p.select << c;
        }
        f->slot = it.value();
        return true;
    }

    bool bindAll(Prepared& p, const ExprPtr& e, const QString& where)
    {
        std::vector<Expr*> fields;
        collectFields(e, fields);
        for (Expr* f : fields)
            if (!bindField(p, f, where))
                return false;
        return true;
    }

    bool bindBand(Prepared& p, const Band& b)
    {
        for (const BandLine& l : b.lines)
            for (const Cell& c : l.cells)
                if (!bindAll(p, c.expr, p.what))
                    return false;
        return true;
    }

    // The tables the query joins. A left join of a table nothing reads adds no condition, but it
    // would repeat a row for each of its matches (a product with two suppliers), so it is left out.
    std::vector<bool> joinedTables(const Prepared& p) const
    {
        const ReportDef& d = *p.def;
        std::vector<bool> keep = p.used;
        // The FROM table is always kept.
        keep[size_t(d.from)] = true;
        auto mark = [&](const ExprPtr& e) {
            std::vector<Expr*> fields;
            collectFields(e, fields);
            for (const Expr* f : fields)
                if (const int t = d.tableIndex(f->table); t >= 0)
                    keep[size_t(t)] = true;
        };
        mark(p.selection);
        // From the last join back: a join that stays keeps the tables its condition names.
        for (auto j = d.joins.crbegin(); j != d.joins.crend(); ++j) {
            // Inner joins always stay, since they can remove rows; only a left join of an unread
            // table is dropped.
            if (j->left && !keep[size_t(j->table)])
                continue;
            keep[size_t(j->table)] = true;
            mark(j->on);
        }
        return keep;
    }

    bool query()
    {
        for (size_t i = 0; i < m_defs.size(); ++i) {
            Prepared& p = m_defs[i];
            ReportDef& d = *p.def;
            // The first pass gives every field the template uses a slot; the second builds each
            // query from those slots.
            p.used.assign(d.tables.size(), false);
            for (const FormulaDef& f : d.formulas)
                if (!bindAll(p, f.expr, QStringLiteral("the formula %1").arg(f.name)))
                    return false;
            for (const GroupDef& g : d.groups)
                if (!bindAll(p, g.key.field, QStringLiteral("the group %1").arg(g.name)) || !bindBand(p, g.header) || !bindBand(p, g.footer))
                    return false;
            for (const SortKey& k : p.sorts)
                if (!bindAll(p, k.field, QStringLiteral("the sort fields")))
                    return false;
            if (!bindBand(p, d.reportHeader) || !bindBand(p, d.pageHeader) || !bindBand(p, d.detail)
                || !bindBand(p, d.pageFooter) || !bindBand(p, d.reportFooter))
                return false;
            if (d.linkField && !bindAll(p, d.linkField, QStringLiteral("the link")))
                return false;
            // The main query also reads each subreport's master link field, so its rows carry the
            // values the subreports link to.
            if (i == 0) {
                for (const ReportDef& s : m_t.subreports)
                    if (s.linkMaster && !bindAll(p, s.linkMaster, QStringLiteral("the link of the subreport %1").arg(s.name)))
                        return false;
            }
        }

        m_data.resize(m_defs.size());
        for (size_t i = 0; i < m_defs.size(); ++i) {
            Prepared& p = m_defs[i];
            const ReportDef& d = *p.def;
            const std::vector<bool> keep = joinedTables(p);
            SqlPredicate pred;
            auto col = [&](const Expr& f) { return column(p, f, QStringLiteral("the join or selection formula")); };
            QString sql = QStringLiteral("SELECT %1 FROM %2 AS t%3")
                              .arg(p.select.isEmpty() ? QStringLiteral("1") : p.select.join(QStringLiteral(", ")))
                              .arg(p.tableSql[size_t(d.from)]).arg(d.from);
            for (const JoinDef& j : d.joins) {
                SqlPredicate on = predicateToSql(*j.on, col); // its fields are checked even when it is left out
                if (!keep[size_t(j.table)])
                    continue;
                sql += QStringLiteral(" %1 JOIN %2 AS t%3 ON %4")
                           .arg(j.left ? QStringLiteral("LEFT") : QStringLiteral("INNER"), p.tableSql[size_t(j.table)])
                           .arg(j.table).arg(on.sql);
                // The join parameters go before the selection's, matching the order of their '?'
                // in the text.
                pred.params << on.params;
            }
            if (p.selection) {
                SqlPredicate where = predicateToSql(*p.selection, col);
                sql += QStringLiteral(" WHERE ") + where.sql;
                pred.params << where.params;
            }
            QStringList order;
            // Group keys come first, outer to inner, then the sort fields, so rows arrive grouped
            // and sorted within each group.
            for (const GroupDef& g : d.groups)
                order << p.select[g.key.field->slot] + (g.key.descending ? QStringLiteral(" DESC") : QString());
            for (const SortKey& k : p.sorts)
                order << p.select[k.field->slot] + (k.descending ? QStringLiteral(" DESC") : QString());
            if (!order.isEmpty())
                sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
            // Fields that column() could not find leave their error here, after the text was
            // built.
            if (!m_error.isEmpty())
                return false;

            ReportData& data = m_data[i];
            data.def = &d;
            data.formulas = p.formulas;
            if (d.linkField) {
                data.linkSlot = d.linkField->slot;
                data.masterSlot = d.linkMaster->slot;
            }
            p.sql = sql;
            p.params = pred.params;
            // A query that selects only the constant 1 still yields rows one column wide.
            p.width = std::max(1, int(p.select.size()));
            // A subreport's rows are read now; the main report's a block at a time (step()).
            if (i > 0 && !readRows(sql, pred.params, p.width, data))
                return m_error.isEmpty() ? fail(QStringLiteral("The data of %1 could not be read: %2").arg(p.what, m_readError)) : false;
        }
        return true;
    }

    // A query with its values bound; null (with the reason kept) when it cannot be made.
    sqlite3_stmt* prepareSelect(const QString& sql, const db::Params& params)
    {
        sqlite3* h = m_db.handle();
        sqlite3_stmt* select = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &select, nullptr) != SQLITE_OK) {
            m_readError = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(select);
            return nullptr;
        }
        for (int k = 0; k < int(params.size()); ++k) {
            const QVariant& v = params[k];
            int rc = SQLITE_OK;
            // The parameters come from bindValue (integer, real, text or null) and the int row
            // limit; any other type would bind as its text.
            if (v.isNull())
                rc = sqlite3_bind_null(select, k + 1);
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                rc = sqlite3_bind_int64(select, k + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                rc = sqlite3_bind_double(select, k + 1, v.toDouble());
            else {
                const QByteArray b = v.toString().toUtf8();
                rc = sqlite3_bind_text(select, k + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) {
                m_readError = QString::fromUtf8(sqlite3_errmsg(h));
                sqlite3_finalize(select);
                return nullptr;
            }
        }
        return select;
    }

    // Sorting a year's lines takes a while before the first row comes: the run can be cancelled then too.
    void watchStatements(bool on)
    {
        if (!on) {
            sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
            return;
        }
        // SQLite calls back about every 500000 steps of its machine, even before the first row; a
        // nonzero return interrupts the running statement. A total of 0 means the total is not
        // known.
        sqlite3_progress_handler(
            m_db.handle(), 500000,
            [](void* self) -> int {
                auto* r = static_cast<Runner*>(self);
                return r->tick(QStringLiteral("Reading the data"), r->m_read, 0) ? 0 : 1;
            },
            this);
    }

    // Reads the rows of a query into memory (a subreport's, or the main report's first rows).
    bool readRows(const QString& sql, const db::Params& params, int columns, ReportData& data)
    {
        sqlite3_stmt* select = prepareSelect(sql, params);
        if (!select)
            return false;
        m_read = 0;
        watchStatements(true);
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            std::vector<Value> row(static_cast<size_t>(columns));
            for (int k = 0; k < columns; ++k)
                row[size_t(k)] = columnValue(select, k);
            data.rows.push_back(std::move(row));
            ++m_read;
            // Progress goes out every 256 rows; a cancel leaves rc at SQLITE_ROW, so the read
            // returns false.
            if (m_read % 256 == 0 && !tick(QStringLiteral("Reading the data"), m_read, 0))
                break;
        }
        watchStatements(false);
        // After a cancel or an earlier failure no read error is recorded, so the cancel message
        // stands.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && m_error.isEmpty() && !m_cancelled)
            m_readError = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
        sqlite3_finalize(select);
        // Only SQLITE_DONE means every row was read.
        return rc == SQLITE_DONE;
    }

    // The main report's rows go into a temporary table (a year's lines are not held in memory),
    // up to `rows` of them a call; the layout starts once all are there.
    bool readMain(int rows)
    {
        const Prepared& p = m_defs[0];
        sqlite3* h = m_db.handle();
        // The message uses the kept read error if there is one, else SQLite's last message;
        // nothing is added after a cancel or an earlier failure.
        auto failed = [&] {
            if (m_error.isEmpty() && !m_cancelled)
                fail(QStringLiteral("The data of %1 could not be read: %2").arg(p.what, m_readError.isEmpty()
                                                                                     ? QString::fromUtf8(sqlite3_errmsg(h))
                                                                                     : m_readError));
            return false;
        };
        if (!m_reading) {
            QStringList cols;
            QStringList marks;
            for (int k = 0; k < p.width; ++k) {
                cols << QStringLiteral("c%1").arg(k);
                marks << QStringLiteral("?");
            }
            db::Error e;
            // The temporary table lives in a file with a cache of about 8000 KiB (a negative size
            // counts KiB); failures of these two settings are not checked.
            m_db.exec(QStringLiteral("PRAGMA temp_store = FILE"), {}, &e);
            m_db.exec(QStringLiteral("PRAGMA temp.cache_size = -8000"), {}, &e);
            if (!m_db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.report_rows; CREATE TEMP TABLE report_rows (%1)")
                                     .arg(cols.join(QStringLiteral(", "))), &e)) {
                m_readError = e.description;
                return failed();
            }
            // Rows go in by batches: a statement run for every row costs more than the row.
            m_batch = std::max(1, std::min(kInsertBatch, kMaxParameters / p.width));
            // Width 3 gives "(?,?,?)", repeated m_batch times after VALUES.
            const QString one = u'(' + marks.join(u',') + u')';
            QStringList values;
            for (int r = 0; r < m_batch; ++r)
                values << one;
            const QByteArray ins = QStringLiteral("INSERT INTO temp.report_rows VALUES %1").arg(values.join(u',')).toUtf8();
            if (sqlite3_prepare_v2(h, ins.constData(), int(ins.size()), &m_insert, nullptr) != SQLITE_OK)
                return failed();
            m_pending = 0;
            m_select = prepareSelect(p.sql, p.params);
            if (!m_select)
                return failed();
            // All the inserts share one transaction, which is committed at the end or rolled back
            // by closeRead().
            m_db.exec(QStringLiteral("BEGIN"));
            m_reading = true;
            m_read = 0;
            m_breaks.clear();
            m_breakFinder.reset();
            std::vector<int> keys;
            for (const GroupDef& g : p.def->groups)
                keys.push_back(g.key.field->slot);
            // With 255 or more group levels no break levels are kept.
            if (keys.size() < 255)
                m_breakFinder.emplace(std::move(keys));
        }
        watchStatements(true);
        int rc = SQLITE_ROW;
        // rc stays SQLITE_ROW when the row limit ends the loop, which means more rows are left.
        for (int got = 0; got < rows && (rc = sqlite3_step(m_select)) == SQLITE_ROW; ++got) {
            // A row's parameters follow those of the rows already bound: with width 3, the second
            // pending row uses parameters 4 to 6.
            const int first = m_pending * p.width + 1;
            for (int k = 0; k < p.width; ++k)
                sqlite3_bind_value(m_insert, first + k, sqlite3_column_value(m_select, k));
            if (++m_pending == m_batch && !insertPending()) {
                rc = SQLITE_ERROR;
                break;
            }
            if (m_breakFinder)
                m_breaks.push_back(quint8(m_breakFinder->next(m_select)));
            ++m_read;
            if (m_read % 256 == 0 && !tick(QStringLiteral("Reading the data"), m_read, 0))
                break;
        }
        watchStatements(false);
        if (m_cancelled || (rc != SQLITE_ROW && rc != SQLITE_DONE))
            return failed();
        // The block is done but rows remain; the next step() goes on reading.
        if (rc == SQLITE_ROW)
            return true; // more to come
        if (m_pending > 0) {
            // The last batch is filled out with empty rows, deleted again.
            const int filled = m_pending;
            // The unused rows of the last batch bind NULL; `filled` keeps the count, because
            // insertPending() resets m_pending.
            for (int k = filled * p.width + 1; k <= m_batch * p.width; ++k)
                sqlite3_bind_null(m_insert, k);
            if (!insertPending())
                return failed();
            if (filled < m_batch) {
                db::Error e;
                // The new table's rowids run from 1 in insert order, so the filler rows are
                // exactly those past m_read.
                m_db.exec(QStringLiteral("DELETE FROM temp.report_rows WHERE rowid > ?"), db::Params{m_read}, &e);
                if (e) {
                    m_readError = e.description;
                    return failed();
                }
            }
        }
        // Committed before closeRead(), which then sees autocommit on and does not roll back.
        m_db.exec(QStringLiteral("COMMIT"));
        closeRead();
        // The layout reads its rows back from the temporary table through the RowStore.
        m_store = std::make_shared<RowStore>(m_db, QStringLiteral("temp.report_rows"), p.width, m_read);
        m_store->setBreaks(std::move(m_breaks)); // kept only when every row has its level
        m_breaks = {};
        m_data[0].store = m_store;
        // The subreport rows move into the layout along with the main store.
        m_layout = std::make_unique<LayoutPass>(m_tp, std::move(m_data), m_progress);
        if (!m_layout->begin(&m_layoutError, &m_cancelled))
            return fail(m_layoutError);
        return true;
    }

    bool insertPending()
    {
        const bool ok = sqlite3_step(m_insert) == SQLITE_DONE;
        // Reset after each batch so the same statement takes the next one.
        sqlite3_reset(m_insert);
        m_pending = 0;
        return ok;
    }

    // Statements of an unfinished read go; its rows with them.
    void closeRead()
    {
        if (!m_reading)
            return;
        sqlite3_finalize(m_select);
        sqlite3_finalize(m_insert);
        m_select = m_insert = nullptr;
        m_reading = false;
        m_breakFinder.reset();
        // A rollback only runs when a transaction is open; it drops the rows inserted so far.
        if (m_db.isOpen() && !sqlite3_get_autocommit(m_db.handle()))
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool arrange(int rows)
    {
        // Progress comes from the layout itself, told at its start.
        if (!m_layout->advance(rows))
            return fail(m_layoutError.isEmpty() ? QStringLiteral("The report was cancelled.") : m_layoutError);
        // The layout is not finished yet, and more steps are needed.
        if (!m_layout->done())
            return true;
        auto doc = std::make_shared<Document>();
        // The finished pages go into the document, and the layout is then freed.
        m_layout->finish(*doc);
        m_layout.reset();
        m_document = doc;
        return true;
    }
};

} // namespace

RunResult buildReport(const RunRequest& request, const ProgressFn& progress)
{
    // A one-call build: prepare, then steps until done or failed.
    Runner r(request);
    return r.run(progress);
}

struct ReportBuild::Impl {
    // The runner stays behind Impl, so the engine's internals are not part of ReportBuild's
    // declaration.
    explicit Impl(const RunRequest& r) : runner(r) {}
    Runner runner;
};

ReportBuild::ReportBuild(const RunRequest& request) : m_impl(std::make_unique<Impl>(request)) {}
ReportBuild::~ReportBuild() = default;

bool ReportBuild::prepare(const ProgressFn& progress)
{
    return m_impl->runner.prepare(progress);
}

std::optional<OutPage> ReportBuild::firstPage(int rows, const ProgressFn& progress, bool* more)
{
    return m_impl->runner.firstPage(rows, progress, more);
}

ReportBuild::Status ReportBuild::step(const ProgressFn& progress, int rows)
{
    return m_impl->runner.step(progress, rows);
}

void ReportBuild::describe(Document& doc) const
{
    m_impl->runner.describe(doc);
}

std::shared_ptr<Document> ReportBuild::document() const
{
    return m_impl->runner.document();
}

QString ReportBuild::error() const
{
    return m_impl->runner.error();
}

bool ReportBuild::cancelled() const
{
    return m_impl->runner.cancelled();
}

} // namespace report
