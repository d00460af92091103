// Options pages: general switches, search paths, markup folders, 2D and the
// background colours of rasters and office documents.
#include <CfgAllDlgs.h>
#include <CfgPages.h>
#include <IPanApp.h>
#include <options/CfgHeadings.h>
#include <options/CfgProfileValues.h>
#include <baseio.h>
#include <pathlist.h>
#include <bcgp.h>
#include <profileutils.h>
#include <regmodule.h>
#include <shlwapi.h>
#include <uilang.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

int ReadInt(LPCSTR section, LPCSTR key, int def) { return CProfileUtils::GetProfileIntA(section, key, def); }
void Check(CWnd* page, int id, BOOL on) { page->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

// The folder the choosers open in is the stored "LastOpenPath", or "c:\" when that entry is absent
// or empty. CCfgPathsExDlg::OnBrowse updates the entry, while adding a search path only reads it.
CString StartFolder() {
  CString start = CProfileUtils::GetProfileStringA("Options", "LastOpenPath", "");
  return start.IsEmpty() ? CString("c:\\") : start;
}

// The folder chooser with a status line, an edit box and validation of
// typed names. A cancelled choice gives the typed name the chooser found
// invalid in typed ("" when none).
BOOL BrowseFolder(CWnd* owner, CString& folder, LPCSTR title, CString* typed = nullptr) {
  CBCGPShellManager local;
  // The application's shell manager is used when there is one. Otherwise the local one serves this
  // call, and it has to live until GetLastInvalidName has been asked below.
  CBCGPShellManager* shell = g_pShellManager ? g_pShellManager : &local;
  const UINT flags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_VALIDATE;
  if (shell->BrowseForFolder(folder, owner, StartFolder(), title, flags)) return TRUE;
  if (typed) *typed = shell->GetLastInvalidName();
  return FALSE;
}

}  // namespace

// Reads a colour kept as a decimal COLORREF, whose lowest byte is red: "255" is pure red and
// "16777215" is white. An absent or empty entry, trailing letters, a negative number or one above
// 0xFFFFFF gives defaultColor, so the pages pass the colour their button already holds.
COLORREF NyxReadDecimalColor(LPCSTR section, LPCSTR key, COLORREF defaultColor) {
  CString text = CProfileUtils::GetProfileStringA(section, key, "");
  if (text.IsEmpty()) return defaultColor;
  // strtoll reports overflow through errno but does not clear it on success, so a value left by an
  // earlier call would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text, &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Blanks after the number were skipped, so "255 " still reads as 255, but "255x" leaves end on
  // the x and falls back to the default.
  if (errno || !end || *end || end == (LPCSTR)text) return defaultColor;
  if (v == -1 || v < 0 || v > 0xFFFFFF) return defaultColor;
  return (COLORREF)v;
}

// Writes the form NyxReadDecimalColor reads: RGB(192, 192, 192) becomes "12632256". The cast
// through int32_t turns a value with the top bit set negative, so CLR_INVALID, 0xFFFFFFFF, is
// stored as "-1" and comes back as the reader's default.
void NyxWriteDecimalColor(LPCSTR section, LPCSTR key, COLORREF color) {
  char buffer[256];
  snprintf(buffer, sizeof buffer, "%ld", (long)(int32_t)color);
  CProfileUtils::WriteProfileStringA(section, key, buffer);
}

// General page --------------------------------------------------------------------------------

CCfgGeneralDlg::CCfgGeneralDlg(CView*, BOOL embedded) : CPropertyPage(IDD), m_bEmbedded(embedded) {
  // The settings are read in the constructor, so the members are valid before the page has a
  // window. DoDataExchange carries them to the check boxes and OnOK writes them back under the
  // same keys, so a key renamed here has to be renamed there.
  m_bShowText = NyxReadProfileBool("Options", "SHOWTEXT", 1);
  m_bShowLineStyle = NyxReadProfileBool("Options", "SHOWLINESTYLE", 1);
  m_bShowDimension = NyxReadProfileBool("Options", "SHOWDIMENSION", 1);
  m_bShowFill = NyxReadProfileBool("Options", "SHOWFILL", 1);
  m_bShowLineWeight = NyxReadProfileBool("Options", "SHOWLINEWEIGHT", 1);
  m_bShowXRefs = NyxReadProfileBool("Options", "SHOWXREFS", 1);
  m_bForceToBlack = NyxReadProfileBool("Options", "FORCETOBLACK", 0);
  m_nRasterFit = NyxReadProfileBool("Options", "RASTERFIT", 1);
  // The tray choice comes from the application object and not from the profile, and only when the
  // page is not embedded. OnOK hands it back under the same condition.
  if (!m_bEmbedded)
    if (IPanApp* app = GetPanApp()) m_bSystemTray = !app->IsFeatureDisabled("SystemTray");
}

void CCfgGeneralDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, 6231, m_bShowText);
  DDX_Check(pDX, 6233, m_bShowLineStyle);
  DDX_Check(pDX, 6235, m_bShowDimension);
  DDX_Check(pDX, 6234, m_bShowFill);
  DDX_Check(pDX, 6229, m_bShowLineWeight);
  DDX_Check(pDX, 6232, m_bShowXRefs);
  DDX_Check(pDX, 6230, m_bForceToBlack);
  DDX_Check(pDX, 6228, m_bSystemTray);
}

BOOL CCfgGeneralDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  UpdateData(FALSE);
  NyxBindHeadings(this, {6303, 6304, 6302}, m_headings);
  // The raster radio buttons are not part of DoDataExchange. They are set by hand here, and
  // OnCommand keeps m_nRasterFit in step with each click. A value other than 1 selects 6226.
  Check(this, 6225, m_nRasterFit == 1);
  Check(this, 6226, m_nRasterFit != 1);
  // An embedded page offers neither registration (6227) nor the tray switch (6228). OnRegistry and
  // OnOK test the same flag, so hiding the controls is not the only guard.
  if (m_bEmbedded)
    for (int id : {6302, 6227, 6228})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CCfgGeneralDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == 6225 || id == 6226) {
      BOOL on = IsDlgButtonChecked(id) == BST_CHECKED;
      // Each button settles the member from its own state: 6225 checked gives 1 and 6226 checked
      // gives 0. An unchecked button gives the other value, so the member stays 0 or 1.
      m_nRasterFit = id == 6225 ? (on ? 1 : 0) : (on ? 0 : 1);
      return TRUE;
    }
    if (id == 6227) {
      OnRegistry();
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CCfgGeneralDlg::OnRegistry() {
  if (m_bEmbedded) return;
  CTraString fileLink, viewLink;
  fileLink.LoadString(20065);
  viewLink.LoadString(20066);
  // MFC throws CMemoryException by pointer and the handler has to release it with Delete, while
  // std::bad_alloc is caught by reference. Either way the registration ends without a message and
  // the page stays open.
  try {
    GoRegister(m_hWnd, "nyxwin.ini", "Sorvano.Document", fileLink, viewLink, nullptr,
               "{6E1C2F0A-3B7D-4C58-9A21-5D0F7B3E8C14}", "rozivoze.dll");
  } catch (CMemoryException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
}

void CCfgGeneralDlg::OnOK() {
  // Without a window there are no controls to read. The members then still hold what the
  // constructor loaded, and the same settings are written back.
  if (m_hWnd) UpdateData(TRUE);
  CProfileUtils::WriteProfileInt("Options", "SHOWFILL", m_bShowFill ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "SHOWLINESTYLE", m_bShowLineStyle ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "SHOWTEXT", m_bShowText ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "SHOWDIMENSION", m_bShowDimension ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "SHOWXREFS", m_bShowXRefs ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "FORCETOBLACK", m_bForceToBlack ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "SHOWLINEWEIGHT", m_bShowLineWeight ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "RASTERFIT", m_nRasterFit ? 1 : 0);
  if (!m_bEmbedded)
    if (IPanApp* app = GetPanApp()) app->SetSystemTray(m_bSystemTray ? TRUE : FALSE, TRUE);
  CPropertyPage::OnOK();
}

// Search paths page ---------------------------------------------------------------------------

std::vector<std::string> CCfgPathsDlg::SplitPathList(const char* text) { return PanSplitPathList(text); }

CString CCfgPathsDlg::JoinPathList(const std::vector<std::string>& folders) {
  return CString(PanJoinPathList(folders).c_str());
}

// Mode 1 edits the font paths under XFONTPATHS, and every other value edits the XRef paths under
// XREFPATHS. OnInitDialog and OnOK each make this choice, and they have to agree or one list would
// be saved over the other.
CCfgPathsDlg::CCfgPathsDlg(CView*, int mode) : CPropertyPage(IDD), m_nMode(mode) {}

BOOL CCfgPathsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetWindowText(m_nMode == 1 ? CTranslationUtils::sTranslate("D_CAPTION_FONT_PATHS", "General::Font Paths")
                             : CTranslationUtils::sTranslate("D_CAPTION_XREF_PATHS", "General::XRef Paths"));
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  m_strPaths = CProfileUtils::GetProfileStringA("Options", m_nMode == 1 ? "XFONTPATHS" : "XREFPATHS", "");
  // The list has to be attached before the first call through m_list. Its existing columns are
  // then removed, so that the one inserted next is column 0 and the only one.
  m_list.SubclassDlgItem(6216, this);
  while (m_list.GetColumnCount() > 0) m_list.DeleteColumn(0);
  m_list.InsertColumn(0, "");
  m_list.DeleteAllItems();
  for (const std::string& f : SplitPathList(m_strPaths)) m_list.InsertItem(m_list.GetItemCount(), f.c_str());
  // Autosizing measures the texts already in the column, so it comes after the rows are in. OnAdd
  // repeats it for the same reason.
  m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  UpdateButtons();
  return TRUE;
}

// Gives the first selected row, or -1 when nothing is selected or the list has no window yet.
int CCfgPathsDlg::GetSelected() const { return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1; }

void CCfgPathsDlg::UpdateButtons() {
  int sel = GetSelected(), n = m_list.GetItemCount();
  auto enable = [&](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // With three rows and the last one selected (sel 2, n 3), remove and move up are enabled and
  // move down is not. With no selection sel is -1 and all three are disabled.
  enable(6218, sel >= 0);
  enable(6219, sel > 0);
  enable(6220, sel >= 0 && sel < n - 1);
}

// m_strPaths is what OnOK saves, and the list is only its display. Whatever changes rows by
// removing, moving or renaming has to call this, or the change is lost on OK.
void CCfgPathsDlg::RebuildText() {
  std::vector<std::string> folders;
  for (int i = 0; i < m_list.GetItemCount(); ++i) folders.emplace_back(LPCSTR(m_list.GetItemText(i, 0)));
  m_strPaths = JoinPathList(folders);
}

BOOL CCfgPathsDlg::AcceptFolder(const CString& folder) {
  CString test = folder;
  // A bare "c:" means the current folder of that drive on Windows, so the test uses "c:\". Only
  // the copy is changed, and the caller keeps the folder as it was typed.
  if (test.GetLength() == 2 && test[1] == ':') test += "\\";
  // A folder that passes this test is taken silently. For anything else the user is asked, and Yes
  // accepts it all the same, so the list may hold folders that do not exist at the moment.
  if (direct_f(test) == 2) return TRUE;
  return AfxMessageBox(CTranslationUtils::sTranslate("IDS_INVALID_FOLDER_WARN"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CCfgPathsDlg::OnAdd() {
  CString folder, typed;
  // A cancelled choice still takes a typed name the chooser found invalid.
  if (!BrowseFolder(this, folder, "Current Selection", &typed)) {
    // An empty name means a plain cancel, and nothing changes.
    if (typed.IsEmpty()) return;
    folder = typed;
  }
  if (!AcceptFolder(folder) || folder.IsEmpty()) return;
  // The new folder is appended to the saved text and to the list separately, without RebuildText.
  // Both put it last, so row numbers and list positions still match.
  std::vector<std::string> folders = SplitPathList(m_strPaths);
  size_t before = folders.size();
  folders.emplace_back(LPCSTR(folder));
  // Stored as ";" before the first folder, as the list always was.
  m_strPaths = (before == 0 ? CString(";") : CString()) + JoinPathList(folders);
  m_list.InsertItem(m_list.GetItemCount(), folder);
  m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  UpdateButtons();
}

void CCfgPathsDlg::OnRemove() {
  int sel = GetSelected();
  if (sel < 0) return;
  m_list.DeleteItem(sel);
  int n = m_list.GetItemCount();
  // The selection moves to the row that took the removed one's place, or to the new last row. Of
  // three rows, removing row 0 selects the new row 0, and removing row 2 selects row 1.
  if (n > 0) m_list.SetItemState(sel < n ? sel : n - 1, LVIS_SELECTED, LVIS_SELECTED);
  RebuildText();
  UpdateButtons();
}

void CCfgPathsDlg::OnMove(int delta) {
  int sel = GetSelected(), to = sel + delta;
  // sel has to be tested by itself: with no selection it is -1, and moving down would give to = 0,
  // which looks like a valid row.
  if (sel < 0 || to < 0 || to >= m_list.GetItemCount()) return;
  CString a = m_list.GetItemText(sel, 0), b = m_list.GetItemText(to, 0);
  m_list.SetItemText(sel, 0, b);
  m_list.SetItemText(to, 0, a);
  // Only the texts were exchanged, so the selection is moved along with them. A second click then
  // moves the same folder again.
  m_list.SetItemState(sel, 0, LVIS_SELECTED);
  m_list.SetItemState(to, LVIS_SELECTED, LVIS_SELECTED);
  RebuildText();
  UpdateButtons();
}

// Returns TRUE when the edited text is kept, which OnNotify passes on to the list view as its
// result. A refused folder returns FALSE, and both the old label and m_strPaths stay as they were.
BOOL CCfgPathsDlg::OnEndLabelEdit(int item, LPCSTR text) {
  if (!text || item < 0 || item >= m_list.GetItemCount()) return FALSE;
  if (!AcceptFolder(text)) return FALSE;
  m_list.SetItemText(item, 0, text);
  RebuildText();
  return TRUE;
}

BOOL CCfgPathsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) switch (LOWORD(wParam)) {
      case 6217: OnAdd(); return TRUE;
      case 6218: OnRemove(); return TRUE;
      case 6219: OnMove(-1); return TRUE;
      case 6220: OnMove(1); return TRUE;
    }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CCfgPathsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr && hdr->idFrom == 6216) {
    if (hdr->code == LVN_BEGINLABELEDITA) {
      // The edit box exists only while a label is being edited, so folder completion is attached
      // at the start of every edit. The FALSE result set next lets the edit begin.
      if (CEdit* box = m_list.GetEditControl()) SHAutoComplete(box->GetSafeHwnd(), SHACF_FILESYS_DIRS);
      *pResult = FALSE;
      return TRUE;
    }
    if (hdr->code == LVN_ENDLABELEDITA) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      *pResult = info->item.pszText ? OnEndLabelEdit(info->item.iItem, info->item.pszText) : FALSE;
      return TRUE;
    }
    // The buttons follow the clicked row. The message still goes on to the base class, unlike the
    // two label messages, which end here.
    if (hdr->code == NM_CLICK) UpdateButtons();
  }
  return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CCfgPathsDlg::OnOK() {
  CProfileUtils::WriteProfileStringA("Options", m_nMode == 1 ? "XFONTPATHS" : "XREFPATHS", m_strPaths);
  CPropertyPage::OnOK();
}

// Markup folder page --------------------------------------------------------------------------

CCfgPathsExDlg::CCfgPathsExDlg(CView*, int mode) : CPropertyPage(IDD), m_nMode(mode) {}

BOOL CCfgPathsExDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetWindowText(m_nMode == 1 ? CTranslationUtils::sTranslate("D_CAPTION_MARKUP_PATHS", "General::Markup Paths")
                             : CTranslationUtils::sTranslate("D_CAPTION_SYMBOL_PATHS", "General::Symbol Paths"));
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  m_strFolder =
      CProfileUtils::GetProfileStringA("Markup Options", m_nMode == 1 ? "USERREDLINEPATH" : "USERSYMBOLPATH", "");
  // Without a stored folder the automatic choice is forced, whatever the flag says. Saving the
  // manual choice with an empty folder therefore opens as automatic the next time.
  m_bAuto = m_strFolder.IsEmpty()
                ? 1
                : NyxReadProfileBool("Markup Options", m_nMode == 1 ? "REDAUTOPATH" : "SYMBOLAUTOPATH", 1);
  Check(this, 6221, m_bAuto);
  Check(this, 6222, !m_bAuto);
  SetDlgItemText(6223, m_strFolder);
  UpdateEnabling();
  return TRUE;
}

// The edit box and the browse button work only while the folder is chosen by hand. Call this after
// every change of m_bAuto.
void CCfgPathsExDlg::UpdateEnabling() {
  for (int id : {6223, 6224})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!m_bAuto);
}

