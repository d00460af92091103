// The engine's 3D compare: a second model imported under a flagged
// assembly, the display modes of the graphical compare request (either
// model alone, or both with bodies coloured by their compare state) and the
// identical-part question about two bodies.
#include <cmath>
#include <cstring>
#include <set>

#include "ctlbase/pandesign.h"
#include "engine.h"
#include "model3d/modelmsgs.h"
#include "model3d/vec.h"
#include "viewcore/pan3dcompare.h"
#include "win32/utf8.h"

namespace ctlbase::model3d {
namespace {

bool InSecondModel(const Node* n) {
  for (; n; n = n->parent)
    if (n->treeFlags & PAN_TREEFLAG_COMPAREMODEL) return true;
  return false;
}

LRESULT ImportFile(EngineWindow* w, PAN_CtlImportFile& r) {
  // A cached rendition is read in the file's place.
  const std::u16string& from = r.wszMetafile.empty() ? r.wszPath : r.wszMetafile;
  const std::string path = nyx::win32::utf16FieldToUtf8(from.c_str(), from.size());
  ImportedModel done;
  zeph::PAN_CtlSetFile resolver{};
  resolver.pfnResolveResources = r.pfnResolveResources;
  resolver.pContext = r.pContext;
  resolver.pTracker = r.pTracker;
  if (!ImportModel(w, path, r.nParentID, r.nCompare == 1 ? PAN_TREEFLAG_COMPAREMODEL : 0, r.pFileInfo, done,
                   &resolver))
    return PAN_IMPORTDESIGN_FAILED;
  if (r.pFileInfo && r.pFileInfo->nPages > 0) r.pFileInfo->Insert.nPage = 1;
  r.nRootID = done.rootId;
  r.nPage = uint32_t(done.pages);
  return 0;
}

// What a display mode shows: the nodes of its lists (mode 0 the first
// model's, 1 the second's, 2 both); without lists, mode 0 everything but
// the imported models and mode 1 only them. Every node that neither is
// shown nor holds a shown node is hidden; the nodes hidden before are shown
// again first.
void ApplyDisplayMode(EngineWindow* w, IVec3DGraphicalCompareRequest& r) {
  Model& model = OwnModel(*w->doc);
  for (uint32_t id : w->compareHidden)
    if (Node* n = model.Find(id, nullptr)) n->visible = true;
  w->compareHidden.clear();
  w->compareColors.clear();
  const int mode = r.GetDisplayMode();
  w->compareMode = mode;
  std::set<uint32_t> shown;
  const bool listed = !r.GetFirstNodes().empty() || !r.GetSecondNodes().empty();
  if (mode == 0 || mode == 2) shown.insert(r.GetFirstNodes().begin(), r.GetFirstNodes().end());
  if (mode == 1 || mode == 2) shown.insert(r.GetSecondNodes().begin(), r.GetSecondNodes().end());
  auto isShown = [&](const Node& n) {
    if (listed) return shown.count(n.id) != 0;
    if (mode == 2) return true;
    return (mode == 1) == InSecondModel(&n);
  };
  // True when the node or a node below it is shown.
  auto walk = [&](auto& self, Node& n) -> bool {
    if (isShown(n)) return true;
    bool any = false;
    for (auto& c : n.children) any = self(self, *c) || any;
    if (!any && n.visible) {
      n.visible = false;
      w->compareHidden.push_back(n.id);
    }
    return any;
  };
  for (auto& c : model.Root().children) walk(walk, *c);
  if (mode == 2) {
    for (const auto& [id, state] : r.GetBodyStates()) {
      const Node* n = model.Find(id, nullptr);
      if (!n) continue;
      COLORREF c = state == 0   ? r.GetBlueColor()
                   : state == 1 ? r.GetRedColor()
                   : state == 2 ? r.GetGreenColor()
                                : (InSecondModel(n) ? r.GetGreenColor() : r.GetRedColor());
      w->compareColors[id] = c & 0xFFFFFF;
    }
  }
  RedrawModel(w);
}

// Solves the 4x4 system a x = b (b has three columns) by elimination with
// partial pivoting; false when it is singular.
bool Solve4(double a[4][4], double b[4][3]) {
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-12) return false;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c] / a[c][c];
      for (int k = 0; k < 4; ++k) a[r][k] -= f * a[c][k];
      for (int k = 0; k < 3; ++k) b[r][k] -= f * b[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k) b[r][k] /= a[r][r];
  return true;
}

