// The markup control through its messages: entities, layers, undo, files,
// drawing, notifications and plug-ins.
#include <gtest/gtest.h>

#include <notelib.h>
#include <viewcore/pangeom.h>

#include <afx.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Notice {
  UINT code;
  WPARAM w;
  LPARAM l;
  std::vector<int32_t> recreated;  // ENTITIESCHANGED: the pairs of re-created entities
  std::string text;                // FRAMENOTIFY: the property asked for
};
std::vector<Notice>* g_notices = nullptr;
// How the parent answers; unset, every notification gets 1 (6150 gets 0).
std::function<LRESULT(UINT, WPARAM, LPARAM)> g_answer;

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m >= MRK_CTLN_TOOLDONE && m <= MRK_CTLN_ENTITYADDED && g_notices) {
    Notice n{m, w, l, {}, {}};
    if (m == MRK_CTLN_ENTITIESCHANGED && l) {
      const int32_t* re = reinterpret_cast<const MRK_CtlChanges*>(l)->pRecreated;
      n.recreated.assign(re + 1, re + 1 + 2 * re[0]);
    }
    if (m == MRK_CTLN_FRAMENOTIFY && l) n.text = reinterpret_cast<const char*>(l);
    g_notices->push_back(n);
    if (g_answer) return g_answer(m, w, l);
    return m == MRK_CTLN_ENTITIESCHANGED ? 0 : 1;
  }
  return ::DefWindowProcA(h, m, w, l);
}

class MarkupCtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "MarkupParent";
      ASSERT_TRUE(::RegisterClassA(&wc));
      registered = true;
    }
    g_notices = &notices;
    ASSERT_TRUE(LoadMarkupControl());
    parent = ::CreateWindowExA(0, "MarkupParent", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ctl = CreateMarkupCtl(parent, 0, 0, 100, 100);
    ASSERT_TRUE(ctl);
    ASSERT_TRUE(Send(MRK_CTLM_NEWMARKUP));
    tagPAN_Rect view{{0, 0, 0}, {100, 100, 0}};
    Send(MRK_CTLM_SETVIEWRECT, 0, &view);
    dir = fs::temp_directory_path() / ("notelib_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    Send(MRK_CTLM_CLOSE);
    ::DestroyWindow(ctl);
    ::DestroyWindow(parent);
    g_notices = nullptr;
    g_answer = nullptr;
    fs::remove_all(dir);
  }
  LRESULT Send(UINT m, WPARAM w = 0, const void* l = nullptr) {
    return ::SendMessageA(ctl, m, w, reinterpret_cast<LPARAM>(l));
  }
  int32_t Add(int kind, std::vector<tagPAN_Point> pts, COLORREF colour = RGB(255, 0, 0), int layer = 0) {
    MRK_CtlEntity e{};
    e.nKind = kind;
    e.crColor = int32_t(colour);
    e.dLineWidth = -2;
    e.nLayer = layer;
    e.nPoints = int32_t(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) e.points[i] = pts[i];
    return int32_t(Send(MRK_CTLM_ADDENTITY, 0, &e));
  }
  std::vector<int32_t> Ids(int scope = MRK_SCOPE_MARKUP, int kind = 0, int32_t owner = 0) {
    MRK_CtlQuery q{owner, kind, 0, nullptr};
    int n = int(Send(MRK_CTLM_QUERYENTITIES, scope, &q));
    std::vector<int32_t> ids(size_t(n), 0);
    q.nCapacity = n;
    q.pIds = ids.data();
    if (n) Send(MRK_CTLM_QUERYENTITIES, scope, &q);
    return ids;
  }
  // Reads an entity and hands it back unchanged, keeping a copy of the fixed fields.
  MRK_CtlEntity Get(int32_t id, std::string* text = nullptr) {
    MRK_CtlEntity e{};
    e.nId = id;
    EXPECT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &e));
    if (text) *text = e.pszText ? e.pszText : "";
    MRK_CtlEntity copy = e;
    Send(MRK_CTLM_SETENTITY, 0, &e);
    copy.pszText = nullptr;
    copy.pUserData = nullptr;
    copy.pPoints = nullptr;
    return copy;
  }
  std::vector<unsigned char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A 32-bit white bitmap selected into a memory DC.
  struct Canvas {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    explicit Canvas(int size) {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      bi.bmiHeader.biWidth = size;
      bi.bmiHeader.biHeight = -size;
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      old = ::SelectObject(dc, bitmap);
      Clear(size);
    }
    void Clear(int size) {
      RECT all{0, 0, size, size};
      ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
    ~Canvas() {
      ::SelectObject(dc, old);
      ::DeleteObject(bitmap);
      ::DeleteDC(dc);
    }
  };
  int Count(UINT code) {
    int n = 0;
    for (const auto& x : notices) n += x.code == code;
    return n;
  }

  std::vector<Notice> notices;
  HWND parent = nullptr, ctl = nullptr;
  fs::path dir;
};

TEST_F(MarkupCtlTest, EntitiesAreAddedListedReadAndChanged) {
  int32_t line = Add(MRK_KIND_LINE, {{1, 2, 0}, {3, 4, 0}});
  int32_t box = Add(MRK_KIND_BOX, {{10, 10, 0}, {20, 30, 0}}, RGB(0, 0, 255));
  ASSERT_NE(line, 0);
  ASSERT_NE(box, 0);
  EXPECT_NE(line, box);
  EXPECT_EQ(Count(MRK_CTLN_ENTITYADDED), 2);

  MRK_CtlQuery countOnly{0, 0, 0, nullptr};
  EXPECT_EQ(Send(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MARKUP, &countOnly), 2);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{line, box}));
  EXPECT_EQ(Ids(MRK_SCOPE_MARKUP, MRK_KIND_BOX), (std::vector<int32_t>{box}));

  MRK_CtlEntity e{};
  e.nId = box;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &e));
  EXPECT_EQ(e.nKind, MRK_KIND_BOX);
  EXPECT_EQ(e.hWnd, ctl);
  EXPECT_EQ(e.nMarkup, 0);
  EXPECT_EQ(e.crColor, int32_t(RGB(0, 0, 255)));
  EXPECT_EQ(e.points[1].y, 30);
  e.crColor = RGB(0, 255, 0);
  e.pszText = MrkStrDup("changed");
  ASSERT_TRUE(Send(MRK_CTLM_SETENTITY, 1, &e));
  std::string text;
  EXPECT_EQ(Get(box, &text).crColor, int32_t(RGB(0, 255, 0)));
  EXPECT_EQ(text, "changed");

  MRK_CtlEntity missing{};
  missing.nId = 999999;
  EXPECT_EQ(Send(MRK_CTLM_GETENTITY, 0, &missing), 0);
}

TEST_F(MarkupCtlTest, UndoAndRedoWalkBackAndForth) {
  EXPECT_EQ(Send(MRK_CTLM_UNDO, 1), 0);
  int32_t a = Add(MRK_KIND_LINE, {{0, 0, 0}, {5, 5, 0}});
  int32_t b = Add(MRK_KIND_CIRCLE, {{0, 0, 0}, {5, 5, 0}});
  MRK_CtlEntity e{};
  e.nId = a;
  Send(MRK_CTLM_GETENTITY, 0, &e);
  e.crColor = 0x123456;
  Send(MRK_CTLM_SETENTITY, 1, &e);

  ASSERT_EQ(Send(MRK_CTLM_UNDO, 1), 1);
  Send(MRK_CTLM_UNDO);  // the colour
  EXPECT_EQ(Get(a).crColor, int32_t(RGB(255, 0, 0)));
  Send(MRK_CTLM_UNDO);  // the ellipse
  EXPECT_EQ(Ids(), (std::vector<int32_t>{a}));
  ASSERT_EQ(Send(MRK_CTLM_REDO, 1), 1);
  Send(MRK_CTLM_REDO);
  Send(MRK_CTLM_REDO);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{a, b}));
  EXPECT_EQ(Get(a).crColor, 0x123456);
  EXPECT_EQ(Send(MRK_CTLM_REDO, 1), 0);
  // A new change forgets what could be redone.
  Send(MRK_CTLM_UNDO);
  Send(MRK_CTLM_DELETEALL);
  EXPECT_EQ(Send(MRK_CTLM_REDO, 1), 0);
  EXPECT_TRUE(Ids().empty());
}

TEST_F(MarkupCtlTest, LayersAreListedReplacedAndDeleted) {
  ASSERT_EQ(Send(MRK_CTLM_GETLAYER), 1);
  MRK_CtlLayer first{};
  ASSERT_EQ(Send(MRK_CTLM_GETLAYER, 1, &first), 1);
  EXPECT_STREQ(first.szName, "");  // the view shows it as "0"
  MRK_CtlLayer layers[3] = {first, first, first};
  std::strcpy(layers[1].szName, "Walls");
  std::strcpy(layers[2].szName, "Doors");
  ASSERT_TRUE(Send(MRK_CTLM_SETLAYER, 3, layers));
  int32_t onWalls = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}}, 0, 1);
  int32_t onDoors = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}}, 0, 2);
  ASSERT_TRUE(Send(MRK_CTLM_DELETELAYER, 1));
  EXPECT_EQ(Send(MRK_CTLM_GETLAYER), 2);
  MRK_CtlLayer after[2] = {};
  Send(MRK_CTLM_GETLAYER, 2, after);
  EXPECT_STREQ(after[1].szName, "Doors");
  EXPECT_EQ(after[1].nNumber, 1);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{onDoors}));
  EXPECT_EQ(Get(onDoors).nLayer, 1);
  (void)onWalls;
}