void CCfgPathsExDlg::OnBrowse() {
  CString folder;
  if (!BrowseFolder(this, folder, CTranslationUtils::sTranslate("CURRENT_SELECTION_")) || folder.IsEmpty()) return;
  m_strFolder = folder;
  // The start folder is saved at once, so it is remembered even if the page is cancelled. The
  // markup folder itself waits for OnOK.
  CProfileUtils::WriteProfileStringA("Options", "LastOpenPath", folder);
  SetDlgItemText(6223, folder);
}

BOOL CCfgPathsExDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == 6221 || id == 6222)) {
    m_bAuto = id == 6221 ? 1 : 0;
    // Both radio buttons are set from the member, so exactly one is checked whichever was clicked.
    Check(this, 6221, m_bAuto);
    Check(this, 6222, !m_bAuto);
    UpdateEnabling();
    return TRUE;
  }
  if (code == BN_CLICKED && id == 6224) {
    OnBrowse();
    return TRUE;
  }
  if (code == EN_CHANGE && id == 6223) {
    // Keeps the member current while the user types, so OnOK need not read the control. Setting
    // the text from code can also lead here, and then the same text is read back.
    GetDlgItemText(6223, m_strFolder);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CCfgPathsExDlg::OnOK() {
  // The folder is saved even when the automatic choice is on, so switching back to manual later
  // brings it up again.
  CProfileUtils::WriteProfileInt("Markup Options", m_nMode == 1 ? "REDAUTOPATH" : "SYMBOLAUTOPATH", m_bAuto ? 1 : 0);
  CProfileUtils::WriteProfileStringA("Markup Options", m_nMode == 1 ? "USERREDLINEPATH" : "USERSYMBOLPATH",
                                     m_strFolder);
  CPropertyPage::OnOK();
}

// 2D page -------------------------------------------------------------------------------------

CCfg2DDlg::CCfg2DDlg() : CPropertyPage(IDD) {}

void CCfg2DDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, 6254, m_nSnapRadius);
}

