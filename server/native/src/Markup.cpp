// Markups over a render or conversion: the markup-control wrapper and the
// object that prepares the control for one document.
#include "quor/Markup.h"

#include <objbase.h>

#include <cstring>
#include <mutex>

#include "baseio.h"
#include "ctlbase.h"
#include "notelib.h"
#include "quor/DOLVControl.h"
#include "quor/ZEPHException.h"

namespace quor {

namespace {

constexpr int kKindRaster = 1, kKindVector = 2, kKindText = 5;

std::mutex g_libraryLock;
bool g_loaded = false;

bool Is3D(const PAN_CtlFileInfo& info) { return info.nType == kKindVector && (info.dwHints & PAN_HINT_3DMODEL); }

}  // namespace

bool LoadMarkupLibrary() {
  std::lock_guard<std::mutex> lock(g_libraryLock);
  if (!g_loaded) g_loaded = LoadMarkupControl() != FALSE;
  return g_loaded;
}

bool MarkupLibraryLoaded() {
  std::lock_guard<std::mutex> lock(g_libraryLock);
  return g_loaded;
}

void FreeMarkupLibrary() {
  std::lock_guard<std::mutex> lock(g_libraryLock);
  if (g_loaded) FreeMarkupControl();
  g_loaded = false;
}

// ---- CMarkupControl ------------------------------------------------------------------

CMarkupControl::~CMarkupControl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (FromHandle(m_hWnd) == this) Detach();
  m_hWnd = nullptr;
}

BOOL CMarkupControl::DestroyWindow() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    if (!m_bClosed) {
      ::SendMessageA(m_hWnd, MRK_CTLM_CLOSE, 0, 0);
      m_bClosed = 1;
    }
    HWND h = Detach();
    ::DestroyWindow(h);
  }
  return TRUE;
}

bool CMarkupControl::Create(const RECT& rect, HWND parent, CDOLVControl* control) {
  if (!control) return false;
  HWND h = CreateMarkupCtl(parent, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!h || !Attach(h)) {
    if (h) ::DestroyWindow(h);
    m_bCreated = 0;
    return false;
  }
  m_bCreated = 1;
  return true;
}

unsigned CMarkupControl::SendMsg(UINT msg, WPARAM w, LPARAM l) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return 1;
  return unsigned(::SendMessageA(m_hWnd, msg, w, l));
}

bool CMarkupControl::SetExtents(const tagPAN_Rect& rect) {
  tagPAN_Rect copy = rect;
  return SendMsg(MRK_CTLM_SETEXTENTS, 0, reinterpret_cast<LPARAM>(&copy)) != 0;
}

void CMarkupControl::SetViewExtents(const tagPAN_Rect& rect, WPARAM w) {
  tagPAN_Rect copy = rect;
  SendMsg(MRK_CTLM_SETVIEWRECT, w, reinterpret_cast<LPARAM>(&copy));
}

void CMarkupControl::DrawMarkups(const PAN_CtlRenderOptions& ro) {
  MRK_CtlTiles tiles{};
  for (int& v : tiles.nUnused) v = -1;
  tiles.nAcross = ro.nXRes;
  tiles.nDown = ro.nYRes;
  MRK_CtlDraw draw{};
  draw.hDC = ro.hDC;
  if (ro.dwFlags & 0x200) draw.nFlags |= MRK_DRAW_OPT200;
  if (ro.dwFlags & 0x400) draw.nFlags |= MRK_DRAW_OPT400;
  if ((ro.dwFlags & 0x100) && !m_bForceToBlack) draw.nFlags |= MRK_DRAW_OPT100;
  if (ro.dwFlags & 0x20000) draw.nFlags |= MRK_DRAW_OPT20000;
  draw.drawing = ro.Range;
  draw.device = ro.rcDest;
  draw.pTiles = &tiles;
  SendMsg(MRK_CTLM_DRAW, 0, reinterpret_cast<LPARAM>(&draw));
}

// ---- CMarkup ----------------------------------------------------------------------------

