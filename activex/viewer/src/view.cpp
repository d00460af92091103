// The control's view: its engine window from creation to destruction, the
// engine-window registry, rotation and flip with their events, double
// clicks, the view-state proxy and the answers to outside libraries.
#include <BirdsEye.h>
#include <CrossProbeTarget.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadBomDlg.h>
#include <EcadDialogs.h>
#include <EcadLayerDlg.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityAccess.h>
#include <EntityPlugIns.h>
#include <EntityPropDlg.h>
#include <EntitySearch.h>
#include <EcadVerifyDlg.h>
#include <HoverTips2D.h>
#include <Measure2DMessages.h>
#include <MeasureSheet2D.h>
#include <ModelTools3D.h>
#include <ModelTreeInfo.h>
#include <NavigationPanel.h>
#include <PanMode2D.h>
#include <Tool3DDialogs.h>
#include <Overlays.h>
#include <UserDataMngr.h>
#include <ViewPainter.h>
#include <ViewStateMngr.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panshow.h>
#include <nyxtree.h>
#include <ole/searchpath.h>

#include <filesystem>
#include <list>
#include <strings.h>

#include "MarkupCmds.h"
#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

// Runs the control's view around one engine window. OnCreate adopts or makes that window and
// registers it, the notify callback looks up the handle to reach the view and the control, and
// OnDestroy unregisters and destroys it. Work on the engine goes through Engine(), which gives
// null when there is no window. Rotation and flip pass from the engine to the markup control, the
// overlays, the host's events and the bird's eye window, and view states reach the same methods
// through a proxy. Registration has to follow the window's creation, and removal has to come
// before its destruction.
IMPLEMENT_DYNCREATE(CNyxXView, CBaseRegView)

// ---- the engine-window registry ----------------------------------------------------------------------

namespace {

// Ties an engine window's handle to the view and control that serve it. The pointers own nothing,
// so an entry has to be removed before its view goes away; OnDestroy does this.
struct EngineEntry {
  HWND engine;
  CNyxXView* view;
  CSorvanoXCtrl* control;
};

// The list is a local static, built on the first call, so it exists whenever somebody registers a
// window, whatever the order in which other static objects are set up.
std::list<EngineEntry>& Registry() {
  static std::list<EngineEntry> entries;
  return entries;
}

}  // namespace

// Appends without looking for an existing entry. If a handle were added twice, lookups would find
// the older entry and one removal would take out just that one.
void AddEngineWindow(HWND engine, CNyxXView* view, CSorvanoXCtrl* control) {
  Registry().push_back(EngineEntry{engine, view, control});
}

void RemoveEngineWindow(HWND engine) {
  auto& entries = Registry();
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->engine == engine) {
      // Erasing invalidates the iterator, so the loop must end here instead of stepping on.
      entries.erase(it);
      return;
    }
}

// Either output pointer may be null when the caller doesn't need that value. When the handle is
// unknown the outputs are not written, so callers should set them beforehand, as
// SorvanoXEngineNotify does.
bool FindEngineWindow(HWND engine, CNyxXView** view, CSorvanoXCtrl** control) {
  for (const EngineEntry& e : Registry())
    if (e.engine == engine) {
      if (view) *view = e.view;
      if (control) *control = e.control;
      return true;
    }
  return false;
}

LRESULT CALLBACK SorvanoXEngineNotify(HWND engine, UINT code, WPARAM w, LPARAM l) {
  // Called from inside the engine window's message handling: nothing may
  // escape.
  try {
    CNyxXView* view = nullptr;
    CSorvanoXCtrl* control = nullptr;
    // Notifications sent while the engine window is being created, or after OnDestroy has
    // unregistered it, find no entry and are answered with 0. They never reach a view that is half
    // built or half gone.
    if (!FindEngineWindow(engine, &view, &control)) return 0;
    // The host's events are fired before the view handles the same notification. The status value
    // travels in l and is narrowed to short for the event.
    if (control && code == PAN_CTLN_UPDATED) control->FireStatusChanged(short(l));
    if (control && code == PAN_CTLN_STATUSTEXT && l) control->FireHelpString(reinterpret_cast<LPCSTR>(l));
    // The view's result becomes the callback's result, so what OnControlNotify returns goes
    // straight back to the engine.
    return view ? view->OnControlNotify(code, w, l) : 0;
  } catch (CDOLVException* e) {
    // These exceptions are caught by pointer in the MFC manner, so the handler has to release the
    // object with Delete; the catch-all below could not do that.
    e->Delete();
  } catch (...) {
  }
  return 0;
}

// ---- the view-state proxy -------------------------------------------------------------------------------

// The view as its view states see it: page, rotation and flip go through
// the view, which tells the markup control, the overlays and the host.
class CNyxXViewStateProxy : public CNullViewStateProxy {
 public:
  // The proxy keeps a plain pointer to the view that owns it. The methods test it for null and
  // then forward, so view states need to know nothing of the view's class.
  explicit CNyxXViewStateProxy(CNyxXView* view) : m_pView(view) {}
  CDOLVControl* GetControl() override { return m_pView ? m_pView->Engine() : nullptr; }
  void SetPage(int page, BOOL reload) override {
    if (m_pView) m_pView->SelectPage(0, page, reload, 1);
  }
  void Rotate(int angle) override {
    // The 0 marks the turn as not coming from a user command, which makes the view call the markup
    // control's Rotate instead of RotateFromCommand.
    if (m_pView) m_pView->Rotate(angle, 0);
  }
  void Flip(int mode) override {
    if (m_pView) m_pView->Flip(mode, 0);
  }
  // As the main view's proxy: through the view's outside interface.
  void RefreshTransformTools() override {
    if (m_pView) m_pView->RefreshTransformTools(TRUE, TRUE);
  }
  C3DModelTreeInfo* GetModelTreeInfo() override { return m_pView ? m_pView->GetModelTreeInfo() : nullptr; }
  void InvalidateModelTreeInfo() override {
    if (m_pView) m_pView->ResetModelTreeInfo();
  }
  // The listed entities leave the current page: the engine's selection is
  // emptied first so that it holds none of them.
  void RemoveNodes(const std::vector<PanNodeRef>& pairs) override {
    CDOLVControl* engine = m_pView ? m_pView->Engine() : nullptr;
    if (!engine) return;
    IgnoreDOLVError([&] { engine->ClearSels(); });
    for (const PanNodeRef& pair : pairs) {
      // A fresh zeroed request is built for every node, so nothing carries over from the previous
      // one and the fields not set here are 0.
      PAN_CtlShowEntityRequest request{};
      request.nID = pair.id;
      request.nAction = PAN_SHOW_REMOVE;
      // One the engine no longer has keeps none of the others.
      IgnoreDOLVError([&] {
        // The page is read inside the guarded call, so a failure to read it skips this one entity
        // and the loop goes on with the next.
        request.nPage = int32_t(engine->GetPage());
        engine->ShowEntity(request);
      });
    }
  }
  void ClearModelTreePending() override {
    // Only the pending mark is cleared; the tree's contents are not touched, and without a tree
    // there is nothing to do.
    if (C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr) tree->m_bPending = FALSE;
  }
  // The main view's proxy asks its view; the control has no document
  // management to ask, so a path stays as it is.
  BOOL ResolveDmsFile(std::string&, DWORD) override { return FALSE; }

