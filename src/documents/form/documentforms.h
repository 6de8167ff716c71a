#pragma once
// Registers the stock-document windows (the GRN and GDN kinds ...) by name.

#include "core/forms/appframe.h"

void registerDocumentForms(const AddForm& add);
