#pragma once
// One company of an installation made by the setup library, opened as the company selection opens
// it (its first year; the super user; today the year's last day), for tests over an installation
// with several companies (the demo's three).

#include "core/books.h"
#include "setup/installation.h"

#include <QString>

namespace testsupport {

// `error` is set (and the books are incomplete) when a file cannot be opened or the company has no year.
Books companyBooks(const QString& dir, int newId, QString* error);

// The demo installation with its three companies, over the year from 1 April 2024, made in `folder`
// as `palmor-setup --demo` makes it; false with `error` set when it could not be made.
bool makeDemoShowcase(const QString& folder, QString* error, setup::Result* made = nullptr);

} // namespace testsupport
