// XXXToMarkup and MarkupToXXX.
#include <noteconv.h>

#include <cstdio>
#include <filesystem>

#include <notelib/replacefile.h>

#include "formats.h"

namespace {
// One string per thread, so conversions running on different threads do not overwrite each other's
// reason.
thread_local std::string g_error;

// Returns 0, the failure value of both conversions, so a caller can record the reason and leave in
// one statement.
int Fail(const std::string& why) {
  g_error = why;
  return 0;
}

}  // namespace

int XXXToMarkup(int format, const char* documentPath, const char* sourcePath, const char* outputPath) {
  (void)documentPath;
  g_error.clear();
  // The pointers are tested before they are dereferenced, so null and empty names end in the same
  // refusal.
  if (!sourcePath || !outputPath || !*sourcePath || !*outputPath) return Fail("no file named");
  std::vector<noteconv::NewEntity> entities;
  bool read = false;
  switch (format) {
    case NOTECONV_FROM_DXF: read = noteconv::ReadDxf(sourcePath, entities); break;
    case NOTECONV_FROM_JSON: read = noteconv::ReadJson(sourcePath, entities); break;
    default: return Fail("format code " + std::to_string(format) + " reads no files in this build");
  }
  if (!read) return Fail(std::string(sourcePath) + " is not of format " + std::to_string(format));
  std::string error;
  if (!noteconv::WriteMarkup(entities, outputPath, error)) return Fail(error);
  return 1;
}

int MarkupToXXX(int format, const char* documentPath, const char* markupPath, const char* outputPath, int version,
                int reserved) {
  (void)documentPath;
  (void)reserved;
  g_error.clear();
  if (!markupPath || !outputPath || !*markupPath || !*outputPath) return Fail("no file named");
  if (format == NOTECONV_TO_DGN) return Fail("markups are not exported to DGN: the drawing library reads DGN only");
  if (format != NOTECONV_TO_DXF && format != NOTECONV_TO_DWG)
    return Fail("unknown export format " + std::to_string(format));
  // Only the DXF version is checked here; WriteDwg checks its own, which must be 1 to 3.
  if (format == NOTECONV_TO_DXF && version != 0) return Fail("DXF export has version 0 only");
  std::vector<noteconv::Item> items;
  std::vector<std::string> layers;
  std::string error;
  if (!noteconv::ReadMarkup(markupPath, items, layers, error)) return Fail(error);
  if (format == NOTECONV_TO_DWG) {
    // A std::string cannot be built from null, so a null document becomes an empty name, which
    // WriteDwg refuses with its own message.
    if (!noteconv::WriteDwg(documentPath ? documentPath : "", items, version, outputPath, error)) return Fail(error);
    return 1;
  }
  const std::string dxf = noteconv::DxfOf(items, layers);
  if (!notelib::ReplaceFile(outputPath, dxf.data(), dxf.size(), error)) return Fail(error);
  return 1;
}

// The pointer leads into this thread's string, and the next conversion on the thread clears it, so
// copy the text if it has to last.
const char* NoteconvLastError() { return g_error.c_str(); }