 private:
  CNyxXView* m_pView;
};

// ---- creation and destruction ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxXView, CBaseRegView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_MOUSEWHEEL()
  ON_COMMAND(IDM_ZOOM_FIT, &CNyxXView::OnZoomFit)
  ON_COMMAND(IDM_ZOOM_IN, &CNyxXView::OnZoomIn)
  ON_COMMAND(IDM_ZOOM_OUT, &CNyxXView::OnZoomOut)
  ON_COMMAND_RANGE(IDM_ZOOM_WIDTH, IDM_ZOOM_WIDTH, &CNyxXView::OnZoomSide)
  ON_COMMAND_RANGE(IDM_ZOOM_HEIGHT, IDM_ZOOM_HEIGHT, &CNyxXView::OnZoomSide)
  ON_COMMAND(IDM_ZOOM_FULLRES, &CNyxXView::OnZoomFullResolution)
  ON_COMMAND(IDM_ZOOM_PREVIOUS, &CNyxXView::OnZoomPrevious)
  ON_COMMAND(IDM_ZOOM_BOX, &CNyxXView::OnZoomBox)
  ON_UPDATE_COMMAND_UI(IDM_ZOOM_BOX, &CNyxXView::OnUpdateZoomBox)
  ON_UPDATE_COMMAND_UI(IDM_ZOOM_FIT, &CNyxXView::OnUpdateHasDocument)
  ON_UPDATE_COMMAND_UI_RANGE(IDM_ZOOM_IN, IDM_ZOOM_FULLRES, &CNyxXView::OnUpdateHasDocument)
  ON_UPDATE_COMMAND_UI(IDM_ZOOM_WIDTH, &CNyxXView::OnUpdateHasDocument)
  ON_UPDATE_COMMAND_UI(IDM_ZOOM_PREVIOUS, &CNyxXView::OnUpdateZoomPrevious)
  ON_COMMAND_RANGE(IDM_PAGEPREV, IDM_PAGENEXT, &CNyxXView::OnPageStep)
  ON_COMMAND(IDM_PAGESELECT, &CNyxXView::OnPageSelect)
  ON_UPDATE_COMMAND_UI(IDM_PAGENEXT, &CNyxXView::OnUpdatePageNext)
  ON_UPDATE_COMMAND_UI(IDM_PAGEPREV, &CNyxXView::OnUpdatePagePrevious)
  ON_UPDATE_COMMAND_UI(IDM_PAGESELECT, &CNyxXView::OnUpdatePageSelect)
  ON_COMMAND_RANGE(IDM_ROTATE_0, IDM_ROTATE_0 + 3, &CNyxXView::OnRotateCommand)
  ON_COMMAND_RANGE(IDM_FLIP_NONE, IDM_FLIP_NONE + 3, &CNyxXView::OnFlipCommand)
  ON_UPDATE_COMMAND_UI_RANGE(IDM_ROTATE_0, IDM_FLIP_NONE + 3, &CNyxXView::OnUpdateRotate)
  ON_COMMAND_RANGE(ID_CONTRAST_LIGHT, ID_CONTRAST_LIGHT + 3, &CNyxXView::OnContrastCommand)
  ON_COMMAND(ID_IMAGE_ANTIALIAS, &CNyxXView::OnAntiAlias)
  ON_UPDATE_COMMAND_UI_RANGE(ID_CONTRAST_LIGHT, ID_IMAGE_ANTIALIAS, &CNyxXView::OnUpdateImage)
  ON_COMMAND(ID_VIEW_LAYERS, &CNyxXView::OnViewLayers)
  ON_COMMAND(ID_VIEW_BLOCKS, &CNyxXView::OnViewBlocks)
  ON_COMMAND(ID_VIEW_NAMED_VIEWS, &CNyxXView::OnNamedViews)
  ON_UPDATE_COMMAND_UI(ID_VIEW_LAYERS, &CNyxXView::OnUpdateViewLayers)
  ON_UPDATE_COMMAND_UI(ID_VIEW_BLOCKS, &CNyxXView::OnUpdateViewBlocks)
  ON_UPDATE_COMMAND_UI(ID_VIEW_NAMED_VIEWS, &CNyxXView::OnUpdateNamedViews)
  ON_COMMAND_RANGE(ID_LAYERSET_FIRST, ID_LAYERSET_LAST, &CNyxXView::OnLayersetCommand)
  ON_COMMAND(ID_POPUP_BACKGROUNDCOLOR, &CNyxXView::OnBackgroundColour)
  ON_COMMAND(IDM_VIEW_TREEMODEL, &CNyxXView::OnViewTreeModel)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_TREEMODEL, &CNyxXView::OnUpdateViewTreeModel)
  ON_MESSAGE(WM_NYX_SCROLLPREVPAGE, &CNyxXView::OnScrollPrevPage)
  ON_MESSAGE(WM_NYX_SCROLLNEXTPAGE, &CNyxXView::OnScrollNextPage)
  ON_MESSAGE(WM_NYXX_GETCONVERTVIEW, &CNyxXView::OnGetConvertView)
  ON_MESSAGE(WM_NYXX_GETUSERDATAMNGR, &CNyxXView::OnGetUserDataMngr)
  ON_WM_SETCURSOR()
  ON_WM_TIMER()
  ON_MESSAGE(WM_NYX_HYPERLINKSTATE, &CNyxXView::OnHyperlinkState)
  ON_MESSAGE(WM_NYX_END2DMEASURE, &CNyxXView::OnEnd2DMeasure)
  ON_MESSAGE(WM_NYX_ADDMEASUREMARKUP, &CNyxXView::OnAddMeasureMarkup)
  ON_COMMAND(ID_MEASUREMENTS_DLG, &CNyxXView::OnMeasurementsDlg)
  ON_UPDATE_COMMAND_UI(ID_MEASUREMENTS_DLG, &CNyxXView::OnUpdateMeasurementsDlg)
  ON_COMMAND(ID_ENTITIES_MEASUREMENTS, &CNyxXView::OnMarkupMeasurements)
  ON_COMMAND(ID_3DMEASURE_ARC, &CNyxXView::OnMeasureArc)
  ON_UPDATE_COMMAND_UI(ID_3DMEASURE_ARC, &CNyxXView::OnUpdateMeasureArc)
  ON_UPDATE_COMMAND_UI(ID_3DMEASURE_DISTANCE, &CNyxXView::OnUpdateMeasureDistance)
  ON_UPDATE_COMMAND_UI(ID_3DMEASURE_MINDIST, &CNyxXView::OnUpdateMeasureMinDistance)
  ON_WM_ERASEBKGND()
  ON_COMMAND(IDM_VIEW_PAN, &CNyxXView::OnViewPan)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_PAN, &CNyxXView::OnUpdateViewPan)
  ON_COMMAND_RANGE(IDM_VIEW_MAGNIFYGLASS, IDM_VIEW_MAGNIFYWINDOW, &CNyxXView::OnMagnifier)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_MAGNIFYGLASS, &CNyxXView::OnUpdateMagnifyGlass)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_MAGNIFYWINDOW, &CNyxXView::OnUpdateMagnifyWindow)
  ON_COMMAND(IDM_VIEW_BIRDSEYE, &CNyxXView::OnBirdsEye)
  ON_UPDATE_COMMAND_UI(IDM_VIEW_BIRDSEYE, &CNyxXView::OnUpdateBirdsEye)
  ON_MESSAGE(WM_NYX_BIRDSEYECLOSED, &CNyxXView::OnBirdsEyeClosed)
  ON_MESSAGE(WM_NYX_ECADLAYERDLG_CLOSED, &CNyxXView::OnEcadLayerWindowClosed)
  // 3D tool windows closed by the user
