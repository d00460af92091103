// The main view: engine control from the document, file information, paging,
// fitting and the commands queued from document content.
#include <CrossProbe.h>
#include <DOLVPDFControl.h>
#include <ExtractedFiles.h>
#include <NyxView.h>
#include <NyxView3DModel.h>
#include <NyxView3DNav.h>
#include <NyxView3DTools.h>
#include <NyxViewEcad.h>
#include <NyxViewInput.h>
#include <NyxViewLife.h>
#include <NyxViewMeasure.h>
#include <NyxViewCrossProbe.h>
#include <NyxViewMouse.h>
#include <NyxViewTools.h>
#include <NyxViewNav.h>
#include <NyxViewNamed.h>
#include <NyxViewOptions.h>
#include <NyxViewTree.h>
#include <NyxViewFile.h>
#include <ViewHelpers.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNCREATE(CNyxView, CBaseRegView)

namespace {

// Messages of the main frame (the application shell defines them by name).
constexpr UINT kQueueScript = 1799;    // w 0 append, l the script text

}  // namespace

BEGIN_MESSAGE_MAP(CNyxView, CBaseRegView)
  NYXVIEW_LIFE_MESSAGE_ENTRIES
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_NYX_SCROLLPREVPAGE, &CNyxView::OnScrollPrevPage)
  ON_MESSAGE(WM_NYX_SCROLLNEXTPAGE, &CNyxView::OnScrollNextPage)
  ON_WM_SETCURSOR()
  ON_WM_QUERYNEWPALETTE()
  NYXVIEW_NAV_MESSAGE_ENTRIES
  NYXVIEW_NAMED_MESSAGE_ENTRIES
  NYXVIEW_3DNAV_MESSAGE_ENTRIES
  NYXVIEW_3DMODEL_MESSAGE_ENTRIES
  NYXVIEW_3DSECTION_MESSAGE_ENTRIES
  NYXVIEW_ECAD_MESSAGE_ENTRIES
  NYXVIEW_MEASURE_MESSAGE_ENTRIES
  NYXVIEW_INPUT_MESSAGE_ENTRIES
  NYXVIEW_MOUSE_MESSAGE_ENTRIES
  NYXVIEW_TOOLS_MESSAGE_ENTRIES
  NYXVIEW_CROSSPROBE_MESSAGE_ENTRIES
  NYXVIEW_OPTIONS_MESSAGE_ENTRIES
  NYXVIEW_TREE_MESSAGE_ENTRIES
  NYXVIEW_FILE_MESSAGE_ENTRIES
END_MESSAGE_MAP()

INyxViewDocument* CNyxView::GetViewDocument() const { return dynamic_cast<INyxViewDocument*>(GetDocument()); }

CDOLVControl* CNyxView::GetViewControl() const {
  INyxViewDocument* doc = GetViewDocument();
  return doc ? doc->GetViewControl() : nullptr;
}

BOOL CNyxView::Is3D() const {
  INyxViewDocument* doc = GetViewDocument();
  int kind = doc ? doc->GetDocType() : 0;
  return kind == 6 || kind == 7;
}

int CNyxView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CBaseRegView::OnCreate(lpcs) == -1) return -1;
  INyxViewDocument* doc = GetViewDocument();
  if (!doc) {
    LoadWatermark();
    return 0;
  }
  if (!doc->GetViewControl()) {
    try {
      doc->CreateViewControl(this, RECT{0, 0, 100, 100});
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return -1;
    }
  }
  doc->CreateOverlays(this);
  LoadWatermark();
  return 0;
}

void CNyxView::OnSize(UINT type, int cx, int cy) {
  CBaseRegView::OnSize(type, cx, cy);
  if (cx <= 0 && cy <= 0) return;
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  RECT rect{0, 0, cx, cy};
  control->CalcWindowRect(&rect, 0);
  SIZE least{};
  GetMinimumViewSize(least);
  int width = std::max<int>(rect.right - rect.left, least.cx);
  int height = std::max<int>(rect.bottom - rect.top, least.cy);
  // A control that can show a PDF in the PDF viewer's window moves all of
  // its windows, also while that window is of another process.
  if (auto* pdf = dynamic_cast<CDOLVPDFControl*>(control)) pdf->PlaceWindows(rect.left, rect.top, width, height, TRUE);
  else control->MoveWindow(rect.left, rect.top, width, height, TRUE);
  // The cross-probing window stays inside the view.
  if (m_pCrossProbingDlg && m_pCrossProbingDlg->GetSafeHwnd()) m_pCrossProbingDlg->Reposition();
}

