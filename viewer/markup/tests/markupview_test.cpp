// The markup view over a live engine control and a small markup-control
// window made here that keeps what the view sends: the view-state proxy's
// markup operations, rotating and mirroring the markups, and keeping the
// markups in step with the engine's page, orientation and extents; the
// measurement records it keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <DOLVControl.h>
#include <MarkupControl.h>
#include <AreaDlg2D.h>
#include <MarkupView.h>
#include <Measure2DMessages.h>
#include <baseio.h>
#include <ctlbase/ctltest.h>

#include <notelib.h>

namespace fs = std::filesystem;

namespace {

// What the recording markup window holds and saw.
struct MarkupState {
  int count = 1;
  double rotation[2] = {0, 0};  // by frame: 0 the markup's own, 1 the drawing's
  int mirror[2] = {0, 0};
  // Starts at no valid page, so a page 0 sent by the view can be told from nothing sent.
  int page = -1;
  // While false, the extents request is answered with 0 and the caller's rectangle stays
  // untouched.
  bool hasEntities = false;
  tagPAN_Rect entityExtents{};
  tagPAN_Rect extents{}, viewRect{};
  COLORREF background = 0;
  hmatrix transform{};
  // Messages of the handled range in order of arrival; an empty log proves that the view sent
  // nothing.
  std::vector<UINT> log;
  tagPAN_Rect printed{};               // the drawing rectangle of the last MRK_CTLM_DRAW
  std::vector<MRK_CtlEntityKind> kinds;  // what MRK_CTLM_GETENTITYKIND answers
  int mode = MRK_MODE_IDLE;
  std::map<int, LPARAM> properties;  // what MRK_CTLM_SETPROPERTY set
  double calibration[3] = {0, 0, 0};
};
// An entry exists from the end of the window's creation in SetUp until TearDown. Messages outside
// that span, such as those of creating and destroying the window, find no state and take the
// default path.
std::map<HWND, MarkupState> g_states;

LRESULT CALLBACK RecordingMarkupProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  auto it = g_states.find(hwnd);
  if (it == g_states.end() || msg < 5121 || msg > 5188) return ::DefWindowProcA(hwnd, msg, w, l);
  MarkupState& s = it->second;
  s.log.push_back(msg);
  switch (msg) {
    case MRK_CTLM_GETMARKUPCOUNT:
      return s.count;
    case MRK_CTLM_GETROTATION:
      *reinterpret_cast<double*>(l) = s.rotation[w ? 1 : 0];
      return 1;
    case MRK_CTLM_SETROTATION:
      // A nonzero wParam means the drawing's frame, index 1; the other rotation and mirror
      // messages follow the same rule.
      s.rotation[w ? 1 : 0] = *reinterpret_cast<const double*>(l);
      return 1;
    case MRK_CTLM_GETMIRROR:
      *reinterpret_cast<int32_t*>(l) = s.mirror[w ? 1 : 0];
      return 1;
    case MRK_CTLM_SETMIRROR:
      s.mirror[w ? 1 : 0] = (int)l;
      return 1;
    case MRK_CTLM_SETPAGE:
      s.page = (int)w;
      return 1;
    case MRK_CTLM_SETEXTENTS:
      s.extents = *reinterpret_cast<const tagPAN_Rect*>(l);
      return 1;
    case MRK_CTLM_SETVIEWRECT:
      s.viewRect = *reinterpret_cast<const tagPAN_Rect*>(l);
      return 1;
    case MRK_CTLM_GETEXTENTS:
      if (!s.hasEntities) return 0;
      *reinterpret_cast<tagPAN_Rect*>(l) = s.entityExtents;
      return 1;
    case MRK_CTLM_SETTRANSFORM:
      // The matrix is copied during the message, as the sender's pointer need not stay valid after
      // it.
      std::memcpy(&s.transform, reinterpret_cast<const void*>(l), sizeof s.transform);
      return 1;
    case MRK_CTLM_SETBACKGROUND:
      s.background = (COLORREF)l;
      return 1;
    case MRK_CTLM_DRAW:
      s.printed = reinterpret_cast<const MRK_CtlDraw*>(l)->drawing;
      return 1;
    case MRK_CTLM_GETENTITYKIND:
      // wParam 0 asks for the number of kinds. Otherwise it is a kind number counted from 25, so
      // 27 reads kinds[2]; a number below 25 or past the list is answered with 0 and nothing is
      // written.
      if (w == 0) return (LRESULT)s.kinds.size();
      if (w < 25 || w - 25 >= s.kinds.size()) return 0;
      *reinterpret_cast<MRK_CtlEntityKind*>(l) = s.kinds[w - 25];
      return 1;
    case MRK_CTLM_GETMODE:
      return s.mode;
    case MRK_CTLM_SETPROPERTY:
      s.properties[(int)w] = l;
      // The map keeps just the raw pointer for this property, so its three doubles are copied
      // while the sender's array is still there.
      if (w == MRK_PROP_CALIBRATION) std::memcpy(s.calibration, reinterpret_cast<const double*>(l), sizeof s.calibration);
      return 1;
    case MRK_CTLM_SETMODE:
      s.mode = (int)w;
      return 1;
    // Messages without a case of their own succeed and leave their trace in the log alone.
    default:
      return 1;
  }
}

