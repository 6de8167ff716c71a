/*
 * Tests the report expression language. parseSelection turns a selection formula into a predicate
 * tree, which describe() prints and predicateToSql() turns into SQL text with bound parameters.
 * parseExpression and evaluate compute template expressions against an EvalContext that supplies
 * fields, named formulas and aggregates. parseFormulaAssignment reads "Name = value" lines, and
 * parseSortField reads signed sort keys. Further cases check hostile input: deep nesting, very
 * long and/or chains, and large IN lists all end in an error message or a bounded tree, never a
 * crash.
 */
#include "platform/report/engine.h"
#include "platform/report/expression.h"

#include <QHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace report;

namespace {

struct Valid {
    const char* formula;
    const char* predicate;
};

// Formulas as the report dialogs build them, and the predicate each must become.
const Valid kValid[] = {
    {"{Sp.SPId} = 12 and {SP.SPId} = {SPDet.SPId}", "and(eq({Sp.SPId}, 12), eq({SP.SPId}, {SPDet.SPId}))"},
    {"{Sp.docdate} >= date( 2004,04,01) and {Sp.docdate} <= date( 2005,03, 31)  and {SP.NewId} = 3 and {SP.OldId} = 2 and "
     "{SP.DocId} = 128 and {SP.SPId} = {SPDet.SPId}",
     "and(and(and(and(and(ge({Sp.docdate}, date(2004-04-01)), le({Sp.docdate}, date(2005-03-31))), eq({SP.NewId}, 3)), "
     "eq({SP.OldId}, 2)), eq({SP.DocId}, 128)), eq({SP.SPId}, {SPDet.SPId}))"},
    {"{Sp.DocDate} >= date( 2004,04,01)and {Sp.DocDate} <= date( 2005, 12, 31) and {SP.SPId} = {SPDet.SPId}",
     "and(and(ge({Sp.DocDate}, date(2004-04-01)), le({Sp.DocDate}, date(2005-12-31))), eq({SP.SPId}, {SPDet.SPId}))"},
    {"{SP.SPId} = {SPDet.SPId} and {SP.DocId} in [130, 179, 181]  and {SP.NewId} = 3",
     "and(and(eq({SP.SPId}, {SPDet.SPId}), in({SP.DocId}, [130, 179, 181])), eq({SP.NewId}, 3))"},
    {"{OpStk.DocId} = 85", "eq({OpStk.DocId}, 85)"},
    {"{TrnTmp.TmpId} = 5 And {TrnTmp.TrnId} = {TrnDetTmp.TrnId} And {TrnDetTmp.TrnDetTmpId} = {TrnDet2.TrnDetTmpId} ",
     "and(and(eq({TrnTmp.TmpId}, 5), eq({TrnTmp.TrnId}, {TrnDetTmp.TrnId})), eq({TrnDetTmp.TrnDetTmpId}, {TrnDet2.TrnDetTmpId}))"},
    {"{StkMnt.StkId} = 4 AND {PrdSource.ActId} = 17", "and(eq({StkMnt.StkId}, 4), eq({PrdSource.ActId}, 17))"},
    {"{SpDet.Qty2} > 0", "gt({SpDet.Qty2}, 0)"},
    {"not ({SP.DocId} = 128 or {SP.DocId} <> 125)", "not(or(eq({SP.DocId}, 128), ne({SP.DocId}, 125)))"},
    {"{A.B} <= {C.D} Or NOT {A.B} < -2.5", "or(le({A.B}, {C.D}), not(lt({A.B}, -2.5)))"},
    {"{ActMst.ActName} = 'D''Souza' or {ActMst.ActName} = \"Shah's\"",
     "or(eq({ActMst.ActName}, 'D'Souza'), eq({ActMst.ActName}, 'Shah's'))"},
    {"{SP.DocPref} IN [ 'GDN/' , \"GRN/\" ]", "in({SP.DocPref}, ['GDN/', 'GRN/'])"},
    {"{ SP . DocId } = 1", "eq({SP.DocId}, 1)"},
    {"   ", "none"},
};

// These cases show the parser's rules. and/or are case-insensitive and group to the left, dates
// are printed as ISO days, a doubled quote inside a single-quoted string is one quote,
// double-quoted strings are accepted, spaces inside braces are dropped, and a blank formula gives
// "none".
TEST(SelectionFormula, FormulasOfTheReportDialogsParse)
{
    for (const Valid& v : kValid) {
        ParseError e;
        const ExprPtr p = parseSelection(QString::fromUtf8(v.formula), &e);
        EXPECT_FALSE(e.isSet()) << v.formula << ": " << e.message.toStdString() << " at " << e.position;
        EXPECT_EQ(describe(p).toStdString(), v.predicate) << v.formula;
    }
}

// position is the 1-based column of the error. In "{SP.DocId} = " the text is 13 characters long,
// so a missing operand is reported at 14, just past the end.
struct Invalid {
    const char* formula;
    int position;
    const char* message; // part of the message
};

// Only fields, literals, lists and date() may appear in a selection. A {@formula} reference and
// other function calls are refused at their first character. In "{SP.DocId} = 1; DROP TABLE SP"
// the ';' is at column 15.
const Invalid kInvalid[] = {
    {"{SP.DocId} = ", 14, "a field, a number"},
    {"{SP.DocId} 128", 12, "comparison"},
    {"{SP.DocId} = 128 and", 21, "a field, a number"},
    {"({SP.DocId} = 128", 18, "')' is expected"},
    {"{SP.DocId = 128", 1, "'}' is missing"},
    {"{SPDocId} = 1", 1, "{Table.Field}"},
    {"{SP.DocId} = 'abc", 14, "not closed"},
    {"{SP.DocId} in [1, 2", 20, "',' or ']'"},
    {"{SP.DocId} in []", 16, "a field, a number"},
    {"{SP.DocId} in 1", 15, "'['"},
    {"{SP.DocDate} >= date(2024,13,1)", 17, "not a valid date"},
    {"{SP.DocDate} >= date(2024,1)", 28, "','"},
    {"{SP.DocId} = 1; DROP TABLE SP", 15, "unexpected character ';'"},
    {"{@CompName} = 'x'", 1, "formula cannot be used"},
    {"{SP.DocId} = 1 2", 16, "'and' or 'or'"},
    {"{SP.DocId} == 1", 13, "a field, a number"},
    {"upper({SP.X}) = 'A'", 1, "a field, a number"},
    {"{SP.DocId} = 1 and and {SP.NewId} = 2", 20, "a field, a number"},
};

TEST(SelectionFormula, MalformedFormulasNameThePosition)
{
    for (const Invalid& v : kInvalid) {
        ParseError e;
        const ExprPtr p = parseSelection(QString::fromUtf8(v.formula), &e);
        // A failed parse returns no tree at all, so no partial predicate can reach SQL.
        EXPECT_EQ(p, nullptr) << v.formula;
        EXPECT_EQ(e.position, v.position) << v.formula << ": " << e.message.toStdString();
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(v.message))) << v.formula << ": " << e.message.toStdString();
    }
}

