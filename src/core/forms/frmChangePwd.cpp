/*
 * The logged-in user changes a password here. create refuses when no user id is set. The
 * constructor picks the database and the field lengths by user kind. cmdSave_Click hands the three
 * typed passwords to ChangePassword inside one transaction. The super user (id -1) works on the
 * books' system connection; other users work on a connection opened to the secure file, from which
 * the shown name is also read.
 */
#include "core/forms/frmChangePwd.h"

#include "core/forms/appframe.h"
#include "core/messages.h"
#include "core/users.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
const QString kTitle = QStringLiteral("Change Password");
} // namespace

frmChangePwd* frmChangePwd::create(const Books& books)
{
    // A user id of 0 means nobody is logged in. The message is shown here, so callers only need to
    // check for nullptr.
    if (books.userId == 0) {
        ShowMessage(QStringLiteral("No user has been log on currently."), MsgInformation,
                    QStringLiteral("Informative message"));
        return nullptr;
    }
    return new frmChangePwd(books);
}

frmChangePwd::frmChangePwd(const Books& books, QWidget* parent)
    : ui::Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmChangePwd"));
    setNotCompanyWindow(this);
    ui::setFreeStanding(this); // centred on the screen, not in the main window
    setWindowTitle(kTitle);

    for (QLineEdit* box : {txtOldPass, txtNewPass, txtConPass})
        box->setEchoMode(QLineEdit::Password);
    ui::setCausesValidation(cmdCancel, false);
    using namespace ui::layout;
    Column{
        Grid{Field("&User Name :", txtUsrName), br, Field("Old Password :", txtOldPass), br,
             Field("New &Password :", txtNewPass), br, Field("&Confirm New Password ", txtConPass)},
        Row{Stretch{}, cmdSave, cmdCancel},
    }.attachTo(this);
    setCancelButton(cmdCancel);
    connect(cmdSave, &QPushButton::clicked, this, &frmChangePwd::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unload(); });

    // The width is at least 5400 twips, then the size is fixed, and the window is centred on the
    // primary screen when there is one.
    resize(sizeHint().expandedTo(QSize(ui::twips(5400), 0)));
    setFixedSize(size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The name only shows whose password changes; it cannot be edited.
    txtUsrName->setReadOnly(true);
    m_userId = books.userId;
    if (m_userId == -1) {
        txtUsrName->setText(QStringLiteral("su"));
        // Super user passwords may be up to 50 characters long, other users' passwords up to 20.
        for (QLineEdit* b : {txtOldPass, txtNewPass, txtConPass})
            b->setMaxLength(50);
        m_cn = books.system;
    } else {
        txtUsrName->setMaxLength(25);
        for (QLineEdit* b : {txtOldPass, txtNewPass, txtConPass})
            b->setMaxLength(20);
        m_cn = db::Connection::openExisting(books.secureFile);
        txtUsrName->setText(
            m_cn.scalar(QStringLiteral("SELECT UserName FROM UserMst WHERE UserId = ?"), {m_userId}).toString());
    }
}

void frmChangePwd::cmdSave_Click()
{
    const PasswordChange change{m_userId, txtOldPass->text(), txtNewPass->text(), txtConPass->text()};
    const SaveResult r = SaveInTransaction(m_cn, [&] { return ChangePassword(m_cn, change); },
                                           QStringLiteral("(Saving password) "));
    // The field named in the result gets the focus. The new password's cursor goes to its end with
    // no selection.
    if (r.field == u"OldPass") {
        txtOldPass->setFocus();
    } else if (r.field == u"NewPass") {
        txtNewPass->setFocus();
        txtNewPass->end(false);
    }
    // On failure the window stays open with what was typed.
    if (!r.saved())
        return;
    ShowMessage(QStringLiteral("Your password has been changed."), MsgInformation, kTitle);
    unload();
}
