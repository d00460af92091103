// The compare control's frame: its four toolbars and eight status panes, the
// module's idle processing run from the default window procedure, tooltip
// texts, the tree panel's requests, and the toolbar that reports its
// visibility to the control; also the frame's toolbar and menu resources.
#include "CompareXView.h"

#include <CommandStrings.h>
#include <NyxPreviewView.h>
#include <afxpreview.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstdio>
#include <ctime>

namespace nyxcomparex {

namespace {

using Item = CMenuTemplateItem;
// Copied into the lists below. Lists built at namespace scope, such as kMassPropsModified, must
// stay below it, because objects in one source file are initialised in the order they are defined.
const Item kSeparator("", 0, MF_SEPARATOR);

Item Popup(const char* text, std::vector<Item> items) {
  Item popup(text, {});
  // The label and an empty list are set first and the entries moved in afterwards. Calls with {}
  // give a popup that exists but has no entries.
  popup.popup = std::move(items);
  return popup;
}

std::vector<Item> Compare3DItems(std::vector<Item> tail) {
  // The part shared by the 3D menus. It ends in a separator and the caller's tail follows, so a
  // menu should bring at least one entry or it would finish on that separator.
  std::vector<Item> items = {
      Item("IDM_ZOOM_FIT", 32825),
      Item("MSX_COMPARE_RBUTTONMENU_3DVIEW_ZOOMBOX_1", 32853),
      Item("ID_ZOOM_PREV", 32809),
      Popup("MS_POPUPX_COMPARE_RBUTTONMENU_RECENTER",
            {Item("MSX_COMPARE_RBUTTONMENU_RECENTER", 32854), Item("MSX_COMPARE_RBUTTONMENU_RECENTER_SELECTED", 32867),
             Item("MSX_COMPARE_RBUTTONMENU_RECENTER_TO", 32855)}),
      kSeparator,
      Item("IDM_VIEW_PAN", 32830),
      Item("IDM_VIEW3D_ROTATE", 32829),
      Item("IDM_ZOOM_BOX", 32826),
      Item("IDM_VIEW3D_ZOOMINOUT", 32827),
      kSeparator,
      Popup("MS_POPUPX_COMPARE_RBUTTONMENU_VIEWS",
            {Item("MSX_COMPARE_RBUTTONMENU_VIEW_ISO", 32856), Item("MSX_COMPARE_RBUTTONMENU_VIEW_TOP", 32857),
             Item("MSX_COMPARE_RBUTTONMENU_VIEW_BOTTOM", 32858), Item("MSX_COMPARE_RBUTTONMENU_VIEW_FRONT", 32859),
             Item("MSX_COMPARE_RBUTTONMENU_VIEW_BACK", 32860), Item("MSX_COMPARE_RBUTTONMENU_VIEW_LEFT", 32861),
             Item("MSX_COMPARE_RBUTTONMENU_VIEW_RIGHT", 32862), kSeparator,
             Item("MSX_COMPARE_RBUTTONMENU_VIEWPOINT", 32863)}),
      kSeparator};
  items.insert(items.end(), tail.begin(), tail.end());
  return items;
}

std::vector<Item> TreeItems(std::vector<Item> tail) {
  // Built like Compare3DItems, for the model tree: shared entries, a closing separator, then the
  // tail, which is either the single mass properties command or the three of kMassPropsModified.
  std::vector<Item> items = {Item("MSX_COMPARE_TREE_SHOW", 32864), Item("MSX_COMPARE_TREE_HIDE", 32865), kSeparator,
                             Item("MSX_COMPARE_TREE_ZOOM_SELECTED", 32866),
                             Item("MSX_COMPARE_RBUTTONMENU_RECENTER_SELECTED", 32867), kSeparator,
                             Item("MSX_COMPARE_TREE_EXPAND_ALL", 32868), Item("MSX_COMPARE_TREE_COLLAPSE_ALL", 32869),
                             kSeparator};
  items.insert(items.end(), tail.begin(), tail.end());
  return items;
}

const std::vector<Item> kMassPropsModified = {Item("MSX_COMPARE_MASSPROPS_MODEL1", 32870),
                                              Item("MSX_COMPARE_MASSPROPS_MODEL2", 32871), kSeparator,
                                              Item("MSX_COMPARE_MASSPROPS_DIFFERENCE", 32872)};

}  // namespace

void RegisterCompareXResources() {
  // The initialiser of a local static runs once, so a second frame in the same process doesn't
  // register the bars and menus again.
  static const bool done = [] {
    // Button ids in display order, with 0 as a gap between groups. The ids are those of the view's
    // message map, which supplies their handlers and enable rules.
    AfxRegisterToolBar(kToolBar2DMain, {32771, 32772, 0, 32814, 0, 32775, 32773, 32817, 32774, 32776, 0, 32813});
    AfxRegisterToolBar(kToolBar2DAux, {32783, 32782, 32784, 32777, 32778, 32779, 32785});
    AfxRegisterToolBar(kToolBar3DMain, {32818, 32771, 32772, 0, 32822, 0, 32823, 32824, 32825, 0, 32826, 32827,
                                        32829, 32830, 0, 32835, 0, 32842, 32843, 0, 32844, 32873});
    AfxRegisterToolBar(kToolBar3DAux, {32845, 32846, 32847, 32848, 0, 32849, 0, 32850, 32851});
    const std::vector<Item> selectedModified = kMassPropsModified;
    // The two last popups have no entries but still take their positions. Popups in a menu are
    // picked by position, so inserting one earlier would shift those after it.
    AfxRegisterMenu(
        225, std::vector<Item>{
                 Popup("RMB_COMPARE_2D",
                       {Item("MSX_COMPARE_RBUTTONMENU_ZOOM_FIT_BOTH", 32808), Item("ID_ZOOM_PREV", 32809),
                        Item("ID_ZOOM_FIT_HORZ", 32794), Item("MSX_COMPARE_RBUTTONMENU_ECAD_ZOOM_SELECTED", 32816),
                        Item("ID_VIEW_ADDITIONS", 32789), Item("ID_VIEW_DELETIONS", 32790),
                        Item("ID_VIEW_UNCHANGED", 32791), Item("ID_BACKGROUND_COLOR", 32795), kSeparator,
                        Item("MS_NYXCOMPARE_SYNCHRONIZEPAGES", 32796), Item("ID_VIEW_OFFSET", 32810), kSeparator,
                        Item("MSX_COMPARE_RBUTTONMENU_ECAD_ENTITY_PROPERTIES", 32815), kSeparator,
                        Item("ID_MEAS_DIST_SIMPLE", 63317)}),
                 Popup("RMB_COMPARE_3D", Compare3DItems({Item("MS_NYXCOMPARE_SYNCHRONIZEPAGES", 32796)})),
                 Popup("RMB_COMPARE_3D_SELECTED", Compare3DItems({Item("ID_3DMEASURE_MASSPROPS", 32842)})),
                 Popup("RMB_COMPARE_3D_SELECTED_MODIFIED", Compare3DItems(selectedModified)),
                 Popup("RMB_COMPARE_3D_SNAPARC", {}), Popup("RMB_COMPARE_3D_SHOWANCESTORS", {})});
    // Here too the empty popups hold places: the two compare tree menus come fourth and fifth
    // because three others stand before them.
    AfxRegisterMenu(226, std::vector<Item>{
                             Popup("RMB_TREE_3D_MODELTREE", {}), Popup("RMB_TREE_3D_MODELTREE_PMI", {}),
                             Popup("RMB_TREE_3D_VIEWPANEL", {}),
                             Popup("RMB_TREE_COMPARE_3D_MODELTREE", TreeItems({Item("ID_3DMEASURE_MASSPROPS", 32842)})),
                             Popup("RMB_TREE_COMPARE_3D_MODELTREE_MODIFIED", TreeItems(kMassPropsModified)),
                             Popup("RMB_TREE_ECAD_NAVIGATIONPANEL", {}),
                             Popup("RMB_TREE_ECAD_NAVIGATIONPANEL_HEADER", {}),
                             Popup("RMB_TREE_MARKUPTREE_ENTITY", {}), Popup("RMB_TREE_MARKUPTREE_FILE", {})});
    return true;
  }();
  (void)done;
}

// ---- toolbar -----------------------------------------------------------------------------------------

LRESULT CNyxCompareXToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The host's message loop knows nothing of the bar's tips.
  MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
  FilterToolTipMessage(&msg);
  // The base handles the message first, so the bar has its new state before the owner hears of it.
  LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
  // m_pFrame stays null until OnCreate has made all the bars, which is what keeps their creation
  // from being reported.
  if (message == WM_WINDOWPOSCHANGED && m_pFrame && m_pFrame->m_pOwnerCtrl) {
    auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // Read from the flags of the change: a position change without SWP_HIDEWINDOW is reported as
    // shown, a plain move included. The owner can therefore be told the same state several times.
    const BOOL visible = !(pos && (pos->flags & SWP_HIDEWINDOW));
    m_pFrame->m_pOwnerCtrl->OnToolBarShown(m_nResourceId, visible);
  }
  return result;
}

