#pragma once
// Small text, date, key and document-kind helpers of the suite library. They touch no database
// except GetCompanyOptionChar, which reads the company's option string.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

// Days of the month named in English with a capital first letter ("February" follows the
// calendar's leap years); 0 for any other text.
int DaysInMonth(const QString& monthName, int year);
// The month and year of the text read as a date, the day from its first two characters; a null
// date for an empty text, and after the message for a text that is no date.
QDate DateFromText(const QString& text);
// The text trimmed of blanks, without apostrophes, trimmed again.
QString RemoveApostrophes(const QString& text);
// Every findChar replaced by replacement in one left-to-right pass.
QString ReplaceChar(const QString& text, const QString& findChar, const QString& replacement);
// The initials of name fitted to codeLen ("0" fills), then each digit of the value rounded to a
// whole number (half to even) written as the letter at that place of codeLetters.
QString GetPurCode(const QString& name, double value, int codeLen, const QString& codeLetters);

// Does nothing: a place for a call that has nothing to do.
void NoOperation();

// The text cut to width, or padded with blanks on side "L" (after it) or "R" (before it); another
// side gives "".
QString PadText(const QString& text, int width, const QString& side);
// The key a numeric box lets through (0 swallows it): digits, control keys, one decimal point.
int FilterNumericKey(const QString& text, int keyAscii);
// "** One Two Point Five **" for 12.5: each digit of the value's text in words.
QString DigitsInWords(double value);
// Always "": the parts it forms are read by nothing.
QString AmountTextParts(double value);
// "1500.00 Cr" for -1500, "0.00 Dr" for 0.
QString FormatDrCr(double amount);
// The last document's date when it lies in the year, else today, else the end of the year
// nearer to today. A null lastDocDate means no document was saved yet.
QDate GetDefaultDocDate(const Books& books, const QDate& lastDocDate);
// The date moved into frDt..toDt, with the message naming the day assigned.
QDate ClampDateToYear(const QDate& frDt, const QDate& toDt, const QDate& date);
// Character 8 or 9 of the company's option string; "" for another position; "E" when the company
// has no row (after a message). `system` holds NewMst.
QString GetCompanyOptionChar(const db::Connection& system, int newId, int position);

// Fixed classifications of document kinds; each list is its own rule, apart from the stock
// balance's receipt and issue lists.
bool IsStockDocKind(int docId);
bool IsReceiptDocKind(int docId);
bool IsIssueDocKind(int docId);
// 2 for kinds that credit the party, 1 for kinds that debit it, 0 for the rest.
int GetDocPartyEffect(int docId);
