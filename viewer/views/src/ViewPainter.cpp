// The view painter's shapes drawn with OpenGL: each saves the line width or
// point size, depth test and lighting it changes and gives them back.
#include <DOLVControl.h>
#include <ViewPainter.h>

#include <GL/gl.h>

#include <cmath>
#include <utility>

namespace {

// The GL state a shape changes, taken before and given back after drawing.
class CSavedGLState {
 public:
  explicit CSavedGLState(GLenum sizeQuery) : m_query(sizeQuery) {
    glGetFloatv(m_query, &m_size);
    m_depth = glIsEnabled(GL_DEPTH_TEST);
    m_lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
  }
  ~CSavedGLState() {
    if (m_lighting) glEnable(GL_LIGHTING);
    else glDisable(GL_LIGHTING);
    if (m_depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (m_query == GL_LINE_WIDTH) glLineWidth(m_size);
    else glPointSize(m_size);
    glFlush();
  }

 private:
  GLenum m_query;
  GLfloat m_size = 1;
  GLboolean m_depth = GL_FALSE, m_lighting = GL_FALSE;
};

void Colour(COLORREF c) { glColor3f(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f); }

// v turned about the unit axis by angle (Rodrigues' rotation).
CViewPainterPoint Turn(const CViewPainterPoint& v, CViewPainterPoint axis, double angle) {
  double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (n == 0) return v;
  for (double& a : axis) a /= n;
  double c = std::cos(angle), s = std::sin(angle);
  double dot = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
  CViewPainterPoint cross{axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                          axis[0] * v[1] - axis[1] * v[0]};
  CViewPainterPoint out;
  for (int i = 0; i < 3; ++i) out[size_t(i)] = v[size_t(i)] * c + cross[size_t(i)] * s + axis[size_t(i)] * dot * (1 - c);
  return out;
}

// a = b * c for column-major 4 x 4 matrices.
void Multiply(const double* b, const double* c, double* a) {
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += b[k * 4 + row] * c[col * 4 + k];
      a[col * 4 + row] = sum;
    }
}

// The inverse of a 4 x 4 matrix by elimination; false when it is singular.
bool Invert(const double* m, double* out) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c * 4 + r];
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-300) return false;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = a[r][c + 4];
  return true;
}

// The world length of the diagonal of a size x size pixel square, from the
// projection, model-view and viewport the current OpenGL context draws
// with: the engine's own camera, with no request to the engine while it
// paints. False when the context gives no usable projection.
bool PixelDiagonalInWorld(int size, double& length) {
  GLdouble model[16], projection[16];
  GLint viewport[4] = {};
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (glGetError() != GL_NO_ERROR || viewport[2] <= 0 || viewport[3] <= 0) return false;
  double both[16], back[16];
  Multiply(projection, model, both);
  if (!Invert(both, back)) return false;
  auto unproject = [&](double wx, double wy, CViewPainterPoint& world) {
    double ndc[4] = {2 * (wx - viewport[0]) / viewport[2] - 1, 2 * (wy - viewport[1]) / viewport[3] - 1, 0, 1};
    double v[4] = {};
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) v[r] += back[k * 4 + r] * ndc[k];
    if (std::fabs(v[3]) < 1e-300) return false;
    for (size_t i = 0; i < 3; ++i) world[i] = v[i] / v[3];
    return true;
  };
  CViewPainterPoint a, b;
  if (!unproject(0, 0, a) || !unproject(size, size, b)) return false;
  length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
  return std::isfinite(length);
}

}  // namespace

CViewPainterArrow::CViewPainterArrow(CDOLVControl* control, COLORREF colour, const CViewPainterPoint& axis,
                                     const CViewPainterPoint& direction, const CViewPainterPoint& tip, int headSize)
    : m_pControl(control), m_colour(colour), m_axis(axis), m_direction(direction), m_tip(tip), m_nHeadSize(headSize) {}

void CViewPainterArrow::WingEnds(double length, CViewPainterPoint& first, CViewPainterPoint& second) const {
  CViewPainterPoint a = Turn(m_direction, m_axis, 0.7853981633974483);
  CViewPainterPoint b = Turn(m_direction, m_axis, 5.497787143782138);
  for (size_t i = 0; i < 3; ++i) {
    first[i] = m_tip[i] - a[i] * length;
    second[i] = m_tip[i] - b[i] * length;
  }
}

void CViewPainterArrow::Paint(bool draw) {
  if (!draw) return;
  double length = 0;
  // The painter draws inside the engine's paint: the head's length comes
  // from the camera the context draws with. Only outside such a context
  // does the engine convert the two client points.
  if (!PixelDiagonalInWorld(m_nHeadSize, length) && m_pControl && m_pControl->GetSafeHwnd()) {
    tagPAN_Point a{0, 0, 0}, b{double(m_nHeadSize), double(m_nHeadSize), 0};
    IgnoreDOLVError([&] {
      m_pControl->ClientToWorld(a);
      m_pControl->ClientToWorld(b);
    });
    length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
  }
  CViewPainterPoint first, second;
  WingEnds(length, first, second);
  CSavedGLState saved(GL_LINE_WIDTH);
  Colour(m_colour);
  glLineWidth(2);
  glBegin(GL_LINES);
  glVertex3dv(first.data());
  glVertex3dv(m_tip.data());
  glVertex3dv(second.data());
  glVertex3dv(m_tip.data());
  glEnd();
}

void CViewPainterPolyline::Paint(bool draw) {
  if (!draw) return;
  CSavedGLState saved(GL_LINE_WIDTH);
  Colour(m_colour);
  glLineWidth(2);
  glBegin(GL_LINES);
  for (size_t i = 1; i < m_points.size(); ++i) {
    glVertex3dv(m_points[i - 1].data());
    glVertex3dv(m_points[i].data());
  }
  glEnd();
}

void CViewPainterVertex::Paint(bool draw) {
  if (!draw) return;
  CSavedGLState saved(GL_POINT_SIZE);
  Colour(m_colour);
  glPointSize(5);
  glBegin(GL_POINTS);
  for (const CViewPainterPoint& p : m_points) glVertex3dv(p.data());
  glEnd();
}

CViewPainter::~CViewPainter() {
  for (CViewPainterShape* shape : m_shapes) delete shape;
}

void CViewPainter::AddPolyline(const std::vector<CViewPainterPoint>& points, COLORREF colour) {
  m_shapes.push_back(new CViewPainterPolyline(points, colour));
}

void CViewPainter::AddVertex(const std::vector<CViewPainterPoint>& points, COLORREF colour) {
  m_shapes.push_back(new CViewPainterVertex(points, colour));
}

void CViewPainter::AddArrow(const CViewPainterPoint& tip, const CViewPainterPoint& axis,
                            const CViewPainterPoint& direction, int headSize, COLORREF colour) {
  m_shapes.push_back(new CViewPainterArrow(m_pControl, colour, axis, direction, tip, headSize));
}

void CViewPainter::RemoveAll() {
  for (CViewPainterShape* shape : m_shapes) delete shape;
  m_shapes.clear();
  InvalidateView();
}

void CViewPainter::InvalidateView() {
  if (m_pControl && m_pControl->GetSafeHwnd()) ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, FALSE);
}

void CViewPainter::Paint(bool draw) {
  for (CViewPainterShape* shape : m_shapes) shape->Paint(draw);
}
