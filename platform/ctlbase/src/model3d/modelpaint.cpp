// The window's 3D picture: its camera and the shaded model painted into the
// window's device context.
#include <wingdi.h>

#include <cmath>

#include "engine.h"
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
  if (!w->doc->model) {
    error = PAN_ERR_UNSUPPORTED;
    return true;
  }
  auto* cam = reinterpret_cast<PAN_CtlCamera*>(lp);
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
  req.highlights = &w->highlights;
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
