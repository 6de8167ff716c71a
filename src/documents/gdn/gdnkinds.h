#pragma once
// The six goods-dispatch kinds: rejection, line rejection, process return, chargeable, returnable,
// on loan.

#include "documents/gdn/dispatchsettings.h"
#include "documents/store/kindsettings.h"
#include "documents/store/linkrules.h"

#include <QList>
#include <memory>

class WriterSteps;

const QList<DocumentKindSettings>& dispatchKinds();
// The settings of one of them by its form name; nullptr for another name.
const DocumentKindSettings* dispatchKind(const QString& formName);

// Every kind's writer steps and the stock the document issues tested once the number and the rows
// as read are checked, before anything is written: the save of every kind that issues goods.
std::shared_ptr<const WriterSteps> dispatchWriterSteps();

// What every kind that goes out on a delivery challan shares: the challan series' texts, the
// edit/delete password, the number box's keys, the quantity moving stock, the issuing save and the
// dispatch section. A kind sets its caption, header and line rules on top.
DocumentKindSettings dispatchFamilyKind(const QString& formName, int docId);
// The dispatch notes' Load From Link: their lines, the source's boxes by `copy`.
std::shared_ptr<const LinkDraw> DispatchLinkDraw(LinkCopy copy);
