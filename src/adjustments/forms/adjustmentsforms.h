#pragma once
// Registers the opening stock, shortage and excess windows by name.

#include "core/forms/appframe.h"

void registerAdjustmentsForms(const AddForm& add);
