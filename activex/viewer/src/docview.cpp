// The viewer control's template, document, and frame with its toolbars and
// status bar.
#include "SorvanoXDoc.h"

#include <DOLVControl.h>
#include <EcadLogic.h>
#include <DOLVException.h>
#include <Overlays.h>
#include <ViewStateMngr.h>
#include <afxext.h>
#include <afxrescode.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>
#include <uilang.h>
#include <viewcore/nullpanview.h>

#include <cstring>

#include "MarkupCmds.h"
#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"

// The button pictures of the toolbars (generated from res/).
extern const unsigned char sorvanox_png_toolbar15[];
// The arrays are declared without a bound, so their sizes come as separate constants.
// RegisterFrameResources hands both to the bitmap registration.
extern const size_t sorvanox_png_toolbar15_size;
extern const unsigned char sorvanox_png_toolbar16[];
extern const size_t sorvanox_png_toolbar16_size;

// The template creates the frame through its runtime class and casts the object straight to
// CMainFrame, so the frame class given to CNyxXDocTemplate has to be CMainFrame or derived from
// it.
IMPLEMENT_DYNCREATE(CNyxXDoc, CDocument)
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

CNyxXDocTemplate::CNyxXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view,
                                   CSorvanoXCtrl* owner)
    : CSingleDocTemplate(id, doc, frame, view), m_pOwner(owner) {}

// Opens a path, or an empty document for a null path, in the template's single document. An
// existing document is reused together with the control's frame, otherwise both are created here.
// A failure returns null and destroys the frame only if this call created it, so a reused frame
// stays on screen.
CDocument* CNyxXDocTemplate::OpenDocumentFile(LPCSTR path, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    // A refused save ends the call before the document or its frame has been touched.
    if (!doc->SaveModified()) return nullptr;
    frame = m_pOwner ? m_pOwner->Frame() : nullptr;
  } else {
    doc = CreateNewDocument();
    if (doc) {
      // A frame that fails half way destroys its view, and a document that loses its last view
      // deletes itself. With auto-delete off during the creation the document survives, so the
      // delete below is the first and only one.
      BOOL autoDelete = doc->m_bAutoDelete;
      doc->m_bAutoDelete = FALSE;
      frame = CreateNewFrame(doc, nullptr);
      doc->m_bAutoDelete = autoDelete;
    }
    // The document may be null here, which delete accepts. A created document without a frame has
    // no window that would delete it later.
    if (!doc || !frame) {
      AfxMessageBox(CTranslationUtils::sTranslate("AFX_IDP_FAILED_TO_CREATE_DOC", "Failed to create empty document."), MB_OK);
      delete doc;
      return nullptr;
    }
    created = true;
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      // Destroying the new frame takes its view along, and the document follows through its
      // restored auto-delete flag. That is why there is no delete here.
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    // The old flag is kept aside and cleared, so that after a failed open IsModified tells whether
    // the attempt itself changed the document.
    BOOL modified = doc->IsModified();
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(path)) {
      if (created) {
        frame->DestroyWindow();
      } else if (!doc->IsModified()) {
        // The failed open left the document unchanged, so it gets back the modified state it had
        // before.
        doc->SetModifiedFlag(modified);
      } else {
        // The failed open had already altered the document. Its contents are neither the old file
        // nor the new one, so it starts again as an empty document.
        SetDefaultTitle(doc);
        doc->OnNewDocument();
      }
      return nullptr;
    }
    // FALSE keeps the path out of the recent file list.
    doc->SetPathName(path, FALSE);
  }
  // The first frame created becomes the control's frame, and a later call finds it again through
  // Frame(). This happens after the document has loaded but before the initial update, so views
  // updating themselves can already reach the frame through the control.
  if (created && m_pOwner && !m_pOwner->Frame()) m_pOwner->SetFrame(static_cast<CMainFrame*>(frame));
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

// Creates the frame as a child window of the control. Null means that no frame is left behind:
// either it deleted itself while its window was being created, or it is deleted here.
CFrameWnd* CNyxXDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  auto* frame = static_cast<CMainFrame*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  // Set before LoadFrame, because creating the window already runs message handlers that look for
  // the control.
  frame->m_pOwnerCtrl = m_pOwner;
  // The frame's menu and keys come with its resource id.
  RegisterContextMenus();
  // A frame whose window creation fails may delete itself before LoadFrame returns. Its destructor
  // sets this flag through m_pGone, so the flag has to be tested before the frame pointer is used
  // again.
  bool gone = false;
  frame->m_pGone = &gone;
  const BOOL loaded = frame->LoadFrame(m_nIDResource, WS_CHILD, m_pOwner, &context);
  if (gone) return nullptr;
  // The flag is a local variable. A pointer left in the frame would make its destructor write to a
  // stack slot that no longer exists.
  frame->m_pGone = nullptr;
  if (!loaded) {
    // An object that never got a window has no window destruction to delete it, so it is deleted
    // here.
    if (!frame->m_hWnd) delete frame;
    return nullptr;
  }
  return frame;
}

void CNyxXDoc::CreateOverlays(CNyxXView* view) {
  if (view) view->CreateOverlays();
}

