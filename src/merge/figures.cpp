#include "merge/figures.h"

#include "documents/store/stockstore.h"
#include "platform/db/statement.h"

#include <cmath>
#include <optional>

namespace merge {

bool HoldsFigures(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(u"INT"))
        return false;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return false;
    if (t.contains(u"BLOB") || t.trimmed().isEmpty())
        return false;
    return true; // REAL, FLOA, DOUB: REAL; anything else NUMERIC
}

bool FigureAllowed(double value)
{
    return std::fabs(value) <= kLargestLineAmount; // false for NaN
}

FigureRead ReadFigure(const db::Connection& cn, const QVariant& value, bool nullable, QVariant* out, db::Error* error)
{
    if (error)
        *error = {};
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        return nullable ? FigureRead::Read : FigureRead::Refused;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 v = value.toLongLong();
        if (!(v >= -kLargestLineAmount && v <= kLargestLineAmount))
            return FigureRead::Refused;
        *out = v;
        return FigureRead::Read;
    }
    case QMetaType::Double: {
        const double v = value.toDouble();
        if (!FigureAllowed(v))
            return FigureRead::Refused;
        *out = v;
        return FigureRead::Read;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return FigureRead::Refused;
    }
    // A text is kept as a number only when its whole reads as one: SQLite compares it as such with
    // its own leading number then, and that number is what the column would keep.
    const QByteArray text = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    db::Statement st(cn, QByteArrayLiteral("SELECT CASE WHEN ?1 = CAST(?1 AS NUMERIC) THEN CAST(?1 AS REAL) END"),
                     db::Statement::keepPrepared);
    st.bind(1, text);
    const bool row = st.step();
    if (!st.ok() || !row) {
        if (error)
            *error = st.ok() ? db::Error{-1, QStringLiteral("SQLite gave no reading of a figure.")} : st.error();
        return FigureRead::Failed;
    }
    if (st.isNull(0) || !FigureAllowed(st.real(0)))
        return FigureRead::Refused;
    *out = st.real(0);
    return FigureRead::Read;
}

bool FigureIsRead(const QVariant& value, bool nullable)
{
    if (!value.isValid() || value.isNull())
        return nullable;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 v = value.toLongLong();
        return v >= -kLargestLineAmount && v <= kLargestLineAmount;
    }
    case QMetaType::Double:
        return FigureAllowed(value.toDouble());
    default:
        return false;
    }
}

FigureRead ReadFigures(const db::Connection& cn, db::Row& row, const QList<FigurePlace>& places, db::Error* error)
{
    if (error)
        *error = {};
    std::optional<QSqlRecord> read; // copied only when a figure is held otherwise than as a number
    for (const FigurePlace& p : places) {
        const QVariant held = row.value(p.at);
        QVariant number;
        const FigureRead r = ReadFigure(cn, held, p.nullable, &number, error);
        if (r != FigureRead::Read)
            return r;
        if (!held.isNull() && (held.typeId() == QMetaType::QString || held.typeId() == QMetaType::QByteArray)) {
            if (!read)
                read = row.record();
            read->setValue(p.at, number);
        }
    }
    if (read)
        row = db::Row(*read);
    return FigureRead::Read;
}

bool FiguresRead(const db::Row& row, const QList<FigurePlace>& places)
{
    for (const FigurePlace& p : places)
        if (!FigureIsRead(row.value(p.at), p.nullable))
            return false;
    return true;
}

} // namespace merge
