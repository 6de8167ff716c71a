/*
 * Builds the main window: an MDI area, a toolbar, a five-panel status bar and a menu tree read
 * from the menu table, and it sends each chosen menu item through onMenu to open forms, log in or
 * out, select a company or exit. Forms are opened through openForm, which either reuses the
 * registered single window of a name or creates a new one, puts it in the MDI area unless it
 * stands free, and records it in m_loaded. The open-forms checks and closing work from that list.
 * The rights methods show, hide, enable or disable the actions whose names IsRightsControlled
 * accepts. An application-wide event filter follows key presses to keep the NUM and CAPS panels
 * current, and the constructor installs a report-preview presenter that the destructor removes.
 */
#include "shell/MDIInv.h"

#include "shell/formregistry.h"
#include "core/forms/frmCompInfo.h"
#include "core/forms/frmLoginInv.h"
#include "core/forms/frmSelAccInv.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/report/ui/preview.h"
#include "platform/report/ui/reportcontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/statusbar.h"
#include "platform/text/values.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPointer>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// What instance() returns: set by the constructor, and cleared by the destructor only while it
// still points at that window.
MDIInv* g_main = nullptr;

// An empty name gives an empty string, which matches none of the comparisons in
// IsRightsControlled; "mnuSaleX" gives "X".
QString lastChar(const QString& name)
{
    return name.isEmpty() ? QString() : name.right(1);
}

// The window a form shows in: its MDI frame or itself.
QWidget* windowOf(QWidget* form)
{
    // A form put in the MDI area sits inside a QMdiSubWindow, so the title the user sees is the
    // frame's; showOpenForms lists those titles.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

// Where a window's keys go: the control that had them, else the first of its tab order.
QWidget* keysStartAt(QWidget* form)
{
    if (QWidget* had = form->focusWidget())
        return had;
    // Walks the focus chain until it wraps back to the form; a widget counts only if it is a
    // descendant that is visible relative to the form, enabled and takes Tab focus.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return form;
}

// Once the menu has gone, the active child window has the keys: without a window manager nothing
// else gives them to a window a menu item opened or the Window menu chose (the menu bar hands them
// back to the control it took them from, or to nobody).
void giveKeysToActiveChild(QMdiArea* area)
{
    // The zero-time single shot runs after the menu has closed and the menu bar has already moved
    // focus, so this choice comes last.
    QTimer::singleShot(0, area, [area] {
        // An open dialog or popup keeps the keys, and focus already inside the active child is
        // left where it is.
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        QMdiSubWindow* sub = area->activeSubWindow();
        if (!sub || !sub->widget() || sub->isAncestorOf(QApplication::focusWidget()))
            return;
        if (!area->window()->isActiveWindow())
            area->window()->activateWindow();
        keysStartAt(sub->widget())->setFocus(Qt::ActiveWindowFocusReason);
    });
}
} // namespace

// c holds at most one character, so the string range "1".."5" means the digits 1 to 5. "mnuRpt3"
// is controlled as a menu item but not otherwise, "cmdX" is controlled either way, and "mnuRpt6"
// never is.
bool IsRightsControlled(const QString& name, bool menuItem)
{
    const QString c = lastChar(name);
    if (c == u"X" || c == u"x")
        return true;
    return menuItem && c >= u"1" && c <= u"5";
}

MDIInv* MDIInv::instance()
{
    return g_main;
}