void CNyxView::RefreshFileInfo() {
  std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  CDOLVControl* control = GetViewControl();
  INyxViewDocument* doc = GetViewDocument();
  if (!control || !control->GetSafeHwnd() || !doc || doc->GetFilePath().IsEmpty()) return;
  try {
    control->GetFile(m_fileInfo);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  }
}

void CNyxView::OnInitialUpdate() {
  m_pSelectedOleItem = nullptr;
  ResetSearchRecord();
  EndSearchDialogs();
  DeleteBirdsEye();
  RefreshFileInfo();
  CBaseRegView::OnInitialUpdate();
}

void CNyxView::OnUpdate(CView*, LPARAM, CObject*) {
  RefreshFileInfo();
  DeleteBirdsEye();
  Invalidate(FALSE);
}

void CNyxView::SetPage(int direction, int page, BOOL flag, BOOL skipSame) {
  CDOLVControl* control = GetViewControl();
  if (!control) return;
  int current = (int)control->GetPage();
  int count = control->GetNumPages();
  if (direction == -1) {
    if (current > 1) SetPage(0, current - 1, flag, FALSE);
    return;
  }
  if (direction == 1) {
    if (count < 1 || count >= current + 1) SetPage(0, current + 1, flag, FALSE);
    return;
  }
  int p = page & 0xFFFF;
  if (p != 0 && (count < 1 || count >= p) && !(p == current && skipSame)) {
    int kind = m_fileInfo.nType;
    bool switching = p != current && kind == PAN_KIND_VECTOR;
    if (switching) OnPageSwitch(p);
    control->SetPage((UINT)p, (kind == PAN_KIND_RASTER || kind == PAN_KIND_VECTOR) ? flag : FALSE);
    if (switching) OnPageSwitch(p);
  }
  RefreshFileInfo();
  if (CDocument* doc = GetDocument()) {
    doc->SetTitle(m_fileInfo.szFile);
    doc->UpdateAllViews(nullptr);
  }
}

void CNyxView::Zoom(int type, double factor) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  tagPAN_Rect page{}, view{};
  control->GetPageSize(page, 0);
  control->GetViewExtents(view);
  RECT r{};
  ::GetClientRect(control->GetSafeHwnd(), &r);
  double w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) type = 3;
  bool turned = control->GetRotation() == 90 || control->GetRotation() == 270;
  switch (type) {
    case 1:  // fit the width
      if (!turned) {
        view.min.x = page.min.x;
        view.max.x = page.max.x;
        view.min.y = page.min.y;
        view.max.y = page.min.y + (page.max.x - page.min.x) * h / w;
      } else {
        view.min.y = page.min.y;
        view.max.y = page.max.y;
        view.min.x = page.min.x;
        view.max.x = page.min.x + (page.max.y - page.min.y) * h / w;
      }
      break;
    case 2:  // fit the height
      view.min.y = page.min.y;
      view.max.y = page.max.y;
      view.max.x = std::max(page.min.x, view.min.x) + (page.max.y - page.min.y) * w / h;
      break;
    case 3:
      view = page;
      if (m_fileInfo.dwHints & PAN_HINT_3DMODEL) {
        // A model: the cube around its range as the camera sees it, so that
        // a turn keeps the fit, widened by the 3D selection when there is one.
        view = ModelFitRange(control, page);
        tagPAN_Rect selection{};
        if (Get3DSelectionRange(selection)) {
          view.min.x = std::min(view.min.x, selection.min.x);
          view.min.y = std::min(view.min.y, selection.min.y);
          view.max.x = std::max(view.max.x, selection.max.x);
          view.max.y = std::max(view.max.y, selection.max.y);
        }
      }
      break;
    case 4:
      if (m_fileInfo.nType != PAN_KIND_RASTER) {
        control->SetZoom(PAN_ZOOM_PERCENT, 100000);
        return;
      }
      view.max.x = view.min.x + w - 1;
      view.max.y = view.min.y + h - 1;
      break;
    default:  // scale
      ScaleViewRange(view, factor, m_fileInfo.nType == PAN_KIND_RASTER || m_fileInfo.nType == PAN_KIND_VECTOR);
      break;
  }
  control->SetViewExtents(view);
}

bool CNyxView::MakeViewCommand(LPCSTR path, LPCSTR suffix, CString& command) {
  if (!path || !*path || strchr(path, '"')) return false;
  command = "VIEW \"";
  command += path;
  command += "\"";
  if (suffix && *suffix) {
    command += " ";
    command += suffix;
  }
  return true;
}

bool CNyxView::QueueDocumentCommand(LPCSTR command) {
  CWnd* main = AfxGetMainWnd();
  if (!main) return false;
  main->SendMessage(kQueueScript, kNyxQueueFromDocument, (LPARAM)command);
  return true;
}
