/*
 * A modal dialog that adds a user to the users file or edits one. The constructor builds the
 * layout and wires Save and Cancel; when it is given an id it puts that id in the hidden label and
 * loads the stored user into the boxes. The name is checked for duplicates through taken() as
 * focus leaves its box. Save builds a UserRecord from the stored record and the boxes, saves it in
 * a transaction, and then acts on the result's outcome and field. editedId() reads the hidden
 * label, so the duplicate check and the save both use the same id.
 */
#include "core/forms/frmUserEntry.h"

#include "core/forms/controlhelpers.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "core/users.h"
#include "platform/text/values.h"
#include "platform/ui/events.h"

#include <QTimer>

frmUserEntry::frmUserEntry(const db::Connection& cn, int companyId, const QString& termId, QWidget* parent)
    : ui::FormDialog(parent), m_cn(cn)
{
    setObjectName(QStringLiteral("frmUserEntry"));
    setWindowTitle(QStringLiteral("Add/Edit User Entry"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtConfirmPass->setEchoMode(QLineEdit::Password);
    lblTerm1Id->hide();
    // Cancel does not trigger validation, so a duplicate name left in the box does not stop the
    // dialog from closing.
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
    ui::dropApostrophe(txtName);
    // An empty name or a free one passes. A taken name is reported and cleared, and cancel is set
    // so the box's validation fails.
    ui::onValidate(txtName, [this](bool& cancel) {
        if (txtName->text().isEmpty() || !taken(QStringLiteral("UserName"), txtName->text()))
            return;
        ShowMessage(QStringLiteral("User Name already exist"), MsgInformation, QStringLiteral("Validation Message"));
        txtName->clear();
        cancel = true;
    });

    m_companyId = companyId;
    // With an empty id the label stays empty, so editedId() gives 0 for a new user.
    if (!termId.isEmpty()) {
        lblTerm1Id->setText(termId);
        load(termId.toLongLong());
    }
}

void frmUserEntry::showEvent(QShowEvent* event)
{
    ui::FormDialog::showEvent(event);
    // Focus is set on a zero-delay timer, so it runs after the event loop has finished showing the
    // dialog.
    QTimer::singleShot(0, txtName, [this] { txtName->setFocus(); });
}

qint64 frmUserEntry::editedId() const
{
    // The label's text "42" gives 42; an empty or non-numeric text gives 0.
    return lblTerm1Id->text().toLongLong();
}

bool frmUserEntry::taken(const QString& column, const QString& value)
{
    // Said as the user leaves the box; the save checks again inside its transaction.
    db::Error e;
    // The edited id is passed along with the value, which lets the check tell the user being
    // edited apart from others.
    const bool isTaken = UserValueTaken(m_cn, column, value, editedId(), &e);
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Checking users) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
        return true; // reported; the name is not taken as free
    }
    return isTaken;
}

void frmUserEntry::load(qint64 userId)
{
    // The whole stored record is kept so that Save starts from it and carries over fields the
    // boxes do not show.
    m_user = ReadUser(m_cn, userId);
    txtCode->setText(m_user.code);
    txtName->setText(m_user.name);
    txtSName->setText(m_user.shortName);
    // The stored password is a hash and is never shown: empty boxes keep it.
    txtPass->clear();
    txtConfirmPass->clear();
}

void frmUserEntry::Save()
{
    // For a new user m_user was never loaded and is a default-constructed record; only the id,
    // company and box values are filled in.
    UserRecord user = m_user;
    user.id = editedId();
    user.companyId = m_companyId;
    user.name = txtName->text();
    user.shortName = txtSName->text();
    user.code = txtCode->text();
    user.password = txtPass->text();
    user.confirmPassword = txtConfirmPass->text();
    const SaveResult r = SaveInTransaction(m_cn, [&] { return SaveUser(m_cn, user); },
                                           QStringLiteral("(Saving user) "));
    // The stored row changed under the save, so the dialog reloads it, shows the current values
    // and stays open.
    if (r.outcome == SaveResult::RowChanged) {
        load(editedId());
        txtName->setFocus();
        return;
    }
    // r.field names the column the save objected to; this table maps that column to the box where
    // it can be corrected.
    const QHash<QString, QLineEdit*> boxes = {{QStringLiteral("UserName"), txtName},
                                              {QStringLiteral("UserCode"), txtCode},
                                              {QStringLiteral("UserSName"), txtSName},
                                              {QStringLiteral("UserPass"), txtPass}};
    // A field that is not in the table gives a null box, and no box is cleared or focused.
    if (QLineEdit* box = boxes.value(r.field)) {
        // a name, code or short name that another user has is cleared
        if (box != txtPass && !box->text().trimmed().isEmpty())
            box->clear();
        box->setFocus();
    }
    // A failed save returns here and leaves the dialog open with focus on the box found above, if
    // any.
    if (!r.saved())
        return;
    ShowMessage(QStringLiteral("User Entry Saved."), MsgInformation);
    // The name is made read-only and Save disabled before accept(), so nothing can be changed or
    // saved again while the dialog closes.
    txtName->setReadOnly(true);
    Command1(0)->setEnabled(false);
    accept();
}
