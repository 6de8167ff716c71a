#pragma once
// The company's year files (OldMst rows of the system file), for checks that must look at every
// year before a master row may go.

#include "platform/db/connection.h"

#include <functional>

// Calls `visit` with a connection to each year file of the company and the year's OldId, oldest
// first, until it returns false (then this returns false too). The open year is visited on cnYear.
// A year whose file is missing or cannot be opened stops the walk with "File <name> not found" in
// `error` (number -1); a failed read of the years stops it with the read's error.
bool ForEachYearFile(const db::Connection& cnSystem, int newId,
                     const std::function<bool(const db::Connection& year, int oldId)>& visit,
                     db::Error* error = nullptr);

// The box of a year file that could not be opened, as the delete checks show it.
void ReportYearFileNotFound(const db::Error& e);