TEST_F(MarkupCtlTest, MarkupsOpenCloseAndKeepTheirOwnEntities) {
  Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}});
  ASSERT_TRUE(Send(MRK_CTLM_NEWMARKUP));
  EXPECT_EQ(Send(MRK_CTLM_GETMARKUPCOUNT), 2);
  EXPECT_EQ(Send(MRK_CTLM_GETACTIVEMARKUP), 0);  // the program activates a new one itself
  ASSERT_TRUE(Send(MRK_CTLM_SETACTIVEMARKUP, 1));
  EXPECT_TRUE(Ids().empty());
  int32_t second = Add(MRK_KIND_TEXT, {});
  EXPECT_EQ(Get(second).nMarkup, 1);
  EXPECT_EQ(Send(MRK_CTLM_SETACTIVEMARKUP, 5), 0);
  ASSERT_TRUE(Send(MRK_CTLM_CLOSEMARKUP, 0));
  EXPECT_EQ(Send(MRK_CTLM_GETMARKUPCOUNT), 1);
  EXPECT_EQ(Send(MRK_CTLM_GETACTIVEMARKUP), 0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{second}));
}

TEST_F(MarkupCtlTest, AttributesAndPropertiesAreKept) {
  double width = -3.0;
  Send(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINEWIDTH, &width);
  double back = 0;
  Send(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINEWIDTH, &back);
  EXPECT_EQ(back, -3.0);
  Send(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ATTACHMODE, reinterpret_cast<const void*>(2));
  ASSERT_EQ(Count(MRK_CTLN_ATTACHMODE), 1);
  EXPECT_EQ(notices.back().l, 0);  // the previous mode

  const char* info = " \n \n \n \n \nAnn\n \nWorks\nHall\n555";
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, info);
  char buffer[1024] = {};
  Send(MRK_CTLM_GETPROPERTY, MRK_PROP_INFORMATION, buffer);
  EXPECT_STREQ(buffer, info);
  int32_t one = 1, locked = 0;
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, &one);
  Send(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, &locked);
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}}), 0);  // a locked markup takes no entities
}

TEST_F(MarkupCtlTest, EnumerationKeepsChangesAndRemovesWhatTheCallbackAsks) {
  int32_t a = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}});
  int32_t b = Add(MRK_KIND_LINE, {{0, 0, 0}, {2, 2, 0}});
  int32_t c = Add(MRK_KIND_BOX, {{0, 0, 0}, {2, 2, 0}});
  struct Context {
    int32_t hide, remove;
    HWND ctl;
    int visits = 0;
  } context{a, b, ctl};
  MRK_CtlEnum request{0, 0,
                      [](MRK_CtlEntity* e, void* p) -> int {
                        auto* ctx = static_cast<Context*>(p);
                        ++ctx->visits;
                        EXPECT_EQ(e->hWnd, ctx->ctl);
                        if (e->nId == ctx->hide) {
                          e->dwFlags |= MRK_EF_HIDDEN;
                          return MRK_ENUM_HIDDENCHANGED;
                        }
                        if (e->nId == ctx->remove) return MRK_ENUM_REMOVE;
                        e->dwFlags |= MRK_EF_HIDDEN;  // not kept: answer 0
                        return MRK_ENUM_KEEP;
                      },
                      &context};
  EXPECT_EQ(Send(MRK_CTLM_ENUMENTITIES, MRK_SCOPE_MARKUP, &request), 3);
  EXPECT_EQ(context.visits, 3);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{a, c}));
  EXPECT_TRUE(Get(a).dwFlags & MRK_EF_HIDDEN);
  EXPECT_FALSE(Get(c).dwFlags & MRK_EF_HIDDEN);
}

TEST_F(MarkupCtlTest, NotesAttachAsMembersAndGroupsHoldTheirEntities) {
  int32_t box = Add(MRK_KIND_BOX, {{0, 0, 0}, {4, 4, 0}});
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.nAttachTo = box;
  note.textPos = {4, 4, 0};
  int32_t noteId = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &note));
  ASSERT_NE(noteId, 0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{box}));
  EXPECT_EQ(Ids(MRK_SCOPE_MEMBERS, 0, box), (std::vector<int32_t>{noteId}));

  int32_t line = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}});
  int32_t both[2] = {box, line};
  int32_t group = int32_t(Send(MRK_CTLM_GROUP, 2, both));
  ASSERT_NE(group, 0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{group}));
  EXPECT_EQ(Ids(MRK_SCOPE_MEMBERS, 0, group), (std::vector<int32_t>{box, line}));
  EXPECT_EQ(Send(MRK_CTLM_UNGROUP, 1, &group), 2);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{box, line}));
}

TEST_F(MarkupCtlTest, EnumeratingTheLoadedMarkupVisitsAttachedNotesAndGroupMembers) {
  int32_t box = Add(MRK_KIND_BOX, {{0, 0, 0}, {4, 4, 0}});
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.nAttachTo = box;
  note.textPos = {4, 4, 0};
  int32_t noteId = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &note));
  ASSERT_NE(noteId, 0);
  int32_t line = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}});
  int32_t other = Add(MRK_KIND_LINE, {{0, 0, 0}, {2, 2, 0}});
  int32_t both[2] = {box, line};
  int32_t group = int32_t(Send(MRK_CTLM_GROUP, 2, both));
  ASSERT_NE(group, 0);
  auto visit = [&](WPARAM scope, int32_t kind) {
    std::vector<int32_t> seen;
    MRK_CtlEnum request{0, kind,
                        [](MRK_CtlEntity* e, void* p) -> int {
                          static_cast<std::vector<int32_t>*>(p)->push_back(e->nId);
                          return MRK_ENUM_KEEP;
                        },
                        &seen};
    LRESULT visited = Send(MRK_CTLM_ENUMENTITIES, scope, &request);
    EXPECT_EQ(visited, LRESULT(seen.size()));
    return seen;
  };
  // The whole markup, owners first; the markup scope keeps to the top level.
  EXPECT_EQ(visit(MRK_SCOPE_LOADED, 0), (std::vector<int32_t>{other, group, box, noteId, line}));
  EXPECT_EQ(visit(MRK_SCOPE_LOADED, MRK_KIND_NOTE), (std::vector<int32_t>{noteId}));
  EXPECT_EQ(visit(MRK_SCOPE_MARKUP, 0), (std::vector<int32_t>{other, group}));
}

TEST_F(MarkupCtlTest, HitTestSelectsTheEntityUnderThePointAndTellsTheParent) {
  int32_t box = Add(MRK_KIND_BOX, {{10, 10, 0}, {40, 40, 0}});
  tagPAN_Rect onEdge{{10, 25, 0}, {10, 25, 0}};
  EXPECT_EQ(Send(MRK_CTLM_HITTEST, 0, &onEdge), 1);
  EXPECT_EQ(Ids(MRK_SCOPE_SELECTION), (std::vector<int32_t>{box}));
  ASSERT_GE(Count(MRK_CTLN_SELCHANGED), 1);
  EXPECT_EQ(notices.back().l, box);
  tagPAN_Rect inside{{25, 25, 0}, {25, 25, 0}};  // an unfilled box is hit on its outline only
  EXPECT_EQ(Send(MRK_CTLM_HITTEST, 0, &inside), 0);
  EXPECT_TRUE(Ids(MRK_SCOPE_SELECTION).empty());
  // Copy and paste make new entities.
  Send(MRK_CTLM_HITTEST, 0, &onEdge);
  EXPECT_EQ(Send(MRK_CTLM_COPY), 1);
  EXPECT_EQ(Send(MRK_CTLM_PASTE), 1);
  EXPECT_EQ(Ids().size(), 2u);
}

// Drawing into a bitmap: y grows upward in the drawing, downward on the device.
TEST_F(MarkupCtlTest, EntitiesAreDrawnWhereTheMappingPutsThem) {
  MRK_CtlEntity box{};
  box.nKind = MRK_KIND_BOX;
  box.crColor = RGB(255, 0, 0);
  box.crFill = RGB(255, 0, 0);
  box.dwFlags = MRK_EF_FILLVALID;
  box.dLineWidth = -1;
  box.nPoints = 2;
  box.points[0] = {10, 10, 0};
  box.points[1] = {30, 30, 0};
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &box));
  Add(MRK_KIND_LINE, {{60, 50, 0}, {90, 50, 0}}, RGB(0, 0, 255));

  Canvas canvas(200);
  HDC dc = canvas.dc;
  MRK_CtlDraw draw{};
  draw.hDC = dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = {0, 0, 200, 200};  // two pixels a unit
  ASSERT_TRUE(Send(MRK_CTLM_DRAW, 0, &draw));
  EXPECT_EQ(::GetPixel(dc, 40, 160), RGB(255, 0, 0));      // inside the box: (20, 20)
  EXPECT_EQ(::GetPixel(dc, 40, 40), RGB(255, 255, 255));   // (20, 80): nothing
  EXPECT_EQ(::GetPixel(dc, 150, 100), RGB(0, 0, 255));     // on the line: (75, 50)
  EXPECT_EQ(::GetPixel(dc, 150, 120), RGB(255, 255, 255));

  // Hidden markups, hidden entities and other pages are not drawn.
  canvas.Clear(200);
  Send(MRK_CTLM_SETPAGE, 1);
  Send(MRK_CTLM_DRAW, 0, &draw);
  EXPECT_EQ(::GetPixel(dc, 40, 160), RGB(255, 255, 255));
  Send(MRK_CTLM_SETPAGE, 0);
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, nullptr);
  Send(MRK_CTLM_DRAW, 0, &draw);
  EXPECT_EQ(::GetPixel(dc, 40, 160), RGB(255, 255, 255));
}

