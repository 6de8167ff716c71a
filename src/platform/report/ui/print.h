#pragma once
// Printing a laid-out report, with or without the print dialog.

#include "platform/report/document.h"

#include <functional>

class QPrinter;
class QWidget;

namespace report {

// Prints the printer's pages [from, to] (1-based; 0 for all) on a printer that is already set up.
// A printer set to a file writes it as PDF through writePdf (painter.h), which refuses a database
// file. False with `error` set on a failure.
bool printDocument(const Document& doc, QPrinter& printer, QString* error, const ProgressFn& progress = {});

// Shows the print dialog for the document and prints when the user accepts. Returns false only on a
// failure; a cancelled dialog prints nothing and is no failure. The dialog refuses as its output a
// file that writeOutputFile (outputfile.h) would refuse, before Qt's own test of the file opens it.
bool printWithDialog(const Document& doc, QWidget* parent, QString* error, const ProgressFn& progress = {});

// The step that shows the print dialog; tests put their own answer in its place.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialogRunner(PrintDialogRunner runner); // an empty runner restores the real dialog

// For tests: the dialog's own tests of the output file in place of Qt's private ones, as on a Qt
// that has none to call (false restores Qt's).
void setPrintDialogOwnChecks(bool own);

} // namespace report
