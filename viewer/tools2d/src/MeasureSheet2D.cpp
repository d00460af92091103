// The 2D measurement sheet: its pages in tab order, its Reset, Close and Help
// buttons fitted below the translated page, the forwarding of the view's
// requests to the active page, and the end of measuring when it closes.
#include "MeasureSheet2D.h"

#include <afxrescode.h>

#include <uilang.h>

#include <algorithm>
#include <utility>

#include "AngleDlg2D.h"
#include "ArcDlg2D.h"
#include "AreaDlg2D.h"
#include "DistDlg2D.h"
#include "Measure2DMessages.h"
#include "MeasureDlg2D.h"
#include "MinDistDlg2D.h"
#include "viewcore/panview.h"

IMPLEMENT_DYNAMIC(C2DMeasurePropSheetDlg, CTranslatablePropSheet)

BEGIN_MESSAGE_MAP(C2DMeasurePropSheetDlg, CTranslatablePropSheet)
  ON_WM_DESTROY()
  ON_COMMAND(IDC_MEASURE_SHEET_RESET, &C2DMeasurePropSheetDlg::OnResetPage)
  ON_COMMAND(IDC_MEASURE_SHEET_CLOSE, &C2DMeasurePropSheetDlg::OnClose)
  ON_COMMAND(IDCANCEL, &C2DMeasurePropSheetDlg::OnClose)
  ON_COMMAND(IDC_MEASURE_SHEET_HELP, &C2DMeasurePropSheetDlg::OnHelp)
END_MESSAGE_MAP()

namespace {

// The caption's string-table entry, registered before the base reads it.
UINT CaptionKey(UINT captionId) {
  CString key;
  if (captionId == IDS_MEAS_TYPE_NAME && !key.LoadString(captionId)) AfxRegisterString(captionId, "IDS_MEAS_TYPE_NAME");
  RegisterMeasureTexts2D();
  return captionId;
}

}  // namespace

C2DMeasurePropSheetDlg::C2DMeasurePropSheetDlg(UINT captionId, CWnd* parent, IPanConvertView* view,
                                               BYTE withMinDistance, UINT startPage, int noHelp)
    : CTranslatablePropSheet(CaptionKey(captionId), parent, startPage) {
  if (!view) return;
  m_pView = view;
  m_bMarkupEntityMode = 0;
  m_nNoHelp = noHelp;
  // The pages, each owned by the sheet; the minimum-distance page only
  // when asked for (ECAD boards).
  m_pDistPage = new C2DDistDlg(parent, view);
  m_pArcPage = new C2DArcDlg(parent, view);
  m_pAreaPage = new C2DAreaDlg(parent, view);
  m_pAnglePage = new C2DAngleDlg(parent, view);
  if (withMinDistance) m_pMinDistPage = new C2DMinDistDlg(parent, view);
  AddPages();
}

void C2DMeasurePropSheetDlg::AddPages() {
  const std::pair<C2DMeasureDlg*, const char*> pages[] = {
      {m_pDistPage, "D_ECADVIEW_MEASUREDISTANCE_CAPTION"},
      {m_pAreaPage, "D_ECADVIEW_MEASUREAREA_CAPTION"},
      {m_pAnglePage, "D_ECADVIEW_MEASUREANGLE_CAPTION"},
      {m_pArcPage, "D_ECADVIEW_MEASUREARC_CAPTION"},
      {m_pMinDistPage, "D_ECADVIEW_MEASUREMINDISTANCE_CAPTION"}};
  for (const auto& [page, key] : pages) {
    if (!page) continue;
    // The tab title is a translation key: the template's caption (its
    // constructor registered the template after the base looked for it),
    // else the page kind's.
    if (page->m_strCaption.IsEmpty())
      if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(page->m_nIDHelp)) page->m_strCaption = t->caption.c_str();
    if (page->m_strCaption.IsEmpty()) page->m_strCaption = key;
    AddPage(page);
  }
}

