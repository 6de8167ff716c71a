#pragma once
// What forms ask of the main window, without knowing it. The shell's main window implements it,
// so every forms library sits below the shell; tests without a main window see none.

#include "core/books.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;

// Makes a new window of a form for the books of the company it is opened for; the window keeps
// them and hands them on, and never opens books of its own. A form that serves several kinds
// (documents, registers, production forms) takes the kind here, in its constructor, and never reads
// gPdnDocId or gRptDocId; a form of one kind ignores it. A single window that a menu item points at
// another kind is told through its `Q_INVOKABLE void setKind(int)`.
using FormFactory = std::function<QWidget*(const Books& books, int kind)>;
// The registry's key: a form's name and the kind its factory makes; kind 0 makes every kind. A
// window of several kinds registers each of its kinds under the one name.
struct FormKey {
    FormKey(const QString& formName, int formKind = 0) : name(formName), kind(formKind) {}
    FormKey(const char* formName, int formKind = 0) : name(QString::fromLatin1(formName)), kind(formKind) {}
    QString name;
    int kind = 0;
};
// What a forms library's register function is given: adds one form by name and kind.
using AddForm = std::function<void(const FormKey& key, FormFactory factory)>;

// Windows that do not belong to the open company (choosing it, logging in, About, the user's own
// password) say so; the company cannot change while any other window is open.
void setNotCompanyWindow(QWidget* form);
bool isCompanyWindow(const QWidget* form);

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
    // Refuses (with the open-forms message) while windows of the current company are open.
    virtual bool companyFormsOpen() = 0;
    // A new window of a registered form on the shell's books, or nullptr when no such form is built.
    virtual QWidget* newForm(const QString& name, int kind = 0) = 0;

protected:
    AppFrame();
    virtual ~AppFrame();
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;
};