// ---- frame -------------------------------------------------------------------------------------------

CObject* CCompareXMainFrm::CreateObject() { return new CCompareXMainFrm; }
// This record lets MakeFrame create the frame from the template's class pointer; the base entry
// links it to the framework's frame class.
const CRuntimeClass CCompareXMainFrm::classCCompareXMainFrm = {
    "nyxcomparex::CCompareXMainFrm", sizeof(CCompareXMainFrm), 0xFFFF, &CCompareXMainFrm::CreateObject,
    RUNTIME_CLASS(CFrameWnd)};
CRuntimeClass* CCompareXMainFrm::GetRuntimeClass() const {
  return const_cast<CRuntimeClass*>(&classCCompareXMainFrm);
}

// 1031 and 1032 carry the tree panel's requests and 1800 a status text. Messages not listed go on
// to CFrameWnd, and those it doesn't handle reach DefWindowProc below.
BEGIN_MESSAGE_MAP(CCompareXMainFrm, CFrameWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(1800, &CCompareXMainFrm::OnSetStatusText)
ON_MESSAGE(1031, &CCompareXMainFrm::OnTreeItem)
ON_MESSAGE(1032, &CCompareXMainFrm::OnTreeMenu)
END_MESSAGE_MAP()

CCompareXMainFrm::CCompareXMainFrm() = default;
CCompareXMainFrm::~CCompareXMainFrm() {
  // Set only while MakeFrame is inside LoadFrame; at other times the pointer is null and the
  // destructor reports to nobody.
  if (m_pGone) *m_pGone = true;
}

int CCompareXMainFrm::OnCreate(LPCREATESTRUCT cs) {
  // Before the base makes the view, which loads its popup menus.
  RegisterCompareXResources();
  // Each -1 in this method makes the window creation fail, which MakeFrame then sees as a failed
  // or vanished frame.
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  EnableDocking(CBRS_ALIGN_ANY);
  // The order here fixes which resource each element of m_toolBars holds. ToolBar() repeats the
  // same pairing and must be changed along with it.
  const UINT ids[4] = {kToolBar2DMain, kToolBar2DAux, kToolBar3DMain, kToolBar3DAux};
  for (int i = 0; i < 4; ++i) {
    CNyxCompareXToolBar& bar = m_toolBars[i];
    // The bar learns its frame only once it is made: its first placements
    // are not the user's doing.
    if (!bar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !bar.LoadToolBar(ids[i]))
      return -1;
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar.EnableDocking(CBRS_ALIGN_ANY);
  }
  // The eight panes are made without string ids; they are sized below by index and filled by index
  // in UpdateStatusPanes.
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(nullptr, 8))
    return -1;
  // Pane widths in units of 1.25 average characters of the frame's font.
  int unit = 10;
  // Without a device context, a font or usable metrics, the unit keeps its default of 10 pixels.
  if (CDC* dc = GetDC()) {
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    // The product is cut to whole pixels: an average width of 6 gives 7.5 and so 7, which makes
    // the name pane 14 * 7 = 98 pixels wide.
    if (font && old && dc->GetTextMetrics(&tm) && tm.tmAveCharWidth > 0) unit = int(tm.tmAveCharWidth * 1.25);
    // The old font goes back in before the context is released, because a context must not be
    // returned with a borrowed object selected.
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
  }
  // The last width is 0 because that pane stretches over whatever room is left.
  const int widths[8] = {2, 14, 20, 5, 9, 12, 10, 0};
  for (int i = 0; i < 8; ++i)
    m_wndStatusBar.SetPaneInfo(i, 0, i == 7 ? SBPS_STRETCH : SBPS_NORMAL, widths[i] * unit);
  for (int i = 0; i < 4; ++i) {
    m_toolBars[i].m_pFrame = this;
    m_toolBars[i].m_nResourceId = ids[i];
  }
  EnableDocking(CBRS_ALIGN_ANY);
  // The main bars of both modes dock at the top and the auxiliary ones at the left. All four exist
  // from the start; which ones are seen is decided through ShowToolBar.
  DockControlBar(&m_toolBars[0], AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_toolBars[2], AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_toolBars[1], AFX_IDW_DOCKBAR_LEFT);
  DockControlBar(&m_toolBars[3], AFX_IDW_DOCKBAR_LEFT);
  return 0;
}

