#pragma once
// Rounding an amount to a step, by the company's rule or a given step code.

#include "platform/db/connection.h"

// value rounded to a multiple of stepValue: mode 1 up unless on a step, 2 to the nearest (half
// up); any other mode gives 0. A mode of 0 counts as 1 and the caller's variable becomes 1.
double RoundToMultiple(double stepValue, double value, int& mode);

// The whole part of value plus its fraction rounded by a step code: "0" none, "1" 0.05, "2" 0.1,
// "3" 0.2, "4" 0.25, "5" 0.5, "6" 1. Code -1 takes step and mode from characters 4 and 5 of the
// company's option string on `system`; another code rounds up by that code. An unknown step code
// is reported and leaves value unchanged.
double ApplyRounding(const db::Connection& system, int newId, double value, long code);

// True whatever it is given: a test that always holds, for a caller that needs one.
template <class T>
bool AlwaysTrue(const T&)
{
    return true;
}
