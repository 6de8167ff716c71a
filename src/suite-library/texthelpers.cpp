/*
 * Text, date, keystroke and document-kind helpers. Most work only from their arguments, and some
 * report trouble through ShowMessage instead of returning an error. Date text is read by trying a
 * fixed list of day-first formats in turn, and the first one that parses wins. The document-kind
 * tests are fixed sets of kind numbers built once, on the first call. GetCompanyOptionChar alone
 * reads a database, through ReadCompanyOptions on the connection it is given.
 */
#include "suite-library/texthelpers.h"

#include "core/dates.h"
#include "core/messages.h"
#include "core/queries.h"
#include "masters/lookup.h"
#include "masters/textprint.h"
#include "platform/text/values.h"

#include <QSet>
#include <cmath>

namespace {

// Window titles of the information messages shown by DateFromText and GetCompanyOptionChar.
const QString kInformative = QStringLiteral("Informative message");
const QString kInformation = QStringLiteral("Information message");

// Blanks only, as the library trims; tabs and line ends stay.
QString trimBlanks(const QString& s)
{
    // Only U+0020 is stripped, so "  a\t " becomes "a\t": the trailing blank goes, and the tab
    // stops the scan.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// The date orders the conversion accepts, day first as the program writes dates.
QDate readDate(const QString& text)
{
    // Order matters: the first mask that yields a valid date is used, so a text matching several
    // masks is read by the earliest. These masks go to text::parseDate, while the single-digit
    // forms below go to QDate::fromString directly.
    static const QStringList masks = {
        QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd-MM-yyyy"), QStringLiteral("dd/MMM/yyyy"),
        QStringLiteral("dd-MMM-yyyy"), QStringLiteral("dd MMM yyyy"), QStringLiteral("dd.MM.yyyy"),
        QStringLiteral("yyyy-MM-dd")};
    // QString::trimmed also drops tabs and line ends, unlike trimBlanks.
    const QString t = text.trimmed();
    for (const QString& m : masks) {
        const QDate d = text::parseDate(t, m);
        if (d.isValid())
            return d;
    }
    // A fallback for days and months written without a leading zero, such as "5/3/2024".
    for (const QString& m : {QStringLiteral("d/M/yyyy"), QStringLiteral("d-M-yyyy"), QStringLiteral("d/M/yy")}) {
        const QDate d = QDate::fromString(t, m);
        if (d.isValid())
            return d;
    }
    // A null QDate when no form matches.
    return {};
}

} // namespace

int DaysInMonth(const QString& monthName, int year)
{
    // Names must match exactly, case included, since QStringList::contains compares
    // case-sensitively by default.
    static const QStringList long31 = {QStringLiteral("January"), QStringLiteral("March"), QStringLiteral("May"),
                                       QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("October"),
                                       QStringLiteral("December")};
    static const QStringList short30 = {QStringLiteral("April"), QStringLiteral("June"), QStringLiteral("September"),
                                        QStringLiteral("November")};
    if (long31.contains(monthName))
        return 31;
    if (short30.contains(monthName))
        return 30;
    if (monthName == QLatin1String("February"))
        return QDate::isLeapYear(year) ? 29 : 28;
    // Any other text, including "february" or an abbreviation, gives 0.
    return 0;
}

QDate DateFromText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QDate seen = readDate(text);
    // Only the year and month come from the parsed date; the day is the number read from the first
    // two characters of the raw text. A day out of range for that month makes the QDate invalid,
    // which takes the message branch below just as an unparseable text does.
    const QDate result = seen.isValid() ? QDate(seen.year(), seen.month(), int(text::val(text.left(2)))) : QDate();
    if (!result.isValid()) {
        ShowMessage(QStringLiteral("(Util-01/02) Type mismatch 13 DateFromText"), MsgInformation, kInformative);
        return {};
    }
    return result;
}

