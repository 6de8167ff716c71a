#pragma once
// The demo firm: a small engineering works with its suppliers, customers, a job worker, product
// groups and products, written into a fresh company.

#include "setup/installation.h"

#include <QString>

namespace setup {

// The demo firm's details for its company row.
Company demoCompany();

// Adds the demo firm's masters to company newId (its first year oldId) of the installation.
bool addDemoData(const QString& dir, int newId, int oldId, QString* error);

} // namespace setup
