#pragma once
// The value rules that every form relies on: reading the leading number of a text,
// number masks, date masks and the trimmed upper-case comparison.

#include <QDate>
#include <QString>

namespace text {

// The value of the leading number of a text: "7.5kg" -> 7.5, "12/5" -> 12, "" -> 0.
// Blanks, tabs and line feeds are skipped wherever they stand; "&H1F" and "&O17" are read as
// hexadecimal and octal. Always a finite number: one too large for a double ("1e999") reads 0.
double val(const QString& s);

// A number through a mask such as "#########0.00" or "#,##0.000": digits after the point are the
// decimals, zeros before it the least integer digits, a comma asks for thousands separators.
// Rounds as roundHalfAway does, so 2.675 -> "2.68" and 615.884 * 108.75 -> "66977.39".
QString formatNumber(double value, const QString& mask);

// The one rounding of the program: value rounded half away from zero to the given decimals, on
// its decimal value (below).
double roundHalfAway(double value, int decimals);

// The decimal value a calculation meant: the result to 15 significant digits, so that
// 712.75 * 73.38 is 52301.595 (not 52301.594999999994) and rounds up to 52301.60.
double decimalValue(double value);

// A date through a mask: "dd/MM/yyyy", "dd/MMM/yyyy", "dd-MMM-yyyy", "dd-MM-yyyy", "YYYYMMDD", ...
// Month names are English whatever the locale. An invalid date gives "".
QString formatDate(const QDate& date, const QString& mask);
// Reads a text written through the same mask; an invalid QDate when it does not fit.
QDate parseDate(const QString& text, const QString& mask);

// ISO date text ("YYYY-MM-DD"), the form dates are stored in.
QString toIso(const QDate& date);
QDate fromIso(const QString& iso);

// Trimmed upper-case form of a name, and the comparison of two names by it.
QString upTrim(const QString& s);
bool sameText(const QString& a, const QString& b);

} // namespace text