#define NYXX_TOOL_CLOSED(closeMessage) AFX_ON_WM(closeMessage, return p->OnToolWindowClosed(c.message, c.wParam, c.lParam);)
  NYXX_TOOL_CLOSED(WM_NYX_3DVIEWTOOLS_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DLIGHTTOOLS_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DTRANSPARENCY_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DRECENTER_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DMEASURE_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_SECTIONBAR_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_USERCOORDSYS_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_PARTALIGN_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_CLEARANCE_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DEXPLODE_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DBOM_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DENTITYPROPS_CLOSED)
  NYXX_TOOL_CLOSED(WM_NYX_3DSEARCH_CLOSED)
#undef NYXX_TOOL_CLOSED
  ON_COMMAND(IDM_PROPS, &CNyxXView::OnProperties)
  ON_UPDATE_COMMAND_UI(IDM_PROPS, &CNyxXView::OnUpdateHasDocument)
  ON_COMMAND(ID_VIEW_XREFS, &CNyxXView::OnViewXRefs)
  ON_UPDATE_COMMAND_UI(ID_VIEW_XREFS, &CNyxXView::OnUpdateViewXRefs)
  ON_UPDATE_COMMAND_UI(10163, &CNyxXView::OnUpdateLineMenu)
  ON_UPDATE_COMMAND_UI(10205, &CNyxXView::OnUpdateLineMenu)
  ON_UPDATE_COMMAND_UI(10300, &CNyxXView::OnUpdateLineMenu)
  ON_COMMAND(ID_VIEWX_ECAD_DIMUNSELECTED, &CNyxXView::OnDimUnselected)
  // 3D tool commands
  ON_COMMAND(ID_VIEW3D_ADDVIEW, &CNyxXView::OnAddUserView3D)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ADDVIEW, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(ID_VIEW3D_DELETEVIEW, &CNyxXView::OnDeleteUserView3D)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_DELETEVIEW, &CNyxXView::OnUpdateDeleteUserView3D)
  ON_COMMAND_RANGE(ID_VIEW3D_SHOW, ID_VIEW3D_HIDE, &CNyxXView::OnShowHide3D)
  ON_COMMAND_RANGE(ID_VIEW3D_MESH_HIGH, ID_VIEW3D_MESH_LOW, &CNyxXView::OnMesh3D)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_MESH_HIGH, ID_VIEW3D_MESH_LOW, &CNyxXView::OnUpdateMesh3D)
  ON_COMMAND(ID_VIEW3D_REMOVE, &CNyxXView::OnRemove3D)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_REMOVE, &CNyxXView::OnUpdateRemove3D)
  ON_COMMAND(ID_VIEW3D_COLORCHANGE, &CNyxXView::OnColourChange3D)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_COLORCHANGE, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(ID_VIEW3D_PMI_GOTO, &CNyxXView::OnGoToPmi)
  ON_COMMAND(ID_VIEW3D_PMI_ALIGNTO, &CNyxXView::OnAlignToPmi)
  ON_COMMAND(IDM_VIEW3D_TRANSFORM, &CNyxXView::OnViewToolsDlg)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_TRANSFORM, &CNyxXView::OnUpdateViewToolsDlg)
  ON_COMMAND(ID_VIEW3D_MANIPULATORTRANSFORM, &CNyxXView::OnManipulatorTransform)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_MANIPULATORTRANSFORM, &CNyxXView::OnUpdateManipulatorTransform)
  ON_COMMAND(ID_VIEW3D_RECENTER_2, &CNyxXView::OnReCenterTo)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RECENTER_2, &CNyxXView::OnUpdateReCenterTo)
  ON_COMMAND(ID_VIEW_COORD_SYSTEM, &CNyxXView::OnCoordSystems)
  ON_UPDATE_COMMAND_UI(ID_VIEW_COORD_SYSTEM, &CNyxXView::OnUpdateCoordSystems)
  ON_COMMAND(ID_VIEW3D_PARTALIGN, &CNyxXView::OnPartAlign)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PARTALIGN, &CNyxXView::OnUpdatePartAlign)
  ON_COMMAND(ID_VIEW3D_CLEARANCE, &CNyxXView::OnClearance)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_CLEARANCE, &CNyxXView::OnUpdateClearance)
  ON_COMMAND(ID_VIEW3D_BOM, &CNyxXView::OnBom3D)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_BOM, &CNyxXView::OnUpdateBom3D)
  ON_COMMAND(ID_VIEW3D_EXPLODE, &CNyxXView::OnExplode)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_EXPLODE, &CNyxXView::OnUpdate3DModel)
  ON_COMMAND(ID_3DVIEW_3DSEARCH, &CNyxXView::OnSearch3D)
  ON_UPDATE_COMMAND_UI(ID_3DVIEW_3DSEARCH, &CNyxXView::OnUpdateSearch3D)
  ON_COMMAND(ID_VIEW3D_CLEARSECTION, &CNyxXView::OnClearSection)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_CLEARSECTION, &CNyxXView::OnUpdateClearSection)
  ON_COMMAND(ID_3DMEASURE_DISTANCE, &CNyxXView::OnMeasureDistance)
  ON_COMMAND(ID_3DMEASURE_MINDIST, &CNyxXView::OnMeasureMinDistance)
  ON_COMMAND(ID_VIEW3D_FOLLOWHYPERLINK, &CNyxXView::OnFollowHyperlink3D)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_FOLLOWHYPERLINK, &CNyxXView::OnUpdateFollowHyperlink3D)
  ON_COMMAND(ID_VIEW3D_PMI_FILTER, &CNyxXView::OnPmiFilter)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PMI_FILTER, &CNyxXView::OnUpdatePmiFilter)
  // ECAD commands and tool windows
  ON_COMMAND(ID_VIEWX_ECAD_BILLOFMATERIAL, &CNyxXView::OnEcadBillOfMaterial)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_BILLOFMATERIAL, &CNyxXView::OnUpdateEcadBillOfMaterial)
  ON_COMMAND(ID_VIEWX_ECAD_ENTITYBROWSER, &CNyxXView::OnEcadEntityBrowser)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_ENTITYBROWSER, &CNyxXView::OnUpdateEcadEntityBrowser)
  ON_COMMAND(ID_VIEWX_ECAD_VERIFYDESIGN, &CNyxXView::OnEcadVerifyDesign)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_VERIFYDESIGN, &CNyxXView::OnUpdateEcadVerifyDesign)
  ON_COMMAND(ID_VIEWX_ECAD_ASCENDHIERARCHY, &CNyxXView::OnEcadAscendHierarchy)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_ASCENDHIERARCHY, &CNyxXView::OnUpdateEcadAscendHierarchy)
  ON_COMMAND(ID_VIEWX_ECAD_DESCENDHIERARCHY, &CNyxXView::OnEcadDescendHierarchy)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_DESCENDHIERARCHY, &CNyxXView::OnUpdateEcadDescendHierarchy)
  ON_COMMAND(ID_VIEWX_ECAD_GOTONETINSTANCES, &CNyxXView::OnEcadGoToNetInstances)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_GOTONETINSTANCES, &CNyxXView::OnUpdateEcadGoToNetInstances)
  ON_COMMAND(ID_ECAD_ENTITY_PROPERTIES, &CNyxXView::OnEcadEntityProperties)
  ON_UPDATE_COMMAND_UI(ID_ECAD_ENTITY_PROPERTIES, &CNyxXView::OnUpdateEcadEntityProperties)
  ON_COMMAND(MSX_POPUP_VIEW_ECAD_ZOOM_SELECTED, &CNyxXView::OnEcadZoomSelected)
  ON_UPDATE_COMMAND_UI(MSX_POPUP_VIEW_ECAD_ZOOM_SELECTED, &CNyxXView::OnUpdateEcadZoomSelected)
  ON_COMMAND(MSX_POPUP_VIEW_ECAD_SHOW_NET_CONNECTIVITY, &CNyxXView::OnEcadShowNetConnectivity)
  ON_UPDATE_COMMAND_UI(MSX_POPUP_VIEW_ECAD_SHOW_NET_CONNECTIVITY, &CNyxXView::OnUpdateEcadShowNetConnectivity)
  ON_COMMAND(ID_VIEWX_ECAD_ENTITYVISIBILITY, &CNyxXView::OnEcadEntityVisibility)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_ECAD_ENTITYVISIBILITY, &CNyxXView::OnUpdateEcadEntityVisibility)
  ON_COMMAND(MSX_POPUP_TREE_ECAD_CUSTOMIZE, &CNyxXView::OnEcadCustomize)
  ON_UPDATE_COMMAND_UI(MSX_POPUP_TREE_ECAD_CUSTOMIZE, &CNyxXView::OnUpdateEcadCustomize)
  ON_COMMAND(ID_VIEWX_2D_CONFIGURATION, &CNyxXView::On2DConfiguration)
  ON_UPDATE_COMMAND_UI(ID_VIEWX_2D_CONFIGURATION, &CNyxXView::OnUpdate2DConfiguration)
  ON_MESSAGE(WM_NYX_CLOSEENTITYSEARCH, &CNyxXView::OnEntitySearchClosed)
  ON_MESSAGE(WM_NYX_ECADENTITYSV_CLOSED, &CNyxXView::OnEcadEntityVisibilityClosed)
  ON_MESSAGE(WM_NYX_ECADBOM_CLOSED, &CNyxXView::OnEcadBomClosed)
  ON_MESSAGE(WM_NYX_ENTITYPROPS_CLOSED, &CNyxXView::OnEntityPropertiesClosed)
  ON_MESSAGE(WM_NYX_VERIFYDESIGN_CLOSED, &CNyxXView::OnVerifyDesignClosed)
  ON_COMMAND_RANGE(ID_USER_VIEW_FIRST, ID_USER_VIEW_FIRST + 29, &CNyxXView::OnUserViewCommand)
  ON_COMMAND_RANGE(ID_NATIVE_VIEW_FIRST, ID_NATIVE_VIEW_FIRST + 29, &CNyxXView::OnNativeViewCommand)
  // the markup control's requests
  ON_MESSAGE(WM_NYXX_MARKUPCONVERT, &CNyxXView::OnMarkupConvertPoint)
  ON_MESSAGE(WM_NYXX_MARKUPSNAP3D, &CNyxXView::OnMarkupSnap3D)
  ON_MESSAGE(WM_NYXX_PICKKINDCHANGED, &CNyxXView::OnMarkupPickKindChanged)
  ON_MESSAGE(WM_NYX_SNAP3D, &CNyxXView::OnPickedVertex)
  ON_MESSAGE(WM_NYXX_MARKUPSERVICE, &CNyxXView::OnMarkupServiceRequest)
  // 3D commands
  ON_COMMAND(IDM_VIEW3D_ZOOMINOUT, &CNyxXView::On3DZoomInOut)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_ZOOMINOUT, &CNyxXView::OnUpdate3DZoomInOut)
  ON_COMMAND(IDM_VIEW3D_ROTATE, &CNyxXView::On3DRotate)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_ROTATE, &CNyxXView::OnUpdate3DRotate)
  ON_COMMAND(IDM_VIEW3D_SPIN, &CNyxXView::On3DSpin)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_SPIN, &CNyxXView::OnUpdate3DSpin)
  ON_COMMAND(IDM_VIEW3D_SELECT, &CNyxXView::On3DSelect)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_SELECT, &CNyxXView::OnUpdate3DSelect)
  ON_COMMAND(IDM_VIEW3D_ZOOM_BOX_ONCE, &CNyxXView::On3DZoomBoxOnce)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_ZOOM_BOX_ONCE, &CNyxXView::OnUpdate3DZoomBoxOnce)
  ON_COMMAND(ID_VIEW3D_ZOOM_SELECTED, &CNyxXView::On3DZoomSelected)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ZOOM_SELECTED, &CNyxXView::OnUpdate3DZoomSelected)
  ON_COMMAND_RANGE(ID_VIEW3D_RENDER_WIREFRAME, ID_VIEW3D_RENDER_WIREPOLY, &CNyxXView::On3DRender)
  ON_COMMAND_RANGE(ID_VIEW3D_RENDER_SHADEDWIRE, ID_VIEW3D_RENDER_SHADEDWIRE, &CNyxXView::On3DRender)
  ON_COMMAND_RANGE(ID_VIEW3D_RENDER_MATERIAL, ID_VIEW3D_RENDER_MATERIALWIRE, &CNyxXView::On3DRender)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_RENDER_WIREFRAME, ID_VIEW3D_RENDER_WIREPOLY, &CNyxXView::OnUpdate3DRender)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RENDER_SHADEDWIRE, &CNyxXView::OnUpdate3DRender)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_RENDER_MATERIAL, ID_VIEW3D_RENDER_MATERIALWIRE, &CNyxXView::OnUpdate3DRender)
  ON_COMMAND(IDM_VIEW3D_RENDER, &CNyxXView::On3DRenderBar)
  ON_COMMAND_RANGE(ID_VIEW3D_STANDARD_FIRST, ID_VIEW3D_STANDARD_FIRST + 6, &CNyxXView::On3DStandardView)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_STANDARD_FIRST, ID_VIEW3D_STANDARD_FIRST + 6, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(ID_VIEW3D_VIEWPOINT, &CNyxXView::On3DViewpoint)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_VIEWPOINT, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(ID_VIEW3D_PERSPECTIVE_VIEW, &CNyxXView::On3DPerspective)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PERSPECTIVE_VIEW, &CNyxXView::OnUpdate3DPerspective)
  ON_UPDATE_COMMAND_UI_RANGE(ID_USER_VIEW_FIRST, ID_USER_VIEW_FIRST + 29, &CNyxXView::OnUpdate3DInput)
  ON_UPDATE_COMMAND_UI_RANGE(ID_NATIVE_VIEW_FIRST, ID_NATIVE_VIEW_FIRST + 29, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(ID_VIEW3D_RECENTER_0, &CNyxXView::On3DRecenter)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RECENTER_0, &CNyxXView::OnUpdate3DModel)
  ON_COMMAND(ID_VIEW3D_RECENTER_1, &CNyxXView::On3DRecenterSelected)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RECENTER_1, &CNyxXView::OnUpdate3DRecenterSelected)
  ON_COMMAND(ID_VIEW3D_RESETTRANSFORM, &CNyxXView::On3DResetTransform)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RESETTRANSFORM, &CNyxXView::OnUpdate3DResetTransform)
  ON_COMMAND(ID_VIEW3D_RESETALLTRANSFORM, &CNyxXView::On3DResetAllTransforms)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_RESETALLTRANSFORM, &CNyxXView::OnUpdate3DResetTransform)
  ON_COMMAND(ID_VIEW3D_TRANSPARENCY, &CNyxXView::On3DTransparency)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_TRANSPARENCY, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(ID_VIEW3D_SECTION, &CNyxXView::On3DSection)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SECTION, &CNyxXView::OnUpdate3DSection)
  ON_COMMAND(ID_VIEW3D_INVERTSECTION, &CNyxXView::On3DInvertSection)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_INVERTSECTION, &CNyxXView::OnUpdate3DInvertSection)
  ON_COMMAND(ID_VIEW3D_EN_DISABLE, &CNyxXView::On3DEnableSection)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_EN_DISABLE, &CNyxXView::OnUpdate3DEnableSection)
  ON_COMMAND(ID_VIEW3D_SHOWBOTH, &CNyxXView::On3DShowBothSides)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_SHOWBOTH, &CNyxXView::OnUpdate3DShowBothSides)
  ON_COMMAND(ID_VIEW3D_EDGESONLY, &CNyxXView::On3DEdgesOnly)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_EDGESONLY, &CNyxXView::OnUpdate3DEdgesOnly)
  ON_COMMAND(ID_3DMEASURE_MASSPROPS, &CNyxXView::On3DMassProps)
  ON_UPDATE_COMMAND_UI(ID_3DMEASURE_MASSPROPS, &CNyxXView::OnUpdate3DMassProps)
  ON_COMMAND(ID_VIEW3D_ARCCENTER, &CNyxXView::On3DArcCentre)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_ARCCENTER, &CNyxXView::OnUpdate3DArcCentre)
  // The mid-edge entry comes before the ancestor levels that follow its id.
  ON_COMMAND(ID_VIEW3D_MIDEDGE, &CNyxXView::On3DMidEdge)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_MIDEDGE, &CNyxXView::OnUpdate3DModel)
  ON_COMMAND_RANGE(ID_VIEW3D_MIDEDGE + 1, ID_VIEW3D_ANCESTOR_LAST, &CNyxXView::On3DAncestorLevel)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW3D_MIDEDGE + 1, ID_VIEW3D_ANCESTOR_LAST, &CNyxXView::OnUpdate3DInput)
  ON_COMMAND(IDM_VIEW3D_LIGHT, &CNyxXView::On3DLight)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_LIGHT, &CNyxXView::OnUpdate3DLight)
  ON_COMMAND(IDM_VIEW3D_TREEMODEL, &CNyxXView::On3DTreeModel)
  ON_UPDATE_COMMAND_UI(IDM_VIEW3D_TREEMODEL, &CNyxXView::OnUpdate3DTreeModel)
  ON_COMMAND(ID_VIEW3D_PMI_ACTIVATE, &CNyxXView::On3DPmiActivate)
  ON_UPDATE_COMMAND_UI(ID_VIEW3D_PMI_ACTIVATE, &CNyxXView::OnUpdate3DPmiActivate)
  ON_COMMAND(ID_OPTIONS_3D, &CNyxXView::On3DOptions)
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_3D, &CNyxXView::OnUpdate3DModel)
  // Text search
  ON_COMMAND(ID_EDIT_SEARCHX, &CNyxXView::OnEditSearch)
  ON_COMMAND(ID_EDIT_REPEATSEARCHX, &CNyxXView::OnEditRepeatSearch)
  ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_SEARCHX, ID_EDIT_REPEATSEARCHX, &CNyxXView::OnUpdateEditSearch)
  ON_REGISTERED_MESSAGE(CNyxXView::s_nFindMessage, &CNyxXView::OnFindReplace)
  // design import
  ON_COMMAND(IDM_IMPORTDESIGN, &CNyxXView::OnImportDesign)
  ON_UPDATE_COMMAND_UI(IDM_IMPORTDESIGN, &CNyxXView::OnUpdateImportDesign)
