/*
 * Writes a laid-out Document either as plain text on a character grid or as an RTF file for a word
 * processor. For plain text, each page first gets a Widening from its number cells that overflow
 * their columns, and every line of the page is then drawn through that one Widening so the columns
 * stay aligned. For RTF, each OutLine becomes one paragraph with an exact line height, and each
 * cell is reached by a tab stop placed from its grid position. Both writers send the output one
 * page at a time, then call the progress callback, and stop with false when a write fails or the
 * callback returns false. toPlainText and toRtf run the same writers into an in-memory buffer with
 * no progress callback.
 */
#include "platform/report/document.h"

#include <QBuffer>
#include <map>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace report {

// The height of a row of text is 1.45 times its font size, so a 9 point font gives 13.05.
double rowHeight(double fontSize)
{
    return fontSize * 1.45;
}

// A rule takes 0.8 of the base font size, so a 9 point font gives 7.2.
double ruleHeight(double baseFontSize)
{
    return baseFontSize * 0.8;
}

namespace {

// Fills a number cell that still does not fit, so that a number is never shown cut.
constexpr QChar kOverflowMark = u'#';

// Turns line, tab and page breaks into single spaces, so a cell stays on its own output line and
// cannot insert a page break; the length never changes.
QString oneLine(const QString& s)
{
    auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f'; };
    if (std::none_of(s.begin(), s.end(), isBreak))
        return s; // most cells: shared, not copied
    QString t = s;
    for (QChar& c : t)
        if (isBreak(c))
            c = u' ';
    return t;
}

// Where the columns of a page of the text file stand once the numbers that need it have widened
// theirs: a column that holds a number wider than itself grows to the left by the most it needs on
// the page, and everything to its right moves along, so the page's columns stay aligned.
struct Widening {
    std::map<int, int> extra; // a column's start -> characters added in front of it
    // Adds the extra of every widened column that starts strictly before x; with extra {10: 3, 30:
    // 2}, shift(10) is 10, shift(11) is 14 and shift(40) is 45, so a widened cell keeps its start
    // and its right edge moves out.
    int shift(int x) const // the new place of grid position x
    {
        int add = 0;
        for (auto it = extra.begin(); it != extra.end() && it->first < x; ++it)
            add += it->second;
        return x + add;
    }
    // The characters added across the whole page; every line of the page is this much wider than
    // the grid.
    int total() const
    {
        int t = 0;
        for (const auto& [start, add] : extra)
            t += add;
        return t;
    }
};

// Only number cells count, and a column keeps the largest need of any of its cells on the page: a
// width of 6 holding 10 characters asks for 5, which is the 4 missing characters plus a blank. A
// start of -1, the whole width, is recorded at 0.
Widening widening(const OutPage& page)
{
    Widening w;
    auto scan = [&](const std::vector<OutLine>& lines) {
        for (const OutLine& l : lines)
            for (const OutCell& c : l.cells)
                if (c.number && c.text.size() > c.width) {
                    int& e = w.extra[std::max(0, c.start)];
                    e = std::max(e, int(c.text.size()) - c.width + 1); // and a blank before it
                }
    };
    scan(page.top);
    scan(page.bottom);
    return w;
}

// Cells are first clamped to the grid, so a cell starting at -1 begins at column 0 and any part
// past the grid is dropped, and only then moved by the widening. Cells are copied in order into
// one blank buffer, so where two overlap the later one wins.
QString textLine(const OutLine& line, int grid, const Widening& wide)
{
    const int width = grid + wide.total();
    switch (line.kind) {
    case OutLine::Rule:
        return QString(width, u'-');
    case OutLine::DoubleRule:
        return QString(width, u'=');
    case OutLine::Blank:
        return {};
    case OutLine::Cells:
        break;
    }
    QString buf(width, u' ');
    QChar* out = buf.data();
    for (const OutCell& c : line.cells) {
        const int from = std::clamp(c.start, 0, grid);
        const int to = std::clamp(c.start + c.width, from, grid);
        const int start = wide.shift(from);
        const int cw = to == from ? 0 : wide.shift(to) - start;
        const QString whole = oneLine(c.text);
        // Widening makes room for every number; the mark is the last guard, never a cut number.
        const bool overflow = c.number && whole.size() > cw;
        // Text other than numbers keeps its leftmost cw characters.
        const int n = overflow ? cw : std::min(int(whole.size()), cw);
        // Default alignment starts at the left like Left; a centred 5 characters in 8 starts one
        // place in, because the half of 3 rounds down.
        int at = start;
        if (c.align == Align::Right)
            at = start + cw - n;
        else if (c.align == Align::Center)
            at = start + (cw - n) / 2;
        if (overflow)
            std::fill_n(out + at, n, kOverflowMark);
        else
            std::copy_n(whole.constData(), n, out + at);
    }
    // Trailing blanks are cut, so a line ends at its last character.
    qsizetype end = buf.size();
    while (end > 0 && out[end - 1] == u' ')
        --end;
    buf.truncate(end);
    return buf;
}

} // namespace