MDIInv::MDIInv(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything else; the preview's destroyed handler compares instance() with this to
    // tell whether the program is closing.
    g_main = this;
    setObjectName(QStringLiteral("MDIInv"));
    setWindowTitle(MainCaption());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new QMdiArea(central);
    m_area->setObjectName(QStringLiteral("MDIArea"));
    m_area->setBackground(QColor(128, 0, 128));
    layout->addWidget(m_area);
    // A second status bar of no height that nothing uses.
    m_status1 = new QStatusBar(central);
    m_status1->setObjectName(QStringLiteral("StatusBar1"));
    m_status1->setFixedHeight(0);
    m_status1->setSizeGripEnabled(false);
    layout->addWidget(m_status1);
    setCentralWidget(central);

    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    const QList<QStyle::StandardPixmap> pictures = {QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView};
    // Gives the buttons the names Button1 and Button2; each shows its message only while no
    // company is selected (gNewId 0).
    for (int i = 0; i < pictures.size(); ++i) {
        QAction* b = m_toolbar->addAction(style()->standardIcon(pictures[i]), QString());
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        connect(b, &QAction::triggered, this, [] {
            // Neither button has an action of its own; without a company they say so.
            if (gNewId == 0)
                ShowMessage(QStringLiteral("Please select the company then proceed."), MsgInformation,
                            QStringLiteral("Informative message."));
        });
    }

    // Panels are numbered from 1: 1 company, 2 year, 3 user, 4 NUM and 5 CAPS, as the calls below
    // use them.
    m_status = new ui::StatusBar(5, this);
    m_status->setObjectName(QStringLiteral("StatusBar2"));
    m_status->setPanelWidth(2, 200);
    m_status->setPanelWidth(3, 180);
    m_status->setPanelWidth(4, 50);
    m_status->setPanelWidth(5, 50);
    setStatusBar(m_status);

    buildMenus();
    // Report previews are child windows of the main window.
    report::setPreviewPresenter([this](report::ReportPreview* preview, const report::WindowOptions& options) {
        // A modal print dialog would block the child window: its preview is a window of its own.
        if (QApplication::activeModalWidget())
            return false;
        // The window that asked gets the keys back when the preview closes, at its own size: the
        // area would otherwise show the next window maximised as the preview was.
        const QPointer<QMdiSubWindow> asked = m_area->activeSubWindow();
        // Read before showChild, because showing the preview makes it the active sub window.
        const bool askedMaximised = asked && asked->isMaximized();
        showChild(preview);
        // A windowState of 2 maximises the preview's MDI frame; any other value leaves the size
        // showChild gave it.
        if (options.windowState == 2)
            if (auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget()))
                sub->showMaximized();
        preview->setFocus(Qt::ActiveWindowFocusReason);
        if (!asked)
            return true;
        // The asking window is the context object, so the connection ends if that window is
        // destroyed first; the QPointer check covers the same case inside the handler.
        connect(preview, &QObject::destroyed, asked, [this, asked, askedMaximised] {
            if (!asked || instance() != this) // the program is closing
                return;
            if (!askedMaximised && asked->isMaximized())
                asked->showNormal();
            m_area->setActiveSubWindow(asked);
            if (QWidget* form = asked->widget(); form && form->focusWidget())
                form->focusWidget()->setFocus(Qt::OtherFocusReason);
            activateWindow();
        });
        return true;
    });
    // Installed on the application, so key presses in every window, dialogs included, reach
    // eventFilter for the lock-key panels.
    qApp->installEventFilter(this);
}

MDIInv::~MDIInv()
{
    // Cleared first, so no preview asks a destroyed window to present it.
    report::setPreviewPresenter({});
    qApp->removeEventFilter(this);
    if (g_main == this)
        g_main = nullptr;
}

// Table rows are in tree order with a depth. A row at depth d goes into stack[d-1], and depth 0
// goes on the menu bar. A submenu at depth d cuts the stack to d entries and appends itself. For
// example, File (0) gives [File], Open (1) goes in File, and Reports (1) gives [File, Reports] for
// the depth-2 rows that follow. A row deeper than the stack allows lands on the menu bar, and a
// separator without a parent is dropped.
void MDIInv::buildMenus()
{
    QList<QMenu*> stack; // open menus by depth
    for (const MenuItem& item : menuTable()) {
        QMenu* parentMenu = item.depth > 0 && item.depth <= stack.size() ? stack[item.depth - 1] : nullptr;
        if (item.action == MenuAction::Separator) {
            if (parentMenu)
                parentMenu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        const bool submenu = item.action == MenuAction::Submenu || item.action == MenuAction::WindowList;
        if (submenu) {
            QMenu* m = parentMenu ? parentMenu->addMenu(item.caption) : menuBar()->addMenu(item.caption);
            m->setObjectName(item.name);
            action = m->menuAction();
            stack.resize(item.depth);
            stack.append(m);
            if (item.action == MenuAction::WindowList) {
                m_windowMenu = m;
                connect(m, &QMenu::aboutToShow, this, &MDIInv::rebuildWindowMenu);
            }
        } else {
            action = parentMenu ? parentMenu->addAction(item.caption) : menuBar()->addAction(item.caption);
            if (!item.shortcut.isEmpty())
                action->setShortcut(QKeySequence(item.shortcut));
            // The lambda holds its own copy of the row, not a reference into the table.
            const MenuItem copy = item;
            connect(action, &QAction::triggered, this, [this, copy] {
                onMenu(copy);
                giveKeysToActiveChild(m_area);
            });
        }
        action->setObjectName(item.name);
        // If two rows share a name, m_actions keeps only the later action, while m_order keeps
        // both.
        m_actions.insert(item.name, action);
        m_order.append(action);
    }
}

void MDIInv::rebuildWindowMenu()
{
    // Rebuilt each time the menu opens: clear() removes the previous entries, and the entries are
    // numbered from 1 with a mnemonic, such as "&1 Sales".
    m_windowMenu->clear();
    const auto subs = m_area->subWindowList();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs[i];
        QAction* a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_area->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            m_area->setActiveSubWindow(sub);
            giveKeysToActiveChild(m_area);
        });
    }
}

