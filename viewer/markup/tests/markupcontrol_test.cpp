// CMarkupControl against a recording window: what each request sends, and
// what the wrapper answers without a window.
#include <gtest/gtest.h>

#include <MarkupControl.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A stand-in markup window: records requests, keeps attributes and
// properties, answers with set values.
struct Recorder {
  std::vector<UINT> messages;
  std::map<int, int32_t> attributes;
  std::map<int, int32_t> properties;
  // Keyed by markup index, then property id; entries never set read as 0 through operator[].
  std::map<int, std::map<int, int32_t>> visibleByMarkup;
  int active = 0, count = 0;
  double rotation = 0, lineWidth = 0;
  std::string information;
  // A shallow copy, so its pTiles pointer must not be followed once the message has returned;
  // lastTiles holds the block's contents instead.
  MRK_CtlDraw lastDraw{};
  MRK_CtlTiles lastTiles{};
  bool hadTiles = false;
};
// The window procedure gets no user data, so the running test's recorder is reached through this
// pointer, set in SetUp and cleared in TearDown.
Recorder* g_rec = nullptr;

// Messages outside the markup range, such as those sent while a window is created, go to the
// default procedure and are not recorded.
LRESULT CALLBACK RecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m < MRK_CTLM_FIRST || m > MRK_CTLM_LAST || !g_rec) return ::DefWindowProcA(h, m, w, l);
  Recorder& r = *g_rec;
  r.messages.push_back(m);
  switch (m) {
    case MRK_CTLM_GETATTRIBUTE:
      // The line width travels as a double and the other attributes as int32_t. An attribute
      // nobody has set returns 0 and leaves the output untouched, which is how a test gets a
      // control that does not answer.
      if (w == MRK_ATTR_LINEWIDTH) *reinterpret_cast<double*>(l) = r.lineWidth;
      else if (r.attributes.count(int(w))) *reinterpret_cast<int32_t*>(l) = r.attributes[int(w)];
      else return 0;
      return 1;
    case MRK_CTLM_SETATTRIBUTE: r.attributes[int(w)] = int32_t(l); return 1;
    case MRK_CTLM_GETPROPERTY:
      if (w == MRK_PROP_INFORMATION) {
        // strncpy fills the rest with zeros, so the caller's buffer needs room for at least 1023
        // characters.
        std::strncpy(reinterpret_cast<char*>(l), r.information.c_str(), 1023);
      } else if (w == MRK_PROP_VISIBLE) {
        *reinterpret_cast<int32_t*>(l) = r.visibleByMarkup[r.active][4];
      } else {
        *reinterpret_cast<int32_t*>(l) = r.properties[int(w)];
      }
      return 1;
    case MRK_CTLM_SETPROPERTY:
      // The text is copied during the call because l is just the sender's pointer.
      if (w == MRK_PROP_INFORMATION) r.information = reinterpret_cast<const char*>(l);
      else r.properties[int(w)] = int32_t(l);
      return 1;
    case MRK_CTLM_GETMARKUPCOUNT: return r.count;
    case MRK_CTLM_GETACTIVEMARKUP: return r.active;
    case MRK_CTLM_SETACTIVEMARKUP: r.active = int(w); return 1;
    case MRK_CTLM_GETROTATION: *reinterpret_cast<double*>(l) = r.rotation; return 1;
    case MRK_CTLM_DRAW: {
      r.lastDraw = *reinterpret_cast<MRK_CtlDraw*>(l);
      r.hadTiles = r.lastDraw.pTiles != nullptr;
      // Without a tile block, lastTiles keeps the values of an earlier draw, so check hadTiles
      // first.
      if (r.hadTiles) r.lastTiles = *static_cast<MRK_CtlTiles*>(r.lastDraw.pTiles);
      return 1;
    }
    case MRK_CTLM_CLOSE: return 1;
  }
  // Requests without a case of their own still count as answered and stay in messages.
  return 1;
}

class MarkupControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window class can be registered under one name just once per process, while SetUp runs for
    // each test.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = RecorderProc;
      wc.lpszClassName = "MarkupRecorder";
      ASSERT_TRUE(::RegisterClassA(&wc));
      registered = true;
    }
    g_rec = &rec;
    window = ::CreateWindowExA(0, "MarkupRecorder", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
  }
  void TearDown() override {
    // Some tests destroy the window themselves. g_rec is cleared after this, so anything sent
    // during destruction still reaches a live recorder.
    if (::IsWindow(window)) ::DestroyWindow(window);
    g_rec = nullptr;
  }
  Recorder rec;
  HWND window = nullptr;
};

