#pragma once
// Registers the valued receipts' window, one per kind, by form name and kind.

#include "core/forms/appframe.h"

void registerValuedGrnForms(const AddForm& add);
