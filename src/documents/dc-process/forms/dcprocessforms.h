#pragma once
// Registers the processing challan's window by form name and kind.

#include "core/forms/appframe.h"

void registerDcProcessForms(const AddForm& add);
