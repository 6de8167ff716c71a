#pragma once
// Drawing a laid-out report: one painter code for the preview, the printer and PDF files, and
// writing it to a file. Needs QtGui only.

#include "platform/report/document.h"
#include "platform/report/engine.h"

#include <QImage>
#include <QPageLayout>
#include <QStringList>
#include <functional>
#include <utility>

class QPainter;

namespace report {

// Draws one page (0-based) with the painter's origin at the paper's corner; dpi is the device's
// pixels per inch.
void paintPage(QPainter& painter, const Document& doc, int page, double dpi);

// One page as a picture at the given pixels per inch.
QImage renderPage(const Document& doc, int page, double dpi);

QPageLayout pageLayout(const PageSetup& page);

// The values of the document that do not stand whole on paper or in its text file, one line each
// (page, the value, why): a text longer than its column (cut in the text file), one wider than its
// column's box in the report's font (shortened on paper), or one that touches the next value of
// its line in the text file without a blank between. A number is widened in the text file, never
// cut there, but is shortened on paper like any value.
QStringList CutValues(const Document& doc);

// The pages [from, to] (1-based; 0 for all) as they are printed: within the document, at least one.
std::pair<int, int> printedPages(const Document& doc, int from, int to);

// Writes pages [from, to] of the document (1-based; 0 for all) as PDF. These write through
// writeOutputFile (outputfile.h): the file appears whole or not at all, and a database file or a
// name with a wildcard is refused with its message.
bool writePdf(const Document& doc, const QString& fileName, QString* error, const ProgressFn& progress = {},
              int from = 0, int to = 0);

// Writes the document as PDF, plain text or a word-processor file (RTF).
bool exportDocument(const Document& doc, const QString& fileName, FileType type, QString* error,
                    const ProgressFn& progress = {});

} // namespace report
