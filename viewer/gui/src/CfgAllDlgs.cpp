// The options sheet: its page set, start page and the page it remembers.
#include <CfgAllDlgs.h>
#include <CfgPages.h>
#include <DOLVControl.h>
#include <afxrescode.h>
#include <options/Cfg3DBkGroundDlg.h>
#include <options/Cfg3DPages.h>
#include <options/CfgEcadPages.h>
#include <options/CfgMiscPages.h>
#include <profileutils.h>
#include <uilang.h>

#include <mutex>

// Assembles the options sheet from its pages and brings the user back to the page last open. The
// constructor first registers dialog templates, English texts and the icon bitmap, once per
// process. AddPages then creates the pages in a fixed order and picks the start page from the
// profile, so it has to run before the sheet is shown. OnInitDialog unfolds the page tree,
// OnSheetDestroy stores the active page's index, and the destructor frees the pages, which the
// sheet owns.
extern const unsigned char nyxgui_png_cfgicons[];
extern const size_t nyxgui_png_cfgicons_size;

IMPLEMENT_DYNAMIC(CCfgAllDlgs, CNyxTreePropSheet)

namespace nyxcfg {
namespace {
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Automatic radio buttons clear each other within a group, so WS_GROUP is added only to the first
// button of a set.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// The push button style is zero, so only the tab stop has to be named.
constexpr DWORD kPush = WS_TABSTOP;
constexpr int kW = 380, kH = 280;

// Builds one template of the common page size and registers it under id. The caption is a text key
// from RegisterTexts, not the visible title.
void Page(UINT id, const char* caption, std::vector<CDialogItemTemplate> items) {
  CDialogTemplateDesc d;
  d.caption = caption;
  d.dwStyle = WS_CHILD;
  d.cx = kW;
  d.cy = kH;
  d.items = std::move(items);
  AfxRegisterDialogTemplate(id, d);
}

// Each item gives the window class, text key, control id, style, then x, y, width and height. So
// the entry for 6231 is a check box at 20, 28 that is 160 wide and 18 high.
void RegisterTemplates() {
  // WS_GROUP on 6225 opens the radio group that 6226 joins.
  Page(kTplGeneral, "D_CAPTION_GENERAL",
       {{"Static", "IDS_CAD", 6303, 0, 10, 8, 360, 16},
        {"Button", "TEXT", 6231, kCheck, 20, 28, 160, 18},
        {"Button", "D_OPTIONS_CFG_LINESTYLES", 6233, kCheck, 20, 48, 160, 18},
        {"Button", "D_OPTIONS_CFG_DIMENSION", 6235, kCheck, 20, 68, 160, 18},
        {"Button", "D_OPTIONS_CFG_FILLING", 6234, kCheck, 20, 88, 160, 18},
        {"Button", "D_OPTIONS_CFG_LINEWEIGHTS", 6229, kCheck, 190, 28, 180, 18},
        {"Button", "D_OPTIONS_CFG_LOADEXTERNALREFERENCES", 6232, kCheck, 190, 48, 180, 18},
        {"Button", "D_OPTIONS_CFG_FORCETOBLACK", 6230, kCheck, 190, 68, 180, 18},
        {"Static", "D_OPTIONS_CFG_STATIC", 6304, 0, 10, 116, 360, 16},
        {"Button", "D_OPTIONS_CFG_FITTOWINDOW", 6225, kRadio | WS_GROUP, 20, 136, 160, 18},
        {"Button", "D_OPTIONS_CFG_FULLRESOLUTION", 6226, kRadio, 190, 136, 180, 18},
        {"Static", "D_OPTIONS_CFG_SYSTEM_OPTIONS", 6302, 0, 10, 166, 360, 16},
        {"Button", "D_OPTIONS_CFG_ENABLE_SYSTEMTRAY", 6228, kCheck, 20, 186, 200, 18},
        {"Button", "D_OPTIONS_CFG_REGISTRY", 6227, kPush, 20, 212, 200, 24}});
  // Serves both the XRef and the font paths page, so its caption fits only the first.
  // LVS_SHOWSELALWAYS keeps the selected path visible while the focus is on one of the buttons
  // that act on it.
  Page(kTplPaths, "D_CAPTION_PATHS",
       {{"SysListView32", "", 6216, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_EDITLABELS |
                                        LVS_SHOWSELALWAYS,
         10, 10, 260, 250},
        {"Button", "ADD", 6217, kPush, 280, 10, 90, 24},
        {"Button", "D_OPTIONS_CFG_PATHS_CFG_PATH_REMOVE", 6218, kPush, 280, 40, 90, 24},
        {"Button", "D_ECADVIEW_LAYER_BUTTONMOVEUP", 6219, kPush, 280, 70, 90, 24},
        {"Button", "D_ECADVIEW_LAYER_BUTTONMOVEDOWN", 6220, kPush, 280, 100, 90, 24}});
  // Shared by the symbol and markup paths pages. The edit field and its browse button are indented
  // under the second radio button, whose choice they belong to.
  Page(kTplPathsEx, "D_CAPTION_PATHS_EX",
       {{"Button", "D_OPTIONS_CFG_PATHS_CFG_PATH_AUTO", 6221, kRadio | WS_GROUP, 10, 10, 300, 18},
        {"Button", "D_OPTIONS_CFG_PATHS_CFG_PATH_USER", 6222, kRadio, 10, 34, 300, 18},
        {"Edit", "", 6223, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 28, 58, 300, 22},
        {"Button", "...", 6224, kPush, 334, 58, 36, 22}});
  // ES_NUMBER stops typed letters but not pasted ones, so the text can still be something other
  // than a number.
  Page(kTpl2D, "D_CAPTION_2D",
       {{"Static", "D_ECADOPTIONS_CFG_STATIC", 6306, 0, 10, 8, 360, 16},
        {"Static", "D_ECADOPTIONS_CFG_STATIC00", 6261, 0, 20, 32, 200, 18},
        {"Edit", "", 6254, WS_BORDER | WS_TABSTOP | ES_NUMBER, 230, 30, 60, 22}});
  // The labels use -1 because no code has to find them. The button ids do not follow the order on
  // the page: measurement is 6264 and stands above selection, 6263.
  Page(kTpl2DColors, "D_CAPTION_2D_COLORS",
       {{"Static", "D_COLORS_BACKGROUND", -1, 0, 10, 12, 200, 18},
        {"Button", "", 6262, kPush, 220, 10, 80, 22},
        {"Static", "D_COLORS_MEASUREMENT", -1, 0, 10, 42, 200, 18},
        {"Button", "", 6264, kPush, 220, 40, 80, 22},
        {"Static", "D_COLORS_SELECTION", -1, 0, 10, 72, 200, 18},
        {"Button", "", 6263, kPush, 220, 70, 80, 22},
        {"Static", "D_COLORS_MIN_DIST1", -1, 0, 10, 102, 200, 18},
        {"Button", "", 6265, kPush, 220, 100, 80, 22},
        {"Static", "D_COLORS_MIN_DIST2", -1, 0, 10, 132, 200, 18},
        {"Button", "", 6266, kPush, 220, 130, 80, 22}});
  // The ids 6262 and 6271 occur again on the office page with other meanings, which works because
  // a control id has to be unique only within its own dialog.
  Page(kTplGraphicColors, "D_CAPTION_GRAPHICS_COLORS",
       {{"Static", "IDS_MONO_RASTER", 7117, 0, 10, 12, 200, 18},
        {"Button", "", 6262, kPush, 220, 10, 80, 22},
        {"Static", "IDS_COLOR_RASTER", 6310, 0, 10, 42, 200, 18},
        {"Button", "", 6271, kPush, 220, 40, 80, 22}});
  Page(kTplOfficeColors, "D_CAPTION_OFFICE_COLORS",
       {{"Static", "IDS_DOCUMENT", 7118, 0, 10, 12, 200, 18},
        {"Button", "", 6262, kPush, 220, 10, 80, 22},
        {"Static", "IDS_SPREADSHEET", 7125, 0, 10, 42, 200, 18},
        {"Button", "", 6271, kPush, 220, 40, 80, 22},
        {"Static", "IDS_DATABASE", 7133, 0, 10, 72, 200, 18},
        {"Button", "", 6346, kPush, 220, 70, 80, 22},
        {"Static", "IDS_ARCHIVE", 7131, 0, 10, 102, 200, 18},
        {"Button", "", 6347, kPush, 220, 100, 80, 22}});
}

// Supplies the English wording for the keys used in the templates and titles. In captions "::"
// separates a branch from the page below it, as in "3D::Model". "Documents" occurs only as a
// branch and has no page caption of its own.
void RegisterTexts() {
  static const std::pair<const char*, const char*> texts[] = {
      {"IDS_CONFIGURATION", "Options"},
      {"D_CAPTION_GENERAL", "General"},
      {"D_CAPTION_PATHS", "General::XRef Paths"},
      {"D_CAPTION_XREF_PATHS", "General::XRef Paths"},
      {"D_CAPTION_FONT_PATHS", "General::Font Paths"},
      {"D_CAPTION_PATHS_EX", "General::Symbol Paths"},
      {"D_CAPTION_SYMBOL_PATHS", "General::Symbol Paths"},
      {"D_CAPTION_MARKUP_PATHS", "General::Markup Paths"},
      {"D_CAPTION_MEASUREMENT", "General::Measurement"},
      {"D_CAPTION_BASEFONT", "General::Base Font"},
      {"D_CAPTION_METAFILE_CFGDLG", "General::Metafiles"},
      {"D_CAPTION_2D", "2D"},
      {"D_CAPTION_2D_COLORS", "2D::Colours"},
      {"D_CAPTION_3D", "3D"},
      {"D_CAPTION_3D_MODEL", "3D::Model"},
      {"D_CAPTION_3D_PMI", "3D::PMI"},
      {"D_CAPTION_3D_COLORS", "3D::Colours"},
      {"D_CAPTION_3D_BKGROUND", "3D::Background"},
      {"D_CAPTION_3D_MISC", "3D::Miscellaneous"},
      {"D_CAPTION_VUV", "ECAD"},
      {"D_CAPTION_VUV_ANALYSIS", "ECAD::Analysis"},
      {"D_CAPTION_VUV_COLORS", "ECAD::Colours"},
      {"D_CAPTION_GRAPHICS_COLORS", "Documents::Raster Colours"},
      {"D_CAPTION_OFFICE_COLORS", "Documents::Office Colours"},
      {"IDS_CAD", "CAD drawings"},
      {"TEXT", "Text"},
      {"D_OPTIONS_CFG_LINESTYLES", "Line styles"},
      {"D_OPTIONS_CFG_DIMENSION", "Dimensions"},
      {"D_OPTIONS_CFG_FILLING", "Fills"},
      {"D_OPTIONS_CFG_LINEWEIGHTS", "Line weights"},
      {"D_OPTIONS_CFG_LOADEXTERNALREFERENCES", "Load external references"},
      {"D_OPTIONS_CFG_FORCETOBLACK", "Draw everything in black"},
      {"D_OPTIONS_CFG_STATIC", "Raster images"},
      {"D_OPTIONS_CFG_FITTOWINDOW", "Fit to window"},
      {"D_OPTIONS_CFG_FULLRESOLUTION", "Full resolution"},
      {"D_OPTIONS_CFG_SYSTEM_OPTIONS", "System"},
      {"D_OPTIONS_CFG_ENABLE_SYSTEMTRAY", "Show the icon in the system tray"},
      {"D_OPTIONS_CFG_REGISTRY", "Register file types"},
      {"ADD", "Add..."},
      {"D_OPTIONS_CFG_PATHS_CFG_PATH_REMOVE", "Remove"},
      {"D_ECADVIEW_LAYER_BUTTONMOVEUP", "Move up"},
      {"D_ECADVIEW_LAYER_BUTTONMOVEDOWN", "Move down"},
      {"D_OPTIONS_CFG_PATHS_CFG_PATH_AUTO", "Automatic folder"},
      {"D_OPTIONS_CFG_PATHS_CFG_PATH_USER", "This folder:"},
      {"CURRENT_SELECTION_", "Current Selection"},
      {"IDS_INVALID_FOLDER_WARN", "The folder does not exist. Use it anyway?"},
      {"D_ECADOPTIONS_CFG_STATIC", "Measurement"},
      {"D_ECADOPTIONS_CFG_STATIC00", "Snap radius (pixels)"},
      {"D_COLORS_BACKGROUND", "Background"},
      {"D_COLORS_MEASUREMENT", "Measurement"},
      {"D_COLORS_SELECTION", "Selection"},
      {"D_COLORS_MIN_DIST1", "Minimum distance 1"},
      {"D_COLORS_MIN_DIST2", "Minimum distance 2"},
      {"IDS_MONO_RASTER", "Monochrome raster background"},
      {"IDS_COLOR_RASTER", "Colour raster background"},
      {"IDS_DOCUMENT", "Documents"},
      {"IDS_SPREADSHEET", "Spreadsheets"},
      {"IDS_DATABASE", "Databases"},
      {"IDS_ARCHIVE", "Archives"},
      {"IDS_REGISTRY_FILELINK", "Open with the viewer"},
      {"IDS_REGISTRY_VIEWLINK", "View with the viewer"},
  };
  CTranslationUtils::AddEnglishDefaults(texts);
}
}  // namespace

void RegisterResources() {
  static std::once_flag once;
  // Further sheets skip the registration. If it throws, the flag stays unset and the next sheet
  // tries again.
  std::call_once(once, [] {
    RegisterTemplates();
    RegisterTexts();
    AfxRegisterString(kIdsConfiguration, "IDS_CONFIGURATION");
    AfxRegisterString(20065, "IDS_REGISTRY_FILELINK");
    AfxRegisterString(20066, "IDS_REGISTRY_VIEWLINK");
    AfxRegisterBitmap(kBitmapCfgIcons, nyxgui_png_cfgicons, nyxgui_png_cfgicons_size);
  });
}
}  // namespace nyxcfg