TEST(SelectionFormula, DeepNestingIsAnErrorNotACrash)
{
    // 5000 open brackets must end in the depth message rather than a stack overflow.
    const QString deep = QString(5000, u'(') + QStringLiteral("{A.B} = 1") + QString(5000, u')');
    ParseError e;
    EXPECT_EQ(parseSelection(deep, &e), nullptr);
    EXPECT_TRUE(e.message.contains(QStringLiteral("nested too deeply")));
    // A run of 5000 unary minus signs nests just as deeply and is refused by both parsers. e is
    // reused, so the message check that follows applies to the parseExpression call.
    EXPECT_EQ(parseSelection(QString(5000, u'-') + u'1', &e), nullptr);
    EXPECT_EQ(parseExpression(QString(5000, u'-') + u'1', &e), nullptr);
    EXPECT_TRUE(e.message.contains(QStringLiteral("nested too deeply")));
}

// predicateToSql calls this for every field. It drops the table name and prefixes "t.", so
// {SP.SPId} = {SPDet.SPId} becomes t.SPId = t.SPId.
QString column(const Expr& f)
{
    return QStringLiteral("t.%1").arg(f.field);
}

TEST(SelectionFormula, BecomesSqlWithBoundValuesOnly)
{
    struct Case {
        const char* formula;
        const char* sql;
        QVariantList params;
    };
    // A date comparison covers whole days. "<= date(2005,3,31)" becomes "< 2005-04-01", "="
    // becomes the half-open range [day, next day), and "date(2024,6,15) < field" is turned around
    // into "field >= 2024-06-16".
    const Case cases[] = {
        // A date takes in the whole day, so a date-time stored on the last day still counts.
        {"{Sp.docdate} >= date( 2004,04,01) and {Sp.docdate} <= date( 2005,03, 31)", "(t.docdate >= ? AND t.docdate < ?)",
         {QStringLiteral("2004-04-01"), QStringLiteral("2005-04-01")}},
        {"{SP.DocDate} = date(2024,6,15)", "(t.DocDate >= ? AND t.DocDate < ?)", {QStringLiteral("2024-06-15"), QStringLiteral("2024-06-16")}},
        {"date(2024,6,15) < {SP.DocDate}", "t.DocDate >= ?", {QStringLiteral("2024-06-16")}},
        {"{SP.DocId} in [130, 179, 181]", "t.DocId IN (?, ?, ?)", {qint64(130), qint64(179), qint64(181)}},
        {"{SP.SPId} = {SPDet.SPId} and not {SP.Qty} > 2.5", "(t.SPId = t.SPId AND NOT (t.Qty > ?))", {2.5}},
        {"{ActMst.ActName} = 'D''Souza'' or 1=1 --'", "t.ActName = ?", {QStringLiteral("D'Souza' or 1=1 --")}},
    };
    for (const Case& c : cases) {
        ParseError e;
        const ExprPtr p = parseSelection(QString::fromUtf8(c.formula), &e);
        ASSERT_TRUE(p) << c.formula << ": " << e.message.toStdString();
        const SqlPredicate sql = predicateToSql(*p, column);
        EXPECT_EQ(sql.sql.toStdString(), c.sql) << c.formula;
        EXPECT_EQ(sql.params, c.params) << c.formula;
    }
}

