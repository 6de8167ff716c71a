/*
 * Fills combo boxes and list widgets with texts and item data, either from ready items or from a
 * query whose first column gives the text and whose second, when present, gives the data. The
 * query overloads gather rows through itemsOf and fill the control even on failure, so a failed
 * query leaves it empty and returns the error.
 */
#include "platform/ui/items.h"

#include "platform/ui/combobox.h"

#include <QListWidget>

namespace ui {

namespace {
// On a query error no items are returned; a row with one column gets data 0.
QList<ListItem> itemsOf(const db::Connection& cn, const QString& sql, const db::Params& params, db::Error* e)
{
    QList<ListItem> items;
    const QList<db::Row> rows = cn.all(sql, params, e);
    if (*e)
        return items;
    for (const db::Row& r : rows)
        items.append({r.value(0).toString(), r.count() > 1 ? r.value(1).toLongLong() : 0});
    return items;
}
} // namespace

void fillItems(ComboBox* combo, const QList<ListItem>& items)
{
    // Signals are blocked during the clear and refill, so no index-change handler runs for the
    // fill itself.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const ListItem& i : items)
        combo->addItem(i.text, i.data);
    combo->setListIndex(-1);
}

void fillItems(QListWidget* list, const QList<ListItem>& items)
{
    list->clear();
    for (const ListItem& i : items) {
        auto* item = new QListWidgetItem(i.text, list);
        // The data is kept under Qt::UserRole, where itemData reads it back.
        item->setData(Qt::UserRole, i.data);
    }
    list->setCurrentRow(-1);
}

db::Error fillItems(ComboBox* combo, const db::Connection& cn, const QString& sql, const db::Params& params)
{
    db::Error e;
    fillItems(combo, itemsOf(cn, sql, params, &e));
    return e;
}

db::Error fillItems(QListWidget* list, const db::Connection& cn, const QString& sql, const db::Params& params)
{
    db::Error e;
    fillItems(list, itemsOf(cn, sql, params, &e));
    return e;
}

qint64 itemData(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list->item(row);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

} // namespace ui