TEST_F(MarkupCtlTest, OverARasterRowsRunDownZoomedAndPanned) {
  // The drawing frame names a raster: markup y is the pixel row from the top.
  MRK_CtlDrawingFrame frame{};
  frame.nDocKind = 1;
  frame.scale[0] = frame.scale[1] = frame.scale[2] = 1;
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_DRAWINGFRAME, &frame);
  MRK_CtlEntity box{};
  box.nKind = MRK_KIND_BOX;
  box.crColor = box.crFill = RGB(255, 0, 0);
  box.dwFlags = MRK_EF_FILLVALID;
  box.dLineWidth = -1;
  box.nPoints = 2;
  box.points[0] = {10, 10, 0};
  box.points[1] = {30, 30, 0};
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &box));

  // The visible rows as the view hands them over (top row first), and device
  // pixels inside and outside the box.
  struct Case {
    tagPAN_Rect drawing;
    int inX, inY, outX, outY;
  } cases[] = {
      {{{0, 0, 0}, {100, 100, 0}}, 40, 40, 40, 160},   // whole: rows 10-30 near the top
      {{{0, 0, 0}, {50, 50, 0}}, 80, 80, 80, 160},     // zoomed: four pixels a unit
      {{{10, 20, 0}, {60, 70, 0}}, 20, 10, 20, 60},    // and panned right and down
  };
  Canvas canvas(200);
  for (const Case& c : cases) {
    canvas.Clear(200);
    MRK_CtlDraw draw{};
    draw.hDC = canvas.dc;
    draw.drawing = c.drawing;
    draw.device = {0, 0, 200, 200};
    ASSERT_TRUE(Send(MRK_CTLM_DRAW, 0, &draw));
    EXPECT_EQ(::GetPixel(canvas.dc, c.inX, c.inY), RGB(255, 0, 0)) << c.drawing.min.y;
    EXPECT_EQ(::GetPixel(canvas.dc, c.outX, c.outY), RGB(255, 255, 255)) << c.drawing.min.y;
  }
}

TEST_F(MarkupCtlTest, AMarkupSurvivesASaveAndLoadRoundTrip) {
  Add(MRK_KIND_LINE, {{1, 2, 0}, {3, 4, 0}});
  MRK_CtlEntity text{};
  text.nKind = MRK_KIND_TEXT;
  text.textPos = {5, 6, 0};
  text.pszText = MrkStrDup("Hello");
  std::strcpy(text.szAuthor, "Ann");
  std::strcpy(text.font.lf.lfFaceName, "Courier");
  int32_t textId = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &text));
  MrkFree(text.pszText);
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.nAttachTo = textId;
  const char* rtf = "{\\rtf1 Check\\par this}";
  note.note.pszRtf = MrkStrDup(rtf);
  note.note.nRtfLength = int32_t(std::strlen(rtf));
  note.nUserData = 1;
  note.pUserData = static_cast<MRK_UserDataRecord*>(MrkAlloc(sizeof(MRK_UserDataRecord)));
  std::strcpy(note.pUserData[0].szVersionTag, "VS1");
  std::strcpy(note.pUserData[0].szSetName, "ViewState");
  note.pUserData[0].pPayload = MrkStrDup("ref");
  note.pUserData[0].nSize = 4;
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &note));
  MrkFree(note.note.pszRtf);
  MrkFree(note.pUserData[0].pPayload);
  MrkFree(note.pUserData);
  MRK_UserDataRecord own{};
  std::strcpy(own.szVersionTag, "UV2");
  std::strcpy(own.szSetName, "UserViews");
  own.pPayload = MrkStrDup("views!");
  own.nSize = 7;
  ASSERT_TRUE(Send(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_USERDATA, &own));
  MrkFree(own.pPayload);
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, " \n \n \n \n \nAnn\n \n \n \n");

  fs::path file = dir / "001.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  auto bytes = Bytes(file);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), (std::vector<unsigned char>{0xAD, 0x13, 0x04, 0x94}));
  EXPECT_TRUE(Send(MRK_CTLM_ISMARKUPFILE, 0, file.c_str()));
  int32_t modified = 1;
  Send(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, &modified);
  EXPECT_EQ(modified, 0);

  Send(MRK_CTLM_NEWMARKUP);
  Send(MRK_CTLM_SETACTIVEMARKUP, 1);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 2u);
  std::string loadedText;
  MRK_CtlEntity loaded = Get(ids[1], &loadedText);
  EXPECT_EQ(loaded.nKind, MRK_KIND_TEXT);
  EXPECT_EQ(loadedText, "Hello");
  EXPECT_STREQ(loaded.szAuthor, "Ann");
  EXPECT_STREQ(loaded.font.lf.lfFaceName, "Courier");
  EXPECT_EQ(loaded.textPos.y, 6);
  auto members = Ids(MRK_SCOPE_MEMBERS, 0, ids[1]);
  ASSERT_EQ(members.size(), 1u);
  MRK_CtlEntity n{};
  n.nId = members[0];
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &n));
  ASSERT_EQ(n.note.nRtfLength, int32_t(std::strlen(rtf)));
  char plain[64];
  MrkParseRTF(n.note.pszRtf, n.note.nRtfLength, plain, sizeof plain);
  EXPECT_STREQ(plain, "Check\nthis");
  Send(MRK_CTLM_SETENTITY, 0, &n);
  // The entity's user data, asked for by tag and name.
  MRK_CtlEntity ask{};
  ask.nId = members[0];
  ask.nUserData = 1;
  MRK_UserDataRecord wanted{};
  std::strcpy(wanted.szVersionTag, "VS1");
  std::strcpy(wanted.szSetName, "ViewState");
  ask.pUserData = &wanted;
  ASSERT_TRUE(Send(MRK_CTLM_GETUSERDATA, 0, &ask));
  ASSERT_EQ(wanted.nSize, 4);
  EXPECT_STREQ(static_cast<char*>(wanted.pPayload), "ref");
  MrkFree(wanted.pPayload);
  // The markup's own user data and information text.
  MRK_UserDataRecord mine{};
  std::strcpy(mine.szVersionTag, "UV2");
  std::strcpy(mine.szSetName, "UserViews");
  ASSERT_TRUE(Send(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_USERDATA, &mine));
  ASSERT_EQ(mine.nSize, 7);
  EXPECT_STREQ(static_cast<char*>(mine.pPayload), "views!");
  MrkFree(mine.pPayload);
  char info[1024];
  Send(MRK_CTLM_GETPROPERTY, MRK_PROP_INFORMATION, info);
  EXPECT_STREQ(info, " \n \n \n \n \nAnn\n \n \n \n");
}

TEST_F(MarkupCtlTest, BadFilesAreRefusedAndChangeNothing) {
  Add(MRK_KIND_LINE, {{1, 2, 0}, {3, 4, 0}});
  Add(MRK_KIND_BOX, {{1, 2, 0}, {3, 4, 0}});
  fs::path good = dir / "good.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, good.c_str()));
  const auto bytes = Bytes(good);
  auto patch = [&](size_t at, uint32_t v) {
    auto b = bytes;
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = (unsigned char)(v >> (8 * i));
    return b;
  };
  auto cut = [&](size_t n) { return std::vector<unsigned char>(bytes.begin(), bytes.end() - long(n)); };
  auto extra = bytes;
  extra.push_back(0);
  // The first entity's length word follows the header (32 bytes), the information
  // text (4 bytes, empty) and one layer (4 + 4 + 0 + 4 + 4 bytes).
  const size_t firstEntity = 32 + 4 + 16;
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
    const char* says;
  } cases[] = {
      {"truncated", cut(10), "truncated"},
      {"header only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20), "truncated"},
      {"extra bytes", extra, "extra bytes"},
      {"newer version", patch(4, 3), "newer version"},
      {"entity count too high", patch(28, 3), "does not fit"},
      {"entity count too low", patch(28, 1), "follow the last"},
      {"huge layer count", patch(20, 0x7FFFFFFF), "does not fit"},
      {"entity length too long", patch(firstEntity, 100000), "runs past the end"},
      {"entity length too short", patch(firstEntity, 40), "entity 1"},
      {"not a markup file", patch(0, 0x12345678), "not a markup file"},
  };
  Send(MRK_CTLM_NEWMARKUP);
  Send(MRK_CTLM_SETACTIVEMARKUP, 1);
  int32_t kept = Add(MRK_KIND_CIRCLE, {{0, 0, 0}, {1, 1, 0}});
  for (const Case& c : cases) {
    fs::path bad = dir / "bad.mrk";
    Write(bad, c.data);
    EXPECT_EQ(Send(MRK_CTLM_LOADMARKUP, 0, bad.c_str()), 0) << c.name;
    EXPECT_NE(std::string(MrkGetLastFileError()).find(c.says), std::string::npos)
        << c.name << ": " << MrkGetLastFileError();
    EXPECT_EQ(Ids(), (std::vector<int32_t>{kept})) << c.name;
  }
  EXPECT_EQ(Send(MRK_CTLM_ISMARKUPFILE, 0, (dir / "bad.mrk").c_str()), 0);
  Send(MRK_CTLM_SETACTIVEMARKUP, 0);
  EXPECT_EQ(Ids().size(), 2u);  // the other markup is untouched
}

