/*
 * Reads figures and whole numbers the way a SQLite column would keep them, so that the merge
 * checks, sums and writes that number rather than the source's text or blob. The affinity tests
 * decide which reader a column needs. ReadFigure and ReadWhole take integers and doubles directly,
 * ask the destination connection about text, and answer Read, Refused or Failed. ReadFigures
 * applies them to a row's places on a copy of its record and swaps the copy in only when every
 * place reads. FiguresRead and the two Is-Read checks confirm that a row is already in that form,
 * without asking SQLite.
 */
#include "merge/figures.h"

#include "documents/store/stockstore.h"
#include "platform/db/statement.h"

#include <cmath>
#include <optional>

namespace merge {

// The tests run in SQLite's affinity order, so an earlier match wins. "FLOATING POINT" contains
// INT and is therefore a column of whole numbers, not figures. "DECIMAL(10,2)" matches none of the
// first three tests and counts as figures.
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

bool HoldsWholeNumbers(const QString& declaredType)
{
    // Any type name containing INT counts, so "BIGINT" and "POINT" alike.
    return declaredType.toUpper().contains(u"INT");
}

bool FigureAllowed(double value)
{
    return std::fabs(value) <= kLargestLineAmount; // false for NaN
}

FigureRead ReadFigure(const db::Connection& cn, const QVariant& value, bool nullable, QVariant* out, db::Error* error)
{
    // The error is cleared first, so a caller sees an empty error whenever the result is not
    // Failed.
    if (error)
        *error = {};
    // An invalid QVariant counts as Null, and `out` is cleared even when Null is refused, so it
    // never keeps a value from an earlier call.
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        return nullable ? FigureRead::Read : FigureRead::Refused;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        // Int and LongLong are both widened to qint64 and checked against the same bound as a
        // double, without passing through a double.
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
    // Text and byte arrays fall through to the SQLite check below; every other type, such as a
    // bool or a date, is refused.
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return FigureRead::Refused;
    }
    // A text is kept as a number only when its whole reads as one: SQLite compares it as such with
    // its own leading number then, and that number is what the column would keep.
    const QByteArray text = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    // The CASE yields Null unless the text equals its own NUMERIC cast. "12" comes back as 12.0,
    // while "1e13x" (whose cast is its leading number, 1e13) is unequal, comes back Null and is
    // refused below. A result that is read is always taken as a real.
    db::Statement st(cn, QByteArrayLiteral("SELECT CASE WHEN ?1 = CAST(?1 AS NUMERIC) THEN CAST(?1 AS REAL) END"),
                     db::Statement::keepPrepared);
    st.bind(1, text);
    const bool row = st.step();
    // A statement that ran but gave no row is still Failed, with error code -1, so `error` is
    // never left empty on Failed.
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

// Mirrors ReadFigure's checks without a connection. A text is never accepted here, because
// ReadFigure always turns an accepted text into a double.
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

namespace {

bool wholeAllowed(qint64 v, Whole kind)
{
    // A document number must be at least 1, and a key or kind at least 0 (0 meaning none); both
    // share the upper bound kLargestWhole.
    return v >= (kind == Whole::DocumentNumber ? 1 : 0) && v <= kLargestWhole;
}

} // namespace

FigureRead ReadWhole(const db::Connection& cn, const QVariant& value, bool nullable, Whole kind, QVariant* out,
                     db::Error* error)
{
    if (error)
        *error = {};
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        // A document number is refused as Null even when its column takes Null.
        return nullable && kind != Whole::DocumentNumber ? FigureRead::Read : FigureRead::Refused;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 v = value.toLongLong();
        if (!wholeAllowed(v, kind))
            return FigureRead::Refused;
        *out = v;
        return FigureRead::Read;
    }
    case QMetaType::Double: {
        // Kept as the integer when whole; a fraction stays a real, no whole number. Within the
        // range a double holds every integer exactly.
        const double v = value.toDouble();
        // The range test comes first, so the qint64 cast only ever sees a value inside the range,
        // and NaN fails it. For example, 12.0 becomes 12, while 12.5 and -3.0 are refused.
        if (!(v >= 0 && v <= double(kLargestWhole)) || std::trunc(v) != v || !wholeAllowed(qint64(v), kind))
            return FigureRead::Refused;
        *out = qint64(v);
        return FigureRead::Read;
    }
    case QMetaType::QString:
        break;
    default: // a blob stays a blob in a column of whole numbers
        return FigureRead::Refused;
    }
    // A text is kept as a number only when its whole reads as one, and as an integer only when
    // that number is whole ("12", " 12 ", "12.0", "1.2e1"); CAST AS NUMERIC gives that integer.
    db::Statement st(cn,
                     QByteArrayLiteral("SELECT CASE WHEN ?1 = CAST(?1 AS NUMERIC) AND typeof(CAST(?1 AS NUMERIC)) = 'integer' "
                                       "THEN CAST(?1 AS NUMERIC) END"),
                     db::Statement::keepPrepared);
    // Only a QString reaches this point, so the bound text is the string's UTF-8. The query gives
    // the integer for "12" or "12.0", and Null for "12.5" (its NUMERIC cast is a real) or for
    // "12x".
    st.bind(1, value.toString().toUtf8());
    const bool row = st.step();
    if (!st.ok() || !row) {
        if (error)
            *error = st.ok() ? db::Error{-1, QStringLiteral("SQLite gave no reading of a whole number.")} : st.error();
        return FigureRead::Failed;
    }
    if (st.isNull(0) || !wholeAllowed(st.int64(0), kind))
        return FigureRead::Refused;
    *out = st.int64(0);
    return FigureRead::Read;
}

