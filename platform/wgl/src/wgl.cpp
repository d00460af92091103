// Window OpenGL contexts over Mesa's surfaceless EGL platform: each context
// draws into a framebuffer object of its window's client size, and a swap
// copies that picture into the window's device context.
#define GL_GLEXT_PROTOTYPES 1
#include <wgl/wgl.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <gdi/userdraw.h>

#include <algorithm>
#include <vector>

// Gives each window context a picture of its own to draw into, since the EGL contexts here have no
// surface. wglCreateContext ties a context to a window, wglMakeCurrent creates or resizes the
// framebuffer and binds it, and SwapBuffers reads it back and paints it through GDI. The current
// context and its device context are kept per thread, as EGL does. The framebuffer and its two
// renderbuffers belong to the GL context, so they can be made and deleted only while it is
// current.
struct WglContext {
  EGLContext context = EGL_NO_CONTEXT;
  HWND window = nullptr;
  GLuint fbo = 0;
  GLuint buffers[2] = {0, 0};
  int width = 0, height = 0;
};

namespace {

EGLDisplay Display() {
  // Set up once, at the first call; a failure is kept as well, and every later call gets
  // EGL_NO_DISPLAY.
  static EGLDisplay display = [] {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // EGL starts out with OpenGL ES, so desktop OpenGL has to be bound before a context is
    // created.
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) return EGL_NO_DISPLAY;
    return d;
  }();
  return display;
}

thread_local HGLRC t_current = nullptr;
thread_local HDC t_currentDC = nullptr;

// The window's client size (at least 1 by 1).
void ClientSize(HWND window, int& w, int& h) {
  RECT r{};
  ::GetClientRect(window, &r);
  // A minimized or empty window would give 0, and a framebuffer with an attachment of no size is
  // incomplete.
  w = std::max<int>(1, r.right - r.left);
  h = std::max<int>(1, r.bottom - r.top);
}

// The framebuffer of the context's window size, bound.
bool BindPicture(WglContext* rc) {
  int w = 1, h = 1;
  ClientSize(rc->window, w, h);
  if (!rc->fbo) {
    glGenFramebuffers(1, &rc->fbo);
    glGenRenderbuffers(2, rc->buffers);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, rc->fbo);
  if (w != rc->width || h != rc->height) {
    glBindRenderbuffer(GL_RENDERBUFFER, rc->buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rc->buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rc->buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rc->buffers[1]);
    rc->width = w;
    rc->height = h;
  }
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

// Both flags are required; the colour and depth bits asked for are not looked at.
int ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!pfd || !(pfd->dwFlags & PFD_SUPPORT_OPENGL) || !(pfd->dwFlags & PFD_DRAW_TO_WINDOW)) return 0;
  return pfd->iPixelType == PFD_TYPE_RGBA ? 1 : 0;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) { return hdc && format == 1; }

HGLRC wglCreateContext(HDC hdc) {
  HWND window = hdc ? WindowFromDC(hdc) : nullptr;
  EGLDisplay display = Display();
  if (!window || display == EGL_NO_DISPLAY) return nullptr;
  const EGLint attribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  // No config is given, as no EGL surface is ever made for the context; nothing is shared with
  // other contexts.
  EGLContext context = eglCreateContext(display, nullptr, EGL_NO_CONTEXT, attribs);
  if (context == EGL_NO_CONTEXT) return nullptr;
  auto* rc = new WglContext;
  rc->context = context;
  rc->window = window;
  return rc;
}

BOOL wglDeleteContext(HGLRC rc) {
  if (!rc) return FALSE;
  EGLDisplay display = Display();
  // The context is made current to delete its GL objects, then released, because EGL puts off
  // destroying a context that is still current.
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, rc->context)) {
    if (rc->fbo) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteRenderbuffers(2, rc->buffers);
      glDeleteFramebuffers(1, &rc->fbo);
    }
  }
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, rc->context);
  // The calls above displaced the thread's own context: forget it if it was this one, else make it
  // current again.
  if (t_current == rc) t_current = nullptr, t_currentDC = nullptr;
  else if (t_current) wglMakeCurrent(t_currentDC, t_current);
  delete rc;
  return TRUE;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC rc) {
  EGLDisplay display = Display();
  if (!rc) {
    t_current = nullptr;
    t_currentDC = nullptr;
    if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return TRUE;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, rc->context)) return FALSE;
  if (!BindPicture(rc)) return FALSE;
  t_current = rc;
  // Only recorded; the picture's size comes from the window given at creation.
  t_currentDC = hdc;
  return TRUE;
}

HGLRC wglGetCurrentContext() { return t_current; }
HDC wglGetCurrentDC() { return t_currentDC; }

BOOL SwapBuffers(HDC hdc) {
  WglContext* rc = t_current;
  // Another device context of the same window will do.
  if (!rc || !hdc || WindowFromDC(hdc) != rc->window) return FALSE;
  glFinish();
  // The size at the last wglMakeCurrent, not the window's present one: a window grown from 640 by
  // 480 still gets 640 by 480 until the context is made current again.
  const int w = rc->width, h = rc->height;
  std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // BGRA is the byte order of a 32-bit BI_RGB bitmap, so the rows need no conversion.
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL gives the bottom row first, as a bottom-up DIB holds them.
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(hdc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), rows.data(), &bmi, DIB_RGB_COLORS);
  return TRUE;
}
