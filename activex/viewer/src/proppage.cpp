// The control's three property pages (general, markup, view) with their
// dialogs and bindings to the control's properties, and the about box.
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

#include <FileVersionDlg.h>
#include <afxrescode.h>
#include <bcgp.h>
#include <uilang.h>

// The toolbox picture is linked in as bytes, and its length comes along separately because an
// array of unknown size has no sizeof here.
extern const unsigned char sorvanox_png_toolbox[];
extern const size_t sorvanox_png_toolbox_size;

namespace {

// The about box in the user's language.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX_SORVANOX, parent) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Comes after the base call, when the dialog's child windows exist and their texts can be
    // replaced.
    CDialogTranslate::TranslateDlg(this, IDD_ABOUTBOX_SORVANOX);
    return TRUE;
  }
};

CDialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy) {
  return CDialogItemTemplate{cls, text, id, style, x, y, cx, cy};
}

// The automatic style lets the box toggle itself, so the pages need no click handlers for their
// check boxes.
const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Carries neither group nor tab stop. The first button of each set adds both, so Tab enters the
// set once and the arrow keys move within it.
const DWORD kRadio = BS_AUTORADIOBUTTON;
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Builds the three page templates in memory. The item ids are the link to the rest:
// DoDataExchange, the message maps and the OnInitDialog methods find the controls by them.
void RegisterPages() {
  CDialogTemplateDesc general;
  // A child style without caption or frame, since the page sits inside a property sheet.
  general.dwStyle = WS_CHILD;
  general.cx = 375;
  general.cy = 165;
  general.items = {
      Item("Static", "D_PROPPAGE_SORVANOX_STATIC", 7702, SS_LEFT, 10, 10, 80, 18),
      Item("Edit", "", IDC_PPG_SRC, kEdit, 95, 8, 200, 22),
      Item("Button", "D_PROPPAGE_SORVANOX_BROWSE", IDC_PPG_BROWSE, BS_PUSHBUTTON | WS_TABSTOP, 300, 8, 65, 22),
      Item("Button", "D_PROPPAGE_SORVANOX_SHOWMAINTOOLBAR", IDC_PPG_MAINTOOLBAR, kCheck, 10, 40, 200, 18),
      Item("Button", "D_PROPPAGE_SORVANOX_SHOWAUXITOOLBAR", IDC_PPG_AUXITOOLBAR, kCheck, 10, 62, 200, 18),
      Item("Button", "D_PROPPAGE_SORVANOX_SHOWSTATUSBAR", IDC_PPG_STATUSBAR, kCheck, 10, 84, 200, 18),
      Item("Button", "D_PROPPAGE_SORVANOX_SHOWSCROLLBARS", IDC_PPG_SCROLLBARS, kCheck, 10, 106, 200, 18),
      Item("Button", "D_PROPPAGE_SORVANOX_ENABLEPOPUPMENU", IDC_PPG_POPUPMENU, kCheck, 10, 128, 200, 18),
  };
  AfxRegisterDialogTemplate(IDD_PROPPAGE_SORVANOX, general);

  // Same size and layout as the general page: a path with a browse button on top, check boxes
  // below.
  CDialogTemplateDesc markup;
  markup.dwStyle = WS_CHILD;
  markup.cx = 375;
  markup.cy = 165;
  markup.items = {
      Item("Static", "D_PROPPAGE_MARKUP_STATIC", 7703, SS_LEFT, 10, 10, 80, 18),
      Item("Edit", "", IDC_PPG_MRKFOLDER, kEdit, 95, 8, 200, 22),
      Item("Button", "D_PROPPAGE_MARKUP_MRK_BROWSE", IDC_PPG_MRKBROWSE, BS_PUSHBUTTON | WS_TABSTOP, 300, 8, 65, 22),
      Item("Button", "D_PROPPAGE_MARKUP_MRK_STANDARDTB", IDC_PPG_MRKMAIN, kCheck, 10, 40, 200, 18),
      Item("Button", "D_PROPPAGE_MARKUP_MRK_PENSTB", IDC_PPG_MRKPENS, kCheck, 10, 62, 200, 18),
      Item("Button", "D_PROPPAGE_MARKUP_MRK_ENTITIESTB", IDC_PPG_MRKENTITIES, kCheck, 10, 84, 200, 18),
      Item("Button", "D_PROPPAGE_MARKUP_MRK_COLORSTB", IDC_PPG_MRKCOLORS, kCheck, 10, 106, 200, 18),
  };
  AfxRegisterDialogTemplate(IDD_PROPPAGE_SORVANOX_MARKUP, markup);

  // The rotation and flip buttons take consecutive ids from IDC_PPG_ROT0 and IDC_PPG_FLIP0, and
  // the handlers turn an id back into an index by subtraction. An inserted or reordered id would
  // select the wrong value. WS_GROUP on the page box and on the first coordinate box ends the
  // radio set before it.
  CDialogTemplateDesc view;
  view.dwStyle = WS_CHILD;
  view.cx = 375;
  view.cy = 200;
  view.items = {
      Item("Button", "D_PROPPAGE_VIEW_STATIC", -1, BS_GROUPBOX, 5, 2, 110, 110),
      Item("Button", "&0", IDC_PPG_ROT0, kRadio | WS_GROUP | WS_TABSTOP, 12, 20, 90, 18),
      Item("Button", "&90", IDC_PPG_ROT0 + 1, kRadio, 12, 42, 90, 18),
      Item("Button", "&180", IDC_PPG_ROT0 + 2, kRadio, 12, 64, 90, 18),
      Item("Button", "&270", IDC_PPG_ROT0 + 3, kRadio, 12, 86, 90, 18),
      Item("Button", "D_PROPPAGE_VIEW_STATIC00", -1, BS_GROUPBOX, 120, 2, 120, 110),
      Item("Button", "D_PROPPAGE_VIEW_FLIPNONE", IDC_PPG_FLIP0, kRadio | WS_GROUP | WS_TABSTOP, 127, 20, 105, 18),
      Item("Button", "D_PROPPAGE_VIEW_FLIPHORIZ", IDC_PPG_FLIP0 + 1, kRadio, 127, 42, 105, 18),
      Item("Button", "D_PROPPAGE_VIEW_FLIPVERT", IDC_PPG_FLIP0 + 2, kRadio, 127, 64, 105, 18),
      Item("Button", "D_PROPPAGE_VIEW_FLIPBOTH", IDC_PPG_FLIP0 + 3, kRadio, 127, 86, 105, 18),
      Item("Static", "D_PROPPAGE_VIEW_STATIC01", -1, SS_LEFT, 250, 10, 60, 18),
      Item("Edit", "", IDC_PPG_PAGE, kEdit | WS_GROUP, 312, 8, 55, 22),
      Item("Button", "D_PROPPAGE_VIEW_STATIC02", -1, BS_GROUPBOX, 5, 115, 365, 82),
      Item("Button", "D_PROPPAGE_VIEW_EXTUNCHANGED", IDC_PPG_EXTUNCHANGED, kRadio | WS_GROUP | WS_TABSTOP, 12, 132, 85, 18),
      Item("Button", "D_PROPPAGE_VIEW_EXTFIT", IDC_PPG_EXTFIT, kRadio, 12, 152, 85, 18),
      Item("Button", "D_PROPPAGE_VIEW_EXTFITWIDTH", IDC_PPG_EXTFITWIDTH, kRadio, 12, 172, 85, 18),
      Item("Button", "D_PROPPAGE_VIEW_EXTCUSTOM", IDC_PPG_EXTCUSTOM, kRadio, 100, 132, 85, 18),
      Item("Static", "D_PROPPAGE_VIEW_STATIC03", -1, SS_LEFT, 190, 132, 40, 18),
      Item("Edit", "", IDC_PPG_EXTMINX, kEdit | WS_GROUP, 232, 130, 50, 20),
      Item("Static", "D_PROPPAGE_VIEW_STATIC04", -1, SS_LEFT, 288, 132, 25, 18),
      Item("Edit", "", IDC_PPG_EXTMINY, kEdit, 315, 130, 50, 20),
      Item("Static", "D_PROPPAGE_VIEW_STATIC05", -1, SS_LEFT, 190, 162, 40, 18),
      Item("Edit", "", IDC_PPG_EXTMAXX, kEdit, 232, 160, 50, 20),
      Item("Static", "D_PROPPAGE_VIEW_STATIC06", -1, SS_LEFT, 288, 162, 25, 18),
      Item("Edit", "", IDC_PPG_EXTMAXY, kEdit, 315, 160, 50, 20),
  };
  // The values the radio buttons choose travel in hidden boxes.
  for (int id : {IDC_PPG_ROTATE, IDC_PPG_FLIP, IDC_PPG_EXTENTS})
    view.items.push_back(Item("Edit", "", id, ES_AUTOHSCROLL, 0, 0, 1, 1));
  // Registered last, once the hidden boxes are in the list; without them the view page's exchange
  // would have no controls for rotation, flip and extents.
  AfxRegisterDialogTemplate(IDD_PROPPAGE_SORVANOX_VIEW, view);
}

