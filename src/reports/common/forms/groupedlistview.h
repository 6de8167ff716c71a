#pragma once
// A grouped-totals list on screen: the lines of grouped::Lines in a report-style list, main-group
// headings and totals bold in blue, sub-group headings and totals bold in magenta, the grand total
// bold in black, blank lines between groups. The caller says what an item's cells and a total's
// cells are, and which of a total's cells take the row's colour.

#include "reports/common/groupedlines.h"
#include "platform/ui/listview.h"

#include <functional>

namespace grouped {

// Colours and bolds a heading or total row: its first cell and `figures`.
void StyleRow(ui::ListView* list, int row, Kind kind, const QList<int>& figures);

template <class T>
void Show(ui::ListView* list, const QList<Line<T>>& lines, int cells,
          const std::function<QStringList(const T&)>& itemCells, const std::function<QStringList(const T&)>& totalCells,
          const QList<int>& figures)
{
    for (const Line<T>& l : lines) {
        QStringList row(cells, QStringLiteral(" "));
        switch (l.kind) {
        case Kind::Item:
            row = itemCells(l.item);
            break;
        case Kind::SubTotal:
        case Kind::MainTotal:
        case Kind::GrandTotal:
            row = QStringList{l.text} + totalCells(l.item);
            break;
        default:
            row[0] = l.text;
            break;
        }
        const int r = list->addRow(row);
        if (l.kind != Kind::Item && l.kind != Kind::Blank)
            StyleRow(list, r, l.kind, l.kind == Kind::MainHeading || l.kind == Kind::SubHeading ? QList<int>{} : figures);
    }
}

} // namespace grouped
