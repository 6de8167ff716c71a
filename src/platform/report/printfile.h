#pragma once

#include "platform/report/template.h"

#include <QString>

namespace report {

// The file a run to a file writes for the print file name: a name without a folder lands in the
// current folder, a folder is found as a template's is, and the file's own name is taken as
// written. A check on the file (is it there, may it be replaced) looks at this one.
QString printFilePath(const QString& printFileName);

// The file a report of that type is written to: a name without an extension gets the type's
// (".pdf", ".txt", ".rtf"), so that the file opens by its name; one with an extension keeps it.
QString withTypeSuffix(const QString& path, FileType type);

} // namespace report
