#pragma once
// Registers the process-return GRN's window by form name and kind.

#include "core/forms/appframe.h"

void registerGrnReturnForms(const AddForm& add);
