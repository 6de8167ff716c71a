#pragma once
// The settings a report dialog makes (template, selection formula, numbered formulas, sort fields,
// data files, destination, window options) and a run to a file, without any window. A rule that
// writes a report fills a ReportJob; a form fills a ReportControl (ui/reportcontrol.h), the same
// settings with the preview window and the printer as destinations.

#include "platform/report/engine.h"

#include <QMap>
#include <QString>
#include <memory>

namespace report {

enum class Destination { Window = 0, Printer = 1, File = 2 };

// The export format for Destination::File; the numbers are those the report dialogs pass. Default
// takes the template's file type, else the file's extension: .txt text, .doc/.rtf the word
// processor, anything else PDF.
enum class PrintFileType { Default = 0, Text = 2, WordProcessor = 17 };

// The options of the preview window that the program sets before a run.
struct WindowOptions {
    bool showNavigationControls = true; // first, previous, page number, next, last
    bool showPageCount = true;          // "of N" beside the page number
    bool showZoomControl = true;
    bool showPrintButton = true;
    bool showExportButton = true;
    bool showCloseButton = true;
    int windowState = 0; // 0 normal, 1 minimised, 2 maximised
    QString title;       // empty: the template's title
};

class ReportJob {
public:
    ReportJob() = default;
    virtual ~ReportJob() = default;
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    // Clears every setting of an earlier run (the window options back to their defaults).
    void reset();

    void setReportFileName(const QString& path) { m_reportFile = path; }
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

    // Called as a long run goes; returning false cancels it.
    void setProgressHandler(ProgressFn handler) { m_progress = std::move(handler); }

    // Runs the report to its destination. A job writes files only; the window and the printer
    // need a ReportControl. On failure nothing is written and lastError() tells what went wrong.
    virtual bool run();
    QString lastError() const { return m_error; }
    bool lastRunCancelled() const { return m_cancelled; }
    // The file the last run wrote, with its folder; empty when it wrote none.
    QString writtenFile() const { return m_written; }

    // The last report laid out. A long report's preview shows its first page before the rest is
    // laid out: its document is complete once the preview says so (ReportPreview::completed()).
    std::shared_ptr<const Document> lastDocument() const { return m_document; }

protected:
    // Forgets the outcome of the last run.
    void begin();
    // Keeps the message of a failed run and returns false.
    bool fail(const QString& message);
    // Where a failed run's message goes beyond lastError(); a job keeps it only.
    virtual void failed(const QString& message) {}
    RunRequest request() const;
    ProgressFn progressHandler() const { return m_progress; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    void setDocument(std::shared_ptr<const Document> doc) { m_document = std::move(doc); }
    // Builds the report and writes it to the print file.
    bool runToFile(const ProgressFn& progress);

private:
    QString m_reportFile;
    ReportSettings m_main;
    QMap<QString, ReportSettings> m_subreports;
    QString m_current;
    Destination m_destination = Destination::Window;
    QString m_printFile;
    PrintFileType m_printFileType = PrintFileType::Default;
    WindowOptions m_window;
    ProgressFn m_progress;
    QString m_error;
    bool m_cancelled = false;
    QString m_written;
    std::shared_ptr<const Document> m_document;

    ReportSettings& current();
    const ReportSettings& current() const;
};

} // namespace report
