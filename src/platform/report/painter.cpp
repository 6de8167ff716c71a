/*
 * Draws laid-out pages with one QPainter code for preview pictures, printing and PDF, checks which
 * values will not stand whole on paper or in the text file, and writes exports through
 * writeOutputFile. paintPage scales the painter from points to the device, draws the page's top
 * lines down from the top margin and its bottom lines up to the bottom margin, each through
 * drawLine on a grid whose character width is the printable width over gridWidth. A Fonts cache,
 * made fresh for each paintPage or CutValues call, keeps each font with its metrics so cells reuse
 * them. A progress callback that returns false ends a PDF with "The report was cancelled.".
 */
#include "platform/report/painter.h"

#include "platform/report/outputfile.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <deque>

namespace report {

namespace {

// Points per millimetre: 72 points an inch over 25.4 mm, so a 10 mm margin is about 28.35 points.
constexpr double kMm = 72.0 / 25.4;
constexpr double kPadding = 2.0; // points between a column's edge and its text

QFont reportFont(double points, bool bold, bool italic, const QPaintDevice* device)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // The painter draws in points (scaled to the device), so the font is sized in those units.
    const double dpi = device ? device->logicalDpiY() : 72.0;
    // With a logical dpi of 600 a 10-point cell gets a 1.2-point font, which the painter's scale
    // of 600/72 brings back to 10 points; a dpi of zero or less counts as 72.
    f.setPointSizeF(points * 72.0 / (dpi > 0 ? dpi : 72.0));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The fonts of a page, made once each: a year's report draws millions of cells in a handful of fonts.
struct Fonts {
    struct Entry {
        double size;
        bool bold, italic;
        QFont font;
        QFontMetricsF metrics;
        double widest; // of the characters 32 to 126
    };
    std::deque<Entry> entries; // entries stay where they are as more come
    // The entry last set on the painter; drawLine compares addresses to skip a setFont when the
    // next cell uses the same font.
    const Entry* current = nullptr;

