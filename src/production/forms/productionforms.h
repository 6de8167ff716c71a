#pragma once
// Registers production's windows by form name and kind.

#include "core/forms/appframe.h"

void registerProductionForms(const AddForm& add);
