#pragma once
// The layout and behaviour the pick dialogs share: a report-style list `lvwDoc` with a hidden id
// column, the buttons `cmdDoc(0)` "&Ok" (default) and `cmdDoc(1)` "&Cancel" (Escape). The list is
// filled when the dialog first shows; the choice follows clicks and the moving keys; Ok and Cancel
// hand it back and unload the dialog.

#include "documents/store/browse.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QPushButton>
#include <functional>

namespace ui {
class ListView;
}

class PickListDialog : public ui::FormDialog {
    Q_OBJECT
public:
    ui::ListView* lvwDoc = nullptr;
    ui::ControlArray<QPushButton> cmdDoc{this, QStringLiteral("cmdDoc"), {QStringLiteral("&Ok"), QStringLiteral("&Cancel")}};

    // The current choice: the hidden id of the item last selected; 0 before the list is filled.
    qint64 choice() const { return m_choice; }
    void SelectListRow(int index);

protected:
    struct ListColumn {
        QString caption;
        int widthTwips = 0; // 0 hides it
    };
    struct Layout {
        QString name;     // the dialog's objectName
        QString caption;
        int left = 0, top = 0, width = 0, height = 0; // twips
        QList<ListColumn> columns;
        int idColumn = 0;
        int dateColumn = -1;    // "Doc Date": sorted by dateAscColumn when it has one
        int dateAscColumn = -1;
        bool arrowsOnly = false; // only Up and Down move the choice (Page keys, Home, End do not)
        QString emptyMessage;    // shown when there is nothing to list
        QString emptyTitle;
        // The rows to list (in the order shown; an error is reported by the dialog) and their cells.
        std::function<QList<PickRow>(db::Error* error)> rows;
        std::function<QStringList(const PickRow& row)> cells;
        // Ok (true) or Cancel (false, also the window's close box) with the current choice.
        std::function<void(bool ok, qint64 choice)> handBack;
    };
    PickListDialog(const Layout& layout, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // gSelId: the choice for Ok, 0 for Cancel.
    static void handToSelId(bool ok, qint64 choice);
    // "dd/MMM/yyyy" and "yyyy/MM/dd".
    static QString shownDate(const QDate& d);
    static QString sortDate(const QDate& d);
    // Fills the list (once: showing the dialog later does not fill it again).
    void fill();

private:

    Layout m_layout;
    qint64 m_choice = 0;
    bool m_filled = false;
    bool m_handedBack = false;
};
