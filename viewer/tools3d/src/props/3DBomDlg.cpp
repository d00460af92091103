// The 3D bill-of-materials dialog: the rows of identical parts, their
// highlight in the view and the CSV export.
#include "Tool3DDialogs.h"

#include <afxlistnotify.h>
#include <afxrescode.h>
#include <uilang.h>

#include <Bom3D.h>
#include <DOLVControl.h>

#include <mutex>

namespace {

// Shows the rows of identical parts in a list, highlights the parts of the selected rows in the
// view and exports the list as CSV. CreateTool builds the rows through C3DBom and stores each
// row's index as item data. Selection changes and double clicks both lead to OnSelectionChange,
// which turns selected items back into row indices for SelectParts.
constexpr int kList = 1041, kExport = 1039, kHelp = 57670;

UINT BomTemplate() {
  static std::once_flag once;
  // Runs once per process, so the caption keeps the language that was active at the first call.
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = CTranslationUtils::sTranslate("D_3DVIEW_BOM_CAPTION", "Bill of Materials");
    d.cx = 320;
    d.cy = 300;
    d.items = {{"SysListView32", "", kList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 8, 8, 304, 250},
               {"Button", "EXPORT__", kExport, WS_TABSTOP, 8, 266, 80, 24},
               {"Button", "D_CLOSE", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 144, 266, 80, 24},
               {"Button", "D_HELP", kHelp, WS_TABSTOP, 232, 266, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DBOM, d);
  });
  return IDD_3DBOM;
}

}  // namespace

// The literal ids repeat kExport and kList; if one changes, the other must follow, or the handlers
// stop being called.
BEGIN_MESSAGE_MAP(C3DBomDlg, CPanToolDialog)
ON_BN_CLICKED(1039, &C3DBomDlg::OnExport)
ON_NOTIFY(LVN_ITEMCHANGED, 1041, &C3DBomDlg::OnItemChanged)
ON_NOTIFY(NM_DBLCLK, 1041, &C3DBomDlg::OnDoubleClick)
END_MESSAGE_MAP()

C3DBomDlg::C3DBomDlg(IPanConvertView* view)
    : CPanToolDialog(view, BomTemplate(), WM_NYX_3DBOM_CLOSED, 1), m_pBom(std::make_unique<C3DBom>(view)) {}

C3DBomDlg::~C3DBomDlg() {
  m_pBom.reset();
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (control && control->GetSafeHwnd()) {
    // An exception that left the destructor would end the program, so it is caught and logged
    // here.
    try {
      control->SetPair1147(8, 0);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
}

BOOL C3DBomDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_3DBOM);
  // Without the list control the window still opens, but the rows are not built.
  if (!m_list.SubclassDlgItem(kList, this)) return TRUE;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  try {
    m_pBom->Build();
  } catch (CDOLVException* e) {
    LogDOLVError(e);  // a document without a model: no rows
  }
  // Headings are given as text,width pairs parted by semicolons, for example "Count,60;Part
  // Name,220".
  m_list.SetHeadings(CTranslationUtils::sTranslate("COUNT", "Count") + ",60;" +
                     CTranslationUtils::sTranslate("PARTNAME", "Part Name") + ",220");
  std::vector<C3DBom::Row> rows;
  m_pBom->GetRows(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    int item = m_list.AddItem({std::to_string(rows[i].size()), m_pBom->GetPartNames(rows[i])});
    // The item data ties the item to its row in C3DBom, so the link does not depend on the item's
    // position in the list.
    if (item >= 0) m_list.SetItemData(item, DWORD_PTR(i));
  }
  return TRUE;
}

void C3DBomDlg::OnSelectionChange(bool zoom) {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd() || !m_list.GetSafeHwnd()) return;
  // SelectParts just adds to the highlight, so the old one is cleared first; with no row selected
  // the view ends up with nothing highlighted.
  control->ClearSels();
  std::vector<int> chosen;
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) chosen.push_back(int(m_list.GetItemData(i)));
  m_pBom->SelectParts(chosen, zoom);
}

void C3DBomDlg::OnItemChanged(NMHDR*, LRESULT* result) {
  // The list sends this for each item whose state changes, so one click can bring several. Each
  // run reads the whole selection again, and the last one leaves the right highlight.
  OnSelectionChange(false);
  if (result) *result = 0;
}

void C3DBomDlg::OnDoubleClick(NMHDR*, LRESULT* result) {
  OnSelectionChange(true);
  if (result) *result = 0;
}

void C3DBomDlg::OnExport() {
  CFileDialog dlg(FALSE, "csv", nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Text Files (*.csv)|*.csv||", this);
  dlg.m_ofn.lpstrTitle = "Export BOM";
  // The dialog offers one filter, whose index is 1; a higher index is treated like a cancel.
  if (dlg.DoModal() != IDOK || dlg.m_ofn.nFilterIndex > 1) return;
  if (!m_pBom->WriteCSV(std::string((LPCSTR)dlg.GetPathName())))
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_ERROR_OPEN_FILE", "The file cannot be written."),
                  MB_ICONERROR);
}
