// The engine window's answers to the engine messages and its window
// procedure.
#include "engine.h"
#include "enginewnd.h"
#include "engineview.h"

#include <gdi/gdiextra.h>
#include "viewcore/panprintsettings.h"
#include "model3d/modelmsgs.h"

#include "attrs/entityattrs.h"
#include "attrs/globalattrs.h"
#include "print/printing.h"
#include "select/copy.h"
#include "select/hits.h"
#include "select/selection.h"
#include "text/textops.h"
#include "ctlbase/pantext.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panband.h"
#include "textlib/charcache.h"
#include "viewcore/panstorage.h"
#include "ctlbase/panmeta.h"
#include "ctlbase/panprops.h"
#include "ctlbase/panstyle.h"
#include "ctlbase/panresource.h"
#include "drawing/dwgreader.h"
#include "model3d/queries.h"
#include "ctlbase/model3d.h"
#include "ecad/ecadmodel.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include <wingdi.h>

namespace ctlbase {

using namespace engineview;
using namespace enginewnd;

namespace {

// The page shown when it streams as a display list (a 2D page of a document
// that is no 3D model or design), else null.
const Page* StreamedPage(EngineWindow* w) {
  // TAKESNAPSHOT, GETNUMDISPLAYLISTS and GETMETAFILEBAND share this test, so a page that reports a
  // display list is also one whose bands can be fetched. Change the condition here rather than in
  // one of those handlers, or the three will disagree.
  const Page* p = CurrentPage(w);
  return p && w->doc && !w->doc->model && !w->doc->ecad ? p : nullptr;
}

// The bands of a streamed page's display list: kBandEntities entities a
// band, at least one.
size_t BandCount(const Page& p) { return std::max<size_t>(1, (p.entities.size() + kBandEntities - 1) / kBandEntities); }

// The text strings of a document, as PAN_CTLM_GETSTRING hands them out.
class StringEnum : public IPanStringEnum {
 public:
  // The texts are taken by value and moved in, so the enumerator owns them. It stays usable after
  // the window changes page, loads another document or closes.
  explicit StringEnum(std::vector<std::u16string> texts) : texts_(std::move(texts)) {}
  bool IsValid() const override { return at_ < texts_.size(); }
  // Returns a reference, so past the end it needs an object that outlives the call: the static
  // empty string. A reference to a real text lives as long as the enumerator does.
  const std::u16string& Current() const override {
    static const std::u16string none;
    return IsValid() ? texts_[at_] : none;
  }
  void Next() override {
    // The position stops at the size of the list, so extra calls past the end change nothing and
    // IsValid stays false.
    if (IsValid()) ++at_;
  }

