/*
 * Builds the modal prompt that CheckEditDeletePassword shows: one masked box, with OK accepting
 * and Cancel rejecting the dialog.
 */
#include "core/forms/frmEdtDelPass.h"

#include "core/forms/controlhelpers.h"
#include "platform/ui/events.h"

frmEdtDelPass::frmEdtDelPass(QWidget* parent)
    : ui::FormDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmEdtDelPass"));
    setWindowTitle(QStringLiteral("Edit / Delete Passward"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // Cancel skips validation, so it works whatever the box holds.
    ui::setCausesValidation(cmdCancel, false);
    using namespace ui::layout;
    Label1->setBuddy(txtPassword); // the label stands above its box
    Column{Label1, txtPassword, Row{Stretch{}, cmdOK, cmdCancel}}.attachTo(this);
    setCancelButton(cmdCancel);
    placeTwips(3000, 3000, 5325, 2505);

    // The box selects its whole text on focus, so a retyped password replaces the earlier one.
    SelectAllText(txtPassword);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}
