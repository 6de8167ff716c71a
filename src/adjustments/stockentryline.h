#pragma once
// One product line of the stock entry windows (opening stock, shortage, excess), as a rule reads
// or writes it and a window shows it.

#include <QString>

struct StockEntryLine {
    qint64 key = 0; // the stored row's id; 0 for a line not stored yet
    qint64 productId = 0;
    QString code;     // read for showing only
    QString name;     // read for showing only
    double qty = 0;
    qint64 unitId = 0;
    QString unitName; // read for showing only
    double rate = 0;
};