// Each page's dialog in the user's language.
void TranslatePage(COlePropertyPage* page, UINT id, bool sheetToo) {
  CDialogTranslate::TranslateDlg(page, id, 0);
  // The sheet belongs to all pages together, so just one of them, the general page, asks for its
  // translation.
  if (sheetToo) CDialogTranslate::TranslatePropSheet(page->GetTopLevelParent(), 1);
}

}  // namespace

// Called from the page constructors and from AboutBox, so whichever is used first does the work.
// The static local runs the block once, also when two threads arrive together, and later calls
// cost next to nothing.
void SorvanoXRegisterResources() {
  static const bool done = [] {
    AfxRegisterString(IDS_SORVANOX_TYPENAME, "SorvanoX Control");
    AfxRegisterString(IDS_SORVANOX_PPG, "SorvanoX Property Page");
    AfxRegisterString(IDS_MARKUP_PPG, "SorvanoX Markup Property Page");
    AfxRegisterString(IDS_VIEW_PPG, "SorvanoX View Property Page");
    AfxRegisterBitmap(IDB_SORVANOX, sorvanox_png_toolbox, sorvanox_png_toolbox_size);
    AfxRegisterString(IDS_SORVANOX_PPG_CAPTION, "General");
    AfxRegisterString(IDS_SORVANOX_MARKUPPAGE_CAPTION, "Markup");
    AfxRegisterString(IDS_SORVANOX_VIEWPAGE_CAPTION, "View");
    RegisterPages();
    // The about box is small enough to be described here; its texts are plain English until
    // CAboutDlg translates them on opening.
    CDialogTemplateDesc about;
    about.caption = "About SorvanoX";
    about.cx = 330;
    about.cy = 90;
    about.items.push_back({"Static", "SorvanoX ActiveX Control Module", -1, SS_LEFT, 60, 15, 180, 15});
    // With the id IDOK the base dialog closes the box by itself, so CAboutDlg needs no handler.
    about.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 255, 15, 60, 22});
    AfxRegisterDialogTemplate(IDD_ABOUTBOX_SORVANOX, about);
    return true;
  }();
  (void)done;
}