// Replaces the file shown in the document's first view. The view's state for the old file is
// cleared first, then the engine gets the new file, and only after that are the tree and the
// lighting brought up to date. Returns 0 when the first view is not a CNyxXView or when the engine
// refuses the file.
BOOL CNyxXDoc::LoadFile(LPCSTR path) {
  POSITION pos = GetFirstViewPosition();
  auto* view = dynamic_cast<CNyxXView*>(GetNextView(pos));
  if (!view) return 0;
  // The view states of the file before go with it, and so do its
  // tool windows, selections, 3D tree panel, snap, magnifier, pan mode and
  // overlays.
  view->CloseToolWindows();
  view->DeleteOwnedRecords();
  view->ResetSelectionsForFile();
  view->ResetViewStates();
  view->CreateUserObjects();
  if (view->IsSnapActive()) view->EndSnap(TRUE);
  view->EndMagnifier();
  view->DestroyTreePanel();
  view->EndPanMode();
  CreateOverlays(view);
  // The file being replaced goes to the metafile generator.
  view->QueueShownForMetafile();
  // A file the engine cannot open fails the open, so that the template
  // reports it.
  CSorvanoXCtrl* ctrl = view->OwnerControl();
  // Without a control no file is handed over, yet the view is still refreshed and the load counts
  // as done. The toolbar rules are applied only after the engine has accepted the file.
  if (ctrl) {
    if (!ctrl->ApplyFileToEngine(path ? path : "", view->Engine())) return 0;
    ctrl->ApplyMainToolBarRule();
    ctrl->ApplyAuxiToolBarRule();
  }
  view->UpdateTreePanelsForPage();
  view->RefreshTree();
  view->ApplyAmbientLight();
  return 1;
}

// Takes a submenu out of every popup of a menu without destroying it.
static void DetachSubmenu(CMenu& menu, HMENU submenu) {
  // Only entries inside popups are compared, not the top-level items themselves. The inner loop
  // counts down because RemoveMenu moves later entries up: with three entries and a match at 1,
  // entry 2 becomes 1, which has already been visited. RemoveMenu leaves the submenu alive where
  // DeleteMenu would destroy it, and the recursion runs after the removal, so it does not enter
  // the detached submenu.
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
    CMenu* popup = menu.GetSubMenu(int(i));
    if (!popup) continue;
    for (int j = int(popup->GetMenuItemCount()) - 1; j >= 0; --j)
      if (CMenu* sub = popup->GetSubMenu(j); sub && sub->GetSafeHmenu() == submenu) popup->RemoveMenu(UINT(j), MF_BYPOSITION);
    DetachSubmenu(*popup, submenu);
  }
}

// ---- toolbars and status bar ------------------------------------------------------------------------

LRESULT CNyxXToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The host's message loop knows nothing of the bar's tips.
  MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
  FilterToolTipMessage(&msg);
  LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
  // The control hears of a change only while m_bLayoutReady is set. It is off during OnCreate and
  // while ShowToolBarGroup switches bars, so those changes are not taken for the user's. The base
  // class has already handled the message, so the style read below is the new one.
  if (message == WM_WINDOWPOSCHANGED && m_pFrame && m_pFrame->m_bLayoutReady && m_pFrame->m_pOwnerCtrl) {
    auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // The bar's own shown state: a bar laid out while its frame is hidden
    // is still shown.
    bool visible = pos && (pos->flags & SWP_HIDEWINDOW) ? false : (GetStyle() & WS_VISIBLE) != 0;
    m_pFrame->m_pOwnerCtrl->ToolBarVisibilityChanged(m_nResourceId, visible);
  }
  return result;
}

// Replaces the default WM_SETTEXT handling, so the text goes into pane 0 instead of the window
// title. Text that begins with one of the prefixes is taken as a string key and translated, other
// text is shown as it comes, and a null pointer clears the pane.
LRESULT CNyxXStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SETTEXT) return CStatusBar::WindowProc(message, wParam, lParam);
  std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  for (const char* prefix : {"ID_", "IDS_", "IDM_", "AFX_"})
    if (text.compare(0, std::strlen(prefix), prefix) == 0) {
      text = std::string(CTranslationUtils::sTranslate(text.c_str()));
      // Command strings hold the status text and the tip separated by a newline, and only the
      // first part is shown: "Zoom in\nZoom" becomes "Zoom in". The search starts at position 1,
      // so a newline in first place does not empty the text.
      size_t cut = text.find('\n', 1);
      if (cut != std::string::npos) text.resize(cut);
      break;
    }
  SetPaneText(0, text.c_str());
  return 1;
}