// The engine control, with the header sizes of a table-like document and the
// show-entity requests it was sent kept here.
class CRecordingEngine : public CDOLVControl {
 public:
  bool answerHeader = false;
  int32_t headerWidth = 0, headerHeight = 0;
  std::vector<PAN_CtlShowEntityRequest> shown;
  // With answerHeader set, column 4 with lParam 0 gives the header's width and other requests give
  // 0; without it the engine answers. GetRowHeight does the same for row 4 and the height.
  LRESULT GetColWidth(int column, LPARAM l) override {
    if (!answerHeader) return CDOLVControl::GetColWidth(column, l);
    return column == 4 && l == 0 ? headerWidth : 0;
  }
  LRESULT GetRowHeight(int row, LPARAM l) override {
    if (!answerHeader) return CDOLVControl::GetRowHeight(row, l);
    return row == 4 && l == 0 ? headerHeight : 0;
  }
  // Not passed on to the engine, so a test sees the bare request and no drawing follows from it.
  void ShowEntity(const PAN_CtlShowEntityRequest& request) override { shown.push_back(request); }
};

// Ties the view to the fixture's engine and markup control. It owns neither: a test sets a pointer
// to null to play a document without that control, and the markup window is then null as well.
class CMarkupDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  CMarkupControl* markup = nullptr;
  int type = 3;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int kind) override { type = kind; }
  CMarkupControl* GetMarkupControl() const override { return markup; }
  void ForgetMarkupControl() override { markup = nullptr; }
  CString GetFilePath() const override { return "mark.json"; }
  HWND GetMarkupWindow() const override { return markup ? markup->GetHwnd() : nullptr; }
};

class MarkupViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "markupview.ini").string();
    // Truncates the profile, so a setting written by an earlier test does not leak into this one.
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &parent, 1));
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingMarkupProc;
    wc.lpszClassName = "RecordingMarkupCtl";
    ::RegisterClassA(&wc);
    window = ::CreateWindowExA(0, "RecordingMarkupCtl", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                               parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Added once the window exists and before the view can reach it, so the log starts empty.
    g_states[window] = MarkupState{};
    markup = std::make_unique<CMarkupControl>(window);
    doc.control = &control;
    doc.markup = markup.get();
    view.m_pDocument = &doc;
  }
  void TearDown() override {
    view.m_pDocument = nullptr;
    // The state goes before its window, and the engine's window before its parent.
    // FreeDOLVControls comes last, as the counterpart of the load that preceded the control's
    // creation.
    g_states.erase(window);
    ::DestroyWindow(window);
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  void Open(const char* json) {
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the engine reads it. The view is refreshed after the engine has the new file, not before.
    std::ofstream("mark.json") << json;
    control.SetFile("mark.json");
    view.RefreshFileInfo();
  }
  MarkupState& State() { return g_states[window]; }

  std::string profile;
  CWinApp app{"MarkupViewApp"};
  CWnd parent;
  CRecordingEngine control;
  HWND window = nullptr;
  std::unique_ptr<CMarkupControl> markup;
  CMarkupDoc doc;
  // Declared last and so destroyed first, while the document, the markup control and the engine
  // still exist.
  CMarkupView view;
};

