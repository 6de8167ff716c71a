#pragma once
// The window of issues to production (179) and receipts from production (180): the stock-document
// form with the production grid, one window per kind, its kind given when it is made.

#include "documents/form/StockDocumentForm.h"

class ProductionGrid;

class frmIsuRecPdn : public StockDocumentForm {
    Q_OBJECT
public:
    frmIsuRecPdn(const Books& books, int kind, QWidget* parent = nullptr);

    // The menu points the window at the kind it was opened for; another kind is a program error
    // (a window of each kind is opened for it).
    Q_INVOKABLE void setKind(int docId);
    ProductionGrid* grid() const;
};
