#pragma once
// The valued receipt kinds: the non-returnable GRN (125) and the GRN rejection (199), one window
// (frmGRNNonRet) for both. Each save moves the weighted-average ledger of the products it touches.

#include "documents/grn-valued/valuedsettings.h"
#include "documents/store/kindsettings.h"

#include <QList>

const QList<DocumentKindSettings>& valuedReceiptKinds();
// The settings of one of them by its kind; nullptr for another kind.
const DocumentKindSettings* valuedReceiptKind(int docId);
