// The markup view keeps its markup control in step with the engine window:
// page, orientation, transform, extents, visible rectangle, window position
// and background; and it rotates and mirrors the markups themselves.
#include <DOLVControl.h>
#include <MarkupView.h>
#include <baseio.h>

#include <algorithm>
#include <cstring>


namespace {

// Flip states other than 1, 2 and 3 mean none.
int KnownFlip(int flip) { return flip >= 1 && flip <= 3 ? flip : 0; }

// For these kinds SyncMarkupExtents limits the height to one screen and SyncMarkupViewRect makes
// room for the header row and column.
bool IsTableKind(int kind) { return kind == 3 || kind == 4 || kind == 6; }

// The screen's height in twips (vertical size in millimetres / 25.4 x 1440).
double ScreenHeightTwips() {
  HDC screen = ::GetDC(nullptr);
  // Without a screen context the height is 0, which SyncMarkupExtents takes as no limit. A screen
  // 300 mm high gives 300 / 25.4 x 1440, about 17008 twips.
  int millimetres = screen ? ::GetDeviceCaps(screen, VERTSIZE) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return millimetres / 25.4 * 1440.0;
}

}  // namespace

PAN_CtlFileInfo CMarkupView::ReadFileInfo() {
  // Zeroed first, so without a control callers get a record with no hints, no pages and empty
  // extents instead of stray values.
  PAN_CtlFileInfo info{};
  if (CDOLVControl* control = GetViewControl()) IgnoreDOLVError([&] { control->GetFile(info); });
  return info;
}

BOOL CMarkupView::Is3DModelDocument(const PAN_CtlFileInfo& info) const {
  return info.nType == PAN_KIND_VECTOR && (info.dwHints & PAN_HINT_3DMODEL) != 0;
}

int CMarkupView::SetMarkupPage(int page) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 0;
  // View pages count from 1 and the markup control's from 0: page 5 becomes index 4. Page 0 would
  // give -1 and is raised to 0 below. A file of the document kind keeps all its markups on index
  // 0, whatever the page.
  int index = ReadFileInfo().nType == PAN_KIND_DOCUMENT ? 0 : page - 1;
  return (int)markup->SendMsg(MRK_CTLM_SETPAGE, WPARAM(std::max(index, 0)), 0);
}

// Carries the view's rotation and flip into frame 1 of the markup control, while frame 0, the
// markups' own orientation, keeps its value. Returns 0 without the controls or in 3D, and 1 for
// kinds that have no orientation to follow.
int CMarkupView::SyncMarkupOrientation() {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* control = GetViewControl();
  if (!markup || !control) return 0;
  if (Is3D()) return 0;
  PAN_CtlFileInfo info = ReadFileInfo();
  if (info.nType != PAN_KIND_RASTER && info.nType != PAN_KIND_VECTOR) return 1;
  double viewRotation = 0;
  int viewFlip = 0;
  IgnoreDOLVError([&] {
    viewRotation = control->GetRotation();
    viewFlip = control->GetFlip();
  });
  double ownAngle = 0;
  int32_t ownMirror = 0;
  // Frame 0 is read before frame 1 is written and is written back afterwards, so the markups' own
  // angle and mirror come out as they went in even if setting the view's frame affects them.
  markup->SendMsg(MRK_CTLM_GETROTATION, 0, reinterpret_cast<LPARAM>(&ownAngle));
  markup->SendMsg(MRK_CTLM_GETMIRROR, 0, reinterpret_cast<LPARAM>(&ownMirror));
  markup->SendMsg(MRK_CTLM_SETROTATION, 1, reinterpret_cast<LPARAM>(&viewRotation));
  // The markups' own angle goes back as a whole number of degrees: 89.6 + 0.5 is cut to 90.
  double rounded = (double)(int16_t)(int)(ownAngle + 0.5);
  markup->SendMsg(MRK_CTLM_SETROTATION, 0, reinterpret_cast<LPARAM>(&rounded));
  // In PDF viewer mode only the rotation is carried over; neither mirror frame is written.
  if (!IsPdfViewerMode()) {
    markup->SendMsg(MRK_CTLM_SETMIRROR, 1, KnownFlip(viewFlip));
    markup->SendMsg(MRK_CTLM_SETMIRROR, 0, ownMirror);
  }
  return 1;
}

int CMarkupView::SyncMarkupTransform() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 0;
  ApplyMarkupTransform(markup, Is3DModelDocument(ReadFileInfo()));
  return 1;
}

