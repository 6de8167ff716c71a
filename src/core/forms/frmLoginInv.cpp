/*
 * Login window for the selected company. login checks the name su against the super user password
 * on cnSys, and any other name with FindLoginUser. On success it sets gUserId and gLoggedIn, and
 * in the main frame either grants every menu or applies that user's rights. Every failure clears
 * the login state and shows one message. Success welcomes the user, shows the name in status panel
 * 3, closes this form and brings the main frame forward.
 */
#include "core/forms/frmLoginInv.h"

#include "core/forms/controlhelpers.h"
#include "core/forms/appframe.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/ui/events.h"
#include "platform/ui/statusbar.h"

frmLoginInv::frmLoginInv(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmLoginInv"));
    setNotCompanyWindow(this);
    setWindowTitle(QStringLiteral("Login ERP - Sales"));
    txtPassword->setEchoMode(QLineEdit::Password);
    ui::setCausesValidation(cmdCancel, false);
    using namespace ui::layout;
    Column{
        Fields{Field("&User Name:", txtUserName), Field("&Password:", txtPassword)},
        Row{Stretch{}, cmdOK, cmdCancel},
    }.attachTo(this);
    setCancelButton(cmdCancel);
    placeTwips(3000, 2000, 5925, 3015);
    ui::setMdiFrame(this, ui::MdiFrame::FixedNoControlBox);

    for (QLineEdit* box : {txtUserName, txtPassword})
        SelectAllText(box);
    connect(cmdOK, &QPushButton::clicked, this, &frmLoginInv::login);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unload(); });

    m_section = MainCaption();
    // A fresh connection to the system database; cnSys2 keeps the start-up one.
    db::Connection fresh = db::Connection::openExisting(strSysDb);
    if (fresh.isOpen())
        cnSys = fresh;
}

void frmLoginInv::login()
{
    AppFrame* main = AppFrame::instance();
    const QString name = txtUserName->text();
    bool success = false;
    // Surrounding spaces are ignored only when matching su; the welcome message uses the name
    // exactly as typed.
    if (name.trimmed() == u"su") {
        if (CheckSuperUserPassword(cnSys, txtPassword->text())) {
            if (main) {
                // su gets every menu, an enabled frame window and gUserId -1.
                main->GrantAllMenus();
                main->frameWindow()->setEnabled(true);
            }
            gUserId = -1;
            success = true;
        }
    } else {
        const int id = FindLoginUser(OpenBooks(), name, txtPassword->text());
        // FindLoginUser gives -2 when no user exists at all and a positive id on success; any
        // other result counts as a wrong name or password. After -2 the wrong-password message
        // also follows its own message.
        if (id == -2) {
            ShowMessage(QStringLiteral("Not even a single user been defined yet now.!"), MsgExclamation,
                        QStringLiteral("Login Message"));
        } else if (id > 0) {
            gUserId = id;
            if (main)
                main->ApplyUserRights(id, m_section, cnSecureDb);
            success = true;
        }
    }
    // Failure resets gLoggedIn and gUserId, so no earlier login survives a failed attempt.
    if (!success) {
        gLoggedIn = false;
        gUserId = 0;
        ShowMessage(QStringLiteral("User name or Password is not correct..!"), MsgExclamation,
                    QStringLiteral("Login message"));
        return;
    }
    gLoggedIn = true;
    ShowMessage(QStringLiteral("Welcome ") + name, MsgInformation, QStringLiteral("Login success."));
    if (main)
        main->setStatusPanel(3, QStringLiteral("User: ") + name);
    unload();
    if (main) {
        main->frameWindow()->raise();
        main->frameWindow()->activateWindow();
    }
}
