// The painter a view keeps over its engine control for on-view feedback of
// the 3D tools: vertices as dots, polylines and dimension arrows in world
// coordinates, drawn with OpenGL into the current context after the engine
// painted, leaving the context's state as it found it.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

class CDOLVControl;

using CViewPainterPoint = std::array<double, 3>;

class CViewPainterShape {
 public:
  virtual ~CViewPainterShape() = default;
  // Draws only when draw is true.
  virtual void Paint(bool draw) = 0;
};

class CViewPainterArrow : public CViewPainterShape {
 public:
  CViewPainterArrow(CDOLVControl* control, COLORREF colour, const CViewPainterPoint& axis,
                    const CViewPainterPoint& direction, const CViewPainterPoint& tip, int headSize);
  void Paint(bool draw) override;
  // The two wing ends for a head of that world length.
  void WingEnds(double length, CViewPainterPoint& first, CViewPainterPoint& second) const;

 private:
  CDOLVControl* m_pControl;
  COLORREF m_colour;
  CViewPainterPoint m_axis, m_direction, m_tip;
  int m_nHeadSize;
};

class CViewPainterPolyline : public CViewPainterShape {
 public:
  CViewPainterPolyline(const std::vector<CViewPainterPoint>& points, COLORREF colour)
      : m_points(points), m_colour(colour) {}
  void Paint(bool draw) override;

 private:
  std::vector<CViewPainterPoint> m_points;
  COLORREF m_colour;
};

class CViewPainterVertex : public CViewPainterShape {
 public:
  CViewPainterVertex(const std::vector<CViewPainterPoint>& points, COLORREF colour)
      : m_points(points), m_colour(colour) {}
  void Paint(bool draw) override;

 private:
  std::vector<CViewPainterPoint> m_points;
  COLORREF m_colour;
};

class CViewPainter {
 public:
  explicit CViewPainter(CDOLVControl* control) : m_pControl(control) {}
  ~CViewPainter();
  CViewPainter(const CViewPainter&) = delete;
  CViewPainter& operator=(const CViewPainter&) = delete;
  CDOLVControl* GetControl() const { return m_pControl; }

  void AddPolyline(const std::vector<CViewPainterPoint>& points, COLORREF colour);
  void AddVertex(const std::vector<CViewPainterPoint>& points, COLORREF colour);
  void AddArrow(const CViewPainterPoint& tip, const CViewPainterPoint& axis, const CViewPainterPoint& direction,
                int headSize, COLORREF colour);
  // Deletes every shape, then invalidates the view.
  void RemoveAll();
  // The engine window repaints (no erase); its paint notification paints
  // the shapes.
  void InvalidateView();
  // Each shape in order; the view passes whether it is a 3D view.
  void Paint(bool draw);
  size_t GetShapeCount() const { return m_shapes.size(); }

 private:
  CDOLVControl* m_pControl;
  std::vector<CViewPainterShape*> m_shapes;
};