// An assignment's value runs from the first quote to the last one. Inner quotes are kept, trailing
// spaces after the closing quote are dropped, and an unclosed quote takes the rest of the line. An
// unquoted number becomes a Number.
TEST(FormulaAssignment, ValueIsTakenAsData)
{
    struct Case {
        const char* text;
        const char* name;
        Value::Type type;
        const char* value;
    };
    const Case cases[] = {
        {"CompName= 'Shah's Traders'", "CompName", Value::Text, "Shah's Traders"},
        {"CompPhone='22 2345 / '", "CompPhone", Value::Text, "22 2345 / "},
        {"RptTitle = ' GDN - Sales Summary Report - from 01/04/2004'", "RptTitle", Value::Text, " GDN - Sales Summary Report - from 01/04/2004"},
        {"RIW = ' only'", "RIW", Value::Text, " only"},
        {"RptHdng= 'for all selected documents' ", "RptHdng", Value::Text, "for all selected documents"},
        {"CompName= ''", "CompName", Value::Text, ""},
        {"X= 'a' or {SP.DocId} = 1 or 'b'", "X", Value::Text, "a' or {SP.DocId} = 1 or 'b"},
        {"Stock = 1", "Stock", Value::Number, "1"},
        {"CompAdd1= 'Plot 4", "CompAdd1", Value::Text, "Plot 4"},
    };
    for (const Case& c : cases) {
        QString name, why;
        Value v;
        ASSERT_TRUE(parseFormulaAssignment(QString::fromUtf8(c.text), name, v, &why)) << c.text;
        EXPECT_EQ(name.toStdString(), c.name);
        EXPECT_EQ(v.type, c.type) << c.text;
        EXPECT_EQ(v.toText().toStdString(), c.value) << c.text;
    }
    // A missing '=', an empty name, a name starting with a digit or a name containing a space is
    // refused, and each refusal gives a reason.
    for (const char* bad : {"CompName 'x'", "= 'x'", "1abc = 'x'", "Comp Name = 'x'"}) {
        QString name, why;
        Value v;
        EXPECT_FALSE(parseFormulaAssignment(QString::fromUtf8(bad), name, v, &why)) << bad;
        EXPECT_FALSE(why.isEmpty());
    }
}

// A sign is required and the field must be braced right after it. "-{T.F} x" fails at column 8,
// where the stray x begins, and empty text fails at column 1.
TEST(SortField, SignGivesTheDirection)
{
    SortKey k;
    ParseError e;
    ASSERT_TRUE(parseSortField(QStringLiteral("-{TempTbl1.TotQty}"), k, &e));
    EXPECT_TRUE(k.descending);
    EXPECT_EQ(describe(k.field), QStringLiteral("{TempTbl1.TotQty}"));
    ASSERT_TRUE(parseSortField(QStringLiteral(" +{TempTbl1.TotQty} "), k, &e));
    EXPECT_FALSE(k.descending);
    const std::pair<const char*, int> bad[] = {{"{T.F}", 1}, {"+T.F", 2}, {"-{T.F} x", 8}, {"", 1}};
    for (const auto& [text, pos] : bad) {
        EXPECT_FALSE(parseSortField(QString::fromUtf8(text), k, &e)) << text;
        EXPECT_EQ(e.position, pos) << text;
    }
}

