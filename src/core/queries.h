#pragma once
// The shared query routines and the value formatters every form calls.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QVariant>

// The first field of the first row. "" when there is no row or the field is Null; an invalid
// QVariant after an error, which is reported in a critical box. `failed` tells a failure from "".
QVariant GetValue(const db::Connection& cn, const QString& sql, const db::Params& params = {},
                  bool* failed = nullptr);
// GetValue's critical box for a failed read.
void ShowValueError(const db::Error& e);

// The next key of `table`.`keyColumn` (db::NextKey: the maximum plus one, inside the caller's
// transaction); 0 after an error, which is reported in a critical box titled with `caption`. A save
// must refuse a 0.
qint64 NextKeyShown(const db::Connection& cn, const QString& table, const QString& keyColumn,
                    const QString& caption = {});

// Whether the query returns a row. False after an error, which is reported in a critical box;
// `failed` lets a check that must fail closed tell the two apart.
bool RecordExists(const db::Connection& cn, const QString& sql, const db::Params& params = {},
                  bool* failed = nullptr);

// The numeric value of a GetValue result ("" and Null are 0), as the forms read sums and counts.
double NumValue(const QVariant& v);

// value with the mask "#########0." and `decimals` zeros; below 1 decimal, two decimals.
QString FormatDecimal(const QVariant& value, int decimals);
QString RepeatText(const QString& text, int count);
QString Spaces(int count);

// The closing text of the internal-error boxes.
QString SupportClosingText();
