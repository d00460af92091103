// Batch printing: the program-wide file list and its dialog, the print
// job's progress window with the abort procedure, print unit names.
#include <BatchPrint.h>
#include <IPanApp.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <uilang.h>

#include <mutex>
#include <vector>

namespace {

CStringList& BatchList() {
  static CStringList list;
  return list;
}

bool g_bAbort = false;

constexpr int kFileList = 6198, kAdd = 6194, kRemove = 6195;

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc batch;
    batch.caption = "D_PRINT_OPTS_BATCH_CAPTION";
    batch.cx = 420;
    batch.cy = 300;
    batch.items = {
        {"Static", "D_PRINT_OPTS_BATCH_STATIC", -1, 0, 10, 8, 400, 18},
        {"ListBox", "", kFileList, WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_SORT | LBS_EXTENDEDSEL |
                                       LBS_NOTIFY, 10, 30, 300, 220},
        {"Button", "D_PRINT_OPTS_BATCH_BTN_PRNBT_ADD", kAdd, WS_TABSTOP, 320, 30, 90, 24},
        {"Button", "D_PRINT_OPTS_BATCH_BTN_PRNBT_REMOVE", kRemove, WS_TABSTOP, 320, 60, 90, 24},
        {"Button", "D_OK0", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 230, 262, 86, 26},
        {"Button", "D_CANCEL0", IDCANCEL, WS_TABSTOP, 324, 262, 86, 26}};
    AfxRegisterDialogTemplate(CBatchPrintDlg::IDD, batch);
    CDialogTemplateDesc printing;
    printing.caption = "Printing";
    printing.cx = 320;
    printing.cy = 180;
    printing.items = {{"Static", "D_INFOPRINTDLG_STATIC00", -1, 0, 10, 8, 300, 18},
                      {"Static", "D_INFOPRINTDLG_STATIC01", -1, 0, 10, 30, 90, 18},
                      {"Static", "", 201, 0, 100, 30, 210, 18},
                      {"Static", "D_INFOPRINTDLG_STATIC02", -1, 0, 10, 52, 90, 18},
                      {"Static", "", 204, 0, 100, 52, 210, 18},
                      {"Static", "D_INFOPRINTDLG_STATIC03", -1, 0, 10, 74, 90, 18},
                      {"Static", "", 202, 0, 100, 74, 210, 18},
                      {"Static", "D_INFOPRINTDLG_STATIC04", -1, 0, 10, 96, 90, 18},
                      {"Static", "", 203, 0, 100, 96, 210, 18},
                      {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 117, 140, 86, 26}};
    AfxRegisterDialogTemplate(CPrintingDialog::IDD, printing);
  });
}

CString LineText(HWND list, int i) {
  int length = (int)::SendMessage(list, LB_GETTEXTLEN, (WPARAM)i, 0);
  if (length <= 0) return CString();
  std::vector<char> text((size_t)length + 1);
  ::SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text.data());
  return text.data();
}

}  // namespace

// ---- the batch list ---------------------------------------------------------------------------

BOOL AddBatchPrintFile(LPCSTR path) {
  BatchList().AddTail(path ? path : "");
  return TRUE;
}

BOOL ClearBatchPrintList() {
  BatchList().RemoveAll();
  return TRUE;
}

int GetBatchPrintList(CStringList* list) {
  if (list) {
    list->RemoveAll();
    for (POSITION p = BatchList().GetHeadPosition(); p;) list->AddTail(BatchList().GetNext(p));
  }
  return (int)BatchList().GetCount();
}

void SetBatchPrintList(const CStringList& list) {
  BatchList().RemoveAll();
  for (POSITION p = list.GetHeadPosition(); p;) BatchList().AddTail(list.GetNext(p));
}

bool IsBatchPrintLine(HWND list, LPCSTR path) {
  int n = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i)
    if (LineText(list, i).CompareNoCase(path) == 0) return true;
  return false;
}

// ---- the batch dialog -------------------------------------------------------------------------

CBatchPrintDlg::CBatchPrintDlg(CWnd* view, CDOLVControl* control)
    : CDialog(IDD, view), m_pParentView(view), m_pControl(control) {
  RegisterTemplates();
}

