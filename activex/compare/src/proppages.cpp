// The compare control's two property pages with their dialogs and their
// bindings to the control's properties, and the library's resources.
#include "ComXViewPropPage.h"
#include "NyxCompareXCtrl.h"
#include "NyxCompareXPropPage.h"

#include <afxdlgs.h>
#include <afxrescode.h>
#include <uilang.h>

namespace {

// Fields go in the order class, caption, id, style, then x, y, width and height in dialog units.
// The values are aggregate initialisers, so their order must follow the struct's.
CDialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy) {
  return CDialogItemTemplate{cls, text, id, style, x, y, cx, cy};
}

// An auto check box flips its own mark on a click, so the pages need no click handler for these
// boxes; the data exchange reads them.
const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Carries no WS_GROUP or WS_TABSTOP on purpose. The first radio of a group adds both, and the rest
// belong to it until the next control with WS_GROUP.
const DWORD kRadio = BS_AUTORADIOBUTTON;
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Two file rows, at y 5 and y 23, sit above a group box that ends at 42 + 64 = 106, inside the
// page height of 110. A control added below the box needs a larger cy.
void RegisterGeneralPage() {
  CDialogTemplateDesc d;
  d.dwStyle = WS_CHILD;
  d.cx = 250;
  d.cy = 110;
  d.items = {
      Item("Static", "D_PROPPAGE_NYXCOMPAREX_STATIC", 7722, SS_LEFT, 5, 7, 45, 10),
      Item("Edit", "", IDC_NYXCOMPAREX_FILE1, kEdit, 52, 5, 150, 13),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_BTN_BROWSE1", IDC_NYXCOMPAREX_BROWSE1, BS_PUSHBUTTON | WS_TABSTOP, 206,
           5, 40, 13),
      Item("Static", "D_PROPPAGE_NYXCOMPAREX_STATIC00", 7723, SS_LEFT, 5, 25, 45, 10),
      Item("Edit", "", IDC_NYXCOMPAREX_FILE2, kEdit, 52, 23, 150, 13),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_BTN_BROWSE2", IDC_NYXCOMPAREX_BROWSE2, BS_PUSHBUTTON | WS_TABSTOP, 206,
           23, 40, 13),
      Item("Button", "", 7724, BS_GROUPBOX, 5, 42, 240, 64),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_SHOWMAINTOOLBAR", IDC_NYXCOMPAREX_SHOWMAINTOOLBAR, kCheck, 12, 52, 110,
           10),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_SHOWAUXITOOLBAR", IDC_NYXCOMPAREX_SHOWAUXITOOLBAR, kCheck, 12, 66, 110,
           10),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_ENABLEPOPUPMENU", IDC_NYXCOMPAREX_ENABLEPOPUPMENU, kCheck, 12, 80, 110,
           10),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_SHOWSCROLLBAR", IDC_NYXCOMPAREX_SHOWSCROLLBAR, kCheck, 128, 52, 110, 10),
      Item("Button", "D_PROPPAGE_NYXCOMPAREX_SHOWSTATUSBAR", IDC_NYXCOMPAREX_SHOWSTATUSBAR, kCheck, 128, 66, 110, 10),
  };
  AfxRegisterDialogTemplate(IDD_PROPPAGE_NYXCOMPAREX, d);
}

