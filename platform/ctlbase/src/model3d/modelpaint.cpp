// The window's 3D picture: its camera and the shaded model painted into the
// window's device context.
#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine.h"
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
      if (w->hasCamera) *cam = w->camera;
      else *cam = PAN_CtlCamera{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}};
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
    if (w->hasCamera) {
      *cam = w->camera;
    } else {
      ViewCamera top = TopCamera(*w->doc->model);
      cam->position = {top.eye[0], top.eye[1], top.eye[2]};
      cam->target = {top.target[0], top.target[1], top.target[2]};
      cam->up = {top.up[0], top.up[1], top.up[2]};
    }
    return true;
  }
  if (!UsableCamera(*cam)) {
    error = PAN_ERR_BADPARAM;
    return true;
  }
  w->camera = *cam;
  w->hasCamera = true;
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return true;
}

bool PaintModelView(EngineWindow* w, HDC hdc, const CPanRange& shown, const RECT& dest) {
  const Model& model = *w->doc->model;
  GlViewRequest req;
  req.width = dest.right - dest.left;
  req.height = dest.bottom - dest.top;
  if (req.width <= 0 || req.height <= 0) return true;
  ViewCamera top = TopCamera(model);
  if (w->hasCamera) {
    const PAN_CtlCamera& c = w->camera;
    req.camera = {{c.position.x, c.position.y, c.position.z}, {c.target.x, c.target.y, c.target.z},
                  {c.up.x, c.up.y, c.up.z}};
    // The shown rectangle's size around the camera's target.
    double hw = (shown.high.x - shown.low.x) / 2, hh = (shown.high.y - shown.low.y) / 2;
    req.left = -hw, req.right = hw, req.bottom = -hh, req.top = hh;
  } else {
    // From above, as the model page: eye x and y are model x and y about the target.
    req.camera = top;
    req.left = shown.low.x - top.target[0], req.right = shown.high.x - top.target[0];
    req.bottom = shown.low.y - top.target[1], req.top = shown.high.y - top.target[1];
  }
  if (!(req.right > req.left) || !(req.top > req.bottom)) return false;
  // A point at a whole device coordinate lights the pixel there, as the
  // device context draws it: OpenGL's pixel centres sit half a pixel on.
  double px = (req.right - req.left) / req.width, py = (req.top - req.bottom) / req.height;
  req.left -= px / 2, req.right -= px / 2;
  req.bottom += py / 2, req.top += py / 2;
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

void MapModelPoint(EngineWindow* w, tagPAN_Point& p, bool toWorld, const RECT& client, const CPanTransform& plan) {
  const Model& model = *w->doc->model;
  ViewCamera top = TopCamera(model);
  Vec3 eye{top.eye[0], top.eye[1], top.eye[2]}, target{top.target[0], top.target[1], top.target[2]};
  Vec3 up{top.up[0], top.up[1], top.up[2]};
  if (w->hasCamera) {
    eye = ToVec(w->camera.position), target = ToVec(w->camera.target), up = ToVec(w->camera.up);
  }
  Vec3 sight = target - eye;
  sight = sight * (1 / Length(sight));
  // Depth 0 is the near side of the model's box, 1 the far side.
  Box box = WorldBox(model.Root());
  double reach = box.Empty() ? 1.0 : Length(box.Centre() - target) + Length(box.hi - box.lo) * 0.5 + 1e-9;
  if (!w->hasCamera) {
    // Seen from above as the plan lies: x and y are the page's.
    CPanTransform t = plan;
    if (toWorld) {
      CPanTransform back;
      t.Inverse(back);
      t = back;
    }
    CPanPoint q = t.Apply({p.x, p.y, 0});
    double z = toWorld ? target.z + reach - 2 * reach * p.z : (target.z + reach - p.z) / (2 * reach);
    p.x = q.x, p.y = q.y, p.z = z;
    return;
  }
  Vec3 right = Cross(sight, up);
  right = right * (1 / Length(right));
  Vec3 upward = Cross(right, sight);
  CPanTransform back;
  plan.Inverse(back);
  CPanRange shown;
  for (auto c : {CPanPoint(client.left, client.top), CPanPoint(client.right, client.bottom)}) shown.Add(back.Apply(c));
  double width = std::max<double>(1, client.right - client.left);
  double height = std::max<double>(1, client.bottom - client.top);
  double hw = (shown.high.x - shown.low.x) / 2, hh = (shown.high.y - shown.low.y) / 2;
  double cx = client.left + width / 2, cy = client.top + height / 2;
  if (toWorld) {
    double a = (p.x - cx) / width * 2 * hw, b = (cy - p.y) / height * 2 * hh, d = -reach + 2 * reach * p.z;
    Vec3 v = target + right * a + upward * b + sight * d;
    p.x = v.x, p.y = v.y, p.z = v.z;
  } else {
    Vec3 rel = Vec3{p.x, p.y, p.z} - target;
    double a = Dot(rel, right), b = Dot(rel, upward), d = Dot(rel, sight);
    p.x = cx + (hw > 0 ? a / (2 * hw) * width : 0);
    p.y = cy - (hh > 0 ? b / (2 * hh) * height : 0);
    p.z = (d + reach) / (2 * reach);
  }
}

}  // namespace ctlbase::model3d
