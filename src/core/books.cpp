/*
 * Resolves a plain file name against the program folder held in appPath.
 */
#include "core/books.h"

#include <QDir>

QString Books::file(const QString& name) const
{
    return QDir(appPath).filePath(name);
}
