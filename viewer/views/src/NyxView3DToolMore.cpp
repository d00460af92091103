// The main view's further 3D tool commands: the snap modes of the
// measurement sheet, the ancestor levels of the context menu, the active
// coordinate system from the toolbar combo, importing a design, comparing
// with another file, the 3D export, the mass-property report and the bill of
// materials.
#include <Bom3D.h>
#include <CvtDlg.h>
#include <DOLVControl.h>
#include <MassPropDlg.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <NyxViewFile.h>
#include <NyxViewHooks.h>
#include <Tool3DDialogs.h>
#include <UserCoordSys.h>
#include <ViewHelpers.h>
#include <uilang.h>

namespace {

// A null pointer, a tool without a window and a hidden tool all give false, so callers can hand
// over a member pointer untested.
template <class T>
bool Visible(T* tool) {
  return tool && tool->GetSafeHwnd() && tool->IsWindowVisible();
}

}  // namespace

// ---- snap modes and ancestor levels --------------------------------------------------------------

void CNyxView::OnUpdateView3DMidEdge(CCmdUI* ui) { ui->Enable(Is3D()); }

void CNyxView::OnView3DMidEdge() {
  if (C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet()) sheet->SetSnapMode(2);
}

// Unlike the mid-edge mode, the arc-centre mode needs an active snap as well as a 3D model.
void CNyxView::OnUpdateView3DArcCenter(CCmdUI* ui) { ui->Enable(Is3D() && m_pActiveSnap != nullptr); }

void CNyxView::OnView3DArcCenter() {
  if (C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet()) sheet->SetSnapMode(1);
}

void CNyxView::OnUpdateView3DAncestor(CCmdUI* ui) { ui->Enable(Is3D() && IsInteractive(0)); }

void CNyxView::OnView3DAncestor(UINT id) {
  // The levels share one run of command ids: the first id gives level 0, the third gives level 2.
  const int level = int(id) - ID_VIEW3D_ANCESTOR_FIRST;
  ::Select3DAncestorLevel(Get3DMeasureSheet(), m_p3DClearanceDlg, m_p3DSelector, level);
}

// ---- the active coordinate system ----------------------------------------------------------------

void CNyxView::OnUpdateActiveUcsCombo(CCmdUI* ui) { ui->Enable(Is3D()); }

void CNyxView::OnActiveUcsCombo() {
  // While the coordinate system dialog exists, a choice in the combo is ignored.
  if (!Is3D() || GetUserCoordinateSysDlg()) return;
  CUserCoordSysMngr* systems = GetUserCoordSysMngr();
  const int id = NyxGetViewHooks()->GetActiveUcsChoice(this);
  // A negative id means there is no usable choice, and Find turns away an id that the manager does
  // not hold, so SetCurrent gets only ids it knows.
  if (!systems || id < 0 || !systems->Find(id)) return;
  systems->SetCurrent(id);
  ApplyActiveUcs();
}

// Only the tools on screen are recomputed, since each of them shows figures that depend on the
// active system. The model window is redrawn last, without erasing its background.
void CNyxView::ApplyActiveUcs() {
  if (C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet(); Visible(sheet)) sheet->RecomputeActivePage();
  if (Visible(m_pSectionDlgBar)) m_pSectionDlgBar->RecomputePlane();
  if (Visible(m_p3DClearanceDlg)) m_p3DClearanceDlg->Recompute();
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd()) ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
}

// ---- import, compare and export ------------------------------------------------------------------

void CNyxView::OnUpdateView3DImportModel(CCmdUI* ui) { ui->Enable(Is3D() && IsInteractive(0) && !IsExplodeVisible()); }

void CNyxView::OnView3DImportModel() {
  // The update handler is run again because a command can arrive by a route other than an enabled
  // menu item.
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DImportModel, ID_VIEW3D_IMPORTMODEL)) return;
  // The update handler has already refused a visible explode window, so what can remain here is a
  // hidden one. It goes before the import changes the designs, and it stays gone if the import is
  // then cancelled.
  Destroy3DExplodeDlg(TRUE);
  if (NyxGetViewHooks()->RunImportDesign(this) != IDOK) return;
  // The model tab lists the model with the designs as they are now.
  if (m_pModelTree) m_pModelTree->Rebuild();
  RefreshViewTreeTabs(TRUE, FALSE, FALSE, TRUE, 0, TRUE);
  if (Visible(m_pPartAlignDlg)) m_pPartAlignDlg->RefreshParts();
}

