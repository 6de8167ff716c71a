/*
 * Spells numbers as English words and lays text out in fields. AmountInWords and NumberToWords
 * both run inWords: split cuts the value into whole and two-digit fraction digits. The whole part
 * is worded by IndianGroupWords or, in mode 1, by InternationalGroupWords, which words each group
 * of three with IndianGroupWords; the fraction is always worded Indian style. IndianGroupWords
 * walks digit positions from the left, taking words from DigitWord and scaleWord. The layout
 * helpers pad text, align it in pairs or measure it on a PrintedPage.
 */
#include "suite-library/amountwords.h"

#include "core/messages.h"
#include "core/queries.h"
#include "masters/textprint.h"

#include <cmath>
#include <cstdlib>

namespace {

const QString kAlignmentWrong = QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center");

// Positions counted from the right (1 units) that hold a tens digit in Indian grouping: 2 tens, 5
// ten-thousands, 7 ten-lakhs, and so on.
bool isTensPosition(int p)
{
    return p == 2 || p == 5 || p == 7 || p == 9 || p == 11 || p == 13;
}

QString scaleWord(int p)
{
    switch (p) {
    case 3: return QStringLiteral(" Hundred ");
    case 4: return QStringLiteral(" Thousand ");
    case 6: return QStringLiteral(" Lakh ");
    case 8: return QStringLiteral(" Crore ");
    case 10: return QStringLiteral(" Arab ");
    case 12: return QStringLiteral(" Kharab ");
    default: return {};
    }
}

QString internationalScale(int group)
{
    static const char* const words[] = {"", " Thousand ", " Million ", " Billion ", " Trillion ", " Quadrillion ",
                                        " Quintillion ", " Sixtillion "};
    return QString::fromLatin1(words[std::min(group, 7)]);
}

struct Parts {
    bool outOfRange = false; // beyond what currency holds
    bool zero = false;
    bool negative = false;
    QString integerDigits; // no sign, no leading zeros; "0" below one
    QString paiseDigits;   // two digits, or "" when the fraction rounds to 0 or to a whole unit
};

// The value as currency (four decimals), split as the words read it.
Parts split(double value)
{
    Parts p;
    // The bound keeps value × 10000 inside qint64 for the cast below.
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.0) {
        p.outOfRange = true;
        return p;
    }
    const auto units = static_cast<qint64>(std::nearbyint(value * 10000.0)); // currency, half to even
    p.zero = units == 0;
    p.negative = units < 0;
    const qint64 abs = units < 0 ? -units : units;
    p.integerDigits = QString::number(abs / 10000);
    const qint64 frac = abs % 10000;
    // Example: 12.345 gives frac 3450, cents 34, rest 50; 34 is even, so the paise are "34".
    // 12.355 gives cents 35, odd, so "36".
    qint64 cents = frac / 100;
    const qint64 rest = frac % 100;
    if (rest > 50 || (rest == 50 && cents % 2 == 1))
        ++cents;
    // A fraction of 0.995 or more rounds to 100 cents and leaves no paise, without raising the
    // whole part.
    if (cents > 0 && cents < 100)
        p.paiseDigits = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return p;
}

QString integerWords(const QString& digits, int mode)
{
    if (digits == u"0")
        return {};
    return mode == 1 ? InternationalGroupWords(digits) : IndianGroupWords(digits);
}

// AmountInWords and NumberToWords differ only in their words for zero and in mode 0's joins.
QString inWords(double value, int mode, bool currency)
{
    const Parts parts = split(value);
    if (parts.outOfRange)
        return {};
    if (parts.zero)
        return currency ? QStringLiteral("Zero Ruppes") : QStringLiteral("Zero");
    // Checked after zero, so a zero value gives its zero words in any mode.
    if (mode != 0 && mode != 1)
        return QStringLiteral("Conversion Value is incorrect");
    const QString paise = IndianGroupWords(parts.paiseDigits);
    const QString whole = integerWords(parts.integerDigits, mode);
    QString result;
    if (mode == 1) {
        if (paise.isEmpty())
            result = whole;
        else
            result = whole.isEmpty() ? paise : whole + QStringLiteral(" and ") + paise;
    } else if (currency) {
        // Example: 1250.5 in mode 0 reads "Rupees One Thousand  Two Hundred  Fifty- And Paise
        // Fifty-".
        if (paise.isEmpty())
            result = QStringLiteral("Rupees ") + whole.trimmed();
        else if (!whole.isEmpty())
            result = QStringLiteral("Rupees ") + whole.trimmed() + QStringLiteral(" And Paise ") + paise.trimmed();
        else
            result = QStringLiteral("Paise ") + paise.trimmed();
    } else {
        if (paise.isEmpty())
            result = whole.trimmed();
        else if (!whole.isEmpty())
            result = whole.trimmed() + QStringLiteral(" Point ") + paise.trimmed();
        else
            result = QStringLiteral("Point ") + paise.trimmed();
    }
    return parts.negative ? QStringLiteral("Negative ") + result : result;
}

} // namespace