TEST_F(MarkupControlTest, WithoutAWindowEveryRequestFailsAndNothingIsSent) {
  CMarkupControl none;
  EXPECT_EQ(none.SendMsg(MRK_CTLM_SAVEMARKUP, 0, (LPARAM) "x.mrk"), 0);
  EXPECT_EQ(none.SendMsg(MRK_CTLM_LOADMARKUP, 0, (LPARAM) "x.mrk"), 0);
  EXPECT_EQ(none.SendMsg(MRK_CTLM_NEWMARKUP, 0, 0), 0);
  MRK_CtlEntity entity{};
  entity.nId = 1;
  EXPECT_EQ(none.GetEntity(&entity), 0);
  EXPECT_EQ(none.GetMarkupCount(), 0);
  EXPECT_EQ(none.GetVisibleMarkupCount(), 0);
  CString a, b, c, d, e;
  EXPECT_FALSE(none.GetInformation(a, b, c, d, e));

  // A window that went away behaves the same.
  CMarkupControl gone(window);
  ::DestroyWindow(window);
  EXPECT_EQ(gone.SendMsg(MRK_CTLM_SAVEMARKUP, 0, (LPARAM) "x.mrk"), 0);
  // Neither the constructor nor any call above may have sent a markup request.
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(MarkupControlTest, CloseGoesOutOnceBeforeTheWindowIsDestroyed) {
  {
    CMarkupControl control(window);
    EXPECT_EQ(control.IsAttached(), 1);
    EXPECT_EQ(control.DestroyWindow(), 1);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(control.IsClosed(), 1);
    // A second call still reports success but must not send another close request.
    EXPECT_EQ(control.DestroyWindow(), 1);
  }
  // Counted after the block so that a close sent by the destructor would show up too.
  EXPECT_EQ(std::count(rec.messages.begin(), rec.messages.end(), (UINT)MRK_CTLM_CLOSE), 1);
}

TEST_F(MarkupControlTest, AWindowOwnedElsewhereIsUsedButNotDestroyed) {
  CWnd owner;
  // MFC ties a handle to one permanent CWnd, so while owner holds it the wrapper uses the window
  // without attaching, and its destructor must leave it alone.
  ASSERT_TRUE(owner.Attach(window));
  {
    CMarkupControl control(window);
    EXPECT_EQ(control.IsAttached(), 0);
    EXPECT_EQ(control.SetPage(2), 1);
  }
  EXPECT_TRUE(::IsWindow(window));
  // Without the detach, owner's destructor would destroy the window.
  owner.Detach();
}

// Value 1 sets the end arrow, 2 the start arrow and 3 both. Values outside 0 to 3 clear both
// instead of being masked: 7 gives 0, although its low two bits would give 3.
TEST_F(MarkupControlTest, ArrowStateSplitsIntoEndAndStart) {
  CMarkupControl control(window);
  struct Case {
    int set, end, start, back;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 1, 2}, {3, 1, 1, 3}, {7, 0, 0, 0}, {-1, 0, 0, 0}};
  for (const Case& c : cases) {
    control.SetArrowState(c.set);
    EXPECT_EQ(rec.attributes[MRK_ATTR_ARROWEND], c.end) << c.set;
    EXPECT_EQ(rec.attributes[MRK_ATTR_ARROWSTART], c.start) << c.set;
    EXPECT_EQ(control.GetArrowState(), c.back) << c.set;
  }
}