TEST_F(MarkupCtlTest, AFailedSaveLeavesThePreviousFileAndNoLeftovers) {
  Add(MRK_KIND_LINE, {{1, 2, 0}, {3, 4, 0}});
  fs::path file = dir / "kept.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));
  const auto before = Bytes(file);
  Add(MRK_KIND_BOX, {{1, 2, 0}, {3, 4, 0}});
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));
  EXPECT_GT(Bytes(file).size(), before.size());
  // A folder in the file's place cannot be replaced: the save fails and says why.
  fs::path blocked = dir / "blocked.mrk";
  fs::create_directory(blocked);
  fs::path inside = blocked / "keep.txt";
  Write(inside, {1, 2, 3});
  EXPECT_EQ(Send(MRK_CTLM_SAVEMARKUP, 0, blocked.c_str()), 0);
  EXPECT_NE(std::string(MrkGetLastFileError()), "");
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_EQ(Bytes(inside).size(), 3u);
  EXPECT_EQ(Send(MRK_CTLM_SAVEMARKUP, 0, (dir / "no" / "such" / "folder.mrk").c_str()), 0);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_TRUE(entry.path() == blocked || entry.path().extension() == ".mrk") << entry.path();
}

TEST_F(MarkupCtlTest, APlugInLoadedByFullPathAddsAKindThatDrawsAndIsStored) {
  EXPECT_EQ(MrkAddEntityPlugIn("rir_testbox.so"), 0);  // full paths only
  int kind = MrkAddEntityPlugIn(NOTELIB_TEST_PLUGIN);
  ASSERT_GE(kind, MRK_KIND_PLUGIN_FIRST);
  EXPECT_EQ(MrkAddEntityPlugIn(NOTELIB_TEST_PLUGIN), kind);
  EXPECT_GE(Send(MRK_CTLM_GETENTITYKIND), kind - MRK_KIND_PLUGIN_FIRST + 1);
  MRK_CtlEntityKind info{};
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITYKIND, WPARAM(kind), &info));
  EXPECT_STREQ(info.szName, "Test Box");
  EXPECT_EQ(info.nKind, kind);
  EXPECT_EQ(fs::path(info.szImageFile), fs::weakly_canonical(NOTELIB_TEST_PLUGIN)) << "the library that has the picture";

  MRK_CtlEntity e{};
  e.nKind = kind;
  e.crColor = RGB(0, 128, 0);
  e.dLineWidth = -1;
  int32_t id = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &e));
  ASSERT_NE(id, 0);
  MRK_CtlEntity rec{};
  rec.nId = id;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &rec));
  EXPECT_STREQ(rec.plugin.pszFile, "rir_testbox.so");
  ASSERT_TRUE(rec.plugin.pData);
  auto* points = static_cast<tagPAN_Point*>(rec.plugin.pData);
  points[0] = {20, 20, 0};
  points[1] = {40, 30, 0};
  ASSERT_TRUE(Send(MRK_CTLM_SETENTITY, 1, &rec));

  tagPAN_Rect box{};
  ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, id, &box));
  EXPECT_EQ(box.min.x, 20);
  EXPECT_EQ(box.max.y, 30);

  fs::path file = dir / "plugin.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  Send(MRK_CTLM_DELETEALL);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 1u);
  ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, ids[0], &box));
  EXPECT_EQ(box.max.x, 40);

  // Drawn by the plug-in through the library's helpers, filled in its colour.
  Canvas canvas(100);
  HDC dc = canvas.dc;
  RECT all{0, 0, 100, 100};
  MRK_CtlDraw draw{};
  draw.hDC = dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = all;
  Send(MRK_CTLM_DRAW, 0, &draw);
  EXPECT_EQ(::GetPixel(dc, 30, 75), RGB(0, 128, 0));  // (30, 25)
  EXPECT_EQ(::GetPixel(dc, 10, 10), RGB(255, 255, 255));
}

TEST_F(MarkupCtlTest, TheMouseCreatesAnEntityOfTheToolKind) {
  // The window is 100 pixels square over the drawing 0..100: a pixel a unit, y up.
  Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
  Send(MRK_CTLM_SETTOOLKIND, MRK_KIND_BOX);
  ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 90));
  ::SendMessageA(ctl, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 70));
  EXPECT_TRUE(Ids().empty());  // still being drawn
  ::SendMessageA(ctl, WM_LBUTTONUP, 0, MAKELPARAM(40, 60));
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(Count(MRK_CTLN_TOOLDONE), 1);
  EXPECT_EQ(Count(MRK_CTLN_ENTITYADDED), 1);
  MRK_CtlEntity e = Get(ids[0]);
  EXPECT_EQ(e.nKind, MRK_KIND_BOX);
  EXPECT_DOUBLE_EQ(e.points[0].x, 10);
  EXPECT_DOUBLE_EQ(e.points[0].y, 10);
  EXPECT_DOUBLE_EQ(e.points[1].x, 40);
  EXPECT_DOUBLE_EQ(e.points[1].y, 40);
  // A right click cancels a polyline being drawn.
  Send(MRK_CTLM_SETTOOLKIND, MRK_KIND_POLYLINE);
  ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  ::SendMessageA(ctl, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(Count(MRK_CTLN_TOOLCANCEL), 1);
  EXPECT_EQ(Ids().size(), 1u);
  // Measured points end an entity too.
  tagPAN_Point p1{0, 0, 0}, p2{5, 0, 0}, p3{5, 5, 0};
  Send(MRK_CTLM_ADDPOINT, 0, &p1);
  Send(MRK_CTLM_ADDPOINT, 0, &p2);
  Send(MRK_CTLM_ADDLASTPOINT, 0, &p3);
  ids = Ids();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Get(ids[1]).nPoints, 3);
}

TEST_F(MarkupCtlTest, EachBuiltInToolDrawsAnEntityOfItsOwnKind) {
  // The window is 100 pixels square over the drawing 0..100.
  enum Gesture { kDrag, kClicks, kFreehand, kClick };
  struct Case {
    int kind;
    Gesture gesture;
    int points;
  } cases[] = {
      {MRK_KIND_LINE, kDrag, 2},      {MRK_KIND_TEXT, kClick, 1},   {MRK_KIND_FILLED_POLYLINE, kClicks, 3},
      {MRK_KIND_CIRCLE, kDrag, 2},    {MRK_KIND_ARC, kClicks, 3},   {MRK_KIND_BOX, kDrag, 2},
      {MRK_KIND_SKETCH, kFreehand, 5}, {MRK_KIND_NOTE, kClick, 1},  {MRK_KIND_POLYLINE, kClicks, 3},
  };
  const int expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 11};  // the numbers the viewer's tools name
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.kind, expected[i++]);
    Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
    Send(MRK_CTLM_SETTOOLKIND, WPARAM(c.kind));
    auto click = [&](UINT m, int x, int y) { ::SendMessageA(ctl, m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y)); };
    switch (c.gesture) {
      case kDrag:
        click(WM_LBUTTONDOWN, 10, 90);
        click(WM_MOUSEMOVE, 20, 80);
        click(WM_LBUTTONUP, 40, 60);
        break;
      case kClicks:
        for (POINT p : {POINT{10, 90}, POINT{40, 90}, POINT{40, 60}}) {
          click(WM_LBUTTONDOWN, p.x, p.y);
          click(WM_LBUTTONUP, p.x, p.y);
        }
        click(WM_LBUTTONDBLCLK, 40, 60);
        break;
      case kFreehand:
        click(WM_LBUTTONDOWN, 10, 90);
        for (int x : {15, 20, 25}) click(WM_MOUSEMOVE, x, 80);
        click(WM_LBUTTONUP, 30, 70);
        break;
      case kClick:
        click(WM_LBUTTONDOWN, 50, 50);
        click(WM_LBUTTONUP, 50, 50);
        break;
    }
    Send(MRK_CTLM_SETMODE, MRK_MODE_IDLE);
    auto ids = Ids();
    ASSERT_FALSE(ids.empty());
    MRK_CtlEntity e = Get(ids.back());
    EXPECT_EQ(e.nKind, c.kind);
    if (c.kind != MRK_KIND_TEXT && c.kind != MRK_KIND_NOTE) EXPECT_EQ(e.nPoints, c.points);
  }
}

