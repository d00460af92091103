// The compare control's property changes (the compare road of the file
// properties, toolbars, colours, rotation, flip, page, zoom, extents and
// result filters) and its dispatch methods, with the checks on host values.
#include "NyxCompareXCtrl.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <uilang.h>

#include "CompareXViewOps.h"

namespace {

// What a file property names: nothing, a missing path, a regular file or
// something else (a folder, a pipe, a device) that an open could block on.
enum class FileKind { Empty, Missing, Regular, Other };

FileKind KindOf(const std::string& path) {
  if (path.empty()) return FileKind::Empty;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return FileKind::Missing;
  return std::filesystem::is_regular_file(status) ? FileKind::Regular : FileKind::Other;
}

}  // namespace

ICompareXView* CNyxCompareXCtrl::ViewOps() const {
  return m_pFrame && m_pFrame->GetSafeHwnd() ? dynamic_cast<ICompareXView*>(m_pFrame->GetActiveView()) : nullptr;
}

void CNyxCompareXCtrl::WriteProfile(LPCSTR section, LPCSTR key, long value) const {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  ::WritePrivateProfileStringA(section, key, text, Profile());
}

// ---- files and the compare road ---------------------------------------------------------------------

void CNyxCompareXCtrl::SetFile(int which, const std::string& path) {
  (which == 1 ? m_props.file1 : m_props.file2) = path;
  const FileKind kind = KindOf(path);
  if (kind == FileKind::Missing || kind == FileKind::Other)
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_INVALIDFILEPROPERTY", "The file does not exist."), MB_ICONINFORMATION);
  RunCompareRoad();
  SetModifiedFlag();
}

void CNyxCompareXCtrl::RunCompareRoad() {
  ICompareXView* view = ViewOps();
  // Nothing opens while either file is missing.
  if (!view || !m_pDocTemplate || m_props.file1.empty() || m_props.file2.empty()) return;
  // Only regular files reach the opens: a pipe or a device would hold the
  // host's thread in the engine's read.
  for (const std::string* path : {&m_props.file1, &m_props.file2})
    if (KindOf(*path) == FileKind::Other) return;
  const char* first = m_props.file1.c_str();
  const char* second = m_props.file2.c_str();
  const BOOL threeD = view->AreBoth3D(first, second);
  if (threeD == m_pDocTemplate->m_b3D && !view->Is3DSetCompareActive()) {
    view->OpenFiles(first, second);
    return;
  }
  view->SwitchMode(threeD, first, second);
  ShowModeToolbars(m_pDocTemplate->m_b3D);
  if (m_pFrame) m_pFrame->UpdateStatusPanes(FALSE);
}

void CNyxCompareXCtrl::ShowModeToolbars(BOOL threeD) {
  if (!m_pFrame || !m_pFrame->GetSafeHwnd()) return;
  m_pFrame->ShowToolBar(IDR_COMPAREX_MAIN2D, !threeD && m_props.showMainToolBar);
  m_pFrame->ShowToolBar(IDR_COMPAREX_AUXI2D, !threeD && m_props.showAuxiToolBar);
  m_pFrame->ShowToolBar(IDR_COMPAREX_MAIN3D, threeD && m_props.showMainToolBar);
  m_pFrame->ShowToolBar(IDR_COMPAREX_AUXI3D, threeD && m_props.showAuxiToolBar);
}

void CNyxCompareXCtrl::OnToolbarShown(UINT id, BOOL shown) {
  // Only the bars of the mode shown speak for the properties: the control
  // itself keeps the other mode's bars hidden, and their reports of that
  // must not turn the properties off.
  const bool threeD = id == IDR_COMPAREX_MAIN3D || id == IDR_COMPAREX_AUXI3D;
  if (threeD != (m_pDocTemplate && m_pDocTemplate->m_b3D)) return;
  if (id == IDR_COMPAREX_MAIN2D || id == IDR_COMPAREX_MAIN3D)
    m_props.showMainToolBar = shown != FALSE;
  else if (id == IDR_COMPAREX_AUXI2D || id == IDR_COMPAREX_AUXI3D)
    m_props.showAuxiToolBar = shown != FALSE;
  else
    return;
  if (!m_pFrame) return;
  m_pFrame->ShowToolBar(threeD ? IDR_COMPAREX_MAIN2D : IDR_COMPAREX_MAIN3D, FALSE);
  m_pFrame->ShowToolBar(threeD ? IDR_COMPAREX_AUXI2D : IDR_COMPAREX_AUXI3D, FALSE);
}