namespace {

// One row for each toolbar. OnCreate builds the bars in table order and later pairs m_toolBars[i]
// with kToolBars[i], so both have to keep the same order and length.
struct ToolBarDef {
  UINT id;
  UINT dock;     // 0: not docked
  bool shown;
  int imageHeight;  // pictures 16 pixels wide, this high
};

// Creation order, dock side, visibility at creation and picture size. The
// pictures of every toolbar's buttons lie side by side in this order in the
// sheets of their height (res/make_toolbars.py draws them).
const ToolBarDef kToolBars[] = {
    {IDR_TOOLBAR_MAIN, AFX_IDW_DOCKBAR_TOP, true, 15},          {IDR_TOOLBAR_ECADMAIN, AFX_IDW_DOCKBAR_TOP, true, 16},
    {IDR_TOOLBAR_ECADAUX, AFX_IDW_DOCKBAR_LEFT, true, 15},      {IDR_TOOLBAR_3DMAIN, AFX_IDW_DOCKBAR_TOP, true, 16},
    {IDR_TOOLBAR_AUX, AFX_IDW_DOCKBAR_LEFT, true, 15},          {IDR_TOOLBAR_3DSECTION, AFX_IDW_DOCKBAR_LEFT, true, 15},
    {IDR_TOOLBAR_3DRENDER, 0, false, 15},                       {IDR_TOOLBAR_MRKMAIN, 0, false, 15},
    {IDR_TOOLBAR_3DMRKMAIN, 0, false, 15},                      {IDR_TOOLBAR_MRKPENS, 0, false, 15},
    {IDR_TOOLBAR_MRKENTITIES, AFX_IDW_DOCKBAR_LEFT, false, 15}, {IDR_TOOLBAR_3DMRKENTITIES, AFX_IDW_DOCKBAR_LEFT, false, 15},
    {IDR_TOOLBAR_MRKCOLORS, AFX_IDW_DOCKBAR_RIGHT, false, 15},
};

// The work sits in the initialiser of a static local, so it runs once per process however many
// frames are created. In the lists a 0 is a separator. The order of the other entries also decides
// which picture a button gets, so inserting a command shifts the pictures of every later button in
// the same sheet.
void RegisterFrameResources() {
  static const bool done = [] {
    AfxRegisterToolBar(IDR_TOOLBAR_MAIN,
                       {IDM_PROPS, 0, IDM_PRINTPREVIEW, IDM_PRINT, 0, IDM_MARKUPMODE, 0, IDM_ZOOM_IN, IDM_ZOOM_OUT,
                        IDM_ZOOM_FIT, IDM_ZOOM_WIDTH, ID_IMAGE_ANTIALIAS, 0, ID_VIEW_NAMED_VIEWS, ID_VIEW_LAYERS,
                        ID_VIEW_BLOCKS, ID_VIEW_XREFS, 0, IDM_VIEW_BIRDSEYE, IDM_VIEW_PAN, IDM_VIEW_MAGNIFYGLASS,
                        IDM_VIEW_MAGNIFYWINDOW, IDM_VIEW_TREEMODEL, ID_MEASUREMENTS_DLG});
    AfxRegisterToolBar(IDR_TOOLBAR_ECADMAIN,
                       {IDM_PROPS, 0, IDM_PRINTPREVIEW, IDM_PRINT, 0, IDM_MARKUPMODE, 0, ID_VIEWX_ECAD_ENTITYSELECT,
                        IDM_ZOOM_IN, IDM_ZOOM_OUT, IDM_ZOOM_FIT, IDM_ZOOM_WIDTH, ID_VIEW_LAYERS,
                        ID_VIEWX_ECAD_ENTITYVISIBILITY, 0, IDM_VIEW_BIRDSEYE, IDM_VIEW_PAN, IDM_VIEW_MAGNIFYGLASS,
                        IDM_VIEW_MAGNIFYWINDOW, IDM_VIEW_TREEMODEL, 0, ID_VIEWX_ECAD_VERIFYDESIGN,
                        ID_VIEWX_ECAD_ENTITYBROWSER, ID_VIEWX_ECAD_BILLOFMATERIAL, ID_ECAD_ENTITY_PROPERTIES,
                        ID_VIEWX_ECAD_DIMUNSELECTED, ID_MEASUREMENTS_DLG});
    // Both page bars share this list, but each still takes its own eleven pictures from the sheet,
    // because the loop below counts them separately.
    const std::initializer_list<UINT> pages = {IDM_PAGEPREV,     IDM_PAGENEXT,      IDM_PAGESELECT,    0,
                                               IDM_ROTATE_0,     IDM_ROTATE_0 + 1,  IDM_ROTATE_0 + 2,  IDM_ROTATE_0 + 3,
                                               0,                IDM_FLIP_NONE,     IDM_FLIP_NONE + 1, IDM_FLIP_NONE + 2,
                                               IDM_FLIP_NONE + 3};
    AfxRegisterToolBar(IDR_TOOLBAR_AUX, pages);
    AfxRegisterToolBar(IDR_TOOLBAR_ECADAUX, pages);
    AfxRegisterToolBar(IDR_TOOLBAR_3DMAIN,
                       {IDM_PROPS, 0, IDM_PRINTPREVIEW, IDM_PRINT, 0, IDM_MARKUPMODE, 0, IDM_IMPORTDESIGN,
                        IDM_VIEW3D_SELECT, IDM_VIEW3D_ZOOMINOUT, IDM_ZOOM_BOX, IDM_ZOOM_IN, IDM_ZOOM_OUT,
                        IDM_VIEW3D_SPIN, IDM_VIEW3D_ROTATE, IDM_VIEW_PAN, 0, ID_VIEW_LAYERS, ID_VIEW3D_PMI_FILTER,
                        IDM_VIEW3D_RENDER, IDM_VIEW3D_LIGHT, IDM_VIEW3D_TREEMODEL, 0, ID_VIEW3D_MANIPULATORTRANSFORM,
                        ID_VIEW3D_PARTALIGN, IDM_VIEW3D_TRANSFORM, ID_VIEW3D_CLEARANCE, ID_VIEW3D_BOM,
                        ID_3DVIEW_3DSEARCH, ID_3DMEASURE_MASSPROPS, ID_VIEW_COORD_SYSTEM, ID_MEASUREMENTS_DLG});
    AfxRegisterToolBar(IDR_TOOLBAR_3DSECTION, {ID_VIEW3D_SECTION});
    AfxRegisterToolBar(IDR_TOOLBAR_3DRENDER,
                       {ID_VIEW3D_RENDER_WIREFRAME, ID_VIEW3D_RENDER_SHADED, ID_VIEW3D_RENDER_HIDDEN,
                        ID_VIEW3D_RENDER_SIL, ID_VIEW3D_RENDER_WIREPOLY, ID_VIEW3D_RENDER_SHADEDWIRE,
                        ID_VIEW3D_RENDER_MATERIAL, ID_VIEW3D_RENDER_MATERIALWIRE});
    AfxRegisterToolBar(IDR_TOOLBAR_MRKMAIN,
                       {IDM_MRK_PROPS, 0, ID_FILE_NEW, ID_MARKUP_OPENFILE, ID_FILE_SAVE_MARKUP, ID_FILE_CONSOLIDATE, 0,
                        ID_MODIFY_UNDO, ID_MODIFY_REDO, ID_MODIFY_GROUP, ID_MODIFY_UNGROUP, 0, IDM_MARKUPQUIT, 0,
                        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_MODIFY_LAYERS, ID_MARKUP_COMMAND40310});
    AfxRegisterToolBar(IDR_TOOLBAR_3DMRKMAIN,
                       {IDM_MRK_PROPS, 0, ID_FILE_NEW, ID_MARKUP_OPENFILE, ID_FILE_SAVE_MARKUP, ID_FILE_CONSOLIDATE, 0,
                        ID_MODIFY_UNDO, ID_MODIFY_REDO, 0, IDM_MARKUPQUIT, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                        0, ID_MODIFY_LAYERS});
    AfxRegisterToolBar(IDR_TOOLBAR_MRKPENS,
                       {ID_MODIFY_LINESTYLE_SOLID, ID_MODIFY_LINESTYLE_SOLID + 1, ID_MODIFY_LINESTYLE_SOLID + 2,
                        ID_MODIFY_LINESTYLE_DASHDOT, ID_MODIFY_LINESTYLE_DASHDOTDOT, ID_MODIFY_LINESTYLE_CIRCLE,
                        ID_MODIFY_LINESTYLE_TRIANGLE, 0, ID_MODIFY_LINETHICKNESS_1PIXEL,
                        ID_MODIFY_LINETHICKNESS_1PIXEL + 1, ID_MODIFY_LINETHICKNESS_1PIXEL + 2,
                        ID_MODIFY_LINETHICKNESS_1PIXEL + 3, ID_MODIFY_LINETHICKNESS_1PIXEL + 4,
                        ID_MODIFY_LINETHICKNESS_CUSTOM, 0, ID_POPUP_FILETYPE_NOFILL, ID_POPUP_FILETYPE_NOFILL + 1,
                        ID_POPUP_FILETYPE_NOFILL + 2, 0, ID_MODIFY_FONT});
    AfxRegisterToolBar(IDR_TOOLBAR_MRKENTITIES,
                       {ID_ENTITIES_LINE, ID_ENTITIES_POLYLINE, ID_ENTITIES_ARC, ID_ENTITIES_BOX, ID_ENTITIES_CIRCLE,
                        ID_ENTITIES_FILLED_CIRCLE, ID_ENTITIES_FILLED_POLYLINE, ID_ENTITIES_LEADER,
                        ID_ENTITIES_FREESTYLE, ID_ENTITIES_CLOUD, ID_ENTITIES_TEXT, ID_ENTITIES_HIGHLIGHT,
                        ID_ENTITIES_NOTE, ID_ENTITIES_SYMBOL, ID_ENTITIES_MORE_OLE, ID_ENTITIES_MEASUREMENTS,
                        ID_ENTITIES_SIGNOFF});
    AfxRegisterToolBar(IDR_TOOLBAR_3DMRKENTITIES,
                       {ID_ENTITIES_MEASUREMENTS, ID_MRK3D_TEXT, ID_MRK3D_NOTE, ID_ENTITIES_SIGNOFF});
    AfxRegisterToolBar(IDR_TOOLBAR_MRKCOLORS,
                       {ID_COLOR_BYLAYER, ID_COLOR_HIDE, ID_COLOR_0, ID_COLOR_0 + 1, ID_COLOR_0 + 2, ID_COLOR_0 + 3,
                        ID_COLOR_0 + 4, ID_COLOR_0 + 5, ID_COLOR_0 + 6, ID_COLOR_0 + 7, ID_COLOR_0 + 8, ID_COLOR_0 + 9,
                        ID_COLOR_0 + 10, ID_COLOR_0 + 11, ID_COLOR_0 + 12, ID_COLOR_USERDEF});
    // The button pictures: each toolbar's part of the sheet of its height.
    int at15 = 0, at16 = 0;
    // Worked through for the 15-pixel sheet: the main bar has 19 buttons and takes x = 0 to 303,
    // the ECAD page bar follows at 19 * 16 = 304 with 11 buttons, and the plain page bar starts at
    // 30 * 16 = 480. The 16-pixel bars in between do not move this position, as they count in
    // at16.
    for (const ToolBarDef& def : kToolBars) {
      int buttons = 0;
      // Separators have no picture and are not counted. A bar that is not registered counts as
      // zero buttons and leaves the position where it was.
      if (const std::vector<UINT>* ids = AfxFindToolBar(def.id))
        for (UINT command : *ids) buttons += command ? 1 : 0;
      // A reference, so the addition at the end of the loop advances the counter of the sheet that
      // was used.
      int& at = def.imageHeight == 16 ? at16 : at15;
      if (def.imageHeight == 16)
        AfxRegisterBitmap(def.id, sorvanox_png_toolbar16, sorvanox_png_toolbar16_size, at * 16, buttons * 16);
      else
        AfxRegisterBitmap(def.id, sorvanox_png_toolbar15, sorvanox_png_toolbar15_size, at * 16, buttons * 16);
      at += buttons;
    }
    return true;
  }();
  (void)done;
}

// The leading separator makes pane 0 the message pane, the one CNyxXStatusBar writes its text to.
// OnCreate passes the count 4 as a literal, so it changes together with this list.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

// The WM_USER numbers are an agreement with the tree panels that send them, so a number changes
// only on both sides at once. Print and print preview share one update handler and are therefore
// enabled and disabled together.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(IDM_PROPERTIES, &CMainFrame::OnShowProperties)
  ON_COMMAND(IDM_PRINT, &CMainFrame::OnPrintCommand)
  ON_COMMAND(IDM_PRINTPREVIEW, &CMainFrame::OnPrintPreviewCommand)
  ON_UPDATE_COMMAND_UI(IDM_PRINT, &CMainFrame::OnUpdatePrintCommand)
  ON_UPDATE_COMMAND_UI(IDM_PRINTPREVIEW, &CMainFrame::OnUpdatePrintCommand)
  ON_MESSAGE(WM_USER + 7, &CMainFrame::OnTreeCheck)
  ON_MESSAGE(WM_USER + 8, &CMainFrame::OnTreeMenu)
  ON_MESSAGE(WM_USER + 9, &CMainFrame::OnTreeView)
  ON_MESSAGE(WM_USER + 10, &CMainFrame::OnTreeRefreshModel)
  ON_MESSAGE(WM_USER + 11, &CMainFrame::OnTreeClearState)
  ON_MESSAGE(WM_USER + 12, &CMainFrame::OnTreeBookmark)
  ON_MESSAGE(WM_USER + 13, &CMainFrame::OnTreeMarkup)
  ON_MESSAGE(WM_USER + 14, &CMainFrame::OnTreeMarkupEntity)
  ON_MESSAGE(WM_USER + 18, &CMainFrame::OnTreeEcad)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CMainFrame::OnToolTipNeedText)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
