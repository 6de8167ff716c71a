#pragma once
// The pattern of the product's rates and taxes by date: a date picker over the set of that day,
// view and entry modes, Edit, Delete, Search, Save and Cancel, and a grid with a floating editor.
// The rate and tax forms give what differs.

#include "core/books.h"
#include "core/saves.h"
#include "masters/datedsets.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/layout.h"

#include <QDate>
#include <QPushButton>
#include <optional>

class DateSearchDialog;
class QLabel;
namespace ui {
class DatePicker;
class EntryGrid;
class GridTextEditor;
} // namespace ui

class DatedSetForm : public ui::FormDialog {
    Q_OBJECT
    // The product, set by the product tree before the form is shown; read once, at load.
    Q_PROPERTY(qint64 intId READ productId WRITE setProductId)

public:
    QLabel* lblPrdName = nullptr;
    ui::DatePicker* dtpDate = nullptr;
    ui::EntryGrid* Fg = nullptr;
    ui::GridTextEditor* txtGrid = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* CmdSearch = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

    qint64 productId() const { return m_prdId; }
    void setProductId(qint64 id) { m_prdId = id; }
    QDate dateShown() const { return m_dateShown; }
    bool entryMode() const { return cmdSave->isEnabled(); }

protected:
    struct Kind {
        DatedTable table;
        QString question;       // asked for a day without a set
        QString deleteQuestion; // asked before Delete
    };
    DatedSetForm(const Books& books, qint64 prdId, const Kind& kind, QWidget* parent);
    // Lays the form out with the kind's own controls (a row above the grid).
    void finishLayout(const std::optional<ui::layout::Row>& kindControls);
    // Load: today's date, the product's name, the kind's reset. Runs when the form is first shown.
    void Form_Load();
    void showEvent(QShowEvent* event) override;

    // The day in the picker becomes the day shown, its set on the screen, the form in view mode.
    virtual void showSetOfDate() = 0;
    // Entry on an empty set of a new day.
    virtual void showEmptySet() = 0;
    // The picker changed to a day without a set.
    virtual void dayWithoutSet() {}
    // Load, and after a save or a delete.
    virtual void ResetForm() = 0;
    // Writes the set on the screen for the day inside the caller's transaction.
    virtual SaveResult saveSet(const QDate& day) = 0;
    // The kind's own controls in entry mode (and the grid with them).
    virtual void setEntryControls(bool on) = 0;
    // The control that takes the focus when entry starts.
    virtual QWidget* firstEntryControl() const = 0;
    // The date dialog of the kind.
    virtual DateSearchDialog* newSearchDialog() = 0;

    void setViewMode(bool editDeleteOn);
    void setEntryMode();
    void setDateShown(const QDate& d);
    bool dayHasSet(const QDate& d);
    void showError(const QString& tag, const db::Error& e);

    const Books m_books; // the books of the company the window was opened for

private:
    void dateChanged();
    void dateConfirmed(bool& cancel);
    void cmdSave_Click();
    void cmdDelete_Click();
    void CmdSearch_Click();

    qint64 m_prdId;
    Kind m_kind;
    QDate m_dateShown;
    bool m_settingDate = false;
    bool m_loaded = false;
};
