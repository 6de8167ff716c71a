#pragma once
// Filling a combo or a list with items and their item data in one call: from rows the form has,
// or from a bound query (the first column the text, the second the item data).

#include "platform/db/connection.h"

#include <QList>
#include <QString>

class QListWidget;

namespace ui {

class ComboBox;

struct ListItem {
    QString text;
    qint64 data = 0;
};

// Replaces the items; nothing is selected afterwards (ListIndex -1).
void fillItems(ComboBox* combo, const QList<ListItem>& items);
void fillItems(QListWidget* list, const QList<ListItem>& items);

// Items from records with a name and an id (a look-up's answer).
template <class Records>
QList<ListItem> itemsOf(const Records& records)
{
    QList<ListItem> out;
    for (const auto& r : records)
        out.append({r.name, r.id});
    return out;
}

// The same from a query with bound values. A failed query leaves the control empty and returns
// its error, for the form to report (never read as "no rows").
db::Error fillItems(ComboBox* combo, const db::Connection& cn, const QString& sql, const db::Params& params = {});
db::Error fillItems(QListWidget* list, const db::Connection& cn, const QString& sql, const db::Params& params = {});

// The item data of a list's item (0 for none).
qint64 itemData(const QListWidget* list, int row);

} // namespace ui
