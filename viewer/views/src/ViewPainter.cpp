// The view painter's shapes drawn with OpenGL: each saves the line width or
// point size, depth test and lighting it changes and gives them back.
#include <DOLVControl.h>
#include <ViewPainter.h>

#include <GL/gl.h>

#include <cmath>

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
  if (m_pControl && m_pControl->GetSafeHwnd()) {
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