    // Looked up by exact size, bold and italic only; the device is not part of the key, so one
    // Fonts must serve one device, which is why each call makes its own.
    const Entry& get(double size, bool bold, bool italic, const QPaintDevice* device)
    {
        for (const Entry& e : entries)
            if (e.size == size && e.bold == bold && e.italic == italic)
                return e;
        const QFont f = reportFont(size, bold, italic, device);
        const QFontMetricsF fm(f, device);
        // The widest of the plain characters: a text of those alone needs no measuring when its
        // length times this fits.
        double widest = 0;
        for (char16_t c = 32; c < 127; ++c)
            widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
        entries.push_back({size, bold, italic, f, fm, widest});
        return entries.back();
    }
};

void drawLine(QPainter& p, const OutLine& line, double y, double left, double width, double charW, Fonts& fonts)
{
    const QPaintDevice* device = p.device();
    switch (line.kind) {
    case OutLine::Blank:
        return;
    case OutLine::Rule:
    case OutLine::DoubleRule: {
        QPen pen(Qt::black);
        pen.setWidthF(0.6);
        p.setPen(pen);
        const double mid = y + line.height / 2;
        if (line.kind == OutLine::Rule) {
            p.drawLine(QPointF(left, mid), QPointF(left + width, mid));
        } else {
            p.drawLine(QPointF(left, mid - 1.0), QPointF(left + width, mid - 1.0));
            p.drawLine(QPointF(left, mid + 1.0), QPointF(left + width, mid + 1.0));
        }
        return;
    }
    case OutLine::Cells:
        break;
    }
    p.setPen(Qt::black);
    for (const OutCell& c : line.cells) {
        const Fonts::Entry& font = fonts.get(c.size, c.bold, c.italic, device);
        if (fonts.current != &font) {
            p.setFont(font.font);
            fonts.current = &font;
        }
        // The cell's grid span inset by kPadding on each side; with charW 6, start 10 and width 8
        // the text box starts at left + 62 and is 44 points wide, never negative.
        const QRectF box(left + c.start * charW + kPadding, y, std::max(0.0, c.width * charW - 2 * kPadding), line.height);
        QString t = c.text;
        // Breaks and tabs become blanks so the text draws on a single line.
        for (QChar& ch : t)
            if (ch == u'\n' || ch == u'\r' || ch == u'\t')
                ch = u' ';
        // Only a text that might not fit is measured.
        bool plain = true;
        for (QChar ch : t)
            plain = plain && ch.unicode() >= 32 && ch.unicode() < 127;
        // A plain text whose length times the widest character fits is drawn unmeasured (5
        // characters at 6 points wide make 30, under a box of 44); any other is measured and
        // elided at the right only when wider than the box.
        if ((!plain || t.size() * font.widest > box.width()) && font.metrics.horizontalAdvance(t) > box.width())
            t = font.metrics.elidedText(t, Qt::ElideRight, box.width());
        const Qt::Alignment h = c.align == Align::Right ? Qt::AlignRight : c.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        p.drawText(box, int(h | Qt::AlignVCenter) | Qt::TextSingleLine, t);
    }
}

} // namespace

QStringList CutValues(const Document& doc)
{
    // Measured as the PDF draws: in points, on a device of 72 dots per inch.
    QImage device(1, 1, QImage::Format_ARGB32);
    // 72 dots per inch as dots per metre (about 2835), so reportFont leaves sizes as given and
    // widths come out in points as on the PDF.
    device.setDotsPerMeterX(qRound(72.0 / 0.0254));
    device.setDotsPerMeterY(qRound(72.0 / 0.0254));
    Fonts fonts;
    const PageSetup& pg = doc.page;
    const double charW = (pg.pageWidthPt() - (pg.marginLeft + pg.marginRight) * kMm) / std::max(1, doc.gridWidth);
    QStringList out;
    auto flat = [](QString t) {
        for (QChar& ch : t)
            if (ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == u'\f')
                ch = u' ';
        return t;
    };
    auto check = [&](int page, const OutLine& line) {
        if (line.kind != OutLine::Cells)
            return;
        struct Span {
            int from, to;
            QString text;
        };
        std::vector<Span> spans;
        for (const OutCell& c : line.cells) {
            const QString t = flat(c.text);
            // A value of blanks only counts as empty and is skipped; any other keeps its full
            // length, blanks included.
            const int len = int(t.trimmed().isEmpty() ? 0 : t.size());
            if (len == 0)
                continue;
            const QString where = QStringLiteral("page %1: \"%2\"").arg(page + 1).arg(t);
            if (!c.number && len > c.width)
                out << where + QStringLiteral(" is cut to its column of %1 in the text file").arg(c.width);
            const Fonts::Entry& font = fonts.get(c.size, c.bold, c.italic, &device);
            const double box = std::max(0.0, c.width * charW - 2 * kPadding);
            if (font.metrics.horizontalAdvance(t) > box)
                out << where + QStringLiteral(" is shortened on paper (column of %1)").arg(c.width);
            // Where the text file puts it (a number may overrun; it is widened there).
            const int n = std::min(len, c.width);
            int at = c.start;
            if (c.align == Align::Right)
                at = c.start + c.width - n;
            else if (c.align == Align::Center)
                at = c.start + (c.width - n) / 2;
            // Blanks of the value's own do not count as text.
            int lead = 0;
            while (lead < n && t.at(lead) == u' ')
                ++lead;
            int trail = 0;
            while (trail < n - lead && t.at(n - 1 - trail) == u' ')
                ++trail;
            // Only texts take part in the overlap check; a number is widened in the text file
            // instead.
            if (!c.number)
                spans.push_back({at + lead, at + n - trail, t.trimmed()});
        }
        // Sorted by start, each span needs comparing only with the one before; spans end
        // exclusively, so "AB" over 0 to 2 followed by a text starting at 2 is reported as running
        // into it.
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
        for (size_t i = 1; i < spans.size(); ++i)
            if (spans[i].from <= spans[i - 1].to)
                out << QStringLiteral("page %1: \"%2\" runs into \"%3\" in the text file")
                           .arg(page + 1)
                           .arg(spans[i - 1].text, spans[i].text);
    };
    for (int p = 0; p < doc.pageCount(); ++p) {
        const OutPage page = doc.pageAt(p);
        for (const OutLine& l : page.top)
            check(p, l);
        for (const OutLine& l : page.bottom)
            check(p, l);
    }
    // A value repeated on one page with the same column gives the same line, kept once.
    out.removeDuplicates();
    return out;
}

void paintPage(QPainter& p, const Document& doc, int page, double dpi)
{
    // A page outside the document draws nothing.
    if (page < 0 || page >= doc.pageCount())
        return;
    // Saved and restored so the scale and render hints do not stay on the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(dpi / 72.0, dpi / 72.0);
    const PageSetup& pg = doc.page;
    const double left = pg.marginLeft * kMm;
    const double width = pg.pageWidthPt() - (pg.marginLeft + pg.marginRight) * kMm;
    const double charW = width / std::max(1, doc.gridWidth);
    const OutPage out = doc.pageAt(page);
    double y = pg.marginTop * kMm;
    Fonts fonts;
    for (const OutLine& l : out.top) {
        drawLine(p, l, y, left, width, charW, fonts);
        y += l.height;
    }
    double footer = 0;
    for (const OutLine& l : out.bottom)
        footer += l.height;
    // Footer lines end at the bottom margin: on an 842-point page with a 10 mm bottom margin and
    // 24 points of footer they start at about 789.65.
    y = pg.pageHeightPt() - pg.marginBottom * kMm - footer;
    for (const OutLine& l : out.bottom) {
        drawLine(p, l, y, left, width, charW, fonts);
        y += l.height;
    }
    p.restore();
}

QImage renderPage(const Document& doc, int page, double dpi)
{
    // Points to pixels, rounded and at least one: 595 points at 150 dpi give 1240 pixels.
    const int w = std::max(1, int(std::lround(doc.page.pageWidthPt() * dpi / 72.0)));
    const int h = std::max(1, int(std::lround(doc.page.pageHeightPt() * dpi / 72.0)));
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, doc, page, dpi);
    return img;
}

