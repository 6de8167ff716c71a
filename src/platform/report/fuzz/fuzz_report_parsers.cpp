// Feeds arbitrary bytes to the selection formula parser, the expression parser, the formula and sort
// field readers and the template reader. None of them may crash, hang or read out of bounds.
#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "platform/report/template.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    report::ParseError pe;
    report::ExprPtr sel = report::parseSelection(text, &pe);
    if (sel) {
        // A parsed formula must also turn into SQL without trouble.
        const report::SqlPredicate p = report::predicateToSql(*sel, [](const report::Expr& f) { return f.table + u'.' + f.field; });
        (void)p;
        (void)report::describe(sel);
    }
    report::ExprPtr ex = report::parseExpression(text, &pe);
    (void)report::describe(ex);

    QString name, why;
    report::Value v;
    report::parseFormulaAssignment(text, name, v, &why);
    report::SortKey key;
    report::parseSortField(text, key, &pe);

    report::Template t;
    report::TemplateError te;
    report::readTemplate(text, t, &te);
    return 0;
}
