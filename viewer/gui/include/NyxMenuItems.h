// Menu items that draw what they choose: line widths, line styles and arrow
// kinds in the markup drop-down menus.
#pragma once

#include <bcgp.h>

// A menu button of a command, without popup and image, with its text;
// checked items carry the toolkit's checked style.
class CLineWidthMenuItem : public CBCGPToolbarMenuButton {
  DECLARE_SERIAL(CLineWidthMenuItem)
 public:
  CLineWidthMenuItem();
  CLineWidthMenuItem(int width, UINT id, LPCSTR text, BOOL checked);
  void CopyFrom(const CBCGPToolbarButton& src) override;
  // A bar as thick as the width across the item.
  void OnDraw(CDC* pDC, const CRect& rect, void* images, BOOL horz = TRUE, BOOL customize = FALSE,
              BOOL highlight = FALSE, BOOL border = TRUE, BOOL grayDisabled = FALSE) override;
  SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL horz) override;
  int m_nWidth = 1;  // pixels
};

class CLineStyleMenuItem : public CBCGPToolbarMenuButton {
  DECLARE_SERIAL(CLineStyleMenuItem)
 public:
  enum { kSolid = 0, kDash, kDot, kDashDot, kDashDotDot, kNone, kCloud, kTriangle };
  CLineStyleMenuItem();
  CLineStyleMenuItem(int style, UINT id, LPCSTR text, BOOL checked);
  void CopyFrom(const CBCGPToolbarButton& src) override;
  // A line of the style: pen styles, arcs for the cloud, a zigzag for the
  // triangle line, nothing for none.
  void OnDraw(CDC* pDC, const CRect& rect, void* images, BOOL horz = TRUE, BOOL customize = FALSE,
              BOOL highlight = FALSE, BOOL border = TRUE, BOOL grayDisabled = FALSE) override;
  SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL horz) override;
  int m_nLineStyle = kSolid;
};

class CArrowStyleMenuItem : public CBCGPToolbarMenuButton {
  DECLARE_SERIAL(CArrowStyleMenuItem)
 public:
  enum { kNoArrow = 0, kAtEnd = 1, kAtStart = 2, kBoth = 3 };
  CArrowStyleMenuItem();
  CArrowStyleMenuItem(int kind, UINT id, LPCSTR text, BOOL checked);
  void CopyFrom(const CBCGPToolbarButton& src) override;
  // A line with filled arrow heads at the ends of the kind.
  void OnDraw(CDC* pDC, const CRect& rect, void* images, BOOL horz = TRUE, BOOL customize = FALSE,
              BOOL highlight = FALSE, BOOL border = TRUE, BOOL grayDisabled = FALSE) override;
  SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL horz) override;
  int m_nArrow = kNoArrow;
};

// What the frame does to a popup menu before it is shown: the line-width,
// line-style and arrow commands of the markup popups become the drawn items
// above (text and check mark kept), and the three style commands become
// sub-menus of the toolbar popup menu (popups 3, 4 and 5). Answers how many
// items were replaced.
int NyxReplaceMarkupMenuItems(CBCGPPopupMenuBar* bar, HMENU toolbarPopups);

