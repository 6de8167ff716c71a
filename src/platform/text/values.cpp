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

double radixValue(const QString& s, int base)
{
    qint64 v = 0;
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
    return double(v);
}

// Decimal digits of |value| with the point at position `point` (digits "123", point 1 -> 1.23).
struct Decimal {
    QString digits;
    int point = 0;
    bool negative = false;
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value) && value != 0.0;
    // 16 significant digits, as printf's "%.15e" gives them (to_chars rounds the same way, faster).
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 15);
    const char* e = std::find(buf, r.ptr, 'e');
    char digits[32];
    int n = 0;
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            digits[n++] = *c;
    d.digits = QString::fromLatin1(digits, n);
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
    d.point = exponent + 1;
    return d;
}

// Rounds the decimal half away from zero to `decimals` places; returns integer and fraction digits.
void roundDecimal(const Decimal& d, int decimals, QString& intPart, QString& fracPart)
{
    QString digits = d.digits;
    int point = d.point;
    // Make sure the digit string covers the point and the wanted decimals.
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    const int keep = point + decimals;
    if (digits.size() < keep + 1)
        digits.append(QString(keep + 1 - digits.size(), u'0'));
    const bool up = digits.at(keep) >= u'5';
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(u'1');
            ++point;
        }
    }
    intPart = digits.left(point);
    fracPart = digits.mid(point, decimals);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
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
    return ok ? v : 0.0;
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    QString i, f;
    const Decimal d = toDecimal(value);
    roundDecimal(d, std::max(decimals, 0), i, f);
    const QString s = (d.negative ? QStringLiteral("-") : QString()) + i + (f.isEmpty() ? QString() : u'.' + f);
    return s.toDouble();
}

double decimalValue(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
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
    const bool negative = std::signbit(value) && value != 0.0;
    // 16 significant digits of the number, rounded half away from zero on them to the decimals.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 15);
    const char* e = std::find(buf, r.ptr, 'e');
    std::string digits;
    digits.reserve(40);
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            digits += *c;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
    int point = exponent + 1;
    if (point < 0) {
        digits = std::string(size_t(-point), '0') + digits;
        point = 0;
    }
    const size_t keep = size_t(point + m.decimals);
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
            digits = '1' + digits;
            ++point;
        }
    }
    size_t lead = 0; // leading zeros of the integer part, all but the last
    while (lead + 1 < size_t(point) && digits[lead] == '0')
        ++lead;
    std::string ip = point > 0 ? digits.substr(lead, size_t(point) - lead) : std::string("0");
    std::string fp = digits.substr(size_t(point), size_t(m.decimals));
    if (ip == "0" && m.minInt == 0)
        ip.clear();
    if (int(ip.size()) < m.minInt)
        ip = std::string(size_t(m.minInt) - ip.size(), '0') + ip;
    if (m.grouping && ip.size() > 3) {
        std::string grouped;
        for (size_t k = 0; k < ip.size(); ++k) {
            if (k > 0 && (ip.size() - k) % 3 == 0)
                grouped += ',';
            grouped += ip[k];
        }
        ip = grouped;
    }
    for (int k = m.optional; k > 0 && !fp.empty() && fp.back() == '0'; --k)
        fp.pop_back();
    auto nonZero = [](const std::string& t) { return t.find_first_of("123456789") != std::string::npos; };
    std::string out;
    if (negative && (nonZero(ip) || nonZero(fp)))
        out += '-';
    out += ip;
    if (m.point && (!fp.empty() || m.fracEmpty)) {
        out += '.';
        out += fp;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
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
