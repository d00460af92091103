// The owner-drawn popup menus of markup mode: line thicknesses, line styles
// and arrow ends, each item a picture drawn from its item data.
#pragma once

#include <afxctlmsg.h>
#include <afxwin.h>

// What the three menus share: an empty popup menu made at construction,
// the item size they measure, and owner-drawn items appended with data.
class CLineMenuBase : public CMenu {
 public:
  CLineMenuBase(int width, int height);
  ~CLineMenuBase() override;
  virtual void DrawItem(LPDRAWITEMSTRUCT item) = 0;
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  // An owner-drawn item with its command id and data.
  BOOL AppendOwnerDrawn(UINT id, ULONG_PTR data);
  int ItemWidth() const { return m_nWidth; }
  int ItemHeight() const { return m_nHeight; }

 protected:
  // The selection frame and the check mark; `shadow` adds the white copy of
  // the check mark of disabled items; `lower` is the bottom-right colour of
  // the selection frame.
  void DrawCommonEnding(LPDRAWITEMSTRUCT item, bool shadow, COLORREF lower);

 private:
  int m_nWidth;
  int m_nHeight;
};

// Line thicknesses 1 to 5 pixels.
class CLineThicknessMenu : public CLineMenuBase {
 public:
  CLineThicknessMenu() : CLineMenuBase(75, 18) {}
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

// Line styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 6
// scallops, 7 triangles.
class CLineStyleMenu : public CLineMenuBase {
 public:
  CLineStyleMenu() : CLineMenuBase(100, 18) {}
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

// Arrow ends: 0 none, 1 at the end, 2 at the start, 3 both.
class CArrowStyleMenu : public CLineMenuBase {
 public:
  CArrowStyleMenu() : CLineMenuBase(100, 18) {}
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};