END_MESSAGE_MAP()

CNyxXView::CNyxXView()
    : m_pProxy(std::make_unique<CNyxXViewStateProxy>(this)),
      m_pViewStates(std::make_unique<CViewStateMngr>(m_pProxy.get())),
      m_pCrossProbe(std::make_unique<CCrossProbeTarget>(static_cast<IPanConvertView*>(this))),
      m_pModelTreeInfo(std::make_unique<C3DModelTreeInfo>(static_cast<IPanConvertView*>(this))),
      m_layersetHelper(static_cast<IPanConvertView*>(this)) {}

// Runs after OnDestroy in the normal course, but also for a view whose window was never made, so
// it repeats several of the same clean-up calls. Helpers such as DestroyTreePanel and
// CloseBirdsEye return at once when their object is already gone. The order matters at the start:
// the shown file must be queued while the metafile generator is still running.
CNyxXView::~CNyxXView() {
  // The shown file goes to the metafile generator unless it came from
  // there.
  QueueShownForMetafile();
  m_streamGen.Shutdown();
  CloseBirdsEye();
  EndSearchDialogs();
  // The tree panels go before the design's navigation panel that fills the
  // second one.
  DestroyModelTreePanel();
  DestroyTreePanel();
  DeleteSelectionObjects();
  m_pEntityAccess.reset();
  m_pProxy.reset();
  EndSnap(FALSE);
  m_pending3DClick.reset();
  m_pModelTreeInfo.reset();
  DeleteBrowseTipsSnap();
  m_pCrossProbe.reset();
  DeleteOwnedRecords();
}

