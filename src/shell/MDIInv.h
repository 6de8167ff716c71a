#pragma once
// The main window: the MDI frame with the menu tree, the toolbar and the status bar, and what
// each menu item opens.

#include "core/forms/appframe.h"
#include "shell/menutable.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;
namespace ui {
class StatusBar;
}

class MDIInv : public QMainWindow, public AppFrame {
    Q_OBJECT
public:
    explicit MDIInv(QWidget* parent = nullptr);
    ~MDIInv() override;

    // The one main window of the program (nullptr before it is made).
    static MDIInv* instance();

    QMdiArea* mdiArea() const { return m_area; }
    ui::StatusBar* statusBar2() const { return m_status; }
    QToolBar* toolbar() const { return m_toolbar; }
    // The menu item (or submenu heading) of a name; nullptr when there is none.
    QAction* menuAction(const QString& name) const { return m_actions.value(name); }
    QList<QAction*> menuActionsInOrder() const override { return m_order; }

    // The start-up sequence; false when the program must end.
    bool startUp();

    // Chooses a menu item as a click would.
    void trigger(const QString& name);
    // The product-group-wise consumption register, for issues to production.
    void ShowWIPGroupRegister();

    // Shows a form: as an MDI child unless it is a window of its own.
    void showChild(QWidget* form);
    // The loaded window of a form class, or nullptr.
    QWidget* loadedForm(const QString& formName) const;
    // Loaded windows other than the main window, in load order.
    QList<QWidget*> loadedWindows() const;

    // Rights: every controlled item locked / granted / set from the user's rights rows.
    void LockAllMenus() override;
    void GrantAllMenus() override;
    void ApplyUserRights(int userId, const QString& section, const db::Connection& cn) override;
    // True when other windows are loaded (their captions have been shown).
    bool OpenFormsCheck();
    // Clears the login; true when it was refused.
    bool LogOutUser();

    void showLoginFlow();     // Log In
    void showLogin() override; // the login window
    bool companyFormsOpen() override;
    void showSelectCompany(); // Select Company
    void setCompanyPanels(const QString& company, const QString& year) override;

    // What the forms ask of the main window.
    QWidget* frameWindow() override { return this; }
    void setStatusPanel(int panel, const QString& text) override;
    QWidget* newForm(const QString& name, int kind = 0) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open-forms message for the loaded windows that count; true when there were any.
    bool showOpenForms(const std::function<bool(const QWidget*)>& counts);
    void buildMenus();
    void onMenu(const MenuItem& item);
    // `perKind`: the one window is the kind's own, not shared with the form's other kinds.
    QWidget* openForm(const QString& name, bool newWindow, int kind = 0, bool perKind = false);
    // The books every window is opened on: made again only when the company selection or the
    // login changed them.
    Books books();
    void rebuildWindowMenu();
    void updateLockKeys(QEvent* event);
    void track(QWidget* w);

    QMdiArea* m_area = nullptr;
    ui::StatusBar* m_status = nullptr;
    QStatusBar* m_status1 = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMenu* m_windowMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    QList<QAction*> m_order;
    QList<QPointer<QWidget>> m_loaded;
    bool m_numLock = false;
    bool m_capsLock = false;
    bool m_exiting = false; // Exit asked every window already
    Books m_books;
};

// Whether a menu item or control name is rights-controlled.
bool IsRightsControlled(const QString& name, bool menuItem);