CNyxCompareXToolBar* CCompareXMainFrm::ToolBar(UINT resource) {
  switch (resource) {
    case kToolBar2DMain: return &m_toolBars[0];
    case kToolBar2DAux: return &m_toolBars[1];
    case kToolBar3DMain: return &m_toolBars[2];
    case kToolBar3DAux: return &m_toolBars[3];
    default: return nullptr;
  }
}

void CCompareXMainFrm::ShowToolBar(UINT resource, BOOL show) {
  CNyxCompareXToolBar* bar = ToolBar(resource);
  // An unknown resource id or a bar without a window is ignored. FALSE as the last argument shows
  // or hides at once instead of delaying the change.
  if (bar && bar->GetSafeHwnd()) ShowControlBar(bar, show, FALSE);
}

void CCompareXMainFrm::ShowStatusBar(BOOL show) {
  if (m_wndStatusBar.GetSafeHwnd()) ShowControlBar(&m_wndStatusBar, show, FALSE);
}

LRESULT CCompareXMainFrm::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The host's message loop does no idle work for the control: the frame
  // runs the module's, once; what that sends to the frame does not run it
  // again.
  if (!m_bInIdle) {
    // A message that reaches the default procedure is the occasion for one idle pass, which is
    // what refreshes the enabled and checked states of the toolbar buttons.
    if (CWinApp* app = AfxGetApp()) {
      // Raised before OnIdle, because the pass sends messages to this frame and they come back
      // here; without the flag the call would recurse.
      m_bInIdle = true;
      ++m_nIdleRuns;
      // The framework's idle pass works on the application's main window and what lies under it,
      // so this frame takes that role for the length of the call and gives it up afterwards.
      app->m_pMainWnd = this;
      app->OnIdle(0);
      app->m_pMainWnd = nullptr;
      m_bInIdle = false;
    }
  }
  return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