// ---- switches and colours ---------------------------------------------------------------------------

void CNyxCompareXCtrl::SetToolbarProperty(int dispid, bool value) {
  switch (dispid) {
    case NYXCOMPAREX_SHOWMAINTOOLBAR:
      m_props.showMainToolBar = value;
      ShowModeToolbars(m_pDocTemplate && m_pDocTemplate->m_b3D);
      break;
    case NYXCOMPAREX_SHOWAUXITOOLBAR:
      m_props.showAuxiToolBar = value;
      ShowModeToolbars(m_pDocTemplate && m_pDocTemplate->m_b3D);
      break;
    case NYXCOMPAREX_SHOWSTATUSBAR:
      m_props.showStatusBar = value;
      if (m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->ShowStatusBar(value);
      break;
    case NYXCOMPAREX_SHOWSCROLLBAR:
      m_props.showScrollBar = value;
      if (ICompareXView* view = ViewOps()) view->SetScrollBarSwitch(value);
      break;
    case NYXCOMPAREX_ENABLEPOPUPMENU:
      m_props.enablePopupMenu = value;
      if (ICompareXView* view = ViewOps()) view->SetPopupSwitch(value);
      break;
    default:
      return;
  }
  SetModifiedFlag();
}

void CNyxCompareXCtrl::SetCtlBgColor(OLE_COLOR colour) {
  m_props.ctlBgColor = colour;
  if (ICompareXView* view = ViewOps()) {
    const COLORREF value = TranslateColor(colour);
    view->SetFileBackground(value);
    if (GetSafeHwnd()) Invalidate();
    WriteProfile("UI Colors", "BKCOLOR", long(value));
  }
  SetModifiedFlag();
}

void CNyxCompareXCtrl::SetResultFilterProperty(int dispid, bool value) {
  static const char* const kKeys[3] = {"ViewAdditions", "ViewDeletions", "ViewUnchanged"};
  bool* const members[3] = {&m_props.viewAdditions, &m_props.viewDeletions, &m_props.viewUnchanged};
  const int which = dispid - NYXCOMPAREX_VIEWADDITIONS;
  if (which < 0 || which > 2) return;
  const bool changed = *members[which] != value;
  *members[which] = value;
  if (changed) {
    if (ICompareXView* view = ViewOps()) {
      view->SetResultFilter(which, value);
      WriteProfile("Compare", kKeys[which], value ? 1 : 0);
    }
  }
  SetModifiedFlag();
}

// The view's filter command toggled a filter: the property follows; the
// view has already redrawn and written the setting.
BOOL CNyxCompareXCtrl::GetResultFilter(int filter) {
  switch (filter) {
    case 0: return m_props.viewAdditions;
    case 1: return m_props.viewDeletions;
    case 2: return m_props.viewUnchanged;
    default: return FALSE;
  }
}

void CNyxCompareXCtrl::SetResultFilter(int filter, BOOL on) {
  bool* const members[3] = {&m_props.viewAdditions, &m_props.viewDeletions, &m_props.viewUnchanged};
  if (filter < 0 || filter > 2) return;
  *members[filter] = on != FALSE;
  SetModifiedFlag();
}

// The view changed rotation, flip or page itself: the property follows, the
// event fires and the control is modified.
void CNyxCompareXCtrl::OnViewRotateChanged(int angle) {
  FireRotateChanged(short(angle));
  SetModifiedFlag();
}

void CNyxCompareXCtrl::OnViewFlipChanged(int code) {
  FireFlipChanged(short(code));
  SetModifiedFlag();
}

void CNyxCompareXCtrl::OnViewPageChanged(int page) {
  FirePageChanged(short(page));
  SetModifiedFlag();
}

// ---- rotation, flip, page, zoom and extents ---------------------------------------------------------
//
// A value the view cannot show is refused whole: the property keeps its
// value, the view is left as it is and no event fires.

void CNyxCompareXCtrl::SetRotate(short rotate) {
  if (rotate != 0 && rotate != 90 && rotate != 180 && rotate != 270) return;
  m_props.rotate = rotate;
  if (ICompareXView* view = ViewOps()) {
    view->RotateAll(rotate);
    WriteProfile("Options", "Rotate", rotate);
  }
  SetModifiedFlag();
}

void CNyxCompareXCtrl::SetFlip(short flip) {
  if (flip < 0 || flip > 3) return;
  m_props.flip = flip;
  if (ICompareXView* view = ViewOps()) {
    view->FlipAll(flip);
    WriteProfile("Options", "Flip", flip);
  }
  SetModifiedFlag();
}

void CNyxCompareXCtrl::SetPage(short page) {
  if (page < 1) return;
  m_props.page = page;
  if (ICompareXView* view = ViewOps()) view->GoToPage(0, page, TRUE, FALSE);
  SetModifiedFlag();
}

void CNyxCompareXCtrl::SetZoomType(short type) {
  m_props.zoomType = type;
  Zoom(type, 1.0);
  SetModifiedFlag();
}

bool CNyxCompareXCtrl::IsUsableZoomFactor(double factor) { return std::isfinite(factor) && factor > 0; }

bool CNyxCompareXCtrl::AreUsableExtents(double minX, double minY, double maxX, double maxY) {
  return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY) && minX < maxX &&
         minY < maxY;
}

