// PDF files as documents of the engine: a page for each page of the file,
// drawn by poppler, with its text found and copied as other documents' texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "pdf/pdfrecords.h"

namespace ctlbase::pdf {

// The reader of PDF files. A file is scanned first by the helper program
// ctlbase_pdfimport (pages, text, each page drawn once), so that a file the
// library fails on is refused with a reason and ends nothing else; the pages
// are then drawn in this process from the same bytes, at any scale, onto
// pixels, pages of print jobs (as vectors) and metafiles.
std::vector<DocumentReader> PdfReaders();

// The document of a scan of these bytes (kept for drawing).
void BuildPdfDocument(const ScannedPdf& scanned, std::string bytes, const std::string& password, Document& doc);

}  // namespace ctlbase::pdf
