#pragma once
// The report control: the settings a report dialog makes (template, selection formula, numbered
// formulas, sort fields, data files, destination, window options) and run(), which produces the
// report in a preview window, on the printer or in a file.

#include "platform/report/engine.h"
#include "platform/report/preview.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace report {

enum class Destination { Window = 0, Printer = 1, File = 2 };

// The export format for Destination::File; the numbers are those the report dialogs pass. Default
// takes the template's file type, else the file's extension: .txt text, .doc/.rtf the word
// processor, anything else PDF.
enum class PrintFileType { Default = 0, Text = 2, WordProcessor = 17 };

class ReportControl {
public:
    // parent: the form that owns the control; message boxes and the preview window belong to it.
    explicit ReportControl(QWidget* parent = nullptr);

    // Clears every setting of an earlier run (the window options back to their defaults).
    void reset();

    void setReportFileName(const QString& path);
    QString reportFileName() const { return m_reportFile; }

    // Settings that belong to the report or subreport chosen with setSubreportToChange().
    void setSelectionFormula(const QString& formula);
    QString selectionFormula() const;
    void setFormula(int index, const QString& assignment); // "Name= 'value'"
    QString formula(int index) const;
    void setSortField(int index, const QString& field);   // "+{Table.Field}" / "-{Table.Field}"
    QString sortField(int index) const;
    void setDataFile(int index, const QString& path);
    QString dataFile(int index) const;
    // The settings above made after this apply to the named subreport; an empty name goes back to
    // the main report.
    void setSubreportToChange(const QString& name);
    QString subreportToChange() const { return m_current; }

    void setDestination(Destination d) { m_destination = d; }
    Destination destination() const { return m_destination; }
    void setPrintFileName(const QString& name) { m_printFile = name; }
    QString printFileName() const { return m_printFile; }
    void setPrintFileType(PrintFileType t) { m_printFileType = t; }
    PrintFileType printFileType() const { return m_printFileType; }

    WindowOptions& windowOptions() { return m_window; }
    void setWindowState(int state) { m_window.windowState = state; }
    void setWindowTitle(const QString& title) { m_window.title = title; }

    // Whether a failed run shows its message in a box (it does unless told otherwise).
    void setShowErrors(bool show) { m_showErrors = show; }
    // Replaces the progress dialog of long runs (tests, or a form with a progress bar of its own).
    void setProgressHandler(ProgressFn handler) { m_progress = std::move(handler); }

    // Runs the report to its destination (action 1). On failure nothing is shown, printed or
    // written but the one message, and lastError() tells what went wrong.
    bool run();
    QString lastError() const { return m_error; }
    bool lastRunCancelled() const { return m_cancelled; }

    ReportPreview* preview() const { return m_preview.data(); } // the last preview, while it is open
    // A long report's preview shows its first page before the rest is laid out: its document is
    // complete once the preview says so (ReportPreview::completed()).
    std::shared_ptr<const Document> lastDocument() const { return m_document; }

private:
    QPointer<QWidget> m_parent;
    QString m_reportFile;
    ReportSettings m_main;
    QMap<QString, ReportSettings> m_subreports;
    QString m_current;
    Destination m_destination = Destination::Window;
    QString m_printFile;
    PrintFileType m_printFileType = PrintFileType::Default;
    WindowOptions m_window;
    bool m_showErrors = true;
    ProgressFn m_progress;
    QString m_error;
    bool m_cancelled = false;
    QPointer<ReportPreview> m_preview;
    std::shared_ptr<const Document> m_document;

    // Rows of the main report read first for a quick first page of a long report.
    static constexpr int kFirstPageRows = 1000;

    bool runToPreview(const RunRequest& request, const ProgressFn& progress, const std::function<void()>& closeProgress);
    ReportSettings& current();
    const ReportSettings& current() const;
    bool fail(const QString& message);
};

// Where preview windows go. The main window sets a presenter that puts them into its MDI area;
// without one (or when it returns false) a preview is shown as a window of its own.
using PreviewPresenter = std::function<bool(ReportPreview* preview, const WindowOptions& options)>;
void setPreviewPresenter(PreviewPresenter presenter);

// How long a run goes before its progress dialog appears (400 ms; tests make it appear at once).
void setProgressDialogDelay(int ms);

// The one place where the report layer shows a message to the user.
void showReportMessage(QWidget* parent, const QString& text);

} // namespace report
