#pragma once
// Printing a laid-out report, with or without the print dialog.

#include "platform/report/document.h"

#include <functional>

class QPrinter;
class QWidget;

namespace report {

// Prints pages [from, to] (1-based; 0 for all) on a printer that is already set up.
bool printDocument(const Document& doc, QPrinter& printer, const ProgressFn& progress = {});

// Shows the print dialog for the document and prints when the user accepts. Returns false only on a
// failure; a cancelled dialog prints nothing and is no failure.
bool printWithDialog(const Document& doc, QWidget* parent, QString* error, const ProgressFn& progress = {});

// The step that shows the print dialog; tests put their own answer in its place.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialogRunner(PrintDialogRunner runner); // an empty runner restores the real dialog

} // namespace report
