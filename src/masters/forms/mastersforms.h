#pragma once
// The masters' forms library: its one register function, which the program calls at start-up.

#include "core/forms/appframe.h"

void registerMastersForms(const AddForm& add);
