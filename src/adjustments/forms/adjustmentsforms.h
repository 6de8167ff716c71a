#pragma once
// Registers the opening stock, shortage and excess windows by name.

#include "core/forms/appframe.h"
#include "documents/form/StockDocumentForm.h"

// The shortage's (82) or excess's (83) line grid, for their settings records of the stock-document form.
StockDocumentForm::GridMaker MakeAdjustmentGrid(int docId);

void registerAdjustmentsForms(const AddForm& add);
