// The overlay set of a 2D view: adding, placing, resizing and removing the
// overlay engine windows over the base engine window.
#include <DOLVControl.h>
#include <OverlayDlgs.h>
#include <Overlays.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

constexpr double kLeastScale = 1e-12;

int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, fallback) : fallback;
}

void WriteProfileInt(LPCSTR section, LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

// Runs an engine step; an engine failure leaves what was done so far.
template <class F>
bool Engine(F&& step) {
  try {
    step();
    return true;
  } catch (CDOLVException* e) {
    e->Delete();
    return false;
  }
}

bool ReadInfo(CDOLVControl* control, PAN_CtlFileInfo& info) {
  std::memset(&info, 0, sizeof info);
  if (!control || !control->GetSafeHwnd()) return false;
  return Engine([&] { control->GetFile(info); });
}

bool StartsWithGerber(const char* text) { return strncasecmp(text, "Gerber", 6) == 0; }

void Order(tagPAN_Rect& r) {
  if (r.max.x < r.min.x) std::swap(r.min.x, r.max.x);
  if (r.max.y < r.min.y) std::swap(r.min.y, r.max.y);
}

// The file's information as a hidden probe window reads it.
bool ProbeFile(LPCSTR path, PAN_CtlFileInfo& info) {
  std::memset(&info, 0, sizeof info);
  PAN_CtlRect rect{0, 0, 1024, 1024};
  HWND window = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  if (!window) return false;
  ::ShowWindow(window, SW_HIDE);
  int loaded = 0;
  Engine([&] { loaded = LoadFileIntoControl(window, path); });
  if (!loaded) ::SendMessage(window, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)path);
  ::SendMessage(window, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  ::SendMessage(window, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(window);
  PAN_ClearCtlErrorCode();
  return true;
}

}  // namespace

// COverlay ----------------------------------------------------------------------------------------

COverlay::COverlay(COverlays* set, int number, LPCSTR path)
    : m_pSet(set), m_nNumber(number), m_strPath(path ? path : "") {}

COverlay::~COverlay() { SetControl(nullptr); }

void COverlay::SetControl(CDOLVControl* control) {
  if (control == m_pControl) return;
  if (CDOLVControl* old = m_pControl) {
    Engine([&] {
      if (old->GetSafeHwnd()) old->DestroyWindow();
    });
    delete old;
  }
  m_pControl = control;
}

void COverlay::GetPlacement(double* scale, double* x, double* y, double* fourth) const {
  if (scale) *scale = m_dScale;
  if (x) *x = m_dX;
  if (y) *y = m_dY;
  if (fourth) *fourth = 0;
}

CDOLVControl* COverlay::BaseControl() const {
  CDOLVControl* base = m_pSet->GetBaseControl();
  return base && base->GetSafeHwnd() ? base : nullptr;
}

int COverlay::BaseKind() const {
  PAN_CtlFileInfo info;
  return ReadInfo(BaseControl(), info) ? info.nType : 0;
}

int COverlay::OwnKind() const {
  PAN_CtlFileInfo info;
  return ReadInfo(m_pControl, info) ? info.nType : 0;
}

void COverlay::ApplyPlacement(double scale, double x, double y) {
  m_dScale = std::max(scale, kLeastScale);
  m_dX = x;
  m_dY = y;
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  RECT client{};
  ::GetClientRect(base->GetSafeHwnd(), &client);
  // The client area's edges (the engine maps pixels continuously, so the
  // overlay window of the same size shows exactly this range).
  tagPAN_Rect world{{(double)client.left, (double)client.top, 0}, {(double)client.right, (double)client.bottom, 0}};
  Engine([&] {
    base->ClientToWorld(world.min);
    base->ClientToWorld(world.max);
    bool overlayTurns = m_pControl->GetRotation() != 0 && ProfileInt("Options", "OverLay_Rotate_Flip", 0) != 0;
    if ((base->GetRotation() != 0 || base->GetFlip() != 0) && m_pControl->GetFlip() == 0 && !overlayTurns)
      base->RotateFlipRange(world, false);
    bool sameKind = BaseKind() == OwnKind();
    tagPAN_Rect shown{};
    m_pControl->GetViewExtents(shown);
    shown.min.x = (world.min.x - m_dX) / m_dScale;
    shown.max.x = (world.max.x - m_dX) / m_dScale;
    shown.min.y = sameKind ? (world.min.y - m_dY) / m_dScale : (m_dY - world.min.y) / m_dScale;
    shown.max.y = sameKind ? (world.max.y - m_dY) / m_dScale : (m_dY - world.max.y) / m_dScale;
    Order(shown);
    m_pControl->SetViewExtents(shown);
  });
}

void COverlay::UpdatePlacement() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  HWND window = m_pControl->GetSafeHwnd(), parent = ::GetParent(window);
  RECT parentUpdate{}, ownUpdate{};
  if (parent) ::GetUpdateRect(parent, &parentUpdate, FALSE);
  ::GetUpdateRect(window, &ownUpdate, FALSE);
  ApplyPlacement(m_dScale, m_dX, m_dY);
  ::ValidateRect(window, nullptr);
  if (parent) ::MapWindowPoints(parent, window, reinterpret_cast<POINT*>(&parentUpdate), 2);
  if (!::IsRectEmpty(&parentUpdate)) ::InvalidateRect(window, &parentUpdate, FALSE);
  if (!::IsRectEmpty(&ownUpdate)) ::InvalidateRect(window, &ownUpdate, FALSE);
}