// ---- general page -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSorvanoXPropPage, COlePropertyPage)
  ON_BN_CLICKED(IDC_PPG_BROWSE, &CSorvanoXPropPage::OnBrowse)
END_MESSAGE_MAP()

CSorvanoXPropPage::CSorvanoXPropPage() : COlePropertyPage(IDD_PROPPAGE_SORVANOX, IDS_SORVANOX_PPG_CAPTION) {
  // The base class has received only ids so far. The strings and templates behind them must be
  // registered before the page's dialog is created.
  SorvanoXRegisterResources();
}

// Each DDP line stands before the DDX line of the same member. On loading, the property fills the
// member and the member then fills the control. On saving, DDX reads the control and the property
// is written later, in DDP_PostProcessing. The quoted names must match the control's property
// names exactly.
void CSorvanoXPropPage::DoDataExchange(CDataExchange* pDX) {
  DDP_Text(pDX, IDC_PPG_SRC, m_strSRC, "SRC");
  DDX_Text(pDX, IDC_PPG_SRC, m_strSRC);
  DDP_Check(pDX, IDC_PPG_MAINTOOLBAR, m_bShowMainToolBar, "ShowMainToolBar");
  DDX_Check(pDX, IDC_PPG_MAINTOOLBAR, m_bShowMainToolBar);
  DDP_Check(pDX, IDC_PPG_AUXITOOLBAR, m_bShowAuxiToolBar, "ShowAuxiToolBar");
  DDX_Check(pDX, IDC_PPG_AUXITOOLBAR, m_bShowAuxiToolBar);
  DDP_Check(pDX, IDC_PPG_STATUSBAR, m_bShowStatusBar, "ShowStatusBar");
  DDX_Check(pDX, IDC_PPG_STATUSBAR, m_bShowStatusBar);
  DDP_Check(pDX, IDC_PPG_SCROLLBARS, m_bShowScrollBars, "ShowScrollBars");
  DDX_Check(pDX, IDC_PPG_SCROLLBARS, m_bShowScrollBars);
  DDP_Check(pDX, IDC_PPG_POPUPMENU, m_bEnablePopupMenu, "EnablePopupMenu");
  DDX_Check(pDX, IDC_PPG_POPUPMENU, m_bEnablePopupMenu);
  // Has to stay last: the writes that the DDP lines put off happen here, after the DDX lines have
  // refreshed every member.
  DDP_PostProcessing(pDX);
}

