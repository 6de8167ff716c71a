#include "platform/report/ui/print.h"

#include "platform/report/outputfile.h"
#include "platform/report/painter.h"
#include "platform/ui/filedialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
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

bool& ownChecksOnly()
{
    static bool own = false;
    return own;
}

// Qt's test of the output file where Qt has none to call: its overwrite question in its own words,
// asked from the file's name alone (Qt's test opens the file). A folder was refused before.
bool confirmOutputFile(QPrintDialog& dialog, const QString& typed, const QString& file)
{
    const QFileInfo info(file);
    return !info.exists()
        || QMessageBox::question(&dialog, dialog.windowTitle(),
                                 QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(typed),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// Qt's dialog tests the output file when Print is pressed: it opens it to append, closes it and
// then asks whether to overwrite it. On a database this process holds, that close drops SQLite's
// locks whatever the answer, and on a named pipe the open waits for a reader for good. So the file
// the writer refuses is refused here, before Qt's test, and the dialog stays open for another name.
void refuseOutputFileFirst(QPrintDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !name)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
        const QString typed = name->text();
        const bool toFile = name->isEnabled() && !typed.isEmpty();
        // Qt tests the name as typed (from the current folder) and prints to it from the home folder.
        const QString printed = QDir::isRelativePath(typed) ? QDir::home().absoluteFilePath(typed) : typed;
        if (toFile) {
            // The name as Qt's test opens it, never cleaned as text: "w/link/../inst/x" is beside the
            // folder the link leads to, not in w.
            QStringList files{typed};
            if (QDir::isRelativePath(typed))
                files << printed;
            for (const QString& file : std::as_const(files)) {
                const QString refused = refusedOutputFile(file);
                if (!refused.isEmpty()) {
                    QMessageBox::warning(&dialog, dialog.windowTitle(), refused);
                    name->setFocus();
                    return;
                }
            }
        }
        // Qt's own tests (a folder, a file it cannot write, the overwrite question), then its accept.
        const bool qtChecks = !ownChecksOnly() && dialog.metaObject()->indexOfSlot("_q_checkFields()") >= 0;
        if (qtChecks)
            QMetaObject::invokeMethod(&dialog, "_q_checkFields", Qt::DirectConnection);
        else if (!toFile || confirmOutputFile(dialog, typed, printed))
            dialog.accept();
    });
}

} // namespace

bool printDocument(const Document& doc, QPrinter& printer, QString* error, const ProgressFn& progress)
{
    const auto [from, to] = printedPages(doc, printer.fromPage(), printer.toPage());
    // Printed to a file, the pages go through the one writer of files, never through the printer's.
    if (!printer.outputFileName().isEmpty())
        return writePdf(doc, printer.outputFileName(), error, progress, from, to);
    auto failed = [&] {
        if (error)
            *error = QStringLiteral("The report could not be printed.");
        return false;
    };
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc.page));
    QPainter p;
    if (!p.begin(&printer))
        return failed();
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        paintPage(p, doc, i - 1, printer.resolution());
        if (progress && !progress(QStringLiteral("Printing"), i - from + 1, to - from + 1)) {
            printer.abort();
            return failed();
        }
    }
    return p.end() || failed();
}

void setPrintDialogRunner(PrintDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void setPrintDialogOwnChecks(bool own)
{
    ownChecksOnly() = own;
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
        refuseOutputFileFirst(dialog);
        dialog.setMinMax(1, std::max(1, doc.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return true;
    return printDocument(doc, printer, error, progress);
}

} // namespace report
