#pragma once
// The report control: a report job (platform/report/job.h) whose run() also shows the report in a
// preview window or prints it, with a progress dialog for long runs and failures shown in a box.

#include "platform/report/job.h"
#include "platform/report/ui/preview.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace report {

class ReportControl : public ReportJob {
public:
    // parent: the form that owns the control; message boxes and the preview window belong to it.
    explicit ReportControl(QWidget* parent = nullptr);

    // Whether a failed run shows its message in a box (it does unless told otherwise).
    void setShowErrors(bool show) { m_showErrors = show; }

    // Runs the report to its destination (action 1). On failure nothing is shown, printed or
    // written but the one message, and lastError() tells what went wrong.
    bool run() override;

    ReportPreview* preview() const { return m_preview.data(); } // the last preview, while it is open

protected:
    void failed(const QString& message) override;

private:
    QPointer<QWidget> m_parent;
    bool m_showErrors = true;
    QPointer<ReportPreview> m_preview;

    // Rows of the main report read first for a quick first page of a long report.
    static constexpr int kFirstPageRows = 1000;

    bool runToPreview(const RunRequest& request, const ProgressFn& progress, const std::function<void()>& closeProgress);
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
