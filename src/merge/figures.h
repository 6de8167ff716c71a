#pragma once
// A figure the merge copies (a quantity, rate, amount, charge, discount, tax or level) goes over as
// SQLite will use it, never as Qt reads it. A column of figures keeps a text as a number only when
// the whole of it reads as one, and SQLite's arithmetic reads the leading number of any other text
// or blob: "1e13x" or a blob "1e400" are 0 to Qt and 1e13 or Inf to the ledgers. So a figure is read
// the way the column would keep it, and that number, never the source's text or blob, is what the
// merge checks, sums and writes.
//
// A whole number the merge copies (a document's number, a key or kind kept as the source holds it)
// is read the same way, as a column of whole numbers (INTEGER affinity) keeps it: an integer as it
// is; a real, or a text that SQLite reads whole as a number (asked on the destination), only when
// that number is whole, as that integer; a blob never (such a column keeps it a blob, and it equals
// no number). What is read must lie in the column's range.

#include "documents/store/stockstore.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace merge {

// Whether a column of this declared type holds figures: SQLite gives it REAL or NUMERIC affinity
// (its rules in their order: INT, then CHAR, CLOB or TEXT, then BLOB or no type, then REAL, FLOA or
// DOUB; anything else is NUMERIC).
bool HoldsFigures(const QString& declaredType);
// Whether a column of this declared type holds whole numbers: INTEGER affinity (its type names INT).
bool HoldsWholeNumbers(const QString& declaredType);

// A number within kLargestLineAmount either side (an infinity or NaN is none).
bool FigureAllowed(double value);

enum class FigureRead { Read, Refused, Failed };

// The largest whole number a merge copies: a document's number, a key or a kind (kLargestDocNo).
constexpr qint64 kLargestWhole = kLargestDocNo;
// A document's number lies within 1 and kLargestWhole; a key or kind (0: none) within 0 and it.
enum class Whole { Key, DocumentNumber };

// `value` of a column of figures as SQLite will use it: Null where the column takes Null, a whole
// number or a real as it is, a text (or a blob, by its bytes as text) only when SQLite reads the
// whole of it as a number, asked on `cn` with the column's own rule, as that number. Read, with
// `out` set, when what it reads is allowed (FigureAllowed); Refused otherwise; Failed with `error`
// set when SQLite could not be asked.
FigureRead ReadFigure(const db::Connection& cn, const QVariant& value, bool nullable, QVariant* out, db::Error* error);

// Whether `value` is a figure as ReadFigure leaves it: Null where allowed, else a number allowed.
bool FigureIsRead(const QVariant& value, bool nullable);

// `value` of a column of whole numbers as SQLite will store it (see above), read as `kind` allows:
// Read with `out` set to the integer (or Null where the column takes it); Refused otherwise; Failed
// with `error` set when SQLite could not be asked. A document's number is never Null.
FigureRead ReadWhole(const db::Connection& cn, const QVariant& value, bool nullable, Whole kind, QVariant* out,
                     db::Error* error);

// A source key that names a row (the master a document or master refers to) as SQLite compares it
// with that row's whole-number key: the key read (ReadWhole as a key), or 0 when it names none (Null,
// or no whole number from 0 to kLargestWhole: 9.5 or a blob '9' names no row 9 or 10); nullopt with
// `error` set when SQLite could not be asked.
std::optional<qint64> ReadReference(const db::Connection& cn, const QVariant& value, db::Error* error);

// Whether `value` is a whole number as ReadWhole leaves it.
bool WholeIsRead(const QVariant& value, bool nullable, Whole kind);

// A figure or whole number of a row: its place in the row, whether its column takes Null, and, for
// a whole number, its kind.
struct FigurePlace {
    int at;
    bool nullable;
    std::optional<Whole> whole = std::nullopt;
};

// Reads in place the figures of `row` at `places` (ReadFigure, or ReadWhole for a whole number,
// asked on `cn`): one held otherwise than as the number read is replaced by it, so that what is checked, summed and written afterwards
// is that number. Read when every one is allowed; Refused at the first that is not, the row left
// as it was; Failed with `error` set.
FigureRead ReadFigures(const db::Connection& cn, db::Row& row, const QList<FigurePlace>& places, db::Error* error);

// Whether every figure of `row` at `places` is as ReadFigures leaves it (FigureIsRead, WholeIsRead).
bool FiguresRead(const db::Row& row, const QList<FigurePlace>& places);

} // namespace merge