TEST_F(MarkupViewTest, TheProxyRoundsTheMarkupRotationAndAnswersZeroWithoutAControl) {
  IPanViewStateProxy* proxy = view.GetViewStateProxy();
  ASSERT_NE(proxy, nullptr);
  // 359.5 gives 360, not 0: the proxy rounds without wrapping to one turn. 180.49 lies just below
  // the half and gives 180.
  const struct {
    double angle;
    int whole;
  } cases[] = {{89.6, 90}, {89.4, 89}, {0.0, 0}, {359.5, 360}, {180.49, 180}};
  for (const auto& c : cases) {
    State().rotation[0] = c.angle;
    // One degree more in the drawing's frame, so an answer from the wrong frame shows.
    State().rotation[1] = c.angle + 1;
    EXPECT_EQ(proxy->GetMarkupRotation(0), c.whole) << c.angle;
    EXPECT_EQ(proxy->GetMarkupRotation(1), c.whole + 1) << "the drawing's frame";
  }
  State().mirror[1] = 2;
  EXPECT_EQ(proxy->GetMarkupFlip(1), 2);
  EXPECT_EQ(proxy->GetMarkupFlip(0), 0);

  // Setting goes to the scope asked for, only while a markup is shown.
  proxy->SetMarkupRotation(45, 1);
  proxy->SetMarkupFlip(3, 0);
  EXPECT_EQ(State().rotation[1], 45.0);
  EXPECT_EQ(State().mirror[0], 3);
  State().count = 0;
  proxy->SetMarkupRotation(10, 1);
  EXPECT_EQ(State().rotation[1], 45.0) << "no markup open: nothing is sent";
  // The count is restored first, so the hidden window is the one reason left for dropping the
  // flip.
  State().count = 1;
  ::ShowWindow(window, SW_HIDE);
  proxy->SetMarkupFlip(1, 0);
  EXPECT_EQ(State().mirror[0], 3) << "hidden control window: nothing is sent";

  hmatrix moved;
  create_unitmatrix(&moved);
  moved.m[0][3] = 7.0;
  // The window is still hidden, yet the transform has to arrive: unlike rotation and flip it is
  // not held back.
  proxy->SetMarkupTransform(moved);
  EXPECT_EQ(State().transform.m[0][3], 7.0);

  doc.markup = nullptr;
  // The window still holds 180.49 and 3 for the markup's own frame, so the zeros below come from
  // the proxy itself, and the empty log shows that it did not ask.
  State().log.clear();
  EXPECT_EQ(proxy->GetMarkupRotation(0), 0);
  EXPECT_EQ(proxy->GetMarkupFlip(0), 0);
  EXPECT_TRUE(State().log.empty());
}

TEST_F(MarkupViewTest, FlippingTwiceRestoresTheStateAndRotatingFollowsTheMirror) {
  for (int axis = 0; axis < 2; ++axis)
    for (int start = 0; start < 4; ++start) {
      State().mirror[0] = start;
      view.FlipMarkups(axis == 0, 0);
      int once = State().mirror[0];
      EXPECT_NE(once, start);
      // Flipping toggles one bit, 1 for axis 0 and 2 for the other: from 3, axis 0 gives 2 and the
      // second flip gives 3 again.
      EXPECT_EQ(once, start ^ (axis == 0 ? 1 : 2)) << "axis " << axis << " from " << start;
      view.FlipMarkups(axis == 0, 0);
      EXPECT_EQ(State().mirror[0], start) << "axis " << axis << " from " << start;
    }

  // Clockwise takes 90 off, counter-clockwise adds it, and the result wraps at 360. One mirror bit
  // reverses the turn, so 0 becomes 90 instead of 270; both bits together cancel out and give 270
  // again. The angle is rounded first: 89.6 becomes 90, then 180. 350 becomes 440 and wraps to 80.
  const struct {
    double angle;
    int mirror;
    BOOL clockwise;
    double want;
  } turns[] = {{0, 0, TRUE, 270}, {0, 1, TRUE, 90}, {0, 2, TRUE, 90}, {0, 3, TRUE, 270},
               {270, 0, FALSE, 0}, {89.6, 0, FALSE, 180}, {350, 0, FALSE, 80}};
  for (const auto& t : turns) {
    State().rotation[0] = t.angle;
    State().mirror[0] = t.mirror;
    view.RotateMarkups(t.clockwise, 0);
    EXPECT_EQ(State().rotation[0], t.want) << t.angle << " mirror " << t.mirror;
  }
  // The drawing's frame is a frame of its own.
  State().rotation[1] = 90;
  view.RotateMarkups(TRUE, 1);
  EXPECT_EQ(State().rotation[1], 0.0);
  // Left over from the last turn of the table, 350 + 90 - 360, and not changed by turning the
  // other frame.
  EXPECT_EQ(State().rotation[0], 80.0);
}

