// One message per method: the engine operations of the wrapper.
#include "quor/DOLVControl.h"

#include <algorithm>

#include "ctlbase/panprops.h"

namespace quor {
namespace {

template <class T>
LPARAM L(T* p) {
  return reinterpret_cast<LPARAM>(p);
}

}  // namespace

// ---- Document and state
void CDOLVControl::GetInfo(PAN_CtlInfo* info) { SendMessageA(PAN_CTLM_GETINFO, 0, L(info)); }
void CDOLVControl::GetFileFmts(PAN_CtlFileFmtList* list) { SendMessageA(PAN_CTLM_GETFILEFMTS, 0, L(list)); }
void CDOLVControl::GetClpbrdFmts(PAN_CtlClpbrdFmtList* list) { SendMessageA(PAN_CTLM_GETCLPBRDFMTS, 0, L(list)); }
int32_t CDOLVControl::GetStatus() { return int32_t(GetWord(PAN_CTLM_GETSTATUS, 0, 0)); }
DWORD CDOLVControl::GetCaps(int index) { return GetWord(PAN_CTLM_GETCAPS, WPARAM(index), DWORD(index)); }
void CDOLVControl::SetCaps(int index, DWORD value) { SendMessageA(PAN_CTLM_SETCAPS, WPARAM(index), LPARAM(value)); }
DWORD CDOLVControl::GetMode(int index) { return GetWord(PAN_CTLM_GETMODE, WPARAM(index), DWORD(index)); }
void CDOLVControl::SetMode(int index, DWORD value) { SendMessageA(PAN_CTLM_SETMODE, WPARAM(index), LPARAM(value)); }
WORD CDOLVControl::GetLMBAction() { return WORD(GetWord(PAN_CTLM_GETMBACTION, 0, 0)); }
WORD CDOLVControl::GetRMBAction() { return WORD(GetWord(PAN_CTLM_GETMBACTION, 1, 0)); }
void CDOLVControl::SetLMBAction(WORD action) { SendMessageA(PAN_CTLM_SETMBACTION, action, 0); }
void CDOLVControl::SetRMBAction(WORD action) { SendMessageA(PAN_CTLM_SETMBACTION, action, 1); }
LRESULT CDOLVControl::GetFileType(LPCSTR path) { return SendMessageA(PAN_CTLM_GETFILETYPE, 0, LPARAM(path)); }
void CDOLVControl::GetFileProperties(std::vector<std::pair<std::u16string, std::u16string>>* properties) {
  // The engine counts first, then fills as many entries as it is given.
  PAN_CtlFileProperties list{};
  SendMessageA(PAN_CTLM_GETFILE, PAN_GETFILE_PROPERTIES, L(&list));
  std::vector<PAN_CtlFileProperty> items(std::min<uint32_t>(list.nCount, 4096));
  list.nMax = uint32_t(items.size());
  list.pItems = items.data();
  if (!items.empty()) SendMessageA(PAN_CTLM_GETFILE, PAN_GETFILE_PROPERTIES, L(&list));
  properties->clear();
  for (uint32_t i = 0; i < std::min(list.nCount, list.nMax); ++i) {
    const PAN_CtlFileProperty& p = items[i];
    properties->emplace_back(std::u16string(reinterpret_cast<const char16_t*>(p.szName)),
                             std::u16string(reinterpret_cast<const char16_t*>(p.szValue)));
  }
}
WORD CDOLVControl::GetNumPages() { return WORD(GetWord(PAN_CTLM_GETNUMPAGES, 0, 0)); }
void CDOLVControl::SetPassword(LPCSTR text) { SendMessageA(PAN_CTLM_SETPASSWORD, 0, LPARAM(text)); }
LRESULT CDOLVControl::GetPassword(int size, LPSTR buffer) {
  return SendMessageA(PAN_CTLM_GETPASSWORD, WPARAM(size), LPARAM(buffer));
}
BOOL CDOLVControl::GetFilePrintSettings(int n, CPanPrintSettings* settings) {
  return SendMessageA(PAN_CTLM_GETFILEPRINTSETTINGS, WPARAM(n), L(settings)) ? TRUE : FALSE;
}
void CDOLVControl::GetGlobalAttributeInfo(IPanGlobalAttributeInfo* info) {
  SendMessageA(PAN_CTLM_GETATTRIBUTE, 7, L(info));
}
void CDOLVControl::GetFontServer(boost::shared_ptr<zeph::FontServer>* server) {
  SendMessageA(PAN_CTLM_GETFONTSERVER, 0, L(server));
}

// ---- Display and view
void CDOLVControl::HScroll(WORD code, WORD position) { SendMessageA(PAN_CTLM_HSCROLL, code, position); }
void CDOLVControl::VScroll(WORD code, WORD position) { SendMessageA(PAN_CTLM_VSCROLL, code, position); }
void CDOLVControl::Size(WORD first, WORD second) { SendMessageA(PAN_CTLM_SIZE, 0, LPARAM(DWORD(second) << 16 | first)); }
void CDOLVControl::SetViewExtents(tagPAN_Rect* rect) { SendMessageA(PAN_CTLM_SETVIEWEXTENTS, 0, L(rect)); }
void CDOLVControl::GetViewExtents(tagPAN_Rect* rect) { SendMessageA(PAN_CTLM_GETVIEWEXTENTS, 0, L(rect)); }
void CDOLVControl::SetOffset(tagPAN_Point* point) { SendMessageA(PAN_CTLM_SETOFFSET, 0, L(point)); }
void CDOLVControl::GetOffset(tagPAN_Point* point) { SendMessageA(PAN_CTLM_GETOFFSET, 0, L(point)); }
void CDOLVControl::SetZoom(int kind, LONG value) { SendMessageA(PAN_CTLM_SETZOOM, WPARAM(kind), LPARAM(value)); }
LONG CDOLVControl::GetZoom(int kind) {
  DWORD word = 1;
  if (m_hWnd && ::IsWindow(m_hWnd)) SendMessageA(PAN_CTLM_GETZOOM, WPARAM(kind), L(&word));
  return LONG(word);
}
void CDOLVControl::SetCaretPos(PAN_CtlCaretPos* caret) { SendMessageA(PAN_CTLM_SETCARETPOS, 0, L(caret)); }
void CDOLVControl::GetCaretPos(PAN_CtlCaretPos* caret) { SendMessageA(PAN_CTLM_GETCARETPOS, 0, L(caret)); }
tagPAN_Point* CDOLVControl::CaretToWorld(PAN_CtlCaretPos* caret) {
  return reinterpret_cast<tagPAN_Point*>(SendMessageA(PAN_CTLM_CARETTOWORLD, 0, L(caret)));
}
PAN_CtlCaretPos* CDOLVControl::WorldToCaret(tagPAN_Point* point) {
  return reinterpret_cast<PAN_CtlCaretPos*>(SendMessageA(PAN_CTLM_WORLDTOCARET, 0, L(point)));
}
void CDOLVControl::ClientToWorld(tagPAN_Point* point) { SendMessageA(PAN_CTLM_CLIENTTOWORLD, 0, L(point)); }
void CDOLVControl::WorldToClient(tagPAN_Point* point) { SendMessageA(PAN_CTLM_WORLDTOCLIENT, 0, L(point)); }
void CDOLVControl::SetFgBgColor(int which, COLORREF colour) {
  SendMessageA(PAN_CTLM_SETFGBGCOLOR, WPARAM(which), L(&colour));
}
COLORREF CDOLVControl::GetFgBgColor(int which) { return GetWord(PAN_CTLM_GETFGBGCOLOR, WPARAM(which), 0xC0C0C0); }
LRESULT CDOLVControl::QueryNewPalette(HWND window) { return SendMessageA(PAN_CTLM_QUERYNEWPALETTE, 0, L(window)); }
LRESULT CDOLVControl::PaletteChanged(HWND window) { return SendMessageA(PAN_CTLM_PALETTECHANGED, 0, L(window)); }
void CDOLVControl::SetPalette(LOGPALETTE* palette) { SendMessageA(PAN_CTLM_SETPALETTE, 0, L(palette)); }
WORD CDOLVControl::GetPalette(LOGPALETTE* palette) { return WORD(SendMessageA(PAN_CTLM_GETPALETTE, 0, L(palette))); }
void CDOLVControl::SetBaseFont(LOGFONTA* font) { SendMessageA(PAN_CTLM_SETBASEFONT, 0, L(font)); }
void CDOLVControl::GetBaseFont(LOGFONTA* font) { SendMessageA(PAN_CTLM_GETBASEFONT, 0, L(font)); }
void CDOLVControl::GetDims(PAN_CtlDimensions* dims) { SendMessageA(PAN_CTLM_GETDIMS, 0, L(dims)); }
LRESULT CDOLVControl::GetColWidth(WORD column, LPARAM value) { return SendMessageA(PAN_CTLM_GETCOLWIDTH, column, value); }
LRESULT CDOLVControl::GetRowHeight(WORD row, LPARAM value) { return SendMessageA(PAN_CTLM_GETROWHEIGHT, row, value); }
void CDOLVControl::SetBlock(WORD block) { SendMessageA(PAN_CTLM_SETBLOCK, block, 0); }
int32_t CDOLVControl::GetBlock() { return int32_t(GetWord(PAN_CTLM_GETBLOCK, 0, DWORD(-1))); }
void CDOLVControl::SetView(DWORD index, PAN_VIEW* view) { SendMessageA(PAN_CTLM_SETVIEW, index & 0xFFFF, L(view)); }
void CDOLVControl::SetView(DWORD index) { SendMessageA(PAN_CTLM_SETVIEW, index & 0xFFFF, 0); }
void CDOLVControl::GetView(PAN_VIEW* view) { SendMessageA(PAN_CTLM_GETVIEW, 0, L(view)); }
void CDOLVControl::Rotate(WORD code) { SendMessageA(PAN_CTLM_ROTATE, code, 0); }
void CDOLVControl::Flip(WORD code) { SendMessageA(PAN_CTLM_FLIP, code, 0); }
int32_t CDOLVControl::GetRotate() { return int32_t(GetWord(PAN_CTLM_GETROTATE, 0, 0)); }
int32_t CDOLVControl::GetFlip() { return int32_t(GetWord(PAN_CTLM_GETFLIP, 0, 0)); }
void CDOLVControl::SetImageEx(int index, LONG value) { SendMessageA(PAN_CTLM_SETIMAGEEX, WPARAM(index), LPARAM(value)); }
LONG CDOLVControl::GetImageEx(int index) { return LONG(GetWord(PAN_CTLM_GETIMAGEEX, WPARAM(index), DWORD(index))); }
void CDOLVControl::RotateFlipRange(tagPAN_Rect* rect, BOOL flag) {
  SendMessageA(PAN_CTLM_ROTATEFLIPRANGE, flag ? 1 : 0, L(rect));
}
void CDOLVControl::SetDimLevel(double level) { SendMessageA(PAN_CTLM_SETOPTION, 8, L(&level)); }
LRESULT CDOLVControl::GetNumOverlays() { return SendMessageA(PAN_CTLM_GETNUMOVERLAYS, 0, 0); }
int32_t CDOLVControl::GetNumDisplayLists() { return int32_t(GetWord(PAN_CTLM_GETNUMDISPLAYLISTS, 0, DWORD(-1))); }
int32_t CDOLVControl::GetMetafileBandCount(int32_t displayList) {
  // The word carries the list's index in and its band count out; no window
  // (or a list the page lacks) answers no bands.
  if (!m_hWnd || displayList < 0) return 0;
  return int32_t(GetWord(PAN_CTLM_GETNUMDISPLAYLISTS, 0, DWORD(displayList)));
}
void CDOLVControl::GetMetafileBand(PAN_CtlBand* band) {
  // The rendering thread only copies the band's entities; the band is made
  // here, so that a large one holds up no other context.
  if (!band) return;
  PAN_CtlSnapshotRequest request;
  request.nWhat = 1;
  request.nDisplayList = band->nDisplayList;
  request.nFirstBand = band->nBand;
  request.nBands = 1;
  SnapshotHandle snapshot(TakeSnapshot(request));
  if (snapshot) PAN_GetSnapshotBand(snapshot.get(), band);
}

PAN_HSNAPSHOT CDOLVControl::TakeSnapshot(PAN_CtlSnapshotRequest& request) {
  request.hSnapshot = nullptr;
  SendMessageA(PAN_CTLM_TAKESNAPSHOT, 0, L(&request));
  return request.hSnapshot;
}

// ---- Selection, text and search
void CDOLVControl::Sort(PAN_CtlSortInfo* info) { SendMessageA(PAN_CTLM_SORT, 0, L(info)); }
void CDOLVControl::Search(PAN_CtlSearchInfo* info) { SendMessageA(PAN_CTLM_SEARCH, 0, L(info)); }
void CDOLVControl::Search(zeph::CPanTextSearch* search) { SendMessageA(PAN_CTLM_SEARCH, 1, L(search)); }
void CDOLVControl::GetString(WPARAM id, LPARAM value) { SendMessageA(PAN_CTLM_GETSTRING, id, value); }
WORD CDOLVControl::GetNumSels() { return WORD(GetWord(PAN_CTLM_GETNUMSELS, 0, 0)); }
void CDOLVControl::SetSel(WPARAM n, PAN_CtlCaretRange* range) { SendMessageA(PAN_CTLM_SETSEL, n, L(range)); }
void CDOLVControl::SetSelCaret(PAN_CtlCaretRange* range) { SendMessageA(PAN_CTLM_SETSELCARET, 0, L(range)); }
void CDOLVControl::GetSels(PAN_CtlSelList* list) { SendMessageA(PAN_CTLM_GETSELS, 0, L(list)); }
void CDOLVControl::ClearSels() { SendMessageA(PAN_CTLM_CLEARSELS, 0, 0); }
void CDOLVControl::Copy(UINT format) { SendMessageA(PAN_CTLM_COPY, 0, LPARAM(format)); }

// ---- Printing, conversion, entities
void CDOLVControl::ValidateMargins(PAN_CtlPrintOptions* options) {
  SendMessageA(PAN_CTLM_VALIDATEMARGINS, 0, L(options));
}
void CDOLVControl::PrintPreview(PAN_CtlPrintOptions* options) { SendMessageA(PAN_CTLM_PRINTPREVIEW, 0, L(options)); }
void CDOLVControl::Print(WPARAM page, PAN_CtlPrintOptions* options) { SendMessageA(PAN_CTLM_PRINT, page, L(options)); }
void* CDOLVControl::Convert(int kind) {
  // The engine writes a converter function's address over the kind.
  LONG_PTR word = kind;
  SendMessageA(PAN_CTLM_CONVERT, WPARAM(kind), L(&word));
  return reinterpret_cast<void*>(word);
}
void CDOLVControl::ShowEntity(PAN_CtlShowEntity* entity) { SendMessageA(PAN_CTLM_SHOWENTITY, 0, L(entity)); }
void CDOLVControl::ShowVec2DEntity(int action, CEcadShowEntity* entity) {
  SendMessageA(PAN_CTLM_SHOWENTITY, WPARAM(action), L(entity));
}
void CDOLVControl::GetVec2DMinimumDistance(CVec2DEntityMinimumDistance* request) {
  SendMessageA(PAN_CTLM_GETMINIMUMDISTANCE, 1, L(request));
}
void CDOLVControl::GetHits(CVec2DSnap* snap) { SendMessageA(PAN_CTLM_GETHITS, 2, L(snap)); }

}  // namespace quor
