// The 3D lights of an engine window: the two presets, lights set, added and
// removed one by one, the ambient level, and the lights a picture is lit by.
#include <cmath>

#include "engine.h"
#include "model3d/glview.h"
#include "model3d/modelmsgs.h"

namespace ctlbase::model3d {
namespace {

PAN_CtlLight Light(COLORREF diffuse, COLORREF specular, double x, double y, double z) {
  const double n = std::sqrt(x * x + y * y + z * z);
  return PAN_CtlLight{diffuse, specular, {x / n, y / n, z / n}, 1, 0};
}

// Fast: one white light from the eye. Nice: a key light from above left
// and a dimmer fill light from below right.
void TakePreset(EngineWindow* w, int preset) {
  w->lightPreset = preset;
  w->customLights = false;
  if (preset == 1) {
    w->lights = {Light(0xC8C8C8, 0x5A5A5A, 0.3, 0.4, 1), Light(0x645A5A, 0, -0.6, -0.2, 0.5)};
    w->ambientLight = 0.25;
  } else {
    w->lights = {Light(0xFFFFFF, 0xFFFFFF, 0, 0, 1)};
    w->ambientLight = 0.3;
  }
}

}  // namespace

bool HandleLightMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  if (msg != PAN_CTLM_SET3DLIGHTS && msg != PAN_CTLM_GET3DLIGHTS) return false;
  result = 0;
  error = PAN_ERR_NONE;
  const auto n = static_cast<intptr_t>(wp);
  const size_t count = w->lights.size();
  if (msg == PAN_CTLM_GET3DLIGHTS) {
    if (n == 0) {
      result = LRESULT(count);
    } else if (!lp || n < -1 || (n > 0 && size_t(n) > count)) {
      error = PAN_ERR_BADPARAM;
    } else if (n == -1) {
      *reinterpret_cast<double*>(lp) = w->ambientLight;
    } else {
      *reinterpret_cast<PAN_CtlLight*>(lp) = w->lights[size_t(n) - 1];
    }
    return true;
  }
  if (n == -2) {
    const int preset = lp ? *reinterpret_cast<const int*>(lp) : 0;
    if (preset != 0 && preset != 1) {
      error = PAN_ERR_BADPARAM;
      return true;
    }
    TakePreset(w, preset);
  } else if (n == -1) {
    const double level = lp ? *reinterpret_cast<const double*>(lp) : NAN;
    if (!std::isfinite(level)) {
      error = PAN_ERR_BADPARAM;
      return true;
    }
    w->ambientLight = std::fmin(1.0, std::fmax(0.0, level));
    w->customLights = true;
  } else if (n == 0) {
    if (!lp) {
      error = PAN_ERR_BADPARAM;
      return true;
    }
    w->lights.push_back(*reinterpret_cast<const PAN_CtlLight*>(lp));
    w->lights.back().nReserved = 0;
    w->customLights = true;
  } else if (n < 0 || size_t(n) > count) {
    error = PAN_ERR_BADPARAM;
    return true;
  } else if (lp) {
    w->lights[size_t(n) - 1] = *reinterpret_cast<const PAN_CtlLight*>(lp);
    w->lights[size_t(n) - 1].nReserved = 0;
    w->customLights = true;
  } else {
    w->lights.erase(w->lights.begin() + (n - 1));
    w->customLights = true;
  }
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return true;
}

bool WindowLights(const EngineWindow* w, std::vector<ViewLight>& lights, double& ambient) {
  // The fast preset untouched keeps the engine's own head light.
  if (!w->customLights && w->lightPreset == 0) return false;
  lights.clear();
  for (const PAN_CtlLight& l : w->lights) {
    ViewLight v;
    for (int i = 0; i < 3; ++i) v.direction[i] = l.Direction[i];
    v.diffuse = l.Color1;
    v.specular = l.Color2;
    v.on = l.bOn != 0;
    lights.push_back(v);
  }
  ambient = w->ambientLight;
  return true;
}

}  // namespace ctlbase::model3d