TEST_F(MarkupViewTest, OrientationFollowsTheEngineAndRoundsTheMarkupsOwnAngle) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  control.Rotate(90);
  control.Flip(2);
  State().rotation[0] = 89.6;
  // Differs from the engine's flip 2, so a value written to the wrong frame would show.
  State().mirror[0] = 1;
  EXPECT_EQ(view.SyncMarkupOrientation(), 1);
  EXPECT_EQ(State().rotation[1], (double)control.GetRotation());
  EXPECT_EQ(State().rotation[1], 90.0);
  EXPECT_EQ(State().mirror[1], 2);
  EXPECT_EQ(State().rotation[0], 90.0) << "the own angle is written back whole";
  EXPECT_EQ(State().mirror[0], 1) << "the own mirror state is kept";

  // A text document is neither raster nor vector: nothing is sent.
  Open(R"({"kind": 5, "pages": [{"width": 100, "height": 50}]})");
  // Opening the document may send messages of its own, so the log is emptied to cover the next
  // call alone. That call answers 1 although it sends nothing.
  State().log.clear();
  EXPECT_EQ(view.SyncMarkupOrientation(), 1);
  EXPECT_TRUE(State().log.empty());
}

TEST_F(MarkupViewTest, MarkupsFollowThePageAndATextDocumentAlwaysUsesPageZero) {
  Open(R"({"pages": [{"width": 100, "height": 50}, {"width": 100, "height": 50}, {"width": 100, "height": 50}]})");
  // A value no unit matrix has, so the identity found below must have been sent after this point.
  State().transform.m[0][0] = 5;
  State().rotation[0] = 12.4;
  // The view's page 3 is counted from 1 and reaches the control as page 2, counted from 0.
  view.SetPage(0, 3, FALSE, FALSE);
  EXPECT_EQ(State().page, 2);
  EXPECT_EQ(State().rotation[0], 12.0) << "the page change synchronised the orientation";
  hmatrix identity;
  create_unitmatrix(&identity);
  EXPECT_EQ(std::memcmp(&State().transform, &identity, sizeof identity), 0) << "an identity transform for 2D";

  Open(R"({"kind": 5, "pages": [{"width": 100, "height": 50}, {"width": 100, "height": 50}]})");
  // Page 2 is asked for and 0 must arrive; the 2 left over from the drawing would fail the check.
  EXPECT_EQ(view.SetMarkupPage(2), 1);
  EXPECT_EQ(State().page, 0);
}