void COverlay::Resize() {
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  // Over the base window: at (0, 0) of it for an overlay window inside it.
  RECT place{};
  ::GetWindowRect(base->GetSafeHwnd(), &place);
  HWND window = m_pControl->GetSafeHwnd();
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  ::MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
  UpdatePlacement();
  RECT parentUpdate{};
  if (::GetUpdateRect(base->GetSafeHwnd(), &parentUpdate, FALSE)) {
    ::MapWindowPoints(base->GetSafeHwnd(), window, reinterpret_cast<POINT*>(&parentUpdate), 2);
    ::InvalidateRect(window, &parentUpdate, FALSE);
  }
}

void COverlay::SyncColors() {
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  Engine([&] {
    m_pControl->SetFgBgColor(0, base->GetFgBgColor(0));
    m_pControl->SetFgBgColor(1, base->GetFgBgColor(1));
  });
}

void COverlay::Load(BOOL automatic, double x, double y, double scale) {
  CDOLVControl* base = BaseControl();
  if (!base) return;
  RECT client{};
  ::GetClientRect(base->GetSafeHwnd(), &client);
  auto* control = new CDOLVControl;
  if (!Engine([&] { control->Create(RECT{0, 0, client.right, client.bottom}, base, 199 + m_nNumber); })) {
    delete control;
    return;
  }
  SetControl(control);
  SyncColors();
  int baseKind = BaseKind();
  Engine([&] {
    control->EnableCaps(0x1E1, FALSE);
    // Caps bit 0x10: the window paints its drawing without a background, so
    // the base shows through.
    control->EnableCaps(0x10, TRUE);
    control->SetLMBAction(0);
    control->SetRMBAction(0);
    control->EnableModes(0x1, FALSE);
    control->EnableModes(0x4, TRUE);
  });
  int savedTileMode = -1;
  if (baseKind == 1) {
    savedTileMode = ProfileInt("Options", "TILEMODE", -1);
    WriteProfileInt("Options", "TILEMODE", 2);
  }
  bool loaded = false;
  Engine([&] { loaded = LoadFileIntoControl(control->GetSafeHwnd(), m_strPath) != 0; });
  if (!loaded) Engine([&] { control->SetFile(m_strPath, 0xFFFF); });
  if (automatic) {
    control->ShowWindow(SW_HIDE);
    base->UpdateWindow();
    Engine([&] { control->Paint(); });
    AutoPlace();
  } else {
    ApplyPlacement(1, 0, 0);
    ApplyPlacement(scale, x, y);
  }
  control->ShowWindow(SW_SHOW);
  if (baseKind == 1) WriteProfileInt("Options", "TILEMODE", savedTileMode);
}

