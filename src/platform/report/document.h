#pragma once
// A laid-out report: pages of lines of placed texts, the same for the preview, the printer, PDF,
// plain text and the word-processor file.

#include "platform/report/template.h"

#include <QIODevice>
#include <memory>
#include <functional>

#include <QString>
#include <vector>

namespace report {

// Told how far a run has come; returning false cancels it.
using ProgressFn = std::function<bool(const QString& stage, int done, int total)>;

struct OutCell {
    int start = 0; // characters from the left edge of the page's grid
    int width = 0;
    QString text;
    Align align = Align::Left; // Left, Right or Center
    bool bold = false;
    bool italic = false;
    double size = 9.0; // points
    bool number = false; // a number: never cut (see the outputs)
};

struct OutLine {
    enum Kind { Cells, Rule, DoubleRule, Blank };
    Kind kind = Cells;
    std::vector<OutCell> cells;
    double height = 0.0; // points
};

struct OutPage {
    std::vector<OutLine> top;    // from the top margin down
    std::vector<OutLine> bottom; // the page footer, standing on the bottom margin
};

// Fills pages on demand, so that a long report is never held whole.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual OutPage page(int index) = 0; // 0-based
    // False while the report is still being laid out: the pages so far stand without their count.
    virtual bool complete() const { return true; }
};

struct Document {
    QString title;
    PageSetup page;
    std::optional<FileType> fileType; // the template's
    int gridWidth = 80; // characters across the printable width
    std::vector<OutPage> pages;          // a document held whole (no source)
    std::shared_ptr<PageSource> source;  // or its pages made when asked for
    int pageCount() const { return source ? source->pageCount() : int(pages.size()); }
    bool complete() const { return !source || source->complete(); }
    OutPage pageAt(int index) const { return source ? source->page(index) : pages[size_t(index)]; }
};

// Heights of lines, in points, for a font size.
double rowHeight(double fontSize);
double ruleHeight(double baseFontSize);

// The document as plain text: fixed-width columns, pages separated by a form feed. A number wider
// than its column takes the blanks beside it, or shows '#' across the column: it is never cut.
QString toPlainText(const Document& doc);
// The document as a word-processor file (RTF), page by page with tab stops at the columns.
QByteArray toRtf(const Document& doc);

// The same, written page by page; false when the device fails or the progress cancels.
bool writePlainText(const Document& doc, QIODevice& out, const ProgressFn& progress);
bool writeRtf(const Document& doc, QIODevice& out, const ProgressFn& progress);

} // namespace report
