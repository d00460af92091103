// The 3D bill of materials: rows of identical parts from the engine's model
// tree, their highlight, and the CSV report with the model-tree section.
#include "Bom3D.h"

#include <panlistctrl.h>

#include <3DLogic.h>
#include <DOLVControl.h>
#include <MassPropDlg.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>
#include <viewcore/vecentity.h>

#include <algorithm>
#include <cstdio>

namespace {

// Groups the parts of a model into rows of identical ones, highlights the parts of chosen rows and
// writes rows and model tree as CSV. Build fills m_rows from the control's tree, and the name,
// selection and report methods work on those rows, so it has to run before them; FormatCSV runs it
// by itself. Rows hold node ids rather than tree pointers and therefore outlive the tree they were
// built from.
CDOLVControl* ControlOf(IPanConvertView* view) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

// Searches each row built so far. Row ids are signed and tree ids unsigned, hence the cast before
// comparing.
bool Placed(const std::vector<C3DBom::Row>& rows, uint32_t id) {
  for (const C3DBom::Row& row : rows)
    for (const PanNodeRef& n : row)
      if (uint32_t(n.id) == id) return true;
  return false;
}

}  // namespace

void C3DBom::Build() {
  CDOLVControl* control = ControlOf(m_pView);
  if (!control) return;
  CPanTreeInfo tree;
  control->GetModelTree(&tree, 2);
  // Without a page at the root the method leaves before the clear, so rows from an earlier run
  // remain.
  if (tree.GetSize() == 0 || !tree.GetAt(0) || tree.GetAt(0)->GetType() != DOLV3D_ENTITY_TYPE_PAGE) return;
  m_rows.clear();
  std::vector<CPanTreeInfo*> candidates;
  CollectTreeNodes(control, tree.GetAt(0), &candidates, true, false);
  for (size_t i = 0; i < candidates.size(); ++i) {
    CPanTreeInfo* head = candidates[i];
    // A candidate that already joined an earlier row does not start its own. For A1, B1, A2, with
    // A2 matching A1, the rows are {A1, A2} and {B1}.
    if (!head || Placed(m_rows, head->GetID())) continue;
    Row row{{int32_t(head->GetID()), 0}};
    // Each later candidate joins one row only: the first whose head it matches.
    for (size_t k = i + 1; k < candidates.size(); ++k) {
      CPanTreeInfo* later = candidates[k];
      if (!later || Placed(m_rows, later->GetID())) continue;
      CollectIdenticalNodes(control, later, head, row, false);
    }
    m_rows.push_back(std::move(row));
  }
}

std::vector<C3DBom::Row>& C3DBom::GetRows(std::vector<Row>& rows) const {
  rows = m_rows;
  return rows;
}

// Joins the names with commas, so a CSV writer has to quote the result, as FormatCSV does.
std::string C3DBom::GetPartNames(const Row& row) const {
  if (!m_pView) return std::string();
  std::string names;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) names += ", ";
    names += m_pView->GetNodeName(row[i].id);
  }
  return names;
}

// Adds to the current highlight without clearing it; clearing is up to the caller.
void C3DBom::SelectParts(const std::vector<int>& rows, bool zoom) {
  CDOLVControl* control = ControlOf(m_pView);
  if (!control) return;
  std::vector<PanNodeRef> nodes;
  for (int index : rows) {
    // One index out of range cancels the whole call before anything is highlighted.
    if (index < 0 || size_t(index) >= m_rows.size()) return;
    nodes.insert(nodes.end(), m_rows[size_t(index)].begin(), m_rows[size_t(index)].end());
  }
  if (nodes.empty()) return;
  BOOL old = m_pView->SuspendTreeSync(TRUE);
  // Tree sync is suspended for all nodes but the last, so with five parts the first four are
  // highlighted without it and the fifth with the earlier setting restored.
  for (size_t i = 0; i + 1 < nodes.size(); ++i) control->HighlightNode(1, uint32_t(nodes[i].id));
  m_pView->SuspendTreeSync(old);
  control->HighlightNode(1, uint32_t(nodes.back().id));
  if (!zoom) return;
  tagPAN_Rect range{};
  m_pView->GetViewRange(range, 3, &nodes);
  control->SetViewExtents(range);
}

void C3DBom::WriteModelTreeNode(std::string& out, const CPanTreeInfo* node, int depth) {
  if (!node || !m_pView) return;
  // A page writes no line and adds no depth; its children take its place.
  if (node->GetType() == DOLV3D_ENTITY_TYPE_PAGE) {
    for (int i = 0; i < node->GetSize(); ++i) WriteModelTreeNode(out, node->GetAt(i), depth);
    return;
  }
  // The node's placement in its parent, as the tree gives it.
  const CPanTransform& t = node->GetTransform();
  std::string line = CPanListCtrl::QuoteCsv(std::string(size_t(depth) * 2, ' ') + m_pView->GetNodeName(int(node->GetID())));
  char value[64];
  // The outer loop runs over the second index, matching the heading row: m[0][0], m[1][0] and so
  // on, with m[0][3] as the thirteenth value. Change both together.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      std::snprintf(value, sizeof value, ",%f", t.m[i][j]);
      line += value;
    }
  out += line + "\r\n";
  // A part with a single child stays one line; from two children on, each gets its own line.
  const bool descend = node->GetType() == DOLV3D_ENTITY_TYPE_ASSEMBLY ||
                       (node->GetType() == DOLV3D_ENTITY_TYPE_PART && node->GetSize() >= 2);
  if (!descend) return;
  for (int i = 0; i < node->GetSize(); ++i) WriteModelTreeNode(out, node->GetAt(i), depth + 1);
}

bool C3DBom::FormatCSV(std::string& out) {
  Build();
  out = "Count, Part Name\r\n";
  for (const Row& row : m_rows) out += std::to_string(row.size()) + "," + CPanListCtrl::QuoteCsv(GetPartNames(row)) + "\r\n";
  CDOLVControl* control = ControlOf(m_pView);
  // On failure out already holds the count table, so callers must go by the return value.
  if (!control) return false;
  out += "\r\n\r\nModel Tree (With transformation information):\r\n";
  out += "Entity Name,m[0][0],m[1][0],m[2][0],m[3][0],m[0][1],m[1][1],m[2][1],m[3][1],m[0][2],m[1][2],m[2][2],"
         "m[3][2],m[0][3],m[1][3],m[2][3],m[3][3]\r\n";
  CPanTreeInfo tree;
  // The report asks for a tree of its own, with another second argument than Build uses.
  control->GetModelTree(&tree, 0);
  if (tree.GetSize() > 0) WriteModelTreeNode(out, tree.GetAt(0), 0);
  return true;
}

int C3DBom::WriteCSV(const std::string& path) {
  std::string text;
  if (!FormatCSV(text)) return 0;
  return WriteReplacingFile(path, text, m_pView ? m_pView->GetDocumentPath() : std::string()) ? 1 : 0;
}