TEST_F(MarkupViewTest, ExtentsViewRectangleAndUnionWithTheMarkups) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  view.SyncMarkupExtents();
  EXPECT_EQ(State().extents.max.x - State().extents.min.x, 100.0);
  EXPECT_EQ(State().extents.max.y - State().extents.min.y, 50.0);
  EXPECT_EQ(State().extents.min.z, 0.0);
  EXPECT_EQ(State().extents.max.z, 0.0);

  tagPAN_Rect visible{};
  control.GetViewExtents(visible);
  view.SyncMarkupViewRect();
  EXPECT_EQ(State().viewRect.min.x, visible.min.x);
  EXPECT_EQ(State().viewRect.min.y, visible.max.y) << "a vector drawing's y values are swapped";
  EXPECT_EQ(State().viewRect.max.y, visible.min.y);

  // Without entities the markups add nothing; with them the range widens.
  tagPAN_Rect untouched{{1, 2, 3}, {4, 5, 6}};
  // The control has no extents to give, so the rectangle passed in keeps its values.
  EXPECT_FALSE(view.GetMarkupExtents(untouched));
  EXPECT_EQ(untouched.min.x, 1.0);
  tagPAN_Rect page{};
  // Taken while there are no entities, this is the page's own range and the base for the
  // comparison.
  view.UnionMarkupExtents(page, FALSE);
  State().hasEntities = true;
  // Two sides lie outside the page, by 10 at min.x and by 20 at max.y, and two lie inside it by 1.
  // The union has to move the first two and keep the page's values for the others.
  State().entityExtents = {{page.min.x - 10, page.min.y + 1, 0}, {page.max.x - 1, page.max.y + 20, 0}};
  tagPAN_Rect wide{};
  view.UnionMarkupExtents(wide, FALSE);
  EXPECT_EQ(wide.min.x, page.min.x - 10);
  EXPECT_EQ(wide.min.y, page.min.y);
  EXPECT_EQ(wide.max.x, page.max.x);
  EXPECT_EQ(wide.max.y, page.max.y + 20);
}

TEST_F(MarkupViewTest, PrintedMarkupsOfATableUseClientUnitsAndADrawingItsYUpwards) {
  struct {
    const char* json;
    bool table;
  } cases[] = {{R"({"kind": "database", "pages": [{"width": 100, "height": 50}]})", true},
               {R"({"pages": [{"width": 100, "height": 50}]})", false}};
  // The engine stand-in draws no headers; an engine that does reports their
  // sizes, and the markups move by them.
  for (bool header : {false, true})
  for (const auto& c : cases) {
    // Set before Open, so the header sizes already hold while the document is loaded and the view
    // refreshed.
    control.answerHeader = header;
    control.headerWidth = 40;
    control.headerHeight = 12;
    Open(c.json);
    tagPAN_Rect drawing{{10, 5, 0}, {60, 45, 0}};
    HDC dc = ::CreateCompatibleDC(nullptr);
    view.PrintMarkups(dc, 1, drawing, RECT{0, 0, 200, 100}, 0, 0, FALSE);
    ::DeleteDC(dc);
    // The expected rectangle is worked out apart from the view. For a table it goes through the
    // engine's own conversion, then the headers' 40 and 12 come off the minimum corner alone. For
    // a drawing just the y values trade places: 5 and 45 become 45 and 5.
    tagPAN_Rect expected = drawing;
    if (c.table) {
      control.WorldToClient(expected);
      if (header) expected.min.x -= 40, expected.min.y -= 12;
    } else {
      std::swap(expected.min.y, expected.max.y);
    }
    EXPECT_EQ(State().printed.min.x, expected.min.x) << c.json;
    EXPECT_EQ(State().printed.min.y, expected.min.y) << c.json;
    EXPECT_EQ(State().printed.max.x, expected.max.x) << c.json;
    EXPECT_EQ(State().printed.max.y, expected.max.y) << c.json;
    if (c.table) EXPECT_NE(State().printed.max.x, drawing.max.x) << "client units, not drawing units";

    // The visible rectangle moves by the same offsets.
    tagPAN_Rect visible{};
    control.GetViewExtents(visible);
    view.SyncMarkupViewRect();
    // A drawing ignores the header sizes even when the engine reports them, so it takes both
    // conditions to shift the rectangle by 40.
    double shift = c.table && header ? 40 : 0;
    EXPECT_EQ(State().viewRect.min.x, visible.min.x - shift) << c.json;
  }
  control.answerHeader = false;
}

