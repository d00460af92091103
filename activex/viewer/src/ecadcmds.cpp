// The control view's ECAD commands and their update rules, the closing
// messages of the ECAD tool windows and the configuration sheet.
#include <CfgAllDlgs.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadBomDlg.h>
#include <EcadDialogs.h>
#include <EcadHierarchy.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EcadVerifyDlg.h>
#include <EntityPropDlg.h>
#include <EntitySearch.h>
#include <ViewHelpers.h>
#include <ViewOptions.h>
#include <nyxtree.h>
#include <viewcore/ecadkeys.h>

#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// Both values are single bits of dwHints and are tested with &. Where a file carries both, the
// bill of materials rule below follows the board branch, because it is tested first.
constexpr DWORD kBoardHint = 0x100000;
constexpr DWORD kSchematicHint = 0x80000;

}  // namespace

// The base condition for commands that must not run while the control is busy. Rules that call
// IsEcad() alone, such as zoom and customize, stay enabled during that time.
BOOL CNyxXView::IsEcadReady() const { return IsEcad() && !IsControlBusy(); }

// FALSE also comes back when there is no entity access, so it does not prove that access exists.
// The rules that need access test EntityAccess() as well.
BOOL CNyxXView::IsEcadBlockShown() {
  CEcadLogic* access = EntityAccess();
  return access && access->GetBlock() != 0;
}

// ---- bill of materials, entity browser, verification ------------------------------------------

void CNyxXView::OnUpdateEcadBillOfMaterial(CCmdUI* ui) {
  // The command stays disabled unless one of the two branches below turns it on, so a design with
  // neither hint has no bill of materials.
  BOOL on = FALSE;
  CEcadLogic* access = EntityAccess();
  CDOLVControl* engine = Engine();
  if (IsEcadReady() && access && engine && !IsEcadBlockShown()) {
    const DWORD hints = GetFileInfo().dwHints;
    if (hints & kBoardHint) {
      // A board needs at least one attribute on its component instance definition.
      on = access->FindEntityDefinition(ECAD_ENTITY_TYPE_COMPINST).GetAttributeCount() > 0;
    } else if (hints & kSchematicHint) {
      // The count starts at 0, so an engine error while reading it leaves the command disabled.
      int pages = 0;
      IgnoreDOLVError([&] { pages = int(engine->GetNumPages()); });
      // A schematic needs several pages: 1 page gives FALSE, 2 pages give TRUE.
      on = pages > 1;
    }
  }
  ui->Enable(on);
}

void CNyxXView::OnEcadBillOfMaterial() {
  // The rule is asked again when the command arrives, and it is what allows the next line to pass
  // EntityAccess() on without a null test.
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadBillOfMaterial)) return;
  RunEcadBomDialogs(EntityAccess());
}

void CNyxXView::OnUpdateEcadEntityBrowser(CCmdUI* ui) {
  ui->Enable(IsEcadReady() && EntityAccess() && !IsEcadBlockShown());
}

void CNyxXView::OnEcadEntityBrowser() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadEntityBrowser)) return;
  CEcadLogic* access = EntityAccess();
  std::vector<int> pages;
  // The scope question is put only for a schematic whose current design lists pages. Cancelling it
  // returns before any search window is created or destroyed.
  if ((GetFileInfo().dwHints & kSchematicHint) && access->GetCurrentDesignPages(pages) && !pages.empty()) {
    CEcadBomScopeDlg scope(this);
    if (scope.DoModal() != IDOK) return;
  }
  // A live window is kept as it is. A pointer whose window is gone passes this test and is freed
  // by the next line before the member is overwritten.
  if (m_pEntitySearchDlg && m_pEntitySearchDlg->GetSafeHwnd()) return;
  DestroyEntitySearchDlg();
  auto* sheet = new CEntitySearchDlg(AfxGetMainWnd(), static_cast<IPanConvertView*>(this));
  // The member is set before Create(), so that a failed Create() can be cleaned up by the same
  // destroy method as a normal close.
  m_pEntitySearchDlg = sheet;
  if (!sheet->Create(AfxGetMainWnd())) {
    DestroyEntitySearchDlg();
    return;
  }
  sheet->ShowWindow(SW_SHOW);
}

// Can be called at any time and more than once: a null pointer returns at once and the pointer is
// cleared at the end. The window goes first and the object is deleted after it, as this view owns
// the object.
void CNyxXView::DestroyEntitySearchDlg() {
  if (!m_pEntitySearchDlg) return;
  if (auto* sheet = dynamic_cast<CEntitySearchDlg*>(m_pEntitySearchDlg)) sheet->DestroyQuietly();
  else if (m_pEntitySearchDlg->GetSafeHwnd()) m_pEntitySearchDlg->DestroyWindow();
  delete m_pEntitySearchDlg;
  m_pEntitySearchDlg = nullptr;
}