// The body runs before the members are destroyed, which is what makes the detaching work.
// Destroying a menu destroys its submenus too, so a line menu still attached would be destroyed
// with the context menu and then again by its own object. m_3DMenu is not in the list because
// AttachLineMenu puts nothing into it.
CMainFrame::~CMainFrame() {
  // Tells a CreateNewFrame still waiting in LoadFrame that its pointer is no longer valid.
  if (m_pGone) *m_pGone = true;
  // The submenus belong to their menu objects, not to the context menus
  // that show them.
  for (CMenu* menu : {&m_treeMenus, &m_markupMenus})
    if (menu->GetSafeHmenu())
      for (CLineMenuBase* line : {static_cast<CLineMenuBase*>(m_pLineThickness.get()),
                                  static_cast<CLineMenuBase*>(m_pLineStyle.get()),
                                  static_cast<CLineMenuBase*>(m_pArrowStyle.get())})
        if (line) DetachSubmenu(*menu, line->GetSafeHmenu());
}

// Builds the toolbars, the status bar, the docking and the menus. A return of -1 makes the
// creation of the window fail, which CreateNewFrame then sees as a failed LoadFrame.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  m_bLayoutReady = FALSE;
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  // Has to come before the loop, because LoadToolBar looks up the lists and pictures registered
  // here.
  RegisterFrameResources();
  EnableDocking(CBRS_ALIGN_ANY);
  for (const ToolBarDef& def : kToolBars) {
    auto bar = std::make_unique<CNyxXToolBar>();
    if (!bar->CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                       AFX_IDW_TOOLBAR) ||
        !bar->LoadToolBar(def.id))
      return -1;
    // Each button is 7 pixels larger than its picture both ways, leaving room for the border: 23
    // by 22 for pictures 15 high, 23 by 23 for those 16 high.
    bar->SetSizes(CSize(23, def.imageHeight + 7), CSize(16, def.imageHeight));
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    // Until this is set the bar's WindowProc has no frame and reports nothing.
    bar->m_pFrame = this;
    bar->m_nResourceId = def.id;
    // The render bar alone cannot be docked. Other bars with dock 0 in the table still can be, as
    // DockBeside later does with the pens bar.
    if (def.id != IDR_TOOLBAR_3DRENDER) bar->EnableDocking(CBRS_ALIGN_ANY);
    m_toolBars.push_back(std::move(bar));
  }
  m_pStatusBar = std::make_unique<CNyxXStatusBar>();
  if (!m_pStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_pStatusBar->SetIndicators(kIndicators, 4))
    return -1;
  // Docking waits until every bar and the status bar exist. A bar hidden at the start is still
  // docked first if it has a side, so it appears in its place once it is shown.
  for (size_t i = 0; i < m_toolBars.size(); ++i) {
    if (kToolBars[i].dock) DockControlBar(m_toolBars[i].get(), kToolBars[i].dock);
    if (!kToolBars[i].shown) ShowControlBar(m_toolBars[i].get(), FALSE, FALSE);
  }
  if (!m_pLineThickness) m_pLineThickness = std::make_unique<CLineThicknessMenu>();
  if (!m_pLineStyle) m_pLineStyle = std::make_unique<CLineStyleMenu>();
  if (!m_pArrowStyle) m_pArrowStyle = std::make_unique<CArrowStyleMenu>();
  LoadContextMenus();
  // From here on, showing or hiding a toolbar is reported to the control.
  m_bLayoutReady = TRUE;
  return 0;
}