// The text has ten fields: five blank ones, then user, department, company, location and phone. An
// empty field is sent as one space, except the last, which stays empty; that is why the phone
// reads back as "" and the location as " ".
TEST_F(MarkupControlTest, InformationTextHasNineSeparatorsAndReadsBackBlanks) {
  CMarkupControl control(window);
  ASSERT_TRUE(control.SetInformation("", "", "", "", ""));
  EXPECT_EQ(rec.information, " \n \n \n \n \n \n \n \n \n");
  CString user, dept, company, location, phone;
  ASSERT_TRUE(control.GetInformation(user, dept, company, location, phone));
  EXPECT_EQ(std::string(user), " ");
  EXPECT_EQ(std::string(location), " ");
  EXPECT_EQ(std::string(phone), "");

  ASSERT_TRUE(control.SetInformation("Ann", "", "Works", "Hall 2", "555"));
  EXPECT_EQ(rec.information, " \n \n \n \n \nAnn\n \nWorks\nHall 2\n555");
  rec.information = "a\nb\nc\nd\ne\nBob\r\nDev\nCo\r x\n";  // cut at "\r", a missing field is empty
  ASSERT_TRUE(control.GetInformation(user, dept, company, location, phone));
  EXPECT_EQ(std::string(user), "Bob");
  EXPECT_EQ(std::string(dept), "Dev");
  EXPECT_EQ(std::string(company), "Co");
  EXPECT_EQ(std::string(location), "");
  EXPECT_EQ(std::string(phone), "");
}

TEST_F(MarkupControlTest, CurrentValuesFallBackWhenTheControlDoesNotAnswer) {
  CMarkupControl control(window);
  // Nothing is stored yet, so the recorder returns 0 and the wrapper supplies its own defaults.
  EXPECT_EQ(control.GetCurrentFillColor(), -1);
  EXPECT_EQ(control.GetCurrentFillType(), 0);
  rec.attributes[MRK_ATTR_FILLCOLOR] = 0x00FF00;
  rec.attributes[MRK_ATTR_FILLTYPE] = 2;
  EXPECT_EQ(control.GetCurrentFillColor(), 0x00FF00);
  EXPECT_EQ(control.GetCurrentFillType(), 2);
  struct {
    double width;
    int pixels;
  } widths[] = {{-3.0, 3}, {2.5, 0}, {0, 0}};
  // A negative width is a pixel count, so -3.0 gives 3; zero and positive widths give 0.
  for (auto c : widths) {
    rec.lineWidth = c.width;
    EXPECT_EQ(control.GetLineWidthPixels(), c.pixels) << c.width;
  }
  struct {
    double angle;
    int degrees;
  } angles[] = {{89.6, 90}, {89.4, 89}, {0.5, 1}, {270.0, 270}};
  // Angles are rounded to the nearest degree, halves upward: 0.5 gives 1 and 89.4 gives 89.
  for (auto c : angles) {
    rec.rotation = c.angle;
    EXPECT_EQ(control.GetRotation(MRK_FRAME_DRAWING), c.degrees) << c.angle;
  }
}

// The recorder reports visibility for the active markup alone, so the wrapper has to activate each
// one in turn. Starting from the middle markup, which is hidden, shows whether the selection is
// put back.
TEST_F(MarkupControlTest, VisibleMarkupsAreCountedAndTheActiveOneRestored) {
  CMarkupControl control(window);
  rec.count = 3;
  rec.active = 1;
  rec.visibleByMarkup[0][4] = 1;
  rec.visibleByMarkup[2][4] = 1;
  EXPECT_EQ(control.GetVisibleMarkupCount(), 2);
  EXPECT_EQ(control.IsMarkupVisibleAt(1), 0);
  EXPECT_EQ(control.IsMarkupVisibleAt(2), 1);
  EXPECT_EQ(control.IsMarkupVisibleAt(3), 0);
  // Checked last so that it covers the count as well as the single queries, including index 3,
  // which is past the end.
  EXPECT_EQ(rec.active, 1);
}

