// The axes of the shown user coordinate systems, drawn as small tripods over
// the 3D view with OpenGL and GLU in the engine's context after it painted.
#include <DOLVControl.h>
#include <UserCoordSys.h>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// The transform without its translation.
CPanTransform Rotation(CPanTransform t) {
  // The translation sits in the fourth row, so clearing m[3][0] to m[3][2] keeps the turn alone.
  // The tripod is then placed by its viewport, not by the matrix.
  t.m[3][0] = t.m[3][1] = t.m[3][2] = 0;
  return t;
}

// An arrow along the local Z axis: a shaft of radius 2 and length 40, then a
// cone of base radius 7 and length 15.
void Arrow(GLUquadric* quadric) {
  gluCylinder(quadric, 2, 2, 40, 30, 30);
  glPushMatrix();
  glTranslated(0, 0, 40);
  gluCylinder(quadric, 7, 0, 15, 30, 30);
  glPopMatrix();
}

// Emits two vertices only, so it must be called between glBegin(GL_LINES) and glEnd.
void Line(double x1, double y1, double x2, double y2) {
  glVertex2d(x1, y1);
  glVertex2d(x2, y2);
}

}  // namespace

void CUserCoordSysMngr::DrawAxes() {
  GLfloat lineWidth = 1, pointSize = 1;
  // Line width and point size belong to attribute groups that the glPushAttrib mask below leaves
  // out, so they are kept and restored by hand.
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  glGetFloatv(GL_POINT_SIZE, &pointSize);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING);
  glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // An arrow reaches 40 + 15 = 55 units and a letter at most 60 + 5 = 65 from the centre, so a box
  // of 75 each way holds the tripod at any turn.
  glOrtho(-75, 75, -75, 75, -75, 75);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Without the depth test the axes stay visible in front of the model.
  glDisable(GL_DEPTH_TEST);
  for (const auto& [id, system] : m_systems)
    if (system->m_nPage == m_nPage && system->m_bShowAxes) DrawTripod(*system, system->m_bCurrent != 0);
  if (lighting) glEnable(GL_LIGHTING);
  else glDisable(GL_LIGHTING);
  if (depth) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glLineWidth(lineWidth);
  glPointSize(pointSize);
  // Each matrix stack is popped under its own mode, and modelview mode stays current afterwards.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  glFlush();
}

void CUserCoordSysMngr::DrawTripod(const CUserCoordSystem& system, bool current) {
  CDOLVControl* control = m_pProxy ? m_pProxy->GetControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  glEnable(GL_LIGHTING);
  // The arrows take their colours under the engine's lights.
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const CPanTransform& placement = system.m_transform;
  // Starts as the system's origin in world units; WorldToClient turns it in place into the pixel
  // position used for the viewport.
  tagPAN_Point origin{placement.m[3][0], placement.m[3][1], placement.m[3][2]};
  hmatrix view{};
  CPanTransform identity;
  identity.ToHMatrix(view);
  try {
    control->GetTransform(3, &view, PAN_EntityRef());
    control->WorldToClient(origin);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return;
  }
  // System rotation, then the view's.
  const CPanTransform turn = Rotation(placement).Then(Rotation(CPanTransform(view)));
  const CPanPoint tips[3] = {turn.Apply({50, 0, 0}), turn.Apply({0, 50, 0}), turn.Apply({0, 0, 50})};
  RECT client{};
  ::GetClientRect(control->GetSafeHwnd(), &client);
  const int g = current ? 74 : 37;
  // Client y runs down and GL's viewport y runs up. With a client height of 600, an origin at y
  // 200 and g 74, the viewport starts at 400 - 74 = 326 and is 148 pixels high, centred on the
  // origin.
  glViewport(GLint(origin.x) - g, GLint(client.bottom - origin.y) - g, 2 * g, 2 * g);

  glPushMatrix();
  // GL reads the sixteen values by columns, which matches this row-vector layout, so no transpose
  // is needed.
  glMultMatrixd(&turn.m[0][0]);
  GLUquadric* quadric = gluNewQuadric();
  if (quadric) {
    glColor3d(1, 1, 0);
    Arrow(quadric);
    // The turns add up: this one brings the arrow's Z onto X, and the 270 degrees about the turned
    // X then bring it onto Y.
    glRotated(90, 0, 1, 0);
    glColor3d(1, 0, 0);
    Arrow(quadric);
    glRotated(270, 1, 0, 0);
    glColor3d(0, 1, 0);
    Arrow(quadric);
    gluDeleteQuadric(quadric);
  }
  glPopMatrix();

  // The letters are drawn after the matrix is popped, so they face the viewer, and unlit, so their
  // colours are plain.
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glLineWidth(3);
  glBegin(GL_LINES);
  // 1.2 * 50 = 60 puts the letter just beyond the cone's tip at 55. Two crossing strokes make an
  // X; the groups below make a Y and a Z.
  double x = 1.2 * tips[0].x, y = 1.2 * tips[0].y;
  glColor3d(1, 0, 0);
  Line(x - 4, y - 4, x + 4, y + 4);
  Line(x - 4, y + 4, x + 4, y - 4);
  x = 1.2 * tips[1].x, y = 1.2 * tips[1].y;
  glColor3d(0, 1, 0);
  Line(x, y, x - 4, y + 4);
  Line(x, y, x + 4, y + 4);
  Line(x, y, x, y - 5);
  x = 1.2 * tips[2].x, y = 1.2 * tips[2].y;
  glColor3d(1, 1, 0);
  Line(x - 4, y - 4, x + 4, y + 4);
  Line(x + 4, y + 4, x - 4, y + 4);
  Line(x - 4, y - 4, x + 4, y - 4);
  glEnd();
}
