#pragma once
// The sales challan window's two kinds: the challan for sale (128) and the issue to departments
// (209), which names a department where the sale names a party.

#include "documents/store/kindsettings.h"

#include <QList>

const QList<DocumentKindSettings>& salesChallanKinds();
// The settings of one of them by its kind; nullptr for another kind.
const DocumentKindSettings* salesChallanKind(int docId);