// A 3D model's markups take the engine's 3D view and neither turn nor
// mirror; a 2D page's markups follow its orientation without a transform.
void CMarkupView::ApplyMarkupTransform(CMarkupControl* markup, bool model3D) {
  if (model3D) {
    // A tool still placing an entity is ended before the transform beneath it changes.
    EndMarkupTool();
    Sync3DMarkupTransform();
    // SETROTATION takes the address of a double, whereas SETMIRROR takes the state itself in the
    // same parameter.
    double none = 0.0;
    markup->SendMsg(MRK_CTLM_SETROTATION, 1, reinterpret_cast<LPARAM>(&none));
    markup->SendMsg(MRK_CTLM_SETMIRROR, 1, 0);
  } else {
    SyncMarkupOrientation();
    // The unit matrix replaces any 3D view matrix an earlier page left in the control; without it
    // 2D markups would still be drawn through that matrix.
    hmatrix identity;
    create_unitmatrix(&identity);
    markup->SendMsg(MRK_CTLM_SETTRANSFORM, 0, reinterpret_cast<LPARAM>(&identity));
  }
}

// Hands the engine's current view matrix to the markups and switches engine mode bit 0x1000 off
// while it applies. It checks the document kind itself, so a call for anything but a 3D model
// changes nothing and returns 0.
int CMarkupView::Sync3DMarkupTransform() {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* control = GetViewControl();
  if (!markup || !control || !Is3DModelDocument(ReadFileInfo())) return 0;
  // The engine's view transform of the 3D model.
  PAN_VIEW view{};
  IgnoreDOLVError([&] { control->GetView(view); });
  markup->SendMsg(MRK_CTLM_SETTRANSFORM, 0, reinterpret_cast<LPARAM>(&view.Matrix));
  m_n3DTransformApplied = 1;
  DWORD mode = 0;
  IgnoreDOLVError([&] { mode = control->GetMode(0); });
  // Restore3DMarkupTransform reads this flag to decide whether the bit is to be switched on again;
  // a bit found off is left off.
  m_n3DModeBitWasOn = (mode & 0x1000) != 0;
  if (m_n3DModeBitWasOn) IgnoreDOLVError([&] { control->EnableModes(0x1000, FALSE); });
  return 1;
}

int CMarkupView::Restore3DMarkupTransform() {
  CDOLVControl* control = GetViewControl();
  if (m_n3DModeBitWasOn && control) IgnoreDOLVError([&] { control->EnableModes(0x1000, TRUE); });
  // Both flags are cleared even without an engine control, so a repeated call does not switch the
  // mode on again.
  m_n3DModeBitWasOn = 0;
  m_n3DTransformApplied = 0;
  return 1;
}

// The page index is set in any case, but the transform is applied only if the engine already shows
// that page. For another page of a 3D model the tool is ended and the engine mode put back; for
// another 2D page nothing more happens.
int CMarkupView::OnMarkupPageChanged(int page) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 1;
  SetMarkupPage(page);
  CDOLVControl* control = GetViewControl();
  // Stays 0 when there is no engine control, so a page numbered from 1 then does not count as the
  // current one.
  int current = 0;
  if (control) IgnoreDOLVError([&] { current = (int)control->GetPage(); });
  bool model3D = Is3D() && Is3DModelDocument(ReadFileInfo());
  if (page == current) {
    ApplyMarkupTransform(markup, model3D);
  } else if (model3D) {
    EndMarkupTool();
    Restore3DMarkupTransform();
  }
  return 1;
}

void CMarkupView::SyncMarkupExtents() {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return;
  PAN_CtlFileInfo info = ReadFileInfo();
  tagPAN_Rect rect = info.Coords;
  bool model3D = Is3DModelDocument(info);
  if (IsTableKind(info.nType)) {
    double height = ScreenHeightTwips();
    // Only the lower limit of y is kept: with min.y 0, max.y 50000 and a screen of 17008 twips,
    // max.y becomes 17008. A shorter table keeps its own height.
    if (height > 0 && rect.max.y - rect.min.y > height) rect.max.y = rect.min.y + height;
  }
  if (info.nType == PAN_KIND_DOCUMENT && info.nPages > 1) {
    // The minimum corner stays where it is and the size is divided by the page count: 4 pages and
    // a width of 40000 leave 10000.
    rect.max.x = rect.min.x + (rect.max.x - rect.min.x) / info.nPages;
    rect.max.y = rect.min.y + (rect.max.y - rect.min.y) / info.nPages;
  }
  // Only a 3D model keeps its depth; elsewhere both z values are flattened to 0.
  if (!model3D) rect.min.z = rect.max.z = 0;
  // The count of 2 makes the call run on from min into max, so this relies on max following min
  // directly in tagPAN_Rect.
  markup->ConvertPoints(&rect.min, 2);
  markup->SendMsg(MRK_CTLM_SETEXTENTS, 0, reinterpret_cast<LPARAM>(&rect));
}

