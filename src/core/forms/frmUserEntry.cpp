#include "core/forms/frmUserEntry.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/queries.h"
#include "core/stockcommon.h"
#include "platform/db/password.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"

#include <QTimer>

frmUserEntry::frmUserEntry(const db::Connection& cn, const QString& termId, QWidget* parent)
    : ui::FormDialog(parent), m_cn(cn)
{
    setObjectName(QStringLiteral("frmUserEntry"));
    setWindowTitle(QStringLiteral("Add/Edit User Entry"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtConfirmPass->setEchoMode(QLineEdit::Password);
    lblTerm1Id->hide();
    ui::setCausesValidation(Command1(1), false);
    setCancelButton(Command1(1));
    connect(Command1(0), &QPushButton::clicked, this, &frmUserEntry::Save);
    connect(Command1(1), &QPushButton::clicked, this, &QDialog::reject);
    using namespace ui::layout;
    Column{
        Grid{Field("Name :", txtName), br, Field("Short Name :", txtSName), br, Field("User Code :", txtCode), br,
             Field("Passward:", txtPass), br, Field("Confirm Passward", txtConfirmPass)},
        Row{Stretch{}, Command1(0), Command1(1)},
    }.attachTo(this);
    placeTwips(3500, 3500, 5670, 3105);

    SelectAllText(txtName);
    ui::onKeyPress(txtName, [](int& ascii) {
        if (ascii == 39)
            ascii = 0;
    });
    ui::onValidate(txtName, [this](bool& cancel) {
        if (txtName->text().isEmpty() || !taken(QStringLiteral("UserName"), txtName->text()))
            return;
        ShowMessage(QStringLiteral("User Name already exist"), MsgInformation, QStringLiteral("Validation Message"));
        txtName->clear();
        cancel = true;
    });

    if (!termId.isEmpty()) {
        lblTerm1Id->setText(termId);
        // The stored password is a hash and is never shown: empty boxes keep it.
        if (const auto row = m_cn.one(QStringLiteral("SELECT * FROM UserMst WHERE UserId = ?"), {termId.toLongLong()})) {
            txtCode->setText(row->text(QStringLiteral("UserCode")));
            txtName->setText(row->text(QStringLiteral("UserName")));
            txtSName->setText(row->text(QStringLiteral("UserSName")));
        }
    }
}

void frmUserEntry::showEvent(QShowEvent* event)
{
    ui::FormDialog::showEvent(event);
    QTimer::singleShot(0, txtName, [this] { txtName->setFocus(); });
}

qint64 frmUserEntry::editedId() const
{
    return lblTerm1Id->text().toLongLong();
}

bool frmUserEntry::taken(const QString& column, const QString& value)
{
    bool failed = false;
    // Names are compared trimmed and in upper case in code, so letters beyond ASCII count too.
    const QString sql = QStringLiteral("SELECT %1 FROM UserMst WHERE UserId <> ?").arg(column);
    db::Error e;
    const QList<db::Row> rows = m_cn.all(sql, {editedId()}, &e);
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Checking users) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
        failed = true;
    }
    for (const db::Row& r : rows)
        if (text::sameText(r.text(column), value))
            return true;
    return failed;
}

void frmUserEntry::Save()
{
    auto refuse = [](QLineEdit* box) { box->setFocus(); };
    if (txtName->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Enter User Name."), MsgOkOnly, QStringLiteral("Validation Message"));
        return refuse(txtName);
    }
    if (taken(QStringLiteral("UserName"), txtName->text())) {
        ShowMessage(QStringLiteral("User Name already exist"), MsgInformation, QStringLiteral("Validation Message"));
        txtName->clear();
        return refuse(txtName);
    }
    if (!txtCode->text().trimmed().isEmpty() && taken(QStringLiteral("UserCode"), txtCode->text())) {
        ShowMessage(QStringLiteral("User Code already exist"));
        txtCode->clear();
        return refuse(txtCode);
    }
    if (!txtSName->text().trimmed().isEmpty() && taken(QStringLiteral("UserSName"), txtSName->text())) {
        ShowMessage(QStringLiteral("User Short Name already exist"));
        txtSName->clear();
        return refuse(txtSName);
    }
    if (txtPass->text() != txtConfirmPass->text()) {
        ShowMessage(QStringLiteral("The Passward does not match the Confirm Passward, please reenter."), MsgOkOnly,
                    QStringLiteral("Validation message"));
        return refuse(txtPass);
    }
    const bool isNew = editedId() == 0;
    // A user without a password could never log in; an edit with empty boxes keeps the old one.
    if (isNew && txtPass->text().isEmpty()) {
        ShowMessage(QStringLiteral("Enter a password for the new user."), MsgOkOnly, QStringLiteral("Validation message"));
        return refuse(txtPass);
    }

    db::Error e;
    db::Transaction t(m_cn);
    if (!t.active())
        e = t.error();
    qint64 id = editedId();
    if (!e && isNew) {
        id = NextId(m_cn, QStringLiteral("SELECT MAX(UserId) FROM UserMst"), windowTitle());
        if (id == 0)
            return; // NextId has said why
        m_cn.exec(QStringLiteral("INSERT INTO UserMst (UserId) VALUES (?)"), {id}, &e);
    }
    if (!e) {
        const qint64 n = m_cn.exec(QStringLiteral("UPDATE UserMst SET UserCode = ?, NewID = ?, UserName = ?, UserSName = ?, "
                                                  "UserWinName = '' WHERE UserId = ?"),
                                   {txtCode->text(), gNewId, txtName->text(), txtSName->text(), id}, &e);
        if (!e && n != 1)
            e = {-1, QStringLiteral("The user is no longer in the user master.")};
    }
    if (!e && !txtPass->text().isEmpty())
        m_cn.exec(QStringLiteral("UPDATE UserMst SET UserPass = ? WHERE UserId = ?"),
                  {db::password::hash(txtPass->text()), id}, &e);
    if (!e && !t.commit())
        e = t.error();
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Saving user) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
        return;
    }
    ShowMessage(QStringLiteral("User Entry Saved."), MsgInformation);
    txtName->setReadOnly(true);
    Command1(0)->setEnabled(false);
    accept();
}
