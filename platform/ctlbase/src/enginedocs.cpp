// The documents of an engine window: an open request read, readied (the
// password, the missing resources) and taken by the window, and the file's
// information and properties.
#include "engine.h"
#include "enginewnd.h"
#include "engineview.h"

#include "ctlbase/panresource.h"
#include "drawing/dwgreader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ctlbase {

using namespace engineview;
using namespace enginewnd;

namespace {

// ---- Notifications and events -----------------------------------------------

class WindowLoad : public LoadContext {
 public:
  explicit WindowLoad(EngineWindow* w) : w_(w) {}
  bool Progress(const char* status) override {
    Notify(w_, PAN_CTLN_STATUSTEXT, 0, reinterpret_cast<LPARAM>(status));
    return KeepGoing(w_);
  }

 private:
  EngineWindow* w_;
};

// ---- Resources of an open request ------------------------------------------------

// One missing resource as the resolver of the open request sees it. External
// references (types 3 and 4) also name their file, whose path may be set.
class EngineResource : public IPanResourceInfo {
 public:
  EngineResource(const Resource& r, std::string folder) : r_(r), folder_(std::move(folder)) {}
  std::u16string GetStringID() const override { return Utf8To16(r_.name); }
  int32_t GetType() const override { return r_.type; }
  std::u16string GetName() const override { return Utf8To16(r_.name); }
  std::u16string GetRegExPattern() const override { return {}; }
  std::u16string GetSearchPaths() const override { return Utf8To16(folder_); }
  int32_t GetMaxResults() const override { return 1; }
  std::string GetMagicString() const override { return {}; }
  std::u16string GetIdentifier() const override { return Utf8To16(r_.path); }
  void SetLocations(const std::vector<Location>& l) override { locations_ = l; }
  std::vector<Location> GetLocations() const override { return locations_; }
  bool WantsResolving() const override { return true; }
  bool WantsNamedFiles() const override { return r_.type == 3 || r_.type == 4; }
  size_t GetNamedFileCount() const override { return WantsNamedFiles() ? 1 : 0; }
  std::u16string GetNamedFileName(size_t) const override { return Utf8To16(r_.path); }
  void SetNamedFilePath(size_t, const std::u16string& path) override { namedPath_ = path; }

  // Where the resolver found the resource: its first location, else the path
  // given to its named file; empty when not found.
  std::u16string Found() const { return !locations_.empty() ? locations_.front().path : namedPath_; }

 private:
  const Resource& r_;
  std::string folder_;
  std::vector<Location> locations_;
  std::u16string namedPath_;
};

class EngineResourceContext : public IPanResourceContext {
 public:
  EngineResourceContext(const std::string& path, HWND hwnd, CResourceTracker* tracker, void* value)
      : path_(Utf8To16(path)), hwnd_(hwnd), tracker_(tracker), value_(value) {}
  std::u16string GetDocumentPath() const override { return path_; }
  void* GetWindow() const override { return hwnd_; }
  CResourceTracker* GetTracker() const override { return tracker_; }
  void* GetContextValue() const override { return value_; }

 private:
  std::u16string path_;
  HWND hwnd_;
  CResourceTracker* tracker_;
  void* value_;
};

}  // namespace

void ResolveAll(HWND hwnd, Document& doc, const std::string& path, const zeph::PAN_CtlSetFile& request) {
  std::string folder = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  std::vector<std::unique_ptr<EngineResource>> wanted;
  std::vector<Resource*> sources;
  for (auto& r : doc.resources) {
    if (!r.missing) continue;
    wanted.push_back(std::make_unique<EngineResource>(r, folder));
    sources.push_back(&r);
  }
  if (wanted.empty()) return;
  std::vector<IPanResourceInfo*> list;
  for (auto& r : wanted) list.push_back(r.get());
  EngineResourceContext context(path, hwnd, request.pTracker, request.pContext);
  request.pfnResolveResources(list, &context, false);
  for (size_t i = 0; i < wanted.size(); ++i) {
    std::u16string found = wanted[i]->Found();
    if (found.empty()) continue;
    sources[i]->resolved = Utf16To8(found.c_str(), found.size());
    sources[i]->missing = false;
  }
}