void RegisterViewPage() {
  CDialogTemplateDesc d;
  d.dwStyle = WS_CHILD;
  d.cx = 250;
  d.cy = 110;
  // The order of this list is the tab order and also sets the radio groups. Rotation runs from
  // "&0" to the first flip radio, flip runs to the page edit, and the fit radios run to the first
  // extent edit, since each of those carries WS_GROUP. Dropping one of these flags would merge two
  // groups, and a choice in one would clear the other.
  d.items = {
      Item("Button", "", 7725, BS_GROUPBOX, 3, 2, 50, 62),
      Item("Button", "&0", IDC_COMXVIEW_ROT0, kRadio | WS_GROUP | WS_TABSTOP, 8, 12, 40, 10),
      Item("Button", "&90", IDC_COMXVIEW_ROT0 + 1, kRadio, 8, 24, 40, 10),
      Item("Button", "&180", IDC_COMXVIEW_ROT0 + 2, kRadio, 8, 36, 40, 10),
      Item("Button", "&270", IDC_COMXVIEW_ROT0 + 3, kRadio, 8, 48, 40, 10),
      Item("Button", "", 7726, BS_GROUPBOX, 56, 2, 70, 62),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_FLIPNONE", IDC_COMXVIEW_FLIP0, kRadio | WS_GROUP | WS_TABSTOP, 61, 12, 60,
           10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_FLIPHORIZ", IDC_COMXVIEW_FLIP0 + 1, kRadio, 61, 24, 60, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_FLIPVERT", IDC_COMXVIEW_FLIP0 + 2, kRadio, 61, 36, 60, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_FLIPBOTH", IDC_COMXVIEW_FLIP0 + 3, kRadio, 61, 48, 60, 10),
      Item("Edit", "", IDC_COMXVIEW_PAGE, kEdit | WS_GROUP, 130, 5, 30, 13),
      Item("Button", "RESULTS", 206, BS_GROUPBOX, 165, 2, 82, 50),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_VIEWADDITION", IDC_COMXVIEW_ADDITIONS, kCheck, 170, 12, 72, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_VIEWDELETION", IDC_COMXVIEW_DELETIONS, kCheck, 170, 24, 72, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_VIEWUNCHANGED", IDC_COMXVIEW_UNCHANGED, kCheck, 170, 36, 72, 10),
      Item("Button", "", 7727, BS_GROUPBOX, 3, 66, 244, 42),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_EXTFITHEIGHT", IDC_COMXVIEW_FITHEIGHT, kRadio | WS_GROUP | WS_TABSTOP, 8,
           74, 60, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_EXTFIT", IDC_COMXVIEW_FIT, kRadio, 8, 85, 60, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_EXTFITWIDTH", IDC_COMXVIEW_FITWIDTH, kRadio, 8, 96, 60, 10),
      Item("Button", "D_PROPPAGE_NYXCOMXVIEW_EXTCUSTOM", IDC_COMXVIEW_CUSTOM, kRadio, 70, 74, 60, 10),
      Item("Static", "", 7728, SS_LEFT, 132, 76, 20, 10),
      Item("Edit", "", IDC_COMXVIEW_EXTMINX, kEdit | WS_GROUP, 152, 74, 40, 12),
      Item("Static", "", 7729, SS_LEFT, 195, 76, 10, 10),
      Item("Edit", "", IDC_COMXVIEW_EXTMINX + 1, kEdit, 205, 74, 40, 12),
      Item("Static", "", 7730, SS_LEFT, 132, 92, 20, 10),
      Item("Edit", "", IDC_COMXVIEW_EXTMINX + 2, kEdit, 152, 90, 40, 12),
      Item("Static", "", 7731, SS_LEFT, 195, 92, 10, 10),
      Item("Edit", "", IDC_COMXVIEW_EXTMINX + 3, kEdit, 205, 90, 40, 12),
  };
  // The values the radio buttons choose travel in hidden edits.
  for (int id : {IDC_COMXVIEW_ROTATE, IDC_COMXVIEW_FLIP, IDC_COMXVIEW_ZOOMTYPE})
    d.items.push_back(Item("Edit", "", id, ES_AUTOHSCROLL, 0, 0, 1, 1));
  // The three edits added just above have no WS_TABSTOP, so the keyboard does not stop on them.
  // They must exist in the dialog, because DoDataExchange and the radio handlers address them by
  // id.
  AfxRegisterDialogTemplate(IDD_PROPPAGE_COMXVIEW, d);
}

}  // namespace

// Both page constructors call this. The static local runs the lambda on the first call only, so
// whichever page is built first registers the resources for both, and later calls do nothing.
void NyxCompareXRegisterResources() {
  static const bool done = [] {
    AfxRegisterString(IDS_NYXCOMPAREX_TYPENAME, "NyxCompareX Control");
    // The string is its own key, as is the next one. NameFromCaption loads it into a CTraString to
    // get the words to show.
    AfxRegisterString(IDS_NYXCOMPAREX_PPG_CAPTION, "IDS_NYXCOMPAREX_PPG_CAPTION");
    AfxRegisterString(IDS_COMXVIEW_PPG_CAPTION, "IDS_COMXVIEW_PPG_CAPTION");
    // Each key here must match a caption string registered above letter for letter, or that
    // caption has no English default from this table.
    const std::pair<const char*, const char*> english[] = {{"IDS_NYXCOMPAREX_PPG_CAPTION", "General"},
                                                           {"IDS_COMXVIEW_PPG_CAPTION", "View"}};
    CTranslationUtils::AddEnglishDefaults(english);
    RegisterGeneralPage();
    RegisterViewPage();
    CDialogTemplateDesc about;
    about.caption = "About NyxCompareX";
    about.cx = 330;
    about.cy = 90;
    about.items.push_back({"Static", "NyxCompareX ActiveX Control Module", -1, SS_LEFT, 60, 15, 180, 15});
    // IDOK is handled by the dialog class itself, and the default button style lets Enter press
    // it, so the box needs no handler of its own.
    about.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 255, 15, 60, 22});
    AfxRegisterDialogTemplate(IDD_ABOUTBOX_NYXCOMPAREX, about);
    return true;
  }();
  (void)done;
}

