/*
 * Asks for the edit/delete password in a modal frmEdtDelPass and compares it with the hash stored
 * for the books' company.
 */
#include "core/forms/editdelete.h"

#include "core/forms/frmEdtDelPass.h"
#include "core/messages.h"
#include "core/queries.h"
#include "platform/db/password.h"

#include <QApplication>
#include <QLineEdit>

bool CheckEditDeletePassword(const Books& books)
{
    QString typed;
    {
        // The dialog lives in its own block, so it is destroyed once the typed text is copied and
        // before the database is queried.
        frmEdtDelPass dlg(QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted)
            return false;
        typed = dlg.txtPassword->text();
    }
    bool failed = false;
    const QVariant stored =
        GetValue(books.system, QStringLiteral("SELECT NewRes2 FROM NewMst WHERE NewId = ?"), {books.newId}, &failed);
    if (failed)
        return false; // GetValue has reported it; an unreadable password admits nobody
    // Surrounding spaces are trimmed from the stored value before it is verified.
    if (db::password::verify(typed, stored.toString().trimmed()))
        return true;
    ShowMessage(QStringLiteral("Sorry your passward for Edit / Delete is not correct!"), MsgCritical,
                QStringLiteral("Pass ward not correct."));
    return false;
}
