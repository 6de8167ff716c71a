/*
 * Turns formula text into expression trees and evaluates them, along with the value conversions
 * and ordering they rely on. tokenize() scans the text into tokens and always ends the list with
 * an End token. Any scanning error becomes an Error token just before End. Parser reads those
 * tokens by recursive descent in one of two dialects: a selection formula, which is limited to
 * fields, literals, comparisons, 'in', not/and/or and parentheses, or a computed expression with
 * arithmetic, '&', function calls and {@formula} references. The parser records only its first
 * failure in the caller's ParseError and caps recursion, tree height and the length of and/or
 * chains. evaluate() walks a finished tree against an EvalContext, which supplies field values,
 * other formulas, totals and page numbers.
 */
#include "platform/report/expression.h"

#include "platform/text/values.h"

#include <QHash>
#include <cmath>

namespace report {

// ---------------------------------------------------------------- values

double Value::toNumber() const
{
    // Text is trimmed and parsed, and anything unparsable or non-finite gives 0 (" 12.5 " gives
    // 12.5, "abc" gives 0). A date gives its Julian day number, an invalid date 0, and Null 0.
    switch (type) {
    case Number:
        return number;
    case Text: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0.0;
    }
    case Date:
        return date.isValid() ? double(date.toJulianDay()) : 0.0;
    case Null:
        break;
    }
    return 0.0;
}

// A whole number below 1e15 in magnitude prints without decimals (3.0 gives "3"); any other finite
// number prints with up to 15 significant digits. Non-finite numbers print as "0", dates as
// dd/MM/yyyy, and Null as empty text.
QString Value::toText() const
{
    switch (type) {
    case Number: {
        if (!std::isfinite(number))
            return QStringLiteral("0");
        if (std::fabs(number) < 1e15 && number == std::floor(number))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    case Text:
        return text;
    case Date:
        return text::formatDate(date, QStringLiteral("dd/MM/yyyy"));
    case Null:
        break;
    }
    return {};
}

// Text counts as a date only when it is exactly 10 characters, or at least 16 with a space at
// index 10 ("2004-04-01" or "2004-04-01 10:30"). Only its first 10 characters are read, by
// text::fromIso. Every other case gives an invalid QDate.
QDate Value::toDate() const
{
    if (type == Date)
        return date;
    if (type == Text && (text.size() == 10 || (text.size() >= 16 && text.at(10) == u' '))) {
        const QDate d = text::fromIso(text.left(10));
        if (d.isValid())
            return d;
    }
    return {};
}

// Returns -1, 0 or 1 for ordering: a Null sorts before any non-null value and two Nulls are equal.
// Dates compare as dates when both sides convert, otherwise the code falls through to the later
// cases. Two numbers compare numerically. Anything left compares as text without regard to case.
int compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.type == Value::Date || b.type == Value::Date) {
        const QDate x = a.toDate(), y = b.toDate();
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.type == Value::Number && b.type == Value::Number)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    // At this point at most one side is a Number. For example, 10 against the text "9" compares as
    // 10 > 9 and gives 1, where a text comparison would put "10" first.
    if (a.type == Value::Number || b.type == Value::Number) {
        // A number against a text that holds a number compares as numbers, as the data would.
        bool ok = false;
        // t is the non-number side. Only whether its text parses matters here; the parsed value
        // itself is discarded.
        const Value& t = a.type == Value::Number ? b : a;
        t.text.trimmed().toDouble(&ok);
        if (ok) {
            const double x = a.toNumber(), y = b.toNumber();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    return QString::compare(a.toText(), b.toText(), Qt::CaseInsensitive);
}

namespace {
// Any of d, m or y in either case makes the whole mask a date mask, so "dd/MM/yyyy" formats dates
// and "#,##0.00" formats numbers. The check against 128 stops a non-ASCII character whose code OR
// 0x20 happens to equal one of those letters.
bool isDateMask(const QString& mask)
{
    // Read for every value formatted: only the ASCII letters lower to d, m or y.
    for (QChar c : mask) {
        const char16_t u = c.unicode() | 0x20;
        if (c.unicode() < 128 && (u == u'd' || u == u'm' || u == u'y'))
            return true;
    }
    return false;
}
} // namespace

// Null always formats as empty text, whatever the mask. With a date mask, a value that does not
// convert to a date falls back to its plain text. With any other mask, a number, or a text holding
// a finite number ("1234.5"), goes through text::formatNumber; everything else is plain text.
QString formatValue(const Value& v, const QString& mask)
{
    if (v.isNull())
        return {};
    if (mask.isEmpty())
        return v.toText();
    if (isDateMask(mask)) {
        const QDate d = v.toDate();
        return d.isValid() ? text::formatDate(d, mask) : v.toText();
    }
    if (v.type == Value::Number)
        return text::formatNumber(v.number, mask);
    if (v.type == Value::Text) {
        bool ok = false;
        const double d = v.text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return text::formatNumber(d, mask);
    }
    return v.toText();
}

// ---------------------------------------------------------------- tokens

namespace {

// Identifiers are ASCII only: a letter or underscore first, then letters, digits or underscores.
bool isIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c >= u'0' && c <= u'9');
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// Used to check both halves of {Table.Field} and the name in {@Name}; empty text is never an
// identifier.
bool isIdentifier(const QString& s)
{
    if (s.isEmpty() || !isIdentStart(s[0]))
        return false;
    for (QChar c : s)
        if (!isIdentChar(c))
            return false;
    return true;
}

} // namespace