BOOL CSorvanoXPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  // The base call has already created the controls and loaded their values; the translation
  // follows it. True includes the surrounding sheet.
  TranslatePage(this, IDD_PROPPAGE_SORVANOX, true);
  return TRUE;
}

// Puts the chosen path into the box but does not open the file. The SRC property changes when the
// user applies the page.
void CSorvanoXPropPage::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     "All Files|*.*||", this);
  dialog.m_ofn.lpstrTitle = "Select a File";
  // Cancelling leaves the member, the box and the modified state untouched.
  if (dialog.DoModal() != IDOK) return;
  m_strSRC = dialog.GetPathName();
  // Only this box is refreshed. A full UpdateData to the dialog would overwrite edits not yet
  // applied in the other controls.
  SetDlgItemText(IDC_PPG_SRC, m_strSRC);
  // A text set from code is not a user's edit, so the page is marked as changed explicitly, which
  // enables Apply.
  SetModifiedFlag();
}

// ---- markup page --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMarkupPropPage, COlePropertyPage)
  ON_BN_CLICKED(IDC_PPG_MRKBROWSE, &CMarkupPropPage::OnBrowse)
END_MESSAGE_MAP()

CMarkupPropPage::CMarkupPropPage() : COlePropertyPage(IDD_PROPPAGE_SORVANOX_MARKUP, IDS_SORVANOX_MARKUPPAGE_CAPTION) {
  // This page may be the first one created, so it cannot count on the general page having
  // registered the resources.
  SorvanoXRegisterResources();
}

// Follows the same order as the general page: DDP before DDX for each member, the post-processing
// at the end.
void CMarkupPropPage::DoDataExchange(CDataExchange* pDX) {
  DDP_Text(pDX, IDC_PPG_MRKFOLDER, m_strFolder, "MrkFileLocation");
  DDX_Text(pDX, IDC_PPG_MRKFOLDER, m_strFolder);
  DDP_Check(pDX, IDC_PPG_MRKMAIN, m_bMain, "MrkMainToolbar");
  DDX_Check(pDX, IDC_PPG_MRKMAIN, m_bMain);
  DDP_Check(pDX, IDC_PPG_MRKPENS, m_bPens, "MrkPensToolbar");
  DDX_Check(pDX, IDC_PPG_MRKPENS, m_bPens);
  DDP_Check(pDX, IDC_PPG_MRKENTITIES, m_bEntities, "MrkEntitiesToolbar");
  DDX_Check(pDX, IDC_PPG_MRKENTITIES, m_bEntities);
  DDP_Check(pDX, IDC_PPG_MRKCOLORS, m_bColors, "MrkColorsToolbar");
  DDX_Check(pDX, IDC_PPG_MRKCOLORS, m_bColors);
  DDP_PostProcessing(pDX);
}