tagPAN_Point TableHeaderSize(CDOLVControl* control) {
  // Column 0 and row 0 are the header column and row (w 4 asks for sizes);
  // the engine answers with the size.
  tagPAN_Point header{0, 0, 0};
  if (!control) return header;
  // Width and height are read under separate guards, so a failure of one still leaves the other
  // usable. The cast narrows the engine's answer to a signed 32-bit number before it becomes a
  // double.
  IgnoreDOLVError([&] { header.x = double(int32_t(control->GetColWidth(4, 0))); });
  IgnoreDOLVError([&] { header.y = double(int32_t(control->GetRowHeight(4, 0))); });
  return header;
}

void CMarkupView::SyncMarkupViewRect() {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* control = GetViewControl();
  if (!markup || !control) return;
  PAN_CtlFileInfo info = ReadFileInfo();
  tagPAN_Rect rect{};
  IgnoreDOLVError([&] { control->GetViewExtents(rect); });
  // For vector files the engine's y limits are exchanged before they reach the markup control; x
  // is left alone.
  if (info.nType == PAN_KIND_VECTOR) std::swap(rect.min.y, rect.max.y);
  if (IsTableKind(info.nType)) {
    tagPAN_Point header = TableHeaderSize(control);
    // Only the minimum corner moves, so the rectangle grows to take in the headers: min.x 0 with a
    // header 600 wide becomes -600, while max.x stays.
    rect.min.x -= header.x;
    rect.min.y -= header.y;
  }
  markup->ConvertPoints(&rect.min, 2);
  markup->SendMsg(MRK_CTLM_SETVIEWRECT, 0, reinterpret_cast<LPARAM>(&rect));
}