// Positions are 1-based. On the first error an Error token carrying the message is appended and
// scanning stops, so the parser meets that token and reports its message.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    auto error = [&](int pos, const QString& message) {
        Token t;
        t.kind = Token::Error;
        t.text = message;
        t.position = pos + 1;
        out.push_back(t);
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        Token t;
        t.position = i + 1;
        // A number is digits with an optional fraction, or a fraction alone (".5"). The dot is
        // taken only when a digit follows it, so "1..5" scans as 1, "..", 5, and "5." leaves a
        // lone '.' that is then rejected.
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            int j = i;
            while (j < n && isDigit(s[j]))
                ++j;
            if (j < n && s[j] == u'.' && j + 1 < n && isDigit(s[j + 1])) {
                ++j;
                while (j < n && isDigit(s[j]))
                    ++j;
            }
            t.kind = Token::Number;
            t.text = s.mid(i, j - i);
            t.number = t.text.toDouble();
            // A value that does not come out finite ends scanning with an error instead of
            // producing a token.
            if (!std::isfinite(t.number)) {
                error(i, QStringLiteral("the number is too large"));
                break;
            }
            i = j;
        } else if (c == u'"' || c == u'\'') {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed) {
                error(i, QStringLiteral("the text in quotes is not closed"));
                break;
            }
            t.kind = Token::String;
            t.text = value;
            i = j;
        } else if (c == u'{') {
            // The first '}' closes the braces; there is no nesting.
            const int close = int(s.indexOf(u'}', i + 1));
            if (close < 0) {
                error(i, QStringLiteral("'}' is missing"));
                break;
            }
            const QString inner = s.mid(i + 1, close - i - 1).trimmed();
            if (inner.startsWith(u'@')) {
                const QString name = inner.mid(1).trimmed();
                if (!isIdentifier(name)) {
                    error(i, QStringLiteral("a formula name is expected after '{@'"));
                    break;
                }
                t.kind = Token::FormulaRef;
                t.text = name;
            } else {
                // The split is at the first dot, so {a.b.c} gives field "b.c" and fails the
                // identifier check. Spaces around each part are trimmed, so { Sp . docdate } is
                // accepted.
                const int dot = int(inner.indexOf(u'.'));
                const QString table = dot < 0 ? QString() : inner.left(dot).trimmed();
                const QString field = dot < 0 ? QString() : inner.mid(dot + 1).trimmed();
                if (!isIdentifier(table) || !isIdentifier(field)) {
                    error(i, QStringLiteral("a field must be written {Table.Field}"));
                    break;
                }
                t.kind = Token::Field;
                t.table = table;
                t.text = field;
            }
            i = close + 1;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            t.kind = Token::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'(' || c == u')' || c == u'[' || c == u']' || c == u',' || c == u'|' || c == u':') {
            t.kind = c == u'(' ? Token::LParen : c == u')' ? Token::RParen : c == u'[' ? Token::LBracket
                   : c == u']' ? Token::RBracket : c == u',' ? Token::Comma : c == u'|' ? Token::Bar : Token::Colon;
            t.text = c;
            ++i;
        } else if (c == u'.' && i + 1 < n && s[i + 1] == u'.') {
            t.kind = Token::DotDot;
            t.text = QStringLiteral("..");
            i += 2;
        } else if (c == u'<' || c == u'>') {
            t.kind = Token::Operator;
            // Two-character operators are <=, >= and <> only; "><" scans as two separate
            // operators.
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) {
                t.text = s.mid(i, 2);
                i += 2;
            } else {
                t.text = c;
                ++i;
            }
        } else if (c == u'=' || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'&') {
            t.kind = Token::Operator;
            t.text = c;
            ++i;
        } else {
            error(i, QStringLiteral("unexpected character '%1'").arg(c));
            break;
        }
        out.push_back(t);
    }
    // The End token is appended even after an error, at one past the last character. The parser's
    // cur() relies on the list never being empty.
    Token end;
    end.kind = Token::End;
    end.position = n + 1;
    out.push_back(end);
    return out;
}

// ---------------------------------------------------------------- parsers