TEST_F(MarkupControlTest, DrawBuildsTheRecordAndConvertsForThePdfViewer) {
  CMarkupControl control(window);
  MRK_DrawRequest request;
  request.hDC = reinterpret_cast<HDC>(0x1234);
  request.dwOptions = 0x200 | 0x20000 | 0x1;
  request.drawing = {{1.03, 2.5, 0}, {2.03, 3.5, 0}};
  request.device = {0, 0, 100, 50};
  control.Draw(request);
  EXPECT_EQ(rec.lastDraw.hDC, request.hDC);
  // Option 0x1 has no counterpart in the record and is dropped.
  EXPECT_EQ(rec.lastDraw.nFlags, MRK_DRAW_OPT200 | MRK_DRAW_OPT20000);
  EXPECT_DOUBLE_EQ(rec.lastDraw.drawing.min.x, 1.03);
  EXPECT_EQ(rec.lastDraw.device.right, 100);
  EXPECT_FALSE(rec.hadTiles);

  control.SetConversion(1);
  request.dwOptions = 0x400 | 0x100;
  request.nTilesAcross = 2;
  request.nTilesDown = 3;
  control.Draw(request);
  EXPECT_EQ(rec.lastDraw.nFlags, MRK_DRAW_OPT400 | MRK_DRAW_OPT100);
  // The conversion subtracts an offset, then scales: x becomes (x - 0.03) * 5.025 and y becomes (y
  // - 0.5) * 5.003. So 1.03 gives 5.025 and 2.5 gives 2 * 5.003.
  EXPECT_NEAR(rec.lastDraw.drawing.min.x, 5.025, 1e-12);
  EXPECT_NEAR(rec.lastDraw.drawing.min.y, 2 * 5.003, 1e-12);
  ASSERT_TRUE(rec.hadTiles);
  EXPECT_EQ(rec.lastTiles.nUnused[0], -1);
  EXPECT_EQ(rec.lastTiles.nUnused[6], -1);
  EXPECT_EQ(rec.lastTiles.nAcross, 2);
  EXPECT_EQ(rec.lastTiles.nDown, 3);

  tagPAN_Point p{4.2, -1.7, 9};
  control.ConvertPoints(&p, 1);
  control.ConvertPointsBack(&p, 1);
  EXPECT_NEAR(p.x, 4.2, 1e-12);
  EXPECT_NEAR(p.y, -1.7, 1e-12);
  // Compared exactly because z takes no part in the conversion, while x and y may pick up rounding
  // errors on the way there and back.
  EXPECT_EQ(p.z, 9);
}

// The extent block goes only with two positive sizes; the corners go to the
// PDF viewer's space only while the conversion is on.
TEST_F(MarkupControlTest, DrawMarkupsExtentAndConversion) {
  CMarkupControl control(window);
  struct Case { int across, down; bool extent; } cases[] = {{0, 4, false}, {4, 0, false}, {-1, 3, false}, {1, 1, true}};
  for (const Case& c : cases) {
    MRK_DrawRequest request;
    request.nTilesAcross = c.across;
    request.nTilesDown = c.down;
    EXPECT_EQ(control.DrawMarkups(request), 1);
    EXPECT_EQ(rec.hadTiles, c.extent) << c.across << "x" << c.down;
  }
  MRK_DrawRequest request;
  // The second corner lies on the conversion's offset and maps to 0, 0; the first is one unit away
  // and yields the bare scale factors. The first is also the larger, which shows that corners are
  // converted in place and not reordered.
  request.drawing = {{1.03, 1.5, 7}, {0.03, 0.5, -2}};
  control.SetConversion(1);
  control.DrawMarkups(request);
  EXPECT_NEAR(rec.lastDraw.drawing.min.x, 5.025, 1e-12);
  EXPECT_NEAR(rec.lastDraw.drawing.min.y, 5.003, 1e-12);
  EXPECT_EQ(rec.lastDraw.drawing.min.z, 7);
  EXPECT_NEAR(rec.lastDraw.drawing.max.x, 0, 1e-12);
  EXPECT_NEAR(rec.lastDraw.drawing.max.y, 0, 1e-12);
  EXPECT_EQ(rec.lastDraw.drawing.max.z, -2);
  // The caller's request keeps its own corners.
  EXPECT_EQ(request.drawing.min.x, 1.03);

  // Unlike the requests that return 0 without a window, DrawMarkups reports 1 here.
  CMarkupControl detached;
  EXPECT_EQ(detached.DrawMarkups(request), 1);
}

TEST(MarkupControlRecord, FillValidityIsTheFlag) {
  MRK_CtlEntity e{};
  EXPECT_EQ(CMarkupControl::IsFillColorValid(nullptr), 0);
  EXPECT_EQ(CMarkupControl::IsFillColorValid(&e), 0);
  // The second flag shows that other bits do not disturb the answer. The result is compared with 0
  // because it need not be exactly 1.
  e.dwFlags = MRK_EF_FILLVALID | MRK_EF_HIDDEN;
  EXPECT_NE(CMarkupControl::IsFillColorValid(&e), 0);
}

}  // namespace