void CCompareXMainFrm::OnPaint() {
  // Outside print preview the window paints as the system does by default. During preview the
  // frame fills its client area with white instead.
  if (!m_pPreviewState) {
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
}

LRESULT CCompareXMainFrm::OnSetStatusText(WPARAM, LPARAM l) {
  auto* text = reinterpret_cast<LPCSTR>(l);
  // Accepted only while the preview view is active; otherwise UpdateStatusPanes owns the panes.
  // The text goes into the stretching last pane and is used only during this call.
  if (text && dynamic_cast<CNyxPreviewView*>(GetActiveView()) && m_wndStatusBar.GetSafeHwnd())
    m_wndStatusBar.SetPaneText(7, text);
  return 0;
}

LRESULT CCompareXMainFrm::OnTreeItem(WPARAM w, LPARAM l) {
  // The cast also fails while the preview view is active, so tree requests are then answered
  // without any effect.
  auto* view = dynamic_cast<::CComView*>(GetActiveView());
  if (!view) return 1;
  // w chooses the action: 0 and 1 hide or show the node numbered l, and 2 applies the tree's
  // selection to the view. Other values are ignored, and the answer is 1 in every case.
  if (w == 0 || w == 1) view->ShowModelTreeNode((int)l, w == 1);
  else if (w == 2) view->ApplyModelTreeSelection();
  return 1;
}

LRESULT CCompareXMainFrm::OnTreeMenu(WPARAM w, LPARAM) {
  // w is the number of the popup, handed to the view unchanged.
  if (auto* view = dynamic_cast<::CComView*>(GetActiveView())) view->ShowPopupMenu((int)w);
  return 1;
}

namespace {

// The string of each toolbar and view command: its key, whose English text
// is the status line and, after the line break, the tooltip.
const NyxCommandString kCommandTexts[] = {
    {32770, "ID_BTN_CMAIN_FILE_OPEN", "Open a file into the active side\nOpen"},
    {32771, "ID_BTN_CMAIN_PRINT_PREVIEW", "Show the compare as it will print\nPrint Preview"},
    {32772, "ID_BTN_CMAIN_PRINT", "Print the compare\nPrint"},
    {32773, "ID_BTN_CMAIN_LAYERS", "Show or hide layers of the active file\nLayers"},
    {32774, "ID_BTN_CMAIN_BLOCKS", "Show a block of the active file\nBlocks"},
    {32775, "ID_BTN_CMAIN_VIEWS", "Show a named view of the active file\nNamed Views"},
    {32776, "ID_BTN_CMAIN_XREFS", "List the external references of the active file\nExternal References"},
    {32777, "ID_BTN_CAUXI_ROT0", "Show the active file unrotated\nRotate 0"},
    {32778, "ID_BTN_CAUXI_ROT90", "Turn the active file by 90 degrees\nRotate 90"},
    {32779, "ID_BTN_CAUXI_ROT180", "Turn the active file by 180 degrees\nRotate 180"},
    {32782, "ID_BTN_CAUXI_PAGENEXT", "Go to the next page\nNext Page"},
    {32783, "ID_BTN_CAUXI_PAGEPREV", "Go to the previous page\nPrevious Page"},
    {32784, "ID_BTN_CAUXI_PAGENUM", "Go to a page by its number\nSelect Page"},
    {32785, "ID_BTN_CAUXI_ROT270", "Turn the active file by 270 degrees\nRotate 270"},
    {32789, "ID_VIEW_ADDITIONS", "Show what the second file adds\nAdditions"},
    {32790, "ID_VIEW_DELETIONS", "Show what the second file leaves out\nDeletions"},
    {32791, "ID_VIEW_UNCHANGED", "Show what both files share\nUnchanged"},
    {32794, "ID_ZOOM_FIT_HORZ", "Show the whole width\nZoom Width"},
    {32795, "ID_BACKGROUND_COLOR", "Choose the background colour\nBackground Colour"},
    {32796, "MS_NYXCOMPARE_SYNCHRONIZEPAGES", "Turn the pages of both files together\nSynchronise Pages"},
    {32808, "ID_ZOOM_FIT_BOTH", "Show both files whole\nZoom Fit"},
    {32809, "ID_ZOOM_PREV", "Go back to the previous view\nPrevious View"},
    {32810, "ID_VIEW_OFFSET", "Move the second file against the first\nOffset"},
    {32813, "ID_BTN_CMAIN_ENTITY_BROWSER", "Find design entities by name\nEntity Browser"},
    {32814, "ID_BTN_CMAIN_ENTITY_SELECT", "Select design entities\nSelect"},
    {32817, "ID_BTN_CMAIN_ENTITY_VISIBILITY", "Choose the kinds of entities shown\nEntity Visibility"},
    {32818, "IDM_PROPS", "Show the files' properties\nFile Properties"},
    {32822, "IDM_VIEW3D_SELECT", "Select parts with the mouse\nSelect"},
    {32823, "IDM_ZOOM_IN", "Show a smaller area larger\nZoom In"},
    {32824, "IDM_ZOOM_OUT", "Show a larger area smaller\nZoom Out"},
    {32825, "IDM_ZOOM_FIT", "Show the whole model\nZoom Fit"},
    {32826, "IDM_ZOOM_BOX", "Zoom into a box drawn with the mouse\nZoom Box"},
    {32827, "IDM_VIEW3D_ZOOMINOUT", "Zoom in and out with the mouse\nZoom In/Out"},
    {32829, "IDM_VIEW3D_ROTATE", "Turn the models with the mouse\nRotate"},
    {32830, "IDM_VIEW_PAN", "Move the view with the mouse\nPan"},
    {32835, "IDM_VIEW3D_TREEMODEL", "Show or hide the model tree\nModel Tree"},
    {32842, "ID_3DMEASURE_MASSPROPS", "Show the selection's mass properties\nMass Properties"},
    {32843, "ID_VIEW_COORD_SYSTEM", "Define user coordinate systems\nCoordinate Systems"},
    {32844, "ID_3DFILE_SET_COMPARE", "Compare chosen sets of parts\nCompare Sets"},
    {32845, "ID_3DMEASURE_DISTANCE", "Measure a distance\nDistance"},
    {32846, "ID_3DMEASURE_ARC", "Measure an arc\nArc"},
    {32847, "ID_3DMEASURE_ANGLES", "Measure an angle\nAngle"},
    {32848, "ID_3DMEASURE_VERTEXCOORD", "Show a vertex's coordinates\nVertex Coordinates"},
    {32849, "ID_3DMEASURE_MINDIST", "Measure the least distance between parts\nMinimum Distance"},
    {32850, "ID_3DMEASURE_EDGELENGTH", "Measure an edge's length\nEdge Length"},
    {32851, "ID_3DMEASURE_FACESURFACE", "Measure a face's area\nFace Area"},
    {32873, "ID_3DFILE_FILE_COMPARE", "Compare the two models anew\nCompare Files"},
};

void RegisterCommandTexts() {
  // The comma expression registers the table and yields true for the static, so the strings are
  // registered once, on the first request for a tip.
  static const bool done = (NyxRegisterCommandStrings(kCommandTexts), true);
  (void)done;
}

}  // namespace

BOOL CCompareXMainFrm::GetToolTipText(UINT id, char (&buffer)[80]) {
  RegisterCommandTexts();
  CString text;
  // An id without a string ends here with FALSE, and OnNotify then shows no tip.
  if (!text.LoadString(id)) return FALSE;
  std::string s = (LPCSTR)CTranslationUtils::sTranslate(text);
  // The part after the line break is the tip: "Print the compare\nPrint" gives "Print". The cut
  // comes after the translation, so a translated string needs the break too; one without it is
  // shown whole.
  size_t cut = s.find('\n');
  if (cut != std::string::npos) s.erase(0, cut + 1);
  // At most 79 characters are copied, which leaves room for the closing zero in the 80 of the
  // buffer.
  std::snprintf(buffer, sizeof buffer, "%.79s", s.c_str());
  return TRUE;
}

BOOL CCompareXMainFrm::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Toolbar buttons ask for their tip with this code, and idFrom is taken as the command id. Other
  // notifications go to the base class.
  if (header && header->code == TTN_NEEDTEXTA) {
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
    char text[80] = {};
    if (GetToolTipText((UINT)header->idFrom, text)) {
      std::snprintf(tip->szText, sizeof tip->szText, "%s", text);
      if (pResult) *pResult = 0;
      return TRUE;
    }
    // Returned without asking the base, so an id without a text here gets no text from the
    // framework either.
    return FALSE;
  }
  return CFrameWnd::OnNotify(wParam, lParam, pResult);
}

