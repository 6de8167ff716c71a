#pragma once
// The six goods-dispatch kinds: rejection, line rejection, process return, chargeable, returnable,
// on loan.

#include "documents/gdn/dispatchsettings.h"
#include "documents/store/kindsettings.h"

#include <QList>

const QList<DocumentKindSettings>& dispatchKinds();
// The settings of one of them by its form name; nullptr for another name.
const DocumentKindSettings* dispatchKind(const QString& formName);
