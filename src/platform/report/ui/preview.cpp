/*
 * A widget that shows one page of a shared Document at a time as an image, with a toolbar for
 * moving between pages, choosing a zoom, printing, exporting and closing. It keeps the current
 * page (counted from 1) and either a fixed zoom or a fit mode; render draws the page again through
 * renderPage, and updateControls makes the toolbar match the page and the page count. The document
 * may still be being laid out: until it is complete, a page beyond the ones laid out is held back,
 * printing and exporting are refused, and documentCompleted has to be called when the layout ends.
 * showWindow opens the widget as its own window, which is deleted when it closes.
 */
#include "platform/report/ui/preview.h"

#include "platform/report/ui/print.h"
#include "platform/ui/filedialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace report {

namespace {
// Points become screen pixels at 96 per inch, so 72 points give 96 pixels at 100%.
constexpr double kScreenDpi = 96.0;

// The button takes focus from Tab but not from a click.
QToolButton* button(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
} // namespace

ReportPreview::ReportPreview(std::shared_ptr<const Document> doc, const WindowOptions& options, QWidget* parent)
    : QWidget(parent), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // An empty title in the options falls back to the document's own title.
    setWindowTitle(options.title.isEmpty() ? m_doc->title : options.title);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(6);
    m_first = button(this, QStringLiteral("firstPage"), QStringLiteral("|<"), tr("First page"));
    m_prev = button(this, QStringLiteral("previousPage"), QStringLiteral("<"), tr("Previous page"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageNumber"));
    // The range is never below 1, so a document with no pages still shows page 1.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    m_next = button(this, QStringLiteral("nextPage"), QStringLiteral(">"), tr("Next page"));
    m_last = button(this, QStringLiteral("lastPage"), QStringLiteral(">|"), tr("Last page"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    // The item data tells zoomChosen what to do: 0 fits the width, -1 fits the whole page, and any
    // other value is the zoom factor.
    m_zoomBox->addItem(tr("Page Width"), 0.0);
    m_zoomBox->addItem(tr("Whole Page"), -1.0);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    auto* printButton = m_print = button(this, QStringLiteral("print"), tr("&Print..."), tr("Print the report"));
    auto* exportButton = m_export = button(this, QStringLiteral("export"), tr("&Export..."), tr("Save the report in a file"));
    auto* closeButton = button(this, QStringLiteral("close"), tr("&Close"), tr("Close the preview"));

    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_prev), static_cast<QWidget*>(m_pageBox),
                       static_cast<QWidget*>(m_pageCount), static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_last)})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(m_zoomBox);
    bar->addSpacing(12);
    bar->addWidget(printButton);
    bar->addWidget(exportButton);
    bar->addStretch(1);
    bar->addWidget(closeButton);

    const bool nav = options.showNavigationControls;
    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_prev), static_cast<QWidget*>(m_pageBox),
                       static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_last)})
        w->setVisible(nav);
    // The page count is shown only when the navigation controls are shown as well.
    m_pageCount->setVisible(nav && options.showPageCount);
    m_zoomBox->setVisible(options.showZoomControl);
    printButton->setVisible(options.showPrintButton);
    exportButton->setVisible(options.showExportButton);
    closeButton->setVisible(options.showCloseButton);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("page"));
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    // The label keeps the size of the image, so the scroll bars appear when the page is bigger
    // than the area.
    m_scroll->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(m_prev, &QToolButton::clicked, this, &ReportPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportPreview::lastPage);
    // updateControls blocks this box's signals while it sets the value, so only the user's changes
    // reach setCurrentPage.
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreview::setCurrentPage);
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(exportButton, &QToolButton::clicked, this, &ReportPreview::exportWithDialog);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);

    // Each shortcut works only while the focus is inside this preview, so several previews in one
    // window do not take each other's keys.
    auto shortcut = [this](const QKeySequence& k, auto slot) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    shortcut(QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportPreview::firstPage);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), &ReportPreview::lastPage);
    if (options.showPrintButton)
        shortcut(QKeySequence::Print, &ReportPreview::print);
    shortcut(QKeySequence(Qt::Key_Escape), &QWidget::close);
    // The page fits the area it is shown in, whenever that area gets its size (a window manager
    // may give it later than the window's own resize).
    m_scroll->viewport()->installEventFilter(this);
    // Focusing the preview focuses the page area, which takes both click and Tab focus, so the
    // shortcuts work once the window opens.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_scroll);

    resize(900, 700);
    updateControls();
    render();
}

ReportPreview* ReportPreview::showWindow(std::shared_ptr<const Document> doc, const WindowOptions& options, QWidget* parent)
{
    auto* p = new ReportPreview(std::move(doc), options, parent);
    // The widget becomes a top-level window even when it has a parent, and is deleted when it
    // closes, so the returned pointer does not outlive the window.
    p->setWindowFlag(Qt::Window, true);
    p->setAttribute(Qt::WA_DeleteOnClose, true);
    // Placed and sized here, not left to a window manager, which there may not be: a page at its
    // real width where the screen allows, as tall as the screen, over the window that asked.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        QRect r = avail;
        if (options.windowState != 2) {
            // The window is the page's width in pixels at 100% plus 80, at most the available
            // width, and 9/10 of the available height: a 595 point page gives 793 pixels and a
            // window 873 wide. It is centred over the window that asked, or over the screen, and
            // then kept inside the available area.
            const int pageWidth = int(std::lround(p->m_doc->page.pageWidthPt() / 72.0 * kScreenDpi));
            r.setSize(QSize(std::min(avail.width(), pageWidth + 80), avail.height() * 9 / 10));
            r.moveCenter(parent ? parent->window()->geometry().center() : avail.center());
            r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height()));
            r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width()));
        }
        p->setGeometry(r);
    }
    // A windowState of 2 maximizes the window, 1 minimizes it, and any other value shows it
    // normally.
    if (options.windowState == 2)
        p->showMaximized();
    else if (options.windowState == 1)
        p->showMinimized();
    else
        p->show();
    p->raise();
    p->activateWindow();
    p->setFocus();
    return p;
}