C2DMeasurePropSheetDlg::~C2DMeasurePropSheetDlg() {
  // The window goes first: its destruction reaches the pages.
  if (GetSafeHwnd()) DestroyWindow();
  if (m_btnReset.GetSafeHwnd()) m_btnReset.DestroyWindow();
  if (m_btnClose.GetSafeHwnd()) m_btnClose.DestroyWindow();
  if (m_nNoHelp == 0 && m_btnHelp.GetSafeHwnd()) m_btnHelp.DestroyWindow();
  delete m_pDistPage;
  delete m_pAreaPage;
  delete m_pArcPage;
  delete m_pAnglePage;
  delete m_pMinDistPage;
}

BOOL C2DMeasurePropSheetDlg::CreateModeless(CWnd* parent) { return Create(parent, DWORD(-1), 0); }

CButton* C2DMeasurePropSheetDlg::MakeButton(CButton& button, LPCSTR key, UINT id, const CRect& rect) {
  if (!button.Create(CTranslationUtils::sTranslate(key), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rect,
                     this, id))
    return nullptr;
  if (CFont* font = GetFont()) button.SetFont(font);
  return &button;
}

BOOL C2DMeasurePropSheetDlg::OnInitDialog() {
  BOOL result = CTranslatablePropSheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);

  // Fit the sheet to the page as it was translated.
  int dw = 0, dh = 0;
  CTabCtrl* tab = GetTabControl();
  CPropertyPage* active = CPropertySheet::GetActivePage();
  // The pages differ in size: fit the largest, so that none is cut off.
  int w = CPanWinDialog::GetLastWidth(), h = CPanWinDialog::GetLastHeight();
  for (int i = 0; i < GetPageCount(); ++i)
    if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(GetPage(i)->m_nIDHelp)) {
      w = std::max(w, t->cx);
      h = std::max(h, t->cy);
    }
  if (active && active->GetSafeHwnd() && w > 0 && h > 0) {
    CRect client;
    active->GetClientRect(&client);
    if (client.Width() != w || client.Height() != h) {
      dw = client.Width() - w;
      dh = client.Height() - h;
      active->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
      if (tab) {
        CRect r;
        tab->GetWindowRect(&r);
        tab->SetWindowPos(nullptr, 0, 0, r.Width() - dw, r.Height() - dh, SWP_NOMOVE | SWP_NOZORDER);
      }
      CRect r;
      GetWindowRect(&r);
      SetWindowPos(nullptr, 0, 0, r.Width() - dw, r.Height() - dh, SWP_NOMOVE | SWP_NOZORDER);
    }
  }

  // Reset, Close and Help where the standard buttons stood.
  CRect row(0, 0, 0, 24);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    ok->GetWindowRect(&row);
    ScreenToClient(&row);
  }
  row.OffsetRect(0, -dh);
  for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(ID_APPLY_NOW), UINT(IDHELP)})
    if (CWnd* standard = GetDlgItem(id)) standard->ShowWindow(SW_HIDE);
  CRect tabRect(4, 4, 204, 104);
  if (tab) {
    tab->GetWindowRect(&tabRect);
    ScreenToClient(&tabRect);
  }
  int left = tabRect.left, width = tabRect.Width();
  int x = left + width / 16;
  MakeButton(m_btnReset, "IDS_RESET", IDC_MEASURE_SHEET_RESET, CRect(x, row.top, left + 5 * width / 16, row.bottom));
  x = left + 5 * width / 16 + width / 16;
  MakeButton(m_btnClose, "IDS_STRCLOSE", IDC_MEASURE_SHEET_CLOSE, CRect(x, row.top, x + width / 4, row.bottom));
  if (m_nNoHelp == 0) {
    x += width / 4 + width / 16;
    MakeButton(m_btnHelp, "IDS_STRHELP", IDC_MEASURE_SHEET_HELP, CRect(x, row.top, x + width / 4, row.bottom));
  }

  CRect r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  return result;
}

C2DMeasureDlg* C2DMeasurePropSheetDlg::GetActivePage() const {
  switch (GetActiveIndex()) {
    case kDistance: return m_pDistPage;
    case kArea: return m_pAreaPage;
    case kAngle: return m_pAnglePage;
    case kArc: return m_pArcPage;
    case kMinDistance: return m_pMinDistPage;
    default: return nullptr;
  }
}