BOOL CCfg2DDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {6306}, m_headings);
  // The radius is read before UpdateData(FALSE), which puts the member into the edit box. 5 is
  // used when the profile has no value.
  m_nSnapRadius = ReadInt("ECAD", "ECAD_3D_DEFAULTMESURESNAPRADIUS", 5);
  UpdateData(FALSE);
  return TRUE;
}

void CCfg2DDlg::OnOK() {
  // The sheet's kill-active check already took the edit (and refused text
  // that is not a whole number).
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_3D_DEFAULTMESURESNAPRADIUS", m_nSnapRadius);
  CPropertyPage::OnOK();
}

// 2D colours page -----------------------------------------------------------------------------

CCfg2DColorsDlg::CCfg2DColorsDlg() : CPropertyPage(IDD) {
  // These colours are also the fallbacks: OnInitDialog passes the background button's present
  // colour as the default, so an absent entry leaves it grey.
  m_btnBackground.SetColor(RGB(192, 192, 192));
  m_btnMeasurement.SetColor(RGB(255, 0, 255));
}

void CCfg2DColorsDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, 6262, m_btnBackground);
  DDX_Control(pDX, 6264, m_btnMeasurement);
}

BOOL CCfg2DColorsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  for (int id : {6263, 6265, 6266})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  m_btnMeasurement.SetColor(CProfileUtils::GetProfileColor("ECAD", "ECAD_3D_MEASUREMENTCOLOR", RGB(255, 0, 255)));
  m_btnBackground.SetColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLORVECTOR", m_btnBackground.GetColor()));
  return TRUE;
}