TEST_F(MarkupCtlTest, FilledPolylinesFillAndTransparentBoxesLetTheDrawingShowThrough) {
  MRK_CtlEntity shape{};
  shape.nKind = MRK_KIND_FILLED_POLYLINE;
  shape.crColor = RGB(0, 0, 255);
  shape.crFill = RGB(0, 0, 255);
  shape.dwFlags = MRK_EF_FILLVALID;
  shape.dLineWidth = -1;
  shape.nPoints = 3;
  shape.points[0] = {10, 10, 0};
  shape.points[1] = {40, 10, 0};
  shape.points[2] = {10, 40, 0};
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &shape));
  MRK_CtlEntity marker{};
  marker.nKind = MRK_KIND_BOX;
  marker.nFillType = 2;
  marker.crColor = RGB(255, 0, 0);
  marker.dLineWidth = -1;
  marker.nPoints = 2;
  marker.points[0] = {60, 10, 0};
  marker.points[1] = {90, 40, 0};
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &marker));

  Canvas canvas(100);
  HDC dc = canvas.dc;
  RECT dark{65, 70, 70, 75};  // device rows run down: drawing (65..70, 25..30)
  ::FillRect(dc, &dark, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  MRK_CtlDraw draw{};
  draw.hDC = dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = {0, 0, 100, 100};
  ASSERT_TRUE(Send(MRK_CTLM_DRAW, 0, &draw));
  EXPECT_EQ(::GetPixel(dc, 15, 85), RGB(0, 0, 255)) << "inside the triangle";
  EXPECT_EQ(::GetPixel(dc, 35, 65), RGB(255, 255, 255)) << "beyond its closing edge";
  EXPECT_EQ(::GetPixel(dc, 80, 80), RGB(255, 255, 0)) << "the highlight's marker";
  EXPECT_EQ(::GetPixel(dc, 67, 72), RGB(0, 0, 0)) << "the drawing shows through the highlight";

  // Both are hit inside, not only on their outlines.
  for (tagPAN_Point at : {tagPAN_Point{15, 15, 0}, tagPAN_Point{75, 25, 0}}) {
    tagPAN_Rect box{at, at};
    EXPECT_NE(Send(MRK_CTLM_HITTEST, 0, &box), 0) << at.x;
  }
}

TEST_F(MarkupCtlTest, FilesOfTheFirstVersionHaveTheirKindsRenumbered) {
  // The first file version stored arcs as 4, polylines 5, boxes 6, ellipses 7,
  // leaders 8 and highlights 11: write those numbers, then mark the file as
  // of version 1.
  const int stored[] = {4, 5, 6, 7, 8, 11, 2, 3};
  for (int kind : stored) {
    MRK_CtlEntity e{};
    e.nKind = kind;
    e.dLineWidth = -1;
    e.nPoints = 3;
    e.points[0] = {10, 10, 0};
    e.points[1] = {20, 10, 0};
    e.points[2] = {20, 20, 0};
    if (kind == MRK_KIND_TEXT) e.pszText = const_cast<char*>("t");
    ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &e)) << kind;
  }
  fs::path file = dir / "old.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));
  auto bytes = Bytes(file);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[4], 2) << "this build writes version 2";
  bytes[4] = 1;
  Write(file, bytes);

  ASSERT_TRUE(Send(MRK_CTLM_NEWMARKUP));
  Send(MRK_CTLM_SETACTIVEMARKUP, 1);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 8u);
  const int now[] = {MRK_KIND_ARC, MRK_KIND_POLYLINE, MRK_KIND_BOX, MRK_KIND_CIRCLE, MRK_KIND_LEADER,
                     MRK_KIND_BOX, MRK_KIND_LINE, MRK_KIND_TEXT};
  for (size_t i = 0; i < ids.size(); ++i) {
    MRK_CtlEntity e = Get(ids[i]);
    EXPECT_EQ(e.nKind, now[i]) << "stored as " << stored[i];
    EXPECT_EQ(e.nFillType, stored[i] == 11 ? 2 : 0) << "stored as " << stored[i];
  }

  // Saved again, the file is of version 2 and reads back unchanged.
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));
  EXPECT_EQ(Bytes(file)[4], 2);
  ASSERT_TRUE(Send(MRK_CTLM_NEWMARKUP));
  Send(MRK_CTLM_SETACTIVEMARKUP, 2);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str()));
  ids = Ids();
  ASSERT_EQ(ids.size(), 8u);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Get(ids[i]).nKind, now[i]);
}

TEST_F(MarkupCtlTest, MergeCopiesALayerIntoAnotherMarkupAndReportsEachEntity) {
  MRK_CtlLayer layers[2] = {};
  Send(MRK_CTLM_GETLAYER, 1, layers);
  layers[1] = layers[0];
  std::strcpy(layers[1].szName, "Review");
  Send(MRK_CTLM_SETLAYER, 2, layers);
  Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}}, 0, 1);
  Add(MRK_KIND_LINE, {{0, 0, 0}, {2, 2, 0}}, 0, 1);
  Add(MRK_KIND_LINE, {{0, 0, 0}, {3, 3, 0}}, 0, 0);
  Send(MRK_CTLM_NEWMARKUP);
  MRK_CtlMerge merge{0, 1, 1, 0, 1};
  notices.clear();
  EXPECT_EQ(Send(MRK_CTLM_MERGEMARKUP, 1, &merge), 2);
  EXPECT_EQ(Count(MRK_CTLN_ENTITYMERGED), 2);
  Send(MRK_CTLM_SETACTIVEMARKUP, 1);
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Get(ids[1]).points[1].x, 2);
  EXPECT_EQ(Get(ids[1]).nMarkup, 1);
  Send(MRK_CTLM_SETACTIVEMARKUP, 0);
  EXPECT_EQ(Ids().size(), 3u);  // the source keeps its entities
}

TEST_F(MarkupCtlTest, LoadingWithRescaleMapsTheSavedExtentsOntoTheCurrentOnes) {
  tagPAN_Rect saved{{0, 0, 0}, {100, 50, 0}};
  Send(MRK_CTLM_SETEXTENTS, 0, &saved);
  Add(MRK_KIND_LINE, {{10, 10, 0}, {100, 50, 0}});
  fs::path file = dir / "scaled.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));
  tagPAN_Rect now{{0, 0, 0}, {200, 100, 0}};
  Send(MRK_CTLM_SETEXTENTS, 0, &now);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 1, file.c_str()));
  MRK_CtlEntity e = Get(Ids()[0]);
  EXPECT_DOUBLE_EQ(e.points[0].x, 20);
  EXPECT_DOUBLE_EQ(e.points[1].y, 100);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str()));  // without rescaling
  EXPECT_DOUBLE_EQ(Get(Ids()[0]).points[1].y, 50);
}

// The markups turn and mirror with the drawing (frame 1, as the engine turns
// it: clockwise degrees, state 1 mirrors left and right) and on their own on
// top of it (frame 0: counter-clockwise degrees about the drawing's centre).
TEST_F(MarkupCtlTest, MarkupsTurnAndMirrorWithTheDrawingAndOnTheirOwn) {
  tagPAN_Rect extents{{0, 0, 0}, {100, 100, 0}};
  Send(MRK_CTLM_SETEXTENTS, 0, &extents);
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.crColor = RGB(0, 0, 255);
  line.dLineWidth = -5;
  line.nPoints = 2;
  line.points[0] = {10, 20, 0};
  line.points[1] = {40, 20, 0};
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &line));

  // Two pixels a unit: the middle of the line, (25, 20), lies at (50, 160) upright.
  struct Case {
    const char* name;
    double drawingAngle, ownAngle;
    int drawingMirror, ownMirror;
    POINT on, off;
  } cases[] = {
      {"upright", 0, 0, 0, 0, {50, 160}, {40, 50}},
      {"drawing turned 90", 90, 0, 0, 0, {40, 50}, {50, 160}},
      {"drawing turned 180", 180, 0, 0, 0, {150, 40}, {50, 160}},
      {"drawing mirrored left and right", 0, 0, 1, 0, {150, 160}, {50, 160}},
      {"drawing mirrored top and bottom", 0, 0, 2, 0, {50, 40}, {50, 160}},
      {"drawing mirrored, then turned 90", 90, 0, 1, 0, {40, 150}, {40, 50}},
      {"own turn 90", 0, 90, 0, 0, {160, 150}, {50, 160}},
      {"own mirror", 0, 0, 0, 1, {150, 160}, {50, 160}},
      {"own turn undone by the drawing's", 90, 90, 0, 0, {50, 160}, {40, 50}},
  };
  Canvas canvas(200);
  MRK_CtlDraw draw{};
  draw.hDC = canvas.dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = {0, 0, 200, 200};
  for (const Case& c : cases) {
    Send(MRK_CTLM_SETROTATION, MRK_FRAME_DRAWING, &c.drawingAngle);
    Send(MRK_CTLM_SETROTATION, MRK_FRAME_MARKUP, &c.ownAngle);
    ::SendMessageA(ctl, MRK_CTLM_SETMIRROR, MRK_FRAME_DRAWING, c.drawingMirror);
    ::SendMessageA(ctl, MRK_CTLM_SETMIRROR, MRK_FRAME_MARKUP, c.ownMirror);
    canvas.Clear(200);
    ASSERT_TRUE(Send(MRK_CTLM_DRAW, 0, &draw));
    EXPECT_EQ(::GetPixel(canvas.dc, c.on.x, c.on.y), RGB(0, 0, 255)) << c.name;
    EXPECT_EQ(::GetPixel(canvas.dc, c.off.x, c.off.y), RGB(255, 255, 255)) << c.name;
  }

  // Client pixels and clicks follow the turn: the window shows the drawing at a pixel a unit.
  const double quarter = 90, none = 0;
  Send(MRK_CTLM_SETROTATION, MRK_FRAME_DRAWING, &quarter);
  Send(MRK_CTLM_SETROTATION, MRK_FRAME_MARKUP, &none);
  ::SendMessageA(ctl, MRK_CTLM_SETMIRROR, MRK_FRAME_DRAWING, 0);
  ::SendMessageA(ctl, MRK_CTLM_SETMIRROR, MRK_FRAME_MARKUP, 0);
  tagPAN_Point p{25, 20, 0};
  Send(MRK_CTLM_MARKUPTOCLIENT, 1, &p);
  EXPECT_DOUBLE_EQ(p.x, 20);
  EXPECT_DOUBLE_EQ(p.y, 25);
  Send(MRK_CTLM_CLIENTTOMARKUP, 0, &p);
  EXPECT_NEAR(p.x, 25, 1e-9);
  EXPECT_NEAR(p.y, 20, 1e-9);
  Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
  Send(MRK_CTLM_SETTOOLKIND, MRK_KIND_TEXT);
  ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 25));
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 2u);
  MRK_CtlEntity text = Get(ids[1]);
  EXPECT_NEAR(text.textPos.x, 25, 1e-9);
  EXPECT_NEAR(text.textPos.y, 20, 1e-9);
}

