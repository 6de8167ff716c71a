#pragma once
// The product search by name or code; hands back one product in gSelPrdId.

#include "masters/forms/productsearchdialog.h"

class frmSrchPrd : public ProductSearchDialog {
    Q_OBJECT
public:
    explicit frmSrchPrd(const Books& books, QWidget* parent = nullptr) : ProductSearchDialog(books, Variant::NameCode, parent) { setObjectName(QStringLiteral("frmSrchPrd")); }
};
