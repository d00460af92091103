// The window's 3D picture: its camera and the shaded model painted into the
// window's device context.
#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine.h"
#include "model3d/brep.h"
#include "model3d/geometry.h"
#include "model3d/glview.h"
#include "model3d/modelmsgs.h"
#include "model3d/vec.h"
#include "viewcore/attribkeys.h"

namespace ctlbase::model3d {
namespace {

Vec3 ToVec(const tagPAN_Point& p) { return {p.x, p.y, p.z}; }

bool FiniteVec(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A camera the picture can be made with: finite, the eye away from the
// target and the up direction not along the line of sight.
bool UsableCamera(const PAN_CtlCamera& c) {
  Vec3 eye = ToVec(c.position), target = ToVec(c.target), up = ToVec(c.up);
  if (!FiniteVec(eye) || !FiniteVec(target) || !FiniteVec(up)) return false;
  Vec3 sight = target - eye;
  double ls = Length(sight), lu = Length(up);
  if (!(ls > 0) || !(lu > 0)) return false;
  return Length(Cross(sight, up)) > 1e-9 * ls * lu;
}

double Translucency(const EngineWindow* w, const Model& model, uint32_t id) {
  for (const Node* n = model.Find(id, nullptr); n; n = n->parent) {
    auto at = w->nodeAttribs.find(n->id);
    if (at == w->nodeAttribs.end()) continue;
    auto v = at->second.find(DOLV_ATTRIB_TRANSLUCENCY);
    if (v == at->second.end()) continue;
    if (const double* d = boost::any_cast<double>(&v->second)) return *d;
  }
  return 1.0;
}

// The display mode a node is drawn in: its own, else the nearest one up
// the tree, else the whole model's; 0 when none was set.
uint32_t DisplayMode(const EngineWindow* w, const Model& model, uint32_t id) {
  auto modeOf = [](const std::map<std::string, boost::any>& attribs, uint32_t& mode) {
    auto v = attribs.find(DOLV_ATTRIB_DISPLAY_MODE);
    if (v == attribs.end()) return false;
    if (const auto* u = boost::any_cast<uint32_t>(&v->second)) mode = *u;
    else if (const auto* l = boost::any_cast<unsigned long>(&v->second)) mode = uint32_t(*l);
    else if (const auto* i = boost::any_cast<int>(&v->second)) mode = uint32_t(*i);
    else if (const auto* sl = boost::any_cast<long>(&v->second)) mode = uint32_t(*sl);
    else return false;
    return true;
  };
  uint32_t mode = 0;
  for (const Node* n = model.Find(id, nullptr); n; n = n->parent) {
    auto at = w->nodeAttribs.find(n->id);
    if (at != w->nodeAttribs.end() && modeOf(at->second, mode)) return mode;
  }
  return modeOf(w->modelAttribs, mode) ? mode : 0;
}

// The mesh resolution a node is drawn with: its own, else the nearest one
// up the tree, else the whole model's; -1 when none was set.
int MeshLevel(const EngineWindow* w, const Model& model, uint32_t id) {
  auto levelOf = [](const std::map<std::string, boost::any>& attribs, int& level) {
    auto v = attribs.find(DOLV_ATTRIB_MESH_RESOLUTION);
    if (v == attribs.end()) return false;
    if (const auto* c = boost::any_cast<unsigned char>(&v->second)) level = *c;
    else if (const auto* i = boost::any_cast<int>(&v->second)) level = *i;
    else return false;
    return true;
  };
  int level = -1;
  for (const Node* n = model.Find(id, nullptr); n; n = n->parent) {
    auto at = w->nodeAttribs.find(n->id);
    if (at != w->nodeAttribs.end() && levelOf(at->second, level)) return level;
  }
  return levelOf(w->modelAttribs, level) ? level : -1;
}

}  // namespace

bool ShowsModelPage(const EngineWindow* w) {
  return w->doc && w->doc->model && w->doc->model->ownPage && w->block == 0 && w->page == w->doc->model->page &&
         !w->turned;
}

PAN_CtlCamera WindowCamera(const EngineWindow* w) {
  if (w->hasCamera) return w->camera;
  if (!w->doc || !w->doc->model) return PAN_CtlCamera{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}};
  ViewCamera top = TopCamera(*w->doc->model);
  return PAN_CtlCamera{{top.eye[0], top.eye[1], top.eye[2]},
                       {top.target[0], top.target[1], top.target[2]},
                       {top.up[0], top.up[1], top.up[2]}};
}

CPanTransform ModelViewTurn(const EngineWindow* w) {
  if (!w->hasCamera) return CPanTransform();  // from above: the page's own x and y
  return CameraTurn(w->camera);
}

CPanRange ModelPageRange(const EngineWindow* w) {
  const Model& model = *w->doc->model;
  CPanRange r = model.page >= 1 && model.page <= int(w->doc->pages.size())
                    ? w->doc->pages[size_t(model.page - 1)].extents
                    : CPanRange({0, 0, 0}, {1, 1, 0});
  const Box box = WorldBox(model.Root());
  if (!box.Empty()) r.low.z = box.lo.z, r.high.z = box.hi.z;
  return r;
}

CPanRange ModelPageExtents(const EngineWindow* w) {
  CPanRange r = ModelPageRange(w);
  // As a drawing's extents: a hundredth of the larger side about the model,
  // so that a picture of the whole page keeps the model off its edges.
  const double pad = std::max(r.Width(), r.Height()) * 0.01;
  if (std::isfinite(pad) && pad > 0) r.low.x -= pad, r.low.y -= pad, r.high.x += pad, r.high.y += pad;
  return r;
}

CPanRange TurnedModelPageRange(const EngineWindow* w) {
  CPanRange r = ModelPageRange(w);
  if (!w->hasCamera) {
    // From above the page lies as the document gives it.
    r.low.z = r.high.z = 0;
    return r;
  }
  r.Transform(ModelViewTurn(w));
  // A model seen edge-on keeps some breadth.
  const double least = std::max(r.Width(), r.Height()) / 100;
  if (r.Width() < least) r.low.x -= least / 2, r.high.x += least / 2;
  if (r.Height() < least) r.low.y -= least / 2, r.high.y += least / 2;
  return r;
}

void AimModelView(EngineWindow* w, const CPanRange* size) {
  if (!size || !(size->Width() > 0) || !(size->Height() > 0)) {
    w->extents = TurnedModelPageRange(w);
    return;
  }
  const PAN_CtlCamera c = WindowCamera(w);
  const CPanPoint at = ModelViewTurn(w).Apply({c.target.x, c.target.y, c.target.z});
  const double hw = size->Width() / 2, hh = size->Height() / 2;
  w->extents = CPanRange({at.x - hw, at.y - hh, 0}, {at.x + hw, at.y + hh, 0});
}

bool TurnModelToMatrix(EngineWindow* w, const CPanTransform& m) {
  // The columns of a view matrix (p' = p * M): its x axis, its y axis and
  // the direction towards the eye.
  const Vec3 up{m.m[0][1], m.m[1][1], m.m[2][1]}, back{m.m[0][2], m.m[1][2], m.m[2][2]};
  if (!Finite(up) || !Finite(back) || !(Length(back) > 0) || !(Length(Cross(up, back)) > 0)) return false;
  const PAN_CtlCamera now = WindowCamera(w);
  const Vec3 target = ToVec(now.target);
  double distance = Length(ToVec(now.position) - target);
  if (!(distance > 0)) distance = 1;
  const Vec3 eye = target + back * (distance / Length(back));
  w->camera = PAN_CtlCamera{{eye.x, eye.y, eye.z}, now.target, {up.x, up.y, up.z}};
  w->hasCamera = true;
  AimModelView(w, nullptr);
  return true;
}

namespace {

// The picture's camera and window from the device mapping of the turned
// coordinates: the device's centre, right and up directions carried back
// into the model, so that the zoom, pan, rotation and flip of the window
// show as they do on a page.
bool ModelViewRequest(const EngineWindow* w, const CPanTransform& toDevice, const RECT& dest, GlViewRequest& req) {
  CPanTransform back;
  if (!toDevice.Inverse(back)) return false;
  const CPanTransform turn = ModelViewTurn(w);
  CPanTransform unturn;
  if (!turn.Inverse(unturn)) return false;
  auto toModel = [&](const Vec3& v) {
    const CPanPoint a = unturn.Apply({v.x, v.y, v.z}), o = unturn.Apply({0, 0, 0});
    return Vec3{a.x - o.x, a.y - o.y, a.z - o.z};
  };
  const double cx = (dest.left + dest.right) / 2.0, cy = (dest.top + dest.bottom) / 2.0;
  const CPanPoint o = back.Apply({cx, cy, 0}), ox = back.Apply({cx + 1, cy, 0}), oy = back.Apply({cx, cy - 1, 0});
  const Vec3 rx{ox.x - o.x, ox.y - o.y, 0}, uy{oy.x - o.x, oy.y - o.y, 0};
  const double px = Length(rx), py = Length(uy);  // model units per pixel
  if (!(px > 0) || !(py > 0) || !std::isfinite(px) || !std::isfinite(py)) return false;
  const Vec3 right = toModel(rx * (1 / px)), up = toModel(uy * (1 / py)), toEye = toModel({0, 0, 1});
  const PAN_CtlCamera c = WindowCamera(w);
  const Vec3 target = ToVec(c.target);
  double distance = Length(ToVec(c.position) - target);
  if (!(distance > 0)) distance = 1;
  // The picture's centre at the depth of the camera's target.
  const CPanPoint depth = turn.Apply({target.x, target.y, target.z});
  const CPanPoint centre = unturn.Apply({o.x, o.y, depth.z});
  const Vec3 eye = Vec3{centre.x, centre.y, centre.z} + toEye * distance;
  req.camera = {{eye.x, eye.y, eye.z}, {centre.x, centre.y, centre.z}, {up.x, up.y, up.z}};
  const double hw = px * req.width / 2, hh = py * req.height / 2;
  req.left = -hw, req.right = hw, req.bottom = -hh, req.top = hh;
  // A flipped window shows the model mirrored.
  if (Dot(Cross(toEye * -1, up), right) < 0) std::swap(req.left, req.right);
  // A point at a whole device coordinate lights the pixel there, as the
  // device context draws it: OpenGL's pixel centres sit half a pixel on.
  const double sx = (req.right - req.left) / req.width, sy = (req.top - req.bottom) / req.height;
  req.left -= sx / 2, req.right -= sx / 2;
  req.bottom += sy / 2, req.top += sy / 2;
  return true;
}

}  // namespace

bool HandleCameraMessage(EngineWindow* w, UINT msg, WPARAM, LPARAM lp, LRESULT& result, int& error) {
  if (msg != PAN_CTLM_SETCAMERA && msg != PAN_CTLM_GETCAMERA) return false;
  result = 0;
  error = PAN_ERR_NONE;
  if (!lp) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  if (!w->doc) {
    error = PAN_ERR_NODOCUMENT;
    return true;
  }
  auto* cam = reinterpret_cast<PAN_CtlCamera*>(lp);
  if (!w->doc->model) {
    // 3D data on a page: the camera turns the page's view direction.
    if (!(w->doc->hints & PAN_HINT_3DMODEL)) {
      error = PAN_ERR_UNSUPPORTED;
    } else if (msg == PAN_CTLM_GETCAMERA) {
      *cam = WindowCamera(w);
    } else if (!UsableCamera(*cam)) {
      error = PAN_ERR_BADPARAM;
    } else {
      w->camera = *cam;
      w->hasCamera = true;
      TurnPageToCamera(w, *cam);
    }
    return true;
  }
  if (msg == PAN_CTLM_GETCAMERA) {
    *cam = WindowCamera(w);
    return true;
  }
  if (!UsableCamera(*cam)) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  // The window keeps its size, now around the camera's target.
  w->camera = *cam;
  w->hasCamera = true;
  const CPanRange size = w->extents;
  AimModelView(w, &size);
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return true;
}

bool PaintModelView(EngineWindow* w, HDC hdc, const CPanTransform& toDevice, const RECT& dest) {
  // B-rep bodies are drawn meshed at the resolution the viewer set for them.
  TessellateBreps(*w->doc->model, [w](uint32_t id) { return MeshLevel(w, *w->doc->model, id); });
  const Model& model = *w->doc->model;
  GlViewRequest req;
  req.width = dest.right - dest.left;
  req.height = dest.bottom - dest.top;
  if (req.width <= 0 || req.height <= 0) return true;
  if (!ModelViewRequest(w, toDevice, dest, req)) return false;
  req.background = w->bg;
  // Selected nodes are drawn highlighted (red) unless a show request gave
  // them a colour of their own.
  req.highlights = &ShownColors(w);
  // A compare colours whole bodies by their state, faces as well as edges.
  req.faceColors = &w->compareColors;
  req.displayMode = [w, &model](uint32_t id) { return DisplayMode(w, model, id); };
  req.meshLevel = [w, &model](uint32_t id) { return MeshLevel(w, model, id); };
  for (const auto& [node, items] : w->sections)
    for (const PAN_CtlDisplayItem& it : items) {
      if (it.nState != PAN_SECTION_ENABLED) continue;
      CutPlane p;
      p.node = node;
      double sign = (it.nFlags & PAN_SECTION_REVERSED) ? -1 : 1;
      p.point[0] = it.point.x, p.point[1] = it.point.y, p.point[2] = it.point.z;
      p.normal[0] = sign * it.normal.x, p.normal[1] = sign * it.normal.y, p.normal[2] = sign * it.normal.z;
      req.planes.push_back(p);
    }
  req.translucency = [w, &model](uint32_t id) { return Translucency(w, model, id); };
  std::vector<ViewLight> lights;
  if (WindowLights(w, lights, req.ambient)) req.lights = &lights;
  // The engine's 3D drawing hook: the owner draws its feedback into the
  // picture (PAN_CTLN_PAINTED with w 1).
  req.drawHook = [w] {
    if (w->notifyProc) w->notifyProc(w->hwnd, PAN_CTLN_PAINTED, 1, 0);
  };
  std::vector<uint8_t> bgra;
  std::string why;
  if (!RenderModelView(model, req, bgra, &why)) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = req.width;
  bmi.bmiHeader.biHeight = -req.height;  // top-down rows
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(hdc, dest.left, dest.top, DWORD(req.width), DWORD(req.height), 0, 0, 0, UINT(req.height),
                    bgra.data(), &bmi, DIB_RGB_COLORS);
  return true;
}

}  // namespace ctlbase::model3d