QString RemoveApostrophes(const QString& text)
{
    // The inner trim runs before the removal and the outer one after it, so blanks left exposed by
    // a removed apostrophe also go: "' ab '" becomes "ab".
    return trimBlanks(QString(trimBlanks(text)).remove(u'\''));
}

QString ReplaceChar(const QString& text, const QString& findChar, const QString& replacement)
{
    // An empty findChar returns the text untouched instead of reaching QString::replace.
    if (findChar.isEmpty() || !text.contains(findChar))
        return text;
    return QString(text).replace(findChar, replacement);
}

QString GetPurCode(const QString& name, double value, int codeLen, const QString& codeLetters)
{
    // std::nearbyint follows the current rounding mode, which by default rounds halves to even:
    // 12.5 gives 12, and 13.5 gives 14.
    const auto whole = static_cast<qint64>(std::nearbyint(value)); // half to even
    QString initials;
    for (const QString& piece : name.split(u' '))
        if (!piece.isEmpty())
            initials += piece.at(0);
    // Too many initials are cut by AlignText, and too few are padded with "0": "Ram Das" with
    // codeLen 4 gives "RD00".
    if (initials.size() > codeLen)
        initials = AlignText(codeLen, initials, 0);
    else
        initials += RepeatText(QStringLiteral("0"), codeLen - int(initials.size()));
    QString letters;
    // Each digit d picks codeLetters.mid(d, 1), so 305 with "ABCDEFGHIJ" gives "DAF". A minus sign
    // maps to place 0, and a digit beyond codeLetters' length adds nothing because mid returns "".
    for (const QChar c : QString::number(whole)) {
        const int d = c.isDigit() ? c.digitValue() : 0;
        letters += codeLetters.mid(d, 1);
    }
    return initials + letters;
}

void NoOperation() {}

QString PadText(const QString& text, int width, const QString& side)
{
    // A text at or over width keeps its first width characters, whatever the side.
    if (text.size() >= width)
        return text.left(width);
    const QString s = side.toUpper();
    if (s == QLatin1String("L"))
        return text + Spaces(width - int(text.size()));
    if (s == QLatin1String("R"))
        return Spaces(width - int(text.size())) + text;
    return {};
}

int FilterNumericKey(const QString& text, int keyAscii)
{
    // 46 is the decimal point key; it passes only while the trimmed text holds no '.' yet, so a
    // second point is swallowed.
    if (keyAscii == 46)
        return text.trimmed().contains(u'.') ? 0 : keyAscii;
    // Codes up to 26 are control keys such as backspace (8), and they pass along with digits;
    // letters and other signs give 0.
    if (keyAscii <= 26 || (keyAscii >= '0' && keyAscii <= '9'))
        return keyAscii;
    return 0;
}

QString DigitsInWords(double value)
{
    static const char* const words[] = {" Zero", " One", " Two", " Three", " Four",
                                        " Five", " Six", " Seven", " Eight", " Nine"};
    QString out = QStringLiteral("**");
    // The value is written with up to 15 significant digits in 'g' format. A minus sign and other
    // non-digit characters add nothing, so -3 gives "** Three **".
    for (const QChar c : QString::number(value, 'g', 15).trimmed()) {
        if (c.isDigit())
            out += QLatin1String(words[c.digitValue()]);
        else if (c == u'.')
            out += QLatin1String(" Point");
    }
    return out + QStringLiteral(" **");
}

QString AmountTextParts(double)
{
    return {};
}

QString FormatDrCr(double amount)
{
    // Credits are formatted from the absolute value, so no minus sign appears; zero counts as a
    // debit.
    return amount < 0 ? FormatDecimal(std::fabs(amount), 0) + QStringLiteral(" Cr")
                      : FormatDecimal(amount, 0) + QStringLiteral(" Dr");
}

QDate GetDefaultDocDate(const Books& books, const QDate& lastDocDate)
{
    if (books.inYear(lastDocDate))
        return lastDocDate;
    if (books.inYear(books.today))
        return books.today;
    // Today is outside the year, so the nearer boundary is taken: before the start gives yearFrom,
    // and otherwise yearTo.
    return books.today < books.yearFrom ? books.yearFrom : books.yearTo;
}

