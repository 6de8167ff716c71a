#pragma once
// Registers the delivery challans' windows by form name and kind.

#include "core/forms/appframe.h"

void registerDcForms(const AddForm& add);