LRESULT CNyxXView::OnEntitySearchClosed(WPARAM, LPARAM) {
  // Not while one of its pages is still moving the view to its rows.
  if (auto* sheet = dynamic_cast<CEntitySearchDlg*>(m_pEntitySearchDlg); sheet && !sheet->MayClose()) return 0;
  // Also reached when there is no sheet, because the cast then yields null; the destroy method
  // copes with that.
  DestroyEntitySearchDlg();
  return 0;
}

void CNyxXView::OnUpdateEcadVerifyDesign(CCmdUI* ui) {
  // Unlike the entity browser, this command is disabled while its window is open, so a second one
  // cannot be started over it.
  const BOOL open = m_pVerifyDlg && m_pVerifyDlg->GetSafeHwnd();
  const PAN_CtlFileInfo& info = GetFileInfo();
  ui->Enable(IsEcadReady() && EntityAccess() && !IsEcadBlockShown() && !open && info.nType != 0 &&
             (info.dwHints & kBoardHint));
}

void CNyxXView::OnEcadVerifyDesign() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadVerifyDesign)) return;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  // The rule has just ruled out a live window, so this can only free a leftover object whose
  // window is gone.
  DestroyVerifyDlg();
  auto* dialog = new CEcadVuvVerifyDlg(frame, static_cast<IPanConvertView*>(this));
  m_pVerifyDlg = dialog;
  if (!dialog->CreateTool(frame)) {
    DestroyVerifyDlg();
    return;
  }
  dialog->ShowWindow(SW_SHOW);
}

// Follows the same order as DestroyEntitySearchDlg(): window, object, pointer. It serves the
// failed creation, the closing message and the closing of all tool windows.
void CNyxXView::DestroyVerifyDlg() {
  if (!m_pVerifyDlg) return;
  if (auto* dialog = dynamic_cast<CEcadVuvVerifyDlg*>(m_pVerifyDlg)) dialog->DestroyQuietly();
  else if (m_pVerifyDlg->GetSafeHwnd()) m_pVerifyDlg->DestroyWindow();
  delete m_pVerifyDlg;
  m_pVerifyDlg = nullptr;
}

LRESULT CNyxXView::OnVerifyDesignClosed(WPARAM, LPARAM) {
  DestroyVerifyDlg();
  return 0;
}

LRESULT CNyxXView::OnEcadEntityVisibilityClosed(WPARAM, LPARAM) {
  DestroyEcadEntitySVDlg(TRUE);
  return 0;
}

LRESULT CNyxXView::OnEcadBomClosed(WPARAM, LPARAM) {
  DestroyEcadBomDlg(TRUE);
  return 0;
}

LRESULT CNyxXView::OnEntityPropertiesClosed(WPARAM, LPARAM) {
  DestroyEntityPropDlg(TRUE);
  return 0;
}

// ---- hierarchy and net instances -------------------------------------------------------------

void CNyxXView::OnUpdateEcadAscendHierarchy(CCmdUI* ui) {
  // IsControlBusy() is not asked here, unlike in the descend rule.
  BOOL on = IsEcad() && (GetFileInfo().dwHints & kSchematicHint);
  // The hierarchy object is temporary and is built only for a schematic, so other files do not pay
  // for the candidate search.
  if (on) on = CEcadHierarchy(GetParentFrame(), static_cast<IPanConvertView*>(this)).HasCandidates();
  ui->Enable(on);
}

void CNyxXView::OnEcadAscendHierarchy() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadAscendHierarchy)) return;
  // -1 means that no page was picked, and the view then stays where it is.
  const int page = CEcadHierarchy(GetParentFrame(), static_cast<IPanConvertView*>(this)).SelectPage();
  if (page != -1) SelectPage(0, page, 0, 1);
}

void CNyxXView::OnUpdateEcadDescendHierarchy(CCmdUI* ui) {
  // The selector is tested before it is asked, so a view without one simply disables the command.
  ui->Enable(IsEcadReady() && m_pEcadSelector && m_pEcadSelector->CanDescend());
}

void CNyxXView::OnEcadDescendHierarchy() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadDescendHierarchy) || !m_pEcadSelector) return;
  const int page = m_pEcadSelector->GetLinkedPage();
  if (page != -1) SelectPage(0, page, 0, 1);
}

void CNyxXView::OnUpdateEcadGoToNetInstances(CCmdUI* ui) {
  ui->Enable(IsEcadReady() && CanGoToNetInstances(this, GetParentFrame()));
}

void CNyxXView::OnEcadGoToNetInstances() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadGoToNetInstances)) return;
  // The helper gets the page change as a callback, so that jumping to a net goes through the same
  // SelectPage() call as the hierarchy commands.
  GoToNetInstances(this, GetParentFrame(), [this](int page) { SelectPage(0, page, 0, 1); });
}

