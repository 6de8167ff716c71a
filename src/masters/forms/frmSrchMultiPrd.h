#pragma once
// The multi-product search: every search, tick boxes; Ok hands back the ticked products in gSelPrdList and the current one in gSelPrdId.

#include "masters/forms/productsearchdialog.h"

class frmSrchMultiPrd : public ProductSearchDialog {
    Q_OBJECT
public:
    explicit frmSrchMultiPrd(const Books& books, QWidget* parent = nullptr) : ProductSearchDialog(books, Variant::Multi, parent) { setObjectName(QStringLiteral("frmSrchMultiPrd")); }
};