void COverlay::AutoPlace() {
  ApplyPlacement(1, 0, 0);
  CDOLVControl* base = BaseControl();
  PAN_CtlFileInfo b, o;
  if (!base || !ReadInfo(base, b) || !ReadInfo(m_pControl, o)) return;
  if (ProfileInt("Overlay Options", "DisableInsertPt", 0) == 0 && b.Insert.Scale.x != 0 && o.Insert.Scale.x != 0) {
    double e = (b.Insert.Scale.x + b.Insert.Scale.y) / 2, f = (o.Insert.Scale.x + o.Insert.Scale.y) / 2;
    if (!(e > kLeastScale)) e = 1;
    if (!(f > kLeastScale)) f = 1;
    if (o.nType == 2 && b.nType == 1) {
      double g = e / f;
      double x = -(e * b.Insert.Offset.x + g * o.Insert.Offset.x);
      double t = -(e * b.Insert.Offset.y + g * o.Insert.Offset.y);
      WORD rotation = 0;
      Engine([&] { rotation = base->GetRotation(); });
      double h = rotation == 90 || rotation == 270 ? b.Coords.max.x : b.Coords.max.y;
      double unit = o.Insert.Resolution.z;
      double scale = unit != 0 && unit != 1 ? g / unit : g;
      ApplyPlacement(scale, x, h - t);
      return;
    }
  }
  if (ProfileInt("Overlay Options", "OneToOne", 0) != 0) {
    ApplyPlacement(1, 0, b.nType == o.nType ? 0 : b.Coords.max.y);
    return;
  }
  tagPAN_Rect bp{}, op{};
  if (!Engine([&] {
        base->GetPageSize(bp, 0);
        m_pControl->GetPageSize(op, 0);
      }))
    return;
  double ow = op.max.x - op.min.x, oh = op.max.y - op.min.y;
  double h = ow < kLeastScale ? 1000000 : (bp.max.x - bp.min.x) / ow;
  double v = oh < kLeastScale ? 1000000 : (bp.max.y - bp.min.y) / oh;
  double s = std::max(std::min(h, v), kLeastScale);
  double y = b.nType == o.nType ? bp.min.y - op.min.y * s : bp.max.y + op.min.y * s;
  ApplyPlacement(s, bp.min.x - op.min.x * s, y);
}

// COverlays ---------------------------------------------------------------------------------------

COverlays::COverlays(IPanConvertView* owner) : m_pOwner(owner) {}

COverlays::COverlays(CWnd* view) : m_pOwner(dynamic_cast<IPanConvertView*>(view)) {}

CDOLVControl* COverlays::GetBaseControl() const {
  if (m_pBase) return m_pBase;
  return m_pOwner ? m_pOwner->GetViewControl() : nullptr;
}

void COverlays::DetachOwner() {
  if (!m_pBase && m_pOwner) m_pBase = m_pOwner->GetViewControl();
  m_pOwner = nullptr;
}

BOOL COverlays::SetControl(int index, CDOLVControl* control) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_list[(size_t)index]->SetControl(control);
  return TRUE;
}

CDOLVControl* COverlays::GetControl(int index) const {
  return index >= 0 && index < GetCount() ? m_list[(size_t)index]->GetControl() : nullptr;
}

COverlays::~COverlays() { RemoveAll(); }

int COverlays::AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int) {
  COverlayRequest request;
  request.path = path ? path : "";
  request.automatic = placeFlag;
  request.x = x;
  request.y = y;
  request.scale = scale;
  return AddOverlayRequest(request) > 0 ? 1 : 0;
}

