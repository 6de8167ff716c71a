/*
 * Colours and bolds the heading and total rows of a grouped list.
 */
#include "reports/common/forms/groupedlistview.h"

namespace grouped {

void StyleRow(ui::ListView* list, int row, Kind kind, const QList<int>& figures)
{
    // Main rows are blue, sub rows magenta, and any other kind reaching here is black.
    const QColor colour = kind == Kind::MainHeading || kind == Kind::MainTotal ? QColor(0, 0, 255)
        : kind == Kind::SubHeading || kind == Kind::SubTotal                   ? QColor(255, 0, 255)
                                                                               : QColor(0, 0, 0);
    // The first cell is always styled, together with the figure cells; headings pass no figures,
    // so only their text is styled.
    for (int c : QList<int>{0} + figures) {
        list->setCellColor(row, c, colour);
        list->setCellBold(row, c, true);
    }
}

} // namespace grouped
