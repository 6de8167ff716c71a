#include "platform/text/values.h"

#include <QLocale>
#include <cmath>
#include <algorithm>
#include <string>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace text {

namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Held in a double: a long run of digits grows large, never past what the type holds.
double radixValue(const QString& s, int base)
{
    double v = 0;
    for (QChar c : s) {
        if (isSkipped(c))
            continue;
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
            d = c.toUpper().unicode() - u'A' + 10;
        if (d < 0 || d >= base)
            break;
        v = v * base + d;
    }
    return std::isfinite(v) ? v : 0.0;
}

// The decimal value of a number, as the digits of |value| with the point after `point` of them
// ("123", point 1 -> 1.23). It has 15 significant digits, the most that every double holds: a
// product such as 615.884 * 108.75 is a hair below its decimal value (66977.38499999999...), and
// read at 15 digits it is 66977.385 again, the value every rounding of this program decides on.
constexpr int Significant = 15;

struct Decimal {
    std::string digits;
    int point = 0;
    bool negative = false;
};

// Into d, whose digits keep their room from one call to the next.
void toDecimal(double value, Decimal& d)
{
    d.negative = std::signbit(value) && value != 0.0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, Significant - 1);
    const char* e = std::find(buf, r.ptr, 'e');
    d.digits.clear();
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            d.digits += *c;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
    d.point = exponent + 1;
}

Decimal toDecimal(double value)
{
    Decimal d;
    d.digits.reserve(40);
    toDecimal(value, d);
    return d;
}

// Rounds the decimal half away from zero to `decimals` places: afterwards `digits` holds exactly
// the integer digits (`point` of them, at least one) and the decimals.
void roundDecimal(Decimal& d, int decimals)
{
    std::string& digits = d.digits;
    if (d.point < 1) {
        digits.insert(0, size_t(1 - d.point), '0');
        d.point = 1;
    }
    const size_t keep = size_t(d.point + decimals);
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        int i = int(keep) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++d.point;
        }
    }
    size_t lead = 0; // leading zeros of the integer part, all but the last
    while (lead + 1 < size_t(d.point) && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    d.point -= int(lead);
}

bool nonZero(const std::string& digits)
{
    return digits.find_first_not_of('0') != std::string::npos;
}

} // namespace

double val(const QString& s)
{
    int i = 0;
    const int n = s.size();
    auto skip = [&] {
        while (i < n && isSkipped(s[i]))
            ++i;
    };
    skip();
    if (i + 1 < n && s[i] == u'&') {
        const QChar k = s[i + 1].toUpper();
        if (k == u'H')
            return radixValue(s.mid(i + 2), 16);
        if (k == u'O')
            return radixValue(s.mid(i + 2), 8);
    }
    QString num;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        num += s[i];
        ++i;
    }
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isSkipped(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            digits = true;
        } else if (c == u'.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    // Exponent: e or d, optional sign, digits.
    if (i < n && (s[i].toLower() == u'e' || s[i].toLower() == u'd')) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == u'-' || s[j] == u'+'))
            exp += s[j++];
        bool expDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = toDecimal(value);
    roundDecimal(d, std::clamp(decimals, 0, 20));
    if (!nonZero(d.digits))
        return 0.0;
    std::string s = d.negative ? "-" : "";
    s += d.digits;
    if (decimals > 0)
        s.insert(s.size() - (d.digits.size() - size_t(d.point)), 1, '.');
    double out = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out;
}

double decimalValue(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, Significant - 1);
    double out = value;
    std::from_chars(buf, r.ptr, out);
    return out;
}

namespace {

// A number mask read once: a report formats millions of numbers through a handful of masks.
struct NumberMask {
    QString text;
    bool point = false;      // the mask has a decimal point
    bool fracEmpty = true;   // nothing after the point
    int decimals = 0;
    int minInt = 0;
    bool grouping = false;
    int optional = 0;        // trailing '#' decimals, dropped when zero
};

const NumberMask& numberMask(const QString& mask)
{
    thread_local NumberMask last;
    thread_local bool ready = false;
    if (ready && last.text == mask)
        return last;
    NumberMask m;
    m.text = mask;
    const int dot = int(mask.indexOf(u'.'));
    const QString intMask = dot < 0 ? mask : mask.left(dot);
    const QString fracMask = dot < 0 ? QString() : mask.mid(dot + 1);
    m.point = dot >= 0;
    m.fracEmpty = fracMask.isEmpty();
    for (QChar c : fracMask)
        if (c == u'0' || c == u'#')
            ++m.decimals;
    m.minInt = int(intMask.count(u'0'));
    m.grouping = intMask.contains(u',');
    for (int k = int(fracMask.size()) - 1; k >= 0 && fracMask[k] == u'#'; --k)
        ++m.optional;
    last = m;
    ready = true;
    return last;
}

} // namespace