BOOL CMarkupPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  // False leaves the sheet's own texts alone, as the general page takes care of them.
  TranslatePage(this, IDD_PROPPAGE_SORVANOX_MARKUP, false);
  return TRUE;
}

void CMarkupPropPage::OnBrowse() {
  CBCGPShellManager shell;
  // The dialog fills a local string, so a cancelled choice cannot touch m_strFolder.
  CString folder;
  if (!shell.BrowseForFolder(folder, AfxGetMainWnd(), nullptr, nullptr, 0)) return;
  m_strFolder = folder;
  SetDlgItemText(IDC_PPG_MRKFOLDER, m_strFolder);
  SetModifiedFlag();
}

// ---- view page ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CViewPropPage, COlePropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_PPG_ROT0, IDC_PPG_ROT0 + 3, &CViewPropPage::OnRotation)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_PPG_FLIP0, IDC_PPG_FLIP0 + 3, &CViewPropPage::OnFlip)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_PPG_EXTUNCHANGED, IDC_PPG_EXTCUSTOM, &CViewPropPage::OnExtents)
END_MESSAGE_MAP()

CViewPropPage::CViewPropPage() : COlePropertyPage(IDD_PROPPAGE_SORVANOX_VIEW, IDS_SORVANOX_VIEWPAGE_CAPTION) {
  SorvanoXRegisterResources();
}

// Rotation, flip and extents are exchanged with the hidden boxes, not with the radio buttons. The
// click handlers write the chosen number there, and OnInitDialog derives the checked buttons from
// the members.
void CViewPropPage::DoDataExchange(CDataExchange* pDX) {
  DDP_Text(pDX, IDC_PPG_PAGE, m_nPage, "Page");
  DDX_Text(pDX, IDC_PPG_PAGE, m_nPage);
  DDP_Text(pDX, IDC_PPG_EXTMINX, m_dExtMinX, "ExtMinX");
  DDX_Text(pDX, IDC_PPG_EXTMINX, m_dExtMinX);
  DDP_Text(pDX, IDC_PPG_EXTMINY, m_dExtMinY, "ExtMinY");
  DDX_Text(pDX, IDC_PPG_EXTMINY, m_dExtMinY);
  DDP_Text(pDX, IDC_PPG_EXTMAXX, m_dExtMaxX, "ExtMaxX");
  DDX_Text(pDX, IDC_PPG_EXTMAXX, m_dExtMaxX);
  DDP_Text(pDX, IDC_PPG_EXTMAXY, m_dExtMaxY, "ExtMaxY");
  DDX_Text(pDX, IDC_PPG_EXTMAXY, m_dExtMaxY);
  DDP_Text(pDX, IDC_PPG_ROTATE, m_nRotate, "Rotate");
  DDX_Text(pDX, IDC_PPG_ROTATE, m_nRotate);
  DDP_Text(pDX, IDC_PPG_FLIP, m_nFlip, "Flip");
  DDX_Text(pDX, IDC_PPG_FLIP, m_nFlip);
  DDP_Text(pDX, IDC_PPG_EXTENTS, m_nExtents, "Extents");
  DDX_Text(pDX, IDC_PPG_EXTENTS, m_nExtents);
  DDP_PostProcessing(pDX);
}