// An empty file name means no file is shown, and then nothing is queued. A file opened from the
// cache is left out as well, since it would otherwise be generated from its own result.
void CNyxXView::QueueShownForMetafile() {
  const PAN_CtlFileInfo& info = m_fileInfo;
  if (info.szFile[0] && !m_nOpenedFromCache) m_streamGen.RequestMetafileForRecord(&info);
}

HWND CNyxXView::EngineWindow() const { return m_pControl ? m_pControl->GetSafeHwnd() : nullptr; }
// Gives the wrapper only while it has a real window. A wrapper whose window is already destroyed
// counts as no engine, so callers need just one null test before they use it.
CDOLVControl* CNyxXView::Engine() const {
  return m_pControl && m_pControl->GetSafeHwnd() ? m_pControl.get() : nullptr;
}
IPanViewStateProxy* CNyxXView::StateProxy() const { return m_pProxy.get(); }
// Starts the view states afresh for another file, with a new manager on the same proxy. Everything
// that hangs on the old file's entities is dropped too; the entity access is not rebuilt here but
// by the next call of EntityAccess.
void CNyxXView::ResetViewStates() {
  m_pViewStates = std::make_unique<CViewStateMngr>(m_pProxy.get());
  // The designs imported into the next file's model.
  m_importedDesigns.clear();
  m_pViewStates->SetOwner(static_cast<IPanConvertView*>(this));
  // The manager is given the list's address, so later changes to m_importedDesigns go to the same
  // list the manager was given. The list must therefore live as long as the manager uses it.
  m_pViewStates->SetDesignList(&m_importedDesigns);
  // The ECAD selection, the measurement sheet's pages and the other ECAD
  // tool windows live on the entity access.
  CloseEcadToolWindows();
  DeleteSelectionObjects();
  m_pEntityAccess.reset();
  m_pCrossProbe->Reset(false);
}

