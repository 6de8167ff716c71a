#pragma once
// Registers the Merge dialog by name.

#include "core/forms/appframe.h"

void registerMergeForms(const AddForm& add);
