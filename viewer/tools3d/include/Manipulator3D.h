// Manipulators: a box around a set of model nodes with handles by which the
// user moves them in the 3D view, the view's numbered collection of them,
// and the snap that turns a drag on a handle into a move of the nodes.
#pragma once

#include <DOLVControl.h>
#include <Snap3D.h>
#include <viewcore/panview.h>

#include <map>
#include <vector>

// A box along three unit axes: its centre and full edge lengths.
struct CManipBox {
  tagPAN_Point center{};
  tagPAN_Point axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double extent[3] = {0, 0, 0};
  bool cleared = true;

  // Corner i: bit 0 the +axis 0 side, bit 1 axis 1, bit 2 axis 2.
  tagPAN_Point Corner(int i) const;
  // The handle size s: a 200th of the mean edge length.
  double HandleSize() const { return (extent[0] + extent[1] + extent[2]) / 6 * 0.03; }
  // A copy grown by d on every side, or (grow false) a cube of edge d.
  CManipBox Expanded(double d, bool grow) const;
  CManipBox CenteredAt(const tagPAN_Point& c) const;
  // The centre of the face on the +axis (face 2k) or -axis (2k + 1) side.
  tagPAN_Point FaceCenter(int face) const;
  // The entry distance of the ray into the box; false when it misses or
  // does not enter before best.
  bool RayEntry(const tagPAN_Point& o, const tagPAN_Point& d, double best, double& entry) const;
};

// Handle codes: 0 none, 11-13 arrows of axis 0-2, 14-16 faces across axis
// 0-2, 21-28 corner cubes, 31-36 rotation spheres.
int HitManipulatorHandle(const CManipBox& box, const tagPAN_Point& origin, const tagPAN_Point& direction,
                         double& best);

// What a manipulator draws while its handle `mode` is active: the shaft of
// an axis, arrow 0-5 (axis = arrow / 2), the rotation ring about an axis
// (selection: the chosen axis, 3 both candidates, -1 none).
bool ManipulatorShowsShaft(int mode, int axis);
bool ManipulatorShowsArrow(int mode, int arrow);
bool ManipulatorShowsRing(int mode, int selection, int about);

// A right-handed turn by angle (radians) about a unit axis through a point.
CPanTransform RotationAbout(const tagPAN_Point& point, const tagPAN_Point& axis, double angle);

class CManipulator {
 public:
  CManipulator(const std::vector<PanNodeRef>& nodes, IPanConvertView* view);
  virtual ~CManipulator() = default;
  // The union of the nodes' oriented boxes (cleared without a control).
  CManipBox FitBox(const std::vector<PanNodeRef>& nodes) const;
  // With refit the box is fitted anew and the moves forgotten; else the
  // box is the fitted one moved by the transform.
  void Reset(const CPanTransform& transform, bool refit);
  void SetNodes(const std::vector<PanNodeRef>& nodes) { m_nodes = nodes; }
  // OpenGL, inside the engine window's 3D drawing (its context current);
  // nothing for a cleared box. The context's switches are left as found.
  void Draw() const;
  // The box turned to the axes of the active user coordinate system and
  // grown to hold the old one; false for a cleared box or without systems.
  bool AlignToUcs(CManipBox& box) const;
  int HitHandle(const CManipBox& box, const tagPAN_Point& o, const tagPAN_Point& d, double& best) const {
    return HitManipulatorHandle(box, o, d, best);
  }

  const std::vector<PanNodeRef>& GetNodes() const { return m_nodes; }
  const CManipBox& GetBox() const { return m_box; }
  const CPanTransform& GetAccumulated() const { return m_accumulated; }

  CDOLVControl* m_pControl;
  IPanConvertView* m_pView;
  bool m_bCurrent = false;
  int m_nRingSelection = -1;
  int m_nActiveMode = 0;

 private:
  std::vector<PanNodeRef> m_nodes;
  CPanTransform m_accumulated;
  CManipBox m_box;
  CManipBox m_fitted;
};

class CManipulatorMngr {
 public:
  explicit CManipulatorMngr(IPanConvertView* view) : m_pView(view) {}
  ~CManipulatorMngr() { RemoveAll(FALSE); }
  CManipulatorMngr(const CManipulatorMngr&) = delete;
  CManipulatorMngr& operator=(const CManipulatorMngr&) = delete;

  IPanConvertView* GetView() const { return m_pView; }
  void AddManipulator(const std::vector<PanNodeRef>& nodes);
  void RetargetCurrent(const std::vector<PanNodeRef>& nodes);
  void SetCurrent(int number);
  void ApplyAll();
  // The current manipulator follows the transform; the others refit.
  void AfterMove(const CPanTransform& transform);
  std::vector<int> GetNumbers() const;
  // Every manipulator in number order (the engine's 3D drawing hook).
  void DrawAll() const;
  CManipulator* Get(int number) const;
  CManipulator* GetCurrent() const { return Get(m_nCurrent); }
  void RemoveAll(BOOL restoreHighlight);

  BOOL m_bActive = FALSE;  // manipulate mode

 private:
  void Highlight(bool clear);
  IPanConvertView* m_pView;
  int m_nLast = -1;
  int m_nCurrent = 0;
  std::map<int, CManipulator*> m_manipulators;
};

// The snap of manipulate mode: the handle under the cursor, a press on it,
// and the drag that moves the current manipulator's nodes: along an arrow,
// in a face's plane, scaled about the box centre from a corner cube, or
// turned about a box axis from a sphere.
class CSnapManipulator : public CSnap {
 public:
  CSnapManipulator(CDOLVControl* control, CManipulatorMngr* manager, const std::vector<PanNodeRef>& nodes);
  // Mouse move: one drag step with the left button held on a handle, else
  // the end of a drag; then the hover search.
  bool HitTest(int x, int y, UINT keys) override;
  // Left press: takes the hot handle (Shift turns a face into the move
  // along its normal); a second press ends a pending drag.
  void Accept(int x, int y, UINT keys);
  // A press on no handle belongs to the view.
  bool PassesClick() const { return m_nHandle == 0; }
  // The handle the ray meets, nearest first; makes its manipulator current.
  int FindHandle(const tagPAN_Point& origin, const tagPAN_Point& direction);
  int GetHandle() const { return m_nHandle; }

 private:
  bool Ray(int x, int y, tagPAN_Point& origin, tagPAN_Point& direction) const;
  void Move(int x, int y, UINT keys);
  void Scale(const tagPAN_Point& from, const tagPAN_Point& to);
  void Turn(const tagPAN_Point& delta, UINT keys);
  void Apply(const CPanTransform& t);
  void EndDrag();

  CDOLVControl* m_pControl;
  CManipulatorMngr* m_pManager;
  std::vector<PanNodeRef> m_nodes;
  int m_nHandle = 0;
  CManipBox m_box;
  tagPAN_Point m_origin{}, m_direction{};
  POINT m_last{};
  WORD m_wSavedAction = 0;
  bool m_bPending = false;
  bool m_bDragging = false;
  tagPAN_Point m_hot{};
};