namespace {

// evaluate() returns Null past this depth instead of recursing further; each {@formula} reference
// adds one level.
constexpr int kMaxEvalDepth = 1024; // formulas that refer to each other end here

// Inclusive bounds on the argument count, checked by exPrimary once the call's closing ')' is
// read.
struct FunctionSpec {
    int minArgs;
    int maxArgs;
};

// Keys are lower case; exPrimary lowers the identifier before lookup, so SUM and Sum both match.
const QHash<QString, FunctionSpec>& functions()
{
    static const QHash<QString, FunctionSpec> f{
        {QStringLiteral("sum"), {1, 1}},      {QStringLiteral("count"), {0, 1}},   {QStringLiteral("min"), {1, 1}},
        {QStringLiteral("max"), {1, 1}},      {QStringLiteral("avg"), {1, 1}},     {QStringLiteral("trim"), {1, 1}},
        {QStringLiteral("upper"), {1, 1}},    {QStringLiteral("lower"), {1, 1}},   {QStringLiteral("left"), {2, 2}},
        {QStringLiteral("right"), {2, 2}},    {QStringLiteral("mid"), {2, 3}},     {QStringLiteral("len"), {1, 1}},
        {QStringLiteral("format"), {2, 2}},   {QStringLiteral("totext"), {1, 2}},  {QStringLiteral("val"), {1, 1}},
        {QStringLiteral("date"), {3, 3}},     {QStringLiteral("year"), {1, 1}},    {QStringLiteral("month"), {1, 1}},
        {QStringLiteral("day"), {1, 1}},      {QStringLiteral("round"), {1, 2}},   {QStringLiteral("abs"), {1, 1}},
        {QStringLiteral("iif"), {3, 3}},      {QStringLiteral("pagenumber"), {0, 0}},
        {QStringLiteral("pagecount"), {0, 0}}, {QStringLiteral("printdate"), {0, 0}},
    };
    return f;
}

// Only an Ident token matches, so quoted "and" or a field named and is never taken as a keyword.
bool isKeyword(const Token& t, const char* word)
{
    return t.kind == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

ExprPtr makeExpr(Expr::Kind kind, int position)
{
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->position = position;
    return e;
}

bool comparisonOp(const Token& t, Expr::Op& op)
{
    if (t.kind != Token::Operator)
        return false;
    if (t.text == u"=") op = Expr::Eq;
    else if (t.text == u"<>") op = Expr::Ne;
    else if (t.text == u"<") op = Expr::Lt;
    else if (t.text == u"<=") op = Expr::Le;
    else if (t.text == u">") op = Expr::Gt;
    else if (t.text == u">=") op = Expr::Ge;
    else return false;
    return true;
}

// Recursive-descent parser over a token list it only references, so the list must outlive it.
// Precedence from loosest to tightest is or, and, not, one comparison or 'in', '&', '+ -', '* /',
// unary minus, primary.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, size_t pos, ParseError* error) : m_t(tokens), m_pos(pos), m_error(error) {}

    size_t pos() const { return m_pos; }
    bool failed() const { return m_failed; }

    // ---- selection formulas ----
    ExprPtr selection()
    {
        m_selection = true;
        ExprPtr e = logicOr();
        if (!e)
            return nullptr;
        if (cur().kind != Token::End)
            return fail(cur(), QStringLiteral("'and' or 'or' is expected"));
        return e;
    }

    // ---- computed expressions ----
    ExprPtr expression()
    {
        m_selection = false;
        return logicOr();
    }

private:
    const std::vector<Token>& m_t;
    size_t m_pos;
    ParseError* m_error;
    bool m_failed = false;
    int m_depth = 0;
    bool m_selection = false; // the selection formula's restrictions apply

    // Reading past the end keeps returning the final End token, and next() never moves past it, so
    // lookahead cannot run off the list.
    const Token& cur() const { return m_t[std::min(m_pos, m_t.size() - 1)]; }
    const Token& peek(size_t k = 1) const { return m_t[std::min(m_pos + k, m_t.size() - 1)]; }
    void next()
    {
        if (m_pos < m_t.size() - 1)
            ++m_pos;
    }

    // Only the first failure is recorded, so failures met while unwinding do not overwrite it. A
    // tokenizer Error token puts its own message in place of the parser's. The function always
    // returns null so callers can return it directly.
    ExprPtr fail(const Token& at, const QString& message)
    {
        if (!m_failed) {
            m_failed = true;
            if (m_error) {
                if (at.kind == Token::Error) {
                    m_error->message = at.text;
                } else {
                    m_error->message = message;
                }
                m_error->position = at.position;
            }
        }
        return nullptr;
    }

    // Counts nesting in logicOr, logicNot and exUnary, the points that parentheses, call
    // arguments, 'not' and unary minus re-enter. The destructor undoes the count on every return
    // path.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) { ++p.m_depth; }
        ~DepthGuard() { --p.m_depth; }
    };