// Uses the first row with the name. It does nothing when that row has no action or the action is
// disabled, so a locked item cannot be chosen this way. Unlike a click, it does not hand the keys
// to the active child afterwards.
void MDIInv::trigger(const QString& name)
{
    for (const MenuItem& item : menuTable())
        if (item.name == name) {
            QAction* a = m_actions.value(name);
            if (a && a->isEnabled())
                onMenu(item);
            return;
        }
}

// A linear scan keeps each widget once. The QPointers turn null when their widgets are deleted,
// which is why loadedWindows skips nulls.
void MDIInv::track(QWidget* w)
{
    for (const auto& p : m_loaded)
        if (p == w)
            return;
    m_loaded.append(w);
}

QList<QWidget*> MDIInv::loadedWindows() const
{
    QList<QWidget*> out;
    for (const auto& p : m_loaded)
        if (p)
            out.append(p);
    return out;
}

QWidget* MDIInv::loadedForm(const QString& formName) const
{
    return ui::loadedInstance(formName);
}

// Delete-on-close frees the form when it closes. A free-standing form, or one already in an MDI
// frame, is not wrapped again.
void MDIInv::showChild(QWidget* form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!ui::isFreeStanding(form) && !qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        ui::addToMdi(form, m_area);
    track(form);
    ui::showForm(form);
}

namespace {
// Sets a form's member that a menu item names: a method `member(int)` or a declared property. A
// name the form does not have is a fault of the menu table or the form, said at once.
void setMember(QWidget* w, const QString& member, int value)
{
    if (member.isEmpty())
        return;
    const QByteArray m = member.toLatin1();
    const QMetaObject* meta = w->metaObject();
    // "setKind" becomes "setKind(int)"; only methods in the meta-object, such as slots or
    // invokables, are found. A property is tried only when no such method exists.
    const int idx = meta->indexOfMethod(QMetaObject::normalizedSignature(m + "(int)"));
    if (idx >= 0) {
        meta->method(idx).invoke(w, Q_ARG(int, value));
        return;
    }
    const int prop = meta->indexOfProperty(m.constData());
    if (prop >= 0 && meta->property(prop).write(w, value))
        return;
    // An unknown member is reported both to the log and to the user.
    qCritical("%s has no member %s", meta->className(), m.constData());
    ShowMessage(QStringLiteral("The window %1 has no member %2.").arg(w->objectName(), member), MsgCritical,
                QStringLiteral("Program error"));
}
} // namespace

// The instance key is the form name, or "name/kind" when perKind is set: ("frmPdn", 3, perKind)
// gives "frmPdn/3", so each kind has its own single window. A new window is never registered, so
// each call makes another. The window is not shown here; callers show it.
QWidget* MDIInv::openForm(const QString& name, bool newWindow, int kind, bool perKind)
{
    const QString instance = perKind ? name + u'/' + QString::number(kind) : name;
    if (!newWindow) {
        if (QWidget* w = ui::loadedInstance(instance)) {
            // the one window, pointed at the item's kind
            if (kind != 0)
                setMember(w, QStringLiteral("setKind"), kind);
            return w;
        }
    }
    QWidget* w = createForm(name, books(), kind);
    if (!w)
        return nullptr; // not built yet: the item opens nothing
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!ui::isFreeStanding(w))
        ui::addToMdi(w, m_area);
    track(w);
    if (!newWindow)
        ui::registerInstance(instance, w);
    return w;
}