namespace enginewnd {

// ---- Documents ------------------------------------------------------------------

void ShowPage(EngineWindow* w, int page) {
  w->page = page;
  w->block = 0;
  w->extents = PageRange(w);
}

// Reads the document of r.path (on any thread).
void Read(ReadResult& r, LoadContext& ctx) {
  r.doc = LoadDocument(r.path, ctx, r.error);
  if (!r.doc) r.reason = ctx.reason.empty() ? LoadErrorText(r.error) : ctx.reason;
}

// Readies a document just read for the window as the open request asks (on
// any thread): the window's password is checked (null: asked of the window,
// only for a document that has one), then the missing resources go to the
// request's resolver.
void Prepare(HWND hwnd, const char* password, ReadResult& r, const zeph::PAN_CtlSetFile* request) {
  if (!r.doc) return;
  if (!r.doc->password.empty()) {
    std::vector<char> asked;
    if (!password) {
      asked.assign(1024, '\0');
      SendMessageA(hwnd, PAN_CTLM_GETPASSWORD, asked.size(), reinterpret_cast<LPARAM>(asked.data()));
      password = asked.data();
    }
    if (r.doc->password != password) {
      r.doc.reset();
      r.error = PAN_ERR_PASSWORD;
      r.reason = LoadErrorText(PAN_ERR_PASSWORD);
      return;
    }
  }
  Document& doc = *r.doc;
  if (request && request->pfnResolveResources) {
    ResolveAll(hwnd, doc, r.path, *request);
  } else if (request && request->pfnResolve) {
    for (auto& res : doc.resources) {
      if (!res.missing) continue;
      PAN_RESOURCEINFO info{};
      info.nType = res.type;
      Copy(info.szName, sizeof info.szName, res.name);
      Copy(info.szPath, sizeof info.szPath, res.path);
      info.nFound = 0;
      if (request->pfnResolve(&info, request->pContext) && info.szResolved[0]) {
        info.szResolved[sizeof info.szResolved - 1] = 0;
        res.resolved = info.szResolved;
        res.missing = false;
      }
    }
  }
  if (request) drawing::ShowResolvedImages(doc);
}

// The window takes what was read: the document, or the reason there is none.
int Install(EngineWindow* w, ReadResult&& r, int page, bool metafile) {
  if (r.error == PAN_ERR_PASSWORD) {
    // Refused: the window shows nothing but tells that a password is wanted.
    w->doc.reset();
    w->lockedPath = r.path;
    w->reason = r.reason;
    return PAN_ERR_PASSWORD;
  }
  if (!r.doc) {
    w->reason = r.reason;
    return r.error;
  }
  w->lockedPath.clear();
  bool inPlace = w->doc != nullptr;
  w->doc = std::move(r.doc);
  const std::string& path = r.path;
  // A streaming metafile shows the document it was made of.
  w->path = w->doc->sourcePath.empty() ? path : w->doc->sourcePath;
  w->fromMetafile = metafile || !w->doc->sourcePath.empty();
  struct stat st {};
  if (stat(w->path.c_str(), &st) == 0) {
    w->fileSize = int32_t(std::min<long long>(st.st_size, INT32_MAX));
    w->fileDate = int32_t(st.st_mtime);
  } else {
    w->fileSize = w->fileDate = 0;
  }
  w->rotation = 0;
  w->flip = 0;
  // The camera of the document before goes with it too.
  w->hasCamera = false;
  // The ECAD state of the document before goes with it.
  w->removedEntities.clear();
  w->entityHighlights.clear();
  w->highlightGroups.clear();
  SetEye(w, CPanTransform());
  // Without a page asked for (0 or 0xFFFF), the document's own.
  int start = std::clamp(w->doc->startPage, 1, int(w->doc->pages.size()));
  ShowPage(w, page >= 1 && page <= int(w->doc->pages.size()) ? page : start);
  InvalidateRect(w->hwnd, nullptr, FALSE);
  Notify(w, PAN_CTLN_FILEOPENED, 0, reinterpret_cast<LPARAM>(w->path.c_str()));
  // Every finished load reports the update; a document that replaced
  // another in the window says so.
  Notify(w, PAN_CTLN_UPDATED, 0, inPlace ? PAN_UPDATED_NEWFILE : 0);
  return PAN_ERR_NONE;
}

int LoadInto(EngineWindow* w, const std::string& path, int page, bool metafile,
             const zeph::PAN_CtlSetFile* request) {
  w->reason.clear();
  if (path.empty()) {
    // Unloading.
    w->doc.reset();
    w->path.clear();
    w->lockedPath.clear();
    InvalidateRect(w->hwnd, nullptr, FALSE);
    return PAN_ERR_NONE;
  }
  WindowLoad ctx(w);
  ctx.password = w->password;
  ReadResult r;
  r.path = path;
  w->working = true;
  struct Done {
    EngineWindow* w;
    ~Done() {
      w->working = false;
      Notify(w, PAN_CTLN_STATUSTEXT, 0, reinterpret_cast<LPARAM>(""));
    }
  };
  {
    Done done{w};
    Read(r, ctx);
  }
  Prepare(w->hwnd, w->password.c_str(), r, request);
  return Install(w, std::move(r), page, metafile);
}

// An open request; the window keeps its outcome and reason for the host. A
// request that another one interrupted from inside the event callback ends
// last, so the outcome is that of the request the host made first.
int OpenDocument(EngineWindow* w, const std::string& path, int page, bool metafile,
                 const zeph::PAN_CtlSetFile* request) {
  int error = LoadInto(w, path, page, metafile, request);
  w->openError = error;
  if (error == PAN_ERR_NONE) w->reason.clear();
  return error;
}

void FillFileProperties(EngineWindow* w, PAN_CtlFileProperties& out) {
  const std::vector<FileProperty> none;
  const auto& all = w->doc ? w->doc->properties : none;
  out.nCount = uint32_t(all.size());
  if (!out.pItems) return;
  auto put = [](WCHAR* to, size_t room, const std::u16string& from) {
    size_t n = std::min(from.size(), room - 1);
    std::memcpy(to, from.data(), n * sizeof(WCHAR));
    to[n] = 0;
  };
  for (uint32_t i = 0; i < out.nMax && i < out.nCount; ++i) {
    put(out.pItems[i].szName, 64, all[i].name);
    put(out.pItems[i].szValue, 256, all[i].value);
  }
}

void FillFileInfo(EngineWindow* w, PAN_CtlFileInfo& fi) {
  std::memset(&fi, 0, sizeof fi);
  if (!w->doc && !w->lockedPath.empty()) {
    Copy(fi.szFile, sizeof fi.szFile, w->lockedPath);
    fi.dwHints = PAN_HINT_PASSWORD;
    return;
  }
  if (!w->doc) return;
  const Document& d = *w->doc;
  fi.nType = d.kind;
  Copy(fi.szFile, sizeof fi.szFile, w->path);
  fi.nSize = w->fileSize;
  fi.nDate = w->fileDate;
  Copy(fi.szDesc, sizeof fi.szDesc, d.description);
  fi.Coords = ToRect(d.pages.empty() ? CPanRange() : d.pages[0].extents);
  fi.nColorDepth = d.colorDepth;
  fi.nPages = int32_t(d.pages.size());
  fi.dwHints = d.hints | (d.pages.size() > 1 ? PAN_HINT_MULTIPAGE : 0) | (d.password.empty() ? 0 : PAN_HINT_PASSWORD);
  if (const Page* p = CurrentPage(w)) fi.dwHints |= p->hints;
  fi.Insert.Offset = {d.insertion.offset.x, d.insertion.offset.y, d.insertion.offset.z};
  fi.Insert.Scale = {d.insertion.scale.x, d.insertion.scale.y, d.insertion.scale.z};
  fi.Insert.Resolution = {d.insertion.resolution.x, d.insertion.resolution.y, d.insertion.resolution.z};
  fi.Insert.Rotation = d.insertion.rotation;
  fi.Insert.nFlip = d.insertion.flip;
  fi.Insert.nUnits = d.insertion.units;
  fi.Insert.nPage = int16_t(w->page);
  fi.bFromMetafile = w->fromMetafile ? 1 : 0;
}

}  // namespace enginewnd

}  // namespace ctlbase
