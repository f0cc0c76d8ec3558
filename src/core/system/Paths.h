#pragma once

#include <QString>

// Small path routines for the document's and the settings file's names. Paths use "/" as their
// separator, and every routine looks at characters, never at encoded bytes.

// The path with "/" appended unless it already ends in one; an empty path gives "/".
QString withTrailingSlash(const QString& path);

// The file name: everything after the last "/" (the whole path when there is none).
QString fileNamePart(const QString& path);

// The folder: everything up to and including the last "/" (empty when there is none).
QString folderPart(const QString& path);

// The path with the extension of its file name replaced by `extension` (".ini"), or with
// `extension` appended when the file name has none. A dot in a folder name or at the start of
// the file name is not an extension.
QString withExtension(const QString& path, const QString& extension);