QString formatNumber(double value, const QString& mask)
{
    const NumberMask& m = numberMask(mask);
    if (!std::isfinite(value))
        value = 0.0;
    // A report formats millions of numbers: the digits' room is kept, and the text is the one
    // allocation.
    thread_local Decimal d;
    toDecimal(value, d);
    roundDecimal(d, m.decimals);
    const char* digits = d.digits.data();
    size_t intDigits = size_t(d.point);
    if (intDigits == 1 && digits[0] == '0' && m.minInt == 0)
        intDigits = 0;
    const size_t pad = size_t(std::max(0, m.minInt - int(intDigits)));
    const size_t whole = pad + intDigits; // the integer part's digits, padding included
    const size_t commas = m.grouping && whole > 3 ? (whole - 1) / 3 : 0;
    const char* frac = digits + d.point;
    size_t fracDigits = d.digits.size() - size_t(d.point);
    for (int k = m.optional; k > 0 && fracDigits > 0 && frac[fracDigits - 1] == '0'; --k)
        --fracDigits;
    const bool minus = d.negative && nonZero(d.digits);
    const bool point = m.point && (fracDigits > 0 || m.fracEmpty);
    QString out(qsizetype((minus ? 1 : 0) + whole + commas + (point ? 1 + fracDigits : 0)), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    if (minus)
        *o++ = u'-';
    const char* intPart = digits + (size_t(d.point) - intDigits);
    for (size_t k = 0; k < whole; ++k) {
        if (commas && k > 0 && (whole - k) % 3 == 0)
            *o++ = u',';
        *o++ = k < pad ? u'0' : char16_t(intPart[k - pad]);
    }
    if (point) {
        *o++ = u'.';
        for (size_t k = 0; k < fracDigits; ++k)
            *o++ = char16_t(frac[k]);
    }
    return out;
}

namespace {

// Splits a date mask into runs of one letter (d, m, y) and literal text.
struct Token {
    QChar letter; // 'd', 'm', 'y' or 0 for a literal
    int count = 0;
    QString literal;
};

QList<Token> tokens(const QString& mask)
{
    QList<Token> out;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        if (c == u'd' || c == u'm' || c == u'y') {
            int j = i;
            while (j < mask.size() && mask[j].toLower() == c)
                ++j;
            out.append({c, j - i, {}});
            i = j;
        } else {
            if (out.isEmpty() || !out.last().letter.isNull())
                out.append({QChar(), 0, {}});
            out.last().literal += mask[i];
            ++i;
        }
    }
    return out;
}

} // namespace

namespace {
// v in decimal, zero-padded to `width` digits.
void appendPadded(QString& out, int v, int width)
{
    char digits[12];
    int n = 0;
    for (unsigned u = unsigned(v); u > 0 || n == 0; u /= 10)
        digits[n++] = char('0' + u % 10);
    for (int k = n; k < width; ++k)
        out += u'0';
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}
} // namespace

QString formatDate(const QDate& date, const QString& mask)
{
    if (!date.isValid())
        return {};
    // A report formats every row's date with one mask: its tokens are read once.
    thread_local QString lastMask;
    thread_local QList<Token> lastTokens;
    thread_local bool read = false;
    if (!read || mask != lastMask) {
        lastMask = mask;
        lastTokens = tokens(mask);
        read = true;
    }
    const QLocale c = QLocale::c();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString out;
    out.reserve(mask.size() + 8);
    for (const Token& t : std::as_const(lastTokens)) {
        if (t.letter.isNull()) {
            out += t.literal;
        } else if (t.letter == u'd') {
            appendPadded(out, day, t.count >= 2 ? 2 : 1);
        } else if (t.letter == u'm') {
            if (t.count >= 4)
                out += c.monthName(month, QLocale::LongFormat);
            else if (t.count == 3)
                out += c.monthName(month, QLocale::ShortFormat);
            else
                appendPadded(out, month, t.count == 2 ? 2 : 1);
        } else if (year < 0) {
            out += t.count <= 2 ? QStringLiteral("%1").arg(year % 100, 2, 10, QChar(u'0'))
                                : QStringLiteral("%1").arg(year, 4, 10, QChar(u'0'));
        } else {
            appendPadded(out, t.count <= 2 ? year % 100 : year, t.count <= 2 ? 2 : 4);
        }
    }
    return out;
}

QDate parseDate(const QString& text, const QString& mask)
{
    const QLocale c = QLocale::c();
    int pos = 0, d = -1, m = -1, y = -1;
    const QList<Token> ts = tokens(mask);
    for (int k = 0; k < ts.size(); ++k) {
        const Token& t = ts[k];
        if (t.letter.isNull()) {
            if (text.mid(pos, t.literal.size()) != t.literal)
                return {};
            pos += int(t.literal.size());
            continue;
        }
        if (t.letter == u'm' && t.count >= 3) {
            bool found = false;
            for (int mo = 1; mo <= 12 && !found; ++mo) {
                const QString name = c.monthName(mo, t.count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
                if (text.mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    m = mo;
                    pos += int(name.size());
                    found = true;
                }
            }
            if (!found)
                return {};
            continue;
        }
        // Fixed width when the next token is not a literal ("YYYYMMDD"), else up to the literal.
        const bool nextIsLiteral = k + 1 < ts.size() && ts[k + 1].letter.isNull();
        int width = t.letter == u'y' ? (t.count <= 2 ? 2 : 4) : 2;
        QString digits;
        while (pos < text.size() && text[pos].isDigit() && (nextIsLiteral || k + 1 == ts.size() ? digits.size() < 4 : digits.size() < width)) {
            digits += text[pos++];
        }
        if (digits.isEmpty())
            return {};
        const int v = digits.toInt();
        if (t.letter == u'd')
            d = v;
        else if (t.letter == u'm')
            m = v;
        else
            y = t.count <= 2 && digits.size() <= 2 ? 2000 + v : v;
    }
    if (pos != text.size())
        return {};
    return QDate(y, m, d);
}

QString toIso(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate fromIso(const QString& iso)
{
    // Read by hand: every date of a year's report passes here.
    if (iso.size() < 10 || iso[4] != u'-' || iso[7] != u'-')
        return {};
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int k = 0; k < 3; ++k) {
        for (int i = from[k]; i < to[k]; ++i) {
            const QChar c = iso[i];
            if (c < u'0' || c > u'9')
                return {};
            parts[k] = parts[k] * 10 + (c.unicode() - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

QString upTrim(const QString& s)
{
    return s.trimmed().toUpper();
}

bool sameText(const QString& a, const QString& b)
{
    return upTrim(a) == upTrim(b);
}

} // namespace text