namespace {

// The caption strings hold keys: the frame shows their translations.
void NameFromCaption(COlePropertyPage* page) {
  // If the string cannot be loaded, the page keeps the name it already has.
  CTraString caption;
  if (caption.LoadString(page->GetCaptionId())) page->SetPageName(caption);
}

}  // namespace

// ---- general page -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxCompareXPropPage, COlePropertyPage)
  ON_BN_CLICKED(IDC_NYXCOMPAREX_BROWSE1, &CNyxCompareXPropPage::OnBrowse1)
  ON_BN_CLICKED(IDC_NYXCOMPAREX_BROWSE2, &CNyxCompareXPropPage::OnBrowse2)
END_MESSAGE_MAP()

CNyxCompareXPropPage::CNyxCompareXPropPage()
    : COlePropertyPage(IDD_PROPPAGE_NYXCOMPAREX, IDS_NYXCOMPAREX_PPG_CAPTION) {
  // Must come before NameFromCaption, which loads the caption string registered here. The base
  // constructor has already run by now, but it was given only the ids.
  NyxCompareXRegisterResources();
  NameFromCaption(this);
}

// Each DDP line must stand before the DDX line of the same field. On loading, DDP fetches the
// property into the member and DDX then shows it. On saving, DDP only notes the write and DDX
// reads the edit or box into the member. The quoted names must be those of the control's
// properties.
void CNyxCompareXPropPage::DoDataExchange(CDataExchange* pDX) {
  DDP_Text(pDX, IDC_NYXCOMPAREX_FILE1, m_strFile1, "File1");
  DDX_Text(pDX, IDC_NYXCOMPAREX_FILE1, m_strFile1);
  DDP_Text(pDX, IDC_NYXCOMPAREX_FILE2, m_strFile2, "File2");
  DDX_Text(pDX, IDC_NYXCOMPAREX_FILE2, m_strFile2);
  DDP_Check(pDX, IDC_NYXCOMPAREX_SHOWMAINTOOLBAR, m_bShowMainToolBar, "ShowMainToolBar");
  DDX_Check(pDX, IDC_NYXCOMPAREX_SHOWMAINTOOLBAR, m_bShowMainToolBar);
  DDP_Check(pDX, IDC_NYXCOMPAREX_SHOWAUXITOOLBAR, m_bShowAuxiToolBar, "ShowAuxiToolBar");
  DDX_Check(pDX, IDC_NYXCOMPAREX_SHOWAUXITOOLBAR, m_bShowAuxiToolBar);
  DDP_Check(pDX, IDC_NYXCOMPAREX_ENABLEPOPUPMENU, m_bEnablePopupMenu, "EnablePopupMenu");
  DDX_Check(pDX, IDC_NYXCOMPAREX_ENABLEPOPUPMENU, m_bEnablePopupMenu);
  DDP_Check(pDX, IDC_NYXCOMPAREX_SHOWSCROLLBAR, m_bShowScrollBar, "ShowScrollBar");
  DDX_Check(pDX, IDC_NYXCOMPAREX_SHOWSCROLLBAR, m_bShowScrollBar);
  DDP_Check(pDX, IDC_NYXCOMPAREX_SHOWSTATUSBAR, m_bShowStatusBar, "ShowStatusBar");
  DDX_Check(pDX, IDC_NYXCOMPAREX_SHOWSTATUSBAR, m_bShowStatusBar);
  // Sends the noted property writes to the control, so it has to stay last, after the members have
  // their new values.
  DDP_PostProcessing(pDX);
}

// The base call comes first because it fills the controls through DoDataExchange; the translation
// then works on a finished dialog.
BOOL CNyxCompareXPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PROPPAGE_NYXCOMPAREX, 0);
  // The sheet around the page belongs to the frame that hosts it, so it is reached through the
  // top-level parent.
  CDialogTranslate::TranslatePropSheet(GetTopLevelParent(), 1);
  return TRUE;
}

// Shared by both Browse buttons: member and edit must name the same file. Cancelling leaves the
// member, the edit and the modified flag as they were.
void CNyxCompareXPropPage::Browse(LPCSTR title, CString& member, int edit) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                     "All Files|*.*||", this);
  // Only the pointer is stored, so the title must outlive DoModal. The callers pass string
  // literals, which do.
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return;
  member = dialog.GetPathName();
  // The edit must be set along with the member, since the next saving exchange reads the edit back
  // over the member and would restore the old path.
  SetDlgItemText(edit, member);
  // Marks the page as changed so that the new path can be applied; the control's property is not
  // touched here.
  SetModifiedFlag();
}

