// Batch printing: the program-wide file list, the choosing dialog and the
// print job's progress window with the abort procedure.
#include <BatchPrint.h>
#include <afxresponder.h>

namespace {

CStringList& BatchList() {
  static CStringList list;
  return list;
}

CPrintingDialog* g_pPrinting = nullptr;

}  // namespace

int GetBatchPrintList(CStringList& list) {
  list.RemoveAll();
  list.AddTail(&BatchList());
  return (int)list.GetCount();
}

void SetBatchPrintList(const CStringList& list) {
  BatchList().RemoveAll();
  for (POSITION p = list.GetHeadPosition(); p;) BatchList().AddTail(list.GetNext(p));
}

void ClearBatchPrintList() { BatchList().RemoveAll(); }

INT_PTR CBatchPrintDlg::DoModal() {
  INT_PTR answer = AfxCallModalResponder(this);
  if (answer != IDOK) return IDCANCEL;
  SetBatchPrintList(m_files);
  return IDOK;
}

CPrintingDialog::CPrintingDialog(CWnd* parent) {
  CreateEx(0, AFX_WND_CLASS, "Printing", WS_POPUP | WS_CAPTION, 0, 0, 300, 140,
           parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CPrintingDialog::SetItemText(int item, LPCSTR text) {
  if (item >= 201 && item <= 204) m_texts[item - 201] = text ? text : "";
}

CString CPrintingDialog::GetItemText(int item) const {
  return item >= 201 && item <= 204 ? m_texts[item - 201] : CString();
}

void SetPrintingDialog(CPrintingDialog* dialog) { g_pPrinting = dialog; }

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while ((!g_pPrinting || !g_pPrinting->m_bUserAbort) && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!AfxPumpMessage()) return FALSE;
  }
  return !g_pPrinting || !g_pPrinting->m_bUserAbort;
}