void CNyxView::OnUpdateFile3DCompare(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsInteractive(0) && Is3D() && !IsEngineBusy() &&
             !NyxGetViewFileHooks()->IsEmbedded(this));
}

void CNyxView::OnFile3DCompare() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileCompare, ID_FILE_COMPARE)) return;
  CString other;
  if (!NyxGetViewFileHooks()->ChooseCompareFile(this, other) || other.IsEmpty()) return;
  OpenCompare(other, IsModelFile(other) ? 1 : 0);
}

void CNyxView::OnUpdateFile3DExport(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID) && NyxGetViewFileHooks()->GetConversionBlock() == 0);
}

void CNyxView::OnFile3DExport() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFile3DExport, ID_FILE_3D_EXPORT)) return;
  // A conversion block of 0 means that nothing stands in the way of converting, and a file type of
  // 0 leaves nothing to export.
  if (m_fileInfo.nType == 0 || NyxGetViewFileHooks()->GetConversionBlock() != 0) return;
  tagPAN_Rect range{};
  GetPageRange(range, FALSE);
  std::vector<std::string> markups;
  GetMarkupNames(markups);
  // The dialog gets at most ten markup names: of 14, the first 10 are kept and the last 4 dropped.
  if (markups.size() > 10) markups.resize(10);
  CDOLVControl* control = GetViewControl();
  CCvtDlg dlg(this, control ? control->GetSafeHwnd() : nullptr, &range, nullptr, GetMarkupControlWindow(), markups, 0,
              102);
  dlg.DoModal();
}

// ---- the mass-property report ----------------------------------------------------------------------

BOOL CNyxView::SaveMassPropertiesReport(LPCSTR path, CString* why) {
  // Each failure is a single return statement: the reason goes to the caller if it asked for one,
  // and the result is FALSE.
  auto fail = [&](const CString& text) {
    if (why) *why = text;
    return FALSE;
  };
  if (!Is3D()) return fail("the view shows no 3D model");
  if (!path || !*path) return fail("no file to write");
  try {
    // The page without a window: no translation, no controls, no notice.
    CNyxMassPropDlg page(nullptr, static_cast<IPanConvertView*>(this));
    // The settings are loaded before Compute, so the report is computed with them.
    page.LoadSettings(FALSE);
    // Any result but 1 counts as incomplete, and no report is written from partial values.
    if (page.Compute(0, 0) != 1) {
      // The report holds every property: say which could not be had.
      const MassPropsResult* r = page.GetResult();
      // Without a result no bit counts as computed, which leads to the "no geometry" answer below.
      const uint32_t computed = r ? r->nComputed : 0;
      CString missing;
      // The names are joined without their leading dots: ".Volume" and ".Mass" become "Volume,
      // Mass".
      for (const std::string& e : page.GetErrors()) {
        CString name = e.c_str();
        name.TrimLeft(".");
        missing += (missing.IsEmpty() ? "" : ", ") + name;
      }
      // The tests run from the general to the particular. With no bit of 0x5F set, nothing usable
      // was computed. A value of 0x04 passes this test and is caught by the next one, which needs
      // 0x04 set and 0x01 clear. Anything else is answered with the list of names.
      if (!(computed & 0x5F)) return fail("the model has no geometry to compute its mass properties of");
      if ((computed & 0x04) && !(computed & 0x01))
        return fail("the model holds no closed solid: only its area can be computed, and the report needs its volume, "
                    "mass and inertia too");
      return fail("these mass properties could not be computed: " + (missing.IsEmpty() ? CString("some") : missing));
    }
    // The file is touched only after a complete computation, so a failure above leaves an existing
    // report as it was.
    if (!page.SaveReport(path)) return fail(CString("the report cannot be written to \"") + path + "\"");
    return TRUE;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return fail("the engine failed to compute them");
  }
}

// A view without a model, an empty path and an engine error all give 0; otherwise the result is
// that of WriteCSV.
int CNyxView::Export3DBom(LPCSTR path) {
  if (!Is3D() || !path || !*path) return 0;
  try {
    C3DBom bom(static_cast<IPanConvertView*>(this));
    return bom.WriteCSV(path);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 0;
  }
}