CMarkup::CMarkup(CDOLVControl* control) : m_pControl(control) {
  if (!control) throw ZEPHException("Can not create a markup control with a NULL DOLV control");
  m_bOleInitialised = SUCCEEDED(CoInitialize(nullptr));
  LoadMarkupLibrary();

  m_pMarkupControl = std::make_shared<CMarkupControl>();
  RECT client{};
  ::GetClientRect(control->GetSafeHwnd(), &client);
  m_pMarkupControl->Create(client, control->GetSafeHwnd(), control);

  const PAN_CtlFileInfo info = control->GetFile();
  if (info.nType == kKindRaster) control->SetMode(0, control->GetMode(0) | 0x4);

  if (info.nType == kKindRaster || info.nType == kKindVector) {
    double rotation = double(control->GetRotate());
    int32_t flip = control->GetFlip();
    m_pMarkupControl->SendMsg(MRK_CTLM_SETROTATION, 1, reinterpret_cast<LPARAM>(&rotation));
    m_pMarkupControl->SendMsg(MRK_CTLM_SETMIRROR, 1, LPARAM(flip >= 1 && flip <= 3 ? flip : 0));
  } else {
    double zero = 0.0;
    m_pMarkupControl->SendMsg(MRK_CTLM_SETROTATION, 0, reinterpret_cast<LPARAM>(&zero));
    m_pMarkupControl->SendMsg(MRK_CTLM_SETMIRROR, 0, 0);
  }

  SetDocumentInfo();
  SetViewExtents();

  const COLORREF back = info.nType == kKindRaster && info.nColorDepth == 1 && control->GetImageEx(2) != 0
                            ? control->GetFgBgColor(0)
                            : control->GetFgBgColor(1);
  m_pMarkupControl->SendMsg(MRK_CTLM_SETBACKGROUND, 1, LPARAM(back));

  double minusOne = -1.0;
  m_pMarkupControl->SendMsg(MRK_CTLM_SETATTRIBUTE, 3, LPARAM(-1));
  m_pMarkupControl->SendMsg(MRK_CTLM_SETATTRIBUTE, 4, LPARAM(-1));
  m_pMarkupControl->SendMsg(MRK_CTLM_SETATTRIBUTE, 7, reinterpret_cast<LPARAM>(&minusOne));
  m_pMarkupControl->SendMsg(MRK_CTLM_SETATTRIBUTE, 6, 0);

  const bool trueColour =
      (info.nType == kKindRaster && info.nColorDepth != 1) || (info.nType != kKindRaster && (info.dwHints & 0x80));
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, trueColour ? 1 : 0);
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_TRUEBACKGROUND, trueColour ? 0 : 1);
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_ENGINEWINDOW,
                            reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
  if (HWND h = m_pMarkupControl->GetSafeHwnd())
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOZORDER | SWP_SHOWWINDOW);

  char profile[261] = {};
  ::SendMessageA(control->GetSafeHwnd(), PAN_CTLM_GETPROFILENAME, 260, reinterpret_cast<LPARAM>(profile));
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_PROFILE, reinterpret_cast<LPARAM>(profile));
  m_pMarkupControl->m_bForceToBlack = PanGetPrivateProfileInt("Disable", "MarkupForceToBlack", 0, profile) != 0 ? 1 : 0;
}

CMarkup::~CMarkup() {
  if (Exists()) {
    std::shared_ptr<CMarkupControl> control = std::move(m_pMarkupControl);
    control->DestroyWindow();
  }
  m_pMarkupControl.reset();
  const PAN_CtlFileInfo info = m_pControl->GetFile();
  if (info.nType == kKindRaster) m_pControl->SetMode(0, m_pControl->GetMode(0) & ~DWORD(0x4));
  if (m_bOleInitialised) CoUninitialize();
}

bool CMarkup::Exists() const {
  return m_pMarkupControl && m_pMarkupControl->GetSafeHwnd() && ::IsWindow(m_pMarkupControl->GetSafeHwnd());
}

HWND CMarkup::GetMarkupWindow() const { return m_pMarkupControl ? m_pMarkupControl->GetSafeHwnd() : nullptr; }

