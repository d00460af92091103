// The mass properties of a 3D view's selection and their text report.
#include "MassPropDlg.h"

#include <DOLVControl.h>
#include <ctlbase/panquery.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

void CNyxMassPropDlg::LoadUnitSettings() { m_nUnits = m_pView ? m_pView->GetDocumentUnits() : 0; }

bool QuerySelectionMassProperties(IPanConvertView* view, int accuracy, bool needSelection,
                                  DOLV_MassPropsRequest& result, int& bodies) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return false;
  std::vector<PanNodeRef> nodes;
  view->GetSelectedNodes(nodes, FALSE);
  if (needSelection && nodes.empty()) return false;
  std::vector<DOLV_EntityItem> items;
  for (const PanNodeRef& n : nodes) items.push_back({uint32_t(n.id), nullptr});
  bodies = int(items.size());
  result = DOLV_MassPropsRequest{};
  result.nCount = int32_t(items.size());
  result.pEntities = items.empty() ? nullptr : items.data();
  result.nMode = accuracy;
  try {
    control->GetMassProperties(result);
  } catch (CDOLVException*) {
    return false;
  }
  result.pEntities = nullptr;
  result.nCount = bodies;
  return true;
}

bool CNyxMassPropDlg::Compute(int accuracy) {
  m_bComputed = false;
  if (!QuerySelectionMassProperties(m_pView, accuracy, false, m_result, m_nBodies)) return false;
  if (m_result.nStatus & PAN_MASS_EMPTY) return false;
  m_bComputed = true;
  return true;
}

std::string CNyxMassPropDlg::FormatReport() const {
  if (!m_bComputed) return std::string();
  std::string out;
  char line[256];
  auto add = [&](const char* format, auto... values) {
    std::snprintf(line, sizeof line, format, values...);
    out += line;
  };
  const DOLV_MassPropsRequest& r = m_result;
  add("Mass properties of %s\n", m_nBodies ? "the selection" : "the whole model");
  add("Entities: %d\n", m_nBodies);
  add("Length unit code: %d\n", m_nUnits);
  add("Volume: %.6g\n", r.dValues[0]);
  add("Surface area: %.6g\n", r.dValues[1]);
  add("Mass: %.6g\n", r.dValues[2]);
  add("Density: %.6g\n", r.dValues[3]);
  add("Center of mass: %.6g, %.6g, %.6g\n", r.points[0].x, r.points[0].y, r.points[0].z);
  add("Center of area: %.6g, %.6g, %.6g\n", r.points[1].x, r.points[1].y, r.points[1].z);
  for (int i = 0; i < 3; ++i)
    add("Principal axis %d: %.6g, %.6g, %.6g\n", i + 1, r.axes[i].x, r.axes[i].y, r.axes[i].z);
  for (int i = 0; i < 3; ++i)
    add("Inertia row %d: %.6g, %.6g, %.6g\n", i + 1, r.matrix[i][0], r.matrix[i][1], r.matrix[i][2]);
  if (r.nStatus & PAN_MASS_OPEN) out += "Note: open geometry encloses no volume and is not counted.\n";
  if (r.nStatus & PAN_MASS_NONMANIFOLD) out += "Note: edges are shared by three or more triangles.\n";
  return out;
}

bool CNyxMassPropDlg::SaveReport(const char* path) const {
  if (!m_bComputed || !path || !*path) return false;
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path temporary = target;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << FormatReport();
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}
