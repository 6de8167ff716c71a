#pragma once
// The kinds of production document typed without a bill of materials: issue to production (179)
// and receipt from production (180), one window each, as settings records of the stock-document form.

#include "documents/store/kindsettings.h"

#include <QList>

QList<DocumentKindSettings> productionKinds();

// The record of kind 179 or 180; nullptr for another kind.
const DocumentKindSettings* productionKind(int docId);