void MDIInv::ShowWIPGroupRegister()
{
    // Sets the same 179 as the kind before opening, as the Register menu items do with their
    // docId.
    gRptDocId = 179;
    if (QWidget* w = openForm(QStringLiteral("RptWIPPrdGrpWse"), false, 179))
        ui::showForm(w);
}

void MDIInv::onMenu(const MenuItem& item)
{
    switch (item.action) {
    case MenuAction::Submenu:
    case MenuAction::Separator:
    case MenuAction::WindowList:
        return;
    case MenuAction::LogIn:
        showLoginFlow();
        return;
    case MenuAction::LogOut: {
        if (gUserId == 0) {
            ShowMessage(QStringLiteral("Nobody is logged in"), MsgExclamation);
            return;
        }
        if (ShowMessage(QStringLiteral("Are you sure you want to log out?"),
                        MsgYesNo | MsgQuestion | MsgDefaultButton2, QStringLiteral("Confirmation message."))
            != MsgYes)
            return;
        // true means open windows refused the logout; the company selection then stays. Otherwise
        // the company ids and panels are cleared.
        if (LogOutUser())
            return;
        gNewId = 0;
        gOldId = 0;
        setCompanyPanels(QString(), QString());
        return;
    }
    case MenuAction::SelectCompany:
        showSelectCompany();
        return;
    case MenuAction::Exit:
        // A window holding typed lines asks its own question first; No keeps the program.
        if (!ui::queryUnloadAll(loadedWindows()))
            return;
        if (ShowMessage(QStringLiteral("Are you sure you want to Exit?"), MsgYesNo | MsgQuestion,
                        QStringLiteral("Confirmation question."))
            == MsgYes) {
            ui::setUnloadAsked(loadedWindows());
            m_exiting = true;
            m_loaded.clear();
            qApp->closeAllWindows();
            qApp->quit();
        }
        return;
    case MenuAction::ShowForm:
        if (QWidget* w = openForm(item.form, false))
            ui::showForm(w);
        return;
    case MenuAction::NewForm:
        // memberAfterShow decides whether the member is set before or after the window is shown.
        if (QWidget* w = openForm(item.form, true, item.docId)) {
            if (!item.windowCaption.isEmpty())
                w->setWindowTitle(item.windowCaption);
            if (!item.memberAfterShow)
                setMember(w, item.member, item.docId);
            ui::showForm(w);
            if (item.memberAfterShow)
                setMember(w, item.member, item.docId);
        }
        return;
    case MenuAction::ProductionForm:
    case MenuAction::NewProductionForm:
        // Set before the form is created, as the Register items do with gRptDocId.
        gPdnDocId = item.docId;
        // The one window of each kind: a window keeps the kind it was opened for.
        if (QWidget* w = openForm(item.form, item.action == MenuAction::NewProductionForm, item.docId,
                                  item.action == MenuAction::ProductionForm))
            ui::showForm(w);
        return;
    case MenuAction::Register:
    case MenuAction::RegisterCaptionOnly: {
        gRptDocId = item.docId;
        // Checked before openForm, because openForm registers the window under this same name.
        const bool wasLoaded = ui::loadedInstance(item.form) != nullptr;
        QWidget* w = openForm(item.form, false, item.docId);
        if (!w)
            return;
        if (!item.windowCaption.isEmpty())
            w->setWindowTitle(item.windowCaption);
        // The caption-only items bring a window up only when it was not loaded yet.
        if (item.action == MenuAction::Register || !wasLoaded)
            ui::showForm(w);
        return;
    }
    case MenuAction::OpeningStockStore:
        if (QWidget* w = openForm(item.form, false, item.docId)) {
            ui::showForm(w);
            // A store's opening stock has no party: the party controls are hidden, the text's tag
            // is "0" and the combo has no selection (-1), and the member is then set on the shown
            // window.
            for (const char* name : {"TxtParty", "CboParty", "lblParty"})
                if (auto* c = w->findChild<QWidget*>(QString::fromLatin1(name)))
                    c->hide();
            if (auto* t = w->findChild<QWidget*>(QStringLiteral("TxtParty")))
                ui::setTag(t, QStringLiteral("0"));
            if (auto* c = w->findChild<QWidget*>(QStringLiteral("CboParty")))
                c->setProperty("currentIndex", -1);
            setMember(w, item.member, item.docId);
        }
        return;
    case MenuAction::OpeningStockParty:
        if (QWidget* w = openForm(item.form, true, item.docId)) {
            ui::showForm(w);
            setMember(w, item.member, item.docId);
        }
        return;
    }
}