// ---- the selection: properties, zoom, nets, visibility ----------------------------------------

void CNyxXView::OnUpdateEcadEntityProperties(CCmdUI* ui) {
  // Exactly one entity must be selected; none or several disable the command, whereas zooming
  // accepts one or more.
  ui->Enable(IsEcadReady() && GetEcadSelectionCount() == 1);
}

void CNyxXView::OnEcadEntityProperties() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadEntityProperties) || GetEcadSelectionCount() != 1) return;
  CreateEntityPropDlg();
  ShowEntityPropDlg(SW_SHOW);
}

void CNyxXView::OnUpdateEcadZoomSelected(CCmdUI* ui) { ui->Enable(IsEcad() && GetEcadSelectionCount() >= 1); }

void CNyxXView::OnEcadZoomSelected() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadZoomSelected)) return;
  ZoomToSelection(TRUE);
}

void CNyxXView::OnUpdateEcadShowNetConnectivity(CCmdUI* ui) {
  ui->Enable(IsEcadReady() && CountEcadEntities(ECAD_ENTITY_TYPE_NET) > 0 && m_pEcadSelector &&
             m_pEcadSelector->CanShowNetConnectivity());
}

void CNyxXView::OnEcadShowNetConnectivity() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadShowNetConnectivity)) return;
  ShowNetConnectivity(1);
}

void CNyxXView::OnUpdateEcadEntityVisibility(CCmdUI* ui) { ui->Enable(IsEcadReady() && EntityAccess()); }

void CNyxXView::OnEcadEntityVisibility() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadEntityVisibility)) return;
  CreateEcadEntitySVDlg();
  ShowEcadEntitySVDlg(SW_SHOW);
}

void CNyxXView::OnUpdateEcadCustomize(CCmdUI* ui) { ui->Enable(IsEcad()); }

void CNyxXView::OnEcadCustomize() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateEcadCustomize)) return;
  // Without a shown tree panel the command does nothing, although its rule enables it for every
  // ECAD file.
  if (INyxTree* tree = ShownTreePanel()) tree->Customize();
}

// ---- configuration -------------------------------------------------------------------------------------

void CNyxXView::OnUpdate2DConfiguration(CCmdUI* ui) { ui->Enable(!Is3D() && !IsControlBusy()); }

void CNyxXView::On2DConfiguration() {
  CDOLVControl* engine = Engine();
  if (!engine || !QueryCommandEnabled(&CNyxXView::OnUpdate2DConfiguration)) return;
  LPCSTR profile = SorvanoXApp().ProfileName();
  // Read before the sheet opens, because the value is compared with the profile again after OK. A
  // missing entry counts as 1 both times.
  const int oldFit = int(GetPrivateProfileIntA("Options", "RASTERFIT", 1, profile));
  CCfgAllDlgs sheet(nyxcfg::kIdsConfiguration, nullptr, 0);
  sheet.AddPages(this, engine, TRUE);
  if (sheet.DoModal() != IDOK) return;
  CDOLVControl* bird = BirdsEyeEngine();
  IgnoreDOLVError([&] {
    const COLORREF wanted = GetDocBackgroundColor(engine);
    // This return leaves only the lambda. With an unchanged colour the repainting is skipped, but
    // the view options below are still applied.
    if (wanted == engine->GetFgBgColor(1)) return;
    engine->SetFgBgColor(1, wanted);
    if (bird) {
      // The bird's-eye window takes both colours back from the main engine, so the two match even
      // in the foreground colour, which is not set here.
      bird->SetFgBgColor(1, engine->GetFgBgColor(1));
      bird->SetFgBgColor(0, engine->GetFgBgColor(0));
    }
    // The list may hold a null bird, hence the test for each entry. UpdateWindow() paints at once
    // instead of waiting for the next paint message.
    for (CDOLVControl* c : {engine, bird})
      if (c && c->GetSafeHwnd()) {
        c->Invalidate();
        c->UpdateWindow();
      }
  });
  ApplyViewOptions(this, engine);
  if (bird) ApplyViewOptions(this, bird);
  const PAN_CtlFileInfo& info = GetFileInfo();
  if (info.nType == 1) {
    const int fit = int(GetPrivateProfileIntA("Options", "RASTERFIT", 1, profile));
    // Zooms only if the setting changed: from 0 to 1 it calls ZoomTo(3, 1), from 1 to 0 ZoomTo(4,
    // 1), and from 1 to 1 nothing.
    if (fit != oldFit && GetFileInfo().nType != 0) ZoomTo(oldFit == 0 ? 3 : 4, 1);
  } else if (IsVector2D() && m_pEcadSelector) {
    m_pEcadSelector->ShowSelection();
  }
  // The browse tips may have been switched on or off.
  if (IsEcad()) CreateBrowseTipsSnap();
}
