// Column orders of the dialogs' grids and the new layer-set name dialog.
#include <GridCompare.h>
#include <afxrescode.h>
#include <sftctl.h>
#include <uilang.h>

#include <cstdlib>
#include <mutex>

namespace {

// Null when the handle has no permanent window object or is not a CSftCtl. The cast of the row
// data is unchecked, so a grid using the visibility or colour order must keep IGridRowState
// pointers in its rows.
const IGridRowState* RowState(HWND grid, ULONG data) {
  auto* ctl = dynamic_cast<CSftCtl*>(CWnd::FromHandlePermanent(grid));
  return ctl ? static_cast<const IGridRowState*>(ctl->DataPtrOf(data)) : nullptr;
}

// Compares rather than subtracts, so large values cannot overflow and the result is exactly -1, 0
// or 1.
template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

int CALLBACK CompareTextAsc(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) { return lstrcmpA(a ? a : "", b ? b : ""); }
// Swaps the texts together with their row data instead of negating the result.
int CALLBACK CompareTextDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG da, ULONG db) {
  return CompareTextAsc(grid, b, a, db, da);
}

// Only the leading number counts: "12.5 mm" sorts as 12.5, and a null or non-numeric text as 0.
int CALLBACK CompareRealAsc(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) {
  return Order(std::atof(a ? a : ""), std::atof(b ? b : ""));
}
int CALLBACK CompareRealDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG da, ULONG db) {
  return -CompareRealAsc(grid, a, b, da, db);
}

// Puts "9" before "10", which the text order would not. The numbers have to fit an int.
int CALLBACK CompareIntAsc(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) {
  return Order(std::atoi(a ? a : ""), std::atoi(b ? b : ""));
}
int CALLBACK CompareIntDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG da, ULONG db) {
  return -CompareIntAsc(grid, a, b, da, db);
}

// Hidden rows come before visible ones. Rows count as equal when either has no row state.
int CALLBACK CompareVisibleAsc(HWND grid, LPCSTR, LPCSTR, ULONG da, ULONG db) {
  const IGridRowState *a = RowState(grid, da), *b = RowState(grid, db);
  return a && b ? Order(int(a->IsRowVisible()), int(b->IsRowVisible())) : 0;
}
int CALLBACK CompareVisibleDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG da, ULONG db) {
  return -CompareVisibleAsc(grid, a, b, da, db);
}

// Orders by the numeric colour value, with the same rule for missing row states.
int CALLBACK CompareColourAsc(HWND grid, LPCSTR, LPCSTR, ULONG da, ULONG db) {
  const IGridRowState *a = RowState(grid, da), *b = RowState(grid, db);
  return a && b ? Order(a->GetRowColour(), b->GetRowColour()) : 0;
}
int CALLBACK CompareColourDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG da, ULONG db) {
  return -CompareColourAsc(grid, a, b, da, db);
}

// ---- new layer set ----

BEGIN_MESSAGE_MAP(CAddLayersetDlg, CDialog)
ON_BN_CLICKED(IDC_ADDLAYERSET_OK, &CAddLayersetDlg::OnOkButton)
ON_BN_CLICKED(IDC_ADDLAYERSET_CANCEL, &CAddLayersetDlg::OnCancelButton)
END_MESSAGE_MAP()

CAddLayersetDlg::CAddLayersetDlg(CWnd* parent) : CDialog(IDD_ADDLAYERSET, parent) {
  // The template's texts are translation keys. Their English defaults are registered along with
  // it, before OnInitDialog has the dialog translated.
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc dlg;
    dlg.caption = "D_ADD_LAYERSET_CAPTION";
    dlg.cx = 282;
    dlg.cy = 106;
    dlg.items = {{"Static", "D_ADD_LAYERSET_ADD_LAYERSET_STATIC", 1106, SS_LEFT, 10, 10, 262, 16},
                 {"Edit", "", IDC_ADDLAYERSET_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 262, 22},
                 {"Button", "D_OK", IDC_ADDLAYERSET_OK, WS_TABSTOP | BS_DEFPUSHBUTTON, 20, 66, 75, 24},
                 {"Button", "D_CANCEL", IDC_ADDLAYERSET_CANCEL, WS_TABSTOP, 104, 66, 75, 24},
                 {"Button", "D_HELP", 57670, WS_TABSTOP, 188, 66, 75, 24}};
    AfxRegisterDialogTemplate(IDD_ADDLAYERSET, dlg);
    static const std::pair<const char*, const char*> texts[] = {
        {"D_ADD_LAYERSET_CAPTION", "Add Layer Set"},
        {"D_ADD_LAYERSET_ADD_LAYERSET_STATIC", "Name of the new layer set:"},
        {"D_OK", "OK"},
        {"D_CANCEL", "Cancel"},
        {"D_HELP", "Help"}};
    CTranslationUtils::AddEnglishDefaults(texts);
  });
}

BOOL CAddLayersetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ADDLAYERSET);
  if (CWnd* edit = GetDlgItem(IDC_ADDLAYERSET_NAME)) edit->SetFocus();
  // FALSE keeps the focus just given to the name box; TRUE would let the dialog manager move it.
  return FALSE;
}

void CAddLayersetDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_ADDLAYERSET_NAME, m_strName); }
