// The 3D measurement sheet: its pages in tab order, its Reset, Close and
// Help buttons, the view's requests handed to the page shown, Escape handed
// to the view, and the close message when the user closes it.
#include <afxrescode.h>

#include <algorithm>

#include <DOLVException.h>
#include <uilang.h>

#include "MeasureSheet3D.h"
#include "Snap3D.h"
#include "Tool3DDialogs.h"

namespace {

// Hands the pages' drawing to the painter the view gives later.
class CFeedbackRelay : public IMeasureFeedback3D {
 public:
  void AddVertex(const std::vector<CPanPoint>& points, COLORREF colour) override {
    if (target) target->AddVertex(points, colour);
  }
  void AddPolyline(const std::vector<CPanPoint>& points, COLORREF colour) override {
    if (target) target->AddPolyline(points, colour);
  }
  void AddArrow(const CPanPoint& at, const CPanPoint& normal, const CPanPoint& direction, int style,
                COLORREF colour) override {
    if (target) target->AddArrow(at, normal, direction, style, colour);
  }
  void RemoveAll() override {
    if (target) target->RemoveAll();
  }
  void InvalidateView() override {
    if (target) target->InvalidateView();
  }
  std::unique_ptr<IMeasureFeedback3D> target;
};

UINT CaptionKey() {
  CString key;
  if (!key.LoadString(IDS_MEAS_TYPE_NAME_3D)) AfxRegisterString(IDS_MEAS_TYPE_NAME_3D, "IDS_MEAS_TYPE_NAME");
  return IDS_MEAS_TYPE_NAME_3D;
}

}  // namespace

BEGIN_MESSAGE_MAP(C3DMeasurePropSheetDlg, CTranslatablePropSheet)
  ON_WM_DESTROY()
  ON_COMMAND(IDC_3DMEASURE_RESET, &C3DMeasurePropSheetDlg::OnResetCommand)
  ON_COMMAND(IDC_3DMEASURE_CLOSE, &C3DMeasurePropSheetDlg::OnCloseCommand)
  ON_COMMAND(IDCANCEL, &C3DMeasurePropSheetDlg::OnCloseCommand)
END_MESSAGE_MAP()

C3DMeasurePropSheetDlg::C3DMeasurePropSheetDlg(IPanConvertView* view, BOOL markup, UINT startPage, int noHelp)
    : CTranslatablePropSheet(CaptionKey(), AfxGetMainWnd(), startPage), m_bMarkup(markup), m_pView(view),
      m_pRelay(std::make_unique<CFeedbackRelay>()), m_nNoHelp(noHelp) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // Tab order: distance, angle, arc, minimum distance, vertex; edge length
  // and face area only outside markup mode.
  if (markup) {
    m_pages.push_back(std::make_unique<CMrkDistDlg>(view));
    m_pages.push_back(std::make_unique<CMrkAngleDlg>(view));
    m_pages.push_back(std::make_unique<CMrkArcDlg>(view));
    m_pages.push_back(std::make_unique<CMrkMinDistDlg>(view));
    m_pages.push_back(std::make_unique<CMrkVertexCoordinateDlg>(view));
  } else {
    m_pages.push_back(std::make_unique<C3DDistDlg>(view));
    m_pages.push_back(std::make_unique<C3DAngleDlg>(view));
    m_pages.push_back(std::make_unique<C3DArcDlg>(view));
    m_pages.push_back(std::make_unique<CNyxMinDistDlg>(view));
    m_pages.push_back(std::make_unique<C3DVertexCoordinateDlg>(view));
    m_pages.push_back(std::make_unique<C3DEdgeLengthDlg>(view));
    m_pages.push_back(std::make_unique<C3DFaceSurfaceDlg>(view));
  }
  for (auto& page : m_pages) {
    page->SetFeedback(m_pRelay.get());
    AddPage(page.get());
  }
}

C3DMeasurePropSheetDlg::~C3DMeasurePropSheetDlg() {
  if (GetSafeHwnd()) DestroyQuietly();
  IgnoreDOLVError([&] { m_pages.clear(); });
}

void C3DMeasurePropSheetDlg::SetFeedback(std::unique_ptr<IMeasureFeedback3D> painter) {
  static_cast<CFeedbackRelay*>(m_pRelay.get())->target = std::move(painter);
}

BOOL C3DMeasurePropSheetDlg::CreateTool(CWnd* parent) {
  if (GetSafeHwnd()) return TRUE;
  return Create(parent, DWORD(-1), 0);
}

void C3DMeasurePropSheetDlg::DestroyQuietly() {
  m_bClosedByView = TRUE;
  if (GetSafeHwnd()) DestroyWindow();
  m_bClosedByView = FALSE;
}

BOOL C3DMeasurePropSheetDlg::OnInitDialog() {
  BOOL result = CTranslatablePropSheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  // The pages differ in size: the sheet fits the largest.
  CRect tabRect(4, 4, 204, 104);
  if (CTabCtrl* tab = GetTabControl()) {
    tab->GetWindowRect(&tabRect);
    ScreenToClient(&tabRect);
  }
  CRect row(0, 0, 0, 24);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->GetWindowRect(&row);
    ScreenToClient(&row);
  }
  for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(ID_APPLY_NOW), UINT(IDHELP)})
    if (CWnd* standard = GetDlgItem(int(id))) standard->ShowWindow(SW_HIDE);
  auto make = [&](CButton& button, const char* key, UINT id, int x) {
    const int width = tabRect.Width();
    if (button.Create(CTranslationUtils::sTranslate(key), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                      CRect(x, row.top, x + width / 4, row.bottom), this, id))
      if (CFont* font = GetFont()) button.SetFont(font);
  };
  const int left = tabRect.left, width = tabRect.Width();
  int x = left + width / 16;
  make(m_btnReset, "IDS_RESET", IDC_3DMEASURE_RESET, x);
  x += width / 4 + width / 16;
  make(m_btnClose, "IDS_STRCLOSE", IDC_3DMEASURE_CLOSE, x);
  // Help is the framework's help command: the topic of the page shown.
  if (m_nNoHelp == 0) {
    x += width / 4 + width / 16;
    make(m_btnHelp, "IDS_STRHELP", IDC_3DMEASURE_HELP, x);
  }
  CRect r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  if (m_bMarkup) SetTitle(CTranslationUtils::sTranslate("IDS_MEAS_MARKUP_ENTITY_MODE", "Measure (markup entities)"));
  return result;
}

