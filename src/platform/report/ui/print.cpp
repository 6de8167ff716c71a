#include "platform/report/ui/print.h"

#include "platform/report/painter.h"
#include "platform/ui/filedialogs.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace report {

namespace {

PrintDialogRunner& dialogRunner()
{
    static PrintDialogRunner runner;
    return runner;
}

} // namespace

bool printDocument(const Document& doc, QPrinter& printer, const ProgressFn& progress)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc.page));
    int from = printer.fromPage(), to = printer.toPage();
    if (from <= 0 || to <= 0) {
        from = 1;
        to = doc.pageCount();
    }
    from = std::clamp(from, 1, std::max(1, doc.pageCount()));
    to = std::clamp(to, from, std::max(1, doc.pageCount()));
    QPainter p;
    if (!p.begin(&printer))
        return false;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        paintPage(p, doc, i - 1, printer.resolution());
        if (progress && !progress(QStringLiteral("Printing"), i - from + 1, to - from + 1)) {
            printer.abort();
            return false;
        }
    }
    return p.end();
}

void setPrintDialogRunner(PrintDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

bool printWithDialog(const Document& doc, QWidget* parent, QString* error, const ProgressFn& progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(doc.page));
    printer.setDocName(doc.title);
    printer.setFromTo(0, 0);
    bool accepted = false;
    if (dialogRunner()) {
        accepted = dialogRunner()(printer, parent);
    } else {
        QPrintDialog dialog(&printer, parent);
        ui::keepFileLocks(&dialog); // its file name completes over a folder
        dialog.setMinMax(1, std::max(1, doc.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return true;
    if (!printDocument(doc, printer, progress)) {
        if (error)
            *error = QStringLiteral("The report could not be printed.");
        return false;
    }
    return true;
}

} // namespace report