// Fields and formulas of one made-up row.
class RowContext : public EvalContext {
public:
    // Fields are keyed by "Table.Field". A missing key returns a default Value, whose text is
    // empty, as the {@Missing} case shows.
    QHash<QString, Value> fields, formulas;
    Value field(const Expr& e) override { return fields.value(e.table + u'.' + e.field); }
    Value formula(const QString& name, int) override { return formulas.value(name); }
    // Every aggregate returns -1, so sum({T.Qty}) below shows that the call reached the context.
    Value aggregate(const Expr&, int) override { return Value::ofNumber(-1); }
};

// These cases pin down the functions. & and text + concatenate, a true comparison prints "1",
// division by zero gives 0, and mid is 1-based: left("Hello",2) + mid("Hello",2,3) +
// right("Hello",1) + len("abc") is "He" + "ell" + "o" + "3" = "Heello3".
TEST(ComputedExpression, EvaluatesTheTemplateFunctions)
{
    RowContext cx;
    cx.fields.insert(QStringLiteral("T.Qty"), Value::ofNumber(100));
    cx.fields.insert(QStringLiteral("T.Rate"), Value::ofNumber(2.5));
    cx.fields.insert(QStringLiteral("T.Pref"), Value::ofText(QStringLiteral(" GDN/ ")));
    cx.fields.insert(QStringLiteral("T.No"), Value::ofNumber(12));
    cx.fields.insert(QStringLiteral("T.Amt"), Value::ofNumber(1234.5));
    cx.fields.insert(QStringLiteral("T.Date"), Value::ofText(QStringLiteral("2024-06-15 10:30:00")));
    cx.formulas.insert(QStringLiteral("Name"), Value::ofText(QStringLiteral("D'Souza")));
    const std::pair<const char*, const char*> cases[] = {
        {"{T.Qty} * {T.Rate}", "250"},
        {"trim({T.Pref}) & {T.No}", "GDN/12"},
        {"\"Doc \" + {T.No}", "Doc 12"},
        {"format({T.Amt}, \"#,##0.00\")", "1,234.50"},
        {"format(date(2024,4,5), \"dd-MMM-yyyy\")", "05-Apr-2024"},
        {"format({T.Date}, \"dd/MM/yyyy\")", "15/06/2024"},
        {"year({T.Date}) * 100 + month({T.Date})", "202406"},
        {"iif({T.Qty} > 50, \"big\", \"small\")", "big"},
        {"left(\"Hello\", 2) & mid(\"Hello\", 2, 3) & right(\"Hello\", 1) & len(\"abc\")", "Heello3"},
        {"upper('abc') = \"ABC\" and not 1 > 2", "1"},
        {"{T.Qty} in [10, 100]", "1"},
        {"10 / 0", "0"},
        {"-{T.Qty} + 5", "-95"},
        {"round(2.675, 2)", "2.68"},
        {"{@Name} & '!'", "D'Souza!"},
        {"{@Missing} & 'x'", "x"},
        {"sum({T.Qty})", "-1"},
    };
    for (const auto& [text, expected] : cases) {
        ParseError e;
        const ExprPtr p = parseExpression(QString::fromUtf8(text), &e);
        ASSERT_TRUE(p) << text << ": " << e.message.toStdString() << " at " << e.position;
        EXPECT_EQ(evaluate(*p, cx).toText().toStdString(), expected) << text;
    }
    // A nested aggregate, an unknown function, a wrong argument count, a dangling operator or two
    // adjacent operands fails at a positive column.
    for (const char* bad : {"sum(sum({T.Qty}))", "nosuch(1)", "left('a')", "1 +", "{T.Qty} {T.Rate}"}) {
        ParseError e;
        EXPECT_EQ(parseExpression(QString::fromUtf8(bad), &e), nullptr) << bad;
        EXPECT_GT(e.position, 0) << bad;
    }
}

