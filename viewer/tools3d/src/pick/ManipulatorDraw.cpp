// Manipulators drawn with OpenGL in the engine's 3D drawing hook: the box,
// its corner cubes, the axis shafts, the rotation spheres, the arrows and
// the rotation rings of the active handle.
#include "Manipulator3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

tagPAN_Point Add(const tagPAN_Point& a, const tagPAN_Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
tagPAN_Point Mul(const tagPAN_Point& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
tagPAN_Point Cross(const tagPAN_Point& a, const tagPAN_Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const tagPAN_Point& a, const tagPAN_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Indexed by axis and shared by shafts, spheres, arrows and rings, so parts of one axis match.
constexpr float kAxisColour[3][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

void Vertex(const tagPAN_Point& p) { glVertex3d(p.x, p.y, p.z); }
void Colour(int axis) { glColor3f(kAxisColour[axis][0], kAxisColour[axis][1], kAxisColour[axis][2]); }

// A local frame at the origin o with the box's axes: x = axis 0, y = axis 1,
// z = axis 2 (OpenGL's column-major matrix).
void MultFrame(const tagPAN_Point& o, const tagPAN_Point& x, const tagPAN_Point& y, const tagPAN_Point& z) {
  // The axes may carry a scale: Arrow passes them multiplied by its size and can then use unit
  // coordinates.
  const GLdouble m[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, o.x, o.y, o.z, 1};
  glMultMatrixd(m);
}

// Six quads of a box, normals along its axes, wound outward (reversed for a
// mirrored frame).
void FilledBox(const CManipBox& b) {
  // A negative triple product means a left-handed frame, in which the same corner order winds the
  // other way.
  const bool mirrored = Dot(Cross(b.axis[0], b.axis[1]), b.axis[2]) < 0;
  glBegin(GL_QUADS);
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3, l = (k + 2) % 3;
    for (int side : {1, -1}) {
      tagPAN_Point n = Mul(b.axis[k], side);
      glNormal3d(n.x, n.y, n.z);
      tagPAN_Point c = Add(b.center, Mul(b.axis[k], side * b.extent[k] / 2));
      tagPAN_Point u = Mul(b.axis[j], b.extent[j] / 2), v = Mul(b.axis[l], b.extent[l] / 2);
      tagPAN_Point q[4] = {Add(c, Add(Mul(u, -1), Mul(v, -1))), Add(c, Add(u, Mul(v, -1))), Add(c, Add(u, v)),
                           Add(c, Add(Mul(u, -1), v))};
      // The minus side and a mirrored frame each flip the winding, and together they cancel out.
      const bool reverse = (side < 0) != mirrored;
      for (int i = 0; i < 4; ++i) Vertex(q[reverse ? 3 - i : i]);
    }
  }
  glEnd();
}

// A four-sided pyramid of size h at p pointing along dir.
void Arrow(const tagPAN_Point& p, const tagPAN_Point& dir, const tagPAN_Point& side, double h) {
  // dir and side must be perpendicular unit vectors for this third axis to have unit length. The
  // tip lies h beyond p and the base h before it, so the arrow is centred on p.
  tagPAN_Point other = Cross(dir, side);
  glPushMatrix();
  MultFrame(p, Mul(side, h), Mul(dir, h), Mul(other, h));
  glBegin(GL_TRIANGLES);
  const double base[4][3] = {{1, -1, 1}, {1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}};
  for (int i = 0; i < 4; ++i) {
    const double* a = base[i];
    const double* b = base[(i + 1) % 4];
    glVertex3d(0, 1, 0);
    glVertex3d(a[0], a[1], a[2]);
    glVertex3d(b[0], b[1], b[2]);
  }
  glEnd();
  glPopMatrix();
}

}  // namespace

// Modes are the handle codes. At rest and while turning all shafts show; an arrow keeps its own
// axis, and a face keeps the two in its plane, so mode 14 shows axes 1 and 2.
bool ManipulatorShowsShaft(int mode, int axis) {
  if (mode == 0 || mode > 30) return true;
  switch (axis) {
    case 0: return mode == 11 || mode == 15 || mode == 16;
    case 1: return mode == 12 || mode == 14 || mode == 16;
    default: return mode == 13 || mode == 14 || mode == 15;
  }
}

// Arrows are numbered like faces, two to an axis. While a corner or a sphere is dragged none is
// shown.
bool ManipulatorShowsArrow(int mode, int arrow) {
  const int axis = arrow / 2;
  switch (mode) {
    case 0: return true;
    case 11: case 12: case 13: return axis == mode - 11;
    case 14: return axis != 0;
    case 15: return axis != 1;
    case 16: return axis != 2;
    default: return false;
  }
}

// A sphere can turn about the two axes other than its own. Mode 33 belongs to axis 1, so selection
// 3 shows rings 0 and 2, and selection 0 shows ring 0 alone.
bool ManipulatorShowsRing(int mode, int selection, int about) {
  if (mode <= 30 || selection < 0) return false;
  const int faceAxis = (mode - 31) / 2;
  if (faceAxis > 2 || about == faceAxis) return false;
  return selection == about || selection == 3;
}

// Draws the parts that suit the active mode, at the sizes and places that HitManipulatorHandle
// tests. Line width, depth test and lighting are read first and put back at the end, because the
// engine goes on drawing in the same context.
void CManipulator::Draw() const {
  const CManipBox& b = m_box;
  if (b.cleared) return;
  const double s = b.HandleSize();
  const int mode = m_nActiveMode;
  GLfloat lineWidth = 1;
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);

  // Box edges.
  glLineWidth(2);
  glColor3f(1, 0, 0);
  glBegin(GL_LINE_STRIP);
  // Neighbours in this list differ in one bit, so each step runs along an edge. The 15 segments
  // cover the 12 edges and retrace three of them, which spares a second strip.
  for (int c : {0, 1, 3, 7, 6, 4, 5, 7, 6, 2, 0, 4, 5, 1, 3, 2}) Vertex(b.Corner(c));
  glEnd();

  // Corner cubes, lit.
  glEnable(GL_LIGHTING);
  glColor3f(1, 0, 1);
  for (int c = 0; c < 8; ++c) FilledBox(b.CenteredAt(b.Corner(c)).Expanded(s, false));
  glDisable(GL_LIGHTING);

  if (mode < 21 || mode > 28) {
    // Axis shafts: tapered cylinders each way from the centre.
    const CManipBox shafts = b.Expanded(mode < 31 ? 10 * s : 6 * s, true);
    const double r = (shafts.extent[0] + shafts.extent[1] + shafts.extent[2]) / 3 * 0.0125;
    GLUquadric* q = gluNewQuadric();
    // gluNewQuadric can return null; shafts and spheres are then left out and the rest is still
    // drawn.
    for (int k = 0; k < 3 && q; ++k) {
      if (!ManipulatorShowsShaft(mode, k)) continue;
      Colour(k);
      const tagPAN_Point& z = b.axis[k];
      const tagPAN_Point& x = b.axis[(k + 1) % 3];
      for (int side : {1, -1}) {
        glPushMatrix();
        // gluCylinder runs along its local z from the origin, so z is laid on the axis. x is
        // negated together with z, and y is their cross product, which keeps the frame
        // right-handed on both sides.
        MultFrame(b.center, Mul(x, side), Cross(Mul(z, side), Mul(x, side)), Mul(z, side));
        gluCylinder(q, r, r / 2, shafts.extent[k] / 2, 30, 30);
        glPopMatrix();
      }
    }
    // Rotation spheres.
    if (mode == 0 || mode > 30) {
      const CManipBox spheres = b.Expanded(3 * s, true);
      for (int f = 0; f < 6 && q; ++f) {
        Colour(f / 2);
        tagPAN_Point c = spheres.FaceCenter(f);
        glPushMatrix();
        glTranslated(c.x, c.y, c.z);
        // The radius equals the distance from the face, so the sphere just touches it: with a
        // handle size of 1 and a face at 5 it reaches from 5 to 11.
        gluSphere(q, 3 * s, 30, 30);
        glPopMatrix();
      }
    }
    if (q) gluDeleteQuadric(q);
  }

  // Arrows.
  if (mode < 20) {
    const CManipBox arrows = b.Expanded(10 * s, true);
    for (int i = 0; i < 6; ++i) {
      if (!ManipulatorShowsArrow(mode, i)) continue;
      const int k = i / 2;
      Colour(k);
      Arrow(arrows.FaceCenter(i), Mul(b.axis[k], i % 2 == 0 ? 1 : -1), b.axis[(k + 1) % 3], 1.5 * s);
    }
  }

  // Rotation rings about the candidate axes.
  const double p = (b.extent[0] + b.extent[1] + b.extent[2]) * 0.03;
  for (int about = 0; about < 3; ++about) {
    if (!ManipulatorShowsRing(mode, m_nRingSelection, about)) continue;
    const int j = about == 0 ? 1 : 0, k = about == 2 ? 1 : 2;
    Colour(about);
    glBegin(GL_LINE_LOOP);
    int points = 0;
    // Steps of 10 degrees make an ellipse in the plane of the other two axes. The count bounds the
    // loop independently of the rounding in a.
    for (double a = 0; a < 2 * M_PI && points < 70; a += 0.17453292519943295, ++points)
      Vertex(Add(b.center, Add(Mul(b.axis[j], std::cos(a) * (b.extent[j] + p) / 2),
                               Mul(b.axis[k], std::sin(a) * (b.extent[k] + p) / 2))));
    glEnd();
  }

  if (lighting) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
  if (depth) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glLineWidth(lineWidth);
}

void CManipulatorMngr::DrawAll() const {
  for (const auto& [number, m] : m_manipulators) m->Draw();
}