// A menu loaded earlier is destroyed first, since a CMenu holds one handle at a time. The texts
// are translated only if the resource could be loaded.
void CMainFrame::LoadContextMenus() {
  for (auto [menu, id] : {std::pair<CMenu*, UINT>{&m_treeMenus, 10062}, {&m_markupMenus, 10057}, {&m_3DMenu, 10056}}) {
    if (menu->GetSafeHmenu()) menu->DestroyMenu();
    if (menu->LoadMenu(id)) CTranslationUtils::TranslateMenu(menu->GetSafeHmenu());
  }
}

// Each pair is a command and the item data it carries, here 40097 with 1 up to 40101 with 5.
// Command 40102 is added as an ordinary text item after the drawn ones.
BOOL CMainFrame::AttachLineThicknessMenu() {
  return AttachLineMenu(m_pLineThickness.get(), m_bLineThicknessAttached, 10163,
                        {{40097, 1}, {40098, 2}, {40099, 3}, {40100, 4}, {40101, 5}}, 40102,
                        "IDS_MODIFY_LINEWIDTH_CUST");
}

// The item data is not the position in the list: it jumps from 4 to 6, so command 40268 is the
// sixth entry but carries 6. With no text item, the null key is never looked up.
BOOL CMainFrame::AttachLineStyleMenu() {
  return AttachLineMenu(m_pLineStyle.get(), m_bLineStyleAttached, 10205,
                        {{40075, 0}, {40076, 1}, {40077, 2}, {40078, 3}, {40079, 4}, {40268, 6}, {40269, 7}}, 0,
                        nullptr);
}