// The widening is worked out again for each page, so the same column can be wider on one page than
// on another.
bool writePlainText(const Document& doc, QIODevice& out, const ProgressFn& progress)
{
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        const OutPage page = doc.pageAt(p);
        const Widening wide = widening(page);
        QString text;
        // Every page after the first starts with a line end that closes the previous page's last
        // line, then a form feed.
        if (p > 0)
            text += QStringLiteral("\n\f");
        QStringList lines;
        for (const OutLine& l : page.top)
            lines << textLine(l, doc.gridWidth, wide);
        // One blank line stands between the body of the page and its footer lines.
        if (!page.bottom.empty()) {
            lines << QString();
            for (const OutLine& l : page.bottom)
                lines << textLine(l, doc.gridWidth, wide);
        }
        text += lines.join(u'\n');
        if (p == pages - 1)
            text += u'\n';
        if (out.write(text.toUtf8()) < 0)
            return false;
        if (progress && !progress(QStringLiteral("Writing the file"), p + 1, pages))
            return false;
    }
    // A document with no pages still writes one line end.
    if (pages == 0)
        out.write("\n");
    return true;
}

QString toPlainText(const Document& doc)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writePlainText(doc, b, {});
    return QString::fromUtf8(b.data());
}

// ---------------------------------------------------------------- RTF

namespace {

QByteArray rtfEscape(const QString& s)
{
    QByteArray out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t' || u == '\n' || u == '\r' || u == '\f') {
            out += ' ';
        } else if (u < 128) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// 20 twips to a point, rounded: 12 points give 240.
int twips(double points)
{
    return int(std::lround(points * 20.0));
}

} // namespace

QByteArray toRtf(const Document& doc)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writeRtf(doc, b, {});
    return b.data();
}

