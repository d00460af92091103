// What the engine window's sources share: the read of an open request, the
// error of the last call and the helpers of records and paths (engine.cpp),
// the documents a window takes (enginedocs.cpp) and the window procedure
// (enginemsgs.cpp).
#pragma once

#include "engine.h"
#include "ctlbase/panband.h"
#include "ctlbase/panprops.h"

#include <atomic>
#include <memory>
#include <string>

// A document read for a window before the window takes it: the document, or
// why there is none (one that wants another password than the window's keeps
// its path for the file information).
struct PAN_ReadFileRec {
  std::string path;
  std::shared_ptr<ctlbase::Document> doc;
  int error = PAN_ERR_NONE;
  std::string reason;
};

// What a window showed when PAN_CTLM_TAKESNAPSHOT took it: the document (a
// copy, for its display data), or the layers of its page and the entities of
// the bands taken (`bands` of them from band `firstBand` on).
struct PAN_SnapshotRec {
  std::string path;
  std::string description;
  std::shared_ptr<const ctlbase::Document> doc;
  ctlbase::Page page;
  size_t firstBand = 0;
  size_t bands = 0;
};

namespace ctlbase::enginewnd {

// Writes band->nBand of a page's display list from `page`, which holds the
// page's layers and the entities of its bands firstBand to firstBand +
// bands - 1 (band->nBand counts from the page's first band): the error code.
int WriteBand(const Page& page, size_t firstBand, size_t bands, PAN_CtlBand* band);
// Writes a document's display data through a metafile sink: the error code.
int WriteDisplayData(const Document& doc, const std::string& path, IPanMetafileSink* sink);

using ReadResult = PAN_ReadFileRec;

// ---- Records and paths (engine.cpp) ---------------------------------------------

// The error of the last engine call (PAN_GetCtlErrorCode).
extern std::atomic<int> g_error;
// The error a test injected for this message to this window; 0 none.
int InjectedError(HWND hwnd, UINT msg);

// Copies text into a fixed record field, cut to fit and terminated.
void Copy(char* dst, size_t size, const std::string& src);
std::string Utf16To8(const char16_t* s, size_t max);
std::u16string Utf8To16(const std::string& s);
std::string NormalPath(const char* p);
bool PathFits(const char* p);
std::string TooLong(size_t length);
bool Terminated(const char16_t* s, size_t max);
bool RequestPath(const zeph::PAN_CtlSetFile& request, std::string& path, int& error, std::string& reason);

// ---- Documents (enginedocs.cpp) ---------------------------------------------------

void ShowPage(EngineWindow* w, int page);
void Read(ReadResult& r, LoadContext& ctx);
void Prepare(HWND hwnd, const char* password, ReadResult& r, const zeph::PAN_CtlSetFile* request);
int Install(EngineWindow* w, ReadResult&& r, int page, bool metafile);
int LoadInto(EngineWindow* w, const std::string& path, int page, bool metafile,
             const zeph::PAN_CtlSetFile* request);
int OpenDocument(EngineWindow* w, const std::string& path, int page, bool metafile,
                 const zeph::PAN_CtlSetFile* request);
void FillFileProperties(EngineWindow* w, PAN_CtlFileProperties& out);
void FillFileInfo(EngineWindow* w, PAN_CtlFileInfo& fi);

// ---- Messages (enginemsgs.cpp) ------------------------------------------------------

// Engine windows whose state went with the window (for tests).
extern std::atomic<int> g_freedWindows;
LRESULT CALLBACK EngineProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace ctlbase::enginewnd