// A 3D view transform carries model points into the view's plane (p * M); a
// click over the model is placed by the parent: converted, or snapped while
// an entity is made with an attach mode set.
TEST_F(MarkupCtlTest, OverA3DModelPointsAreTransformedAndClicksPlacedByTheParent) {
  hmatrix moved{};
  for (int i = 0; i < 4; ++i) moved.m[i][i] = 1;
  moved.m[3][0] = 10;  // ten units to the right in the view
  ASSERT_TRUE(Send(MRK_CTLM_SETTRANSFORM, 0, &moved));
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.crColor = RGB(0, 0, 255);
  line.dLineWidth = -5;
  line.nPoints = 2;
  line.points[0] = {15, 20, 3};
  line.points[1] = {45, 20, 3};
  ASSERT_TRUE(Send(MRK_CTLM_ADDENTITY, 0, &line));
  Canvas canvas(200);
  MRK_CtlDraw draw{};
  draw.hDC = canvas.dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = {0, 0, 200, 200};
  ASSERT_TRUE(Send(MRK_CTLM_DRAW, 0, &draw));
  EXPECT_EQ(::GetPixel(canvas.dc, 104, 160), RGB(0, 0, 255));    // (52, 20) in the view
  EXPECT_EQ(::GetPixel(canvas.dc, 34, 160), RGB(255, 255, 255));  // (17, 20) is not

  bool snaps = true;
  g_answer = [&](UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == MRK_CTLN_CONVERT) {
      auto* q = reinterpret_cast<tagPAN_Point*>(l);
      *q = {q->x + 1000, q->y, 0.5};
      return 1;
    }
    if (m == MRK_CTLN_SNAP3D) {
      if (!snaps) return 0;
      auto* xyz = reinterpret_cast<double*>(l);
      EXPECT_EQ(xyz[0], 30);  // the client pixel
      EXPECT_EQ(xyz[1], 40);
      xyz[0] = 7, xyz[1] = 8, xyz[2] = 9;
      return 1;
    }
    return m == MRK_CTLN_ENTITIESCHANGED ? 0 : 1;
  };
  Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
  Send(MRK_CTLM_SETTOOLKIND, MRK_KIND_TEXT);
  auto clickAt = [&](int x, int y) {
    notices.clear();
    ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    return Get(Ids().back()).textPos;
  };
  struct Case {
    const char* name;
    int attachMode;
    bool snaps;
    tagPAN_Point expected;
    int snapKinds;  // w of the snap request, -1 when none is asked
  } cases[] = {
      {"converted", 0, true, {1030, 40, 0.5}, -1},
      {"snapped to a vertex or a face", MRK_ATTACH_VERTEX | MRK_ATTACH_FACE, true, {7, 8, 9}, 0x22},
      {"no snap found: converted", MRK_ATTACH_EDGE, false, {1030, 40, 0.5}, MRK_ATTACH_EDGE},
  };
  for (const Case& c : cases) {
    Send(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ATTACHMODE, reinterpret_cast<const void*>(intptr_t(c.attachMode)));
    snaps = c.snaps;
    tagPAN_Point at = clickAt(30, 40);
    EXPECT_EQ(at.x, c.expected.x) << c.name;
    EXPECT_EQ(at.y, c.expected.y) << c.name;
    EXPECT_EQ(at.z, c.expected.z) << c.name;
    int snapped = -1;
    for (const auto& n : notices)
      if (n.code == MRK_CTLN_SNAP3D) snapped = int(n.w);
    EXPECT_EQ(snapped, c.snapKinds) << c.name;
    bool converted = false;
    for (const auto& n : notices) converted = converted || (n.code == MRK_CTLN_CONVERT && n.w == 1);
    EXPECT_EQ(converted, !(c.snaps && c.snapKinds > 0)) << c.name;
  }
  // A 2D view asks nothing: the window's own mapping places the click.
  hmatrix unit{};
  for (int i = 0; i < 4; ++i) unit.m[i][i] = 1;
  unit.unit = 1;
  Send(MRK_CTLM_SETTRANSFORM, 0, &unit);
  tagPAN_Point at = clickAt(30, 40);
  EXPECT_EQ(Count(MRK_CTLN_CONVERT) + Count(MRK_CTLN_SNAP3D), 0);
  EXPECT_DOUBLE_EQ(at.x, 30);
  EXPECT_DOUBLE_EQ(at.y, 60);
}

TEST_F(MarkupCtlTest, MeasuredValuesFollowTheDrawingFrameAndTheCalibration) {
  const tagPAN_Point path[3] = {{0, 0, 0}, {3, 4, 0}, {3, 10, 0}};  // 5 + 6
  const tagPAN_Point square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  struct Case {
    const char* name;
    double frameScale, calibration, length, area;
  } cases[] = {
      {"no frame scale, not calibrated", 0, 1, 11, 4},
      {"calibrated twice", 0, 2, 22, 16},
      {"half-unit frame, calibrated twice", 0.5, 2, 11, 4},
      {"frame scale alone", 3, 1, 33, 36},
  };
  for (const Case& c : cases) {
    MRK_CtlDrawingFrame frame{};
    frame.scale[0] = frame.scale[1] = c.frameScale;
    frame.scale[2] = 1;
    Send(MRK_CTLM_SETPROPERTY, MRK_PROP_DRAWINGFRAME, &frame);
    const double calibration[3] = {c.calibration, c.calibration, c.calibration};
    Send(MRK_CTLM_SETPROPERTY, MRK_PROP_CALIBRATION, calibration);
    EXPECT_DOUBLE_EQ(MrkMeasureLength(ctl, path, 3), c.length) << c.name;
    EXPECT_DOUBLE_EQ(MrkMeasureArea(ctl, square, 4), c.area) << c.name;
  }
  EXPECT_EQ(MrkMeasureLength(nullptr, path, 3), 0);
  EXPECT_EQ(MrkMeasureLength(ctl, path, 1), 0);
}

