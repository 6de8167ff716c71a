#pragma once
// Registers the opening stock window by name.

#include "core/forms/appframe.h"

void registerAdjustmentsForms(const AddForm& add);