TEST_F(MarkupViewTest, AttachableFeaturesOfTheModelAreShownThroughTheEngine) {
  ::WritePrivateProfileStringA("Options", "VERTICESCOLOR", "65280", profile.c_str());
  // Showing sends action 1 and hiding sends 2. Kind 64 takes its colour from the profile entry
  // written above, 65280; kind 32 gives 255, for which the test writes no entry.
  const struct {
    int kind;
    BOOL show;
    int subKind;
    int16_t action;
    int32_t colour;
  } cases[] = {{64, TRUE, 0, 1, 65280}, {64, FALSE, 0, 2, 65280}, {32, TRUE, 0, 1, 255}, {32, TRUE, 30, 1, 255}};
  for (const auto& c : cases) {
    // Emptied for each case, so a size of 1 means that one call made one request.
    control.shown.clear();
    view.ShowAttachFeatures(c.kind, c.show, c.subKind);
    ASSERT_EQ(control.shown.size(), 1u);
    const PAN_CtlShowEntityRequest& r = control.shown[0];
    EXPECT_EQ(r.nID, 0) << "the model itself";
    EXPECT_EQ(r.hEntity, nullptr);
    EXPECT_EQ(r.nAction, c.action);
    EXPECT_EQ(r.nValues[1], c.kind);
    EXPECT_EQ(r.nValues[2], c.subKind);
    EXPECT_EQ(r.nValues[3], c.colour) << c.kind;
  }
  doc.control = nullptr;
  control.shown.clear();
  view.ShowAttachFeatures(64, TRUE, 0);
  EXPECT_TRUE(control.shown.empty());
  doc.control = &control;
}

TEST_F(MarkupViewTest, TheEntityKindTableNamesTheKnownKindsAndNumbersTheShownOnes) {
  auto kind = [](const char* name, const char* caption, int32_t flags) {
    MRK_CtlEntityKind k{};
    std::strcpy(k.szName, name);
    std::strcpy(k.szCaption, caption);
    k.dwFlags = flags;
    return k;
  };
  State().kinds = {kind("Cloud", "Cloud", 1), kind("Box", "Box entity", 1), kind("OLE", "Object", 1),
                   kind("Stamp", "Stamp", MRK_KINDF_HIDDEN), kind("Wave", "Wave", 2), kind("Leader", "Leader", 1)};
  std::strcpy(State().kinds[1].szImageFile, "/opt/nyx/rir_box.so");
  // Numbers run from 25 as the recording window expects: kinds[0] is 25 and kinds[5] is 30.
  for (size_t i = 0; i < State().kinds.size(); ++i) State().kinds[i].nKind = int32_t(25 + i);
  view.LoadEntityKindTable();
  const auto& table = view.GetEntityKinds();
  ASSERT_EQ(table.size(), 6u);
  // The shown kinds are numbered among themselves: Box gets position 0 and Wave 1, although two
  // unshown kinds lie between them. Stamp is left out by its hidden flag, but Cloud, OLE and
  // Leader have the same flags as Box, so the flags alone do not decide. Cloud and Leader carry a
  // view code instead of a menu place.
  struct {
    int shown, position, viewCode;
  } expected[] = {{0, 0, 1028}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 0, 1027}};
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].bShown, expected[i].shown) << i;
    EXPECT_EQ(table[i].nViewCode, expected[i].viewCode) << i;
    if (table[i].bShown) EXPECT_EQ(table[i].nMenuPosition, expected[i].position) << i;
  }
  EXPECT_EQ(table[1].strDisplayName, "Box entity");
  EXPECT_EQ(table[1].strImageFile, "/opt/nyx/rir_box.so") << "the library with the kind's picture";
  EXPECT_EQ(table[0].strImageFile, "");
  // A known view code is turned back into the kind's number: 1028 into 25 for Cloud, 1027 into 30
  // for Leader. Codes such as 3 and 2000 come back unchanged, while 1029 gives 0.
  EXPECT_EQ(view.MapEntityCode(1028), 25);
  EXPECT_EQ(view.MapEntityCode(1027), 30);
  EXPECT_EQ(view.MapEntityCode(1029), 0) << "no kind carries that code";
  EXPECT_EQ(view.MapEntityCode(3), 3);
  EXPECT_EQ(view.MapEntityCode(2000), 2000);
  // Loaded once: a second call keeps the table.
  State().kinds.clear();
  view.LoadEntityKindTable();
  EXPECT_EQ(view.GetEntityKinds().size(), 6u);
}

