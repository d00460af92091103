// File-type detection: the type of a file (its MIME type) and the engine's
// name for its format (empty when no reader of the engine takes it).
#pragma once

extern "C" {
// Once before FileType, and TermFileType at the end.
void InitFileType();
// Fills the two 260-byte buffers; 1 when the file was examined, else 0.
int FileType(const char* path, char* type, char* format);
void TermFileType();
}
