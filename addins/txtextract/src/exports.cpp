// The library's exports: loading the drivers and counting users, and one
// extraction from the document to the text file.
#include <txtextract/txtextract.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <baseio.h>

#include "extract.h"
#include "markup.h"

namespace txtextract {
namespace {

// Runs one extraction from a document path to a finished text file, between calls that load and
// unload the drivers. g_uses counts the users, and TxtExtract refuses to work while it is 0. An
// extraction first offers the document to the markup reader, then to the drivers, whose reported
// kind decides how pages and items are walked. Each pass over a page ends with a flush, so its
// pending text is written before the next begins.
int g_uses = 0;

std::u16string Wide(const char* s) { return zeph::StringEncoding::MultiByteToUnicode(s); }

void RunPage(Extraction& x) {
  PAN_BeginFile(&x.record, &x.table);
  PAN_ProcessFile(&x.record, &x.table);
  PAN_EndFile(&x.record, &x.table);
  FlushLine(x);
}

// Runs the document through its driver; false when no driver reads it.
bool ExtractWithDrivers(Extraction& x) {
  DriverFileRecord& r = x.record;
  DriverCallbackTable* t = &x.table;
  x.transforms.clear();
  x.current = -1;
  x.saved.clear();
  std::u16string path = Wide(r.path);
  if (path.size() > 320) path.resize(320);
  if (!PAN_QueryFile(path.c_str(), &r, t, -1, 1, 0)) {
    PAN_FinalizeFile(&r, t);
    return false;
  }
  // Starts an empty resource set, so WriteResolvedReferences lists nothing registered in the one
  // TxtExtract built before the query.
  BuildResourceFactory(x);
  if (r.kind == DRV_KIND_DATABASE || r.kind == DRV_KIND_SPREADSHEET || r.kind == DRV_KIND_ARCHIVE) {
    for (int page = 1; page <= r.pageCount; ++page) {
      r.page = page;
      // Page 1 was queried above. With 3 pages, pages 2 and 3 are queried here, and the last is
      // terminated after the branches.
      if (page > 1) PAN_QueryFile(path.c_str(), &r, t, -1, 1, 0);
      if (r.flags & DRV_FLAG_WHOLE_RANGE) {
        r.itemCount = r.range[3] - r.range[1] + 1;
        RunPage(x);
      } else {
        for (r.item = 0; r.item < r.range[3]; ++r.item) RunPage(x);
        r.item = 0;
      }
      if (r.pageCount > 1 && page < r.pageCount) PAN_TerminateFile(&r, t);
    }
  } else if (r.kind == DRV_KIND_VECTOR && (r.flags & DRV_FLAG_LAYOUTS)) {
    r.page = 1;
    // Closes the first query, since the loop opens and closes the file for each page; the query
    // after the loop pairs with the final PAN_TerminateFile.
    PAN_TerminateFile(&r, t);
    int last = 0;
    do {
      PAN_QueryFile(path.c_str(), &r, t, -1, 1, 0);
      if (!(r.flags & DRV_FLAG_SKIP_PAGE)) {
        PAN_BeginFile(&r, t);
        last = PAN_ProcessFile(&r, t);
        PAN_EndFile(&r, t);
      }
      ++r.page;
      PAN_TerminateFile(&r, t);
      FlushLine(x);
    } while ((r.pageCount <= 0 || r.page <= r.pageCount) && last != DRV_PROCESS_LAST_PAGE);
    r.page = 1;
    PAN_QueryFile(path.c_str(), &r, t, -1, 1, 0);
  } else {
    RunPage(x);
  }
  PAN_TerminateFile(&r, t);
  PAN_FinalizeFile(&r, t);
  r.table = nullptr;
  WriteResolvedReferences(x);
  return true;
}

}  // namespace
}  // namespace txtextract

using namespace txtextract;

extern "C" {

int InitTxtExtract() {
  if (g_uses <= 0) {
    if (LoadPAFSImportDLLS("nyxwin.ini", "Import PAFS") <= 0) return 0;
    g_uses = 0;
  }
  return ++g_uses, 1;
}

int TxtExtract(const char* documentPath, const char* textPath, TxtExtractSink sink) {
  if (g_uses <= 0 || !documentPath || !*documentPath || !textPath || !*textPath) return 0;
  FILE* out = std::fopen(textPath, "wb");
  if (!out) return 0;
  auto x = std::make_unique<Extraction>();
  DriverFileRecord& r = x->record;
  r.output = out;
  r.sink = sink;
  BuildDriverCallbacks(x->table);
  r.table = &x->table;
  r.page = r.item = r.selector = r.itemCount = r.pageCount = r.nesting = 1;
  std::strncpy(r.path, documentPath, sizeof r.path - 1);
  BuildResourceFactory(*x);
  // The drivers are tried only when the markup reader declines the document.
  bool read = ExtractMarkupFile(*x) || ExtractWithDrivers(*x);
  // Must come before output is cleared, or the last pending text would miss the file.
  FlushLine(*x);
  r.table = nullptr;
  r.output = nullptr;
  std::fclose(out);
  if (!read) {
    // Nothing read the document: no empty text file is left behind.
    PanUnlink(textPath);
    return 0;
  }
  return 1;
}

int TermTxtExtract() {
  if (g_uses <= 0) return 0;
  if (g_uses-- == 1) {
    UnLoadPAFSImportDLLS();
    DestroyMarkupControl();
  }
  return 1;
}

}  // extern "C"
