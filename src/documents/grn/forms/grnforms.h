#pragma once
// Registers the plain goods-receipt kinds' windows by form name and kind.

#include "core/forms/appframe.h"

void registerGrnForms(const AddForm& add);
