#pragma once
// Registers the delivery challans' windows by form name and kind: the sales challan and the resale
// challan.

#include "core/forms/appframe.h"

void registerDcForms(const AddForm& add);