void CNyxCompareXPropPage::OnBrowse1() { Browse("Select the first file", m_strFile1, IDC_NYXCOMPAREX_FILE1); }
void CNyxCompareXPropPage::OnBrowse2() { Browse("Select the second file", m_strFile2, IDC_NYXCOMPAREX_FILE2); }

// ---- view page ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CComXViewPropPage, COlePropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_COMXVIEW_ROT0, IDC_COMXVIEW_ROT0 + 3, &CComXViewPropPage::OnRotation)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_COMXVIEW_FLIP0, IDC_COMXVIEW_FLIP0 + 3, &CComXViewPropPage::OnFlip)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_COMXVIEW_FITHEIGHT, IDC_COMXVIEW_FITHEIGHT, &CComXViewPropPage::OnZoom)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_COMXVIEW_FIT, IDC_COMXVIEW_CUSTOM, &CComXViewPropPage::OnZoom)
END_MESSAGE_MAP()

CComXViewPropPage::CComXViewPropPage() : COlePropertyPage(IDD_PROPPAGE_COMXVIEW, IDS_COMXVIEW_PPG_CAPTION) {
  // Same order as on the general page: the caption string has to be registered before it is
  // loaded.
  NyxCompareXRegisterResources();
  NameFromCaption(this);
}

void CComXViewPropPage::DoDataExchange(CDataExchange* pDX) {
  // Rotate, Flip and ZoomType are exchanged with the hidden edits and not with the radios, so a
  // radio click counts only once its handler has written the matching edit.
  DDP_Text(pDX, IDC_COMXVIEW_ROTATE, m_nRotate, "Rotate");
  DDX_Text(pDX, IDC_COMXVIEW_ROTATE, m_nRotate);
  DDP_Text(pDX, IDC_COMXVIEW_FLIP, m_nFlip, "Flip");
  DDX_Text(pDX, IDC_COMXVIEW_FLIP, m_nFlip);
  DDP_Text(pDX, IDC_COMXVIEW_PAGE, m_nPage, "Page");
  DDX_Text(pDX, IDC_COMXVIEW_PAGE, m_nPage);
  DDP_Text(pDX, IDC_COMXVIEW_ZOOMTYPE, m_nZoomType, "ZoomType");
  DDX_Text(pDX, IDC_COMXVIEW_ZOOMTYPE, m_nZoomType);
  DDP_Check(pDX, IDC_COMXVIEW_ADDITIONS, m_bViewAdditions, "ViewAdditions");
  DDX_Check(pDX, IDC_COMXVIEW_ADDITIONS, m_bViewAdditions);
  DDP_Check(pDX, IDC_COMXVIEW_DELETIONS, m_bViewDeletions, "ViewDeletions");
  DDX_Check(pDX, IDC_COMXVIEW_DELETIONS, m_bViewDeletions);
  DDP_Check(pDX, IDC_COMXVIEW_UNCHANGED, m_bViewUnchanged, "ViewUnchanged");
  DDX_Check(pDX, IDC_COMXVIEW_UNCHANGED, m_bViewUnchanged);
  // The offsets 0 to 3 stand for min x, min y, max x and max y, the same order as the edits in the
  // template and the loop in EnableExtents.
  DDP_Text(pDX, IDC_COMXVIEW_EXTMINX, m_dExtMinX, "ExtMinX");
  DDX_Text(pDX, IDC_COMXVIEW_EXTMINX, m_dExtMinX);
  DDP_Text(pDX, IDC_COMXVIEW_EXTMINX + 1, m_dExtMinY, "ExtMinY");
  DDX_Text(pDX, IDC_COMXVIEW_EXTMINX + 1, m_dExtMinY);
  DDP_Text(pDX, IDC_COMXVIEW_EXTMINX + 2, m_dExtMaxX, "ExtMaxX");
  DDX_Text(pDX, IDC_COMXVIEW_EXTMINX + 2, m_dExtMaxX);
  DDP_Text(pDX, IDC_COMXVIEW_EXTMINX + 3, m_dExtMaxY, "ExtMaxY");
  DDX_Text(pDX, IDC_COMXVIEW_EXTMINX + 3, m_dExtMaxY);
  DDP_PostProcessing(pDX);
}

