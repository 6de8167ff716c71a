#pragma once
// Clearing the party-wise rates of a company's products.

#include "core/saves.h"
#include "platform/db/connection.h"

#include <functional>

// In the caller's transaction on the masters connection: the purchase rates (which 1), the sales
// rates (2) or both (3) of every PrtyWRate row of the company's products become 0, and the rows
// left with neither rate go. `progress` (may be empty) hears the product count and then each
// product done.
SaveResult ResetPartyRates(const db::Connection& masters, int newId, int which,
                           const std::function<void(int done, int total)>& progress = {});
