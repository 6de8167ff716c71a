#include "masters/forms/groupdialogs.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"

#include <QLineEdit>
#include <QPushButton>

namespace groupdialogs {

void setUp(ui::FormDialog* dlg, QLineEdit* name, QLineEdit* code, QPushButton* cancel)
{
    ui::onKeyPress(name, [](int& a) {
        if (a == 39)
            a = 0;
    });
    SelectAllText(name);
    code->setReadOnly(true);
    SelectAllText(code);
    ui::setCausesValidation(cancel, false);
    QObject::connect(cancel, &QPushButton::clicked, dlg, [dlg] { close(dlg, false); });
}

bool saveInTransaction(const std::function<bool()>& save)
{
    db::Transaction t(cnMaster);
    db::Error e;
    if (!t.active())
        e = t.error();
    else if (!save())
        return false; // reported by the save; rolled back here
    else if (!t.commit())
        e = t.error();
    if (e) {
        ShowMessage(stockdetail::errorText(QStringLiteral("(Saving group) "), e), MsgInformation,
                    QStringLiteral("Informative message"));
        return false;
    }
    return true;
}

void focusField(GroupField field, QWidget* name, QWidget* code, QWidget* mainGroup)
{
    QWidget* w = field == GroupField::Code ? code : field == GroupField::MainGroup ? mainGroup : name;
    if (w && field != GroupField::None)
        w->setFocus();
}

void close(QDialog* dlg, bool saved)
{
    dlg->setProperty("blnAddOk", saved);
    dlg->done(saved ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace groupdialogs