// The base call has to run first: it loads the members from the control, and the radios below are
// set from them. Setting a radio here sends no click, so opening the page neither rewrites the
// hidden edits nor marks it modified.
BOOL CComXViewPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PROPPAGE_COMXVIEW, 0);
  // Turns the angle into a button offset, the reverse of kValues in OnRotation: 180 gives 2 and so
  // the third radio. An angle that is not a listed quarter turn shows as 0.
  const int rotation = m_nRotate == 90 ? 1 : m_nRotate == 180 ? 2 : m_nRotate == 270 ? 3 : 0;
  CheckRadioButton(IDC_COMXVIEW_ROT0, IDC_COMXVIEW_ROT0 + 3, IDC_COMXVIEW_ROT0 + rotation);
  // The flip code is itself the button offset; a code outside 0 to 3 would pick an id beyond the
  // group, so it shows as no flip.
  const int flip = m_nFlip >= 1 && m_nFlip <= 3 ? m_nFlip : 0;
  CheckRadioButton(IDC_COMXVIEW_FLIP0, IDC_COMXVIEW_FLIP0 + 3, IDC_COMXVIEW_FLIP0 + flip);
  // Types without a radio of their own fall to the fit radio. With a type of 5, fit is shown as
  // chosen, yet the hidden edit still holds 5 until the user clicks a radio.
  const int zoom = m_nZoomType == 1   ? IDC_COMXVIEW_FITWIDTH
                   : m_nZoomType == 2 ? IDC_COMXVIEW_FITHEIGHT
                   : m_nZoomType == 6 ? IDC_COMXVIEW_CUSTOM
                                      : IDC_COMXVIEW_FIT;
  // Set one by one because the four ids are not an unbroken run, which CheckRadioButton would
  // need.
  for (int id : {IDC_COMXVIEW_FITHEIGHT, IDC_COMXVIEW_FIT, IDC_COMXVIEW_FITWIDTH, IDC_COMXVIEW_CUSTOM})
    CheckDlgButton(id, id == zoom ? BST_CHECKED : BST_UNCHECKED);
  // Reads the custom radio, so it must follow the loop that sets it.
  EnableExtents();
  // Any nonzero value counts as on, so a COM true of -1 also shows a tick.
  CheckDlgButton(IDC_COMXVIEW_ADDITIONS, m_bViewAdditions ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_COMXVIEW_DELETIONS, m_bViewDeletions ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_COMXVIEW_UNCHANGED, m_bViewUnchanged ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// The four extent edits can be typed in only while the custom radio is chosen. Disabled edits keep
// their text and still take part in the data exchange.
void CComXViewPropPage::EnableExtents() {
  const BOOL custom = IsDlgButtonChecked(IDC_COMXVIEW_CUSTOM) != 0;
  for (int i = 0; i < 4; ++i)
    if (CWnd* box = GetDlgItem(IDC_COMXVIEW_EXTMINX + i)) box->EnableWindow(custom);
}

void CComXViewPropPage::OnRotation(UINT id) {
  static const int kValues[] = {0, 90, 180, 270};
  // The message map lets through only the four rotation ids, which keeps the index in 0 to 3. The
  // last radio, for instance, writes 270. A wider range in the map would need more entries in
  // kValues.
  SetDlgItemInt(IDC_COMXVIEW_ROTATE, kValues[id - IDC_COMXVIEW_ROT0], TRUE);
  SetModifiedFlag();
}

void CComXViewPropPage::OnFlip(UINT id) {
  // The offset is the property value, so the flip radios must keep consecutive ids in the order
  // none, horizontal, vertical, both.
  SetDlgItemInt(IDC_COMXVIEW_FLIP, id - IDC_COMXVIEW_FLIP0, TRUE);
  SetModifiedFlag();
}

void CComXViewPropPage::OnZoom(UINT id) {
  // The reverse of the choice in OnInitDialog, so both must change together. Fit is the fallback
  // and gives 3; an id that is no radio gets 3 here as well, but the check below returns before it
  // is used.
  const int type = id == IDC_COMXVIEW_FITWIDTH ? 1 : id == IDC_COMXVIEW_FITHEIGHT ? 2 : id == IDC_COMXVIEW_CUSTOM ? 6 : 3;
  // The fit radio sits between the fit-width and custom radios by id; the
  // range handler gets 1041 too, which is no radio of the page.
  if (id != IDC_COMXVIEW_FIT && id != IDC_COMXVIEW_FITWIDTH && id != IDC_COMXVIEW_FITHEIGHT && id != IDC_COMXVIEW_CUSTOM)
    return;
  SetDlgItemInt(IDC_COMXVIEW_ZOOMTYPE, type, TRUE);
  // An auto radio has already moved its mark when the click arrives, so this sees the new choice.
  EnableExtents();
  SetModifiedFlag();
}
