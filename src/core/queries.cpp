/*
 * Wraps single-value, existence and next-key reads on a db::Connection so that a database error is
 * shown in a critical box ending with the shared support text. The caller still gets a plain
 * fallback value and, where it asks, a failure flag. Also turns query results into numbers and
 * fixed-decimal text for the forms. The error boxes differ in the code in their caption and first
 * line.
 */
#include "core/queries.h"

#include "core/messages.h"
#include "platform/db/rowwriter.h"
#include "platform/text/values.h"

#include <cmath>

namespace {
const QChar CR = u'\n'; // a line break inside a box's message
}

QString SupportClosingText()
{
    return QStringLiteral("Please write down the above error number and message, and contact ")
         + QStringLiteral("Vantrel support department. It is recommended that you capture ")
         + QStringLiteral("the screen by 'Print Screen' key and save it.");
}

void ShowValueError(const db::Error& e)
{
    ShowMessage(QStringLiteral("Vantrel library detected following error.") + CR + CR + QString::number(e.number) + u' '
                    + e.description + u' ' + QStringLiteral("SQLite") + CR + CR + SupportClosingText(),
                MsgCritical, QStringLiteral("Vantrel internal error (LibFun01/01)"));
}

QVariant GetValue(const db::Connection& cn, const QString& sql, const db::Params& params, bool* failed)
{
    db::Error e;
    const QVariant v = cn.scalar(sql, params, &e);
    // The flag is written before the error is handled, so a caller that passes it learns of the
    // failure even though the box is already shown.
    if (failed)
        *failed = e.isSet();
    if (e) {
        ShowValueError(e);
        return {};
    }
    // No row and a Null field both give an empty string, so only an error returns an invalid
    // QVariant.
    if (!v.isValid() || v.isNull())
        return QString();
    return v;
}

namespace {

void showKeyError(const db::Error& e, const QString& caption)
{
    ShowMessage(QStringLiteral("Vantrel library detected following error (01/03).") + CR + CR
                    + QString::number(e.number) + u' ' + e.description + CR + CR + SupportClosingText(),
                MsgCritical, QStringLiteral("Vantrel internal error(LibFun01/03) [") + caption + u']');
}

} // namespace

qint64 NextKeyShown(const db::Connection& cn, const QString& table, const QString& keyColumn, const QString& caption)
{
    db::Error e;
    const qint64 key = db::NextKey(cn, table, keyColumn, &e);
    // The key is returned as db::NextKey gave it after the box; what to do with it is left to the
    // caller.
    if (e)
        showKeyError(e, caption);
    return key;
}

bool RecordExists(const db::Connection& cn, const QString& sql, const db::Params& params, bool* failed)
{
    db::Error e;
    const auto row = cn.one(sql, params, &e);
    if (failed)
        *failed = e.isSet();
    if (e) {
        ShowMessage(QStringLiteral("Vantrel library detected following error (01/04).") + CR + CR
                        + QString::number(e.number) + u' ' + e.description + CR + CR + SupportClosingText(),
                    MsgCritical, QStringLiteral("Vantrel internal error(LibFun01/04)"));
        return false;
    }
    return row.has_value();
}

double NumValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    // A string, including the "" that GetValue gives for no row, is read by text::val; any other
    // type goes through QVariant's conversion.
    if (v.typeId() == QMetaType::QString)
        return text::val(v.toString());
    return v.toDouble();
}

QString FormatDecimal(const QVariant& value, int decimals)
{
    // For example, decimals 3 gives "#########0.000", and 0 or a negative count falls back to two
    // decimals.
    const QString mask = decimals < 1 ? QStringLiteral("#########0.00")
                                      : QStringLiteral("#########0.") + QString(decimals, u'0');
    const double v = value.typeId() == QMetaType::QString ? text::val(value.toString()) : value.toDouble();
    return text::formatNumber(v, mask);
}

QString RepeatText(const QString& text, int count)
{
    // A zero or negative count gives an empty string rather than being passed to repeated.
    return count < 1 ? QString() : text.repeated(count);
}

QString Spaces(int count)
{
    return RepeatText(QStringLiteral(" "), count);
}
