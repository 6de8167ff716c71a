/*
 * Holds the setup and save steps shared by the group dialogs. The save wraps a save callback in
 * one masters transaction and focuses the box of a refused column. The outcome goes back through
 * the blnAddOk property before the dialog ends.
 */
#include "masters/forms/groupdialogs.h"

#include "core/forms/controlhelpers.h"
#include "core/saves.h"
#include "platform/ui/events.h"
#include "platform/ui/form.h"

#include <QLineEdit>
#include <QPushButton>

namespace groupdialogs {

void setUp(ui::FormDialog* dlg, QLineEdit* name, QLineEdit* code, QPushButton* cancel)
{
    ui::dropApostrophe(name);
    SelectAllText(name);
    code->setReadOnly(true);
    SelectAllText(code);
    ui::setCausesValidation(cancel, false);
    QObject::connect(cancel, &QPushButton::clicked, dlg, [dlg] { close(dlg, false); });
}

SaveResult save(const db::Connection& masters, const std::function<SaveResult()>& save, const QString& errorPrefix,
          const QList<std::pair<QString, QWidget*>>& boxes)
{
    const SaveResult r = SaveInTransaction(masters, save, errorPrefix);
    for (const auto& [column, box] : boxes)
        if (r.outcome == SaveResult::Refused && column == r.field)
            box->setFocus();
    return r;
}

void close(QDialog* dlg, bool saved)
{
    // blnAddOk is set before done(), so code that reads it after the dialog returns sees the
    // outcome.
    dlg->setProperty("blnAddOk", saved);
    dlg->done(saved ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace groupdialogs