BOOL C2DMeasurePropSheetDlg::GetSnapSettings(C2DSnapSettings* settings) {
  C2DMeasureDlg* page = GetActivePage();
  return page ? page->GetSnapSettings(settings) : FALSE;
}

void C2DMeasurePropSheetDlg::DrawFeedback() {
  if (C2DMeasureDlg* page = GetActivePage()) page->DrawFeedback();
}

BOOL C2DMeasurePropSheetDlg::CreateSnapProvider() {
  C2DMeasureDlg* page = GetActivePage();
  return page ? page->CreateSnapProvider() : FALSE;
}

BOOL C2DMeasurePropSheetDlg::OnRButtonDown(UINT mouseFlags, int x, int y) {
  switch (GetActiveIndex()) {
    case kDistance: return m_pDistPage && m_pDistPage->OnRButtonDown(mouseFlags, x, y);
    case kArea: return m_pAreaPage && m_pAreaPage->OnRButtonDown(mouseFlags, CPoint(x, y));
    default: return FALSE;
  }
}

BOOL C2DMeasurePropSheetDlg::IsCumulativeDistance() const {
  return GetActiveIndex() == kDistance && m_pDistPage && m_pDistPage->IsCumulative();
}

void C2DMeasurePropSheetDlg::SetMarkupEntityMode(BYTE mode) {
  m_bMarkupEntityMode = mode;
  SetTitle(CTranslationUtils::sTranslate(mode ? "IDS_MEAS_MARKUP_ENTITY_MODE" : "IDS_MEAS_TYPE_NAME"));
  if (m_pArcPage) m_pArcPage->SetMarkupEntityMode(mode);
  if (m_pAnglePage) m_pAnglePage->SetMarkupEntityMode(mode);
  if (m_pDistPage) m_pDistPage->SetMarkupEntityMode(mode);
  if (m_pAreaPage) m_pAreaPage->SetMarkupEntityMode(mode);
  if (auto* minDist = dynamic_cast<C2DMinDistDlg*>(m_pMinDistPage)) minDist->SetMarkupEntityMode(mode);
}

void C2DMeasurePropSheetDlg::OnDestroy() {
  CWnd::OnDestroy();
  for (C2DMeasureDlg* page : {static_cast<C2DMeasureDlg*>(m_pDistPage), static_cast<C2DMeasureDlg*>(m_pArcPage),
                              static_cast<C2DMeasureDlg*>(m_pAnglePage), static_cast<C2DMeasureDlg*>(m_pAreaPage),
                              m_pMinDistPage})
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  if (m_pView) m_pView->PostToView(WM_NYX_END2DMEASURE, 1, 0);
}

void C2DMeasurePropSheetDlg::OnResetPage() {
  if (C2DMeasureDlg* page = GetActivePage(); page && page->GetSafeHwnd())
    page->PostMessage(WM_COMMAND, IDC_MEASURE_SHEET_RESET, 0);
}

void C2DMeasurePropSheetDlg::OnClose() {
  // The page is reset before its window goes (a posted reset would arrive
  // at a destroyed page).
  if (C2DMeasureDlg* page = GetActivePage(); page && page->GetSafeHwnd())
    page->SendMessage(WM_COMMAND, IDC_MEASURE_SHEET_RESET, 0);
  DestroyWindow();
}

void C2DMeasurePropSheetDlg::OnHelp() {
  // The program's help on the page shown, numbered as dialog help is: the
  // resource base plus the page's template.
  constexpr DWORD kDialogHelpBase = 0x20000;
  constexpr UINT kHelpContext = 0x0001;
  CPropertyPage* page = CPropertySheet::GetActivePage();
  if (!page) return;
  if (CWinApp* app = AfxGetApp()) app->WinHelp(kDialogHelpBase + page->m_nIDHelp, kHelpContext);
}

BOOL C2DMeasurePropSheetDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    if (m_pView) m_pView->SendToView(WM_KEYDOWN, VK_ESCAPE, pMsg->lParam);
    return TRUE;
  }
  return CPropertySheet::PreTranslateMessage(pMsg);
}
