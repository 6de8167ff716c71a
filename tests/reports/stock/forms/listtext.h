#pragma once

#include "platform/ui/listview.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// A grouped list's rows as text: the first cell and the figures, with a mark for the row's look.
inline QString listText(const ui::ListView& lv, QList<int> cols)
{
    QStringList out;
    for (int r = 0; r < lv.rowCount(); ++r) {
        QStringList cells{lv.text(r, 0)};
        for (int c : cols)
            cells << lv.text(r, c);
        const QColor colour = lv.cellColor(r, 0);
        const QString look = !lv.cellBold(r, 0)    ? QString()
            : colour == QColor(0, 0, 255)          ? QStringLiteral("#blue")
            : colour == QColor(255, 0, 255)        ? QStringLiteral("#magenta")
                                                   : QStringLiteral("#bold");
        out << cells.join(u'|') + look;
    }
    return out.join(u'\n');
}