// Builds the entity access on first need, bound to the engine window of that moment. Without a
// window it returns null, which callers have to test. The object keeps the handle it was built
// with, so it has to be reset when the engine window goes, as OnDestroy does.
CEcadLogic* CNyxXView::EntityAccess() {
  if (!m_pEntityAccess && EngineWindow()) m_pEntityAccess = std::make_unique<CEcadLogic>(EngineWindow());
  return m_pEntityAccess.get();
}

// Finds the control through the parent frame. The result is null when there is no frame, when the
// frame is of another class or when it has no owner, so event code has to test it first.
CSorvanoXCtrl* CNyxXView::OwnerControl() const {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  return frame ? frame->m_pOwnerCtrl : nullptr;
}

// Gets the engine window ready in steps that build on each other: adopt or create it, register it,
// make the overlays, and only then treat an adopted window's document as opened. Returning -1
// makes Windows give up creating the view, and then m_pControl stays empty.
int CNyxXView::OnCreate(LPCREATESTRUCT cs) {
  if (CBaseRegView::OnCreate(cs) == -1) return -1;
  CSorvanoXCtrl* ctrl = OwnerControl();
  // An engine window the control made before the view existed becomes the
  // view's.
  std::unique_ptr<CDOLVControl> adopted = ctrl ? ctrl->TakeStandaloneEngine() : nullptr;
  // A wrapper without a window is no use to the view. It is not adopted; a new engine is made and
  // the old wrapper is released afterwards.
  const bool adopting = adopted && adopted->GetSafeHwnd();
  if (adopting) {
    m_pControl = std::move(adopted);
    HWND h = m_pControl->GetSafeHwnd();
    // SetParent does not change a window's style bits itself, so the style is rewritten before the
    // window is moved under the view.
    LONG style = ::GetWindowLongA(h, GWL_STYLE);
    ::SetWindowLongA(h, GWL_STYLE, LONG((DWORD(style) & ~0x80CF0000u) | 0x44000000u));
    ::SetParent(h, m_hWnd);
  } else {
    auto made = std::make_unique<CNyxXEngine>();
    // A frame that is still without a size would give an engine window of zero width or height.
    // Such a side gets 100 instead: 0 by 300 becomes 100 by 300. OnSize sets the real size later.
    RECT r{0, 0, cs->cx > 0 ? cs->cx : 100, cs->cy > 0 ? cs->cy : 100};
    try {
      if (!made->Create(r, this, 99, nullptr, &SorvanoXEngineNotify)) return -1;
    } catch (CDOLVException* e) {
      e->Delete();
      // The new wrapper is still held by the local pointer here, so leaving releases it and the
      // view is left without an engine.
      return -1;
    }
    m_pControl = std::move(made);
    adopted.reset();
  }
  // A refusal of this mode is ignored; the view is created all the same.
  IgnoreDOLVError([&] { m_pControl->SetMode(0, 17); });
  ::ShowWindow(m_pControl->GetSafeHwnd(), SW_SHOW);
  // From here on the notify callback can find this view. The handle must be valid by now, which is
  // why the call stands after both ways of getting the engine.
  AddEngineWindow(m_pControl->GetSafeHwnd(), this, ctrl);
  CreateOverlays();
  // An adopted engine may have been given its document before the view existed, so the view
  // catches up on the opening now, when the registry entry and the overlays are in place.
  if (adopting) OnDocumentOpened(TRUE);
  m_nRasterWheelScroll = int(GetPrivateProfileIntA("Options", "RASTERVSCROLL", 0, SorvanoXApp().ProfileName()));
  // A profile name without a folder names the file in the configuration
  // folder, where the profile functions look for it too.
  std::string profile = SorvanoXApp().ProfileName() ? SorvanoXApp().ProfileName() : "";
  InitMetafileSettings(profile.c_str());
  CFrameWnd* frame = GetParentFrame();
  // The generator also gets the frame's window handle, or null if the view has no parent frame.
  m_streamGen.SetIniFile(profile.c_str(), frame ? frame->GetSafeHwnd() : nullptr);
  return 0;
}

