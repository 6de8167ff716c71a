#pragma once
// The product search with every search form; hands back one product in gSelPrdId.

#include "masters/forms/productsearchdialog.h"

class frmSrchPrdAll : public ProductSearchDialog {
    Q_OBJECT
public:
    explicit frmSrchPrdAll(QWidget* parent = nullptr) : ProductSearchDialog(Variant::All, parent) { setObjectName(QStringLiteral("frmSrchPrdAll")); }
};
