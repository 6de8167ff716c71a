#pragma once
// Shortage (82) and excess (83) of stock as settings records of the stock-document form: a
// header of prefix, number and date only, and a store of their own (documentstore.h) that keeps
// them as a stock header and its lines (stockadjustment.h) with no SP row and no links.

#include "documents/store/kindsettings.h"

const DocumentKindSettings& shortageKind();
const DocumentKindSettings& excessKind();
