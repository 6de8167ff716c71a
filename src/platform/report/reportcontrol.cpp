#include "platform/report/reportcontrol.h"

#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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

// The type of a file when the program sets none: the template's own, else the one the file's
// extension names (a name typed as "Stock.Txt" wants text).
FileType defaultFileType(const Document& doc, const QString& fileName)
{
    if (doc.fileType)
        return *doc.fileType;
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"txt")
        return FileType::Text;
    if (ext == u"doc" || ext == u"rtf")
        return FileType::WordProcessor;
    return FileType::Pdf;
}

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

void ReportControl::reset()
{
    m_reportFile.clear();
    m_main = ReportSettings();
    m_subreports.clear();
    m_current.clear();
    m_destination = Destination::Window;
    m_printFile.clear();
    m_printFileType = PrintFileType::Default;
    m_window = WindowOptions();
}

ReportSettings& ReportControl::current()
{
    return m_current.isEmpty() ? m_main : m_subreports[m_current.toUpper()];
}

const ReportSettings& ReportControl::current() const
{
    static const ReportSettings none;
    if (m_current.isEmpty())
        return m_main;
    const auto it = m_subreports.constFind(m_current.toUpper());
    return it == m_subreports.constEnd() ? none : it.value();
}

void ReportControl::setReportFileName(const QString& path)
{
    m_reportFile = path;
}

void ReportControl::setSelectionFormula(const QString& formula)
{
    current().selectionFormula = formula;
}

QString ReportControl::selectionFormula() const
{
    return current().selectionFormula;
}

void ReportControl::setFormula(int index, const QString& assignment)
{
    current().formulas.insert(index, assignment);
}

QString ReportControl::formula(int index) const
{
    return current().formulas.value(index);
}

void ReportControl::setSortField(int index, const QString& field)
{
    current().sortFields.insert(index, field);
}

QString ReportControl::sortField(int index) const
{
    return current().sortFields.value(index);
}

void ReportControl::setDataFile(int index, const QString& path)
{
    current().dataFiles.insert(index, path);
}

QString ReportControl::dataFile(int index) const
{
    return current().dataFiles.value(index);
}

void ReportControl::setSubreportToChange(const QString& name)
{
    m_current = name.trimmed();
}

bool ReportControl::fail(const QString& message)
{
    m_error = message;
    if (m_showErrors && !m_cancelled)
        showReportMessage(m_parent, message);
    return false;
}

bool ReportControl::run()
{
    m_error.clear();
    m_cancelled = false;

    QString outFile;
    if (m_destination == Destination::File) {
        if (m_printFile.trimmed().isEmpty())
            return fail(QStringLiteral("No file name is set for the report."));
        // The name as the program passes it; a relative name lands in the program's folder.
        // The folder is found as a template's is; the file's name is taken as written.
        const QString name = m_printFile.trimmed();
        const int cut = int(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')));
        outFile = cut < 0 ? QFileInfo(name).absoluteFilePath()
                          : QDir::cleanPath(resolveFileName(name.left(cut + 1)) + u'/' + name.mid(cut + 1));
        if (!QFileInfo(outFile).absoluteDir().exists())
            return fail(QStringLiteral("The folder of the file %1 does not exist.").arg(QDir::toNativeSeparators(outFile)));
    }

    RunRequest request;
    request.templatePath = m_reportFile;
    request.main = m_main;
    request.subreports = m_subreports;

    ProgressUi ui(m_parent);
    const ProgressFn progress = m_progress ? m_progress : ProgressFn([&ui](const QString& s, int d, int t) { return ui(s, d, t); });
    if (m_destination == Destination::Window)
        return runToPreview(request, progress, [&ui] { ui.finish(); });
    RunResult result = buildReport(request, progress);
    if (!result.document) {
        m_cancelled = result.cancelled;
        return fail(result.error);
    }
    m_document = result.document;

    switch (m_destination) {
    case Destination::Window:
        break;
    case Destination::Printer: {
        QString error;
        if (!printWithDialog(*m_document, m_parent, &error, progress))
            return fail(error);
        return true;
    }
    case Destination::File: {
        const FileType type = m_printFileType == PrintFileType::Text            ? FileType::Text
                              : m_printFileType == PrintFileType::WordProcessor ? FileType::WordProcessor
                                                                                : defaultFileType(*m_document, outFile);
        QString error;
        if (!exportDocument(*m_document, outFile, type, &error, progress)) {
            m_cancelled = error == QStringLiteral("The report was cancelled.");
            return fail(error);
        }
        return true;
    }
    }
    return false;
}

bool ReportControl::runToPreview(const RunRequest& request, const ProgressFn& progress, const std::function<void()>& closeProgress)
{
    auto build = std::make_unique<ReportBuild>(request);
    if (!build->prepare(progress)) {
        m_cancelled = build->cancelled();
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
            m_cancelled = build->cancelled();
            return fail(build->error());
        }
        doc = build->document();
    }
    m_document = doc;
    closeProgress();

    WindowOptions options = m_window;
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