 private:
  std::vector<std::u16string> texts_;
  size_t at_ = 0;
};


// ---- Lists ------------------------------------------------------------------------

// Layer list of a page: 0 and 0xFFFF name the current page.
Page* LayerPage(EngineWindow* w, WPARAM wp) {
  if (!w->doc) return nullptr;
  // The word above the record count carries the page. For wp 0x00020005 this gives page 2, and the
  // callers read 5 records from the low word.
  int page = int((wp >> 16) & 0xFFFF);
  if (page == 0 || page == 0xFFFF) page = w->page;
  // Checked after the substitution above, so a current page outside the document also gives null.
  // The callers turn null into PAN_ERR_NOPAGE when a document is loaded, and into an empty answer
  // without one.
  if (page < 1 || page > int(w->doc->pages.size())) return nullptr;
  return &w->doc->pages[size_t(page - 1)];
}

// Serves the usual two-step query. With no buffer or a count of 0 it returns the full number of
// items and writes nothing; otherwise it fills as many records as fit and returns how many. With
// 10 items, count 0 answers 10, count 4 answers 4 and count 20 answers 10. The buffer must hold at
// least the smaller of count and the list size.
template <class Item, class Fill>
LRESULT FillList(const std::vector<Item>& items, size_t count, void* buffer, Fill fill) {
  if (!buffer || count == 0) return LRESULT(items.size());
  size_t n = std::min(count, items.size());
  for (size_t i = 0; i < n; ++i) fill(items[i], i);
  return LRESULT(n);
}

// Fills one record for both GETBOOKMARKS and GETBOOKMARKINFO. The name is cut to 259 UTF-16 units
// and gets no explicit terminator: the zero after it comes from the memset, which therefore has to
// stay first.
void FillBookmark(const Bookmark& b, PAN_BOOKMARK& r) {
  std::memset(&r, 0, sizeof r);
  r.nID = int32_t(b.id);
  r.nLevel = b.level;
  r.nState = b.state;
  size_t n = std::min<size_t>(b.name.size(), 259);
  std::memcpy(r.szName, b.name.data(), n * sizeof(char16_t));
  Copy(r.szTarget, sizeof r.szTarget, b.target);
}

// ---- The message handler ------------------------------------------------------------

struct Answer {
  // EngineProc returns this value to the sender, while the error goes separately into g_error. A
  // zero result alone does not tell failure from an empty answer.
  LRESULT result = 0;
  int error = PAN_ERR_NONE;
};

// The answer to a bad parameter: the answer so far, with PAN_ERR_BADPARAM.
// The families of messages below answer through Handle's answer and this.
struct Bad {
  // A reference to the Answer that lives in Handle. Bad is passed by value to the families, yet
  // every copy still marks that same answer, and a result written before the call is kept.
  Answer& a;
  Answer operator()() const {
    a.error = PAN_ERR_BADPARAM;
    return a;
  }
};
// The engine and the window: its information, the formats it reads and
// copies, copying and printing, its status, capability and mode words,
// mouse actions and clones.
std::optional<Answer> HandleWindow(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, Answer& a, Bad bad) {
  // As in the other families, nullopt from the default branch means the message is not one of
  // these, and Handle goes on to the next family. An engaged answer ends the search, even when it
  // carries an error.
  void* l = reinterpret_cast<void*>(lp);
  switch (msg) {
    case PAN_CTLM_GETINFO: {
      if (!l) return bad();
      auto* info = static_cast<PAN_CtlInfo*>(l);
      info->nType = w->doc ? w->doc->kind : PAN_KIND_NONE;
      info->nReserved = 0;
      return a;
    }
    case PAN_CTLM_GETFILEFMTS: {
      if (!l) return bad();
      auto* list = static_cast<PAN_CtlFileFmtList*>(l);
      // The list is emptied before anything can fail, so a caller that gets an error, or an engine
      // without readers, sees no formats and a null handle instead of its own old values.
      list->nFormats = 0;
      list->hFormats = nullptr;
      const auto& readers = Readers();
      if (readers.empty()) return a;
      // The block goes to the caller through hFormats and is not freed here. It is movable, so its
      // address is valid just between GlobalLock and GlobalUnlock, and the caller has to lock the
      // handle again to read the records.
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, readers.size() * sizeof(PAN_CtlFileFmt));
      if (!block) {
        a.error = PAN_ERR_BADPARAM;
        return a;
      }
      auto* f = static_cast<PAN_CtlFileFmt*>(GlobalLock(block));
      for (size_t i = 0; i < readers.size(); ++i) {
        Copy(f[i].szDesc, sizeof f[i].szDesc, readers[i].name);
        Copy(f[i].szExt, sizeof f[i].szExt, readers[i].extensions);
        f[i].nKind = readers[i].kind;
      }
      GlobalUnlock(block);
      list->nFormats = WORD(readers.size());
      list->hFormats = block;
      a.result = list->nFormats;
      return a;
    }
    case PAN_CTLM_GETCLPBRDFMTS: {
      if (!l) return bad();
      auto* list = static_cast<PAN_CtlClpbrdFmtList*>(l);
      // Clearing the record sets the counter that the loop below uses as its write position.
      // Formats beyond the size of the fixed array are dropped, and the result counts those
      // stored.
      std::memset(list, 0, sizeof *list);
      for (UINT f : CopyFormats(w))
        if (list->nFormats < int32_t(std::size(list->Formats))) list->Formats[list->nFormats++] = f;
      a.result = list->nFormats;
      return a;
    }
    case PAN_CTLM_COPY:
      a.error = CopyToClipboard(w, DWORD(lp));
      return a;
    case PAN_CTLM_VALIDATEMARGINS:
    case PAN_CTLM_PRINTPREVIEW:
    case PAN_CTLM_PRINT: {
      if (!l) return bad();
      auto& options = *static_cast<PAN_CtlPrintOptions*>(l);
      int page = int(wp & 0xFFFF);
      // Of these three messages just an actual print marks the window as working, which makes
      // GETSTATUS answer 1 for its duration. Checking margins and laying out a preview do not.
      w->working = msg == PAN_CTLM_PRINT;
      a.error = msg == PAN_CTLM_VALIDATEMARGINS ? ValidateMargins(w, options)
                : msg == PAN_CTLM_PRINTPREVIEW  ? LayOutSheets(w, page, options)
                                                : PrintPage(w, page, options);
      w->working = false;
      return a;
    }
    case PAN_CTLM_SETFORMATDEVICE:
      w->formatDevice = WORD(wp);
      return a;
    case PAN_CTLM_GETSTATUS: {
      // Work in progress outranks the closed state: a closed window that is still inside a long
      // request answers 1, and -1 once that request is over.
      int32_t status = w->busy || w->working ? 1 : w->closed ? -1 : 0;
      if (l) *static_cast<int32_t*>(l) = status;
      a.result = status;
      return a;
    }
    case PAN_CTLM_GETCAPS:
    case PAN_CTLM_GETMODE: {
      // WPARAM is unsigned, so this single comparison also turns away negative indexes before the
      // four-element arrays are touched.
      if (wp >= 4 || !l) return bad();
      DWORD v = msg == PAN_CTLM_GETCAPS ? w->caps[wp] : w->modes[wp];
      *static_cast<DWORD*>(l) = v;
      a.result = LRESULT(v);
      return a;
    }
    case PAN_CTLM_SETCAPS:
    case PAN_CTLM_SETMODE:
      if (wp >= 4) return bad();
      (msg == PAN_CTLM_SETCAPS ? w->caps : w->modes)[wp] = DWORD(lp);
      return a;
    case PAN_CTLM_GETMBACTION:
      if (wp > 1 || !l) return bad();
      *static_cast<WORD*>(l) = w->mbAction[wp];
      a.result = w->mbAction[wp];
      return a;
    case PAN_CTLM_SETMBACTION:
      // The parameters trade places compared with GETMBACTION: here lp picks the slot and wp is
      // the action, there wp picks the slot. Slot 0 is the one WM_LBUTTONUP consults for picking.
      if (lp != 0 && lp != 1) return bad();
      w->mbAction[lp] = WORD(wp);
      return a;
    case PAN_CTLM_CLONE: {
      if (!l) return bad();
      // l must point to two window handles. The first is read as the parent for the new control,
      // then both are overwritten, so the caller has to keep the parent handle elsewhere if it
      // still needs it.
      auto* pair = static_cast<HWND*>(l);
      RECT rc = Client(w);
      PAN_CtlRect r{0, 0, rc.right - rc.left, rc.bottom - rc.top};
      HWND copy = PAN_CreateControl(pair[0], UINT(wp), &r, w->eventProc, w->notifyProc);
      // The new handle comes back in both slots: the desktop wrapper reads the
      // second, the rendering server the first (its parent slot).
      pair[0] = pair[1] = copy;
      if (!copy) {
        // The creation call hands back just a handle, so the reason for a null one is taken from
        // g_error.
        a.error = g_error.load();
        return a;
      }
      EngineWindow* c = FromHwnd(copy);
      // The assignment below replaces the whole state of the new window, its own handle included.
      // The handle is saved first and put back after, otherwise the clone would invalidate, paint
      // and notify in the name of the source window.
      EngineWindow keep = *c;
      *c = *w;
      c->hwnd = keep.hwnd;
      // The message log and the state flags describe what happened to the source window, so the
      // clone starts without them.
      c->log.clear();
      c->closed = c->busy = c->working = false;
      // The state assignment copied just the shared pointer. A copy of the document itself keeps
      // layer and external reference changes, which are written into it, from showing up in the
      // other window.
      if (w->doc) c->doc = std::make_shared<Document>(*w->doc);
      a.result = reinterpret_cast<LRESULT>(copy);
      return a;
    }
    default:
      return std::nullopt;
  }
}

// The file shown: its type, transform and information, and the open
// requests.
std::optional<Answer> HandleFiles(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, Answer& a, Bad bad) {
  void* l = reinterpret_cast<void*>(lp);
  switch (msg) {
    case PAN_CTLM_GETFILETYPE: {
      // Low word: the document kind; high word: the reader's place in the
      // format list.
      if (!l) return bad();
      if (!PathFits(static_cast<const char*>(l))) {
        a.error = PAN_ERR_PATHTOOLONG;
        return a;
      }
      int error = 0;
      std::string path = NormalPath(static_cast<const char*>(l));
      int index = FindReader(path, error);
      // Of the errors FindReader may give, just a missing file is passed on. A file that exists
      // but has no reader answers result 0 without an error.
      a.error = error == PAN_ERR_FILENOTFOUND ? error : PAN_ERR_NONE;
      if (index < 0) return a;
      const DocumentReader& reader = Readers()[size_t(index)];
      int32_t kind = reader.kindOf ? reader.kindOf(path) : reader.kind;
      // Reader 3 with kind 2 gives 0x00030002. The mask keeps a negative or large kind from
      // spilling into the upper word, where the reader's index sits.
      a.result = LRESULT((uint32_t(index) << 16) | (uint32_t(kind) & 0xFFFF));
      return a;
    }
    case PAN_CTLM_GETTRANSFORM: {
      // The model view handler is asked first and may take the message over; what it declines is
      // answered here. Handle also offers it messages that no other handler took.
      if (model3d::HandleModelViewMessage(w, msg, wp, lp, a.result, a.error)) return a;
      if (!l) return bad();
      if (wp != PAN_TRANSFORM_VIEW) {
        a.error = PAN_ERR_UNSUPPORTED;
        return a;
      }
      // A model's page is seen through its camera's turn; other pages lie
      // flat (a page turned to a viewpoint reports its ranges turned).
      (model3d::ShowsModelPage(w) ? model3d::ModelViewTurn(w) : CPanTransform())
          .ToHMatrix(static_cast<PAN_CtlTransform*>(l)->Matrix);
      return a;
    }
    case PAN_CTLM_GETFILE:
      if (!l) return bad();
      // wp decides which structure l points to: the property list for PAN_GETFILE_PROPERTIES, a
      // PAN_CtlFileInfo for any other value.
      if (wp == PAN_GETFILE_PROPERTIES) {
        FillFileProperties(w, *static_cast<PAN_CtlFileProperties*>(l));
        return a;
      }
      FillFileInfo(w, *static_cast<PAN_CtlFileInfo*>(l));
      return a;
    case PAN_CTLM_SETFILE: {
      // A null l is allowed and becomes an empty path below, which unloads the document. An
      // overlong path is turned away before OpenDocument, so the outcome that OpenDocument would
      // store is recorded here.
      if (l && !PathFits(static_cast<const char*>(l))) {
        a.error = w->openError = PAN_ERR_PATHTOOLONG;
        w->reason = TooLong(std::strlen(static_cast<const char*>(l)));
        return a;
      }
      // 0xFFFF is turned into 0 before the call, and Install reads any page outside the document
      // as a wish for the document's own start page. In a document of 5 pages, requests for 0, 9
      // and 0xFFFF all open the start page.
      int page = int(wp & 0xFFFF);
      a.error = OpenDocument(w, l ? NormalPath(static_cast<const char*>(l)) : std::string(),
                             page == 0xFFFF ? 0 : page, false, nullptr);
      return a;
    }
    case PAN_CTLM_SETFILEEX: {
      if (!l) return bad();
      auto* req = static_cast<const zeph::PAN_CtlSetFile*>(l);
      std::string path;
      // RequestPath reports a failure through the error and the window's reason. OpenDocument is
      // not reached then, so the open error has to be stored here for a later question about the
      // last open request.
      if (!RequestPath(*req, path, a.error, w->reason)) {
        w->openError = a.error;
        return a;
      }
      int page = int(wp & 0xFFFF);
      a.error = OpenDocument(w, path, page == 0xFFFF ? 0 : page, false, req);
      return a;
    }
    case PAN_CTLM_SETREADFILE: {
      // The record holds a document that has already been read, so this enters at Install and
      // skips LoadInto. Install moves out of the record: the caller's document pointer is empty
      // afterwards.
      if (!l) return bad();
      auto* read = static_cast<PAN_ReadFileRec*>(l);
      int page = int(wp & 0xFFFF);
      // OpenDocument does this bookkeeping for the other open requests; here the old reason is
      // cleared and the error stored by hand. On failure Install sets the new reason.
      w->reason.clear();
      a.error = w->openError = Install(w, std::move(*read), page == 0xFFFF ? 0 : page, false);
      if (a.error == PAN_ERR_NONE) w->reason.clear();
      return a;
    }
    case PAN_CTLM_SETMETAFILE: {
      if (!l) return bad();
      auto* req = static_cast<const PAN_CtlSetMetafile*>(l);
      // Both names are fixed fields of 321 units and need a terminator within them before they are
      // read as strings. A field filled to the brim counts as a path that is too long.
      if (!Terminated(req->szFile, 321) || !Terminated(req->szMetafile, 321)) {
        a.error = PAN_ERR_PATHTOOLONG;
      } else {
        std::string path = Utf16To8(req->szFile, 321);
        a.error = PathFits(path.c_str()) ? OpenDocument(w, NormalPath(path.c_str()), 1, true, nullptr)
                                         : PAN_ERR_PATHTOOLONG;
      }
      a.result = a.error;
      return a;
    }
    default:
      return std::nullopt;
  }
}

// Painting and rendering, the file's print settings, extents, pages and
// their sizes, a table's rows and columns, metafiles, the window's size
// and scrolling.
std::optional<Answer> HandlePages(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, Answer& a, Bad bad) {
  void* l = reinterpret_cast<void*>(lp);
  switch (msg) {
    case PAN_CTLM_PAINT: {
      HDC hdc = GetDC(w->hwnd);
      a.error = PaintWindow(w, hdc);
      ReleaseDC(w->hwnd, hdc);
      // Painting went through GetDC, which leaves the update region as it was. Validating it keeps
      // a pending WM_PAINT from drawing the same content again.
      ValidateRect(w->hwnd, nullptr);
      return a;
    }
    case PAN_CTLM_RENDERONTODC: {
      if (!l) return bad();
      auto* ro = static_cast<const PAN_CtlRenderOptions*>(l);
      if (!ro->hDC) return bad();
      CPanRange range = FromRect(ro->Range);
      // A missing range means what the window shows. A range flat in one direction is accepted,
      // for example a single horizontal line; one with neither width nor height is replaced by the
      // window's extents.
      if (range.IsEmpty() || (range.Width() == 0 && range.Height() == 0)) range = w->extents;
      w->working = true;
      std::string refused;  // a picture of the page beyond a bound
      bool done = Render(w, ro->hDC, range, ro->rcDest, (ro->dwFlags & PAN_RENDER_BACKGROUND) != 0,
                         (ro->dwFlags & PAN_RENDER_BLACK) != 0, (ro->dwFlags & PAN_RENDER_PRINTING) != 0, ro, &refused);
      w->working = false;
      // A refused picture outranks the drawing's own outcome, so it is reported as a bad format
      // even when the render otherwise finished. Without one, a false return means that the
      // drawing was stopped.
      a.error = !refused.empty() ? PAN_ERR_BADFORMAT : done ? PAN_ERR_NONE : PAN_ERR_INTERRUPTED;
      // The reason is replaced just on a refusal; any other render leaves the text of the last
      // open request in place.
      if (!refused.empty()) w->reason = refused;
      return a;
    }
    case PAN_CTLM_GETFILEPRINTSETTINGS: {
      // Non-zero only when the file keeps print settings of its own.
      if (!l || !w->doc || !w->doc->printSettings) return a;
      const Document::PrintSettings& own = *w->doc->printSettings;
      auto* out = static_cast<CPanPrintSettings*>(l);
      out->m_header = {own.header[0], own.header[1], own.header[2]};
      out->m_footer = {own.footer[0], own.footer[1], own.footer[2]};
      // A file that stores no valid print area leaves the caller's range as it was, so the caller
      // should set its default before asking.
      if (own.area.IsValid()) out->m_range = own.area;
      a.result = 1;
      return a;
    }
    case PAN_CTLM_GETEXTENTS: {
      // The logical extents of the current page: its rectangle.
      auto* request = static_cast<PAN_CtlExtentsRequest*>(l);
      if (!request || !request->pRect) return bad();
      const Page* p = w->doc && w->page >= 1 && w->page <= int(w->doc->pages.size())
                          ? &w->doc->pages[size_t(w->page - 1)]
                          : nullptr;
      *request->pRect = p ? ToRect(p->extents) : tagPAN_Rect{};
      return a;
    }
    case PAN_CTLM_GETTIGHTEXTENTS: {
      // What the page's entities cover (nothing: all zero).
      if (!l) return bad();
      int page = int(wp & 0xFFFF);
      if (page == 0) page = w->page;
      auto* r = static_cast<tagPAN_Rect*>(l);
      *r = tagPAN_Rect{};
      if (!w->doc || page < 1 || page > int(w->doc->pages.size())) return a;
      // Starts as an invalid range and grows by the extents of each entity that is not hidden. If
      // none contributes it stays invalid, and the zero rectangle written above remains the
      // answer.
      CPanRange all;
      for (const Entity& e : w->doc->pages[size_t(page - 1)].entities)
        if (!e.hidden) all.Union(e.Extents());
      if (all.IsValid()) *r = ToRect(all);
      return a;
    }
    case PAN_CTLM_GETNUMPAGES: {
      int32_t n = w->doc ? int32_t(w->doc->pages.size()) : 0;
      if (l) *static_cast<int32_t*>(l) = n;
      a.result = n;
      return a;
    }
    case PAN_CTLM_GETPAGE: {
      // Callers pass a 16-bit or a zeroed 32-bit word.
      uint16_t page = w->doc ? uint16_t(w->page) : 0;
      // Exactly two bytes are written. A wider store would run past a caller's 16-bit variable.
      if (l) *static_cast<uint16_t*>(l) = page;
      a.result = page;
      return a;
    }
    case PAN_CTLM_SETPAGE: {
      if (!w->doc) {
        a.error = PAN_ERR_NODOCUMENT;
        return a;
      }
      int page = int(wp & 0xFFFF);
      if (page < 1 || page > int(w->doc->pages.size())) {
        a.error = PAN_ERR_NOPAGE;
        return a;
      }
      // Asking for the page already shown does nothing, which keeps the user's zoom, since
      // ShowPage resets the extents. A non-zero lp forces the reset, and so does a block on show,
      // because going to a page has to leave the block.
      if (page != w->page || lp || w->block) {
        ShowPage(w, page);
        InvalidateRect(w->hwnd, nullptr, FALSE);
        Notify(w, PAN_CTLN_PAGECHANGED, WPARAM(page), 0);
      }
      return a;
    }
    case PAN_CTLM_GETPAGESIZE:
    case PAN_CTLM_GETPAGEINFO: {
      if (!l) return bad();
      int page = int(wp & 0xFFFF);
      if (page == 0) page = w->page;
      const Page* p = w->doc && page >= 1 && page <= int(w->doc->pages.size()) ? &w->doc->pages[size_t(page - 1)]
                                                                               : nullptr;
      if (msg == PAN_CTLM_GETPAGESIZE) {
        auto* r = static_cast<tagPAN_Rect*>(l);
        // A block shown on the page measures as the block; the page of a
        // model shown measures as the model, in model coordinates that the
        // view transform turns.
        const bool shown = page == w->page;
        *r = !p                                   ? tagPAN_Rect{}
             : shown && model3d::ShowsModelPage(w) ? ToRect(model3d::ModelPageExtents(w))
             : shown && (w->turned || w->block)    ? ToRect(PageRange(w))
                                                   : ToRect(p->extents);
      } else {
        auto* info = static_cast<PAN_CtlPageInfo*>(l);
        std::memset(info, 0, sizeof *info);
        if (p) {
          info->nPage = page;
          info->Extents = ToRect(p->extents);
          info->dwHints = w->doc->hints | p->hints;
          Copy(info->szTitle, sizeof info->szTitle, p->title);
        }
      }
      // Set after the output was filled, so a page that does not exist gives a zeroed record
      // together with the error. Without a document the record is zeroed as well, but no error is
      // set.
      if (w->doc && !p) a.error = PAN_ERR_NOPAGE;
      return a;
    }
    case PAN_CTLM_GETROWHEIGHT:
    case PAN_CTLM_GETCOLWIDTH: {
      // Table-like documents: w 4 asks for the size of row (column) l, l 0
      // being the header row (column). This engine draws no headers and keeps
      // no cell grid: the header measures 0, other rows and columns are not
      // there.
      int kind = w->doc ? w->doc->kind : PAN_KIND_NONE;
      // The order of this chain matters: the later branches use w->doc without checking it again,
      // relying on this first test.
      if (!w->doc) a.error = PAN_ERR_NODOCUMENT;
      else if (kind != PAN_KIND_DATABASE && kind != PAN_KIND_SPREADSHEET && kind != PAN_KIND_ARCHIVE)
        a.error = PAN_ERR_UNSUPPORTED;
      else if ((wp & 0xFFFF) != 4) a.error = PAN_ERR_BADPARAM;
      else if (const CellGrid* g = w->doc->grid.get()) {
        // A cell grid: its header (0) and data rows and columns from 1.
        const bool rows = msg == PAN_CTLM_GETROWHEIGHT;
        // Data rows and columns count from 1 while the arrays count from 0: lp 1 reads sizes[0],
        // and lp one beyond the size is not available.
        const auto& sizes = rows ? g->heights : g->widths;
        if (lp == 0) a.result = rows ? g->headerHeight : g->headerWidth;
        else if (lp > 0 && size_t(lp) <= sizes.size()) a.result = sizes[size_t(lp - 1)];
        else a.error = PAN_ERR_NOTAVAILABLE;
      } else if (lp != 0) a.error = PAN_ERR_NOTAVAILABLE;
      return a;
    }
    case PAN_CTLM_SAVEMETAFILE: {
      // l: the metafile manager's sink. The display data of what the window
      // shows goes into it; 3D models and ECAD designs have none.
      if (!l) return bad();
      if (!w->doc) {
        a.error = PAN_ERR_NODOCUMENT;
        return a;
      }
      a.error = WriteDisplayData(*w->doc, w->path, static_cast<IPanMetafileSink*>(l));
      a.result = a.error;
      return a;
    }
    case PAN_CTLM_TAKESNAPSHOT: {
      // A copy of what the window shows, written out by the caller on its
      // own thread: the document, or the page's layers and the entities of
      // the bands asked for.
      auto* request = static_cast<PAN_CtlSnapshotRequest*>(l);
      if (!request) return bad();
      // Cleared first, so every error return below leaves the caller a null handle instead of a
      // stale one. The unique_ptr frees the half-built snapshot on those paths.
      request->hSnapshot = nullptr;
      auto snapshot = std::make_unique<PAN_SnapshotRec>();
      snapshot->path = w->path;
      if (w->doc) snapshot->description = w->doc->description;
      if (request->nWhat == 0) {
        if (!w->doc) {
          a.error = PAN_ERR_NODOCUMENT;
          return a;
        }
        // A full copy, taken on the window's thread. The caller can then write it out on another
        // thread while this window changes layers or loads another file.
        snapshot->doc = std::make_shared<const Document>(*w->doc);
      } else {
        const Page* p = StreamedPage(w);
        if (!p || request->nDisplayList != 0) {
          a.error = PAN_ERR_NOTAVAILABLE;
          return a;
        }
        const size_t bands = BandCount(*p);
        // The request is fitted to the bands that exist. On a page of 5 bands, first 4 with 10
        // wanted gives band 4 alone; first 9 becomes 5 with a count of 0; negative numbers become
        // 0.
        const size_t first = size_t(std::clamp<int64_t>(request->nFirstBand, 0, int64_t(bands)));
        const size_t count = size_t(std::clamp<int64_t>(request->nBands, 0, int64_t(bands - first)));
        // The first band's number on the page is kept with the slice, so the caller goes on asking
        // for bands by their page numbers and WriteBand converts them.
        snapshot->firstBand = first;
        snapshot->bands = count;
        // Band limits are turned into entity indexes and cut at the end of the list, since the
        // last band may be partly filled. A page without entities has one band, for which both
        // limits are 0.
        const size_t from = std::min(first * kBandEntities, p->entities.size());
        const size_t end = std::min((first + count) * kBandEntities, p->entities.size());
        snapshot->page.layers = p->layers;
        snapshot->page.entities.assign(p->entities.begin() + ptrdiff_t(from), p->entities.begin() + ptrdiff_t(end));
      }
      // Ownership passes to the caller here, who gives it back through PAN_FreeSnapshot.
      request->hSnapshot = snapshot.release();
      return a;
    }
    case PAN_CTLM_SIZE: {
      int cx = int(lp & 0xFFFF), cy = int((lp >> 16) & 0xFFFF);
      RECT rc = Client(w);
      // A zero side or an unchanged size skips the resize, and with it the WM_SIZE that
      // SetWindowPos would cause. The view is refreshed in either case.
      if (cx > 0 && cy > 0 && (cx != rc.right - rc.left || cy != rc.bottom - rc.top))
        SetWindowPos(w->hwnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_HSCROLL:
    case PAN_CTLM_VSCROLL: {
      bool horz = msg == PAN_CTLM_HSCROLL;
      CPanRange page = PageRange(w), view = w->extents;
      // Rows running down scroll as the y-up page mirrored.
      const bool down = !horz && RowsDown(w);
      // Negating y swaps the two ends as well: rows 10 to 30 become -30 to -10, so that low stays
      // below high and the arithmetic for y-up pages can be used unchanged.
      auto mirrored = [](const CPanRange& r) { return CPanRange({r.low.x, -r.high.y, 0}, {r.high.x, -r.low.y, 0}); };
      if (down) page = mirrored(page), view = mirrored(view);
      double span = horz ? view.Width() : view.Height();
      double delta = 0;
      switch (int(wp & 0xFFFF)) {
        // A line step is a tenth of the visible span and a page step nine tenths, so a view 200
        // units wide moves by 20 or 180 and keeps a tenth of the old view in sight.
        case SB_LINEUP: delta = -span / 10; break;
        case SB_LINEDOWN: delta = span / 10; break;
        case SB_PAGEUP: delta = -span * 0.9; break;
        case SB_PAGEDOWN: delta = span * 0.9; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
          // The thumb position runs from 0 to 1000 over the page.
          double f = std::clamp(double(lp & 0xFFFF), 0.0, 1000.0) / 1000;
          // Gives the view's new low edge. Across a page from 0 to 1000 with a span of 200, thumb
          // 500 gives 0.5 * 800 = 400. Down the same page, thumb 0 gives 1000 - 0 - 200 = 800, the
          // top of the page, and thumb 1000 gives 0, its bottom.
          double target = horz ? page.low.x + f * (page.Width() - span) : page.high.y - f * (page.Height() - span) - span;
          delta = target - (horz ? view.low.x : view.low.y);
          break;
        }
        // Like the thumb positions, the two ends are worked out as shifts in y directly, which is
        // why the sign change after the switch leaves them out.
        case SB_TOP: delta = horz ? page.low.x - view.low.x : page.high.y - view.high.y; break;
        case SB_BOTTOM: delta = horz ? page.high.x - view.high.x : page.low.y - view.low.y; break;
        // Other codes, such as SB_ENDSCROLL, move nothing and send no notification.
        default: return a;
      }
      // Scrolling down moves towards smaller y.
      if (!horz && (wp & 0xFFFF) != SB_THUMBPOSITION && (wp & 0xFFFF) != SB_THUMBTRACK &&
          (wp & 0xFFFF) != SB_TOP && (wp & 0xFFFF) != SB_BOTTOM)
        delta = -delta;
      // Back from mirrored to real coordinates. Rows 0 to 100 scrolled one line down give 10, then
      // -10 by the rule above, then 10 again here, so the view shows rows 10 to 110.
      if (down) delta = -delta, view = w->extents;
      // The client position of the low corner has to be taken before the extents change; the same
      // world point mapped again afterwards shows how far the picture moved.
      CPanPoint mark = view.low, before = ClientMapping(w).Apply(mark);  // followed across the scroll
      if (horz) w->extents = CPanRange({view.low.x + delta, view.low.y, 0}, {view.high.x + delta, view.high.y, 0});
      else w->extents = CPanRange({view.low.x, view.low.y + delta, 0}, {view.high.x, view.high.y + delta, 0});
      ViewChanged(w);
      CPanPoint after = ClientMapping(w).Apply(mark);
      // The host is told the movement in client pixels, not in world units. The cast through
      // INT_PTR below keeps the sign of a negative movement in the unsigned WPARAM.
      long moved = std::lround(horz ? after.x - before.x : after.y - before.y);
      Notify(w, horz ? PAN_CTLN_HSCROLLED : PAN_CTLN_VSCROLLED, WPARAM(INT_PTR(moved)), 0);
      return a;
    }
    default:
      return std::nullopt;
  }
}

// The document's strings, the base font, client, world and caret
// coordinates, the caret, the view extents, offset and zoom, rotation and
// flip, colours and the palette.
std::optional<Answer> HandleView(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, Answer& a, Bad bad) {
  void* l = reinterpret_cast<void*>(lp);
  switch (msg) {
    case PAN_CTLM_GETSTRING: {
      const Page* p = CurrentPage(w);
      static const std::vector<std::string> none;
      const auto& strings = p ? p->strings : none;
      if ((wp & 0xFFFF) == PAN_STRINGS_ENUMERATE) {
        // The text strings of every page, handed out as an enumerator the
        // caller keeps: it holds its own copies of the texts.
        if (!l) return bad();
        std::vector<std::u16string> texts;
        if (w->doc)
          for (const Page& page : w->doc->pages)
            for (const std::string& s : page.strings) texts.push_back(Utf8To16(s));
        // Counted before the vector is moved into the enumerator on the next line, after which its
        // size can no longer be relied on.
        a.result = LRESULT(texts.size());
        *static_cast<PanStringEnumPtr*>(l) = std::make_shared<StringEnum>(std::move(texts));
        return a;
      }
      // Asks for the number of strings on the current page, with -1 given either at full width or
      // as a 16-bit word. l is optional here and, when given, points to a 32-bit count, not to a
      // text buffer.
      if (wp == WPARAM(-1) || (wp & 0xFFFF) == 0xFFFF) {
        if (l) *static_cast<int32_t*>(l) = int32_t(strings.size());
        a.result = LRESULT(strings.size());
        return a;
      }
      if (!l) return bad();
      // Indexes count from 0 and are compared at full width, not by their low word. The caller's
      // buffer is made an empty string before the error is returned, so it can be read in either
      // case.
      if (wp >= strings.size()) {
        *static_cast<char*>(l) = 0;
        a.error = PAN_ERR_NOTAVAILABLE;
        return a;
      }
      // The caller's buffer holds MAX_PATH characters.
      Copy(static_cast<char*>(l), MAX_PATH, strings[wp]);
      // Measured on the buffer rather than on the source, so the result is the length of what the
      // caller really received.
      a.result = LRESULT(std::strlen(static_cast<char*>(l)));
      return a;
    }
    case PAN_CTLM_GETBASEFONT:
      if (!l) return bad();
      *static_cast<LOGFONTA*>(l) = w->baseFont;
      return a;
    case PAN_CTLM_SETBASEFONT:
      if (!l) return bad();
      w->baseFont = *static_cast<const LOGFONTA*>(l);
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    case PAN_CTLM_CLIENTTOWORLD:
    case PAN_CTLM_WORLDTOCLIENT: {
      if (!l) return bad();
      auto* p = static_cast<tagPAN_Point*>(l);
      CPanTransform t = ClientMapping(w);
      if (model3d::ShowsModelPage(w)) {
        // The model's picture: through its camera, with depth.
        model3d::MapModelPoint(w, *p, msg == PAN_CTLM_CLIENTTOWORLD, Client(w), t);
        return a;
      }
      if (msg == PAN_CTLM_CLIENTTOWORLD) {
        CPanTransform back;
        // ClientMapping leads from world to client, so the opposite question needs its inverse.
        // The point's z is taken as 0 and the caller's own z is left untouched.
        t.Inverse(back);
        t = back;
      }
      CPanPoint q = t.Apply({p->x, p->y, 0});
      p->x = q.x;
      p->y = q.y;
      return a;
    }
    case PAN_CTLM_CARETTOWORLD:
    case PAN_CTLM_WORLDTOCARET: {
      if (!l) return bad();
      if (const CellGrid* g = w->doc ? w->doc->grid.get() : nullptr; g && msg == PAN_CTLM_CARETTOWORLD) {
        // In a cell grid the caret's row is the cell number (row by row, from
        // 1); its world point is the cell's lower-left corner less the
        // header's width and height.
        auto* c = static_cast<const PAN_CtlCaretPos*>(l);
        // The cell count is multiplied in 64 bits, because rows times columns may exceed 32. The
        // test for columns also guards the division below.
        if (g->columns <= 0 || c->nRow < 1 || int64_t(c->nRow) > int64_t(g->columns) * g->rows) {
          a.error = PAN_ERR_NOTAVAILABLE;
          return a;
        }
        // With 5 columns, cell 7 gives 6 / 5 + 1 = row 2 and 6 % 5 + 1 = column 2.
        CPanPoint corner = g->CellCorner((c->nRow - 1) / g->columns + 1, (c->nRow - 1) % g->columns + 1);
        w->caretWorld = {corner.x - g->headerWidth, corner.y - g->headerHeight, 0};
        // The result is a pointer into the window's state, not a copy. It is overwritten by the
        // next request of this kind and ends with the window, so the caller should copy the point
        // at once.
        a.result = reinterpret_cast<LRESULT>(&w->caretWorld);
        return a;
      }
      // A caret-to-world request on a document with a grid has been answered above, so l is read
      // as a point here. The test on the shown entities keeps the grid from being used when
      // something other than the table's page is on show.
      if (const CellGrid* g = TableGridOf(w->doc.get(), ShownEntities(w)); g && g->columns > 0 && g->rows > 0) {
        // The cell under the point, the point taken as the caret points are
        // given (less the header); the column is the character of the cell's
        // text nearest it.
        const auto* p = static_cast<const tagPAN_Point*>(l);
        // Adds back the header size that the caret-to-world answer subtracts, so that the two
        // requests are each other's reverse.
        const double x = p->x + g->headerWidth, y = p->y + g->headerHeight;
        // Cells count row by row from 1: row 2, column 2 of a grid with 5 columns gives 1 * 5 + 2
        // = 7, the number the caret-to-world request takes apart again.
        const int64_t cell = int64_t(g->RowAt(y) - 1) * g->columns + g->ColumnAt(x);
        const auto& ents = ShownEntities(w);
        const size_t i = g->TextAtOrAfter(cell);
        int col = 0;
        // The lookup may return the next cell that has a text when this one is empty. Comparing
        // the cell numbers keeps the caret at column 0 of the empty cell instead of measuring in a
        // neighbour's text.
        if (i < g->cells.size() && i < ents.size() && g->cells[i] == cell && !ents[i].points.empty()) {
          const Entity& e = ents[i];
          // Character width is estimated as 0.6 of the text height, the same figure as for plain
          // texts below. At height 10 a character takes 6 units, so a point 13 units into the text
          // gives round(2.17) = column 2.
          const double advance = e.Text().height * 0.6;
          if (advance > 0)
            col = int(std::clamp(std::round((x - e.points[0].x) / advance), 0.0, double(e.Text().text.size())));
        }
        w->worldCaret = {w->page, int32_t(cell), col};
        a.result = reinterpret_cast<LRESULT>(&w->worldCaret);
        return a;
      }
      // The caret walks the texts of the page: row = text entity (from 1, as
      // the search counts them), column = character.
      const auto& ents = ShownEntities(w);
      // Holds pointers into the shown entities, so it is rebuilt for each request and must not be
      // kept. Texts without a point are left out, as they have no position to put a caret at.
      std::vector<const Entity*> texts;
      for (const auto& e : ents)
        if (e.type == EntityType::Text && !e.points.empty()) texts.push_back(&e);
      if (texts.empty()) {
        a.error = PAN_ERR_UNSUPPORTED;
        return a;
      }
      if (msg == PAN_CTLM_CARETTOWORLD) {
        auto* c = static_cast<const PAN_CtlCaretPos*>(l);
        // Rows and columns outside the page are pulled to the nearest valid one: row 0 means the
        // first text, and a column beyond the text puts the caret behind its last character.
        const Entity& e = *texts[size_t(std::clamp(c->nRow, 1, int(texts.size())) - 1)];
        int col = std::clamp(c->nCol, 0, int(e.Text().text.size()));
        w->caretWorld = {e.points[0].x + col * e.Text().height * 0.6, e.points[0].y, 0};
        a.result = reinterpret_cast<LRESULT>(&w->caretWorld);
      } else {
        auto* p = static_cast<const tagPAN_Point*>(l);
        size_t best = 0;
        // The nearest text is chosen by height on the page alone; x then decides just the column.
        // The strict comparison keeps the earlier text when two lie equally near.
        double bestD = 1e300;
        for (size_t i = 0; i < texts.size(); ++i) {
          double d = std::fabs(texts[i]->points[0].y - p->y);
          if (d < bestD) bestD = d, best = i;
        }
        const Entity& e = *texts[best];
        // A text without height would lead to a division by zero, so its caret stays at column 0.
        // Points to the left of the text give negative columns, which the clamp below turns into
        // 0.
        int col = e.Text().height > 0 ? int(std::lround((p->x - e.points[0].x) / (e.Text().height * 0.6))) : 0;
        w->worldCaret = {w->page, int32_t(best + 1), std::clamp(col, 0, int(e.Text().text.size()))};
        a.result = reinterpret_cast<LRESULT>(&w->worldCaret);
      }
      return a;
    }
    case PAN_CTLM_GETCARETPOS:
      if (!l) return bad();
      *static_cast<PAN_CtlCaretPos*>(l) = w->caret;
      return a;
    case PAN_CTLM_SETCARETPOS:
      if (!l) return bad();
      w->caret = *static_cast<const PAN_CtlCaretPos*>(l);
      return a;
    case PAN_CTLM_GETVIEWEXTENTS:
      if (!l) return bad();
      *static_cast<tagPAN_Rect*>(l) = ToRect(VisibleRange(w));
      return a;
    case PAN_CTLM_SETVIEWEXTENTS: {
      if (!l) return bad();
      CPanRange r = FromRect(*static_cast<const tagPAN_Rect*>(l));
      // A range flat in one direction is accepted, since the other side still sets a scale. A
      // single point is turned away because nothing could be fitted to it.
      if (r.IsEmpty() || !(r.Width() > 0 || r.Height() > 0)) return bad();
      w->extents = r;
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_GETOFFSET: {
      if (!l) return bad();
      CPanRange v = VisibleRange(w);
      *static_cast<tagPAN_Point*>(l) = {v.low.x, v.low.y, 0};
      return a;
    }
    case PAN_CTLM_SETOFFSET: {
      if (!l) return bad();
      auto* p = static_cast<const tagPAN_Point*>(l);
      CPanRange v = VisibleRange(w);
      // The shift is measured from the visible corner, which GETOFFSET reports, but applied to the
      // requested extents. The two can differ, because the extents fill the window just as far as
      // their aspect allows.
      double dx = p->x - v.low.x, dy = p->y - v.low.y;
      w->extents = CPanRange({w->extents.low.x + dx, w->extents.low.y + dy, 0},
                             {w->extents.high.x + dx, w->extents.high.y + dy, 0});
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_GETZOOM: {
      // The zoom travels as an integer in steps of 1/100000: a scale of 1.5 answers 150000, the
      // value PAN_ZOOM_PERCENT takes to restore it.
      int32_t z = int32_t(std::lround(Scale(w) * 100000));
      if (l) *static_cast<int32_t*>(l) = z;
      a.result = z;
      return a;
    }
    case PAN_CTLM_SETZOOM: {
      CPanPoint c = VisibleRange(w).Center();
      CPanRange page = PageRange(w);
      switch (int(wp & 0xFFFF)) {
        case PAN_ZOOM_FITWIDTH: {
          RECT rc = Client(w);
          // A quarter turn puts the page's height across the window, so fitting the width has to
          // measure that side. The lower limit in the next line keeps a page of no width from
          // dividing by zero.
          double across = (w->rotation == 90 || w->rotation == 270) ? page.Height() : page.Width();
          ShowAtScale(w, {page.Center().x, c.y, 0}, (rc.right - rc.left) / std::max(across, 1e-9));
          break;
        }
        case PAN_ZOOM_PERCENT: ShowAtScale(w, c, double(int32_t(lp)) / 100000); break;
        case PAN_ZOOM_FITPAGE: w->extents = page; break;
        case PAN_ZOOM_FULLRES: ShowAtScale(w, c, 1); break;
        // A factor in thousandths of the present scale: 1500 at a scale of 0.4 gives 0.6. lp is
        // cut to a signed 32-bit value first.
        case PAN_ZOOM_FACTOR: ShowAtScale(w, c, Scale(w) * double(int32_t(lp)) / 1000); break;
        default: return bad();
      }
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_ROTATE: {
      int angle = int(wp & 0xFFFF);
      if (wp == 1 && lp) {
        a.error = PAN_ERR_UNSUPPORTED;  // 3D turn records
        return a;
      }
      // Leaves 0, 90, 180 and 270. An angle of 360 is refused, not read as 0.
      if (angle % 90 != 0 || angle < 0 || angle >= 360) return bad();
      // The turn keeps the centre and the scale the user had.
      CPanPoint centre = VisibleRange(w).Center();
      // Like the centre, read before the rotation is written; afterwards they would describe the
      // new view instead of the one to be kept.
      double scale = Scale(w);
      w->rotation = angle;
      ShowAtScale(w, centre, scale);
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_FLIP:
      if (wp > 3) return bad();
      w->flip = int(wp);
      ViewChanged(w);
      return a;
    case PAN_CTLM_GETFGBGCOLOR:
      if (wp > 1 || !l) return bad();
      *static_cast<COLORREF*>(l) = wp == 0 ? w->fg : w->bg;
      return a;
    case PAN_CTLM_SETFGBGCOLOR:
      // 0 foreground, 1 background; 2 and 3 the same for one render, which
      // leaves the window as it is.
      if (wp > 3 || !l) return bad();
      ((wp & 1) == 0 ? w->fg : w->bg) = *static_cast<const COLORREF*>(l) & 0xFFFFFF;
      if (wp <= 1) InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    case PAN_CTLM_GETPALETTE: {
      if (!l) {
        a.result = 24;  // bits per pixel of the display
        return a;
      }
      auto* pal = static_cast<LOGPALETTE*>(l);
      // palNumEntries works both ways: on entry it is the room in the caller's array, on return
      // the number of colours copied.
      size_t n = std::min<size_t>(pal->palNumEntries, w->palette.size());
      for (size_t i = 0; i < n; ++i) pal->palPalEntry[i] = w->palette[i];
      pal->palNumEntries = WORD(n);
      a.result = LRESULT(n);
      return a;
    }
    case PAN_CTLM_SETPALETTE: {
      if (!l) return bad();
      auto* pal = static_cast<const LOGPALETTE*>(l);
      w->palette.assign(pal->palPalEntry, pal->palPalEntry + pal->palNumEntries);
      return a;
    }
    case PAN_CTLM_PALETTECHANGED:
    case PAN_CTLM_QUERYNEWPALETTE:
      return a;  // true colour: nothing to realise
    case PAN_CTLM_REGEN:
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    default:
      return std::nullopt;
  }
}

// Resources, external references, layers, blocks, named views and
// bookmarks.
std::optional<Answer> HandleLists(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, Answer& a, Bad bad) {
  void* l = reinterpret_cast<void*>(lp);
  switch (msg) {
    case PAN_CTLM_GETRESOURCEINFOSTATE: {
      static const std::vector<Resource> none;
      const auto& res = w->doc ? w->doc->resources : none;
      size_t count = wp == WPARAM(-1) || (wp & 0xFFFF) == 0xFFFF ? res.size() : (wp & 0xFFFF);
      // FillList calls the lambda just when there is a buffer, so l is not null inside it. The
      // same holds for the other lists below.
      a.result = FillList(res, count, l, [&](const Resource& r, size_t i) {
        PAN_RESOURCEINFO& info = static_cast<PAN_RESOURCEINFO*>(l)[i];
        std::memset(&info, 0, sizeof info);
        info.nType = r.type;
        Copy(info.szName, sizeof info.szName, r.name);
        Copy(info.szPath, sizeof info.szPath, r.path);
        Copy(info.szResolved, sizeof info.szResolved, r.resolved);
        // The identifier is the position in the list counted from 1, not something stored with the
        // resource, so it changes when the list does.
        info.nID = int32_t(i + 1);
        Copy(info.szStringID, sizeof info.szStringID, r.name);
        info.nFound = r.missing ? 0 : 1;
      });
      return a;
    }
    case PAN_CTLM_GETXREFSTATE: {
      static const std::vector<XRef> none;
      a.result = FillList(w->doc ? w->doc->xrefs : none, wp & 0xFFFF, l, [&](const XRef& x, size_t i) {
        PAN_XREF& r = static_cast<PAN_XREF*>(l)[i];
        std::memset(&r, 0, sizeof r);
        r.nID = int32_t(x.id);
        Copy(r.szName, sizeof r.szName, x.name);
        Copy(r.szFile, sizeof r.szFile, x.file);
        r.nState = x.state;
      });
      return a;
    }
    case PAN_CTLM_SETXREFSTATE: {
      // A null record array is accepted with a count of 0, in which case the request merely
      // redraws.
      if (!l && (wp & 0xFFFF)) return bad();
      if (!w->doc) return a;
      auto* recs = static_cast<const PAN_XREF*>(l);
      // Records are matched by identifier, not by position. Unknown identifiers are ignored, and
      // when one appears twice the later record wins.
      for (size_t i = 0; i < (wp & 0xFFFF); ++i)
        for (auto& x : w->doc->xrefs)
          if (int32_t(x.id) == recs[i].nID) x.state = recs[i].nState;
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    }
    case PAN_CTLM_GETLAYERSTATE: {
      Page* p = LayerPage(w, wp);
      // Without a document this is an empty answer, not an error; with one, the page asked for is
      // missing.
      if (!p) {
        if (w->doc) a.error = PAN_ERR_NOPAGE;
        return a;
      }
      a.result = FillList(p->layers, wp & 0xFFFF, l, [&](const Layer& ly, size_t i) {
        PAN_LAYER& r = static_cast<PAN_LAYER*>(l)[i];
        std::memset(&r, 0, sizeof r);
        r.nID = int32_t(ly.id);
        Copy(r.szName, sizeof r.szName, ly.name);
        r.dwColor = ly.color;
        r.nState = ly.visible ? 1 : 0;
        r.nThawed = ly.thawed ? 1 : 0;
        r.bReadOnly = ly.readOnly ? 1 : 0;
        r.bNoPrint = ly.noPrint ? 1 : 0;
      });
      return a;
    }
    case PAN_CTLM_SETLAYERSTATE: {
      if (!l && (wp & 0xFFFF)) return bad();
      Page* p = LayerPage(w, wp);
      if (!p) {
        if (w->doc) a.error = PAN_ERR_NOPAGE;
        return a;
      }
      auto* recs = static_cast<const PAN_LAYER*>(l);
      for (size_t i = 0; i < (wp & 0xFFFF); ++i)
        for (auto& ly : p->layers)
          if (int32_t(ly.id) == recs[i].nID) {
            // Every state of the layer is taken from the record, not just the one the caller meant
            // to change. Callers should therefore start from what GETLAYERSTATE gave them, since
            // fields left at zero switch things off.
            ly.visible = recs[i].nState != 0;
            ly.thawed = recs[i].nThawed != 0;
            ly.readOnly = recs[i].bReadOnly != 0;
            ly.noPrint = recs[i].bNoPrint != 0;
            ly.color = recs[i].dwColor;
          }
      // Compares addresses: the model is touched just when the list edited above is the very list
      // that the model's layers come from.
      if (model3d::ModelLayers(*w->doc) == &p->layers) {
        // The model's nodes on a layer turned off or frozen are hidden.
        model3d::ApplyLayerStates(*w->doc);
        model3d::RedrawModel(w);
      }
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    }
    case PAN_CTLM_GETBLOCKNAMES: {
      static const std::vector<Block> none;
      a.result = FillList(w->doc ? w->doc->blocks : none, wp & 0xFFFF, l, [&](const Block& b, size_t i) {
        PAN_BLOCK& r = static_cast<PAN_BLOCK*>(l)[i];
        std::memset(&r, 0, sizeof r);
        r.nID = int32_t(b.id);
        Copy(r.szName, sizeof r.szName, b.name);
      });
      return a;
    }
    case PAN_CTLM_SETBLOCK: {
      int block = int(wp & 0xFFFF);
      // Blocks count from 1, so the block count itself is still valid, and 0 passes as well to
      // return to the page.
      if (!w->doc || block > int(w->doc->blocks.size())) {
        a.error = PAN_ERR_NOTAVAILABLE;
        return a;
      }
      w->block = block;
      // Must follow the assignment of the block, as PageRange measures the block when one is
      // shown.
      w->extents = PageRange(w);
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_GETBLOCK:
      if (l) *static_cast<int32_t*>(l) = w->block;
      a.result = w->block;
      return a;
    case PAN_CTLM_GETVIEWNAMES: {
      static const std::vector<NamedView> none;
      a.result = FillList(w->doc ? w->doc->views : none, wp & 0xFFFF, l, [&](const NamedView& v, size_t i) {
        PAN_VIEW& r = static_cast<PAN_VIEW*>(l)[i];
        std::memset(&r, 0, sizeof r);
        r.nID = int32_t(v.id);
        Copy(r.szName, sizeof r.szName, v.name);
        r.vMin = {v.range.low.x, v.range.low.y, v.range.low.z};
        r.vMax = {v.range.high.x, v.range.high.y, v.range.high.z};
        CPanTransform().ToHMatrix(r.Matrix);
        r.nFlags = v.flags;
      });
      return a;
    }
    case PAN_CTLM_SETVIEW: {
      // A record may carry a window, a view matrix (a view direction) or both;
      // a named view of the document is a plan view of its window.
      int16_t index = int16_t(wp & 0xFFFF);
      CPanRange r;
      CPanTransform eye;
      bool turn = false;
      // The index was read as a signed word, so 0xFFFF is -1 and means the record in l. Indexes
      // from 0 name a view of the document, and l is then not read.
      if (l && index < 0) {
        auto* v = static_cast<const PAN_VIEW*>(l);
        r = CPanRange({v->vMin.x, v->vMin.y, v->vMin.z}, {v->vMax.x, v->vMax.y, v->vMax.z});
        // One non-zero element is enough to count as a matrix. A record left at zero there carries
        // a window alone and keeps the present turn.
        for (const auto& row : v->Matrix.m)
          for (double d : row) turn = turn || d != 0;
        if (turn) eye = CPanTransform(v->Matrix);
      } else if (w->doc && index >= 0 && index < int(w->doc->views.size())) {
        const NamedView& named = w->doc->views[size_t(index)];
        r = named.range;
        // The eye stays the identity here, so a named view also undoes a turn that an earlier
        // record left on the page.
        turn = true;
        if (named.hasCamera && w->doc->model) {
          // A view of the model turns the camera; its range sizes the window.
          w->camera.position = {named.eye[0], named.eye[1], named.eye[2]};
          w->camera.target = {named.target[0], named.target[1], named.target[2]};
          w->camera.up = {named.up[0], named.up[1], named.up[2]};
          w->hasCamera = true;
        }
      } else {
        a.error = PAN_ERR_NOTAVAILABLE;
        return a;
      }
      // A record needs at least one of the two: a window with some size, or a turn. A turn alone
      // shows the whole page, or the whole model, from the new direction.
      bool window = r.Width() > 0 || r.Height() > 0;
      if (!window && !turn) return bad();
      if (model3d::ShowsModelPage(w)) {
        // A model turns its camera: a view matrix gives the direction from
        // the target to the eye, a named view its own camera; the window
        // shows the model, or the record's window around the target.
        if (index < 0 && turn && !model3d::TurnModelToMatrix(w, eye)) return bad();
        model3d::AimModelView(w, window ? &r : nullptr);
        ViewChanged(w);
        return a;
      }
      // The turn has to be set before PageRange is asked, because page ranges and extents are in
      // turned coordinates.
      if (turn) SetEye(w, eye);
      w->extents = window ? r : PageRange(w);
      ViewChanged(w);
      return a;
    }
    case PAN_CTLM_GETVIEW: {
      if (!l) return bad();
      auto* v = static_cast<PAN_VIEW*>(l);
      std::memset(v, 0, sizeof *v);
      CPanRange r = VisibleRange(w);
      // Marks the record as no named view of the document. Its window and matrix are the parts
      // SETVIEW reads when the record is sent back with a negative index.
      v->nID = -1;
      v->vMin = {r.low.x, r.low.y, r.low.z};
      v->vMax = {r.high.x, r.high.y, r.high.z};
      (model3d::ShowsModelPage(w) ? model3d::ModelViewTurn(w) : w->eye).ToHMatrix(v->Matrix);
      return a;
    }
    case PAN_CTLM_GETBOOKMARKS: {
      static const std::vector<Bookmark> none;
      a.result = FillList(w->doc ? w->doc->bookmarks : none, wp & 0xFFFF, l, [&](const Bookmark& b, size_t i) {
        FillBookmark(b, static_cast<PAN_BOOKMARK*>(l)[i]);
      });
      return a;
    }
    case PAN_CTLM_GETBOOKMARKINFO: {
      if (!l) return bad();
      size_t index = wp & 0xFFFF;
      if (!w->doc || index >= w->doc->bookmarks.size()) {
        a.error = PAN_ERR_NOTAVAILABLE;
        return a;
      }
      FillBookmark(w->doc->bookmarks[index], *static_cast<PAN_BOOKMARK*>(l));
      a.result = 1;
      return a;
    }
    default:
      return std::nullopt;
  }
}

// Closing, dimensions, options, image settings, display lists and metafile
// bands, overlays, links, line styles, the password, selections, search,
// sort, conversion, attributes and the profile; the rest goes to the
// handlers of entities, ECAD documents and 3D models.
Answer Handle(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp) {
  Answer a;
  // Refers to the answer above, which the families also receive by reference. A family that
  // returns nullopt must leave it untouched, or its traces would show in a later handler's answer.
  Bad bad{a};
  for (auto family : {HandleWindow, HandleFiles, HandlePages, HandleView, HandleLists})
    if (std::optional<Answer> answer = family(w, msg, wp, lp, a, bad)) return *answer;
  void* l = reinterpret_cast<void*>(lp);
  switch (msg) {
    case PAN_CTLM_CLOSE:
      // The window and its state live on until WM_NCDESTROY, so other messages can still arrive;
      // they find no document.
      w->closed = true;
      w->doc.reset();
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    case PAN_CTLM_GETDIMS: {
      if (!l) return bad();
      if (wp == 1) return a;  // no rows or columns to keep clear of
      auto* d = static_cast<PAN_CtlDimensions*>(l);
      if (const CellGrid* g = w->doc ? w->doc->grid.get() : nullptr) {
        *d = {g->columns, g->rows, g->rows, g->columns};
        return a;
      }
      if (w->doc && (w->doc->kind == PAN_KIND_DATABASE || w->doc->kind == PAN_KIND_SPREADSHEET ||
                     w->doc->kind == PAN_KIND_ARCHIVE)) {
        *d = {0, 0, 0, 0};  // table-like, but without cells
        return a;
      }
      RECT rc = Client(w);
      *d = {rc.right - rc.left, rc.bottom - rc.top, 0, 0};
      return a;
    }
    case PAN_CTLM_GETOPTION:
      // Words 1 to 7 and 9 answer through l and as the result; 8 fills
      // the caller's double.
      if (wp < 1 || wp > 9 || !l) return bad();
      if (wp == 8) {
        *static_cast<double*>(l) = w->dimLevel;
      } else {
        *static_cast<DWORD*>(l) = w->options[wp];
        a.result = LRESULT(w->options[wp]);
      }
      return a;
    case PAN_CTLM_SETOPTION:
      if (wp < 1 || wp > 9) return bad();
      // Options 5, 7, 8 and 9 are passed by pointer, the others directly in lp. Option 8 points to
      // a double, and a value that is infinite or not a number is refused before it can reach the
      // drawing.
      if (wp == 5 || wp == 7 || wp == 8 || wp == 9) {
        if (!l) return bad();
        if (wp == 8) {
          double level = *static_cast<const double*>(l);
          if (!std::isfinite(level)) return bad();
          w->dimLevel = level;
        } else {
          w->options[wp] = *static_cast<const DWORD*>(l);
        }
      } else {
        w->options[wp] = DWORD(lp);
      }
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    case PAN_CTLM_GETIMAGEEX:
      if (wp >= 4 || !l) return bad();
      *static_cast<int32_t*>(l) = w->imageEx[wp];
      a.result = w->imageEx[wp];
      return a;
    case PAN_CTLM_SETIMAGEEX:
      if (wp >= 4) return bad();
      w->imageEx[wp] = int32_t(lp);
      InvalidateRect(w->hwnd, nullptr, FALSE);
      return a;
    case PAN_CTLM_GETNUMDISPLAYLISTS: {
      // l a word: -1 asks for the number of display lists of the current
      // page (one for a 2D page, none for 3D models and designs), a list's
      // index for its number of bands (kBandEntities entities a band).
      if (!l) return bad();
      auto* word = static_cast<int32_t*>(l);
      const Page* p = StreamedPage(w);
      if (*word == -1)
        *word = p ? 1 : 0;
      else if (*word == 0 && p)
        *word = int32_t(BandCount(*p));
      else {
        // A list the page lacks has no bands: the word must not be left
        // holding the index it asked with.
        *word = 0;
        a.error = PAN_ERR_NOTAVAILABLE;
      }
      return a;
    }
    case PAN_CTLM_GETMETAFILEBAND: {
      auto* band = static_cast<PAN_CtlBand*>(l);
      if (!band || !band->pStorage) return bad();
      const Page* p = StreamedPage(w);
      if (!p || band->nDisplayList != 0) {
        a.error = PAN_ERR_NOTAVAILABLE;
        return a;
      }
      // The page is complete here, so its bands start at 0. A snapshot calls the same function
      // with the slice it holds.
      a.error = WriteBand(*p, 0, BandCount(*p), band);
      return a;
    }
    case PAN_CTLM_GETNUMOVERLAYS:
      return a;  // documents carry no overlays
    case PAN_CTLM_ROTATEFLIPRANGE: {
      if (!l) return bad();
      auto* rect = static_cast<tagPAN_Rect*>(l);
      // The turn and mirror work about the page's centre: move it to the origin, mirror, rotate,
      // move back. With the centre at x 50 and a left-right flip, x 10 becomes -40, then 40, then
      // 90.
      CPanPoint c = PageRange(w).Center();
      CPanTransform t = CPanTransform::Translation(-c.x, -c.y)
                            .Then(CPanTransform::Scaling((w->flip & 1) ? -1 : 1, (w->flip & 2) ? -1 : 1))
                            .Then(CPanTransform::RotationZ(-w->rotation))
                            .Then(CPanTransform::Translation(c.x, c.y));
      // A wp of 0 asks for the way back, from the turned range to the page; other values turn it
      // forward.
      if (wp == 0) {
        CPanTransform back;
        t.Inverse(back);
        t = back;
      }
      // Collecting the corners in a range sorts them again: under the same flip, 10 to 20 arrive
      // as 90 and 80 and leave as 80 to 90.
      CPanRange out;
      out.Add(t.Apply({rect->min.x, rect->min.y, rect->min.z}));
      out.Add(t.Apply({rect->max.x, rect->max.y, rect->max.z}));
      *rect = ToRect(out);
      return a;
    }
    case PAN_CTLM_GETLINKS: {
      static const std::vector<Link> none;
      a.result = FillList(w->doc ? w->doc->links : none, wp & 0xFFFF, l, [&](const Link& k, size_t i) {
        CPanLink& r = static_cast<CPanLink*>(l)[i];
        r.nType = k.type;
        r.nPage = k.page;
        r.Range = ToRect(k.range);
        r.Target = k.target;
        r.Description = k.description;
      });
      return a;
    }
    case PAN_CTLM_GETLINESTYLETABLE: {
      // Each element array is the caller's to free (malloc'd).
      static const std::vector<LineStyle> none;
      a.result = FillList(w->doc ? w->doc->lineStyles : none, wp & 0xFFFF, l, [&](const LineStyle& s, size_t i) {
        tagPAN_CtlLineStyle& r = static_cast<tagPAN_CtlLineStyle*>(l)[i];
        std::memset(&r, 0, sizeof r);
        r.nID = s.id;
        r.dScale = s.scale;
        r.dwFlags = s.flags;
        if (!s.elements.empty()) {
          auto* elements = static_cast<double*>(std::malloc(s.elements.size() * sizeof(double)));
          // If the allocation fails, the cleared pointer and count stay as they are. The record
          // then reads as a style without elements, and the rest of the list is still filled.
          if (elements) {
            std::memcpy(elements, s.elements.data(), s.elements.size() * sizeof(double));
            r.pElements = elements;
            r.nElements = int32_t(s.elements.size());
          }
        }
      });
      return a;
    }
    case PAN_CTLM_SETPASSWORD:
      // A null l clears the password. The stored value is compared when a document with a password
      // is opened through OpenDocument, so it has to be set before the open request.
      w->password = l ? static_cast<const char*>(l) : "";
      return a;
    case PAN_CTLM_GETPASSWORD: {
      // wp is the size of the buffer, which needs room for at least the terminator. Prepare sends
      // this same message when it is given no password of its own.
      if (!l || wp == 0) return bad();
      Copy(static_cast<char*>(l), wp, w->password);
      a.result = LRESULT(std::strlen(static_cast<char*>(l)));
      return a;
    }
    case PAN_CTLM_GETNUMSELS:
    case PAN_CTLM_GETSELS:
    case PAN_CTLM_SETSEL:
    case PAN_CTLM_SETSELCARET:
    case PAN_CTLM_CLEARSELS:
    case PAN_CTLM_SELECTENTITY:
      a.error = AnswerSelection(w, msg, wp, lp, a.result);
      return a;
    case PAN_CTLM_SEARCH:
      if (!l) return bad();
      a.error = AnswerSearch(w, *static_cast<PAN_CtlSearchInfo*>(l));
      return a;
    case PAN_CTLM_SORT:
      if (!l) return bad();
      a.error = AnswerSort(w, *static_cast<const PAN_CtlSortInfo*>(l), a.result);
      return a;
    case PAN_CTLM_CONVERT:
      a.error = AnswerConvert(w, wp, static_cast<INT_PTR*>(l));
      return a;
    case PAN_CTLM_SETATTRIBUTE:
    case PAN_CTLM_GETATTRIBUTE:
      // What l points to depends on both the message and wp, so the cases below have to be told
      // apart before l is cast.
      if (!l) return bad();
      if (msg == PAN_CTLM_SETATTRIBUTE && wp == PAN_ATTRIB_TARGET_SET) {
        ecad::HandleEcadMessage(w, msg, wp, lp, a.result, a.error);
        return a;
      }
      if (msg == PAN_CTLM_GETATTRIBUTE && wp == PAN_ATTRIB_TARGET_GLOBAL)
        a.error = AnswerGlobalAttributes(w, static_cast<IPanGlobalAttributeInfo*>(l));
      else
        a.error = AnswerAttribute(w, msg, wp, *static_cast<PAN_CtlAttribRequest*>(l));
      return a;
    case PAN_CTLM_GETPROFILENAME:
      if (!l || wp == 0) return bad();
      Copy(static_cast<char*>(l), wp, w->profile);
      return a;
    case PAN_CTLM_SETPROFILENAME:
      w->profile = l ? NormalPath(static_cast<const char*>(l)) : "";
      return a;
    default:
      // Entity interfaces, ECAD documents, entity and 3D model queries.
      if (model3d::HandleSnapHitMessage(w, msg, wp, lp, a.result, a.error)) return a;
      // The handlers are tried in turn and the first to return true has answered, so their order
      // decides who gets a message that more than one could take.
      if (model3d::HandleCompareMessage(w, msg, wp, lp, a.result, a.error)) return a;
      if (HandleDrawingHitMessage(w, msg, wp, lp, a.result, a.error)) return a;
      if (ecad::HandleEcadMessage(w, msg, wp, lp, a.result, a.error)) return a;
      if (ecad::HandleEcadHitMessage(w, msg, wp, lp, a.result, a.error)) return a;
      if (HandleLinkHitMessage(w, msg, wp, lp, a.error)) return a;
      if (model3d::HandleModelViewMessage(w, msg, wp, lp, a.result, a.error)) return a;
      // This handler works on the document and page without knowing the window. AfterModelMessage
      // therefore follows with the window, the message and its error.
      if (model3d::HandleModelMessage(w->doc.get(), CurrentPage(w), msg, wp, lp, a.result, a.error)) {
        model3d::AfterModelMessage(w, msg, a.error);
        return a;
      }
      a.error = PAN_ERR_UNSUPPORTED;
      return a;
  }
}

}  // namespace

namespace enginewnd {

// Engine windows whose state went with the window (for tests).
std::atomic<int> g_freedWindows{0};

// Window messages are dealt with in the first switch; cases that break out of it reach the range
// check below, which sends them on to DefWindowProc. Engine messages pass that check, are logged
// and go to Handle. w is null before WM_NCCREATE and after WM_NCDESTROY, hence the tests for it.
LRESULT CALLBACK EngineProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  EngineWindow* w = FromHwnd(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // The state comes in through the creation parameter and belongs to the window from here on;
      // WM_NCDESTROY deletes it.
      auto* state = static_cast<EngineWindow*>(cs->lpCreateParams);
      state->hwnd = hwnd;
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
      return DefWindowProcA(hwnd, msg, wp, lp);
    }
    case WM_NCDESTROY:
      ForgetLinkHits(hwnd);
      // The slot is cleared before the state is deleted, so that a message arriving during or
      // after the delete finds no state instead of a dangling pointer.
      SetWindowLongPtrA(hwnd, 0, 0);
      if (w) ++g_freedWindows;
      delete w;
      return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_ERASEBKGND:
      // Claims the background as erased, so Windows does not paint it before WM_PAINT, which would
      // flicker.
      return 1;
    case WM_PAINT: {
      if (!w) break;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      PaintWindow(w, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SIZE:
      if (w) {
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(w, PAN_CTLN_RESIZED, 0, 0);
      }
      break;
    case WM_LBUTTONDOWN:
      if (w) w->buttonDown = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // Scroll bars and the views' wheels scroll as the scroll requests do
      // (a thumb position comes in the high word).
      if (w) return EngineProc(hwnd, msg == WM_VSCROLL ? PAN_CTLM_VSCROLL : PAN_CTLM_HSCROLL, wp & 0xFFFF, HIWORD(wp));
      break;
    case WM_LBUTTONUP:
      // A click (the pointer kept still) with the select action picks.
      if (w && w->doc && w->mbAction[0] == PAN_MBACTION_SELECT &&
          std::abs(GET_X_LPARAM(lp) - w->buttonDown.x) <= 3 && std::abs(GET_Y_LPARAM(lp) - w->buttonDown.y) <= 3)
        PickAt(w, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, UINT(wp));
      // Put far outside any window again, so a button release without a press of its own cannot
      // pass the 3 pixel test and pick something.
      if (w) w->buttonDown = {-1000000, -1000000};
      break;
    default:
      break;
  }
  // Handled ahead of the range check and of Handle: it answers with the outcome of SetEvent and
  // leaves g_error as the last request set it.
  if (w && msg == PAN_CTLM_SIGNALEVENT) {
    w->log.push_back({msg, wp, lp});
    return SetEvent(reinterpret_cast<HANDLE>(lp));
  }
  // The upper limit is the highest message number that gets through. A new message numbered above
  // PAN_CTLM_TAKESNAPSHOT would end in DefWindowProc until this limit is raised.
  if (!w || msg < WM_USER || msg > PAN_CTLM_TAKESNAPSHOT) return DefWindowProcA(hwnd, msg, wp, lp);
  w->log.push_back({msg, wp, lp});
  Answer a;
  try {
    a = Handle(w, msg, wp, lp);
  } catch (const std::bad_alloc&) {
    // A C++ exception should not leave a window procedure. Since Handle did not return, the answer
    // still has its defaults, so the sender gets result 0 with this error.
    a.error = PAN_ERR_BADPARAM;
  }
  // An injected error replaces the error alone: the request has already been carried out and its
  // result stays, except for the box hit request below.
  if (int injected = InjectedError(hwnd, msg)) a.error = injected;
  // A box hit request answers its error code.
  if (msg == PAN_CTLM_GETHITS && wp == PAN_GETHITS_BOX) a.result = a.error;
  // Written last, after any messages the handler itself sent to engine windows, so it holds the
  // outcome of the outer request.
  g_error = a.error;
  return a.result;
}

// nBand counts over the whole page, while page may hold just the bands from firstBand on. A
// snapshot of 2 bands starting at 4 serves bands 4 and 5 and refuses 3 and 6. The lower limit is
// tested before the subtraction, which would otherwise wrap round.
int WriteBand(const Page& page, size_t firstBand, size_t bands, PAN_CtlBand* band) {
  if (!band || !band->pStorage || band->nBand < 0 || size_t(band->nBand) < firstBand ||
      size_t(band->nBand) - firstBand >= bands)
    return PAN_ERR_BADPARAM;
  // The index within the entities at hand: band 5 of a slice that starts at 4 begins one band into
  // the list. The last argument of SaveBandData carries the slice's own offset on the page.
  const size_t at = (size_t(band->nBand) - firstBand) * kBandEntities;
  zeph::CPan2DCharCache* glyphs = band->pCharCache;
  const std::vector<uint8_t> bytes =
      SaveBandData(page, at, kBandEntities, band->pStreamingState, [&](const Entity& e) {
        // The glyph cache is optional, and just texts add to it. Each character of a text is
        // entered with the font and rounded height of that text.
        if (!glyphs || e.type != EntityType::Text) return;
        zeph::CPan2DCharCache::Glyph g;
        g.face = e.Text().font;
        g.height = int32_t(std::lround(e.Text().height));
        // Walks code points, not bytes, so a character of several UTF-8 bytes becomes one glyph.
        for (char32_t c : Utf8ToCodes(e.Text().text)) {
          g.code = c;
          glyphs->Add(g);
        }
      }, firstBand * kBandEntities);
  // WriteBytes takes a 16-bit count, so longer data goes out in pieces: 70000 bytes as 65535 and
  // 4465. A short write ends with an error, and what was written before it stays in the storage.
  for (size_t done = 0; done < bytes.size();) {
    const uint16_t n = uint16_t(std::min<size_t>(bytes.size() - done, 0xFFFF));
    if (band->pStorage->WriteBytes(bytes.data() + done, n) != n) return PAN_ERR_BADPARAM;
    done += n;
  }
  return PAN_ERR_NONE;
}

int WriteDisplayData(const Document& doc, const std::string& path, IPanMetafileSink* sink) {
  if (!sink) return PAN_ERR_BADPARAM;
  std::vector<uint8_t> data = SaveDisplayData(doc);
  // No data means the document has no display data to give, which is reported apart from a sink
  // that fails to take it.
  if (data.empty()) return PAN_ERR_UNSUPPORTED;
  return sink->WriteDisplayData(path, doc.description, data) ? PAN_ERR_NONE : PAN_ERR_BADPARAM;
}

}  // namespace enginewnd

}  // namespace ctlbase

int PAN_SaveSnapshotMetafile(PAN_HSNAPSHOT snapshot, IPanMetafileSink* sink) {
  if (!snapshot) return PAN_ERR_BADPARAM;
  // A snapshot holds either a document or a slice of bands. This call needs the first kind,
  // PAN_GetSnapshotBand the second, and each answers PAN_ERR_NOTAVAILABLE for the other.
  if (!snapshot->doc) return PAN_ERR_NOTAVAILABLE;
  try {
    return ctlbase::enginewnd::WriteDisplayData(*snapshot->doc, snapshot->path, sink);
  } catch (const std::bad_alloc&) {
    return PAN_ERR_BADPARAM;
  }
}

int PAN_GetSnapshotBand(PAN_HSNAPSHOT snapshot, PAN_CtlBand* band) {
  if (!snapshot || !band) return PAN_ERR_BADPARAM;
  if (band->nDisplayList != 0 || snapshot->doc) return PAN_ERR_NOTAVAILABLE;
  // The error is the return value and g_error is not touched, as the caller may be on a thread of
  // its own. Running out of memory is turned into an error code here too.
  try {
    return ctlbase::enginewnd::WriteBand(snapshot->page, snapshot->firstBand, snapshot->bands, band);
  } catch (const std::bad_alloc&) {
    return PAN_ERR_BADPARAM;
  }
}

// Ends the ownership that TAKESNAPSHOT handed out, whichever kind of snapshot it was. A null
// handle does nothing.
void PAN_FreeSnapshot(PAN_HSNAPSHOT snapshot) { delete snapshot; }