BOOL CMainFrame::AttachArrowStyleMenu() {
  return AttachLineMenu(m_pArrowStyle.get(), m_bArrowStyleAttached, 10300,
                        {{10302, 0}, {10303, 1}, {10304, 2}, {10305, 3}}, 0, nullptr);
}

// Hangs one line menu under the same item in five popups: the entity popup of the tree menus and
// the first four popups of the markup menus. Everything is looked up before anything is changed,
// so a FALSE return leaves the menus as they were and the call can be repeated.
BOOL CMainFrame::AttachLineMenu(CLineMenuBase* menu, BOOL& attached, UINT item,
                                const std::vector<std::pair<UINT, ULONG_PTR>>& entries, UINT textItem,
                                const char* textKey) {
  // A second run would append the entries to the line menu again.
  if (attached) return TRUE;
  if (!menu || !menu->GetSafeHmenu()) return FALSE;
  // The item's text, from the markup entity's menu of the tree panels.
  CMenu* entity = m_treeMenus.GetSafeHmenu() ? m_treeMenus.GetSubMenu(7) : nullptr;
  CString text;
  // The text is read first because ModifyMenu replaces the whole item, and it has to be passed in
  // again. An item that is not there, or has no text, ends the attempt.
  if (!entity || entity->GetMenuString(item, text, MF_BYCOMMAND) <= 0) return FALSE;
  std::vector<CMenu*> popups{entity};
  for (int i = 0; i < 4; ++i) {
    CMenu* popup = m_markupMenus.GetSafeHmenu() ? m_markupMenus.GetSubMenu(i) : nullptr;
    if (!popup) return FALSE;
    popups.push_back(popup);
  }
  for (const auto& [id, data] : entries) menu->AppendOwnerDrawn(id, data);
  if (textItem) menu->AppendMenu(MF_STRING, textItem, CTranslationUtils::sTranslate(textKey));
  // With MF_POPUP the menu handle takes the place of the item's command id. All five popups then
  // share one submenu, which is why the destructor detaches it from each of them.
  for (CMenu* popup : popups)
    popup->ModifyMenu(item, MF_BYCOMMAND | MF_POPUP, UINT_PTR(menu->GetSafeHmenu()), text);
  attached = TRUE;
  return TRUE;
}

// All bars are created with the same window id, AFX_IDW_TOOLBAR, so they can be told apart only by
// their resource id. Null if there is no such bar.
CNyxXToolBar* CMainFrame::ToolBar(UINT id) const {
  for (const auto& bar : m_toolBars)
    if (bar->m_nResourceId == id) return bar.get();
  return nullptr;
}

// Null when no view is active or the active one is of another class, so callers test the result.
CNyxXView* CMainFrame::GetView() const { return dynamic_cast<CNyxXView*>(GetActiveView()); }

// Shows or hides one toolbar on the control's behalf. The two main bars exclude each other, and so
// do the two page bars: the partner is hidden whatever `show` says, so hiding the ECAD main bar
// leaves both main bars hidden. Unknown ids are ignored.
void CMainFrame::ShowToolBarGroup(UINT id, BOOL show) {
  if (!GetSafeHwnd()) return;
  // Only the user's showing and hiding reaches the control's properties:
  // the toolbars the control itself switches for a document kind do not
  // switch its properties off.
  auto set = [this](UINT bar, BOOL on) {
    if (CNyxXToolBar* b = ToolBar(bar); b && b->GetSafeHwnd()) {
      // The old value is put back instead of TRUE. When ResetToolBars calls in with the flag
      // already off, it stays off until that function has finished.
      BOOL ready = m_bLayoutReady;
      m_bLayoutReady = FALSE;
      ShowControlBar(b, on, FALSE);
      m_bLayoutReady = ready;
    }
  };
  switch (id) {
    case IDR_TOOLBAR_MAIN:
    case IDR_TOOLBAR_ECADMAIN:
      set(id == IDR_TOOLBAR_MAIN ? IDR_TOOLBAR_ECADMAIN : IDR_TOOLBAR_MAIN, FALSE);
      set(id, show);
      break;
    case IDR_TOOLBAR_AUX:
    case IDR_TOOLBAR_ECADAUX:
      set(id == IDR_TOOLBAR_AUX ? IDR_TOOLBAR_ECADAUX : IDR_TOOLBAR_AUX, FALSE);
      set(id, show);
      break;
    case IDR_TOOLBAR_MRKMAIN:
    case IDR_TOOLBAR_MRKPENS:
    case IDR_TOOLBAR_MRKENTITIES:
    case IDR_TOOLBAR_MRKCOLORS:
    case IDR_TOOLBAR_3DMAIN:
    case IDR_TOOLBAR_3DRENDER:
    case IDR_TOOLBAR_3DMRKENTITIES:
    case IDR_TOOLBAR_3DMRKMAIN:
    case IDR_TOOLBAR_3DSECTION:
      set(id, show);
      break;
    default:
      break;
  }
}