    ExprPtr tooDeep() { return fail(cur(), QStringLiteral("the formula is nested too deeply")); }

    // A left-associative chain: operand (operator operand)*; `opAt` tells the operator at the cursor.
    template <class OpAt>
    ExprPtr chain(ExprPtr (Parser::*operand)(), OpAt opAt)
    {
        ExprPtr left = (this->*operand)();
        Expr::Op op;
        while (left && opAt(op)) {
            const int p = cur().position;
            next();
            ExprPtr right = (this->*operand)();
            if (!right)
                return nullptr;
            left = binary(op, left, right, p);
            if (!left)
                return nullptr;
        }
        return left;
    }

    // A chain of 'and' or of 'or': one node with all its operands, so that a long chain adds one
    // level to the tree, not one per condition.
    ExprPtr logicChain(Expr::Op op, const char* word, ExprPtr (Parser::*operand)())
    {
        ExprPtr first = (this->*operand)();
        if (!first || !isKeyword(cur(), word))
            return first;
        ExprPtr e = makeExpr(Expr::Binary, cur().position);
        e->op = op;
        e->args.push_back(first);
        while (isKeyword(cur(), word)) {
            if (int(e->args.size()) >= kMaxConditions)
                return fail(cur(), QStringLiteral("more than %1 conditions are joined by '%2'").arg(kMaxConditions).arg(QLatin1String(word)));
            next();
            ExprPtr right = (this->*operand)();
            if (!right)
                return nullptr;
            e->args.push_back(right);
        }
        return grown(e);
    }

    // Sets a new node's height from its operands; a tree taller than the limit is an error.
    ExprPtr grown(const ExprPtr& e)
    {
        int h = 0;
        for (const ExprPtr& a : e->args)
            h = std::max(h, a->height);
        e->height = h + 1;
        if (e->height > kMaxHeight)
            return fail(cur(), QStringLiteral("the formula is nested too deeply"));
        return e;
    }

    ExprPtr logicOr()
    {
        DepthGuard g(*this);
        if (m_depth > kMaxNesting)
            return tooDeep();
        return logicChain(Expr::Or, "or", &Parser::logicAnd);
    }

    ExprPtr logicAnd() { return logicChain(Expr::And, "and", &Parser::logicNot); }

    // In a selection formula '(' opens a grouped condition here. In an expression, parentheses are
    // read by exPrimary instead, so "(a+b)*c" can be an operand.
    ExprPtr logicNot()
    {
        DepthGuard g(*this);
        if (m_depth > kMaxNesting)
            return tooDeep();
        if (isKeyword(cur(), "not"))
            return prefixed(Expr::Not, &Parser::logicNot);
        if (m_selection && cur().kind == Token::LParen)
            return parenthesized();
        return m_selection ? selComparison() : exCompare();
    }

    // A prefix ("not", a minus) followed by what `operand` reads: a node of `kind` over it.
    ExprPtr prefixed(Expr::Kind kind, ExprPtr (Parser::*operand)())
    {
        const int p = cur().position;
        next();
        ExprPtr inner = (this->*operand)();
        if (!inner)
            return nullptr;
        ExprPtr e = makeExpr(kind, p);
        e->args.push_back(inner);
        return grown(e);
    }

    // "(" condition ")", at the "(".
    ExprPtr parenthesized()
    {
        next();
        ExprPtr inner = logicOr();
        if (!inner)
            return nullptr;
        if (cur().kind != Token::RParen)
            return fail(cur(), QStringLiteral("')' is expected"));
        next();
        return inner;
    }

    // The field, number or text at the cursor as a node.
    ExprPtr fieldNode(const Token& t)
    {
        ExprPtr e = makeExpr(Expr::Field, t.position);
        e->table = t.table;
        e->field = t.text;
        next();
        return e;
    }
    ExprPtr literalNode(const Token& t)
    {
        ExprPtr e = makeExpr(Expr::Literal, t.position);
        // A Number token becomes a number and a String token becomes text.
        e->literal = t.kind == Token::Number ? Value::ofNumber(t.number) : Value::ofText(t.text);
        next();
        return e;
    }

    ExprPtr selComparison() { return comparison(&Parser::selOperand, true); }

    // An operand, then 'in [...]' or a comparison with a second operand. A selection formula needs
    // one of the two; in an expression the operand may stand alone.
    ExprPtr comparison(ExprPtr (Parser::*operand)(), bool selectionDialect)
    {
        ExprPtr left = (this->*operand)();
        if (!left)
            return nullptr;
        if (isKeyword(cur(), "in")) {
            const int p = cur().position;
            next();
            return inList(left, p, selectionDialect);
        }
        Expr::Op op;
        if (!comparisonOp(cur(), op)) {
            if (selectionDialect)
                return fail(cur(), QStringLiteral("a comparison (=, <>, <, <=, >, >=) or 'in' is expected"));
            return left;
        }
        const int p = cur().position;
        next();
        ExprPtr right = (this->*operand)();
        if (!right)
            return nullptr;
        return binary(op, left, right, p);
    }