void CCfg2DColorsDlg::OnOK() {
  CPropertyPage::OnOK();
  // The pickers hold the chosen colours themselves, so they can still be read after the base class
  // has handled OK.
  CProfileUtils::WriteProfileColor("UI Colors", "BKCOLORVECTOR", m_btnBackground.GetColor());
  CProfileUtils::WriteProfileColor("ECAD", "ECAD_3D_MEASUREMENTCOLOR", m_btnMeasurement.GetColor());
}

// Raster and office colour pages ---------------------------------------------------------------

namespace {
// Ties a button's control id, its profile key and its member together. The office page walks one
// table of these for defaults, binding, loading and saving, so a new button needs one table row
// besides its control and its member.
struct DecimalColorButton {
  int id;
  const char* key;
  CColorPicker CCfgOfficeColorDlg::*office;
};
}  // namespace

CCfgGraphicColorDlg::CCfgGraphicColorDlg() : CPropertyPage(IDD) {
  m_btnMonoRaster.SetColor(RGB(255, 255, 255));
  m_btnColorRaster.SetColor(RGB(255, 255, 255));
}

void CCfgGraphicColorDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, 6262, m_btnMonoRaster);
  DDX_Control(pDX, 6271, m_btnColorRaster);
}

BOOL CCfgGraphicColorDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {7117, 6310}, m_headings);
  // The button's present colour, white from the constructor, is the default, so a missing or
  // unreadable entry changes nothing.
  m_btnMonoRaster.SetColor(NyxReadDecimalColor("UI Colors", "BKCOLORMONORASTER", m_btnMonoRaster.GetColor()));
  m_btnColorRaster.SetColor(NyxReadDecimalColor("UI Colors", "BKCOLORCOLORRASTER", m_btnColorRaster.GetColor()));
  return TRUE;
}

