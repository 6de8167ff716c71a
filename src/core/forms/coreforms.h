#pragma once
// The core's forms library: its one register function, which the program calls at start-up.

#include "core/forms/appframe.h"

void registerCoreForms(const AddForm& add);
