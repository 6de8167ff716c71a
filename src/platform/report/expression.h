#pragma once
// Expressions of the report layer: selection formulas (a restricted language that becomes bound SQL)
// and the computed fields of templates (evaluated in memory, row by row).

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

// A value while a report is evaluated. Booleans are numbers 1 and 0.
struct Value {
    enum Type { Null, Number, Text, Date };
    Type type = Null;
    double number = 0.0;
    QString text;
    QDate date;

    static Value ofNumber(double n) { Value v; v.type = Number; v.number = n; return v; }
    static Value ofText(const QString& s) { Value v; v.type = Text; v.text = s; return v; }
    static Value ofDate(const QDate& d) { Value v; v.type = Date; v.date = d; return v; }
    static Value ofBool(bool b) { return ofNumber(b ? 1.0 : 0.0); }

    bool isNull() const { return type == Null; }
    double toNumber() const;  // text is read as a number ("12.5" -> 12.5, "abc" -> 0), Null -> 0
    QString toText() const;   // numbers without trailing zeros, dates "dd/MM/yyyy", Null -> ""
    QDate toDate() const;     // dates, and texts in ISO form ("2024-04-01", "2024-04-01 10:00:00")
    bool isTrue() const { return type == Number ? number != 0.0 : type == Text ? !text.isEmpty() : type == Date; }
};

// Compares two values the way the stored data compares: text without regard to case, numbers by
// value, dates by date (an ISO text against a date as a date). Null sorts first.
int compareValues(const Value& a, const Value& b);

// A value through a number mask ("#,##0.00") or a date mask ("dd/MM/yyyy"). Null gives "".
QString formatValue(const Value& v, const QString& mask);

struct Expr;
using ExprPtr = std::shared_ptr<Expr>;

struct Expr {
    enum Kind { Literal, Field, Formula, Negate, Not, Binary, Call, InList };
    enum Op { Add, Sub, Mul, Div, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or };
    Kind kind = Literal;
    Op op = Add;
    Value literal;           // Literal
    QString table, field;    // Field: {table.field} as written
    QString name;            // Formula: {@name}; Call: function name in lower case
    std::vector<ExprPtr> args; // operands; InList: args[0] is the tested operand, the rest the list;
                               // And, Or: two or more operands, in the order written
    int position = 0;        // 1-based character position in the text it was read from
    int slot = -1;           // Field: its column in the fetched rows, set when a report runs
    int height = 1;          // levels of the tree below and including this node (kept small by the parser)
};

struct ParseError {
    QString message;
    int position = 0; // 1-based; 0 when not tied to a place
    bool isSet() const { return !message.isEmpty(); }
};

// Limits that keep every walk over a parsed expression shallow, whatever the input.
constexpr int kMaxNesting = 64;   // parentheses, not, unary minus
constexpr int kMaxHeight = 200;   // levels of a parsed tree (an arithmetic chain adds one per operator)
constexpr int kMaxConditions = 500; // conditions joined by one chain of 'and' or 'or'

// Selection formulas and computed expressions share one grammar:
//   or := and {"or" and};  and := not {"and" not};  not := "not" not | comparison
// A selection formula restricts a comparison's operands to fields and literals, takes parentheses
// around conditions only, and requires every condition to be a comparison.
//
// A selection formula: comparisons of {Table.Field} with numbers, quoted texts, date(y,m,d) or other
// fields by =, <>, <, <=, >, >=, "in [...]" lists, joined with and, or, not and parentheses.
// Keywords are case-insensitive. An empty or blank text gives nullptr without an error.
ExprPtr parseSelection(const QString& text, ParseError* error);

// A computed expression of a template: arithmetic, & (concatenation), comparisons, and, or, not,
// fields, formulas ({@Name}), texts, numbers and the functions listed in the README.
ExprPtr parseExpression(const QString& text, ParseError* error);

// Every field that an expression refers to, in order of appearance.
void collectFields(const ExprPtr& e, std::vector<Expr*>& out);
bool containsAggregate(const ExprPtr& e);

// ---- tokens, shared with the template reader ----
struct Token {
    enum Kind { End, Number, String, Field, FormulaRef, Ident, LParen, RParen, LBracket, RBracket, Comma,
                Operator, Bar, Colon, DotDot, Error };
    Kind kind = End;
    QString text;     // identifier, operator, string contents, formula name, or the error message
    QString table;    // Field
    double number = 0.0;
    int position = 0; // 1-based
};

std::vector<Token> tokenize(const QString& text);

// Reads an expression from tokens starting at index pos; stops before the first token that cannot
// continue it (a keyword of the template, '|', ':' or the end) and leaves pos there.
ExprPtr parseExpressionAt(const std::vector<Token>& tokens, size_t& pos, ParseError* error);
// Reads a selection formula from tokens[pos] to the end of the tokens.
ExprPtr parseSelectionAt(const std::vector<Token>& tokens, size_t pos, ParseError* error);

// ---- evaluation ----
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(const Expr& e) = 0;
    virtual Value formula(const QString& name, int depth) = 0;
    virtual Value aggregate(const Expr& call, int depth) = 0;
    virtual int pageNumber() const { return 1; }
    virtual int pageCount() const { return 1; }
};

// Evaluates an expression; depth guards formulas that refer to each other.
Value evaluate(const Expr& e, EvalContext& context, int depth = 0);

bool isAggregateName(const QString& lowerName);

} // namespace report