void CNyxCompareXCtrl::SetExtent(int index, double value) {
  if (index < 0 || index > 3 || !std::isfinite(value)) return;
  double* const members[4] = {&m_props.extMinX, &m_props.extMinY, &m_props.extMaxX, &m_props.extMaxY};
  *members[index] = value;
  // A host sets the four one by one; the corners apply once they make a
  // box.
  ApplyExtents();
  SetModifiedFlag();
}

void CNyxCompareXCtrl::FireExtentsChanged() {
  double extents[4] = {};
  ICompareXView* view = ViewOps();
  if (view && view->GetActiveExtents(extents)) FireExtentsChanged(extents[0], extents[1], extents[2], extents[3]);
}

void CNyxCompareXCtrl::GetHostExtents(double& minX, double& minY, double& maxX, double& maxY) {
  minX = m_props.extMinX, minY = m_props.extMinY, maxX = m_props.extMaxX, maxY = m_props.extMaxY;
}

BOOL CNyxCompareXCtrl::ApplyExtents() {
  if (!AreUsableExtents(m_props.extMinX, m_props.extMinY, m_props.extMaxX, m_props.extMaxY)) return FALSE;
  ICompareXView* view = ViewOps();
  if (!view) return FALSE;
  double extents[4] = {m_props.extMinX, m_props.extMinY, m_props.extMaxX, m_props.extMaxY};
  if (!view->SetActiveExtents(extents)) return FALSE;
  FireExtentsChanged(extents[0], extents[1], extents[2], extents[3]);
  return TRUE;
}

// ---- methods ----------------------------------------------------------------------------------------

void CNyxCompareXCtrl::Zoom(int type, double factor) {
  if (type == 5 && !IsUsableZoomFactor(factor)) return;
  if (ICompareXView* view = ViewOps()) view->ZoomByType(type, factor);
}

void CNyxCompareXCtrl::ZoomFactor(double factor) { Zoom(5, factor); }

void CNyxCompareXCtrl::ZoomPrevious() {
  if (ICompareXView* view = ViewOps()) view->ZoomPrevious();
}

void CNyxCompareXCtrl::RunPrint(BOOL preview, BOOL direct) {
  ICompareXView* view = ViewOps();
  if (!view) return;
  const BOOL before = view->GetPrintOptionsPrompt();
  view->SetPrintOptionsPrompt(!direct);
  view->RunCommand(preview ? CompareXCommand::PrintPreview : CompareXCommand::Print);
  // The print may have ended the view (the control going with its host).
  if (ICompareXView* still = ViewOps()) still->SetPrintOptionsPrompt(before);
}

void CNyxCompareXCtrl::GoToPageStep(int step) {
  if (ICompareXView* view = ViewOps()) view->GoToPage(step, 0, TRUE, FALSE);
}

void CNyxCompareXCtrl::SetContrast(int value) {
  if (ICompareXView* view = ViewOps()) view->SetContrast(value);
}

long CNyxCompareXCtrl::GetContrast() {
  ICompareXView* view = ViewOps();
  return view ? view->GetContrast() : -1;
}

void CNyxCompareXCtrl::SetAntiAlias() {
  if (ICompareXView* view = ViewOps()) view->ToggleAntiAlias();
}

void CNyxCompareXCtrl::InvertImage() {
  if (ICompareXView* view = ViewOps()) view->ToggleInvert();
}

void CNyxCompareXCtrl::SetTileMode(int mode) {
  if (ICompareXView* view = ViewOps()) view->SetTileMode(mode);
}

void CNyxCompareXCtrl::RunCommand(int command) {
  if (ICompareXView* view = ViewOps()) view->RunCommand(static_cast<CompareXCommand>(command));
}