QPageLayout pageLayout(const PageSetup& page)
{
    // Margins are zero because paintPage places the report's own margins itself.
    const QPageSize size(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, page.paper, QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// With 5 pages, 3 to 9 gives 3 to 5, 7 to 9 gives 5 to 5, and a 0 on either side gives 1 to 5; an
// empty document still gives 1 to 1.
std::pair<int, int> printedPages(const Document& doc, int from, int to)
{
    if (from <= 0 || to <= 0) {
        from = 1;
        to = doc.pageCount();
    }
    from = std::clamp(from, 1, std::max(1, doc.pageCount()));
    to = std::clamp(to, from, std::max(1, doc.pageCount()));
    return {from, to};
}

bool writePdf(const Document& doc, const QString& fileName, QString* error, const ProgressFn& progress, int from, int to)
{
    const auto [first, last] = printedPages(doc, from, to);
    return writeOutputFile(fileName, [&](QFileDevice& out, QString* why) {
        QPdfWriter writer(&out);
        writer.setResolution(600);
        writer.setPageLayout(pageLayout(doc.page));
        writer.setTitle(doc.title);
        writer.setCreator(QCoreApplication::applicationName());
        QPainter p(&writer);
        for (int i = first; i <= last; ++i) {
            if (i > first)
                writer.newPage();
            // The writer's own resolution is passed so the painter's scale matches the PDF device.
            paintPage(p, doc, i - 1, writer.resolution());
            if (progress && !progress(QStringLiteral("Writing the file"), i - first + 1, last - first + 1)) {
                // The painter is ended before giving up, and the false lets writeOutputFile drop
                // the half-written file.
                p.end();
                *why = QStringLiteral("The report was cancelled.");
                return false;
            }
        }
        // A failed end counts as a failed fill, reported with the file's own error.
        return p.end();
    }, error);
}

bool exportDocument(const Document& doc, const QString& fileName, FileType type, QString* error, const ProgressFn& progress)
{
    if (type == FileType::Pdf)
        return writePdf(doc, fileName, error, progress);
    return writeOutputFile(fileName, [&](QFileDevice& out, QString* why) {
        if (type == FileType::Text ? writePlainText(doc, out, progress) : writeRtf(doc, out, progress))
            return true;
        // A false with no file error is taken as a cancel; with one, why stays empty so the file's
        // error is told instead.
        if (out.error() == QFileDevice::NoError)
            *why = QStringLiteral("The report was cancelled.");
        return false;
    }, error);
}

} // namespace report