void MDIInv::setCompanyPanels(const QString& company, const QString& year)
{
    // Panel 1 shows the company and panel 2 the year.
    m_status->setPanelText(1, company);
    m_status->setPanelText(2, year);
}

void MDIInv::LockAllMenus()
{
    // Controlled actions stay visible but disabled; the toolbar is left as it is here.
    for (QAction* a : m_order)
        if (IsRightsControlled(a->objectName(), true)) {
            a->setVisible(true);
            a->setEnabled(false);
        }
    m_status->setPanelText(3, QStringLiteral("User: Not log in"));
}

void MDIInv::GrantAllMenus()
{
    // Every action, controlled or not, is shown and enabled; the toolbar is not touched.
    for (QAction* a : m_order) {
        a->setVisible(true);
        a->setEnabled(true);
    }
}

void MDIInv::ApplyUserRights(int userId, const QString& section, const db::Connection& cn)
{
    bool failed = false;
    // Rights are read for the selected company (gNewId).
    const QList<RightsRow> rows = ReadUserRights(gNewId, userId, section, cn, &failed);
    if (rows.isEmpty()) { // also when they could not be read: nothing is granted
        LockAllMenus();
        return;
    }
    // The last row naming the control decides; without one it is disabled, and hidden when the
    // company's preference says so.
    auto rightOf = [&](const QString& name, bool* on) {
        bool found = false;
        for (const RightsRow& r : rows)
            if (r.menuName == name) {
                found = true;
                *on = text::val(r.rights) != 0;
            }
        return found;
    };
    auto set = [&](auto* control) {
        bool on = false;
        const bool found = rightOf(control->objectName(), &on);
        control->setVisible(found ? on : !gHideMenu);
        control->setEnabled(found && on);
    };
    for (QAction* a : m_order)
        if (IsRightsControlled(a->objectName(), true))
            set(a);
    // "Toolbar1" ends in 1, so as a menu item the toolbar is rights-controlled and set like the
    // actions.
    if (IsRightsControlled(m_toolbar->objectName(), true))
        set(m_toolbar);
}

bool MDIInv::OpenFormsCheck()
{
    return showOpenForms([](const QWidget*) { return true; });
}

// Collects the frame titles of the windows the predicate accepts; it shows the message and returns
// true only when there is at least one.
bool MDIInv::showOpenForms(const std::function<bool(const QWidget*)>& counts)
{
    QStringList captions;
    for (QWidget* w : loadedWindows())
        if (counts(w))
            captions << windowOf(w)->windowTitle();
    if (captions.isEmpty())
        return false;
    ShowMessage(OpenFormsMessage(captions), MsgInformation, QStringLiteral("Some forms are opened."));
    return true;
}

bool MDIInv::LogOutUser()
{
    // Any loaded window refuses the logout. Otherwise the rights-controlled actions stay visible
    // but locked, the toolbar is disabled and the globals are reset.
    if (OpenFormsCheck())
        return true;
    gLoggedIn = false;
    gUserId = 0;
    setEnabled(true);
    for (QAction* a : m_order)
        if (IsRightsControlled(a->objectName(), true)) {
            a->setVisible(true);
            a->setEnabled(false);
        }
    m_toolbar->setVisible(true);
    m_toolbar->setEnabled(false);
    InitGlobals();
    m_status->setPanelText(3, QStringLiteral("User: Not log in."));
    return false;
}

void MDIInv::closeEvent(QCloseEvent* event)
{
    // The window's close box ends the program too: typed lines are asked about as on Exit.
    if (!m_exiting && !ui::queryUnloadAll(loadedWindows())) {
        event->ignore();
        return;
    }
    ui::setUnloadAsked(loadedWindows());
    m_loaded.clear();
    QMainWindow::closeEvent(event);
    // Other windows are closed only when the base class accepted the close.
    if (event->isAccepted())
        qApp->closeAllWindows();
}

