#pragma once

#include "core/workbook/DataFile.h"

// Pieces of the data file's reader and writer that the program does not call from outside the
// reader and writer themselves. The tests, the fuzzers and the benchmarks include them too: they
// hold the reader's quick route to its general rule, and the written bytes without a file.
namespace DataFile {

// Splits a line as comma text, with double quotes around fields that hold blanks or commas.
QStringList splitCommaText(QStringView line);

// Reads by the general rule alone, the file decoded whole before it is split, without the
// shortcut parse() takes for the files it can split as bytes: the reference for that shortcut.
ReadResult parseExact(const QByteArray& bytes, Workbook& workbook);

// The file's bytes, or the reason it cannot be written: a character that Shift-JIS cannot hold
// is refused rather than written mangled.
WriteResult encode(const Workbook& workbook, QByteArray& bytes);

} // namespace DataFile