QDate ClampDateToYear(const QDate& frDt, const QDate& toDt, const QDate& date)
{
    return ClampToYear(frDt, toDt, date);
}

QString GetCompanyOptionChar(const db::Connection& system, int newId, int position)
{
    db::Error e;
    const auto options = ReadCompanyOptions(system, newId, &e);
    // A read error is checked first: the message carries the error text and number, and "" comes
    // back.
    if (e) {
        ShowMessage(QStringLiteral("(01/20) ") + e.description + u' ' + QString::number(e.number) + QStringLiteral(" SQLite"),
                    MsgInformation, kInformation);
        return {};
    }
    // A missing row is the only case that gives "E", after a critical message.
    if (!options) {
        ShowMessage(QStringLiteral("The requested company information can not be retrieved. (LibFun01/20)"), MsgCritical,
                    QStringLiteral("Internal working error"));
        return QStringLiteral("E");
    }
    // A row whose option string is not stored gives "" after a message.
    if (!options->stored) {
        ShowMessage(QStringLiteral("(01/20) Invalid use of Null 94 GetCompanyOptionChar"), MsgInformation, kInformation);
        return {};
    }
    // Only positions 8 and 9 map to fields of the options; any other position returns "" without a
    // message.
    return position == 8 ? options->stockControlCode : position == 9 ? options->option9 : QString();
}

namespace {
// Ranges are inclusive at both ends, so {125, 133} adds nine kinds.
QSet<int> withRanges(std::initializer_list<int> single, std::initializer_list<std::pair<int, int>> ranges = {})
{
    QSet<int> s(single);
    for (auto [a, b] : ranges)
        for (int k = a; k <= b; ++k)
            s.insert(k);
    return s;
}
} // namespace

bool IsStockDocKind(int docId)
{
    // The set is built on the first call and reused afterwards.
    static const QSet<int> kinds = withRanges({3, 4, 9, 10, 72, 73, 78, 79, 88, 89, 94, 95, 149, 152, 153, 177, 178},
                                              {{125, 133}, {156, 159}, {166, 169}, {171, 173}});
    return kinds.contains(docId);
}

bool IsReceiptDocKind(int docId)
{
    static const QSet<int> kinds = {1, 3, 6, 8, 9, 11, 13, 52, 78, 80, 83, 86, 88, 90, 92, 94, 96,
                                    101, 103, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 126, 127, 132,
                                    134, 150, 151, 153, 166, 167, 168, 169, 170, 172, 177, 180, 197, 199, 200, 223, 225};
    return kinds.contains(docId);
}

bool IsIssueDocKind(int docId)
{
    static const QSet<int> kinds = {2, 4, 5, 7, 10, 12, 53, 72, 73, 79, 81, 82, 87, 89, 91, 93, 95, 97,
                                    100, 102, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 128,
                                    130, 131, 133, 135, 141, 146, 148, 149, 152, 156, 157, 158, 159, 161, 162,
                                    163, 164, 165, 171, 173, 178, 179, 181, 186, 196, 201, 209, 210, 224, 225, 228};
    return kinds.contains(docId);
}

int GetDocPartyEffect(int docId)
{
    static const QSet<int> credit = {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150,
                                     151, 170, 225, 11, 80, 90, 96, 142, 15, 67, 136, 160, 175};
    static const QSet<int> debit = {2, 5, 7, 14, 87, 93, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122,
                                    124, 135, 141, 146, 148, 161, 162, 163, 165, 210, 224, 228, 12, 81, 91, 97,
                                    16, 68, 75, 76};
    // Credit is tested first, so a kind in both sets would count as a credit.
    if (credit.contains(docId))
        return 2;
    if (debit.contains(docId))
        return 1;
    return 0;
}
