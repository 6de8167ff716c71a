#pragma once
// The five plain goods-receipt kinds: vendor return, resale, sales return, non-master, on loan.

#include "documents/store/kindsettings.h"

#include <QList>

// What every goods-receipt kind has: its form and captions (linked ones marked "(Linked)"), the
// new-document question and the new party's group.
DocumentKindSettings receiptFamilyKind(const QString& formName, int docId, const QString& caption);

const QList<DocumentKindSettings>& plainGrnKinds();
// The settings of one of them by its form name; nullptr for another name.
const DocumentKindSettings* plainGrnKind(const QString& formName);
