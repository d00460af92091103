// Graphic objects and device contexts: wrappers of the right class, fonts of
// windows, and painting through CPaintDC into a picture of the window.
#include <afxcmn.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

namespace {

// Paints a known picture to read pixels from: a white ground, a filled red box and a hollow blue
// frame.
class CPaintedWnd : public CWnd {
 public:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    CBrush red(RGB(255, 0, 0));
    // Right and bottom are exclusive, so the red covers pixels 10 to 29 both ways.
    CRect box(10, 10, 30, 30);
    dc.FillRect(&box, &red);
    // Draws edges one pixel wide: the left one at x 40, the right one at x 59, with the white
    // ground left inside.
    dc.Draw3dRect(40, 10, 20, 20, RGB(0, 0, 255), RGB(0, 0, 255));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

COLORREF PixelOf(HBITMAP bmp, int x, int y) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The previous bitmap goes back before the DC is deleted, which leaves bmp free for the caller
  // to select elsewhere or delete.
  HGDIOBJ old = ::SelectObject(dc, bmp);
  COLORREF c = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return c;
}

}  // namespace

TEST(GdiWrapperTest, TemporaryWrappersMatchTheObjectKind) {
  HFONT font = ::CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
  CGdiObject* f = CGdiObject::FromHandle(font);
  EXPECT_TRUE(f->IsKindOf(RUNTIME_CLASS(CFont)));
  // The second lookup finds the temporary wrapper made by the first, so a handle has one wrapper
  // until the map is cleared.
  EXPECT_EQ(f, CGdiObject::FromHandle(font));
  EXPECT_TRUE(CGdiObject::FromHandle(pen)->IsKindOf(RUNTIME_CLASS(CPen)));
  LOGFONT lf{};
  EXPECT_GT(static_cast<CFont*>(f)->GetLogFont(&lf), 0);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  // Deletes the temporary wrappers, so f must not be used from here on; the check and the
  // deletions below work on the raw handles.
  CGdiObject::DeleteTempMap();
  // Dropping the wrappers leaves the objects alive.
  EXPECT_EQ(::GetObjectType(font), (DWORD)OBJ_FONT);
  ::DeleteObject(font);
  ::DeleteObject(pen);
}

TEST(GdiWrapperTest, WindowFontAndPainting) {
  CPaintedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "w", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr, nullptr));
  EXPECT_EQ(wnd.GetFont(), nullptr);

  HBITMAP pic = GdiRenderWindow(wnd.m_hWnd);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(PixelOf(pic, 20, 20), RGB(255, 0, 0));
  // x 40 is the frame's left edge, while the point 10 further right is inside it and still white.
  EXPECT_EQ(PixelOf(pic, 40, 20), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(pic, 50, 20), RGB(255, 255, 255));
  ::DeleteObject(pic);
  wnd.DestroyWindow();
}

TEST(GdiWrapperTest, TabStripPlacesPaintsAndHitTestsItsItems) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  struct Case {
    DWORD style;
    CRect second;  // rectangle of item 1 with items of 60 by 20
  };
  // Traced for a control of 200 by 100: at the bottom the row takes y 80 to 100. Vertical items
  // are turned to 20 wide and 60 high, so item 1 starts at y 60, and at the right the column
  // starts at 200 - 20 = 180.
  const Case cases[] = {
      {0, CRect(60, 0, 120, 20)},
      {TCS_BOTTOM, CRect(60, 80, 120, 100)},
      {TCS_VERTICAL, CRect(0, 60, 20, 120)},
      {TCS_VERTICAL | TCS_RIGHT, CRect(180, 60, 200, 120)},
  };
  for (const Case& c : cases) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | c.style, CRect(0, 0, 200, 100), &parent, 5));
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    tabs.SetItemSize(CSize(60, 20));
    CRect r;
    ASSERT_TRUE(tabs.GetItemRect(1, &r));
    EXPECT_EQ(r, c.second) << c.style;
    // The click uses client coordinates, like the item's rectangle. A vertical item 1 reaches to y
    // 120, past the control's 100, but its centre at y 90 is still inside.
    tabs.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    EXPECT_EQ(tabs.GetCurSel(), 1) << c.style;
    // The selected item is painted in the window colour.
    HBITMAP pic = GdiRenderWindow(tabs.m_hWnd);
    EXPECT_EQ(PixelOf(pic, r.left + 3, r.top + 3), ::GetSysColor(COLOR_WINDOW)) << c.style;
    ::DeleteObject(pic);
    tabs.DestroyWindow();
  }
  parent.DestroyWindow();
}

