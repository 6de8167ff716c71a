#pragma once
// The kinds of production document typed without a bill of materials: issue to production (179)
// and receipt from production (180), one window each, as settings records of the stock-document form.

#include "documents/store/kindsettings.h"

#include <QList>

QList<DocumentKindSettings> productionKinds();

// The kinds typed with a bill of materials: issue (181) and receipt (182), one window each.
QList<DocumentKindSettings> bomProductionKinds();

// The record of kind 179, 180, 181 or 182; nullptr for another kind.
const DocumentKindSettings* productionKind(int docId);