namespace ctlbase::model3d {

void MapModelPoint(EngineWindow* w, tagPAN_Point& p, bool toWorld, const RECT&, const CPanTransform& plan) {
  const Model& model = *w->doc->model;
  const PAN_CtlCamera c = WindowCamera(w);
  const Vec3 target = ToVec(c.target);
  // Depth 0 is the near side of the model's box, 1 the far side, measured
  // along the turned z (towards the eye) from the camera's target.
  Box box = WorldBox(model.Root());
  double reach = box.Empty() ? 1.0 : Length(box.Centre() - target) + Length(box.hi - box.lo) * 0.5 + 1e-9;
  const CPanTransform turn = ModelViewTurn(w);
  CPanTransform unturn, back;
  turn.Inverse(unturn);
  plan.Inverse(back);
  const double near = turn.Apply({target.x, target.y, target.z}).z + reach;
  if (toWorld) {
    const CPanPoint q = back.Apply({p.x, p.y, 0});
    const CPanPoint m = unturn.Apply({q.x, q.y, near - 2 * reach * p.z});
    p.x = m.x, p.y = m.y, p.z = m.z;
  } else {
    const CPanPoint t = turn.Apply({p.x, p.y, p.z});
    const CPanPoint d = plan.Apply({t.x, t.y, 0});
    p.x = d.x, p.y = d.y, p.z = (near - t.z) / (2 * reach);
  }
}

}  // namespace ctlbase::model3d
