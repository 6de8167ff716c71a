#pragma once
// One company of an installation made by the setup library, opened as the company selection opens
// it (its first year; the super user; today the year's last day), for tests over an installation
// with several companies (the demo's three).

#include "core/books.h"

#include <QString>

namespace testsupport {

// `error` is set (and the books are incomplete) when a file cannot be opened or the company has no year.
Books companyBooks(const QString& dir, int newId, QString* error);

} // namespace testsupport