// Hostile sizes: a long chain is refused with a message, a long list is read in linear time, and no
// walk over a parsed formula goes deeper than the parser's limits allow.
TEST(SelectionFormula, HugeChainsAreRefusedAndHugeListsAreLinear)
{
    auto chain = [](int terms, const char* word) {
        QStringList parts;
        for (int k = 0; k < terms; ++k)
            parts << QStringLiteral("{SP.DocId} = %1").arg(k);
        return parts.join(QStringLiteral(" %1 ").arg(QLatin1String(word)));
    };
    for (const char* word : {"and", "or"}) {
        ParseError e;
        // 150000 terms is over kMaxConditions, and the message names the limit. parseExpression
        // refuses the same chain.
        EXPECT_EQ(parseSelection(chain(150000, word), &e), nullptr) << word;
        EXPECT_TRUE(e.message.contains(QStringLiteral("more than %1 conditions").arg(kMaxConditions))) << e.message.toStdString();
        EXPECT_EQ(parseExpression(chain(150000, word), &e), nullptr) << word;

        // The longest chain allowed is one level deep and becomes SQL that SQLite can take.
        const ExprPtr ok = parseSelection(chain(kMaxConditions, word), &e);
        ASSERT_TRUE(ok) << e.message.toStdString();
        // Even at the maximum length the chain's tree has height 3, so its depth does not grow
        // with the number of terms.
        EXPECT_EQ(ok->height, 3);
        // One bound parameter per comparison, so the statement's parameter count equals the number
        // of conditions.
        EXPECT_EQ(predicateToSql(*ok, column).params.size(), kMaxConditions);
    }
    // Arithmetic chains grow the tree one level per operator: a long one is an error, not a crash.
    ParseError e;
    // 100000 ones joined by '+' nest one level per operator and exceed the depth limit.
    EXPECT_EQ(parseExpression(QStringList(QList<QString>(100000, QStringLiteral("1"))).join(u'+'), &e), nullptr);
    EXPECT_TRUE(e.message.contains(QStringLiteral("nested too deeply")));

    auto list = [](int n, bool texts) {
        QStringList v;
        for (int k = 0; k < n; ++k)
            v << (texts ? QStringLiteral("'P%1'").arg(k) : QString::number(k));
        return v.join(QStringLiteral(", "));
    };
    // predicateToSql is run as well, so the SQL walk over a large list is covered along with the
    // parse.
    const auto parsed = [](const QString& formula) {
        ParseError err;
        ExprPtr p = parseSelection(formula, &err);
        EXPECT_TRUE(p) << err.message.toStdString();
        if (p)
            predicateToSql(*p, column);
        return p;
    };
    ASSERT_TRUE(parsed(QStringLiteral("{SP.DocId} in [%1]").arg(list(4000, false))));
    const ExprPtr big = parsed(QStringLiteral("{SP.DocId} in [%1]").arg(list(40000, false)));
    ASSERT_TRUE(big);
    // The IN node holds the field plus one argument per listed value: 1 + 40000.
    EXPECT_EQ(big->args.size(), 40001u);
}

// 712.75 * 73.38 is exactly 52301.595 in decimal but just below it in binary. The expected
// "52,301.60" shows that rounding is done half away from zero on the decimal value, for negatives
// too. 1.1*1.1-0.005 = 1.205 likewise gives 1.21, and 0.1+0.2 prints as 0.3 at sixteen places.
TEST(ComputedExpression, MoneyRoundsHalfAwayOnTheDecimalValue)
{
    RowContext cx;
    cx.fields.insert(QStringLiteral("T.Qty"), Value::ofNumber(712.75));
    cx.fields.insert(QStringLiteral("T.Rate"), Value::ofNumber(73.38));
    const std::pair<const char*, const char*> cases[] = {
        {"format({T.Qty} * {T.Rate}, \"#,##0.00\")", "52,301.60"}, // 52,301.595: binary arithmetic gives ...594999
        {"format(-{T.Qty} * {T.Rate}, \"#,##0.00\")", "-52,301.60"},
        {"round({T.Qty} * {T.Rate}, 2)", "52301.6"},
        {"format(1.1 * 1.1 - 0.005, \"0.00\")", "1.21"}, // 1.205
        {"format(0.1 + 0.2, \"0.0000000000000000\")", "0.3000000000000000"},
    };
    for (const auto& [text, expected] : cases) {
        ParseError e;
        const ExprPtr p = parseExpression(QString::fromUtf8(text), &e);
        ASSERT_TRUE(p) << text << ": " << e.message.toStdString();
        EXPECT_EQ(evaluate(*p, cx).toText().toStdString(), expected) << text;
    }
}

} // namespace
