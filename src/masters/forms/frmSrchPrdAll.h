#pragma once
// The product search with every search form; hands back one product in gSelPrdId.

#include "masters/forms/productsearchdialog.h"

class frmSrchPrdAll : public ProductSearchDialog {
    Q_OBJECT
public:
    explicit frmSrchPrdAll(const Books& books, QWidget* parent = nullptr) : ProductSearchDialog(books, Variant::All, parent) { setObjectName(QStringLiteral("frmSrchPrdAll")); }
};