TEST_F(MarkupCtlTest, TextsAndNotesAreEditedByKeysUndoablyAndReported) {
  auto type = [&](const std::string& keys) {
    for (char ch : keys) ::SendMessageA(ctl, WM_CHAR, WPARAM((unsigned char)ch), 0);
  };
  auto key = [&](WPARAM vk) { ::SendMessageA(ctl, WM_KEYDOWN, vk, 0); };
  auto textOf = [&](int32_t id) {
    std::string text;
    Get(id, &text);
    return text;
  };
  auto reported = [&](int32_t id) {
    for (const auto& n : notices)
      if (n.code == MRK_CTLN_ENTITIESCHANGED && n.recreated == std::vector<int32_t>{id, id}) return true;
    return false;
  };
  MRK_CtlEntity rec{};
  rec.nKind = MRK_KIND_TEXT;
  rec.textPos = {10, 50, 0};
  rec.pszText = const_cast<char*>("Hello");
  int32_t text = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &rec));
  ASSERT_NE(text, 0);
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, nullptr);
  notices.clear();

  ASSERT_EQ(::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, text), 1);
  type(" yoo");
  key(VK_BACK);
  type("u");
  EXPECT_EQ(textOf(text), "Hello");  // nothing stored while typing
  key(VK_RETURN);
  EXPECT_EQ(textOf(text), "Hello you");
  EXPECT_TRUE(reported(text));
  int32_t modified = 0;
  Send(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, &modified);
  EXPECT_EQ(modified, 1);
  notices.clear();
  ASSERT_TRUE(Send(MRK_CTLM_UNDO));
  EXPECT_EQ(textOf(text), "Hello");
  EXPECT_TRUE(reported(text));  // the tree shows the text it went back to
  ASSERT_TRUE(Send(MRK_CTLM_REDO));
  EXPECT_EQ(textOf(text), "Hello you");

  // Escape drops an edit and reports nothing.
  notices.clear();
  ::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, text);
  type("zzz");
  key(VK_ESCAPE);
  EXPECT_EQ(textOf(text), "Hello you");
  EXPECT_EQ(Count(MRK_CTLN_ENTITIESCHANGED), 0);

  // The caret moves; a save ends the edit and keeps it.
  ::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, text);
  key(VK_HOME);
  type("> ");
  key(VK_END);
  type("!");
  fs::path file = dir / "edited.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str()));
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(textOf(Ids()[0]), "> Hello you!");

  // A note's rich text is edited as plain text: Enter breaks the line, a click elsewhere ends it.
  int32_t box = Add(MRK_KIND_BOX, {{0, 0, 0}, {4, 4, 0}});
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.nAttachTo = box;
  note.textPos = {4, 4, 0};
  char rtf[] = "{\\rtf1\\ansi Hi}";
  note.note.pszRtf = rtf;
  note.note.nRtfLength = int32_t(std::strlen(rtf));
  int32_t noteId = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &note));
  ASSERT_NE(noteId, 0);
  notices.clear();
  ASSERT_EQ(::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, noteId), 1);
  key(VK_RETURN);
  type("there {1}");
  ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 90));
  MRK_CtlEntity got{};
  got.nId = noteId;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &got));
  char plain[64] = {};
  MrkParseRTF(got.note.pszRtf, got.note.nRtfLength, plain, sizeof plain);
  Send(MRK_CTLM_SETENTITY, 0, &got);
  EXPECT_STREQ(plain, "Hi\nthere {1}");
  EXPECT_TRUE(reported(noteId));

  // A locked markup is not edited; lines have no editor.
  EXPECT_EQ(::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, box), 0);
  int32_t locked = 1;
  Send(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, &locked);
  EXPECT_EQ(::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, noteId), 0);
}

TEST_F(MarkupCtlTest, TheControlAsksAndTellsItsParent) {
  // The author of a new entity: the user's name, else the user's system name.
  std::string userName = "Ann Author", osName = "ann";
  g_answer = [&](UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == MRK_CTLN_FRAMENOTIFY) {
      char* buffer = reinterpret_cast<char*>(l);
      const std::string& value = std::strcmp(buffer, "UserName") == 0 ? userName : osName;
      if (!value.empty()) std::strcpy(buffer, value.c_str());
      return 1;
    }
    if (m == MRK_CTLN_GETMARKUPNAME) {
      *reinterpret_cast<CString*>(l) = "plan.002";
      return 1;
    }
    return m == MRK_CTLN_ENTITIESCHANGED ? 0 : 1;
  };
  int32_t first = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}});
  EXPECT_STREQ(Get(first).szAuthor, "Ann Author");
  ASSERT_EQ(Count(MRK_CTLN_FRAMENOTIFY), 1);
  EXPECT_EQ(notices[0].w, 260u);
  EXPECT_EQ(notices[0].text, "UserName");
  userName.clear();
  notices.clear();
  EXPECT_STREQ(Get(Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}})).szAuthor, "ann");
  ASSERT_EQ(Count(MRK_CTLN_FRAMENOTIFY), 2);
  EXPECT_EQ(notices[1].text, "UserOSName");
  notices.clear();
  MRK_CtlEntity signed_{};
  signed_.nKind = MRK_KIND_LINE;
  std::strcpy(signed_.szAuthor, "Bob");
  EXPECT_STREQ(Get(int32_t(Send(MRK_CTLM_ADDENTITY, 0, &signed_))).szAuthor, "Bob");
  EXPECT_EQ(Count(MRK_CTLN_FRAMENOTIFY), 0);

  // The entity under the mouse, and whether it is or carries a link, when that changes.
  Send(MRK_CTLM_DELETEALL);
  auto filledBox = [&](double x0, double y0, double x1, double y1) {
    MRK_CtlEntity b{};
    b.nKind = MRK_KIND_BOX;
    b.dwFlags = MRK_EF_FILLVALID;
    b.crFill = RGB(0, 255, 0);
    b.nPoints = 2;
    b.points[0] = {x0, y0, 0};
    b.points[1] = {x1, y1, 0};
    return int32_t(Send(MRK_CTLM_ADDENTITY, 0, &b));
  };
  int32_t linked = filledBox(10, 10, 40, 40), plainBox = filledBox(60, 60, 90, 90);
  MRK_CtlEntity link{};
  link.nKind = MRK_KIND_HYPERLINK;
  link.nAttachTo = linked;
  ASSERT_NE(Send(MRK_CTLM_ADDENTITY, 0, &link), 0);
  notices.clear();
  const struct {
    POINT client;
    bool tells;
    WPARAM w;
    LPARAM l;
  } moves[] = {
      {{25, 75}, true, 1, linked},  // (25, 25)
      {{26, 74}, false, 0, 0},      // still over it
      {{75, 25}, true, 0, plainBox},
      {{5, 50}, true, 0, 0},
  };
  for (const auto& move : moves) {
    size_t before = notices.size();
    ::SendMessageA(ctl, WM_MOUSEMOVE, 0, MAKELPARAM(move.client.x, move.client.y));
    ASSERT_EQ(notices.size() > before, move.tells) << move.client.x;
    if (!move.tells) continue;
    EXPECT_EQ(notices.back().code, UINT(MRK_CTLN_ATTACHMENT));
    EXPECT_EQ(notices.back().w, move.w);
    EXPECT_EQ(notices.back().l, move.l);
  }

  // The attach-to choices of the tool's kind.
  Send(MRK_CTLM_SETTOOLKIND, MRK_KIND_LINE);
  ASSERT_EQ(Count(MRK_CTLN_ATTACHTOMASK), 1);
  EXPECT_EQ(notices.back().w, WPARAM(MRK_ATTACH_ALL));
  Send(MRK_CTLM_SETTOOLKIND, 0);
  EXPECT_EQ(Count(MRK_CTLN_ATTACHTOMASK), 1);

  // Printed notes come under the name of their markup, asked of the parent.
  Send(MRK_CTLM_NEWMARKUP);
  Send(MRK_CTLM_SETACTIVEMARKUP, 1);
  int32_t owner = Add(MRK_KIND_LINE, {{0, 0, 0}, {1, 1, 0}});
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.nAttachTo = owner;
  char rtf[] = "{\\rtf1 x}";
  note.note.pszRtf = rtf;
  note.note.nRtfLength = int32_t(std::strlen(rtf));
  int32_t noteId = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &note));
  Send(MRK_CTLM_SETACTIVEMARKUP, 0);
  MRK_CtlNotePrint print{};
  print.nNotes = 1;
  print.pIds = &noteId;
  ASSERT_EQ(Send(MRK_CTLM_BEGINNOTEPRINT, 0, &print), 1);
  Canvas canvas(200);
  MRK_CtlNotePage page{};
  page.nPage = 1;
  page.hDC = canvas.dc;
  page.nDevice[2] = 200;
  page.nDevice[3] = 200;
  auto inked = [&] {
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) n += ::GetPixel(canvas.dc, x, y) != RGB(255, 255, 255);
    return n;
  };
  notices.clear();
  ASSERT_TRUE(Send(MRK_CTLM_PRINTNOTEPAGE, 0, &page));
  ASSERT_EQ(Count(MRK_CTLN_GETMARKUPNAME), 1);
  EXPECT_EQ(notices.back().w, 1u);
  int withName = inked();
  g_answer = nullptr;  // nobody names it
  canvas.Clear(200);
  ASSERT_TRUE(Send(MRK_CTLM_PRINTNOTEPAGE, 0, &page));
  EXPECT_GT(withName, inked());
  Send(MRK_CTLM_ENDNOTEPRINT);
}

