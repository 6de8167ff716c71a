#pragma once
// The five plain goods-receipt kinds: vendor return, resale, sales return, non-master, on loan.

#include "documents/store/kindsettings.h"

#include <QList>

const QList<DocumentKindSettings>& plainGrnKinds();
// The settings of one of them by its form name; nullptr for another name.
const DocumentKindSettings* plainGrnKind(const QString& formName);