    // The tested value is args[0] and the items follow it. A selection formula allows only literal
    // items, an expression any additive expression. At least one item is required, so "in []"
    // fails.
    ExprPtr inList(const ExprPtr& tested, int position, bool selectionDialect)
    {
        if (cur().kind != Token::LBracket)
            return fail(cur(), QStringLiteral("'[' is expected after 'in'"));
        next();
        ExprPtr e = makeExpr(Expr::InList, position);
        e->args.push_back(tested);
        for (;;) {
            ExprPtr item = selectionDialect ? selLiteral() : exAdd();
            if (!item)
                return nullptr;
            e->args.push_back(item);
            if (cur().kind == Token::Comma) {
                next();
                continue;
            }
            if (cur().kind == Token::RBracket) {
                next();
                return grown(e);
            }
            return fail(cur(), QStringLiteral("',' or ']' is expected"));
        }
    }

    // Formula references are rejected here. Any identifier other than date( also fails, since
    // selLiteral accepts no other function.
    ExprPtr selOperand()
    {
        const Token& t = cur();
        if (t.kind == Token::Field)
            return fieldNode(t);
        if (t.kind == Token::FormulaRef)
            return fail(t, QStringLiteral("a formula cannot be used in a selection formula"));
        return selLiteral();
    }

    ExprPtr selLiteral()
    {
        const Token& t = cur();
        if (t.kind == Token::Number || t.kind == Token::String)
            return literalNode(t);
        // A minus directly before a number folds into a negative literal ("-5"). A minus before a
        // field is not accepted here.
        if (t.kind == Token::Operator && t.text == u"-" && peek().kind == Token::Number) {
            ExprPtr e = makeExpr(Expr::Literal, t.position);
            e->literal = Value::ofNumber(-peek().number);
            next();
            next();
            return e;
        }
        if (isKeyword(t, "date") && peek().kind == Token::LParen)
            return dateLiteral();
        return fail(t, QStringLiteral("a field, a number, a text in quotes or date(y,m,d) is expected"));
    }

    // Each part must be a whole number no greater than 9999; a minus sign is an operator token, so
    // negative parts fail. Range checks are left to QDate, so date(2004,2,30) fails at the word
    // date.
    ExprPtr dateLiteral()
    {
        const Token start = cur();
        next(); // date
        next(); // (
        int parts[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const Token& n = cur();
            if (n.kind != Token::Number || n.number != std::floor(n.number) || n.number > 9999)
                return fail(n, QStringLiteral("date(y,m,d) needs three whole numbers"));
            parts[k] = int(n.number);
            next();
            if (k < 2) {
                if (cur().kind != Token::Comma)
                    return fail(cur(), QStringLiteral("',' is expected in date(y,m,d)"));
                next();
            }
        }
        if (cur().kind != Token::RParen)
            return fail(cur(), QStringLiteral("')' is expected"));
        next();
        const QDate d(parts[0], parts[1], parts[2]);
        if (!d.isValid())
            return fail(start, QStringLiteral("date(%1,%2,%3) is not a valid date").arg(parts[0]).arg(parts[1]).arg(parts[2]));
        ExprPtr e = makeExpr(Expr::Literal, start.position);
        e->literal = Value::ofDate(d);
        return e;
    }

    ExprPtr binary(Expr::Op op, const ExprPtr& a, const ExprPtr& b, int position)
    {
        ExprPtr e = makeExpr(Expr::Binary, position);
        e->op = op;
        e->args.push_back(a);
        e->args.push_back(b);
        return grown(e);
    }

    // Comparison operands are concatenations, so "a & b = c" compares the joined text with c.
    ExprPtr exCompare() { return comparison(&Parser::exConcat, false); }

    ExprPtr exConcat()
    {
        return chain(&Parser::exAdd, [this](Expr::Op& op) {
            if (!(cur().kind == Token::Operator && cur().text == u"&"))
                return false;
            op = Expr::Concat;
            return true;
        });
    }

    ExprPtr exAdd()
    {
        return chain(&Parser::exMul, [this](Expr::Op& op) {
            if (!(cur().kind == Token::Operator && (cur().text == u"+" || cur().text == u"-")))
                return false;
            op = cur().text == u"+" ? Expr::Add : Expr::Sub;
            return true;
        });
    }