void CMarkupView::PositionMarkupWindow() {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* control = GetViewControl();
  // Both windows must exist, since the markup window is placed from the engine window's position.
  if (!markup || !control || !markup->GetHwnd() || !control->GetSafeHwnd()) return;
  RECT rect{};
  HWND parent = ::GetParent(markup->GetHwnd());
  if (markup->GetConversion()) {
    // The PDF viewer's window shows the page in part of itself: the markups
    // cover the visible part of the page only.
    tagPAN_Rect visible{};
    IgnoreDOLVError([&] {
      control->GetViewExtents(visible);
      control->WorldToClient(visible);
    });
    // The corners are sorted because world and client y may run in opposite directions; unsorted,
    // the width or height passed to MoveWindow could be negative.
    rect = RECT{LONG(std::min(visible.min.x, visible.max.x)), LONG(std::min(visible.min.y, visible.max.y)),
                LONG(std::max(visible.min.x, visible.max.x)), LONG(std::max(visible.min.y, visible.max.y))};
    // WorldToClient gives coordinates in the engine's client area, so they are mapped from that
    // window to the parent of the markup window, which MoveWindow expects for a child.
    if (parent) ::MapWindowPoints(control->GetSafeHwnd(), parent, reinterpret_cast<POINT*>(&rect), 2);
  } else {
    ::GetWindowRect(control->GetSafeHwnd(), &rect);
    // GetWindowRect answers in screen coordinates, hence the null source window here.
    if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  ::MoveWindow(markup->GetHwnd(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
}

void CMarkupView::SyncMarkupBackground() {
  CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* control = GetViewControl();
  if (!markup) return;
  // This grey remains when there is no engine control to ask.
  COLORREF colour = RGB(0xC0, 0xC0, 0xC0);
  if (control) {
    PAN_CtlFileInfo info = ReadFileInfo();
    IgnoreDOLVError([&] {
      int index = 1;
      // Index 1 is asked for by default; a raster with one bit per pixel takes index 0 instead
      // when GetImageEx(2) reports a nonzero value.
      if (info.nType == PAN_KIND_RASTER && info.nColorDepth == 1 && control->GetImageEx(2)) index = 0;
      colour = control->GetFgBgColor(index);
    });
  }
  markup->SendMsg(MRK_CTLM_SETBACKGROUND, 1, (LPARAM)colour);
}

BOOL CMarkupView::GetMarkupExtents(tagPAN_Rect& rect) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->GetHwnd() || !::IsWindow(markup->GetHwnd())) return FALSE;
  // Read into a local first, so the caller's rectangle is untouched whenever the result is FALSE.
  tagPAN_Rect extents{};
  if (!markup->GetExtents(&extents)) return FALSE;
  rect = extents;
  return TRUE;
}

// Starts from the page's range and widens it in x and y to take in the markups; z stays that of
// the page. With the flag set, a file of the document kind keeps the page range alone. The result
// is 1 on every path, so it does not tell whether markups were added.
int CMarkupView::UnionMarkupExtents(tagPAN_Rect& range, BOOL flag) {
  GetPageRange(range, FALSE);
  if (flag && ReadFileInfo().nType == PAN_KIND_DOCUMENT) return 1;
  tagPAN_Rect markups{};
  if (!GetMarkupExtents(markups)) return 1;
  range.min.x = std::min(range.min.x, markups.min.x);
  range.min.y = std::min(range.min.y, markups.min.y);
  range.max.x = std::max(range.max.x, markups.max.x);
  range.max.y = std::max(range.max.y, markups.max.y);
  return 1;
}

// ---- the markup's own orientation --------------------------------------------------------------

void CMarkupView::SetMarkupRotation(double angle, int frame) {
  if (!HasVisibleMarkups()) return;
  // Any nonzero frame counts as 1. The angle's address is enough because SendMsg is done with
  // before the parameter goes out of scope.
  GetMarkupControl()->SendMsg(MRK_CTLM_SETROTATION, frame ? 1 : 0, reinterpret_cast<LPARAM>(&angle));
}

void CMarkupView::SetMarkupMirror(int state, int frame) {
  if (!HasVisibleMarkups()) return;
  GetMarkupControl()->SendMsg(MRK_CTLM_SETMIRROR, frame ? 1 : 0, (LPARAM)(int16_t)state);
}

// Turns one frame by a quarter from its current angle and keeps the result from 0 to 359. From 0
// clockwise: 0 - 90 = -90, plus 360 gives 270. From 270 the other way: 270 + 90 = 360, which
// becomes 0.
void CMarkupView::RotateMarkups(BOOL clockwise, int frame) {
  if (!HasVisibleMarkups()) return;
  CMarkupControl* markup = GetMarkupControl();
  WPARAM w = frame ? 1 : 0;
  double current = 0;
  int32_t mirror = 0;
  markup->SendMsg(MRK_CTLM_GETROTATION, w, reinterpret_cast<LPARAM>(&current));
  markup->SendMsg(MRK_CTLM_GETMIRROR, w, reinterpret_cast<LPARAM>(&mirror));
  int step = clockwise ? -90 : 90;
  // A single mirroring reverses the sense of a turn, so states 1 and 2 take the opposite step.
  // State 3 keeps the step as it is.
  if (mirror == 1 || mirror == 2) step = -step;
  int angle = (int)(current + 0.5) + step;
  if (angle < 0) angle += 360;
  else if (angle >= 360) angle -= 360;
  double value = angle;
  markup->SendMsg(MRK_CTLM_SETROTATION, w, reinterpret_cast<LPARAM>(&value));
}

void CMarkupView::RedrawTurnedMarkups() {
  CDOLVControl* control = GetViewControl();
  // Outside PDF viewing, or with no engine window, invalidating this view is enough. Otherwise the
  // engine's child windows are repainted one by one, and at once, through UpdateWindow.
  if (!IsPdfDriven() || !control || !control->GetSafeHwnd()) {
    Invalidate();
    return;
  }
  ::EnumChildWindows(
      control->GetSafeHwnd(),
      [](HWND child, LPARAM) -> BOOL {
        ::InvalidateRect(child, nullptr, TRUE);
        ::UpdateWindow(child);
        // TRUE keeps the enumeration going; FALSE would stop it after the first child window.
        return TRUE;
      },
      0);
}

void CMarkupView::FlipMarkups(BOOL horizontalAxis, int frame) {
  if (!HasVisibleMarkups()) return;
  CMarkupControl* markup = GetMarkupControl();
  WPARAM w = frame ? 1 : 0;
  int32_t state = 0;
  markup->SendMsg(MRK_CTLM_GETMIRROR, w, reinterpret_cast<LPARAM>(&state));
  // The new state is worked out from the one just read for the same frame, so repeated flips build
  // on each other.
  markup->SendMsg(MRK_CTLM_SETMIRROR, w, (LPARAM)FlipCommandState(state, horizontalAxis));
}
