// The cancel and progress windows of conversions, and the busy flag of the
// application held while a converter runs.
#include <CvtCancelDlg.h>
#include <CvtStrings.h>
#include <IPanApp.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// Shows the progress of a conversion and lets the user cancel it while the converter occupies the
// thread. The windows are modeless: the constructor creates them, the converter polls IsCanceled,
// and destroying the window frees the object. Polling is also what lets a click on Cancel arrive,
// since it handles waiting messages. A separate scope object marks the application as busy for as
// long as it lives.
constexpr int kSource = 1000, kTarget = 1001, kPercent = 1003, kStatus = 1005, kBar = 1258;

void RegisterTemplates() {
  // The templates belong to the whole process, so they are registered once however many windows
  // are created.
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc cancel;
    cancel.caption = "D_CONVERT_CANCEL_CAPTION";
    cancel.cx = 420;
    cancel.cy = 150;
    // Both templates use kSource and kTarget, as edit fields here and as static texts in the
    // progress window, so the same setters serve both.
    cancel.items = {{"Static", "D_CONVERT_CANCEL_STATIC", -1, 0, 10, 10, 90, 20},
                    {"Edit", "", kSource, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 100, 10, 310, 22},
                    {"Static", "D_CONVERT_CANCEL_STATIC00", -1, 0, 10, 40, 90, 20},
                    {"Edit", "", kTarget, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 100, 40, 310, 22},
                    {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP | BS_DEFPUSHBUTTON, 167, 100, 86, 26}};
    AfxRegisterDialogTemplate(CCvtCancelDlg::IDD, cancel);
    CDialogTemplateDesc progress;
    progress.caption = "D_CONVERT_PROGRESS_CAPTION";
    progress.cx = 420;
    progress.cy = 200;
    progress.items = {{"Static", "D_CONVERT_PROGRESS_STATIC", -1, 0, 10, 10, 90, 20},
                      {"Static", "", kSource, 0, 100, 10, 310, 20},
                      {"Static", "D_CONVERT_PROGRESS_STATIC00", -1, 0, 10, 35, 90, 20},
                      {"Static", "", kTarget, 0, 100, 35, 310, 20},
                      {"Static", "D_CONVERT_PROGRESS_STATIC01", -1, 0, 10, 60, 90, 20},
                      {"Static", "", kStatus, 0, 100, 60, 310, 20},
                      {"Static", "", kBar, WS_BORDER, 10, 95, 340, 20},
                      {"Static", "", kPercent, SS_RIGHT, 355, 95, 55, 20},
                      {"Button", "D_CONVERT_PROGRESS_CANCEL", IDCANCEL, WS_TABSTOP | BS_DEFPUSHBUTTON, 167, 150, 86,
                       26}};
    AfxRegisterDialogTemplate(CCvtProgressDlg::IDD, progress);
  });
}

}  // namespace

// Create needs the template to be registered already, and it runs OnInitDialog, which reads
// m_nResource; the member is therefore set in the initializer list.
CCvtCancelDlg::CCvtCancelDlg(CWnd* parent, UINT resource) : m_nResource(resource) {
  RegisterTemplates();
  Create(resource, parent);
}

BOOL CCvtCancelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, m_nResource);
  return TRUE;
}

// The last call for the window, so the object may go here. It has to be allocated with new, and no
// pointer to it may be used after DestroyWindow.
void CCvtCancelDlg::PostNcDestroy() { delete this; }

// Only records the wish. The base handler is not called, so the window stays up for the running
// converter until its owner destroys it.
void CCvtCancelDlg::OnCancel() { m_bCanceled = true; }

// Handles at most one waiting message per call, so long work has to call it often to keep the
// window responsive. The flag is read again at the end because that message may have been the
// click on Cancel.
bool CCvtCancelDlg::IsCanceled() {
  if (m_bCanceled) return true;
  MSG msg;
  // Looks without removing, because AfxPumpMessage would block on an empty queue and halt the
  // conversion.
  if (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // The pump reports the end of the application: stop as if cancelled.
    if (!AfxPumpMessage()) return true;
  }
  return m_bCanceled;
}

void CCvtCancelDlg::SetText(int item, LPCSTR text) {
  CWnd* control = GetDlgItem(item);
  if (!control) return;
  control->SetWindowText(text ? text : "");
  // Paints at once, since the thread may not return to a message loop for a while.
  control->UpdateWindow();
}

void CCvtCancelDlg::SetSource(LPCSTR text) { SetText(kSource, text); }
void CCvtCancelDlg::SetTarget(LPCSTR text) { SetText(kTarget, text); }

CCvtProgressDlg::CCvtProgressDlg(CWnd* parent) : CCvtCancelDlg(parent, IDD) {}

void CCvtProgressDlg::SetProgress(double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  m_dProgress = fraction;
  char text[16];
  // Rounded to the nearest percent, so 0.334 shows 33% and 0.996 shows 100%.
  std::snprintf(text, sizeof text, "%d%%", int(fraction * 100 + 0.5));
  SetText(kPercent, text);
  for (int item : {kSource, kTarget, kStatus})
    if (CWnd* w = GetDlgItem(item)) w->UpdateWindow();
  CWnd* bar = GetDlgItem(kBar);
  if (!bar) return;
  // Any pending paint of the bar must happen before the fill, or it would later wipe out the red
  // part.
  bar->UpdateWindow();
  CRect client;
  bar->GetClientRect(&client);
  // The filled part grows from the left edge: a client width of 200 at 0.25 gives 50 pixels. A
  // width of zero returns below before any drawing object is created.
  client.right = client.left + int(fraction * client.Width());
  if (client.right <= client.left) return;
  HDC dc = ::GetDC(bar->GetSafeHwnd());
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(dc, &client, red);
  ::DeleteObject(red);
  ::ReleaseDC(bar->GetSafeHwnd(), dc);
}

void CCvtProgressDlg::SetStatus(UINT stringId) { SetStatusText(NyxCvtString(stringId)); }

void CCvtProgressDlg::SetStatusText(LPCSTR text) { SetText(kStatus, text); }

// The constructor and destructor form a pair, so the busy state ends on every way out of the
// scope, exceptions included. Without an application object both do nothing.
CPanBusyScope::CPanBusyScope() {
  if (IPanApp* app = GetPanApp()) app->SetBusy(TRUE);
}

CPanBusyScope::~CPanBusyScope() {
  if (IPanApp* app = GetPanApp()) app->SetBusy(FALSE);
}