// ---- status panes ------------------------------------------------------------------------------------

void CCompareXMainFrm::EmptyPanes() {
  // Callers may come before the bar is made or after it is gone; with no window there is nothing
  // to empty.
  if (!m_wndStatusBar.GetSafeHwnd()) return;
  for (int i = 0; i < 8; ++i) m_wndStatusBar.SetPaneText(i, "");
}

CString CCompareXMainFrm::GetPaneText(int pane) const {
  return m_wndStatusBar.GetSafeHwnd() ? m_wndStatusBar.GetPaneText(pane) : CString();
}

// Picks the window and file to describe, empties the panes if there is no single one, and
// otherwise fills panes 0 to 6. Pane 7 is left alone. When the active view isn't a compare view,
// as in print preview, the panes keep their text.
void CCompareXMainFrm::UpdateStatusPanes(BOOL clear) {
  auto* view = dynamic_cast<CComView*>(GetActiveView());
  if (!view) return;
  CComDoc* doc = view->GetDocument();
  CComControl* window = nullptr;
  PAN_CtlFileInfo info{};
  CString name;
  if (view->Is3DCompare()) {
    C3DComControl* c = view->Get3DControl();
    // Side 2 and a selection in both models don't belong to one file, so there is nothing to
    // describe.
    if (clear || !doc || !c || view->GetActiveCompareSide() == 2 || view->HasBothNodeSets()) {
      EmptyPanes();
      return;
    }
    window = c;
    info = c->FileInfo();
    // The one 3D control holds both files, so the name comes from the document's stored paths:
    // side 0 takes the first, and otherwise the second is used, as 2 has been ruled out above.
    name = CComDoc::NamePart(view->GetActiveCompareSide() ? doc->GetSecondPath() : doc->GetFirstPath()).c_str();
  } else {
    window = view->GetActiveSide();
    // The result window shows a comparison, not a file of its own, so it is treated like having no
    // window.
    if (clear || !doc || !window || window == view->GetResultControl()) {
      EmptyPanes();
      return;
    }
    info = window->FileInfo();
    name = GetControlFileName(window).c_str();
  }
  // Type 0 means no file is shown, so the size and date would say nothing.
  if (info.nType == 0) {
    EmptyPanes();
    return;
  }
  if (!m_wndStatusBar.GetSafeHwnd()) return;
  name.MakeLower();
  m_wndStatusBar.SetPaneText(0, "");
  m_wndStatusBar.SetPaneText(1, name);
  m_wndStatusBar.SetPaneText(2, info.szDesc);
  char text[64] = {};
  // Whole division by 1000 turns the engine's value into percent: 150000 gives 150%. A value below
  // 1000 gives 0, and the pane stays blank.
  const unsigned long zoom = (unsigned long)window->GetZoom(0) / 1000;
  if (zoom) std::snprintf(text, sizeof text, "%lu%%", zoom);
  m_wndStatusBar.SetPaneText(3, zoom ? text : "");
  const unsigned page = window->GetPage();
  const int count = window->GetNumPages();
  // Cleared because the buffer still holds the zoom text, which would otherwise show when the page
  // is 0.
  text[0] = 0;
  if (page != 0) {
    // Without a known page count the number stands alone, as in "pg 3"; with twelve pages it reads
    // "pg 3/12".
    if (count < 1) std::snprintf(text, sizeof text, "pg %u", page);
    else std::snprintf(text, sizeof text, "pg %u/%d", page, count);
  }
  m_wndStatusBar.SetPaneText(4, text);
  // The cast through 32 bits keeps a size with its top bit set from being widened as a negative
  // number; it prints as a value below 4294967296.
  std::snprintf(text, sizeof text, "%lu bytes", (unsigned long)(uint32_t)info.nSize);
  m_wndStatusBar.SetPaneText(5, text);
  text[0] = 0;
  const time_t when = (time_t)info.nDate;
  struct tm local {};
  // A date of 0 or less, or one that can't be converted, leaves the text empty and so clears the
  // pane. The date is shown in local time, so the day can differ from that in UTC.
  if (when > 0 && localtime_r(&when, &local)) std::strftime(text, sizeof text, "%Y/%m/%d", &local);
  m_wndStatusBar.SetPaneText(6, text);
}

}  // namespace nyxcomparex
