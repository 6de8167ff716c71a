#include "core/forms/frmChangePwd.h"

#include "core/globals.h"
#include "core/messages.h"
#include "platform/db/password.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QString errorLine(const db::Error& e)
{
    return QString::number(e.number) + u' ' + e.description;
}

const QString kTitle = QStringLiteral("Change Password");
} // namespace

frmChangePwd* frmChangePwd::create()
{
    if (gUserId == 0) {
        ShowMessage(QStringLiteral("No user has been log on currently."), MsgInformation,
                    QStringLiteral("Informative message"));
        return nullptr;
    }
    return new frmChangePwd;
}

frmChangePwd::frmChangePwd(QWidget* parent)
    : ui::Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmChangePwd"));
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

    resize(sizeHint().expandedTo(QSize(ui::twips(5400), 0)));
    setFixedSize(size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    txtUsrName->setReadOnly(true);
    if (gUserId == -1) {
        txtUsrName->setText(QStringLiteral("su"));
        for (QLineEdit* b : {txtOldPass, txtNewPass, txtConPass})
            b->setMaxLength(50);
        m_cn = cnSys2;
    } else {
        txtUsrName->setMaxLength(25);
        for (QLineEdit* b : {txtOldPass, txtNewPass, txtConPass})
            b->setMaxLength(20);
        m_cn = db::Connection::openExisting(strSecureDb);
        txtUsrName->setText(
            m_cn.scalar(QStringLiteral("SELECT UserName FROM UserMst WHERE UserId = ?"), {gUserId}).toString());
    }
}

bool frmChangePwd::storedPassword(QString* stored)
{
    db::Error e;
    const QVariant v = gUserId == -1
        ? m_cn.scalar(QStringLiteral("SELECT usPass FROM VTCompSettings ORDER BY rowid"), {}, &e)
        : m_cn.scalar(QStringLiteral("SELECT UserPass FROM UserMst WHERE UserId = ?"), {gUserId}, &e);
    if (e) {
        ShowMessage(errorLine(e), MsgOkOnly, QStringLiteral("Validation error"));
        return false;
    }
    *stored = v.toString();
    return true;
}

bool frmChangePwd::store(const QString& hash, db::Error* e)
{
    db::Transaction t(m_cn);
    if (!t.active()) {
        *e = t.error();
        return false;
    }
    const qint64 n = gUserId == -1
        ? m_cn.exec(QStringLiteral("UPDATE VTCompSettings SET usPass = ? WHERE rowid = (SELECT MIN(rowid) FROM VTCompSettings)"),
                    {hash}, e)
        : m_cn.exec(QStringLiteral("UPDATE UserMst SET UserPass = ? WHERE UserId = ?"), {hash, gUserId}, e);
    if (!e->isSet() && n != 1)
        *e = {-1, QStringLiteral("The password row is missing.")};
    if (e->isSet())
        return false;
    if (!t.commit()) {
        *e = t.error();
        return false;
    }
    return true;
}

void frmChangePwd::cmdSave_Click()
{
    // The super user's login compares the trimmed text, a user's login the text as typed; the old
    // password is checked and the new one stored the same way, so it works at the next login.
    const bool su = gUserId == -1;
    auto asLoginReads = [su](const QString& typed) { return su ? typed.trimmed() : typed; };

    QString stored;
    if (!storedPassword(&stored))
        return;
    // the old password is taken with or without its outer blanks
    const QString old = txtOldPass->text();
    if (!db::password::verify(asLoginReads(old), stored) && !db::password::verify(old.trimmed(), stored)) {
        const QString text = QStringLiteral("Old password is incorrect.") + u'\n' + QStringLiteral("Passwords are case sensitive.");
        if (su)
            ShowMessage(text);
        else
            ShowMessage(text, MsgCritical, kTitle);
        txtOldPass->setFocus();
        return;
    }
    const QString newPass = asLoginReads(txtNewPass->text());
    if (newPass != asLoginReads(txtConPass->text())) {
        ShowMessage(QStringLiteral("New Password and Confirm New Password are not same."), MsgCritical, kTitle);
        txtNewPass->setFocus();
        txtNewPass->end(false);
        return;
    }
    // An empty password would admit nobody, locking the user out.
    if (newPass.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("The new password can not be empty."), MsgCritical, kTitle);
        txtNewPass->setFocus();
        return;
    }
    db::Error e;
    if (!store(db::password::hash(newPass), &e)) {
        ShowMessage(errorLine(e), MsgOkOnly, QStringLiteral("Save Error"));
        return;
    }
    ShowMessage(QStringLiteral("Your password has been changed."), MsgInformation, kTitle);
    unload();
}