// m_pOverlays is a second, non-owning pointer to the object held by m_pOwnedOverlays. It is
// cleared before the owner is reset and set again afterwards, so it never points to a deleted
// object, not even while the new one is being constructed.
void CNyxXView::CreateOverlays() {
  m_pOverlays = nullptr;
  m_pOwnedOverlays.reset();
  m_pOwnedOverlays = std::make_unique<COverlays>(static_cast<IPanConvertView*>(this));
  m_pOverlays = m_pOwnedOverlays.get();
}

void CNyxXView::OnSize(UINT type, int cx, int cy) {
  CBaseRegView::OnSize(type, cx, cy);
  // A minimised view reports a size of 0 by 0. The engine window then keeps its last size instead
  // of shrinking to nothing.
  if (HWND h = EngineWindow(); h && cx > 0 && cy > 0) {
    // The rectangle is the wanted client area, and the adjustment adds the engine window's own
    // borders outside it. For a view of 800 by 600 and a border of 1 pixel it becomes -1, -1, 801,
    // 601, so the window is moved to -1, -1 with a size of 802 by 602 and its client area fills
    // the view exactly.
    RECT r{0, 0, cx, cy};
    ::AdjustWindowRectEx(&r, DWORD(::GetWindowLongA(h, GWL_STYLE)), FALSE, DWORD(::GetWindowLongA(h, GWL_EXSTYLE)));
    ::MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (m_pOwnedOverlays) m_pOwnedOverlays->ResizeAll();
  }
}

// Takes down everything that uses the engine before the engine window itself. Tool windows, snaps,
// overlays and selection objects come first, then the entity access, and the wrapper is last. A
// new object that works on the engine has to be released above the DestroyWindow call.
void CNyxXView::OnDestroy() {
  CBaseRegView::OnDestroy();
  // The panel's bars go while the frame that holds them is still whole.
  DestroyTreePanel();
  m_pMarkup.reset();
  // When OnCreate failed there is no engine, and the rest of this method would have nothing to
  // work on.
  if (!m_pControl) return;
  CloseBirdsEye();
  EndMagnifier();
  EndPanMode();
  CloseToolWindows();
  CloseEcadToolWindows();
  DeleteHyperlinkSnap();
  DeleteBrowseTipsSnap();
  // The handle is kept in a local because the control is told about it at the end, when the
  // wrapper no longer exists.
  HWND engine = m_pControl->GetSafeHwnd();
  // The plain pointer is cleared before its owner, so code that runs while the overlays are being
  // deleted sees no overlays instead of a dying object.
  m_pOverlays = nullptr;
  m_pOwnedOverlays.reset();
  // The entry goes before DestroyWindow, so notifications the engine sends while it is being
  // destroyed are answered with 0 and do not enter this view.
  RemoveEngineWindow(engine);
  DeleteToolObjects();
  // The 3D tree panel's bar goes with the frame's windows; its object goes
  // with the view.
  EndSnap(FALSE);
  DeleteSelectionObjects();
  m_pModelTree.reset();
  m_p3DSelector.reset();
  m_pViewPainter.reset();
  DeleteOwnedRecords();
  m_pUserData.reset();
  // The entity access was built on the engine's handle, so it is released while that window still
  // exists.
  m_pEntityAccess.reset();
  if (m_pControl->GetSafeHwnd()) m_pControl->DestroyWindow();
  m_pControl.reset();
  // The control must not use the wrapper that is gone.
  if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->EngineWindowGone(engine);
}

// Any update notice closes the bird's eye window, whatever its sender or hint.
void CNyxXView::OnUpdate(CView*, LPARAM, CObject*) { CloseBirdsEye(); }

// The window is destroyed before the object is deleted, so no message can arrive at a deleted
// object. Clearing the pointer lets the method be called again, as OnDestroy, OnUpdate and the
// destructor may all do.
void CNyxXView::CloseBirdsEye() {
  if (!m_pBird) return;
  if (m_pBird->GetSafeHwnd()) m_pBird->DestroyWindow();
  delete m_pBird;
  m_pBird = nullptr;
}

// ---- rotation, flip, double clicks and events -------------------------------------------------------------

void CNyxXView::Rotate(int angle, int fromCommand) {
  // The engine and the markup control are told only when the angle really changes. The overlays,
  // the host's event and the bird's eye window follow on every call, even for the angle already
  // set.
  CDOLVControl* engine = Engine();
  if (engine) {
    // If the rotation can't be read, current stays 0. A request for 0 then counts as no change,
    // and a request for another angle is still sent.
    WORD current = 0;
    IgnoreDOLVError([&] { current = engine->GetRotation(); });
    // Both sides are compared as WORD, the engine's own type. A negative angle wraps: -90 is
    // compared and sent as 65446.
    if (WORD(angle) != current) {
      IgnoreDOLVError([&] { engine->Rotate(WORD(angle)); });
      if (m_pMarkup) {
        // The markup control has separate entries for a turn by the user's command and for one
        // that came from elsewhere, such as a view state through the proxy.
        if (fromCommand) m_pMarkup->RotateFromCommand(angle);
        else m_pMarkup->Rotate(angle);
      }
    }
  }
  // Unlike the viewer's main view nothing goes to the profile: the angle
  // lives in the control's Rotate property.
  if (m_pOwnedOverlays && m_pOwnedOverlays->GetCount() > 0) {
    // Overlays turn with the drawing only when the profile says 1, and the default is 0. They are
    // updated in either case.
    if (GetPrivateProfileIntA("Options", "OverLay_Rotate_Flip", 0, SorvanoXApp().ProfileName()) == 1)
      m_pOwnedOverlays->Rotate(angle);
    m_pOwnedOverlays->UpdateAll();
  }
  if (CSorvanoXCtrl* ctrl = OwnerControl()) {
    ctrl->FireRotateChanged(short(angle));
    if (m_pBird) m_pBird->OnViewRotated(angle);
  }
}

// Works like Rotate, but the second argument is not used: the markup control has one entry for a
// flip, whatever its source.
void CNyxXView::Flip(int mode, int) {
  CDOLVControl* engine = Engine();
  if (engine) {
    WORD current = 0;
    IgnoreDOLVError([&] { current = engine->GetFlip(); });
    // As with the rotation, an unreadable flip counts as 0, and the markup control hears only of a
    // mode that differs from the current one.
    if (WORD(mode) != current) {
      IgnoreDOLVError([&] { engine->Flip(WORD(mode)); });
      if (m_pMarkup) m_pMarkup->Flip(mode);
    }
  }
  if (m_pOwnedOverlays && m_pOwnedOverlays->GetCount() > 0 &&
      GetPrivateProfileIntA("Options", "OverLay_Rotate_Flip", 0, SorvanoXApp().ProfileName()) == 1)
    m_pOwnedOverlays->Flip(mode);
  if (CSorvanoXCtrl* ctrl = OwnerControl()) {
    // The event is fired outside the comparison, so the host is told of a request even when the
    // mode was already set.
    ctrl->FireFlipChanged(short(mode));
    if (m_pBird) m_pBird->OnViewFlipped(mode);
  }
}

