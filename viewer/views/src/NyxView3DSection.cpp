// The main view's section-plane commands: the section bar, removing,
// enabling, inverting, both sides and edges only, all through one walk over
// the planes of the selected nodes.
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <SecConvert.h>
#include <afxdlgs.h>
#include <Tool3DDialogs.h>
#include <ctlbase/panmodel.h>
#include <uilang.h>

#include <cstring>
#include <vector>

namespace {

// The planes of one node, copied out of the engine's block (freed here).
std::vector<PAN_CtlDisplayItem> ReadPlanes(CDOLVControl* control, uint32_t node) {
  DOLV_DisplayItemsRequest request{};
  request.nId = node;
  control->GetDisplayItems(request);
  std::vector<PAN_CtlDisplayItem> planes;
  if (request.hItems) {
    if (auto* items = static_cast<const PAN_CtlDisplayItem*>(::GlobalLock(request.hItems))) {
      planes.assign(items, items + request.nItems);
      ::GlobalUnlock(request.hItems);
    }
    ::GlobalFree(request.hItems);
  }
  if (request.hEntities) ::GlobalFree(request.hEntities);
  return planes;
}

bool IsChange(int code) { return (code >= 1 && code <= 5) || code == 100 || code == 200 || code == 300; }

}  // namespace

BOOL CNyxView::IsSectionBarVisible() const {
  return m_pSectionDlgBar && m_pSectionDlgBar->GetSafeHwnd() && m_pSectionDlgBar->IsWindowVisible();
}

int CNyxView::SectionPlanes(int code) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return -1;
  if (!IsChange(code) && (code < 6 || code > 9)) return -1;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  if (nodes.empty()) nodes.push_back(PanNodeRef{0, 0});
  BOOL shaded = AfxGetApp() && AfxGetApp()->GetProfileInt("Options", "SHADEDSECTIONFACE", 0) != 0;
  int result = -1;
  bool enabled = false, disabled = false;
  try {
  for (const PanNodeRef& node : nodes) {
    for (PAN_CtlDisplayItem plane : ReadPlanes(control, node.id)) {
      if (IsChange(code)) {
        int state = PAN_SECTION_LEAVE;
        switch (code) {
          case 1: plane.nFlags = 0x5; break;
          case 2: plane.nFlags = 0x2; break;
          case 3: plane.nFlags = 0xC; break;
          case 4: plane.nFlags = 0x10, state = PAN_SECTION_ENABLED; break;
          case 5: plane.nFlags = 0x10, state = PAN_SECTION_DISABLED; break;
          case 100: plane.nFlags &= ~0x1; break;
          default: plane.nFlags = 0x4; break;  // 200, 300
        }
        if (shaded) plane.nFlags |= PAN_SECTION_SHADED;
        plane.nState = state;
        control->SetDisplayItem(plane);
        continue;
      }
      if (code == 6) {
        if (plane.nState == PAN_SECTION_ENABLED) enabled = true;
        else if (plane.nState == PAN_SECTION_DISABLED) disabled = true;
        continue;
      }
      const int flag = code == 7 ? 0x1 : code == 8 ? 0x8 : 0x2;
      if (plane.nFlags & flag) return 1;
      result = 0;
    }
  }
  } catch (CDOLVException*) {
    // A query that fails finds no plane; a failed change ends its command.
    if (IsChange(code)) throw;
    return -1;
  }
  if (code == 6) return enabled ? 1 : disabled ? 0 : -1;
  return result;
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
  ui->Enable(IsCommandAllowed(ui->m_nID) && IsInteractive(0) && SectionPlanes(6) != -1);
}

void CNyxView::OnView3DClearSection() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  if (nodes.empty()) nodes.push_back(PanNodeRef{0, 0});
  try {
    for (const PanNodeRef& node : nodes) {
      PAN_CtlDisplayItem remove;
      std::memset(&remove, 0, sizeof remove);
      remove.nID = node.id;
      remove.nState = PAN_SECTION_REMOVE;
      remove.nFlags = PAN_SECTION_ALL;
      control->SetDisplayItem(remove);
    }
  } catch (CDOLVException*) {
    // The engine's error ends the command.
  }
}

void CNyxView::OnUpdateView3DInvertSection(CCmdUI* ui) {
  int reversed = IsSectionBarVisible() ? -1 : SectionPlanes(7);
  ui->Enable(reversed != -1 && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
  ui->SetCheck(reversed > 0 ? 1 : 0);
}

void CNyxView::OnView3DInvertSection() {
  try {
    int reversed = SectionPlanes(7);
    if (reversed != -1) SectionPlanes(reversed ? 100 : 1);
  } catch (CDOLVException*) {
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
    SectionPlanes(state != 0 ? 5 : 4);
  } catch (CDOLVException*) {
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
  } catch (CDOLVException*) {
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
  } catch (CDOLVException*) {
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

int CNyxView::ExportSectionCurves(LPCSTR path) {
  CString file = path ? path : "";
  DWORD kind = 1;
  if (file.IsEmpty()) {
    CFileDialog ask(FALSE, "dxf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Drawing Interchange File Format (*.dxf)|*.dxf|AutoCad R14 (*.dwg)|*.dwg||",
                    GetSafeHwnd() ? this : nullptr);
    CString title = CTranslationUtils::sTranslate("IDS_3DSECTION_EXPORT", "Export Section");
    ask.m_ofn.lpstrTitle = title;
    if (ask.DoModal() != IDOK) return FALSE;
    file = ask.GetPathName();
    kind = ask.m_ofn.nFilterIndex;
  } else if (file.GetLength() > 4 && file.Right(4).CompareNoCase(".dwg") == 0) {
    kind = 2;
  }
  // The writers' own answers: a section without curves or an unwritable
  // path replaces nothing and is not reported as written.
  if (kind == 1) {
    CSecConvert_DXF dxf(file, GetViewControl(), this);
    return dxf.Convert() ? TRUE : FALSE;
  }
  if (kind == 2) {
    CSecConvert_DWG dwg(file, GetViewControl(), this);
    return dwg.Export(14) ? TRUE : FALSE;
  }
  return FALSE;
}