    ExprPtr exMul()
    {
        return chain(&Parser::exUnary, [this](Expr::Op& op) {
            if (!(cur().kind == Token::Operator && (cur().text == u"*" || cur().text == u"/")))
                return false;
            op = cur().text == u"*" ? Expr::Mul : Expr::Div;
            return true;
        });
    }

    ExprPtr exUnary()
    {
        DepthGuard g(*this);
        if (m_depth > kMaxNesting)
            return tooDeep();
        if (cur().kind == Token::Operator && cur().text == u"-")
            return prefixed(Expr::Negate, &Parser::exUnary);
        return exPrimary();
    }

    // An identifier must name a known function and be followed by '('. Arguments are full
    // conditions, so iif's first argument may use and/or. The stored name is lower case, and
    // evaluate() relies on that.
    ExprPtr exPrimary()
    {
        const Token t = cur();
        switch (t.kind) {
        case Token::Number:
        case Token::String:
            return literalNode(t);
        case Token::Field:
            return fieldNode(t);
        case Token::FormulaRef: {
            ExprPtr e = makeExpr(Expr::Formula, t.position);
            e->name = t.text;
            next();
            return e;
        }
        case Token::LParen:
            return parenthesized();
        case Token::Ident: {
            const QString name = t.text.toLower();
            const auto it = functions().constFind(name);
            if (it == functions().constEnd() || peek().kind != Token::LParen)
                return fail(t, it == functions().constEnd() ? QStringLiteral("unknown name '%1'").arg(t.text)
                                                            : QStringLiteral("'(' is expected after %1").arg(t.text));
            next();
            next();
            ExprPtr e = makeExpr(Expr::Call, t.position);
            e->name = name;
            // An empty list is allowed ("count()"); a trailing comma, as in "left(x,)", fails with
            // "a value is expected".
            if (cur().kind != Token::RParen) {
                for (;;) {
                    ExprPtr a = logicOr();
                    if (!a)
                        return nullptr;
                    e->args.push_back(a);
                    if (cur().kind == Token::Comma) {
                        next();
                        continue;
                    }
                    break;
                }
            }
            if (cur().kind != Token::RParen)
                return fail(cur(), QStringLiteral("')' is expected"));
            next();
            const int n = int(e->args.size());
            // The argument count is checked only after the closing ')', and an error is reported
            // at the function's name.
            if (n < it->minArgs || n > it->maxArgs)
                return fail(t, QStringLiteral("%1 takes %2 argument(s)")
                                   .arg(name, it->minArgs == it->maxArgs ? QString::number(it->minArgs)
                                                                         : QStringLiteral("%1 to %2").arg(it->minArgs).arg(it->maxArgs)));
            // The whole argument subtree is searched, so sum(iif(count() > 0, 1, 0)) is rejected
            // as well as sum(sum(x)).
            if (isAggregateName(name)) {
                for (const ExprPtr& a : e->args)
                    if (containsAggregate(a))
                        return fail(t, QStringLiteral("a total cannot contain another total"));
            }
            return grown(e);
        }
        default:
            return fail(t, QStringLiteral("a value is expected"));
        }
    }
};

} // namespace

// Blank text gives null with the error left cleared, which callers can tell apart from a failure.
// Otherwise the result is null whenever a failure was recorded.
ExprPtr parseSelection(const QString& text, ParseError* error)
{
    if (error)
        *error = {};
    if (text.trimmed().isEmpty())
        return nullptr;
    const std::vector<Token> tokens = tokenize(text);
    Parser p(tokens, 0, error);
    ExprPtr e = p.selection();
    return p.failed() ? nullptr : e;
}

// Parses from pos inside an existing token list; the rest of that list must still be exactly the
// condition.
ExprPtr parseSelectionAt(const std::vector<Token>& tokens, size_t pos, ParseError* error)
{
    if (error)
        *error = {};
    Parser p(tokens, pos, error);
    ExprPtr e = p.selection();
    return p.failed() ? nullptr : e;
}

// pos is moved to the first token not used, even on failure, so a caller can go on reading
// whatever follows the expression.
ExprPtr parseExpressionAt(const std::vector<Token>& tokens, size_t& pos, ParseError* error)
{
    if (error)
        *error = {};
    Parser p(tokens, pos, error);
    ExprPtr e = p.expression();
    pos = p.pos();
    return p.failed() ? nullptr : e;
}

// The whole text must form one expression. "1 2" fails with "an operator is expected" at position
// 3, and empty text fails with "a value is expected".
ExprPtr parseExpression(const QString& text, ParseError* error)
{
    const std::vector<Token> tokens = tokenize(text);
    size_t pos = 0;
    ExprPtr e = parseExpressionAt(tokens, pos, error);
    if (!e)
        return nullptr;
    // pos always indexes a real token, because the cursor never moves past End.
    const Token& t = tokens[pos];
    if (t.kind != Token::End) {
        if (error) {
            error->message = t.kind == Token::Error ? t.text : QStringLiteral("an operator is expected");
            error->position = t.position;
        }
        return nullptr;
    }
    return e;
}

