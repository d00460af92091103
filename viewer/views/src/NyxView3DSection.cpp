// The main view's section-plane commands: the section bar, removing,
// enabling, inverting, both sides and edges only, all through one walk over
// the planes of the selected nodes.
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ModelCommands3D.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <SecConvert.h>
#include <afxdlgs.h>
#include <Tool3DDialogs.h>
#include <ctlbase/panmodel.h>
#include <uilang.h>

#include <filesystem>
#include <vector>


// Handles the section commands by sending numbered codes through SectionPlanes to the planes of
// the selected nodes. Codes 6 to 9 ask for a state, and the other codes change it. An update
// handler greys its item when the answer is -1, and a switching command asks first and then sends
// the code for the opposite state. Inverting, both sides and edges only are greyed while the
// section bar is visible. The export asks for a path or takes one, lets a DXF or DWG writer do the
// work and can explain a failure.
BOOL CNyxView::IsSectionBarVisible() const {
  return m_pSectionDlgBar && m_pSectionDlgBar->GetSafeHwnd() && m_pSectionDlgBar->IsWindowVisible();
}

// The selection is fetched on each call, so a state always belongs to the nodes selected now.
// Engine errors may come through as CDOLVException, which the switching commands catch.
int CNyxView::SectionPlanes(int code) {
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  BOOL shaded = ShadedSectionFaces();
  return SectionPlaneCommand(GetViewControl(), std::move(nodes), code, shaded != FALSE);
}

// ---- Commands ---------------------------------------------------------------------------------

void CNyxView::OnUpdateView3DSection(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  ui->SetCheck(IsSectionBarVisible() ? 1 : 0);
}

void CNyxView::OnView3DSection() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DSection, ID_VIEW3D_SECTION)) return;
  CreateSectionDlgBar();
}

void CNyxView::OnUpdateView3DClearSection(CCmdUI* ui) {
  // The walk over the planes stands last, so it is skipped when the cheaper tests already fail.
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsInteractive(0) && SectionPlanes(6) != -1);
}

void CNyxView::OnView3DClearSection() {
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  ClearSectionPlanes(GetViewControl(), std::move(nodes));
}

void CNyxView::OnUpdateView3DInvertSection(CCmdUI* ui) {
  // A visible bar gives -1 without a walk, which greys and unchecks the item.
  int reversed = IsSectionBarVisible() ? -1 : SectionPlanes(7);
  ui->Enable(reversed != -1 && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  // Greater than 0 rather than not 0, as -1 must not set the check mark.
  ui->SetCheck(reversed > 0 ? 1 : 0);
}

void CNyxView::OnView3DInvertSection() {
  try {
    int reversed = SectionPlanes(7);
    // State 0 sends 1 to invert, and any other state sends 100 to undo it. Both sides (3 and 300)
    // and edges only (2 and 200) follow the same pattern.
    if (reversed != -1) SectionPlanes(reversed ? 100 : 1);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::OnUpdateView3DEnDisableSection(CCmdUI* ui) {
  int state = SectionPlanes(6);
  ui->Enable(state != -1 && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  ui->SetCheck(state == 1 ? 1 : 0);
}

void CNyxView::OnView3DEnDisableSection() {
  try {
    int state = SectionPlanes(6);
    // Enabling and disabling have their own pair: state 0 sends 4, state 1 sends 5.
    SectionPlanes(state != 0 ? 5 : 4);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::OnUpdateView3DShowBothSections(CCmdUI* ui) {
  int both = IsSectionBarVisible() ? -1 : SectionPlanes(8);
  ui->Enable(both != -1 && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  ui->SetCheck(both == 1 ? 1 : 0);
}

void CNyxView::OnView3DShowBothSections() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DShowBothSections, ID_VIEW3D_SHOWBOTH)) return;
  try {
    int both = SectionPlanes(8);
    if (both != -1) SectionPlanes(both ? 300 : 3);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::OnUpdateView3DEdgesOnlySection(CCmdUI* ui) {
  int edges = IsSectionBarVisible() ? -1 : SectionPlanes(9);
  ui->Enable(edges != -1 && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  ui->SetCheck(edges == 1 ? 1 : 0);
}

void CNyxView::OnView3DEdgesOnlySection() {
  try {
    int edges = SectionPlanes(9);
    if (edges != -1) SectionPlanes(edges ? 200 : 2);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::OnUpdateView3DSectionExport(CCmdUI* ui) {
  // Other kinds of file leave the item as it is.
  if (m_fileInfo.nType != PAN_KIND_VECTOR) return;
  ui->Enable(SectionPlanes(6) != -1 && IsCommandAllowed(ui->m_nID));
}

void CNyxView::OnView3DSectionExport() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DSectionExport, ID_VIEW3D_SECTIONEXPORT)) return;
  ExportSectionCurves(nullptr);
}

// Returns TRUE only when a writer reports success; cancelling the dialog gives FALSE and leaves
// why untouched. A given path skips the dialog. The caller may pass null for why.
int CNyxView::ExportSectionCurves(LPCSTR path, CString* why) {
  CString file = path ? path : "";
  DWORD kind = 1;
  if (file.IsEmpty()) {
    CFileDialog ask(FALSE, "dxf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Drawing Interchange File Format (*.dxf)|*.dxf|AutoCad R14 (*.dwg)|*.dwg||",
                    GetSafeHwnd() ? this : nullptr);
    CString title = CTranslationUtils::sTranslate("IDS_3DSECTION_EXPORT", "Export Section");
    // The dialog structure keeps only the pointer, so the string must live until DoModal returns.
    ask.m_ofn.lpstrTitle = title;
    if (ask.DoModal() != IDOK) return FALSE;
    file = ask.GetPathName();
    // The filter index counts from 1 in the order of the filter text: 1 is DXF and 2 is DWG. The
    // chosen filter decides the format, not the ending the user typed.
    kind = ask.m_ofn.nFilterIndex;
  } else if (file.GetLength() > 4 && file.Right(4).CompareNoCase(".dwg") == 0) {
    // A given path is judged by its ending in upper or lower case: part.DWG becomes 2, while
    // part.dxf or a name without an ending stays 1.
    kind = 2;
  }
  // The writers' own answers: a section without curves or an unwritable
  // path replaces nothing and is not reported as written.
  int written = FALSE;
  if (kind == 1) {
    CSecConvert_DXF dxf(file, GetViewControl(), this);
    written = dxf.Convert() ? TRUE : FALSE;
  } else if (kind == 2) {
    CSecConvert_DWG dwg(file, GetViewControl(), this);
    written = dwg.Export(14) ? TRUE : FALSE;
    // Set before the general reasons below, which are filled in only while the text is empty.
    if (!written && why && !dwg.IsLibraryReady()) *why = "the drawing library that writes DWG is not there";
  }
  if (!written && why && why->IsEmpty()) {
    // What is missing: a plane that cuts, a section it cuts, or a place to
    // write to.
    int planes = -1;
    // If the planes cannot be read, -1 remains and counts as no cutting plane.
    try {
      planes = SectionPlanes(6);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path((LPCSTR)file).parent_path();
    std::error_code ec;
    // Tested in this order because each later message assumes that the earlier causes are ruled
    // out. A bare file name has an empty parent path and is checked against the current folder;
    // the error code keeps the check from throwing.
    if (planes != 1)
      *why = "no section plane cuts the model: choose a cut on the section bar first (SECTION CUT 1)";
    else if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
      *why = "its folder does not exist";
    else
      *why = "the section planes cut nothing of the model shown";
  }
  return written;
}
