#pragma once
// The company's year files (OldMst rows of the system file), for checks that must look at every
// year before a master row may go.

#include "platform/db/connection.h"

#include <functional>

// Calls `visit` with a connection to each year file of the company, oldest first, until it returns
// false (then this returns false too). The open year is visited on cnYear. A year whose file is
// missing or cannot be opened stops the walk with "File <name> not found" in `error`; a failed
// read of the years stops it with the read's error.
bool ForEachYearFile(const db::Connection& cnSystem, int newId,
                     const std::function<bool(const db::Connection& year)>& visit, db::Error* error = nullptr);