// Appends every Field node, duplicates included, parent before children and left to right. The raw
// pointers stay valid only while the tree is alive.
void collectFields(const ExprPtr& e, std::vector<Expr*>& out)
{
    if (!e)
        return;
    if (e->kind == Expr::Field)
        out.push_back(e.get());
    for (const ExprPtr& a : e->args)
        collectFields(a, out);
}

bool isAggregateName(const QString& n)
{
    return n == u"sum" || n == u"count" || n == u"min" || n == u"max" || n == u"avg";
}

bool containsAggregate(const ExprPtr& e)
{
    if (!e)
        return false;
    if (e->kind == Expr::Call && isAggregateName(e->name))
        return true;
    for (const ExprPtr& a : e->args)
        if (containsAggregate(a))
            return true;
    return false;
}

// ---------------------------------------------------------------- evaluation

namespace {

// Comparisons with Null differ from compareValues' sort order. "=" is true only when both sides
// are Null, "<>" only when exactly one is, and any ordering test involving a Null is false (Null <
// 5 gives false).
Value compare(Expr::Op op, const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return Value::ofBool(op == Expr::Ne ? a.isNull() != b.isNull() : (op == Expr::Eq && a.isNull() && b.isNull()));
    const int c = compareValues(a, b);
    switch (op) {
    case Expr::Eq: return Value::ofBool(c == 0);
    case Expr::Ne: return Value::ofBool(c != 0);
    case Expr::Lt: return Value::ofBool(c < 0);
    case Expr::Le: return Value::ofBool(c <= 0);
    case Expr::Gt: return Value::ofBool(c > 0);
    case Expr::Ge: return Value::ofBool(c >= 0);
    default: return {};
    }
}

// A non-finite arithmetic result becomes 0.
Value number(double d)
{
    return Value::ofNumber(std::isfinite(d) ? d : 0.0);
}

// The result of arithmetic as the decimal value it stands for, so that rounding it later goes the
// way decimal arithmetic would (712.75 * 73.38 = 52301.595, which rounds up).
Value money(double d)
{
    return number(text::decimalValue(d));
}

QString textArg(const Value& v)
{
    return v.toText();
}

// Clamps to plus or minus 1e6 and rounds down: 2.7 gives 2 and -2.5 gives -3. A NaN fails the
// first test and gives -1000000.
int intArg(const Value& v)
{
    const double d = v.toNumber();
    if (!(d > -1e6))
        return -1000000;
    if (!(d < 1e6))
        return 1000000;
    return int(std::floor(d));
}

} // namespace