void CMarkup::SetDocumentInfo() {
  if (!m_pMarkupControl) return;
  const PAN_CtlFileInfo fi = m_pControl->GetFile();
  tagPAN_Rect extents = fi.Coords;
  if (fi.nType == kKindText) m_pControl->GetPageSize(&extents, 1, 0);
  m_pMarkupControl->SetExtents(extents);

  const PAN_CtlInsertion& insert = fi.Insert;
  const bool valid = insert.Scale.x > 1e-12 && insert.Scale.y > 1e-12;
  MRK_CtlDrawingFrame frame{};
  frame.nDocKind = fi.nType;
  frame.origin[0] = valid ? insert.Offset.x : 0.0;
  frame.origin[1] = valid ? insert.Offset.y : 0.0;
  frame.origin[2] = 0.0;
  frame.scale[0] = valid ? insert.Scale.x : 1.0;
  frame.scale[1] = valid ? insert.Scale.y : 1.0;
  frame.scale[2] = 1.0;
  // The control takes the resolution's bytes as they stand.
  static_assert(sizeof frame.nInfo == sizeof insert.Resolution);
  std::memcpy(frame.nInfo, &insert.Resolution, sizeof frame.nInfo);
  frame.nUnits = insert.nUnits;
  frame.dRotation = valid ? insert.Rotation : 0.0;
  frame.nMinusOne = -1;
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_DRAWINGFRAME, reinterpret_cast<LPARAM>(&frame));
}

void CMarkup::SetViewExtents() {
  if (!m_pMarkupControl) return;
  const PAN_CtlFileInfo fi = m_pControl->GetFile();
  tagPAN_Rect view{};
  m_pControl->GetViewExtents(&view);
  if (fi.nType == kKindVector) std::swap(view.min.y, view.max.y);
  if (fi.nType == 3 || fi.nType == 4 || fi.nType == 6) {
    view.min.x -= double(m_pControl->GetColWidth(4, 0));
    view.min.y -= double(m_pControl->GetRowHeight(4, 0));
  }
  m_pMarkupControl->SetViewExtents(view, 0);
}

void CMarkup::LoadMarkups(const std::vector<MBString>& paths) {
  int page = 1;
  if (m_pControl->GetSafeHwnd() && ::IsWindow(m_pControl->GetSafeHwnd())) {
    page = m_pControl->GetPage();
    if (page == 0) page = 1;
  }
  const PAN_CtlFileInfo fi = m_pControl->GetFile();
  if (Is3D(fi)) {
    hmatrix m{};
    m_pControl->GetTransform(3, &m);
    m_pMarkupControl->SendMsg(MRK_CTLM_SETTRANSFORM, 0, reinterpret_cast<LPARAM>(&m));
  }
  for (const MBString& path : paths) {
    m_pMarkupControl->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0);
    unsigned count = m_pMarkupControl->SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0);
    m_pMarkupControl->SendMsg(MRK_CTLM_SETACTIVEMARKUP, WPARAM(count - 1), 0);
    m_pMarkupControl->SendMsg(MRK_CTLM_LOADMARKUP, 0, reinterpret_cast<LPARAM>(path.c_str()));
    if (fi.nType != kKindText) m_pMarkupControl->SendMsg(MRK_CTLM_SETPAGE, WPARAM(page - 1), 0);
    m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 1);
  }
  SetDocumentInfo();
  SetViewExtents();
}

void CMarkup::Draw(const PAN_CtlRenderOptions& options, const int32_t* rotationFlip) {
  PAN_CtlRenderOptions copy = options;
  const PAN_CtlFileInfo fi = m_pControl->GetFile();
  if (fi.nType == kKindVector) std::swap(copy.Range.min.y, copy.Range.max.y);
  int32_t before = 0;
  m_pMarkupControl->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_TRUECOLOR, reinterpret_cast<LPARAM>(&before));
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, 1);
  if (rotationFlip && !Is3D(fi)) {
    double rotation = double(rotationFlip[0]);
    m_pMarkupControl->SendMsg(MRK_CTLM_SETROTATION, 0, reinterpret_cast<LPARAM>(&rotation));
    m_pMarkupControl->SendMsg(MRK_CTLM_SETMIRROR, 0, LPARAM(rotationFlip[1]));
  }
  m_pMarkupControl->DrawMarkups(copy);
  m_pMarkupControl->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, before != 0 ? 1 : 0);
}

}  // namespace quor