TEST_F(MarkupCtlTest, PlugInsAdjustTheirPointsWhenAFileIsRescaled) {
  int kind = MrkAddEntityPlugIn(NOTELIB_TEST_PLUGIN);
  ASSERT_GE(kind, MRK_KIND_PLUGIN_FIRST);
  Send(MRK_CTLM_SETTOOLKIND, WPARAM(kind));
  ASSERT_GE(Count(MRK_CTLN_ATTACHTOMASK), 1);
  EXPECT_EQ(notices.back().w, 1u);  // the plug-in's flags word
  tagPAN_Rect saved{{0, 0, 0}, {100, 50, 0}};
  Send(MRK_CTLM_SETEXTENTS, 0, &saved);
  MRK_CtlEntity e{};
  e.nKind = kind;
  int32_t id = int32_t(Send(MRK_CTLM_ADDENTITY, 0, &e));
  MRK_CtlEntity rec{};
  rec.nId = id;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &rec));
  auto* points = static_cast<tagPAN_Point*>(rec.plugin.pData);
  points[0] = {10, 10, 0};
  points[1] = {30, 20, 0};
  ASSERT_TRUE(Send(MRK_CTLM_SETENTITY, 1, &rec));
  fs::path file = dir / "box.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str()));

  tagPAN_Rect now{{0, 0, 0}, {200, 100, 0}};
  Send(MRK_CTLM_SETEXTENTS, 0, &now);
  struct Case {
    WPARAM rescale;
    tagPAN_Rect box;
  } cases[] = {
      {1, {{20, 20, 0}, {60, 40, 0}}},  // scaled as a whole, not only moved
      {0, {{10, 10, 0}, {30, 20, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, c.rescale, file.c_str())) << MrkGetLastFileError();
    tagPAN_Rect box{};
    ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, Ids()[0], &box));
    EXPECT_DOUBLE_EQ(box.min.x, c.box.min.x) << c.rescale;
    EXPECT_DOUBLE_EQ(box.min.y, c.box.min.y) << c.rescale;
    EXPECT_DOUBLE_EQ(box.max.x, c.box.max.x) << c.rescale;
    EXPECT_DOUBLE_EQ(box.max.y, c.box.max.y) << c.rescale;
  }
  // Outside a load the points stay as they are.
  tagPAN_Point p{1, 2, 0};
  MrkAdjustPoints(ctl, &p, 1);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
}

TEST(MarkupRtf, PlainTextDropsControlWordsAndTables) {
  struct Case {
    const char* rtf;
    const char* plain;
  } cases[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par World}", "Hello\nWorld"},
      {"{\\rtf1 a\\'e9b \\{x\\}}", "a\xe9" "b {x}"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[64];
    MrkParseRTF(c.rtf, int(std::strlen(c.rtf)), out, sizeof out);
    EXPECT_STREQ(out, c.plain) << c.rtf;
  }
  char tiny[4];
  EXPECT_EQ(MrkParseRTF("abcdefgh", 8, tiny, sizeof tiny), 3);
  EXPECT_STREQ(tiny, "abc");
}

TEST_F(MarkupCtlTest, GroupsAreEntitiesOfTheGroupPlugInHoldingTheirMembers) {
  int kind = MrkAddEntityPlugIn(NOTELIB_ENTITY_PLUGINS "/rir_grop.so");
  ASSERT_GE(kind, MRK_KIND_PLUGIN_FIRST);
  MRK_CtlEntityKind info{};
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITYKIND, WPARAM(kind), &info));
  EXPECT_STREQ(info.szName, "Group");
  EXPECT_TRUE(info.dwFlags & MRK_KINDF_HIDDEN) << "no tool makes a group";

  int32_t box = Add(MRK_KIND_BOX, {{10, 10, 0}, {20, 20, 0}});
  int32_t line = Add(MRK_KIND_LINE, {{50, 50, 0}, {70, 60, 0}});
  int32_t both[2] = {box, line};
  int32_t group = int32_t(Send(MRK_CTLM_GROUP, 2, both));
  ASSERT_NE(group, 0);
  MRK_CtlEntity g = Get(group);
  EXPECT_EQ(g.nKind, kind);
  EXPECT_STREQ(g.plugin.pszFile, "rir_grop.so");
  EXPECT_EQ(Ids(MRK_SCOPE_MEMBERS, 0, group), (std::vector<int32_t>{box, line}));
  // The group's extent is its members'; a click on a member selects the group.
  tagPAN_Rect extent{};
  ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, group, &extent));
  EXPECT_EQ(extent.min.x, 10);
  EXPECT_EQ(extent.max.y, 60);
  tagPAN_Rect onLine{{60, 55, 0}, {60, 55, 0}};
  ASSERT_EQ(Send(MRK_CTLM_HITTEST, 0, &onLine), 1);
  EXPECT_EQ(Ids(MRK_SCOPE_SELECTION), (std::vector<int32_t>{group}));
  tagPAN_Rect between{{35, 35, 0}, {35, 35, 0}};
  EXPECT_EQ(Send(MRK_CTLM_HITTEST, 0, &between), 0) << "the group has no geometry of its own";

  // Stored and read back as a group of the plug-in with both members.
  fs::path file = dir / "group.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  Send(MRK_CTLM_DELETEALL);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(Get(ids[0]).nKind, kind);
  ASSERT_EQ(Ids(MRK_SCOPE_MEMBERS, 0, ids[0]).size(), 2u);

  // Ungrouped, the members stand alone again; undo brings the group back.
  EXPECT_EQ(Send(MRK_CTLM_UNGROUP, 1, &ids[0]), 2);
  EXPECT_EQ(Ids().size(), 2u);
  ASSERT_TRUE(Send(MRK_CTLM_UNDO));
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(Get(Ids()[0]).nKind, kind);
}

TEST_F(MarkupCtlTest, AStampIsAFramedBoxWithItsTextDatedWhenMadeAndWhenAskedAgain) {
  int kind = MrkAddEntityPlugIn(NOTELIB_ENTITY_PLUGINS "/rir_dm.so");
  ASSERT_GE(kind, MRK_KIND_PLUGIN_FIRST);
  MRK_CtlEntityKind info{};
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITYKIND, WPARAM(kind), &info));
  EXPECT_STREQ(info.szName, "Sealmark");

  // Pressed at one corner, dragged and released at the other.
  Send(MRK_CTLM_SETMODE, MRK_MODE_CREATE);
  Send(MRK_CTLM_SETTOOLKIND, WPARAM(kind));
  ::SendMessageA(ctl, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 80));
  ::SendMessageA(ctl, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 70));
  EXPECT_TRUE(Ids().empty());
  ::SendMessageA(ctl, WM_LBUTTONUP, 0, MAKELPARAM(70, 60));
  auto ids = Ids();
  ASSERT_EQ(ids.size(), 1u);
  int32_t id = ids[0];
  auto word = [&](int offset) {
    MRK_CtlEntity e{};
    e.nId = id;
    int32_t value = -1;
    if (Send(MRK_CTLM_GETENTITY, 0, &e) && e.plugin.pData && e.plugin.nSize >= offset + 4)
      std::memcpy(&value, static_cast<char*>(e.plugin.pData) + offset, 4);
    Send(MRK_CTLM_SETENTITY, 0, &e);
    return value;
  };
  EXPECT_EQ(word(0), 2) << "both corners";
  EXPECT_NEAR(word(64), int32_t(std::time(nullptr)), 5) << "dated";
  EXPECT_EQ(word(552), 1) << "marked for the save";
  tagPAN_Rect extent{};
  ASSERT_TRUE(MrkGetEntityBoundingBox(ctl, id, &extent));
  EXPECT_EQ(extent.min.x, 20);
  EXPECT_EQ(extent.min.y, 20);
  EXPECT_EQ(extent.max.x, 70);
  EXPECT_EQ(extent.max.y, 40);

  // Its text and a refresh asked for are stored with the record; an edit
  // dates it again and clears the request.
  MRK_CtlEntity e{};
  e.nId = id;
  ASSERT_TRUE(Send(MRK_CTLM_GETENTITY, 0, &e));
  e.pszText = MrkStrDup("APPROVED");
  int32_t zero = 0, one = 1;
  std::memcpy(static_cast<char*>(e.plugin.pData) + 64, &zero, 4);
  std::memcpy(static_cast<char*>(e.plugin.pData) + 392, &one, 4);
  ASSERT_TRUE(Send(MRK_CTLM_SETENTITY, 1, &e));
  ASSERT_EQ(word(64), 0);
  ASSERT_TRUE(::SendMessageA(ctl, MRK_CTLM_EDITENTITY, 0, id));
  EXPECT_EQ(word(392), 0);
  EXPECT_GT(word(64), 0);

  // Stored and read back with its text; drawn as its frame.
  fs::path file = dir / "stamp.mrk";
  ASSERT_TRUE(Send(MRK_CTLM_SAVEMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  Send(MRK_CTLM_DELETEALL);
  ASSERT_TRUE(Send(MRK_CTLM_LOADMARKUP, 0, file.c_str())) << MrkGetLastFileError();
  ids = Ids();
  ASSERT_EQ(ids.size(), 1u);
  std::string text;
  EXPECT_EQ(Get(ids[0], &text).nKind, kind);
  EXPECT_EQ(text, "APPROVED");
  Canvas canvas(100);
  MRK_CtlDraw draw{};
  draw.hDC = canvas.dc;
  draw.drawing = {{0, 0, 0}, {100, 100, 0}};
  draw.device = RECT{0, 0, 100, 100};
  Send(MRK_CTLM_DRAW, 0, &draw);
  EXPECT_NE(::GetPixel(canvas.dc, 45, 80), RGB(255, 255, 255)) << "the bottom edge (45, 20)";
  EXPECT_NE(::GetPixel(canvas.dc, 70, 70), RGB(255, 255, 255)) << "the right edge (70, 30)";
  EXPECT_EQ(::GetPixel(canvas.dc, 10, 70), RGB(255, 255, 255)) << "left of the stamp";
}

}  // namespace