// A tree deeper than kMaxEvalDepth gives Null at the point where the limit is passed. The context
// answers fields, formulas, totals and page numbers.
Value evaluate(const Expr& e, EvalContext& cx, int depth)
{
    if (depth > kMaxEvalDepth)
        return {};
    switch (e.kind) {
    case Expr::Literal:
        return e.literal;
    case Expr::Field:
        return cx.field(e);
    case Expr::Formula:
        return cx.formula(e.name, depth + 1);
    case Expr::Negate:
        return number(-evaluate(*e.args[0], cx, depth + 1).toNumber());
    case Expr::Not:
        return Value::ofBool(!evaluate(*e.args[0], cx, depth + 1).isTrue());
    case Expr::InList: {
        const Value v = evaluate(*e.args[0], cx, depth + 1);
        for (size_t k = 1; k < e.args.size(); ++k)
            if (compare(Expr::Eq, v, evaluate(*e.args[k], cx, depth + 1)).isTrue())
                return Value::ofBool(true);
        return Value::ofBool(false);
    }
    case Expr::Binary: {
        // Operands are evaluated in order: or stops at the first true operand and returns true,
        // and stops at the first false one and returns false. Later operands are then not
        // evaluated.
        if (e.op == Expr::And || e.op == Expr::Or) {
            // All operands of the chain; the first that decides ends it.
            const bool decides = e.op == Expr::Or;
            for (const ExprPtr& a : e.args)
                if (evaluate(*a, cx, depth + 1).isTrue() == decides)
                    return Value::ofBool(decides);
            return Value::ofBool(!decides);
        }
        const Value a = evaluate(*e.args[0], cx, depth + 1);
        const Value b = evaluate(*e.args[1], cx, depth + 1);
        switch (e.op) {
        case Expr::Concat:
            return Value::ofText(a.toText() + b.toText());
        // Text on either side makes '+' join text (1 + "a" gives "1a"). A date plus a number adds
        // whole days, truncated toward zero, so adding 1.9 adds one day. A number plus a date is
        // numeric, with the date counting as its Julian day.
        case Expr::Add:
            // + joins texts as well, as report formulas are used to it
            if (a.type == Value::Text || b.type == Value::Text)
                return Value::ofText(a.toText() + b.toText());
            if (a.type == Value::Date && b.type != Value::Date)
                return Value::ofDate(a.date.addDays(qint64(b.toNumber())));
            return money(a.toNumber() + b.toNumber());
        case Expr::Sub:
            // Date minus date gives the days between them (2004-04-10 minus 2004-04-01 gives 9),
            // and date minus a number gives an earlier date.
            if (a.type == Value::Date && b.type == Value::Date)
                return number(double(b.date.daysTo(a.date)));
            if (a.type == Value::Date)
                return Value::ofDate(a.date.addDays(-qint64(b.toNumber())));
            return money(a.toNumber() - b.toNumber());
        case Expr::Mul:
            return money(a.toNumber() * b.toNumber());
        case Expr::Div: {
            // A zero divisor gives 0 rather than stopping the whole report over one row.
            const double d = b.toNumber();
            return money(d == 0.0 ? 0.0 : a.toNumber() / d);
        }
        default:
            // The comparison operators, with Null handled as described in compare().
            return compare(e.op, a, b);
        }
    }
    case Expr::Call: {
        const QString& f = e.name;
        // Totals are computed by the context, which receives the whole call node.
        if (isAggregateName(f))
            return cx.aggregate(e, depth + 1);
        if (f == u"pagenumber")
            return Value::ofNumber(cx.pageNumber());
        if (f == u"pagecount") // none while the pages are still being counted
            return cx.pageCount() > 0 ? Value::ofNumber(cx.pageCount()) : Value();
        if (f == u"printdate")
            return Value::ofDate(QDate::currentDate());
        // Only the chosen branch is evaluated; every other function evaluates all its arguments
        // first.
        if (f == u"iif")
            return evaluate(*e.args[0], cx, depth + 1).isTrue() ? evaluate(*e.args[1], cx, depth + 1)
                                                                : evaluate(*e.args[2], cx, depth + 1);
        // For trees built by the parser, the argument count was already checked, so the indexes
        // below stay within range.
        std::vector<Value> a;
        for (const ExprPtr& x : e.args)
            a.push_back(evaluate(*x, cx, depth + 1));
        if (f == u"trim")
            return Value::ofText(textArg(a[0]).trimmed());
        if (f == u"upper")
            return Value::ofText(textArg(a[0]).toUpper());
        if (f == u"lower")
            return Value::ofText(textArg(a[0]).toLower());
        if (f == u"left")
            return Value::ofText(textArg(a[0]).left(std::max(0, intArg(a[1]))));
        if (f == u"right")
            return Value::ofText(textArg(a[0]).right(std::max(0, intArg(a[1]))));
        // The start is 1-based, and values below 1 count as 1. mid("ABCDE", 2, 3) gives "BCD", and
        // a start past the end gives empty text.
        if (f == u"mid") {
            const QString s = textArg(a[0]);
            const int start = std::max(1, intArg(a[1])) - 1;
            if (start >= s.size())
                return Value::ofText({});
            return Value::ofText(a.size() > 2 ? s.mid(start, std::max(0, intArg(a[2]))) : s.mid(start));
        }
        if (f == u"len")
            return Value::ofNumber(double(textArg(a[0]).size()));
        // Without a mask the value's plain text is returned, as formatValue would for an empty
        // mask.
        if (f == u"format" || f == u"totext")
            return Value::ofText(a.size() > 1 ? formatValue(a[0], textArg(a[1])) : a[0].toText());
        if (f == u"val")
            return number(text::val(textArg(a[0])));
        // An impossible date such as date(2004,2,30) gives Null instead of failing the row.
        if (f == u"date") {
            const QDate d(intArg(a[0]), intArg(a[1]), intArg(a[2]));
            return d.isValid() ? Value::ofDate(d) : Value();
        }
        // The argument may be a date or text in either form that toDate accepts; anything else
        // gives Null.
        if (f == u"year" || f == u"month" || f == u"day") {
            const QDate d = a[0].toDate();
            if (!d.isValid())
                return {};
            return Value::ofNumber(f == u"year" ? d.year() : f == u"month" ? d.month() : d.day());
        }
        // Places are clamped to 0 through 10 and rounding is done by text::roundHalfAway; without
        // a second argument the value rounds to a whole number.
        if (f == u"round") {
            const int places = a.size() > 1 ? std::clamp(intArg(a[1]), 0, 10) : 0;
            return number(text::roundHalfAway(a[0].toNumber(), places));
        }
        if (f == u"abs")
            return number(std::fabs(a[0].toNumber()));
        // A call name not handled above gives Null.
        return {};
    }
    }
    return {};
}

} // namespace report