BOOL C3DMeasurePropSheetDlg::PreTranslateMessage(MSG* pMsg) {
  // Escape ends the view's mouse mode; the sheet stays.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    if (m_pView) m_pView->SendToView(WM_KEYDOWN, VK_ESCAPE, pMsg->lParam);
    return TRUE;
  }
  return CTranslatablePropSheet::PreTranslateMessage(pMsg);
}

void C3DMeasurePropSheetDlg::OnDestroy() {
  for (auto& page : m_pages)
    if (page->GetSafeHwnd()) page->DestroyWindow();
  if (!m_bClosedByView && m_pView) m_pView->PostToView(WM_NYX_3DMEASURE_CLOSED, 1, 0);
  CTranslatablePropSheet::OnDestroy();
}

void C3DMeasurePropSheetDlg::OnResetCommand() {
  if (CPropertyPage* page = CPropertySheet::GetActivePage(); page && page->GetSafeHwnd())
    page->PostMessage(WM_COMMAND, IDC_3DMEASURE_RESET, 0);
}

void C3DMeasurePropSheetDlg::OnCloseCommand() { DestroyWindow(); }

C3DMeasureDlg* C3DMeasurePropSheetDlg::GetMeasurePage(int index) const {
  return index >= 0 && size_t(index) < m_pages.size() ? m_pages[size_t(index)].get() : nullptr;
}

BOOL C3DMeasurePropSheetDlg::SetActivePage(int page) { return CPropertySheet::SetActivePage(page); }

void C3DMeasurePropSheetDlg::SetSnapMode(int mode) {
  m_nSnapMode = mode;
  const int active = GetActiveIndex();
  if (C3DMeasureDlg* page = GetMeasurePage(active); page && page->GetSafeHwnd() && (active == 0 || active == 2))
    page->SetSnapMode(mode);
}

void C3DMeasurePropSheetDlg::SelectAncestorLevel(int level) {
  m_nAncestorLevel = level;
  const int active = GetActiveIndex();
  if (C3DMeasureDlg* page = GetMeasurePage(active); page && page->GetSafeHwnd() && (active == 3 || active == 6))
    page->SelectAncestorLevel(level);
}

void C3DMeasurePropSheetDlg::RecomputeActivePage() {
  ++m_nRecomputes;
  if (C3DMeasureDlg* page = GetMeasurePage(GetActiveIndex()); page && page->GetSafeHwnd()) page->Recompute();
}

int C3DMeasurePropSheetDlg::RefreshActivePage() {
  C3DMeasureDlg* page = GetMeasurePage(GetActiveIndex());
  if (!page || !page->GetSafeHwnd()) return 0;
  return GetActiveIndex() == 3 ? page->Refresh() : 1;
}

void C3DMeasurePropSheetDlg::ResetActivePage() {
  if (C3DMeasureDlg* page = GetMeasurePage(GetActiveIndex()); page && page->GetSafeHwnd())
    page->SendMessage(WM_COMMAND, IDC_3DMEASURE_RESET, 0);
}

void C3DMeasurePropSheetDlg::SetArcEdgeMode(BOOL arcEdge) {
  if (auto* arc = dynamic_cast<C3DArcDlg*>(GetMeasurePage(2)); arc && arc->GetSafeHwnd())
    arc->SetArcEdgeMode(arcEdge != FALSE);
}

void C3DMeasurePropSheetDlg::SelectMinDistSet(int set) {
  if (auto* page = dynamic_cast<CNyxMinDistDlg*>(GetMeasurePage(3)); page && page->GetSafeHwnd())
    page->UpdateSetButtons(set);
}

bool C3DMeasurePropSheetDlg::ComputeMinimumDistance() {
  auto* page = dynamic_cast<CNyxMinDistDlg*>(GetMeasurePage(3));
  return page && page->GetSafeHwnd() && page->OnCompute();
}

bool C3DMeasurePropSheetDlg::ClickPageButton(UINT id) {
  C3DMeasureDlg* page = GetMeasurePage(GetActiveIndex());
  auto* button = page && page->GetSafeHwnd() ? static_cast<CButton*>(page->GetDlgItem(int(id))) : nullptr;
  if (!button) return false;
  const DWORD style = button->GetStyle() & 0x0F;
  if (style == BS_AUTOCHECKBOX) button->SetCheck(button->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  if (style == BS_AUTORADIOBUTTON) button->SetCheck(BST_CHECKED);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
  return true;
}

std::string C3DMeasurePropSheetDlg::GetResultText() const {
  C3DMeasureDlg* page = GetMeasurePage(GetActiveIndex());
  return page ? page->GetResultText() : "";
}

void C3DMeasurePropSheetDlg::PumpPageMessages() {
  C3DMeasureDlg* page = GetMeasurePage(GetActiveIndex());
  MSG msg;
  for (CWnd* w : {static_cast<CWnd*>(this), static_cast<CWnd*>(page)})
    while (w && w->GetSafeHwnd() && ::PeekMessageA(&msg, w->GetSafeHwnd(), 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
}
