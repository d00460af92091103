// The main view reads the engine's search record as the engine writes it:
// the found flag, the hit count, the hit's corners in the record or, for a
// match over several lines, the block of all their corners.
#include <NyxView.h>

#include <cmath>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class ViewSearchTest : public DocTest {
 protected:
  LRESULT Notify(UINT code, WPARAM w, LPARAM l) { return View()->OnControlNotify(Control(), code, w, l); }
  POINT Centre(const tagPAN_Point* quad) {
    tagPAN_Point p{(quad[0].x + quad[2].x) / 2, (quad[0].y + quad[2].y) / 2, 0};
    Control()->WorldToClient(p);
    return POINT{(LONG)std::lround(p.x), (LONG)std::lround(p.y)};
  }
  COLORREF Pixel(POINT p) {
    HDC dc = ::GetDC(View()->GetSafeHwnd());
    COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(View()->GetSafeHwnd(), dc);
    return c;
  }
};

TEST_F(ViewSearchTest, TheViewDrawsTheHitsTheEngineWrote) {
  Run("VIEW " + Drawing("plan.json"));
  // A drawing with a plain text and a paragraph of two lines (one entity of
  // its file, one source).
  auto doc = ctlbase::DocumentBuilder()
                 .AddPage(200, 100)
                 .AddText(20, 70, 12, "find me")
                 .AddText(20, 40, 12, "it ends")
                 .AddText(20, 20, 12, "here now")
                 .Build();
  doc->pages[0].entities[1].source = doc->pages[0].entities[2].source = 1;
  ctlbase::RegisterDocument("mem:viewsearch", doc);
  Control()->SetFile("mem:viewsearch");
  PAN_CtlSearchInfo& record = View()->GetSearchRecord();
  ASSERT_EQ(record.bDown, 1);
  ASSERT_EQ(record.Start.nPage, 1);

  record.pszText = "find";
  Control()->Search(record);
  ASSERT_EQ(View()->GetSearchHitCount(), 1);
  EXPECT_EQ(View()->GetSearchHitBlock(), nullptr);
  POINT one = Centre(record.Corners);
  COLORREF before = Pixel(one);
  View()->m_bDrawHitHighlight = TRUE;
  Notify(PAN_CTLN_PAINTED, 0, 0);
  EXPECT_NE(Pixel(one), before);

  // Over two lines: two quadrilaterals in a block the view draws and frees.
  record.pszText = "ends\nhere";
  record.Start = {1, 1, 0};
  Control()->Search(record);
  ASSERT_EQ(View()->GetSearchHitCount(), 2);
  HGLOBAL block = View()->GetSearchHitBlock();
  ASSERT_NE(block, nullptr);
  tagPAN_Point quads[8];
  std::memcpy(quads, ::GlobalLock(block), sizeof quads);
  ::GlobalUnlock(block);
  POINT first = Centre(quads), second = Centre(quads + 4);
  EXPECT_LT(first.y, second.y);  // the second line lies lower
  COLORREF b1 = Pixel(first), b2 = Pixel(second);
  View()->m_bDrawHitHighlight = TRUE;
  Notify(PAN_CTLN_PAINTED, 0, 0);
  EXPECT_NE(Pixel(first), b1);
  EXPECT_NE(Pixel(second), b2);
  EXPECT_EQ(View()->GetSearchHitBlock(), nullptr);

  // A block not drawn comes back with the next search; the view frees it.
  record.Start = {1, 1, 0};
  Control()->Search(record);
  ASSERT_NE(View()->GetSearchHitBlock(), nullptr);
  record.pszText = "now";
  record.Start = {1, 1, 0};
  Control()->Search(record);
  EXPECT_NE(record.hPrevHits, nullptr);
  EXPECT_EQ(View()->GetSearchHitCount(), 1);
}

}  // namespace
}  // namespace nyxtest
