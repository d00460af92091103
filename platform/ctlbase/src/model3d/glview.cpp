// The shaded picture of a 3D model through Mesa's surfaceless EGL platform:
// one OpenGL compatibility context per process, a framebuffer object of the
// picture's size, fixed-function lighting and GLU for the camera.
#include "model3d/glview.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>

#include "model3d/geometry.h"
#include "model3d/normals.h"
#include "model3d/vec.h"

namespace ctlbase::model3d {
namespace {

// Entry points newer than the GL library is sure to export, so they are looked up at run time.
// They stay null until GlContext fills them, and GlContext reports ok only when none is null, so
// Framebuffer calls them without checks.
struct GlFunctions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

// The shared libraries loaded into the process.
std::set<std::string> LoadedLibraries() {
  std::set<std::string> names;
  // A return of 0 from the callback keeps the iteration going. The main program is usually listed
  // with an empty name, which the callback leaves out.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// The drivers a display loads stay loaded until the process ends, although
// the display is closed at exit: memory they keep for the life of the
// process stays theirs for the leak checker, and what it reports of them
// names them.
void KeepLoaded(const std::set<std::string>& before) {
  // RTLD_NOLOAD loads nothing new: it reopens a library that is already present, and RTLD_NODELETE
  // then pins it. The handle is dropped on purpose, as nothing closes it.
  for (const std::string& name : LoadedLibraries())
    if (!before.count(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The process's offscreen context, made on first use (the user-interface
// thread is the only one that paints).
struct GlContext {
  // While this is EGL_NO_DISPLAY the destructor has nothing to release.
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GlFunctions gl;
  std::string error;
  // Set as the last step of the constructor; on an early return it stays false and error holds the
  // reason.
  bool ok = false;

  GlContext() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
      error = "EGL has no platform displays";
      return;
    }
    // The list must be taken before the display is opened and initialized, since those calls bring
    // in the drivers that KeepLoaded looks for.
    const std::set<std::string> before = LoadedLibraries();
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    const bool initialized = display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor);
    // Done before the result is looked at, so drivers loaded by a failed initialization are pinned
    // too.
    KeepLoaded(before);
    if (!initialized) {
      error = "no surfaceless EGL display";
      display = EGL_NO_DISPLAY;
      return;
    }
    // EGL creates OpenGL ES contexts unless told otherwise, so desktop OpenGL has to be bound
    // before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
      error = "EGL offers no desktop OpenGL";
      return;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A missing config is no failure here: the context is then requested with a null config, and
    // eglCreateContext decides. The pictures go to a framebuffer object, not to an EGL surface.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
    // The drawing below relies on glBegin, matrix stacks and fixed-function lighting, which a core
    // profile does not have.
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
      error = "no OpenGL context";
      return;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
      error = "the OpenGL context cannot be made current";
      return;
    }
    // decay_t strips the reference from the deduced type, leaving the plain function pointer type
    // to cast to.
    auto load = [](auto& fn, const char* name) { fn = reinterpret_cast<std::decay_t<decltype(fn)>>(eglGetProcAddress(name)); };
    load(gl.genFramebuffers, "glGenFramebuffers");
    load(gl.deleteFramebuffers, "glDeleteFramebuffers");
    load(gl.bindFramebuffer, "glBindFramebuffer");
    load(gl.genRenderbuffers, "glGenRenderbuffers");
    load(gl.deleteRenderbuffers, "glDeleteRenderbuffers");
    load(gl.bindRenderbuffer, "glBindRenderbuffer");
    load(gl.renderbufferStorage, "glRenderbufferStorage");
    load(gl.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(gl.checkFramebufferStatus, "glCheckFramebufferStatus");
    if (!gl.genFramebuffers || !gl.bindFramebuffer || !gl.genRenderbuffers || !gl.renderbufferStorage ||
        !gl.framebufferRenderbuffer || !gl.checkFramebufferStatus || !gl.deleteFramebuffers ||
        !gl.deleteRenderbuffers || !gl.bindRenderbuffer) {
      error = "OpenGL has no framebuffer objects";
      return;
    }
    ok = true;
  }
  GlContext(const GlContext&) = delete;
  // The context is released from the thread before it is destroyed, and the display goes last
  // because the context belongs to it.
  ~GlContext() {
    if (display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }
};

GlContext& Context() {
  // Built once, at the first call, and destroyed at process exit. A failed set-up is kept as well:
  // later calls get the same object with the same error, without another try.
  static GlContext context;
  return context;
}

// An offscreen picture of one size: colour and depth render buffers.
class Framebuffer {
 public:
  // Leaves the new framebuffer bound, so all drawing and the final glReadPixels go to it while the
  // object lives. The function table is held by reference and must outlive the object.
  Framebuffer(const GlFunctions& gl, int w, int h) : gl_(gl) {
    gl_.genFramebuffers(1, &fbo_);
    gl_.bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.genRenderbuffers(2, rb_);
    gl_.bindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
    gl_.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl_.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
    gl_.bindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
    gl_.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gl_.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
    complete_ = gl_.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  // Runs on each way out of RenderModelView after construction, failures included, so the shared
  // context does not gather buffers from picture to picture.
  ~Framebuffer() {
    gl_.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.deleteRenderbuffers(2, rb_);
    gl_.deleteFramebuffers(1, &fbo_);
  }
  bool Complete() const { return complete_; }

 private:
  const GlFunctions& gl_;
  GLuint fbo_ = 0;
  GLuint rb_[2] = {0, 0};
  bool complete_ = false;
};

// A COLORREF keeps red in the low byte, then green, then blue, with the top byte 0, so this value
// cannot collide with a real colour.
constexpr COLORREF kNone = 0xFFFFFFFF;
constexpr COLORREF kDefaultBody = 0xC8B4A0;  // a light steel blue
constexpr COLORREF kEdge = 0x303030;

// The nearest coloured node on the way up wins, starting with n itself; a null n gives the
// default.
COLORREF OwnColor(const Node* n) {
  for (; n; n = n->parent)
    if (n->color != kNone) return n->color;
  return kDefaultBody;
}

// The nearest entry on the way up wins. The walk stops at a Model node, so an entry under that
// node's id colours nothing. The result points into the map and is valid only while that entry
// exists; null means no entry.
const COLORREF* Highlight(const Node* n, const std::map<uint32_t, COLORREF>* highlights) {
  if (!highlights || highlights->empty()) return nullptr;
  for (; n; n = n->parent) {
    if (n->kind == NodeKind::Model) break;
    auto it = highlights->find(n->id);
    if (it != highlights->end()) return &it->second;
  }
  return nullptr;
}

// A node counts as below itself, and ancestor 0 matches every node, so a plane with node 0 cuts
// the whole model.
bool Below(const Node* n, uint32_t ancestor) {
  if (ancestor == 0) return true;
  for (; n; n = n->parent)
    if (n->id == ancestor) return true;
  return false;
}

// For example 0x0000FF is pure red: the low byte gives 255 / 255 = 1, the other two give 0.
void SetColor(COLORREF c, double alpha) {
  glColor4d((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, alpha);
}

}  // namespace

ViewCamera TopCamera(const Model& model) {
  Box box = WorldBox(model.Root());
  ViewCamera c;
  if (box.Empty()) return c;
  Vec3 m = box.Centre();
  // The box diagonal is the eye's height above the centre, with at least 1 so that eye and target
  // differ for a single point. A box of 3 x 4 x 12 puts the eye 13 above its centre.
  double size = Length(box.hi - box.lo);
  c.target[0] = m.x, c.target[1] = m.y, c.target[2] = m.z;
  c.eye[0] = m.x, c.eye[1] = m.y, c.eye[2] = m.z + std::max(size, 1.0);
  return c;
}

// bgra is not touched until the drawing is done. GL state outlives the call, so what one picture
// changes must be set again or restored for the next.
bool RenderModelView(const Model& model, const GlViewRequest& req, std::vector<uint8_t>& bgra, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The upper limit also bounds the memory: 16384 x 16384 pixels of 4 bytes make 1 GiB for each
  // pixel buffer.
  if (req.width <= 0 || req.height <= 0 || req.width > 16384 || req.height > 16384)
    return fail("picture size out of range");
  GlContext& ctx = Context();
  if (!ctx.ok) return fail(ctx.error);
  // Other EGL code on this thread may have made its own context current since the last picture.
  if (!eglMakeCurrent(ctx.display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx.context))
    return fail("the OpenGL context cannot be made current");
  Framebuffer fb(ctx.gl, req.width, req.height);
  if (!fb.Complete()) return fail("no offscreen picture of that size");

  // Geometry in model coordinates, grouped by the section planes that cut it.
  Primitives prims;
  // The list must be complete before the items below are built: they hold pointers into
  // prims.prims, which a growing vector would invalidate.
  CollectPrimitives(model.Root(), 0, prims);
  // A body gives its triangles only; its edges are nodes of their own.
  if (req.drawEdges) {
    // The lambda receives itself as self in order to recurse. It stops at an edge, whose subtree
    // CollectPrimitives has already covered.
    auto edges = [&](auto& self, const Node& n) -> void {
      if (n.kind == NodeKind::Edge) {
        CollectPrimitives(n, 0, prims);
        return;
      }
      for (const auto& c : n.children) self(self, *c);
    };
    edges(edges, model.Root());
  }
  // Takes in hidden nodes and parts that will be cut away, so the depth range below may be wider
  // than needed but not too narrow.
  Box box;
  for (const Vec3& p : prims.points) box.Add(p);
  // OpenGL guarantees six clip planes; any further ones in the request are ignored.
  std::vector<CutPlane> planes(req.planes.begin(), req.planes.begin() + std::min<size_t>(req.planes.size(), 6));

  glViewport(0, 0, req.width, req.height);
  const COLORREF bg = req.background;
  glClearColor((bg & 0xFF) / 255.f, ((bg >> 8) & 0xFF) / 255.f, ((bg >> 16) & 0xFF) / 255.f, 1.f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const ViewCamera& cam = req.camera;
  Vec3 eye{cam.eye[0], cam.eye[1], cam.eye[2]}, target{cam.target[0], cam.target[1], cam.target[2]};
  double dist = Length(eye - target);
  // Radius of a sphere around the target that holds the whole box: distance to the box centre plus
  // half the diagonal. With the centre 3 away and a diagonal of 10 it is 8, then 8.08 after the
  // margin; an eye at distance 20 gives depths 11.92 to 28.08. The tiny added term keeps near and
  // far apart when the model is one point at the target.
  double reach = box.Empty() ? 1.0 : Length(box.Centre() - target) + Length(box.hi - box.lo) * 0.5;
  reach = reach * 1.01 + 1e-9 * std::max(1.0, dist);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The near value may be negative when the eye is inside the model; an orthographic projection
  // allows that, so nothing behind the eye is lost.
  glOrtho(req.left, req.right, req.bottom, req.top, dist - reach, dist + reach);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A headlight: fixed to the eye, set before the camera.
  const GLfloat lightDir[] = {0.3f, 0.4f, 1.f, 0.f};
  const GLfloat diffuse[] = {0.75f, 0.75f, 0.75f, 1.f};
  const GLfloat ambient[] = {0.28f, 0.28f, 0.28f, 1.f};
  const GLfloat specular[] = {0.2f, 0.2f, 0.2f, 1.f};
  int lightCount = 1;
  if (!req.lights) {
    // The context outlives the picture: a host's lighting of the last one
    // goes.
    const GLfloat model[] = {0.2f, 0.2f, 0.2f, 1.f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model);
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  } else {
    // The host's lights: each colour as it gives it, one ambient level for
    // the whole picture.
    lightCount = int(std::min<size_t>(req.lights->size(), 8));
    const GLfloat level = GLfloat(std::clamp(req.ambient, 0.0, 1.0));
    const GLfloat model[] = {level, level, level, 1.f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model);
    auto rgb = [](COLORREF c, GLfloat out[4]) {
      out[0] = (c & 0xFF) / 255.f, out[1] = ((c >> 8) & 0xFF) / 255.f, out[2] = ((c >> 16) & 0xFF) / 255.f;
      out[3] = 1.f;
    };
    // Each light's own ambient part is zero, so the ambient level does not grow with the number of
    // lights.
    const GLfloat none[] = {0.f, 0.f, 0.f, 1.f};
    for (int i = 0; i < lightCount; ++i) {
      const ViewLight& l = (*req.lights)[size_t(i)];
      const GLenum id = GLenum(GL_LIGHT0 + i);
      const GLfloat position[] = {GLfloat(l.direction[0]), GLfloat(l.direction[1]), GLfloat(l.direction[2]), 0.f};
      GLfloat d[4], sp[4];
      rgb(l.diffuse, d);
      rgb(l.specular, sp);
      glLightfv(id, GL_POSITION, position);
      glLightfv(id, GL_DIFFUSE, d);
      glLightfv(id, GL_SPECULAR, sp);
      glLightfv(id, GL_AMBIENT, none);
    }
  }
  // Back faces are lit with the normal reversed, so the inside of a cut body and the rear of an
  // open sheet are shaded too.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  // Must come after the lights and before the clip planes: both are transformed by the modelview
  // matrix current when they are set. The lights thus stay in the eye's frame and the planes are
  // read in model coordinates.
  gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, cam.up[0], cam.up[1], cam.up[2]);
  for (size_t i = 0; i < planes.size(); ++i) {
    const CutPlane& p = planes[i];
    // Kept: the side the normal points away from.
    GLdouble eq[4] = {-p.normal[0], -p.normal[1], -p.normal[2],
                      p.normal[0] * p.point[0] + p.normal[1] * p.point[1] + p.normal[2] * p.point[2]};
    // OpenGL keeps points where the equation is not negative. A normal (0, 0, 1) through (0, 0, 5)
    // gives (0, 0, -1, 5): z = 3 yields 2 and stays, z = 7 yields -2 and is cut.
    glClipPlane(GLenum(GL_CLIP_PLANE0 + i), eq);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);

  // Bit i is set when plane i cuts this node; primitives with equal masks can share one glBegin
  // batch.
  auto planeMask = [&](const Node* n) {
    unsigned mask = 0;
    for (size_t i = 0; i < planes.size(); ++i)
      if (Below(n, planes[i].node)) mask |= 1u << i;
    return mask;
  };
  // Also disables the planes that are not in the mask, since the previous batch may have left them
  // on.
  auto applyMask = [&](unsigned mask) {
    for (size_t i = 0; i < planes.size(); ++i) {
      if (mask & (1u << i))
        glEnable(GLenum(GL_CLIP_PLANE0 + i));
      else
        glDisable(GLenum(GL_CLIP_PLANE0 + i));
    }
  };
  struct Item {
    unsigned mask;
    const Primitive* prim;
    COLORREF color;
    // For entries of lines this holds the line width instead: 2 when highlighted, else 1.
    double alpha;
  };
  // How a body is drawn, from the lowest display-mode bit it has.
  enum class Look { ShadedEdges, Shaded, WirePolygons, Edges, HiddenLine };
  auto lookOf = [&](const Node* body) {
    // Without a callback or a body the mode is 0, which falls through to ShadedEdges. The tests
    // run from the lowest bit up, so 0x22 gives WirePolygons although 0x20 is set too.
    uint32_t mode = req.displayMode && body ? req.displayMode(body->id) : 0;
    if (mode & 0x1) return Look::Shaded;
    if (mode & 0x2) return Look::WirePolygons;
    if (mode & 0x4) return Look::Edges;
    if (mode & 0x8) return Look::HiddenLine;
    if (mode & 0x10) return Look::Edges;
    if (mode & 0x20) return Look::ShadedEdges;
    if (mode & 0x4000) return Look::Shaded;
    return Look::ShadedEdges;
  };
  std::vector<Item> opaque, clear, lines, wires, hidden;
  // A triangle drawn again on itself changes no pixel of an opaque body:
  // copies are drawn once (translucent ones keep theirs, which add up).
  struct Copy {
    const Node* node;
    uint32_t v[3];
    bool operator==(const Copy& o) const {
      return node == o.node && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
  };
  struct CopyHash {
    // Each index has its own multiplier, so the same three indices in another order usually hash
    // differently, in line with the ordered comparison above.
    size_t operator()(const Copy& c) const {
      return std::hash<const void*>()(c.node) ^ (size_t(c.v[0]) * 0x9E3779B97F4A7C15ull) ^
             (size_t(c.v[1]) * 0xC2B2AE3D27D4EB4Full) ^ (size_t(c.v[2]) * 0x165667B19E3779F9ull);
    }
  };
  std::unordered_set<Copy, CopyHash> drawn;
  for (const Primitive& pr : prims.prims) {
    if (!pr.node->Shown()) continue;
    // Only segments use this highlight; triangles take their replacement colour from faceColors.
    const COLORREF* hl = Highlight(pr.node, req.highlights);
    const Node* body = pr.node->OwningBody();
    Look look = lookOf(body);
    // Primitives of a single point match neither branch and are not drawn.
    if (pr.n == 3) {
      double alpha = req.translucency ? std::clamp(req.translucency(body ? body->id : pr.node->id), 0.0, 1.0) : 1.0;
      if (alpha <= 0) continue;
      // The alpha test comes first, so translucent triangles never enter the set. insert reports
      // false for a triangle already seen.
      if (alpha >= 1 && !drawn.insert({pr.node, {pr.v[0], pr.v[1], pr.v[2]}}).second) continue;
      const COLORREF* face = Highlight(pr.node, req.faceColors);
      Item it{planeMask(pr.node), &pr, face ? *face : OwnColor(body ? body : pr.node), alpha};
      // No triangles are drawn for this look, so its edges hide nothing behind them.
      if (look == Look::Edges) continue;
      if (look == Look::WirePolygons) wires.push_back(it);
      else if (look == Look::HiddenLine) hidden.push_back({it.mask, &pr, bg, 1.0});
      else (alpha >= 1 ? opaque : clear).push_back(it);
    } else if (pr.n == 2 && req.drawEdges) {
      // Shaded bodies show their edges only while highlighted.
      if (look == Look::Shaded && !hl) continue;
      if (look == Look::WirePolygons && !hl) continue;
      lines.push_back({planeMask(pr.node), &pr, hl ? *hl : kEdge, hl ? 2.0 : 1.0});
    }
  }
  // Clip planes cannot be switched between glBegin and glEnd, so grouping by mask keeps the
  // batches few. The stable sort keeps the collection order within a mask.
  auto byMask = [](const Item& a, const Item& b) { return a.mask < b.mask; };
  std::stable_sort(opaque.begin(), opaque.end(), byMask);
  std::stable_sort(clear.begin(), clear.end(), byMask);
  std::stable_sort(lines.begin(), lines.end(), byMask);

  // Smooth bodies: each corner's normal is the mean of the normals of the
  // body's triangles at that point that bend less than 30 degrees from the
  // triangle's own.
  auto smooth = [&](const Primitive& pr) {
    const Node* body = pr.node ? pr.node->OwningBody() : nullptr;
    int level = req.meshLevel && body ? req.meshLevel(body->id) : -1;
    return level == 0 || level == 2;
  };
  // Runs parallel to prims.prims, segments and points included, so that one index serves both.
  std::vector<bool> soft(prims.prims.size());
  for (size_t i = 0; i < prims.prims.size(); ++i) soft[i] = prims.prims[i].n == 3 && smooth(prims.prims[i]);
  // The 30-degree limit is passed as its cosine, about 0.866. The result is read by primitive
  // index, like soft.
  const std::vector<std::array<Vec3, 3>> cornerNormals =
      CornerNormals(prims, soft, std::cos(30 * 3.14159265358979323846 / 180));
  auto drawTriangles = [&](const std::vector<Item>& items) {
    size_t i = 0;
    while (i < items.size()) {
      // One batch per run of equal masks. An unsorted list is drawn correctly too, only in more
      // batches.
      unsigned mask = items[i].mask;
      applyMask(mask);
      glBegin(GL_TRIANGLES);
      for (; i < items.size() && items[i].mask == mask; ++i) {
        const Primitive& pr = *items[i].prim;
        SetColor(items[i].color, items[i].alpha);
        // The pointer's offset in prims.prims recovers the primitive's index.
        const std::array<Vec3, 3>& normals = cornerNormals[size_t(&pr - prims.prims.data())];
        for (int k = 0; k < 3; ++k) {
          const Vec3& corner = normals[size_t(k)];
          const Vec3& v = prims.points[pr.v[k]];
          glNormal3d(corner.x, corner.y, corner.z);
          glVertex3d(v.x, v.y, v.z);
        }
      }
      glEnd();
    }
  };

  glEnable(GL_LIGHTING);
  // Walks all eight lights, so those an earlier picture switched on and this one does not use go
  // off.
  for (int i = 0; i < 8; ++i) {
    const bool on = i < lightCount && (!req.lights || (*req.lights)[size_t(i)].on);
    if (on) glEnable(GLenum(GL_LIGHT0 + i));
    else glDisable(GLenum(GL_LIGHT0 + i));
  }
  glEnable(GL_COLOR_MATERIAL);
  // Lets SetColor drive the lit material; the alpha of the diffuse colour survives lighting and
  // feeds the blending below.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes filled triangles slightly back in depth, so edges lying exactly on them win the depth
  // test instead of flickering through.
  glPolygonOffset(1.f, 1.f);
  drawTriangles(opaque);
  if (!clear.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent triangles are still tested against the opaque ones but do not write depth, so
    // they cannot hide each other or the edges drawn later.
    glDepthMask(GL_FALSE);
    drawTriangles(clear);
    // Needed beyond this picture as well: glClear leaves the depth buffer alone while depth writes
    // are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // From here on colours appear exactly as given; a lit background colour would make the
  // hidden-line bodies visible.
  glDisable(GL_LIGHTING);
  // Hidden-line bodies hide what lies behind them in the background colour.
  drawTriangles(hidden);
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (!wires.empty()) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawTriangles(wires);
    // The mode is context state, so without this the next picture's solid triangles would come out
    // as outlines.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
  // The width cannot change inside glBegin either, and lines are sorted by mask alone, so a batch
  // also ends when the width changes: widths 1, 1, 2, 1 under one mask make three batches.
  for (size_t i = 0; i < lines.size();) {
    unsigned mask = lines[i].mask;
    double width = lines[i].alpha;
    applyMask(mask);
    glLineWidth(GLfloat(width));
    glBegin(GL_LINES);
    for (; i < lines.size() && lines[i].mask == mask && lines[i].alpha == width; ++i) {
      const Primitive& pr = *lines[i].prim;
      SetColor(lines[i].color, 1.0);
      const Vec3 &a = prims.points[pr.v[0]], &b = prims.points[pr.v[1]];
      glVertex3d(a.x, a.y, a.z);
      glVertex3d(b.x, b.y, b.z);
    }
    glEnd();
  }
  // The hook's own drawing is not cut by the section planes.
  applyMask(0);
  // Runs before the pixels are read, so what it draws is part of the picture.
  if (req.drawHook) req.drawHook();
  glFinish();

  // Read back bottom-up rows and turn them top-down.
  const size_t stride = size_t(req.width) * 4;
  bgra.assign(stride * size_t(req.height), 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<uint8_t> rows(bgra.size());
  glReadPixels(0, 0, req.width, req.height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  // For a height of 3, output row 0 comes from row 2 as read, row 1 from row 1 and row 2 from row
  // 0.
  for (int y = 0; y < req.height; ++y)
    std::memcpy(bgra.data() + size_t(y) * stride, rows.data() + size_t(req.height - 1 - y) * stride, stride);
  // Reports an error recorded at any earlier point, the hook's calls included. The code is printed
  // in decimal, so GL_INVALID_OPERATION (0x0502) reads 1282; bgra is already filled by then.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) return fail("OpenGL error " + std::to_string(err));
  return true;
}

}  // namespace ctlbase::model3d
