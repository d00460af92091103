// Pen thickness tables of printing: 256 widths in inches (entry 0 the
// default pen, entry n the pen of colour n; 0 or less is not set), read
// from ".pcp" text files and read and written as ".c2t" profile files.
#pragma once

#include <array>
#include <string>

using NyxPenTable = std::array<double, 256>;

// Every entry not set (-1).
void NyxResetPenTable(NyxPenTable& table);
// Reads a ".pcp" file; false (table untouched) when it cannot be read or is
// not valid (fewer than three entry lines, a keyword without a value).
bool NyxReadPcpFile(const char* path, NyxPenTable& table);
// Reads a ".c2t" file: a missing key is not set.
void NyxReadC2tFile(const char* path, NyxPenTable& table);
// Writes the 256 keys of a ".c2t" file in index order.
bool NyxWriteC2tFile(const char* path, const NyxPenTable& table);
// A ".c2t" value: the width with 9 decimals, at least 12 characters wide.
std::string NyxFormatPenWidth(double inches);

// The folder the pen files live in (with a trailing "/"): the program's
// folder unless one was set.
std::string NyxPenFolder();
void NyxSetPenFolder(const char* folder);
// The file of a stored pen file name: only its base name counts (drives,
// folders and ".." are dropped) and it lies in the pen folder; a name
// without extension gets defaultExt. Empty for a name without a base name.
std::string NyxPenFilePath(const char* name, const char* defaultExt);
// The base name of a stored name with its extension, "" when none.
std::string NyxPenFileBaseName(const char* name);
