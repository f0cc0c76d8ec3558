/*
 * Splits and joins path text by the positions of its last slash and last dot, without looking at
 * the disk.
 */
#include "core/system/Paths.h"

namespace {
constexpr QChar pathDelimiter = u'/';
}

QString withTrailingSlash(const QString& path)
{
    if (path.endsWith(pathDelimiter))
        return path;
    return path + pathDelimiter;
}

QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(pathDelimiter) + 1);
}

QString folderPart(const QString& path)
{
    return path.left(path.lastIndexOf(pathDelimiter) + 1);
}

QString withExtension(const QString& path, const QString& extension)
{
    const qsizetype nameStart = path.lastIndexOf(pathDelimiter) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // "a.b/c" has its last dot at 1 and its name at 4, so the extension is appended.
    const bool hasExtension = dot > nameStart;
    return (hasExtension ? path.left(dot) : path) + extension;
}
