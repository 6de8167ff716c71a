#pragma once
// Registers the stock-document windows (the GRN and GDN kinds ...) by name.

#include "core/forms/appframe.h"
#include "documents/form/linegrid.h"

#include <memory>

// The line grid of the dispatch notes' windows.
std::unique_ptr<DocumentLineGrid> MakeDispatchGrid(QWidget* form);

void registerDocumentForms(const AddForm& add);