void MDIInv::updateLockKeys(QEvent* event)
{
    // The lock states are inferred from key events. Caps and Num Lock presses toggle them, and a
    // letter that has two cases settles Caps: "A" without Shift, or "a" with Shift, means Caps is
    // on. A keypad key settles Num: a digit or "." means on, and a key with no text means off.
    auto* k = static_cast<QKeyEvent*>(event);
    const QString t = k->text();
    if (k->key() == Qt::Key_CapsLock)
        m_capsLock = !m_capsLock;
    else if (k->key() == Qt::Key_NumLock)
        m_numLock = !m_numLock;
    else if (t.size() == 1 && t[0].isLetter() && t[0].toUpper() != t[0].toLower())
        m_capsLock = t[0].isUpper() != bool(k->modifiers() & Qt::ShiftModifier);
    else if (k->modifiers() & Qt::KeypadModifier)
        m_numLock = t.size() == 1 && (t[0].isDigit() || t[0] == u'.');
    m_status->setPanelText(4, m_numLock ? QStringLiteral("NUM") : QString());
    m_status->setPanelText(5, m_capsLock ? QStringLiteral("CAPS") : QString());
}

bool MDIInv::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the focused widget first and its parents after; count it once.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
        updateLockKeys(event);
    return QMainWindow::eventFilter(watched, event);
}

// Menus are locked before the connections open, so nothing rights-controlled is usable before
// login. If no company exists, the company form opens; a failed check ends start-up; otherwise the
// company selection shows.
bool MDIInv::startUp()
{
    if (!CopyStartupFiles())
        return false;
    LockAllMenus();
    if (!OpenStartupConnections())
        return false;
    bool failed = false;
    if (NoCompanyDefined(&failed))
        showChild(openForm(QStringLiteral("frmCompInfo"), false));
    else if (failed)
        return false;
    else
        showSelectCompany();
    return true;
}

bool MDIInv::companyFormsOpen()
{
    return showOpenForms(isCompanyWindow);
}

void MDIInv::showLoginFlow()
{
    if (companyFormsOpen())
        return;
    // With a company selected, the login opens; otherwise the user is sent to define or select a
    // company. This check passes no failure flag.
    if (gNewId > 0)
        showLogin();
    else if (NoCompanyDefined())
        showChild(openForm(QStringLiteral("frmCompInfo"), false));
    else
        showSelectCompany();
}

void MDIInv::showSelectCompany()
{
    if (companyFormsOpen())
        return;
    bool failed = false;
    if (NoCompanyDefined(&failed)) {
        showChild(openForm(QStringLiteral("frmCompInfo"), false));
        return;
    }
    if (failed)
        return;
    // The registered selection window is reused, and a new one is registered before it is shown,
    // so there is only one.
    if (QWidget* w = ui::loadedInstance(QStringLiteral("frmSelAccInv"))) {
        ui::showForm(w);
        return;
    }
    auto* w = new frmSelAccInv;
    ui::registerInstance(QStringLiteral("frmSelAccInv"), w);
    showChild(w);
}

void MDIInv::showLogin()
{
    if (QWidget* w = ui::loadedInstance(QStringLiteral("frmLoginInv"))) {
        ui::showForm(w);
        return;
    }
    auto* w = new frmLoginInv;
    ui::registerInstance(QStringLiteral("frmLoginInv"), w);
    showChild(w);
}

void MDIInv::setStatusPanel(int panel, const QString& text)
{
    m_status->setPanelText(panel, text);
}

QWidget* MDIInv::newForm(const QString& name, int kind)
{
    return createForm(name, books(), kind);
}

Books MDIInv::books()
{
    // The books are opened again only when the company ids, the user or the company name differ
    // from the globals; otherwise the cached books are used.
    if (m_books.newId != gNewId || m_books.oldId != gOldId || m_books.userId != gUserId
        || m_books.company.name != gCompName)
        m_books = OpenBooks();
    // a window opened after midnight dates its documents on the new day
    Books b = m_books;
    // Only the returned copy gets today's date; the cached books keep theirs.
    b.today = QDate::currentDate();
    return b;
}
