#pragma once
// "Account Master": adds, finds, shows, edits and deletes the company's accounts. Document forms
// open it for a party they do not know (AddNewParty): name and group preset, the name locked.

#include "core/books.h"
#include "masters/actmst.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"

#include <QMap>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QMdiArea;
class QLineEdit;
class QPushButton;
namespace ui {
class ComboBox;
class StateTable;
} // namespace ui

class frmActMst : public ui::Form {
    Q_OBJECT
public:
    explicit frmActMst(const Books& books, QWidget* parent = nullptr);
    ~frmActMst() override;

    QLabel* lblId = nullptr;
    QLineEdit* txtActName = nullptr;
    QLineEdit* txtActCode = nullptr;
    ui::ComboBox* cmbGrp = nullptr;
    QGroupBox* FrameActMst = nullptr;
    ui::ComboBox* CboMType = nullptr;
    QPushButton* CmdNew = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* CmdSearch = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdClose = nullptr;
    // The detail boxes of FrameActMst by objectName (TxtAdd1 ...).
    QLineEdit* detailBox(const QString& name) const { return m_details.value(name); }

    // New: add mode, keeping a name and group a caller put in first.
    void CmdNew_Click();

    // What a document form does for a party the masters lack: the account master (the one open,
    // else a new one in the main window) emptied, with the name in upper case and locked, the group
    // chosen by its name (or by its id), in add mode, shown without waiting.
    static frmActMst* AddNewParty(const Books& books, const QString& partyName, const QString& groupName);
    static frmActMst* AddNewParty(const Books& books, const QString& partyName, qint64 groupId);
    // The one account master: the open one, else a new one on the books in the area.
    static frmActMst* instance(const Books& books, QMdiArea* area);

    const db::Connection& connection() const { return m_cn; }

private:
    void ResetForm();
    // browse, add, shown, edit.
    void setState(const QString& state);
    void GroupChosen();
    void ShowAccount();
    AccountRecord accountFromControls() const;
    void CmdSave_Click();
    void CmdSearch_Click();
    void CmdEdit_Click();
    void cmdDel_Click();
    bool reservedRefused();
    QWidget* focusFor(const QString& column) const;
    void showError(const QString& tag, const db::Error& e);

    db::Connection m_cn;
    Books m_books; // the open books, on the window's own masters connection
    std::unique_ptr<ui::StateTable> m_states;
    bool m_addMode = false;
    bool m_nameLocked = false; // by a document form that preset the name
    std::optional<AccountRecord> m_shown; // the account as shown, for the edit's record check
    QMap<QString, QLineEdit*> m_details;
};
