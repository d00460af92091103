// The shaded picture of a 3D model: OpenGL through an offscreen EGL context
// (no display needed), read back as a top-down 32-bit BGRA image.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "ctlbase/model3d.h"

namespace ctlbase::model3d {

// Eye, target and up direction in model coordinates.
struct ViewCamera {
  double eye[3] = {0, 0, 1};
  double target[3] = {0, 0, 0};
  double up[3] = {0, 1, 0};
};

// A section plane that cuts a node's subtree: what lies on the side the
// normal points to is cut away.
struct CutPlane {
  uint32_t node = 0;
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
};

// A directional light in the eye's frame: (0, 0, 1) shines from the eye
// onto the model.
struct ViewLight {
  double direction[3] = {0, 0, 1};
  COLORREF diffuse = 0xFFFFFF;
  COLORREF specular = 0;
  bool on = true;
};

struct GlViewRequest {
  int width = 0, height = 0;
  ViewCamera camera;
  // The orthographic window around the target in the camera's own axes
  // (right, up), model units.
  double left = -1, right = 1, bottom = -1, top = 1;
  COLORREF background = 0xFFFFFF;
  bool drawEdges = true;
  const std::map<uint32_t, COLORREF>* highlights = nullptr;
  // Colours that replace the faces' own colour under a node (a compare's
  // body states); none: every face in its body's colour.
  const std::map<uint32_t, COLORREF>* faceColors = nullptr;
  std::vector<CutPlane> planes;  // at most six are applied
  // The translucency of a node (1 opaque, 0 unseen); none: every node opaque.
  std::function<double(uint32_t)> translucency;
  // The display mode of a body (DOLV_ATTRIB_DISPLAY_MODE bits; 0 unset:
  // shaded with its edges); none: every body so.
  std::function<uint32_t(uint32_t)> displayMode;
  // Runs after the model is drawn, its projection and context still
  // current, so that the caller draws over it in model coordinates.
  std::function<void()> drawHook;

  // The mesh resolution of a body (DOLV_ATTRIB_MESH_RESOLUTION: 1 low, 0
  // medium, 2 high; -1 unset): low and unset draw the facets flat, medium
  // and high shade the surfaces smooth across edges below 30 degrees.
  std::function<int(uint32_t)> meshLevel;

  // The lights (at most eight are used) and the ambient level; none: the
  // engine's own head light.
  const std::vector<ViewLight>* lights = nullptr;
  double ambient = 0.3;
};

// Renders the visible nodes of the model; false with a reason when no
// OpenGL context can be had (the caller then draws something plainer).
bool RenderModelView(const Model& model, const GlViewRequest& req, std::vector<uint8_t>& bgra, std::string* error);

// The default camera: looking down the z axis at the model's box centre.
ViewCamera TopCamera(const Model& model);

}  // namespace ctlbase::model3d