void CCfgGraphicColorDlg::OnOK() {
  CPropertyPage::OnOK();
  NyxWriteDecimalColor("UI Colors", "BKCOLORMONORASTER", m_btnMonoRaster.GetColor());
  NyxWriteDecimalColor("UI Colors", "BKCOLORCOLORRASTER", m_btnColorRaster.GetColor());
}

namespace {
// The office page's buttons in the order OK writes them.
const DecimalColorButton kOfficeButtons[] = {{6262, "BKCOLORDOCUMENT", &CCfgOfficeColorDlg::m_btnDocument},
                                             {6271, "BKCOLORSPREADSHEET", &CCfgOfficeColorDlg::m_btnSpreadsheet},
                                             {6346, "BKCOLORDATABASE", &CCfgOfficeColorDlg::m_btnDatabase},
                                             {6347, "BKCOLORARCHIVE", &CCfgOfficeColorDlg::m_btnArchive}};
}  // namespace

CCfgOfficeColorDlg::CCfgOfficeColorDlg() : CPropertyPage(IDD) {
  // The office member is a pointer to a member and is applied to this page with ->*. White is set
  // first because OnInitDialog uses each button's colour as its default.
  for (const auto& b : kOfficeButtons) (this->*b.office).SetColor(RGB(255, 255, 255));
}

void CCfgOfficeColorDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (const auto& b : kOfficeButtons) DDX_Control(pDX, b.id, this->*b.office);
}

BOOL CCfgOfficeColorDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {7118, 7125, 7133, 7131}, m_headings);
  for (const auto& b : kOfficeButtons)
    (this->*b.office).SetColor(NyxReadDecimalColor("UI Colors", b.key, (this->*b.office).GetColor()));
  return TRUE;
}

void CCfgOfficeColorDlg::OnOK() {
  CPropertyPage::OnOK();
  for (const auto& b : kOfficeButtons) NyxWriteDecimalColor("UI Colors", b.key, (this->*b.office).GetColor());
}
