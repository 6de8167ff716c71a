#pragma once
// Drawing a laid-out report: one painter code for the preview, the printer and PDF files.

#include "platform/report/document.h"
#include "platform/report/engine.h"

#include <QImage>
#include <QPageLayout>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Draws one page (0-based) with the painter's origin at the paper's corner; dpi is the device's
// pixels per inch.
void paintPage(QPainter& painter, const Document& doc, int page, double dpi);

// One page as a picture at the given pixels per inch.
QImage renderPage(const Document& doc, int page, double dpi);

QPageLayout pageLayout(const PageSetup& page);

// Writes the document as PDF; the file appears whole or not at all.
bool writePdf(const Document& doc, const QString& fileName, QString* error, const ProgressFn& progress = {});

// Writes the document as PDF, plain text or a word-processor file (RTF); whole or not at all.
bool exportDocument(const Document& doc, const QString& fileName, FileType type, QString* error,
                    const ProgressFn& progress = {});

// Prints pages [from, to] (1-based; 0 for all) on a printer that is already set up.
bool printDocument(const Document& doc, QPrinter& printer, const ProgressFn& progress = {});

// Shows the print dialog for the document and prints when the user accepts. Returns false only on a
// failure; a cancelled dialog prints nothing and is no failure.
bool printWithDialog(const Document& doc, QWidget* parent, QString* error, const ProgressFn& progress = {});

// The step that shows the print dialog; tests put their own answer in its place.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialogRunner(PrintDialogRunner runner); // an empty runner restores the real dialog

} // namespace report
