// Text extraction: writes the text of any document the import drivers read,
// or of a markup file, to a plain text file.
#pragma once

#include <cstdint>

extern "C" {
// Sees every piece of text written: (0, 0, length, text), line feeds bare.
typedef int (*TxtExtractSink)(int32_t, int32_t, int32_t, const char*);

// Loads the import drivers on first use and counts the users: 1, or 0 when
// no driver can be loaded.
int InitTxtExtract();
// Writes the document's text to textPath (created anew, lines ended by CR
// LF). 1 when a driver or the markup control read the document; 0 before
// InitTxtExtract, for a null or empty path, a text file that cannot be
// created, or a document nothing reads (the text file is then removed).
int TxtExtract(const char* documentPath, const char* textPath, TxtExtractSink sink);
// Releases one use; the last unloads the drivers. 0 when not initialised.
int TermTxtExtract();
}
