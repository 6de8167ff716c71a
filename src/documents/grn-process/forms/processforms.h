#pragma once
// Registers the GRN for process's window by form name and kind.

#include "core/forms/appframe.h"

void registerGrnProcessForms(const AddForm& add);
