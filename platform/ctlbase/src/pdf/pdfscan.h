// The PDF scan: a file's pages read through poppler, with their text, and
// each page drawn once at a small size, so that whatever the library would
// do with the file it does here first. The helper program ctlbase_pdfimport
// runs it on the engine's behalf (pdfimport/main.cpp).
#pragma once

#include <functional>
#include <string>

#include "pdf/pdfrecords.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _GError GError;

namespace ctlbase::pdf {

// The document of a PDF file's bytes (which must outlive it), opened with
// the password (empty: none); null with the library's error. (Read through
// a stream: the library's readers of bytes in memory fail on a wrong
// password.)
PopplerDocument* OpenPdf(const std::string& bytes, const std::string& password, GError** error);

// Scans the bytes of a PDF file, opened with the password (empty: none):
// kScanned with the pages, or another status with `why` saying what is wrong
// in a few words. `pageDone` is called after each page; false stops the scan.
ScanStatus ScanPdf(const std::string& bytes, const std::string& password, ScannedPdf& out, std::string& why,
            const std::function<bool()>& pageDone = nullptr);

}  // namespace ctlbase::pdf