// Puts the toolbars back as they are outside markup mode: the markup bars are hidden, the page bar
// returns to the left side, and the section bar or the ECAD page bar is shown again if the
// control's properties ask for it. The reporting flag stays off throughout, so those properties
// are not changed by it.
void CMainFrame::ResetToolBars() {
  BOOL ready = m_bLayoutReady;
  m_bLayoutReady = FALSE;
  for (UINT id : {IDR_TOOLBAR_3DMRKMAIN, IDR_TOOLBAR_MRKMAIN, IDR_TOOLBAR_MRKPENS, IDR_TOOLBAR_3DMRKENTITIES,
                  IDR_TOOLBAR_MRKENTITIES, IDR_TOOLBAR_MRKCOLORS})
    ShowToolBarGroup(id, FALSE);
  CNyxXView* view = GetView();
  // The pages-and-orientation bar that markup mode placed beside the main
  // bar goes back to the left side.
  if (CNyxXToolBar* aux = ToolBar(view && view->IsEcad() ? IDR_TOOLBAR_ECADAUX : IDR_TOOLBAR_AUX);
      aux && aux->GetSafeHwnd())
    DockControlBar(aux, AFX_IDW_DOCKBAR_LEFT);
  if (view && m_pOwnerCtrl && m_pOwnerCtrl->Props().showAuxiToolBar) {
    if (view->Is3D()) ShowToolBarGroup(IDR_TOOLBAR_3DSECTION, TRUE);
    else if (view->IsEcad()) ShowToolBarGroup(IDR_TOOLBAR_ECADAUX, TRUE);
  }
  m_bLayoutReady = ready;
}

