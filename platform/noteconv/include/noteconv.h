// The markup conversion library: foreign files into markup files, and markup
// files out to drawing formats.
#pragma once

#define NOTECONV_API extern "C" __attribute__((visibility("default")))

// Format codes of XXXToMarkup, tried by the viewer in the order 7, 5, 9, 6.
#define NOTECONV_FROM_DXF 7    // the entities of an ASCII DXF drawing
#define NOTECONV_FROM_JSON 5   // a JSON list of markup entities
#define NOTECONV_FROM_CODE9 9  // no format in this build
#define NOTECONV_FROM_CODE6 6  // no format in this build

// Formats of MarkupToXXX.
#define NOTECONV_TO_DXF 1  // version 0
#define NOTECONV_TO_DWG 2  // versions 1 R12, 2 R13, 3 R14
#define NOTECONV_TO_DGN 3  // version 0

// Converts source (a file the markup control cannot load) into a markup file
// at output. Non-zero on success; 0 when this format code does not read the
// file, and then nothing is left at output.
NOTECONV_API int XXXToMarkup(int format, const char* documentPath, const char* sourcePath, const char* outputPath);

// Writes the markup file's entities to output in the given format. Non-zero on
// success; 0 on failure (NoteconvLastError says why), leaving no output.
NOTECONV_API int MarkupToXXX(int format, const char* documentPath, const char* markupPath, const char* outputPath,
                             int version, int reserved);

// Why the last call of this thread failed (empty after a success).
NOTECONV_API const char* NoteconvLastError();