bool writeRtf(const Document& doc, QIODevice& device, const ProgressFn& progress)
{
    const PageSetup& pg = doc.page;
    const double pageW = pg.pageWidthPt(), pageH = pg.pageHeightPt();
    const double mm = 72.0 / 25.4;
    const double left = pg.marginLeft * mm, right = pg.marginRight * mm, top = pg.marginTop * mm, bottom = pg.marginBottom * mm;
    // The width in points of one grid character: a printable width of 527 points over an
    // 80-character grid gives about 6.6 points. The max guards against a grid width of 0.
    const double charW = (pageW - left - right) / std::max(1, doc.gridWidth);

    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
    if (!doc.title.isEmpty())
        out += "{\\info{\\title " + rtfEscape(doc.title) + "}}\n";
    out += "\\paperw" + QByteArray::number(twips(pageW)) + "\\paperh" + QByteArray::number(twips(pageH));
    out += "\\margl" + QByteArray::number(twips(left)) + "\\margr" + QByteArray::number(twips(right));
    // A little under the real margins, so that the word processor never breaks a page before we do.
    out += "\\margt" + QByteArray::number(twips(top * 0.9)) + "\\margb" + QByteArray::number(twips(bottom * 0.9));
    if (pg.landscape)
        out += "\\landscape";
    out += "\n";

    // A negative \sl with \slmult0 sets the paragraph's height to exactly the line's height, so
    // the pages match the layout. \pard\plain resets both paragraph and character formatting, so
    // nothing carries over from the line before.
    auto line = [&](const OutLine& l) {
        const QByteArray spacing = "\\sl-" + QByteArray::number(twips(l.height)) + "\\slmult0";
        // A rule is an empty paragraph with a single or double bottom border, in a 2 point font so
        // that the text does not make it taller.
        if (l.kind == OutLine::Rule || l.kind == OutLine::DoubleRule) {
            out += "\\pard\\plain" + spacing + (l.kind == OutLine::Rule ? "\\brdrb\\brdrs\\brdrw10" : "\\brdrb\\brdrdb\\brdrw10")
                 + "\\fs4\\par\n";
            return;
        }
        if (l.kind == OutLine::Blank || l.cells.empty()) {
            // The font size is in half points and is the smaller of the page font and the line
            // height, never below 2; a 9 point font on a 13.05 point line gives \fs18.
            out += "\\pard\\plain" + spacing + "\\fs" + QByteArray::number(std::max(2, std::min(int(std::lround(doc.page.fontSize * 2)), int(l.height * 2)))) + "\\par\n";
            return;
        }
        // Cells left to right, each reached by a tab stop of its own alignment.
        std::vector<const OutCell*> cells;
        for (const OutCell& c : l.cells)
            cells.push_back(&c);
        // Tab stops have to go from left to right, so the cells are taken in order of their start.
        std::sort(cells.begin(), cells.end(), [](const OutCell* a, const OutCell* b) { return a->start < b->start; });
        QByteArray stops, body;
        for (size_t i = 0; i < cells.size(); ++i) {
            const OutCell& c = *cells[i];
            const double x0 = c.start * charW, x1 = (c.start + c.width) * charW;
            // A left or default cell stops at its start, a right cell at its end, and a centred
            // cell at its middle.
            int stop = twips(x0);
            QByteArray kind;
            if (c.align == Align::Right) {
                kind = "\\tqr";
                stop = twips(x1);
            } else if (c.align == Align::Center) {
                kind = "\\tqc";
                stop = twips((x0 + x1) / 2);
            }
            // Only a left-aligned first cell at column 0 is written with no tab; a default-aligned
            // one still gets a left stop.
            const bool needsTab = !(i == 0 && c.align == Align::Left && c.start == 0);
            if (needsTab) {
                stops += kind + "\\tx" + QByteArray::number(stop);
                body += "\\tab ";
            }
            QByteArray fmt = "\\fs" + QByteArray::number(int(std::lround(c.size * 2)));
            if (c.bold)
                fmt += "\\b";
            if (c.italic)
                fmt += "\\i";
            // Text is cut to the cell's width, but numbers are written whole, as in the text file.
            body += "{" + fmt + " " + rtfEscape(c.number ? oneLine(c.text) : oneLine(c.text).left(std::max(0, c.width))) + "}";
        }
        out += "\\pard\\plain" + spacing + stops + " " + body + "\\par\n";
    };

    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        const OutPage page = doc.pageAt(p);
        if (p > 0)
            out += "\\page\n";
        for (const OutLine& l : page.top)
            line(l);
        if (!page.bottom.empty()) {
            // A blank paragraph fills the page down to the footer, so the footer stands at the bottom.
            double used = 0, footer = 0;
            for (const OutLine& l : page.top)
                used += l.height;
            for (const OutLine& l : page.bottom)
                footer += l.height;
            OutLine gap;
            gap.kind = OutLine::Blank;
            // The gap uses the full margins, not the smaller ones given to the word processor, and
            // keeps 2 points of slack: 842 points of page minus 68 of margins, 500 of body and 30
            // of footer gives about 242. It is never less than 2.
            gap.height = std::max(2.0, pageH - top - bottom - used - footer - 2.0);
            line(gap);
            for (const OutLine& l : page.bottom)
                line(l);
        }
        // Each page's RTF is written once the page is complete and the buffer is then emptied, so
        // only one page is held in memory at a time.
        if (device.write(out) < 0)
            return false;
        out.clear();
        if (progress && !progress(QStringLiteral("Writing the file"), p + 1, pages))
            return false;
    }
    // The brace that closes the document comes after the last page; when writing stops early, it
    // is never written.
    out += "}\n";
    return device.write(out) >= 0;
}

} // namespace report