TEST_F(MarkupViewTest, OutsideCallersReachTheControl) {
  view.SetControlProperty12(77);
  EXPECT_EQ(State().properties[MRK_PROP_OUTSIDEVALUE], 77);
  // A measurement page's markup lock through the view interface.
  IPanConvertView& face = view;
  // The lock goes into the same property as SetControlProperty12, so 1 and then 0 replace the 77.
  face.SetMeasureMarkupLock(1);
  EXPECT_EQ(State().properties[MRK_PROP_OUTSIDEVALUE], 1);
  face.SetMeasureMarkupLock(0);
  EXPECT_EQ(State().properties[MRK_PROP_OUTSIDEVALUE], 0);
  view.SetCalibrationScale(2.5);
  EXPECT_EQ(State().calibration[0], 2.5);
  EXPECT_EQ(State().calibration[1], 2.5);
  EXPECT_EQ(State().calibration[2], 2.5);
  MRK_DrawRequest request;
  request.drawing = {{1, 2, 0}, {3, 4, 0}};
  EXPECT_EQ(view.DrawMarkupsToDC(request), 1);
  EXPECT_EQ(State().printed.max.y, 4.0);

  // A pending 3D entity ends only in a 3D markup document.
  for (int type : {3, 7}) {
    doc.type = type;
    // Set anew for each type. The call answers 1 in both cases, so the mode alone tells whether an
    // entity was ended.
    State().mode = MRK_MODE_CREATE;
    EXPECT_EQ(view.EndPendingEntity3D(), 1);
    EXPECT_EQ(State().mode, type == 7 ? MRK_MODE_IDLE : MRK_MODE_CREATE) << type;
  }
  doc.type = 3;
  doc.markup = nullptr;
  EXPECT_EQ(view.DrawMarkupsToDC(request), 0);
}

}  // namespace

// The area page in markup-entity mode hands a picked rectangle to the view,
// which keeps the polygon, its flags, the area and its unit.
TEST_F(MarkupViewTest, TheAreaPagesRecordIsKept) {
  auto* shown = new CMarkupView;  // deleted with its window
  shown->m_pDocument = &doc;
  // This view needs a window of its own, unlike the fixture's, because measurement records are
  // sent to it as messages.
  ASSERT_TRUE(shown->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 2, nullptr));
  ASSERT_TRUE(shown->IsMarkupMode());
  {
    // The page points to the view, so the block ends the page's life before the view is destroyed
    // and deleted. The reference to the kept record, which lives in the view, ends here too.
    C2DAreaDlg area(&parent, shown);
    ASSERT_TRUE(area.CreatePage(&parent));
    area.SetMarkupEntityMode(1);
    area.MeasureShape(std::make_shared<CPan2DRectangle>(CPanPoint(0, 0, 0), CPanPoint(2, 1, 0)), CPanPoint(0, 0, 0));
    const MrkPolylineMeasure& kept = shown->GetAreaMeasure();
    const std::vector<CPanPoint>& outline = area.GetPreviousPoints();
    // The sizes are asserted before the loop, which indexes both lists by the outline's length.
    ASSERT_GE(outline.size(), 4u);
    ASSERT_EQ(kept.points.size(), outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
      EXPECT_EQ(kept.points[i].x, outline[i].x) << i;
      EXPECT_EQ(kept.points[i].y, outline[i].y) << i;
    }
    EXPECT_EQ(kept.flags, std::vector<bool>(outline.size(), true));
    // Without this check an area of 0 on both sides would let the next comparison pass.
    EXPECT_GT(area.GetArea(), 0);
    EXPECT_EQ(kept.value, area.GetArea());
    EXPECT_EQ(kept.unit, area.GetAreaUnit());
    // The other records still reach the main view's handling.
    PAN_MeasureDistanceRecord distance{};
    distance.distance = 5;
    // SendMessage returns after the view has handled the record, so a local variable may be passed
    // by pointer.
    shown->SendMessage(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_DISTANCE, LPARAM(&distance));
    EXPECT_EQ(shown->GetKeptMeasureKind(), PAN_MEASURE_RECORD_DISTANCE);
    // No record: nothing changes.
    shown->SendMessage(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_AREA, 0);
    // The record pointer was null, and the area kept from the rectangle has to survive it rather
    // than be cleared.
    EXPECT_EQ(shown->GetAreaMeasure().value, area.GetArea());
    area.DestroyWindow();
  }
  shown->DestroyWindow();
}
