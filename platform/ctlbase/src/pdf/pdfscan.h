// The PDF scan: a file's pages read through poppler, with their text, and
// each page drawn once at a small size, so that whatever the library would
// do with the file it does here first. The helper program ctlbase_pdfimport
// runs it on the engine's behalf (pdfimport/main.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pdf/pdfrecords.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;
typedef struct _GError GError;

namespace ctlbase::pdf {

// The document of a PDF file's bytes (which must outlive it), opened with
// the password (empty: none); null with the library's error. (Read through
// a stream: the library's readers of bytes in memory fail on a wrong
// password.)
PopplerDocument* OpenPdf(const std::string& bytes, const std::string& password, GError** error);

// The library decodes an image whole, whatever size it is drawn at: a page
// that draws images is drawn only while no image the file declares holds
// more than kMaxImagePixels (as raster files are bounded).
constexpr uint64_t kMaxImagePixels = uint64_t(64) << 20;
// The largest image the file's image streams declare (their dictionaries
// are never inside object streams, so they stand in the file's bytes); a
// size that is no plain number counts as larger than any bound.
struct DeclaredImage {
  uint64_t width = 0, height = 0;
  bool unknown = false;
  uint64_t Pixels() const { return unknown ? UINT64_MAX : width * height; }
};
DeclaredImage LargestImage(const std::string& bytes);
// Why the page is not drawn (it draws images and the file declares one
// beyond the bound), or empty.
std::string ImageRefusal(PopplerPage* page, const DeclaredImage& largest);

// Scans the bytes of a PDF file, opened with the password (empty: none):
// kScanned with the pages, or another status with `why` saying what is wrong
// in a few words. `pageDone` is called after each page; false stops the scan.
ScanStatus ScanPdf(const std::string& bytes, const std::string& password, ScannedPdf& out, std::string& why,
            const std::function<bool()>& pageDone = nullptr);

}  // namespace ctlbase::pdf