QString DigitWord(int value, int position)
{
    static const char* const units[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
    static const char* const tens[] = {"", "", "Twenty-", "Thirty-", "Fourty-", "Fifty-", "Sixty-", "Seventy-", "Eighty-",
                                       "Ninety-"};
    static const char* const teens[] = {"Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen",
                                        "Seventeen", "Eighteen", "Nineteen"};
    if (isTensPosition(position)) {
        if (value >= 2 && value <= 9)
            return QString::fromLatin1(tens[value]);
        if (value >= 10 && value <= 19)
            return QString::fromLatin1(teens[value - 10]);
        return {};
    }
    return value >= 1 && value <= 9 ? QString::fromLatin1(units[value]) : QString();
}

QString IndianGroupWords(const QString& digits)
{
    const int n = int(digits.size());
    // The digit at position p counted from the right; 0 past the left end.
    const auto digitAt = [&](int p) { return p >= 1 && p <= n ? digits.at(n - p).digitValue() : 0; };
    QString result;
    for (int p = n; p >= 1; --p) {
        const int d = digitAt(p);
        if (d == 0) {
            // A zero at a Thousand, Lakh, Crore, Arab or Kharab position still adds that scale
            // word when the tens digit to its left is nonzero: "20000" gives " Twenty- Thousand ".
            if ((p == 4 || p == 6 || p == 8 || p == 10 || p == 12) && digitAt(p + 1) > 0)
                result += scaleWord(p);
            continue;
        }
        QString word;
        // A 1 in a tens position joins the next digit into a teen and consumes it, so the scale
        // word added is the consumed position's: "15000" gives " Fifteen Thousand ".
        if (d == 1 && isTensPosition(p)) {
            word = DigitWord(10 + digitAt(p - 1), p);
            --p;
        } else {
            word = DigitWord(d, p);
        }
        result += u' ' + word + scaleWord(p);
    }
    return result;
}

QString InternationalGroupWords(const QString& digits)
{
    QString result;
    int group = 0;
    // Groups are cut from the right and each is put in front, so the highest group comes first; a
    // group of zeros gives no words and no scale word.
    for (qsizetype end = digits.size(); end > 0; end -= 3, ++group) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        const QString words = IndianGroupWords(digits.mid(start, end - start));
        if (!words.isEmpty())
            result = words + internationalScale(group) + result;
    }
    return result;
}

QString AmountInWords(double amount, int mode)
{
    return inWords(amount, mode, true);
}

QString NumberToWords(double value, int mode)
{
    return inWords(value, mode, false);
}

QString PadLeft(int width, const QString& text, const QString& fill)
{
    return PadRight(width, text, fill); // the same field: the text stays at the left
}

QString AlignTextInPairs(int width, const QString& text, int align)
{
    if (align < 0 || align > 2) {
        ShowMessage(kAlignmentWrong, MsgCritical, QStringLiteral("Error"));
        return {};
    }
    QString t = text;
    if (t.size() % 2 == 1)
        t = align == 0 ? t + u' ' : u' ' + t;
    const int rest = width - int(t.size() / 2);
    switch (align) {
    case 0: return t + Spaces(rest * 2);
    case 1: return Spaces(rest * 2) + t;
    default: return Spaces(rest) + t + Spaces(rest);
    }
}

QString LineBreaksToSpaces(QString& text)
{
    // Each search starts again from the front because the text is rebuilt; "a\r\nb" becomes "a b".
    for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r'))
        text = text.left(i) + u' ' + text.mid(i + 2);
    return text;
}

QString PlaceText(PrintedPage& page, int x, int width, const QString& text, int align, int y)
{
    // A failed measure is reported; the caller keeps the measure before it.
    const auto measure = [&](const QString& t, double& w) {
        int number = 0;
        QString description;
        if (page.textWidth(t, w, number, description))
            return true;
        ShowMessage(QStringLiteral("(Populating) %1 %2").arg(number).arg(description), MsgInformation,
                    QStringLiteral("Information Message"));
        return false;
    };
    double whole = 0;
    // Only a text narrower than the field is aligned: width 100, measure 60, align 2 puts it at x
    // + 20. A text exactly as wide goes to the prefix loop.
    if (measure(text, whole) && whole < width) {
        switch (align) {
        case 0: page.currentX = x; break;
        case 1: page.currentX = x + width - whole; break;
        case 2: page.currentX = x + (width - whole) / 2; break;
        default:
            ShowMessage(kAlignmentWrong, MsgCritical, QStringLiteral("Error"));
            return {};
        }
        page.currentY = y;
        return text;
    }
    // Wider than the field: the longest prefix that fits, at the left.
    page.currentX = x;
    page.currentY = y;
    double w = 0;
    // Each prefix is measured whole and its width rounded: reaching the width exactly keeps k
    // characters, passing it drops the last. If no prefix reaches the width, the whole text is
    // returned at the left.
    for (qsizetype k = 1; k <= text.size(); ++k) {
        double next = w;
        if (measure(text.left(k), next))
            w = next;
        const double rounded = std::nearbyint(w);
        if (rounded >= width)
            return rounded > width ? text.left(k - 1) : text.left(k);
    }
    return text;
}