int COverlays::AddOverlayRequest(const COverlayRequest& request) {
  return AddOverlay(request.path, request.automatic, request.x, request.y, request.scale, request.silent);
}

int COverlays::AddOverlay(LPCSTR path, BOOL automatic, double x, double y, double scale, BOOL silent) {
  if (!path || !*path) return -1;
  CDOLVControl* base = GetBaseControl();
  PAN_CtlFileInfo baseInfo;
  if (!ReadInfo(base, baseInfo) || (baseInfo.nType != 1 && baseInfo.nType != 2)) return -1;
  PAN_CtlFileInfo info;
  if (!ProbeFile(path, info)) return -1;
  if (info.dwHints & 0x400) {
    if (!silent) {
      info.szFile[sizeof info.szFile - 1] = '\0';
      CString text = CTranslationUtils::sTranslateFormatString1("IDS_ERROR_NOT_2D", info.szFile);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return -1;
  }
  baseInfo.szDesc[sizeof baseInfo.szDesc - 1] = info.szDesc[sizeof info.szDesc - 1] = '\0';
  if (StartsWithGerber(baseInfo.szDesc) && StartsWithGerber(info.szDesc)) {
    // Gerber layers lie one to one on the same origin.
    automatic = FALSE;
    x = y = 0;
    scale = 1;
  }
  int number = ++m_nLastNumber;
  m_list.push_back(std::make_unique<COverlay>(this, number, path));
  Engine([&] {
    base->EnableModes(0x20, FALSE);
    if (baseInfo.nType == 1) base->EnableModes(0x4, TRUE);
  });
  m_list.back()->Load(automatic, x, y, scale);
  return number;
}

void COverlays::RestoreBaseModes() {
  CDOLVControl* base = GetBaseControl();
  if (!base || !base->GetSafeHwnd() || base->IsDead()) return;
  PAN_CtlFileInfo info;
  bool raster = ReadInfo(base, info) && info.nType == 1;
  Engine([&] {
    base->EnableModes(0x20, ProfileInt("Options", "INTERRUPTIBLE", 1) != 0);
    if (raster) base->EnableModes(0x4, FALSE);
  });
}

int COverlays::RemoveOverlay(LPCSTR path) {
  CString wanted = path ? path : "";
  auto it = std::find_if(m_list.begin(), m_list.end(), [&](const auto& o) { return o->GetPath() == wanted; });
  if (it == m_list.end()) return 0;
  CDOLVControl* base = GetBaseControl();
  if (CDOLVControl* control = (*it)->GetControl(); control && control->GetSafeHwnd() && base &&
                                                   ::GetParent(control->GetSafeHwnd()) != base->GetSafeHwnd())
    Engine([&] { base->EnableModes(0x1, TRUE); });
  m_list.erase(it);
  if (m_list.empty()) RestoreBaseModes();
  return 1;
}

void COverlays::RemoveAll() {
  if (m_list.empty()) return;
  m_list.clear();
  RestoreBaseModes();
}

int COverlays::ModifyOverlays(IPanConvertView* view) {
  CWnd* window = dynamic_cast<CWnd*>(view);
  if (window && !window->GetSafeHwnd()) window = nullptr;
  COverlayDlg dlg(this, window);
  if (dlg.DoModal() != IDOK) return 0;
  CDOLVControl* base = GetBaseControl();
  if (base && base->GetSafeHwnd()) base->UpdateWindow();
  m_nModifyMode = dlg.m_nModification;
  COverlay* overlay = dlg.m_strPath.IsEmpty() ? nullptr : FindByPath(dlg.m_strPath);
  if (!overlay) return 0;
  // The base window takes no mouse actions while the overlay is placed.
  DWORD caps = 0;
  bool saved = base && base->GetSafeHwnd() && Engine([&] { caps = base->EnableCaps(0x80, FALSE); });
  CDOLVControl* own = overlay->GetControl();
  if (own && own->GetSafeHwnd()) ::SetCapture(own->GetSafeHwnd());
  int placed = 0;
  if (m_nModifyMode == IDC_OVERLAY_NUMERIC) {
    overlay->ApplyPlacement(dlg.m_dFactor, dlg.m_dX, dlg.m_dY);
    placed = 1;
  }
  // The two-line and window placements follow the mouse on the overlay
  // window; until they exist they leave the placement as it was, as a
  // cancelled placement does.
  ::ReleaseCapture();
  if (placed && window && window->GetSafeHwnd()) window->InvalidateRect(nullptr, TRUE);
  if (saved) Engine([&] { base->SetCaps(0, caps); });
  return placed;
}

COverlay* COverlays::FindByPath(LPCSTR path) const {
  CString wanted = path ? path : "";
  for (const auto& o : m_list)
    if (o->GetPath() == wanted) return o.get();
  return nullptr;
}

void COverlays::UpdateAll() {
  for (const auto& o : m_list) o->UpdatePlacement();
}

void COverlays::ResizeAll() {
  for (const auto& o : m_list) o->Resize();
}

void COverlays::InvalidateRect(const RECT* rect) {
  CDOLVControl* base = GetBaseControl();
  if (!base || !base->GetSafeHwnd()) return;
  RECT area{};
  if (rect) area = *rect;
  else ::GetClientRect(base->GetSafeHwnd(), &area);
  for (const auto& o : m_list) {
    CDOLVControl* control = o->GetControl();
    if (!control || !control->GetSafeHwnd()) continue;
    RECT mapped = area;
    ::MapWindowPoints(base->GetSafeHwnd(), control->GetSafeHwnd(), reinterpret_cast<POINT*>(&mapped), 2);
    ::InvalidateRect(control->GetSafeHwnd(), &mapped, FALSE);
  }
}

void COverlays::ShowAll(BOOL show) {
  for (const auto& o : m_list) {
    CDOLVControl* control = o->GetControl();
    if (!control || !control->GetSafeHwnd()) continue;
    if ((control->IsWindowVisible() != FALSE) != (show != FALSE)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

void COverlays::Rotate(int angle) {
  for (const auto& o : m_list)
    if (CDOLVControl* control = o->GetControl(); control && control->GetSafeHwnd())
      Engine([&] { control->Rotate((WORD)angle); });
}

void COverlays::Flip(int mode) {
  for (const auto& o : m_list)
    if (CDOLVControl* control = o->GetControl(); control && control->GetSafeHwnd())
      Engine([&] { control->Flip((WORD)mode); });
}

void COverlays::SyncColors() {
  for (const auto& o : m_list) o->SyncColors();
}

void COverlays::UnionExtents(tagPAN_Rect& range, int baseKind) const {
  CDOLVControl* base = GetBaseControl();
  for (const auto& o : m_list) {
    CDOLVControl* control = o->GetControl();
    if (!control || !control->GetSafeHwnd()) continue;
    double s, x, y;
    o->GetPlacement(&s, &x, &y, nullptr);
    PAN_CtlFileInfo info;
    ReadInfo(control, info);
    tagPAN_Rect page{};
    if (!Engine([&] { control->GetPageSize(page, 0); })) continue;
    double sign = info.nType == baseKind ? 1 : -1;
    tagPAN_Rect placed{{x + s * page.min.x, y + sign * s * page.min.y, 0},
                       {x + s * page.max.x, y + sign * s * page.max.y, 0}};
    if (base && base->GetSafeHwnd()) Engine([&] { base->RotateFlipRange(placed, true); });
    Order(placed);
    range.min.x = std::min(range.min.x, placed.min.x);
    range.min.y = std::min(range.min.y, placed.min.y);
    range.max.x = std::max(range.max.x, placed.max.x);
    range.max.y = std::max(range.max.y, placed.max.y);
  }
}
