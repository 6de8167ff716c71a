#pragma once
// Registers the goods-dispatch kinds' windows by form name and kind.

#include "core/forms/appframe.h"

void registerGdnForms(const AddForm& add);
