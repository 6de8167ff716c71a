#pragma once
// The resale challan (131): goods sent to a party for resale, recorded by quantity only. One more
// kind of the dispatch family: its numbers, passwords and issuing save are the family's; its rates
// and amounts are computed on the grid for the Net label only and stored as 0.

#include "documents/store/kindsettings.h"

const DocumentKindSettings& resaleChallanKind();