std::optional<qint64> ReadReference(const db::Connection& cn, const QVariant& value, db::Error* error)
{
    QVariant key;
    // The reference is asked as a nullable Key, so Null reads rather than being refused.
    switch (ReadWhole(cn, value, true, Whole::Key, &key, error)) {
    case FigureRead::Read:
        // Null and refused values both become 0, a key naming no row; only a failed query gives
        // nullopt.
        return key.isNull() ? 0 : key.toLongLong();
    case FigureRead::Refused:
        return 0;
    case FigureRead::Failed:
        break;
    }
    return std::nullopt;
}

bool WholeIsRead(const QVariant& value, bool nullable, Whole kind)
{
    // Only integer types pass: ReadWhole always leaves an integer or Null, so a double or text
    // here means the row was not read.
    if (!value.isValid() || value.isNull())
        return nullable && kind != Whole::DocumentNumber;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return wholeAllowed(value.toLongLong(), kind);
    default:
        return false;
    }
}

FigureRead ReadFigures(const db::Connection& cn, db::Row& row, const QList<FigurePlace>& places, db::Error* error)
{
    if (error)
        *error = {};
    std::optional<QSqlRecord> read; // copied only when a value is held otherwise than as the number read
    for (const FigurePlace& p : places) {
        const QVariant held = row.value(p.at);
        QVariant number;
        const FigureRead r = p.whole ? ReadWhole(cn, held, p.nullable, *p.whole, &number, error)
                                     : ReadFigure(cn, held, p.nullable, &number, error);
        // Returning here leaves `row` untouched, because every rewrite so far went only into the
        // copy.
        if (r != FigureRead::Read)
            return r;
        // A place is rewritten when its type changed and it is either a whole number (an Int
        // becomes LongLong, a whole double becomes an integer) or held as text or bytes. A figure
        // held as Int or Double keeps its variant, since that already is the number read.
        if (!held.isNull() && held.typeId() != number.typeId()
            && (p.whole || held.typeId() == QMetaType::QString || held.typeId() == QMetaType::QByteArray)) {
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
    // Stops at the first place that is not in read form; an empty list gives true.
    for (const FigurePlace& p : places)
        if (!(p.whole ? WholeIsRead(row.value(p.at), p.nullable, *p.whole) : FigureIsRead(row.value(p.at), p.nullable)))
            return false;
    return true;
}

} // namespace merge
