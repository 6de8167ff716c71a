/*
 * Builds the report window: three output options in a frame, with Screen checked, and Ok and Close
 * below. Only Close is connected; it unloads the window, which deletes itself on close.
 */
#include "masters/forms/frmActMstRp.h"

#include "platform/ui/events.h"

frmActMstRp::frmActMstRp(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmActMstRp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Account Master Report"));
    Frame1->setTitle(QStringLiteral("Out Put"));
    Option1->setChecked(true);
    using namespace ui::layout;
    Row{Option1, Option2, Option3}.attachTo(Frame1);
    Column{Frame1, Row{Stretch{}, cmdOk, cmdClose}}.attachTo(this);
    setCancelButton(cmdClose);
    ui::setCausesValidation(cmdClose, false);
    connect(cmdClose, &QPushButton::clicked, this, [this] { unload(); });
}
