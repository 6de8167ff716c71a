#pragma once
// What forms ask of the main window, without knowing it. The shell's main window implements it,
// so every forms library sits below the shell; tests without a main window see none.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;

// Makes a new window of a form.
using FormFactory = std::function<QWidget*()>;
// What a forms library's register function is given: adds one form by name.
using AddForm = std::function<void(const QString& name, FormFactory factory)>;

class AppFrame {
public:
    // The program's main window, or nullptr before it is made.
    static AppFrame* instance();

    virtual QWidget* frameWindow() = 0;
    virtual QList<QAction*> menuActionsInOrder() const = 0;
    virtual void GrantAllMenus() = 0;
    virtual void LockAllMenus() = 0;
    virtual void ApplyUserRights(int userId, const QString& section, const db::Connection& cn) = 0;
    virtual void setStatusPanel(int panel, const QString& text) = 0;
    virtual void setCompanyPanels(const QString& company, const QString& year) = 0;
    virtual void showLogin() = 0;
    // A new window of a registered form, or nullptr when no such form is built.
    virtual QWidget* newForm(const QString& name) = 0;

protected:
    AppFrame();
    virtual ~AppFrame();
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;
};