// Docks a bar directly after another one on the same side. Does nothing unless both bars exist and
// have windows.
void CMainFrame::DockBeside(UINT id, UINT besideId) {
  CNyxXToolBar* bar = ToolBar(id);
  CNyxXToolBar* beside = ToolBar(besideId);
  if (!bar || !beside || !bar->GetSafeHwnd() || !beside->GetSafeHwnd()) return;
  // Brings pending layout changes up to date first, since the position is taken from the
  // neighbour's window rectangle.
  RecalcLayout();
  CRect rect;
  beside->GetWindowRect(&rect);
  // The rectangle overlaps the neighbour but starts one pixel further right, which makes the
  // docking code place the bar after it instead of before.
  rect.OffsetRect(1, 0);
  DWORD style = beside->GetBarStyle();
  // The side comes from the neighbour's own alignment, so the bar follows it if the user has moved
  // it. With none of the three tested bits set, the right side is taken.
  UINT side = (style & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
              : (style & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
              : (style & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                                            : AFX_IDW_DOCKBAR_RIGHT;
  DockControlBar(bar, side, &rect);
}

// Lays out the bars for markup mode, each one only if its property allows it. The order matters:
// the main markup bar is docked before the pens bar, because the pens bar takes its place from it.
void CMainFrame::ShowMarkupToolBars() {
  if (!m_pOwnerCtrl) return;
  const CSorvanoXCtrl::Properties& p = m_pOwnerCtrl->Props();
  CNyxXView* view = GetView();
  bool is3D = view && view->Is3D();
  bool ecad = view && view->IsEcad();
  if (p.showAuxiToolBar)
    DockBeside(ecad ? IDR_TOOLBAR_ECADAUX : IDR_TOOLBAR_AUX, ecad ? IDR_TOOLBAR_ECADMAIN : IDR_TOOLBAR_MAIN);
  UINT markupMain = is3D ? IDR_TOOLBAR_3DMRKMAIN : IDR_TOOLBAR_MRKMAIN;
  if (view && p.mrkMainToolbar) {
    if (CNyxXToolBar* bar = ToolBar(markupMain)) DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    ShowToolBarGroup(markupMain, TRUE);
  }
  if (p.mrkPensToolbar) {
    // Without a view the kind of document is unknown, and the 2D markup bar serves as the
    // neighbour.
    DockBeside(IDR_TOOLBAR_MRKPENS, view ? markupMain : IDR_TOOLBAR_MRKMAIN);
    ShowToolBarGroup(IDR_TOOLBAR_MRKPENS, TRUE);
  }
  // The section bar gives way during markup. ResetToolBars brings it back for a 3D view if
  // showAuxiToolBar is set.
  ShowToolBarGroup(IDR_TOOLBAR_3DSECTION, FALSE);
  if (view && p.mrkEntitiesToolbar) ShowToolBarGroup(is3D ? IDR_TOOLBAR_3DMRKENTITIES : IDR_TOOLBAR_MRKENTITIES, TRUE);
  if (p.mrkColorsToolbar) ShowToolBarGroup(IDR_TOOLBAR_MRKCOLORS, TRUE);
}

void CMainFrame::ShowStatusBar(BOOL show) {
  if (GetSafeHwnd() && m_pStatusBar && m_pStatusBar->GetSafeHwnd()) ShowControlBar(m_pStatusBar.get(), show, FALSE);
}

LRESULT CMainFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The host's message loop does no idle work for the control: the frame
  // runs the module's, once; what that sends to the frame does not run it
  // again.
  if (!m_bInIdle) {
    // Idle work updates the command state of the buttons and sends messages that end up here
    // again. The flag stops these from starting another idle run, which would recurse without end.
    m_bInIdle = true;
    ++m_nIdleRuns;
    CSorvanoXApp& app = SorvanoXApp();
    CWnd* saved = app.m_pMainWnd;
    // MFC's idle processing updates the user interface of the application's main window, so this
    // frame takes that role during the call.
    app.m_pMainWnd = this;
    app.OnIdle(0);
    app.m_pMainWnd = nullptr;
    (void)saved;
    m_bInIdle = false;
  }
  return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

// ---- the tree panel's notifications: only the control's own view hears them --------------------

LRESULT CMainFrame::OnTreeCheck(WPARAM w, LPARAM l) {
  // l: the row record, or nothing.
  const auto* ref = reinterpret_cast<const TreeRowRef*>(l);
  // A message without a record is passed on as row -1.
  if (CNyxXView* view = GetView()) view->OnTreeCheck(int(w), ref ? ref->row : -1);
  return 0;
}

LRESULT CMainFrame::OnTreeView(WPARAM w, LPARAM) {
  if (CNyxXView* view = GetView()) view->ActivateTreeView(int(w));
  return 0;
}

LRESULT CMainFrame::OnTreeRefreshModel(WPARAM, LPARAM) {
  if (CNyxXView* view = GetView()) view->SyncTreeSelection();
  return 0;
}

LRESULT CMainFrame::OnTreeClearState(WPARAM w, LPARAM l) {
  // The two parameters change places: l is passed first and w second.
  if (CNyxXView* view = GetView()) view->ResetModelTreeNode(int(l), int(w));
  return 0;
}

LRESULT CMainFrame::OnTreeMenu(WPARAM w, LPARAM) {
  if (CNyxXView* view = GetView()) view->TrackFrameSubMenu(int(w));
  return 1;
}

LRESULT CMainFrame::OnTreeBookmark(WPARAM w, LPARAM l) {
  // A bookmark row: the panel marks it and its target is followed.
  CNyxXView* view = GetView();
  // A 3D view ignores bookmark rows.
  if (!view || view->Is3D()) return 0;
  view->SetCurrentBookmark(int(w));
  // Without a record the bookmark is still marked as current, but no link is followed.
  if (const auto* row = reinterpret_cast<const CRowData*>(l)) view->FollowLink(std::string((LPCSTR)row->GetTarget()), FALSE);
  return 0;
}

LRESULT CMainFrame::OnTreeMarkup(WPARAM, LPARAM l) {
  // The record is handed on as it came. Without a view or its markup nothing is sent, and the
  // message still counts as handled.
  if (CNyxXView* view = GetView(); view && view->Markup()) view->Markup()->SendMarkupMessage(3192, 1, LONG_PTR(l));
  return 1;
}

LRESULT CMainFrame::OnTreeMarkupEntity(WPARAM, LPARAM l) {
  // A markup entity row: the view goes to it and edits the entity the
  // record's third word names.
  if (CNyxXView* view = GetView()) view->EditTreeItem(reinterpret_cast<const int32_t*>(l));
  return 1;
}

LRESULT CMainFrame::OnTreeEcad(WPARAM w, LPARAM l) {
  // A design's tabs ask its navigation panel for their rows and report the
  // rows chosen.
  if (CNyxXView* view = GetView(); view && view->IsEcad()) view->OnNavigationTreeItem(w, l);
  return 1;
}

void CMainFrame::OnShowProperties() {
  if (m_pOwnerCtrl) m_pOwnerCtrl->OnProperties(m_hWnd);
}

void CMainFrame::OnPrintCommand() {
  if (m_pOwnerCtrl) m_pOwnerCtrl->PrintIt(FALSE);
}

void CMainFrame::OnPrintPreviewCommand() {
  if (m_pOwnerCtrl) m_pOwnerCtrl->PrintPreview(FALSE, TRUE);
}

// Printing is enabled only with a control that allows it and is not already printing, and with a
// view whose engine holds a file of a known type that does not carry the hint bit tested below.
void CMainFrame::OnUpdatePrintCommand(CCmdUI* ui) {
  BOOL enable = FALSE;
  if (m_pOwnerCtrl && !m_pOwnerCtrl->IsPrinting() && m_pOwnerCtrl->PrintEnabled()) {
    if (CNyxXView* view = GetView(); view && view->Engine()) {
      // Zeroed first because an engine error is swallowed on the next line: nType then stays 0 and
      // the command stays disabled.
      PAN_CtlFileInfo info{};
      IgnoreDOLVError([&] { view->Engine()->GetFile(info); });
      enable = info.nType != 0 && (info.dwHints & 0x20000000) == 0;
    }
  }
  ui->Enable(enable);
}