BOOL CViewPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  TranslatePage(this, IDD_PROPPAGE_SORVANOX_VIEW, false);
  // Turns degrees into a button index: 180 gives 2 and checks the third button. Any other value,
  // such as 45, shows as 0 degrees, but the hidden box keeps 45 until a button is clicked.
  const int rotation = m_nRotate == 90 ? 1 : m_nRotate == 180 ? 2 : m_nRotate == 270 ? 3 : 0;
  CheckRadioButton(IDC_PPG_ROT0, IDC_PPG_ROT0 + 3, IDC_PPG_ROT0 + rotation);
  // Values outside 0 to 3 show as no flip, again without changing the stored value.
  const int flip = m_nFlip >= 1 && m_nFlip <= 3 ? m_nFlip : 0;
  CheckRadioButton(IDC_PPG_FLIP0, IDC_PPG_FLIP0 + 3, IDC_PPG_FLIP0 + flip);
  // Indexed by the Extents property: 0 unchanged, 1 fit, 2 fit width, 3 custom. OnExtents holds
  // the reverse mapping, so the two must be changed together.
  const int extents[] = {IDC_PPG_EXTUNCHANGED, IDC_PPG_EXTFIT, IDC_PPG_EXTFITWIDTH, IDC_PPG_EXTCUSTOM};
  CheckRadioButton(IDC_PPG_EXTUNCHANGED, IDC_PPG_EXTCUSTOM, extents[m_nExtents >= 1 && m_nExtents <= 3 ? m_nExtents : 0]);
  // Reads the custom button, so it must follow the call that checks it.
  EnableCoordinates();
  return 1;
}

// The coordinates matter only for custom extents. Disabled boxes keep their text and still take
// part in the exchange, so switching to another choice does not lose the numbers.
void CViewPropPage::EnableCoordinates() {
  BOOL custom = IsDlgButtonChecked(IDC_PPG_EXTCUSTOM) != 0;
  for (int id : {IDC_PPG_EXTMINX, IDC_PPG_EXTMINY, IDC_PPG_EXTMAXX, IDC_PPG_EXTMAXY})
    if (CWnd* box = GetDlgItem(id)) box->EnableWindow(custom);
}

void CViewPropPage::OnRotation(UINT id) {
  static const int kValues[] = {0, 90, 180, 270};
  // The message map admits only the four ids of the range, so the index stays within 0 to 3: the
  // last button gives 3 and writes 270.
  SetDlgItemInt(IDC_PPG_ROTATE, kValues[id - IDC_PPG_ROT0], TRUE);
  SetModifiedFlag();
}

void CViewPropPage::OnFlip(UINT id) {
  // The index itself is the property's value here, so no table is needed.
  SetDlgItemInt(IDC_PPG_FLIP, id - IDC_PPG_FLIP0, TRUE);
  SetModifiedFlag();
}

void CViewPropPage::OnExtents(UINT id) {
  // Compares ids instead of subtracting, so the values do not depend on the order of the ids
  // inside the range.
  const int value = id == IDC_PPG_EXTFIT ? 1 : id == IDC_PPG_EXTFITWIDTH ? 2 : id == IDC_PPG_EXTCUSTOM ? 3 : 0;
  SetDlgItemInt(IDC_PPG_EXTENTS, value, TRUE);
  // The clicked button is already checked when this runs, because automatic radio buttons change
  // state before they notify.
  EnableCoordinates();
  SetModifiedFlag();
}

void CSorvanoXCtrl::ShowFileVersionInfoDlg() {
  // The modal state brackets both dialogs, and each path must reach the matching EndModalState.
  BeginModalState();
  // The view shows its own version list when there is one; without a view the general dialog
  // serves instead.
  if (CNyxXView* view = ActiveView()) {
    view->ShowFileVersions();
  } else {
    CFileVersionDlg versions(this, FALSE);
    versions.DoModal();
  }
  EndModalState();
}

void CSorvanoXCtrl::AboutBox() {
  // The about box can be asked for before any property page existed, and its template must be
  // registered before DoModal looks for it.
  SorvanoXRegisterResources();
  CAboutDlg about(this);
  BeginModalState();
  about.DoModal();
  EndModalState();
}
