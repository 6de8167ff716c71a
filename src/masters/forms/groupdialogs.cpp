#include "masters/forms/groupdialogs.h"

#include "core/forms/controlhelpers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/stockcommon.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace groupdialogs {

QLineEdit* nameBox(QWidget* parent, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtName"));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    ui::onKeyPress(box, [](int& a) {
        if (a == 39)
            a = 0;
    });
    SelectAllText(box);
    return box;
}

QLineEdit* codeBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtCode"));
    box->setReadOnly(true);
    SelectAllText(box);
    return box;
}

void addButtons(ui::FormDialog* dlg, QFormLayout* form, QPushButton*& save, QPushButton*& cancel)
{
    save = new QPushButton(QStringLiteral("&Save"), dlg);
    save->setObjectName(QStringLiteral("cmdSave"));
    cancel = new QPushButton(QStringLiteral("&Cancel"), dlg);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    ui::setCausesValidation(cancel, false);
    QObject::connect(cancel, &QPushButton::clicked, dlg, [dlg] { close(dlg, false); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(dlg);
    layout->addLayout(form);
    layout->addLayout(row);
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