HWND CBatchPrintDlg::List() const { return ::GetDlgItem(GetSafeHwnd(), kFileList); }

bool CBatchPrintDlg::AddLine(LPCSTR path) {
  if (!path || !*path || IsBatchPrintLine(List(), path)) return false;
  ::SendMessage(List(), LB_ADDSTRING, 0, (LPARAM)path);
  return true;
}

BOOL CBatchPrintDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  for (POSITION p = BatchList().GetHeadPosition(); p;) AddLine(BatchList().GetNext(p));
  if (IPanApp* app = GetPanApp()) {
    CStringList open;
    app->GetOpenDocumentPaths(open);
    for (POSITION p = open.GetHeadPosition(); p;) AddLine(open.GetNext(p));
  }
  UpdateRemove();
  return TRUE;
}

void CBatchPrintDlg::UpdateRemove() {
  BOOL any = ::SendMessage(List(), LB_GETSELCOUNT, 0, 0) > 0;
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kRemove), any);
}

void CBatchPrintDlg::OnAdd() {
  CFileDialog ask(TRUE, nullptr, "*.*",
                  OFN_READONLY | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_SHAREAWARE,
                  CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER", "All Files (*.*)|*.*||"), this);
  if (ask.DoModal() == IDOK) {
    for (POSITION p = ask.GetStartPosition(); p;) AddLine(ask.GetNextPathName(p));
  }
  UpdateRemove();
}

void CBatchPrintDlg::OnRemove() {
  HWND list = List();
  for (int i = (int)::SendMessage(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i)
    if (::SendMessage(list, LB_GETSEL, (WPARAM)i, 0) > 0) ::SendMessage(list, LB_DELETESTRING, (WPARAM)i, 0);
  UpdateRemove();
}

void CBatchPrintDlg::OnOK() {
  ClearBatchPrintList();
  HWND list = List();
  try {
    while (::SendMessage(list, LB_GETCOUNT, 0, 0) > 0) {
      CString line = LineText(list, 0);
      if (!line.IsEmpty()) AddBatchPrintFile(line);
      ::SendMessage(list, LB_DELETESTRING, 0, 0);
    }
  } catch (...) {
    ClearBatchPrintList();
  }
  CDialog::OnOK();
}

BOOL CBatchPrintDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kAdd: OnAdd(); return TRUE;
    case kRemove: OnRemove(); return TRUE;
    case kFileList:
      if (HIWORD(wParam) == LBN_SELCHANGE) UpdateRemove();
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

// ---- the printing window ----------------------------------------------------------------------

CPrintingDialog::CPrintingDialog(CWnd* parent) {
  RegisterTemplates();
  g_bAbort = false;
  Create(IDD, parent);
}

BOOL CPrintingDialog::OnInitDialog() {
  if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_pszAppName ? app->m_pszAppName : "");
  CenterWindow();
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  return TRUE;
}

void CPrintingDialog::OnCancel() {
  g_bAbort = true;
  CDialog::OnCancel();
}

void CPrintingDialog::SetItemText(int item, LPCSTR text) {
  if (GetSafeHwnd()) ::SetDlgItemTextA(GetSafeHwnd(), item, text ? text : "");
}

CString CPrintingDialog::GetItemText(int item) const {
  char text[512] = {};
  if (GetSafeHwnd()) ::GetDlgItemTextA(GetSafeHwnd(), item, text, sizeof text);
  return text;
}

bool IsPrintAborted() { return g_bAbort; }

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while (!g_bAbort && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!AfxPumpMessage()) return FALSE;
  }
  return !g_bAbort;
}

// ---- small helpers ----------------------------------------------------------------------------

CString GetPrintUnitsName(int units) {
  static const struct {
    UINT id;
    const char* english;
  } kNames[] = {{20043, "px"}, {20045, "in"}, {20042, "mm"}, {20044, "tw"}};
  if (units < 0 || units > 3) return CString();
  CTraString text;
  if (text.LoadString(kNames[units].id)) return text;
  return kNames[units].english;
}

int IsButtonChecked(HWND button) { return (int)::SendMessage(button, BM_GETCHECK, 0, 0); }

void SetListBoxSel(HWND list, int index, BOOL select) { ::SendMessage(list, LB_SETSEL, (WPARAM)select, (LPARAM)index); }
