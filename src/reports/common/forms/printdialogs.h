#pragma once
// The print dialogs of the masters and the stock documents, opened by name through the main window.

#include "core/forms/appframe.h"

void registerPrintDialogs(const AddForm& add);
