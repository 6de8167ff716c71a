#pragma once
// The sales challan window's two kinds: the challan for sale (128) and the issue to departments
// (209), which names a department where the sale names a party.

#include "documents/store/kindsettings.h"

#include <QList>

const QList<DocumentKindSettings>& salesChallanKinds();
// The settings of one of them by its kind; nullptr for another kind.
const DocumentKindSettings* salesChallanKind(int docId);

// What every delivery challan kind has: the dispatch family's settings numbered over the shared
// dispatch series, its captions (linked: two spaces when drawn, three when shown), a source's
// order and transport details drawn, no DC boxes, the invoice boxes only where `invoice` says, and
// the strict checks' boxes.
DocumentKindSettings challanKind(const QString& formName, int docId, const QString& caption, bool invoice);