TEST(GdiWrapperTest, TabItemsShowTheirPictureBeforeTheText) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  // One red picture of 16 by 16 with a white (masked) corner.
  BITMAPINFO bmi{};
  // The negative height makes the rows run from the top down, so index 0 is the upper left pixel.
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP red = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(red && bits);
  auto* px = static_cast<uint32_t*>(bits);
  // i % 16 is the column and i / 16 the row: 19 is column 3 of row 1 and white, 20 is column 4 and
  // red. The DIB holds red in the high byte, 0xFF0000, where a COLORREF has it in the low one.
  for (int i = 0; i < 16 * 16; ++i) px[i] = (i % 16 < 4 && i / 16 < 4) ? 0xFFFFFF : 0xFF0000;
  CImageList pictures;
  ASSERT_TRUE(pictures.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
  // White is the mask colour, so the corner becomes transparent. The list copies the pixels, and
  // the bitmap can be deleted straight after; 0 is the index the items refer to.
  ASSERT_EQ(pictures.Add(red, RGB(255, 255, 255)), 0);
  ::DeleteObject(red);

  struct Case {
    DWORD style;
    CPoint inside;  // a point of item 0's picture (items of 60 by 20, padding 6)
  };
  // Along the item the picture starts after the padding of 6, so x 10 is 4 pixels into it. Reading
  // upwards it starts from the lower end, 60 - 6 = 54, and covers y 38 to 54, where 45 lies.
  const Case cases[] = {
      {0, CPoint(10, 8)},
      {TCS_BOTTOM, CPoint(10, 88)},
      {TCS_VERTICAL, CPoint(6, 45)},                // text reads upwards: picture at the bottom
      {TCS_VERTICAL | TCS_RIGHT, CPoint(186, 12)},  // text reads downwards: picture at the top
  };
  for (const Case& c : cases) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | c.style, CRect(0, 0, 200, 100), &parent, 5));
    tabs.InsertItem(0, "One", 0);
    tabs.InsertItem(1, "Two", 0);
    tabs.SetItemSize(CSize(60, 20));
    HBITMAP pic = GdiRenderWindow(tabs.m_hWnd);
    // The same point is read before the list is set, so the red found afterwards can come from
    // nothing but the picture.
    EXPECT_NE(PixelOf(pic, c.inside.x, c.inside.y), RGB(255, 0, 0)) << "no pictures without a list " << c.style;
    ::DeleteObject(pic);
    // The control does not own the list. It is declared outside the loop, outlives each control
    // and serves them all.
    tabs.SetImageList(&pictures);
    pic = GdiRenderWindow(tabs.m_hWnd);
    EXPECT_EQ(PixelOf(pic, c.inside.x, c.inside.y), RGB(255, 0, 0)) << c.style;
    ::DeleteObject(pic);
    tabs.DestroyWindow();
  }
  parent.DestroyWindow();
}

// A memory DC made without a reference DC is one compatible with the screen.
TEST(GdiWrapperTest, AStockObjectsPredecessorGoesBackByItsWrapper) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CPen magenta(PS_SOLID, 2, RGB(255, 0, 255));
  CPen* first = dc.SelectObject(&magenta);
  // Returns the object it replaces as a plain CGdiObject, though it is a pen; selecting it back
  // below goes by that general type.
  CGdiObject* old = dc.SelectStockObject(BLACK_PEN);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetSafeHandle(), magenta.GetSafeHandle());
  dc.SelectObject(old);
  EXPECT_EQ(::GetCurrentObject(dc.GetSafeHdc(), OBJ_PEN), magenta.GetSafeHandle());
  // The DC's first pen returns so that magenta is no longer selected when it is destroyed, which
  // happens before dc is.
  dc.SelectObject(first);
  EXPECT_TRUE(dc.DeleteDC());
}

TEST(GdiWrapperTest, CompatibleDcWithoutReference) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  EXPECT_NE(dc.GetSafeHdc(), nullptr);
  EXPECT_TRUE(dc.DeleteDC());
}