// The comma expression registers the resources before the base class receives the caption id. The
// constructor body would be too late, since the base is built first.
CCfgAllDlgs::CCfgAllDlgs(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CNyxTreePropSheet((nyxcfg::RegisterResources(), nIDCaption), pParentWnd, iSelectPage) {}

CCfgAllDlgs::~CCfgAllDlgs() {
  // These are the four pages that AddPages gave an icon; the icons are released while the pages
  // still exist.
  for (CPropertyPage* p : {(CPropertyPage*)m_pGeneral, (CPropertyPage*)m_p2D, m_p3D, m_pEcad}) ReleasePageIcon(p);
  // The window must go before the pages it displays. The lookup confirms that the handle still
  // belongs to this object.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  delete m_pGeneral;
  delete m_pXRefPaths;
  delete m_pFontPaths;
  delete m_pSymbolPaths;
  delete m_pMarkupPaths;
  delete m_pMeasure;
  delete m_pBaseFont;
  delete m_pMetafile;
  delete m_p2D;
  delete m_p2DColors;
  delete m_p3D;
  delete m_p3DColors;
  delete m_p3DModel;
  delete m_p3DPMI;
  delete m_p3DBkGround;
  delete m_p3DMisc;
  delete m_pEcad;
  delete m_pVuvColors;
  delete m_pEcadAnalysis;
  delete m_pGraphicColors;
  delete m_pOfficeColors;
  // Comes last, when neither the window nor a page can still be using the images.
  m_images.DeleteImageList();
}

// The order of the AddPage calls decides each page's index, and that index is what the profile
// stores. Inserting a page in the middle therefore makes a remembered index open a different page.
void CCfgAllDlgs::AddPages(CView* view, CDOLVControl* control, BOOL embedded) {
  // Drops the images of an earlier call, so that Create starts with an empty list.
  m_images.DeleteImageList();
  // The teal given as the last argument is the mask colour, so it becomes transparent in the 16
  // pixel wide icons.
  m_images.Create(nyxcfg::kBitmapCfgIcons, 16, 0, RGB(0, 128, 128));
  // Removes the Apply button.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;

  m_pGeneral = new CCfgGeneralDlg(view, embedded);
  AttachPageIcon(m_pGeneral, &m_images, 0);
  AddPage(m_pGeneral);

  m_pXRefPaths = new CCfgPathsDlg(view, 0);
  m_pFontPaths = new CCfgPathsDlg(view, 1);
  // The page header keeps only a pointer to the title, so the text lives in a member that must
  // neither change nor go away while the page is in use. Without PSP_USETITLE the page would show
  // the template's caption, "General::XRef Paths".
  m_strFontPathsTitle = CTranslationUtils::sTranslate("D_CAPTION_FONT_PATHS", "Font Paths");
  m_pFontPaths->m_psp.dwFlags |= PSP_USETITLE;
  m_pFontPaths->m_psp.pszTitle = m_strFontPathsTitle;
  AddPage(m_pXRefPaths);
  AddPage(m_pFontPaths);

  m_pSymbolPaths = new CCfgPathsExDlg(view, 0);
  m_pMarkupPaths = new CCfgPathsExDlg(view, 1);
  // Same arrangement as for the font paths: the shared template would otherwise title this page as
  // symbol paths.
  m_strMarkupPathsTitle = CTranslationUtils::sTranslate("D_CAPTION_MARKUP_PATHS", "Markup Paths");
  m_pMarkupPaths->m_psp.dwFlags |= PSP_USETITLE;
  m_pMarkupPaths->m_psp.pszTitle = m_strMarkupPathsTitle;
  AddPage(m_pSymbolPaths);
  AddPage(m_pMarkupPaths);

  m_pMeasure = new CCfgMeasureDlg;
  AddPage(m_pMeasure);
  // The font has to be read before the next line, because the page receives it in its constructor.
  if (control) control->GetBaseFont(m_baseFont);
  m_pBaseFont = new CCfgFontDlg(&m_baseFont);
  AddPage(m_pBaseFont);
  m_pMetafile = new CCfgMetafileDlg;
  AddPage(m_pMetafile);

  m_p2D = new CCfg2DDlg;
  AttachPageIcon(m_p2D, &m_images, 0);
  m_p2DColors = new CCfg2DColorsDlg;
  AddPage(m_p2D);
  AddPage(m_p2DColors);

  m_p3D = new CCfg3DDlg(view);
  AttachPageIcon(m_p3D, &m_images, 0);
  m_p3DModel = new CCfg3DModelDlg(view);
  m_p3DColors = new CCfg3DColorsDlg(view);
  m_p3DPMI = new CCfg3DPMIDlg(view);
  m_p3DBkGround = new CCfg3DBkGroundDlg;
  m_p3DMisc = new CCfg3DMiscDlg(view);
  // This list, not the order of creation above, sets the indexes: the PMI page comes before the
  // colours. The cast gives the list a single element type.
  for (CPropertyPage* page : {m_p3D, m_p3DModel, (CPropertyPage*)m_p3DPMI, m_p3DColors, m_p3DBkGround, m_p3DMisc})
    AddPage(page);

  m_pEcad = new CCfgEcadDlg;
  AttachPageIcon(m_pEcad, &m_images, 0);
  m_pEcadAnalysis = new CCfgEcadAnalysisDlg;
  m_pVuvColors = new CCfgVuvColorsDlg;
  AddPage(m_pEcad);
  AddPage(m_pEcadAnalysis);
  AddPage(m_pVuvColors);

  m_pGraphicColors = new CCfgGraphicColorDlg;
  AddPage(m_pGraphicColors);
  m_pOfficeColors = new CCfgOfficeColorDlg;
  AddPage(m_pOfficeColors);

  // Read after the last page is added, because the range check needs the full count. With the 21
  // pages added here, a stored 12 opens the PMI page, while 25 or a negative number falls back to
  // page 0.
  int start = CProfileUtils::GetProfileIntA("Options", "CfgDlgCurrentPage", 0);
  m_psh.nStartPage = start >= 0 && start < GetPageCount() ? (UINT)start : 0;
  SetBranchImages(&m_images);
  SetTreePaneWidth(160);
}

// Reports only the background page's changed flag; edits on the other pages do not count. The cast
// is unchecked, so the member must point to a CCfg3DBkGroundDlg.
BOOL CCfgAllDlgs::IsPageModified() const {
  auto* background = static_cast<CCfg3DBkGroundDlg*>(m_p3DBkGround);
  return background ? background->m_bBackgroundChanged : FALSE;
}

BOOL CCfgAllDlgs::OnInitDialog() {
  // The base class has to run first, since the tree pane is used right after it.
  BOOL result = CNyxTreePropSheet::OnInitDialog();
  CTreeCtrl* tree = GetTreePane();
  if (!tree) return result;
  for (int i = 0; i < GetPageCount(); ++i)
    if (HTREEITEM node = FindPageNode(i)) {
      tree->Expand(node, TVE_EXPAND);
      // Walks up to the root, so a branch that has no page of its own is opened as well.
      for (HTREEITEM up = tree->GetParentItem(node); up; up = tree->GetParentItem(up)) tree->Expand(up, TVE_EXPAND);
    }
  HTREEITEM selected = tree->GetSelectedItem();
  // Expanding can scroll the tree, so the first page is brought back to the top. The selected node
  // is made visible afterwards; in the reverse order this scroll could push it out of sight.
  tree->SelectSetFirstVisible(FindPageNode(0));
  if (selected) {
    tree->SelectItem(selected);
    tree->EnsureVisible(selected);
  }
  return result;
}

void CCfgAllDlgs::OnSheetDestroy() {
  // The index is read before the base class handles the destruction. With no active page nothing
  // is written, and the earlier stored value stays.
  int active = GetActivePageIndex();
  if (active >= 0) CProfileUtils::WriteProfileInt("Options", "CfgDlgCurrentPage", active);
  CNyxTreePropSheet::OnSheetDestroy();
}
