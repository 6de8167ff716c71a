#pragma once
// The preview of a report: page navigation, zoom, print and export. A plain widget that the caller
// puts where it wants (an MDI child, a dialog), or shows as a window of its own with showWindow().

#include "platform/report/document.h"
#include "platform/report/job.h"
#include "platform/report/painter.h"

#include <QWidget>
#include <climits>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const Document> doc, const WindowOptions& options = {}, QWidget* parent = nullptr);

    const Document& document() const { return *m_doc; }
    int pageCount() const { return m_doc->pageCount(); }
    // False while the report is still being laid out: the first page is shown without its count,
    // a later page asked for comes when it is there, and printing and export wait.
    bool isComplete() const { return m_doc->complete(); }
    int currentPage() const { return m_page; } // 1-based
    double zoom() const { return m_zoom; }

    // Shows the preview as a window of its own (deleted when closed), in the state the options ask.
    static ReportPreview* showWindow(std::shared_ptr<const Document> doc, const WindowOptions& options, QWidget* parent);

public slots:
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(1); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(isComplete() ? pageCount() : INT_MAX); }
    void setZoom(double factor);   // 1.0 = the page at its real size
    void fitWidth();
    void fitPage();
    bool print();                  // through the print dialog
    void exportWithDialog();
    bool exportToFile(const QString& fileName, FileType type, QString* error = nullptr);
    // The document was laid out to its end: its count, and the page on screen drawn again.
    void documentCompleted();

signals:
    void pageChanged(int page);
    void completed();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum Fit { None, Width, Page };
    std::shared_ptr<const Document> m_doc;
    int m_page = 1;
    int m_wanted = 0; // a page asked for before it was laid out
    double m_zoom = 1.0;
    Fit m_fit = Width;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
    QToolButton *m_print = nullptr, *m_export = nullptr;

    void render();
    void takeKeys(); // after a dialog of its own: the active window again, with the focus
    void updateControls();
    void zoomChosen(int index);
    double fitZoom(Fit fit) const;
};

} // namespace report
