#pragma once

#include <QString>

namespace report {

// The file a run to a file writes for the print file name: a name without a folder lands in the
// current folder, a folder is found as a template's is, and the file's own name is taken as
// written. A check on the file (is it there, may it be replaced) looks at this one.
QString printFilePath(const QString& printFileName);

} // namespace report
