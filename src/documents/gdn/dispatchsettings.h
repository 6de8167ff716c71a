#pragma once
// The dispatch family's section of a kind's settings record: what its six kinds do differently on
// their line grid. Receipts and the other families have none.

#include <QList>
#include <QString>

// The dispatch line grid of a kind.
struct DispatchGridSettings {
    QList<int> hiddenColumns = {7, 8}; // besides the ids (10 to 15): rate and amount, remark
    int codeWidth = 25;                // characters of the code column's caption, blanks included
    bool verdana = false;              // the grid's font (and its text editor's)
    int unitEnterColumn = 0;           // where Enter in the unit list moves; 0 the next column
    QString nameEnterQuantity = QStringLiteral("1"); // the quantity Enter in the product list writes
    bool showsNet = false;             // the Net label is shown (the total is kept always)
};

struct DispatchSettings {
    DispatchGridSettings grid;
};