void ReportPreview::setCurrentPage(int page)
{
    // While the layout goes on, a page beyond the ones laid out is kept in m_wanted, and
    // documentCompleted shows it later. Any other request clears that wish.
    if (!isComplete() && page > pageCount()) {
        m_wanted = page; // shown once it is laid out
        return;
    }
    m_wanted = 0;
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // Asking for the page already shown does nothing and emits no pageChanged.
    if (page == m_page)
        return;
    m_page = page;
    updateControls();
    render();
    m_scroll->verticalScrollBar()->setValue(0);
    emit pageChanged(m_page);
}

void ReportPreview::setZoom(double factor)
{
    // A zoom set directly ends any fit mode and is kept between 0.1 and 5.0.
    m_fit = None;
    m_zoom = std::clamp(factor, 0.1, 5.0);
    render();
}

void ReportPreview::fitWidth()
{
    m_fit = Width;
    render();
}

void ReportPreview::fitPage()
{
    m_fit = Page;
    render();
}

void ReportPreview::zoomChosen(int index)
{
    const double z = m_zoomBox->itemData(index).toDouble();
    if (z == 0.0)
        fitWidth();
    else if (z < 0.0)
        fitPage();
    else
        setZoom(z);
}

// Leaves 24 pixels of the viewport free around the page, so a viewport 818 wide fits a page of 794
// pixels at exactly 1.0. The whole page is fitted by taking the smaller of the width and height
// factors.
double ReportPreview::fitZoom(Fit fit) const
{
    const double w = m_doc->page.pageWidthPt() / 72.0 * kScreenDpi;
    const double h = m_doc->page.pageHeightPt() / 72.0 * kScreenDpi;
    const QSize area = m_scroll->viewport()->size();
    const double zw = (area.width() - 24) / w;
    if (fit == Width)
        return std::clamp(zw, 0.1, 5.0);
    return std::clamp(std::min(zw, (area.height() - 24) / h), 0.1, 5.0);
}

void ReportPreview::render()
{
    // A fit mode works out its zoom again on every draw, from the viewport's current size.
    if (m_fit != None)
        m_zoom = fitZoom(m_fit);
    const double ratio = devicePixelRatioF();
    // The page is drawn at the screen's physical resolution, so that it is sharp on high-density
    // screens, while the label is sized in logical pixels.
    QImage img = renderPage(*m_doc, m_page - 1, kScreenDpi * m_zoom * ratio);
    img.setDevicePixelRatio(ratio);
    m_view->setPixmap(QPixmap::fromImage(img));
    m_view->resize(img.size() / ratio);
}

void ReportPreview::updateControls()
{
    const bool complete = isComplete();
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(1, std::max(1, pageCount()));
    // The box is wide enough for the digits of the page count, plus 40 pixels for its arrows.
    m_pageBox->setMinimumWidth(m_pageBox->fontMetrics().horizontalAdvance(QString::number(pageCount())) + 40);
    m_pageBox->setValue(m_page);
    m_pageCount->setText(complete ? tr("of %1").arg(pageCount()) : tr("of ..."));
    m_first->setEnabled(m_page > 1);
    m_prev->setEnabled(m_page > 1);
    // While the layout goes on, more pages may come, so Next and Last stay enabled.
    m_next->setEnabled(!complete || m_page < pageCount());
    m_last->setEnabled(!complete || m_page < pageCount());
    m_print->setEnabled(complete);
    m_export->setEnabled(complete);
}

void ReportPreview::documentCompleted()
{
    updateControls();
    render();
    // Now that the document is complete, the held-back page is clamped to the real page count.
    if (m_wanted > 0)
        setCurrentPage(m_wanted);
    emit completed();
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Only a fit mode depends on the size; a fixed zoom keeps its image.
    if (m_fit != None)
        render();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_fit != None)
        render();
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, e);
}

bool ReportPreview::print()
{
    if (!isComplete())
        return false;
    QString error;
    if (!printWithDialog(*m_doc, this, &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return false;
    }
    return true;
}

// The error text is set only when a place for it is given.
bool ReportPreview::exportToFile(const QString& fileName, FileType type, QString* error)
{
    if (!isComplete()) {
        if (error)
            *error = tr("The report is still being arranged.");
        return false;
    }
    return exportDocument(*m_doc, fileName, type, error);
}

void ReportPreview::takeKeys()
{
    // Inside an MDI area the preview's subwindow is made the active one first, then the top window
    // is activated and the focus goes through the proxy to the page area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void ReportPreview::exportWithDialog()
{
    if (!isComplete())
        return;
    const QString pdf = tr("PDF file (*.pdf)"), txt = tr("Text file (*.txt)"), rtf = tr("Word processor file (*.rtf *.doc)");
    // The PDF filter is offered first; any filter other than text or word processor ends up as
    // PDF.
    QString filter = pdf;
    const QString name = ui::getSaveFileName(this, tr("Export Report"), QString(), QStringList{pdf, txt, rtf}.join(QStringLiteral(";;")), &filter);
    // The keys come back to the preview (Escape closes it), wherever the closed dialog left them.
    takeKeys();
    if (name.isEmpty())
        return;
    const FileType type = filter == txt ? FileType::Text : filter == rtf ? FileType::WordProcessor : FileType::Pdf;
    // Written as the dialog named it: it gave a name without an extension the chosen type's before
    // asking whether to replace the file.
    QString error;
    if (!exportToFile(name, type, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

} // namespace report
