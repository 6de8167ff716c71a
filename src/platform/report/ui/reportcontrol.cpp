#include "platform/report/ui/reportcontrol.h"

#include "platform/report/ui/print.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace report {

namespace {

PreviewPresenter& presenter()
{
    static PreviewPresenter p;
    return p;
}

// The progress dialog of a long run: it appears only when the run takes a while, and its Cancel
// stops the run. Events are processed as the run goes, so the program keeps painting.
int& progressDelay()
{
    static int ms = 400;
    return ms;
}

class ProgressUi {
public:
    explicit ProgressUi(QWidget* parent) : m_parent(parent) { m_clock.start(); }
    ~ProgressUi() { finish(); }

    // Closes the dialog, so that nothing that outlives the run is given it as its owner.
    void finish()
    {
        delete m_dialog;
        m_dialog = nullptr;
    }

    bool operator()(const QString& stage, int done, int total)
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return true;
        if (!m_dialog && m_clock.elapsed() >= progressDelay()) {
            m_dialog = new QProgressDialog(m_parent);
            m_dialog->setWindowTitle(QApplication::applicationDisplayName());
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
        }
        if (!m_dialog) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        }
        // A stage of unknown length shows how far it has come.
        m_dialog->setLabelText(total <= 0 && done > 0 ? QStringLiteral("%1... %2").arg(stage, QLocale::c().toString(done))
                                                      : stage + QStringLiteral("..."));
        m_dialog->setMaximum(std::max(0, total));
        m_dialog->setValue(total > 0 ? std::min(done, total) : 0);
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    QWidget* m_parent;
    QElapsedTimer m_clock;
    QProgressDialog* m_dialog = nullptr;
};

// The first page of a report still being laid out, shown without its page count.
class FirstPageOnly : public PageSource {
public:
    explicit FirstPageOnly(OutPage page) : m_page(std::move(page)) {}
    int pageCount() const override { return 1; }
    OutPage page(int index) override { return index == 0 ? m_page : OutPage(); }
    bool complete() const override { return false; }

private:
    OutPage m_page;
};

// Lays out the rest of a previewed report from the event loop, a block of rows at a time, so the
// window answers while it goes. Closing the preview stops it and drops what was read.
class PreviewPass : public QObject {
public:
    PreviewPass(std::unique_ptr<ReportBuild> build, std::shared_ptr<Document> doc, ReportPreview* preview)
        : QObject(qApp), m_build(std::move(build)), m_doc(std::move(doc)), m_preview(preview)
    {
        m_clock.start();
        preview->installEventFilter(this);
        QTimer::singleShot(0, this, &PreviewPass::next);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Close && watched == m_preview)
            m_closed = true; // the window goes: the run stops at once, not when it is deleted
        return false;
    }

private:
    static constexpr int kRows = 4096; // rows a step
    std::unique_ptr<ReportBuild> m_build;
    std::shared_ptr<Document> m_doc;
    QPointer<ReportPreview> m_preview;
    bool m_closed = false;
    QElapsedTimer m_clock;

    bool open() const { return m_preview && !m_closed; }

    void next()
    {
        // The sort before the first row is one long statement: events are let through inside it.
        const ProgressFn progress = [this](const QString&, int, int) {
            if (m_clock.elapsed() >= 40) {
                QCoreApplication::processEvents();
                m_clock.restart();
            }
            return open();
        };
        const ReportBuild::Status status = open() ? m_build->step(progress, kRows) : ReportBuild::Failed;
        if (status == ReportBuild::Working) {
            QTimer::singleShot(0, this, &PreviewPass::next);
            return;
        }
        if (status == ReportBuild::Done && open()) {
            *m_doc = *m_build->document();
            m_preview->documentCompleted();
        } else if (open()) {
            showReportMessage(m_preview, m_build->error());
            if (m_preview) // the message box lets events through
                m_preview->close();
        }
        m_build.reset(); // the run's connection and its rows go now
        deleteLater();
    }
};

} // namespace

void setPreviewPresenter(PreviewPresenter p)
{
    presenter() = std::move(p);
}

void setProgressDialogDelay(int ms)
{
    progressDelay() = std::max(0, ms);
}

void showReportMessage(QWidget* parent, const QString& text)
{
    Q_UNUSED(parent);
    ui::MsgBox(text, ui::Ok | ui::Exclamation);
}

ReportControl::ReportControl(QWidget* parent) : m_parent(parent) {}

void ReportControl::failed(const QString& message)
{
    if (m_showErrors && !lastRunCancelled())
        showReportMessage(m_parent, message);
}

bool ReportControl::run()
{
    begin();
    ProgressUi ui(m_parent);
    const ProgressFn progress = progressHandler() ? progressHandler()
                                                  : ProgressFn([&ui](const QString& s, int d, int t) { return ui(s, d, t); });
    switch (destination()) {
    case Destination::File:
        return runToFile(progress);
    case Destination::Window:
        return runToPreview(request(), progress, [&ui] { ui.finish(); });
    case Destination::Printer: {
        RunResult result = buildReport(request(), progress);
        if (!result.document) {
            setCancelled(result.cancelled);
            return fail(result.error);
        }
        setDocument(result.document);
        QString error;
        if (!printWithDialog(*result.document, m_parent, &error, progress))
            return fail(error);
        return true;
    }
    }
    return false;
}

bool ReportControl::runToPreview(const RunRequest& request, const ProgressFn& progress, const std::function<void()>& closeProgress)
{
    auto build = std::make_unique<ReportBuild>(request);
    if (!build->prepare(progress)) {
        setCancelled(build->cancelled());
        return fail(build->error());
    }
    // A long report shows its first page at once, laid out from its first rows, and the rest
    // follows from the event loop; a short one (or one whose first page needs more rows, such as
    // a summary) is laid out whole first.
    bool more = false;
    std::optional<OutPage> first = build->firstPage(kFirstPageRows, progress, &more);
    if (!first && more)
        first = build->firstPage(kFirstPageRows * 16, progress, &more);
    auto doc = std::make_shared<Document>();
    if (first) {
        build->describe(*doc);
        doc->source = std::make_shared<FirstPageOnly>(std::move(*first));
    } else {
        ReportBuild::Status status;
        while ((status = build->step(progress, INT_MAX)) == ReportBuild::Working) {
        }
        if (status != ReportBuild::Done) {
            setCancelled(build->cancelled());
            return fail(build->error());
        }
        doc = build->document();
    }
    setDocument(doc);
    closeProgress();

    WindowOptions options = windowOptions();
    if (options.title.isEmpty())
        options.title = doc->title;
    ReportPreview* shown = nullptr;
    if (presenter()) {
        auto* p = new ReportPreview(doc, options);
        p->setAttribute(Qt::WA_DeleteOnClose, true);
        if (presenter()(p, options))
            shown = p;
        else
            delete p;
    }
    if (!shown) {
        // A preview opened from a modal dialog belongs to that dialog, or the dialog would block it.
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner)
            owner = m_parent ? m_parent->window() : nullptr;
        shown = ReportPreview::showWindow(doc, options, owner);
    }
    m_preview = shown;
    if (first)
        new PreviewPass(std::move(build), doc, shown);
    return true;
}

} // namespace report