// The rigid motion T with pa[i] * T = pb[i] for every point (within tol);
// false when there is none. Points that all lie in a plane allow only a
// translation to be found.
bool RigidMotion(const std::vector<Vec3>& pa, const std::vector<Vec3>& pb, double tol, CPanTransform& t) {
  t = CPanTransform();
  if (pa.empty()) return true;
  Vec3 d = pb[0] - pa[0];
  bool translated = true;
  for (size_t i = 0; i < pa.size() && translated; ++i) translated = Dist2(pb[i] - pa[i], d) <= tol * tol;
  if (translated) {
    t = CPanTransform::Translation(d.x, d.y, d.z);
    return true;
  }
  // Least squares over [p 1] * M = q, then checked for a rotation.
  double ata[4][4] = {}, atb[4][3] = {};
  for (size_t i = 0; i < pa.size(); ++i) {
    double row[4] = {pa[i].x, pa[i].y, pa[i].z, 1};
    double q[3] = {pb[i].x, pb[i].y, pb[i].z};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) ata[r][c] += row[r] * row[c];
      for (int c = 0; c < 3; ++c) atb[r][c] += row[r] * q[c];
    }
  }
  if (!Solve4(ata, atb)) return false;
  CPanTransform m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = atb[r][c];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += m.m[i][k] * m.m[j][k];
      if (std::fabs(dot - (i == j ? 1 : 0)) > 1e-6) return false;
    }
  for (size_t i = 0; i < pa.size(); ++i)
    if (Dist2(Apply(m, pa[i]), pb[i]) > tol * tol) return false;
  t = m;
  return true;
}

// Two bodies are identical when their meshes have the same triangles and
// their points coincide after one rigid motion in the bodies' own
// coordinates; the motion reported carries the first body's mesh onto the
// second's (the identity for equal meshes).
void DetectIdentical(EngineWindow* w, IVec3DIdentDetectRequest& r) {
  const Model& model = *w->doc->model;
  const Node* a = model.Find(r.GetFirstNode(), nullptr);
  const Node* b = model.Find(r.GetSecondNode(), nullptr);
  if (!a || !b || a->kind != NodeKind::Body || b->kind != NodeKind::Body || !a->mesh || !b->mesh) return;
  const Mesh& ma = *a->mesh;
  const Mesh& mb = *b->mesh;
  if (ma.points.size() != mb.points.size() || ma.triangles != mb.triangles) return;
  Box box;
  for (const Vec3& p : ma.points) box.Add(p);
  double size = box.Empty() ? 0 : Length(box.hi - box.lo);
  CPanTransform t;
  if (!RigidMotion(ma.points, mb.points, std::max(size * 1e-9, 1e-12), t)) return;
  r.SetIdentical(true);
  r.SetTransform(t);
}

}  // namespace

const std::map<uint32_t, COLORREF>& ShownColors(EngineWindow* w) {
  w->shownColors = w->highlights;
  if (w->selectionDoc == w->doc.get() && w->selectionPage == w->page)
    for (uint32_t id : w->selection) w->shownColors.emplace(id, RGB(255, 0, 0));
  for (const auto& [id, c] : w->compareColors) w->shownColors.emplace(id, c);
  return w->shownColors;
}

bool HandleCompareMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  if (msg != PAN_CTLM_IMPORTFILE && msg != PAN_CTLM_GRAPHICALCOMPARE3D) return false;
  result = 0;
  error = PAN_ERR_NONE;
  if (!lp) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  if (!w->doc || !w->doc->model) {
    error = w->doc ? PAN_ERR_UNSUPPORTED : PAN_ERR_NODOCUMENT;
    if (msg == PAN_CTLM_IMPORTFILE) result = PAN_IMPORTDESIGN_FAILED;
    return true;
  }
  if (msg == PAN_CTLM_IMPORTFILE) {
    result = wp == 0 ? ImportFile(w, *reinterpret_cast<PAN_CtlImportFile*>(lp)) : PAN_IMPORTDESIGN_FAILED;
    return true;
  }
  if (wp == 0) ApplyDisplayMode(w, *reinterpret_cast<IVec3DGraphicalCompareRequest*>(lp));
  else if (wp == 1) DetectIdentical(w, *reinterpret_cast<IVec3DIdentDetectRequest*>(lp));
  else error = PAN_ERR_BADPARAM;
  return true;
}

}  // namespace ctlbase::model3d