// The point is passed on in the view's pixel coordinates as it came with the message, changed only
// from whole numbers to double.
void CNyxXView::FireMouseEvent(int id, CPoint point) {
  if (CSorvanoXCtrl* ctrl = OwnerControl()) ctrl->FireMouseEvent(id, double(point.x), double(point.y));
}

// The first case that fits decides. An ECAD design or a pending hyperlink uses up the double click
// and the host gets no event; with selected model parts the mass properties command runs and the
// event is fired as well.
void CNyxXView::OnLButtonDblClk(UINT flags, CPoint point) {
  if (IsEcad()) {
    // The ECAD entity under the click shows its properties; no event.
    PickEcadEntity(flags, point.x, point.y);
    // The command is sent, not posted, so it has been handled with the entity just picked before
    // this method returns.
    SendMessage(WM_COMMAND, ID_ECAD_ENTITY_PROPERTIES, 0);
    return;
  }
  if (m_bHoverPending) {
    FollowHyperlinkAt(flags, point);
    return;
  }
  // Selected parts of a model show their mass properties.
  if (Is3DInput() && GetSelectedNodeCount() > 0) SendMessage(WM_COMMAND, ID_3DMEASURE_MASSPROPS, 0);
  // The button events are numbered in steps of three from the left button's press, with the double
  // click at offset 2. The right and middle buttons therefore use 5 and 8 in the handlers below.
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 2, point);
}

void CNyxXView::OnRButtonDblClk(UINT, CPoint point) { FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 5, point); }
void CNyxXView::OnMButtonDblClk(UINT, CPoint point) { FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 8, point); }

void CNyxXView::FireHyperlinkEvent(short type, short arg, const std::string& text) {
  if (CSorvanoXCtrl* ctrl = OwnerControl())
    ctrl->FireEvent(SORVANOX_EVENT_BASEFILEHYPERLINKEVENT, {ole::Variant(type), ole::Variant(arg), ole::Variant(text)});
}

// ---- cross-probing --------------------------------------------------------------------------------------

void CNyxXView::RegisterCrossProbeDesign(const CrossProbeEntities& entities) {
  // What the host asked for is shown without being reported back to it.
  m_bCrossProbeNotify = 0;
  m_pCrossProbe->Reset(true);
  // The design name and page kind are read from the target after its reset, so the probe uses what
  // the target still reports then.
  m_pCrossProbe->ProbeEntities(entities, m_pCrossProbe->GetCurrentDesignName(), m_pCrossProbe->GetCurrentPageKind());
  // The first hit is selected at once. With no hits the list is empty and must not be indexed, and
  // no selection change takes place.
  if (!m_pCrossProbe->GetOccurrences().empty()) m_pCrossProbe->OnSelectionChange(m_pCrossProbe->GetOccurrences()[0]);
  m_bCrossProbeNotify = 1;
}

int CNyxXView::GetNumCrossProbeHits() const { return int(m_pCrossProbe->GetOccurrences().size()); }
// Returns the target's own list, not a copy. A later probe or reset may change it, so a caller
// should not keep the reference or its indexes across such a call.
const std::vector<CrossProbeOccurrence>& CNyxXView::CrossProbeHits() const { return m_pCrossProbe->GetOccurrences(); }

// The index counts from 0 in the list that CrossProbeHits returns. One outside it selects nothing:
// with 3 hits, 0 to 2 are accepted, while -1 and 3 are ignored. The notify mark is lowered and
// raised as in RegisterCrossProbeDesign.
void CNyxXView::SelectCrossProbeEntry(int index) {
  m_bCrossProbeNotify = 0;
  const auto& hits = m_pCrossProbe->GetOccurrences();
  if (index >= 0 && size_t(index) < hits.size()) m_pCrossProbe->OnSelectionChange(hits[size_t(index)]);
  m_bCrossProbeNotify = 1;
}

void CNyxXView::ResetCrossProbeTarget() { m_pCrossProbe->Reset(false); }

// ---- answers to outside libraries ------------------------------------------------------------------------------

LRESULT CNyxXView::OnGetConvertView(WPARAM, LPARAM l) {
  // The sender passes the address of a pointer variable in l and reads the answer from there, as
  // the message result is 0 either way. The cast to the interface comes before the store because
  // the interface part may lie at another address than the view object, and the receiver can't
  // correct that.
  if (l) *reinterpret_cast<IPanConvertView**>(l) = static_cast<IPanConvertView*>(this);
  return 0;
}

LRESULT CNyxXView::OnGetUserDataMngr(WPARAM, LPARAM l) {
  // The same convention as OnGetConvertView: the answer is written through l, and a null l is
  // simply skipped.
  if (l) *reinterpret_cast<CUserDataMngr**>(l) = GetActiveUserDataMngr();
  return 0;
}

// Returns before the message is handled, so anything that w or l points to must still exist when
// the view gets to it. FALSE also stands for a view without a window.
BOOL CNyxXView::PostToView(UINT message, WPARAM w, LPARAM l) {
  return m_hWnd ? ::PostMessageA(m_hWnd, message, w, l) : FALSE;
}

// Waits until the view has handled the message and returns its result. A result of 0 can also mean
// that the view has no window.
LRESULT CNyxXView::SendToView(UINT message, WPARAM w, LPARAM l) {
  return m_hWnd ? ::SendMessageA(m_hWnd, message, w, l) : 0;
}

void CNyxXView::SetLayerStates(PAN_LAYER* layers, int count, int flags) {
  CDOLVControl* engine = Engine();
  if (!engine) return;
  IgnoreDOLVError([&] { engine->SetLayerState(layers, count, flags); });
  // The bird's eye window draws from an engine clone of its own, which has to be given the same
  // layer states or it would go on showing layers hidden in the view. Its failure is caught
  // separately and does not affect the main engine.
  if (m_pBird && m_pBird->GetClone()) IgnoreDOLVError([&] { m_pBird->GetClone()->SetLayerState(layers, count, flags); });
}

// Looks for the plug-in relative to the folder where this control is registered, not the host
// program's folder or the current one. If the registered path can't be found, the answer is FALSE
// without a search.
BOOL CNyxXView::HasEntityPlugIn(LPCSTR fileName) const {
  std::string own;
  if (!SorvanoXRegisteredPath(&own)) return FALSE;
  return EntityPlugInLiesIn(ole::FolderOfPath(own), fileName);
}
