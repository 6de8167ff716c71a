#pragma once
// Shortage (82) and excess (83) of stock as settings records of the stock-document form: a
// header of prefix, number and date only, and a store of their own (documentstore.h) that keeps
// them as a stock header and its lines (stockadjustment.h) with no SP row and no links.

#include "documents/store/kindsettings.h"

#include <functional>

const DocumentKindSettings& shortageKind();
const DocumentKindSettings& excessKind();

// The stock headers' pick list the kinds' Search runs (their `search.pick`): a window, so the
// adjustments' windows set it when they are registered (registerAdjustmentsForms).
using StockHeaderPick = std::function<void(const Books& books, int docId, QObject* form)>;
void setStockHeaderPick(StockHeaderPick pick);
