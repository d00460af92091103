// Measurements that become markups: the record handed to the view turns into
// points of the measurement plug-in's tool, and the entity-data request
// writes the measured text, unit and angles into the plug-in's data.
#include "markupviewfixture.h"

#include <AreaDlg2D.h>
#include <DistDlg2D.h>
#include <MarkupMeasure.h>
#include <MeasureSheet2D.h>
#include <MrkUserData.h>
#include <SymbolsDialog.h>
#include <Tool3DDialogs.h>
#include <UserCoordSys.h>
#include <UserDataSets.h>
#include <VertexDimensionDlg.h>
#include <ViewStateMngr.h>
#include <afxresponder.h>
#include <notelib.h>

#include <cmath>
#include <map>

namespace {

// Every request the markup window receives, counted.
std::map<UINT, int> g_requests;
// The window procedure that was in place before SetUp put CountingProc in front of it.
// CountingProc hands it each message it sees, so the markup window keeps working while its
// requests are counted.
WNDPROC g_controlProc = nullptr;
CDOLVControl* g_engine = nullptr;
std::vector<int> g_leftButtonAtPoints;  // the engine's left-button action at each point
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg >= MRK_CTLM_FIRST && msg <= MRK_CTLM_LAST) ++g_requests[msg];
  // The action is read before the request is passed on, so the list shows what the left button did
  // at the moment the point arrived.
  if (msg == MRK_CTLM_ADDPOINT && g_engine) g_leftButtonAtPoints.push_back(g_engine->GetLMBAction());
  return ::CallWindowProcA(g_controlProc, hwnd, msg, w, l);
}

class MarkupMeasureTest : public MarkupViewFixture {
 protected:
  // Runs once, before the first test of the suite. A plug-in that fails to load is named in the
  // message, because each distance, arc or angle test needs its own.
  static void SetUpTestSuite() {
    for (const char* name : {"rir_dist", "rir_cdis", "rir_area", "rir_rowk", "rir_pefs", "rir_tuzb", "rir_qoswen"})
      ASSERT_GT(MrkAddEntityPlugIn((std::string(NYX_MEASURE_PLUGINS) + "/" + name + ".so").c_str()), 0) << name;
  }
  // The base SetUp has to come first, since the profile, the control and the markup window used
  // below come from it. Three decimals is the default for these tests; the arc test sets its own.
  void SetUp() override {
    MarkupViewFixture::SetUp();
    ::WritePrivateProfileStringA("Options", "DECIMALDIGITS", "3", profile.c_str());
    // The counters are globals and outlive a test. They are emptied before the window procedure is
    // replaced, so a test counts only requests that arrive after its own set-up.
    g_requests.clear();
    g_leftButtonAtPoints.clear();
    g_engine = &control;
    g_controlProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(Markup()->GetHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  }
  // The newest top-level entity's plug-in data (a copy).
  std::vector<char> LastData(int* kind = nullptr) {
    int n = Markup()->GetEntityCount(0);
    std::vector<int32_t> ids((size_t)n);
    if (n > 0) Markup()->GetEntityIds(0, ids.data(), n);
    // Without any top-level entity the result is empty and kind is left untouched, which is why
    // callers assert that the data is not empty before reading from it.
    if (ids.empty()) return {};
    MRK_CtlEntity e{};
    e.nId = ids.back();
    std::vector<char> data;
    // The copy goes beyond nSize, because the tests also read the point count that follows the
    // fixed part and the 24-byte points after it. The points start at the next multiple of eight
    // behind the four-byte count: a size of 432 gives (432 + 4 + 7) / 8 * 8 = 440. Room for 64
    // points is added to that.
    if (Markup()->GetEntity(&e) && e.plugin.pData)
      data.assign(static_cast<char*>(e.plugin.pData), static_cast<char*>(e.plugin.pData) + (e.plugin.nSize + 4 + 7) / 8 * 8 + 64 * 24);
    if (kind) *kind = e.nKind;
    // Each GetEntity is paired with a PutEntity. The second argument is 0 where the entity was
    // only read, as here, and 1 where a test has changed its data.
    Markup()->PutEntity(&e, 0);
    return data;
  }
  // Asks the view for the state of a command the way a menu or toolbar does, and returns the
  // object that recorded the enabling and the check mark.
  CTestCmdUI Update(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  void SetLocked(int32_t locked) {
    Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  }
  // Copies the bytes instead of casting the pointer, so the offset needs no particular alignment.
  // The range is not checked: offset plus the size of T must lie within d.
  template <typename T>
  static T At(const std::vector<char>& d, size_t offset) {
    T v{};
    std::memcpy(&v, d.data() + offset, sizeof v);
    return v;
  }
};

// Plain functions are called here without a view, so their rules can be checked apart from the
// message path that the later tests take.
TEST(MeasureText, ValuesArcTextsAndAnglesAsThePlugInsKeepThem) {
  EXPECT_EQ(FormatMeasureValue(12.34567, 3), "12.346");
  EXPECT_EQ(FormatMeasureValue(2, 0), "2");

  PAN_MeasureArcRecord arc{};
  arc.entity = 1;  // a 3D arc
  arc.axis[0] = 5;
  arc.normal[2] = 1;
  arc.ratio = 0.5;
  arc.lengthFactor = 0;  // counts as 1
  arc.area = 7.25;       // the arc length
  const struct {
    int mode;
    double ratio;
    const char* text;
  } arcs[] = {{0, 0.5, "R = 5.000000 r = 2.500000"}, {1, 0.5, "D = 10.000000 d = 5.000000"},
              {2, 0.5, "7.250000"},                  {0, 1.00000005, "5.000000"},
              {1, 1.00000005, "10.000000"},          {5, 0.5, ""}};
  // Mode 0 gives radii, 1 diameters and 2 the arc length; an unknown mode such as 5 gives an empty
  // text. The large radius is 5 and the small one 5 * 0.5 = 2.5. A ratio as near to one as
  // 1.00000005 counts as a circle, so a single value is printed.
  for (const auto& c : arcs) {
    arc.dimension = c.mode;
    arc.ratio = c.ratio;
    EXPECT_EQ(ArcMeasureText(arc, 6), c.text) << c.mode << " " << c.ratio;
  }
  // A 2D arc: the radius is the distance of the arc point from the centre,
  // scaled; a zero normal counts as +z in 3D.
  PAN_MeasureArcRecord flat{};
  // From the centre (1, 0) to the arc point (4, 4) is sqrt(9 + 16) = 5. The factor 2 makes it 10
  // and the diameter 20. The ratio stays 0 here, yet only one value is expected.
  flat.centre[0] = 1;
  flat.axis[0] = 4;
  flat.axis[1] = 4;
  flat.lengthFactor = 2;
  flat.dimension = 1;
  EXPECT_EQ(ArcMeasureText(flat, 2), "20.00");

  const struct {
    double a, b, wantA, wantB;
  } angles[] = {
      {7.0, 1.0, 7.0 - 2 * M_PI, 1.0},
      {1.0, 0.5, 1.0, 0.5 + 2 * M_PI},
      {3.0, -3.0, 3.0, 2 * M_PI - 3.0},  // a symmetric arc stays an arc
      {0.0, 2 * M_PI, 0.0, 2 * M_PI},
      {1.0, 1.0 + 4 * M_PI, 0.0, 2 * M_PI},
      {-1.0, 1.0, 2 * M_PI - 1.0, 2 * M_PI + 1.0},
  };
  // The angles are changed in place, so copies are passed. A start of 7.0 drops by one turn to
  // about 0.717, and an end of 0.5 below the start 1.0 rises by one turn. A sweep of two whole
  // turns becomes the full circle from 0 to 2 pi. With a start of -1.0 both ends move up together,
  // which keeps the sweep of 2.
  for (const auto& c : angles) {
    double a = c.a, b = c.b;
    NormaliseArcAngles(a, b);
    EXPECT_NEAR(a, c.wantA, 1e-9) << c.a << " " << c.b;
    EXPECT_NEAR(b, c.wantB, 1e-9) << c.a << " " << c.b;
  }
  // Ties the rounded constant to its formula; the arc dimension test below compares against the
  // same number.
  EXPECT_NEAR(7.0 - 2 * M_PI, 0.7168146928, 1e-9);

  // The last pair shows the answer for a code that is no measurement: -1 rather than some default
  // kind.
  const int codes[][2] = {{1031, 15}, {1032, 16}, {1037, 9}, {1038, 10}, {1039, 11}, {1040, 14}, {1033, 17}, {1026, -1}};
  for (const auto& c : codes) EXPECT_EQ(MeasureCodeToKind(c[0]), c[1]);
}

TEST_F(MarkupMeasureTest, ADistanceBecomesADistanceMarkupWithTheValueAtTheProfilesDecimals) {
  ASSERT_TRUE(view->IsEntityCodeAvailable(1031));
  PAN_MeasureDistanceRecord r{};
  r.p1[0] = 10, r.p1[1] = 10;
  r.p2[0] = 60, r.p2[1] = 40;
  // The two flags differ on purpose, so the z values read back below also show that the points
  // kept their order.
  r.snapped1 = 0;
  r.snapped2 = 1;
  // Deliberately not the distance between the two points, which is about 58.31. The text can
  // therefore only come from the record, not from a new calculation.
  r.distance = 12.34567;
  r.unit = 3;
  // SendMessage returns only after the view has handled the record, so a record on the stack is
  // good enough and the entity can be read straight away.
  view->SendMessage(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_DISTANCE, reinterpret_cast<LPARAM>(&r));
  int kind = 0;
  std::vector<char> d = LastData(&kind);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(kind, view->MapEntityCode(1031));
  EXPECT_STREQ(d.data(), "12.346");
  EXPECT_EQ(At<int16_t>(d, 416), 3);
  EXPECT_EQ(At<int32_t>(d, 428), 1);
  // The points carry their snapped flags as z.
  EXPECT_EQ(At<int32_t>(d, 432), 2);
  // Points take 24 bytes each from offset 440, with z 16 bytes into each one: 456 for the first
  // and 480 for the second.
  EXPECT_EQ(At<double>(d, 440 + 16), 0.0);
  EXPECT_EQ(At<double>(d, 440 + 24 + 16), 1.0);
  EXPECT_EQ(g_requests[MRK_CTLM_ADDPOINT], 2);
  EXPECT_EQ(view->GetToolSubKind(), 0) << "the tool ended with the entity";
  EXPECT_EQ(Markup()->SendMsg(MRK_CTLM_GETMODE, 0, 0), MRK_MODE_IDLE);
}

TEST_F(MarkupMeasureTest, ACumulativeDistanceSendsItsPointsAndTheLastOnceMore) {
  PAN_MeasureAreaRecord polyline;
  polyline.points = {CPanPoint(0, 0, 0), CPanPoint(30, 0, 0), CPanPoint(30, 40, 0)};
  polyline.snapped = {true, false, true};
  // For a polyline the area field carries the total length, here 30 + 40 = 70.
  polyline.area = 70;
  polyline.unit = 2;
  view->SendMessage(WM_NYX_ADDMEASUREMARKUP, MRK_MEASURE_CUMULATIVE, reinterpret_cast<LPARAM>(&polyline));
  EXPECT_EQ(g_requests[MRK_CTLM_ADDPOINT], 3);
  // The last point goes out twice: once as an ordinary point and once through the request that
  // closes the polyline. That makes four stored points out of three.
  EXPECT_EQ(g_requests[MRK_CTLM_ADDLASTPOINT], 1);
  int kind = 0;
  std::vector<char> d = LastData(&kind);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(kind, view->MapEntityCode(1032));
  EXPECT_STREQ(d.data(), "70.000");
  EXPECT_EQ(At<int16_t>(d, 296), 2);
  EXPECT_EQ(At<int32_t>(d, 300), 1);
  EXPECT_EQ(At<int32_t>(d, 304), 4) << "three points and the last once more";
  EXPECT_EQ(At<double>(d, 312 + 3 * 24 + 16), 1.0) << "the repeated last point keeps its flag";
}

TEST_F(MarkupMeasureTest, AnArcDimensionGetsItsTextAnglesAndEndPoints) {
  ::WritePrivateProfileStringA("Options", "DECIMALDIGITS", "6", profile.c_str());
  // The length factor is left at 0 and so counts as 1. With an axis of length 5 and a ratio of
  // 0.5, the radii in the text are 5 and 2.5.
  PAN_MeasureArcRecord arc{};
  arc.start[0] = 5;
  arc.end[1] = 5;
  arc.axis[0] = 5;
  arc.normal[2] = 1;
  arc.ratio = 0.5;
  arc.startAngle = 7.0;
  arc.endAngle = 1.0;
  arc.entity = 1;
  arc.dimension = 0;
  arc.unit = 4;
  view->SendMessage(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_ARC, reinterpret_cast<LPARAM>(&arc));
  EXPECT_EQ(g_requests[MRK_CTLM_ADDPOINT], 7);
  int kind = 0;
  std::vector<char> d = LastData(&kind);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(kind, view->MapEntityCode(1039));
  EXPECT_STREQ(d.data(), "R = 5.000000 r = 2.500000");
  // The stored start angle is the normalised one, 7.0 less a full turn, while the end angle of 1.0
  // is already in range and stays as it was.
  EXPECT_NEAR(At<double>(d, 440), 0.7168146928, 1e-9);
  EXPECT_DOUBLE_EQ(At<double>(d, 448), 1.0);
  EXPECT_EQ(At<double>(d, 360), 5.0) << "point A";
  EXPECT_EQ(At<double>(d, 384 + 8), 5.0) << "point C";
  EXPECT_EQ(At<int16_t>(d, 408), 4);
  EXPECT_EQ(At<int32_t>(d, 6720), 1);
}

TEST_F(MarkupMeasureTest, AnAngleKeepsItsCodeAndTheSameToolAgainEndsIt) {
  // The engine's left button does nothing while the measurement is placed,
  // and gets its action back when the tool is done.
  control.SetLMBAction(2);
  PAN_MeasureAngleRecord angle{};
  angle.kind = 100;
  angle.angle = 45.5;
  angle.unit = 1;
  view->SendMessage(WM_NYX_ADDMEASUREMARKUP, PAN_MEASURE_RECORD_ANGLE, reinterpret_cast<LPARAM>(&angle));
  std::vector<char> d = LastData();
  ASSERT_FALSE(d.empty());
  // The angle data begins with the kind code from the record, so its text starts at offset 4 and
  // not at 0 as in the distance and arc data.
  EXPECT_EQ(At<int32_t>(d, 0), 100);
  EXPECT_STREQ(d.data() + 4, "45.500");
  EXPECT_EQ(At<int32_t>(d, 6688), 1);
  // Checks two things at once: exactly five points were sent, and the left button had action 0 at
  // every one of them.
  EXPECT_EQ(g_leftButtonAtPoints, std::vector<int>(5, 0));
  EXPECT_EQ(control.GetLMBAction(), 2);

  int before = Markup()->GetEntityCount(0);
  view->StartMeasurementTool(1038);
  EXPECT_EQ(view->StartMeasurementTool(1038), 0) << "a second start ends the running tool";
  EXPECT_EQ(Markup()->SendMsg(MRK_CTLM_GETMODE, 0, 0), MRK_MODE_IDLE);
  // Starting the tool and ending it again without placing a point must leave no entity behind.
  EXPECT_EQ(Markup()->GetEntityCount(0), before);
}

}  // namespace

TEST_F(MarkupMeasureTest, CoordinateLeadersAreRelabelledWhenTheCurrentSystemChanges) {
  const int kind = view->MapEntityCode(1040);
  ASSERT_GT(kind, 0);
  MRK_CtlEntity e{};
  e.nKind = kind;
  int32_t id = Markup()->AddEntity(&e);
  ASSERT_TRUE(id);
  const int units = view->GetDocumentUnits();
  {
    MRK_CtlEntity r{};
    r.nId = id;
    ASSERT_TRUE(Markup()->GetEntity(&r));
    ASSERT_GE(r.plugin.nSize, 1092);
    // The pointer leads to the entity's own plug-in data. The leader is prepared by writing the
    // fields in place, and PutEntity with 1 then hands the change back.
    char* d = static_cast<char*>(r.plugin.pData);
    int32_t state = 2;
    std::memcpy(d + 56, &state, sizeof state);
    for (int i = 0; i < 3; ++i) {
      double v = 1.25 * (i + 1);
      std::memcpy(d + 8 + 8 * i, &v, sizeof v);
    }
    // The leader uses the document's unit, so the new label shows the coordinates unconverted:
    // 1.25, 2.5 and 3.75 at the profile's three decimals.
    int16_t unit = (int16_t)units;
    std::memcpy(d + 1088, &unit, sizeof unit);
    Markup()->PutEntity(&r, 1);
  }
  view->SendMessage(WM_NYX_USERCOORDSYS_CLOSED, 1, 0);
  std::vector<char> data = LastData();
  ASSERT_GT(data.size(), 100u);
  EXPECT_STREQ(data.data() + 64, "(1.250, 2.500, 3.750)");
  // Without a system of its own it refers to the world system from now on.
  if (CUserCoordSysMngr* systems = view->GetUserCoordSysMngr())
    EXPECT_EQ(ReadEntityReference(Markup(), id, systems), 0);
}

// Editing a vertex-coordinate leader opens the vertex dimension dialog on the
// leader's system, unit and font; OK writes the chosen system, unit, suffix,
// font and the label in that system, and the leader keeps its saved view.
TEST_F(MarkupMeasureTest, EditingACoordinateLeaderWritesTheVertexDialogsAnswers) {
  CMrkUserDataSets* sets = view->GetUserDataSets();
  ASSERT_NE(sets, nullptr);
  if (!sets->FindManager(0)) ASSERT_TRUE(sets->AddLoadedMarkup(0));
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  CViewStateMngr* states = view->GetViewStateMngr();
  ASSERT_TRUE(systems && states);
  auto* shifted = new CUserCoordSystem;
  shifted->m_strName = "Shifted";
  // The origin of this system lies at x = 10, so an anchor at x = 12.5 has x = 2.5 in it while y
  // and z stay the same.
  shifted->m_transform = CPanTransform::Translation(10, 0, 0);
  ASSERT_TRUE(systems->Add(shifted));
  // A drawing of no known unit: its coordinates are in DEFAULTFILEUNITS
  // (inches); the leader shows them in a unit of its own (millimetres).
  {
    const std::string odd = (dir / "docs" / "odd.json").string();
    std::ofstream(odd) << R"({"units": 40, "pages": [{"width": 200, "height": 100, "entities": []}]})";
    control.SetFile(odd.c_str());
    view->RefreshFileInfo();
    ::WritePrivateProfileStringA("Options", "DEFAULTFILEUNITS", "1", profile.c_str());
  }
  // The file information keeps the raw 40, while GetDocumentUnits falls back to the profile's
  // default of 1. Both are checked first because the expected label rests on a conversion from
  // inches.
  ASSERT_EQ(view->GetFileInfo().Insert.nUnits, 40);
  const int units = view->GetDocumentUnits();
  ASSERT_EQ(units, 1);
  // Must differ from the document's unit, otherwise a label written without any conversion would
  // pass as well.
  const int16_t shownUnit = 2;
  const int kind = view->MapEntityCode(1040);
  ASSERT_GT(kind, 0);
  MRK_CtlEntity e{};
  e.nKind = kind;
  const int32_t id = Markup()->AddEntity(&e);
  ASSERT_TRUE(id);
  {
    MRK_CtlEntity r{};
    r.nId = id;
    ASSERT_TRUE(Markup()->GetEntity(&r));
    ASSERT_GE(r.plugin.nSize, 1096);
    char* d = static_cast<char*>(r.plugin.pData);
    int16_t state = 2, unit = shownUnit;
    std::memcpy(d + 56, &state, sizeof state);
    const double anchor[3] = {12.5, 4, 2};
    std::memcpy(d + 8, anchor, sizeof anchor);
    std::memcpy(d + 1088, &unit, sizeof unit);
    std::strcpy(r.font.lf.lfFaceName, "Courier New");
    r.font.lf.lfHeight = 14;
    // One entity can hold a reference for each manager. View 7 is stored next to system 0 to show
    // later that changing the system leaves the other reference alone.
    WriteEntityReferences(r, {{states, 7}, {systems, 0}});
    Markup()->PutEntity(&r, 1);
  }
  int opened = 0, startSystem = -1, startUnit = -1, fileUnit = -1;
  // Takes the place of the user at the modal dialog. It captures local variables by reference, so
  // it is removed again right after the edit request returns.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dlg = dynamic_cast<CVertexDimensionDlg*>(w);
    if (!dlg) return IDCANCEL;
    ++opened;
    // The starting values are noted before anything is chosen, because they are what the dialog
    // was opened with.
    startSystem = dlg->m_nCoordSysId, startUnit = dlg->m_nDisplayUnit, fileUnit = dlg->m_nFileUnit;
    auto* combo = static_cast<CComboBox*>(w->GetDlgItem(6050));
    for (int i = 0; i < combo->GetCount(); ++i)
      if ((int)combo->GetItemData(i) == shifted->m_nID) combo->SetCurSel(i);
    // SetCurSel does not notify the parent window, so the selection change is sent by hand; the
    // dialog would otherwise not hear of the new system.
    w->SendMessage(WM_COMMAND, MAKEWPARAM(6050, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
    static_cast<CButton*>(w->GetDlgItem(1021))->SetCheck(BST_CHECKED);
    w->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  });
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_EDITENTITY, 0, id));
  AfxSetModalResponder(nullptr);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(startSystem, 0) << "the system the leader refers to";
  EXPECT_EQ(startUnit, shownUnit) << "the leader's own unit";
  EXPECT_EQ(fileUnit, units) << "the document's unit";
  std::vector<char> data = LastData();
  ASSERT_GT(data.size(), 1096u);
  // The anchor in the chosen system, turned from inches into millimetres.
  EXPECT_STREQ(data.data() + 64, "(63.500, 101.600, 50.800)");
  EXPECT_EQ(At<int32_t>(data, 1092), 1) << "the unit is appended";
  EXPECT_EQ(At<int16_t>(data, 1088), shownUnit);
  EXPECT_EQ(ReadEntityReference(Markup(), id, systems), shifted->m_nID);
  EXPECT_EQ(ReadEntityReference(Markup(), id, states), 7) << "the saved view stays";
  // LastData copies only the plug-in data, so the entity is fetched again to look at its font.
  MRK_CtlEntity r{};
  r.nId = id;
  ASSERT_TRUE(Markup()->GetEntity(&r));
  EXPECT_STREQ(r.font.lf.lfFaceName, "Courier New");
  EXPECT_EQ(r.font.dValues[1], 14.0) << "the font as the markup keeps a Windows font";
  Markup()->PutEntity(&r, 0);
}

TEST_F(MarkupMeasureTest, MeasurementCommandsFollowTheKindOfDocumentAndTheLock) {
  const UINT ids[] = {63328, 63330, 63331, 63333, 63332, 63329, 63325, 63326};
  const struct {
    int type;
    int32_t locked;
    // The empty braces in the two locked rows below set all eight flags to false: a locked markup
    // turns off every measurement command, whatever the document type.
    bool on[8];  // distance, arc, angle, area, vertex, minimum distance, the two drop-downs
  } cases[] = {
      {3, 0, {true, true, true, true, false, false, true, true}},  // the minimum distance is for ECAD drawings
      {7, 0, {true, true, true, false, true, true, true, true}},
      {3, 1, {}},
      {7, 1, {}},
  };
  for (const auto& c : cases) {
    doc.type = c.type;
    SetLocked(c.locked);
    for (size_t i = 0; i < 8; ++i)
      EXPECT_EQ(Update(ids[i]).m_bEnabled != 0, c.on[i]) << "type " << c.type << " locked " << c.locked << " " << ids[i];
  }
  // Goes back to an unlocked drawing, so the remaining checks do not inherit the locked state of
  // the last table row.
  doc.type = 3;
  SetLocked(0);
  // Locked drop-downs are also unchecked.
  EXPECT_EQ(Update(63325).m_nCheck, 0);
  // Without a markup control the drop-downs follow the measurements dialog.
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  // Only agreement with the dialog's command is required, not a fixed state, since the two must be
  // enabled or disabled together.
  EXPECT_EQ(Update(63325).m_bEnabled, Update(63316).m_bEnabled);
  EXPECT_EQ(Update(63326).m_bEnabled, Update(63316).m_bEnabled);
}

TEST_F(MarkupMeasureTest, AMeasurementForAMarkupAndEscapeHideTheSymbolsSheet) {
  app.WriteProfileString("Markup Options", "SYMBOLPATH", (dir / "symbols").c_str());
  // Fetches the sheet anew on each call, so a sheet that was destroyed or not yet created counts
  // as hidden and no old pointer is kept.
  auto sheetShows = [&] {
    CSymbolsDialog* sheet = view->GetSymbolsDialog();
    return sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible();
  };
  view->SendMessage(WM_COMMAND, 32016, 0);
  ASSERT_TRUE(sheetShows());
  view->SendMessage(WM_COMMAND, 63328, 0);  // a distance for a markup
  EXPECT_FALSE(sheetShows());
  // The sheet is brought back first, so that Escape has something to hide and the second check
  // does not pass on the result of the first.
  view->SendMessage(WM_COMMAND, 32016, 0);
  ASSERT_TRUE(sheetShows());
  view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(sheetShows());
  view->DestroySymbolsDialog();
}

TEST_F(MarkupMeasureTest, TheRightClickThatEndsACumulativeDistanceOrAnAreaPlacesItAsAMarkup) {
  doc.type = 3;
  ::WritePrivateProfileStringA("ECADDLGSETTING", "DISTDLGSETTINGS", "1", profile.c_str());  // cumulative
  view->SendMessage(WM_COMMAND, 63328, 0);
  C2DMeasurePropSheetDlg* sheet = view->Get2DMeasureSheet();
  ASSERT_TRUE(sheet && sheet->GetSafeHwnd());
  C2DDistDlg* distance = sheet->GetDistancePage();
  ASSERT_TRUE(distance && sheet->IsCumulativeDistance());
  // The points go straight to the page instead of through clicks, so only the ending right click
  // passes through the view.
  ASSERT_TRUE(distance->AddPoint(0, CPanPoint(10, 10, 0), TRUE));
  ASSERT_TRUE(distance->AddPoint(0, CPanPoint(40, 10, 0), TRUE));
  const int before = Markup()->GetEntityCount(0);
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 30));
  int kind = 0;
  ASSERT_EQ(Markup()->GetEntityCount(0), before + 1);
  LastData(&kind);
  EXPECT_EQ(kind, view->MapEntityCode(1032));
  EXPECT_TRUE(distance->GetCurrentPoints().empty()) << "the next click starts a new distance";

  view->SendMessage(WM_COMMAND, 63333, 0);  // area
  ASSERT_EQ(sheet->GetActiveIndex(), (int)C2DMeasurePropSheetDlg::kArea);
  C2DAreaDlg* area = sheet->GetAreaPage();
  ASSERT_TRUE(area && area->IsMarkupEntityMode());
  for (CPanPoint p : {CPanPoint(10, 10, 0), CPanPoint(50, 10, 0), CPanPoint(50, 40, 0)}) ASSERT_TRUE(area->AddPoint(0, p, TRUE));
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 40));
  // The count is still compared with the one taken before the distance, so two means that each
  // right click added exactly one markup.
  ASSERT_EQ(Markup()->GetEntityCount(0), before + 2);
  LastData(&kind);
  EXPECT_EQ(kind, view->MapEntityCode(1033));
}

TEST_F(MarkupMeasureTest, TheThreeDOptionsEndTheToolOnlyWhenTheFacetedDataSettingChanged) {
  doc.type = 7;
  // The responder reads this variable when a sheet opens, so the same responder serves both runs:
  // the first closes with OK and writes nothing, the second writes 0.
  int changeTo = -1;  // what the options sheet writes, -1 nothing
  int sheets = 0;
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    ++sheets;
    if (changeTo >= 0) app.WriteProfileInt("Options", "LOADFACETEDDATA", changeTo);
    return IDOK;
  });
  auto toolKind = [&] { return (int)Markup()->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0); };
  ASSERT_TRUE(view->StartEntityTool(MRK_KIND_LINE, 0, -1));
  view->SendMessage(WM_COMMAND, 41033, 0);
  ASSERT_EQ(sheets, 1) << "the main view's options sheet";
  EXPECT_EQ(toolKind(), MRK_KIND_LINE) << "nothing changed: the tool stays";
  changeTo = 0;
  view->SendMessage(WM_COMMAND, 41033, 0);
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(toolKind(), 0);
  doc.type = 3;
}

TEST_F(MarkupMeasureTest, PrintPreviewPutsTheMarkupWindowBackOverTheView) {
  // Print preview is offered by a menu bar holding it and printing.
  CMarkupTestApp shell;
  CMenu bar, file;
  bar.CreateMenu();
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING, ID_FILE_PRINT, "Print");
  file.AppendMenu(MF_STRING, ID_FILE_PRINT_PREVIEW, "Preview");
  // Detach gives the popup's handle to the bar, which destroys it along with itself. Without it,
  // the destructor of file would destroy the same menu too.
  bar.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "File");
  shell.menuBar = bar.GetSafeHmenu();
  ASSERT_TRUE(Update(ID_FILE_PRINT_PREVIEW).m_bEnabled);
  // The window is first moved to a small rectangle away from the engine, so matching edges
  // afterwards prove that the command placed it.
  HWND window = Markup()->GetHwnd();
  ::SetWindowPos(window, nullptr, 50, 40, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
  // Emptied after the move, so a visible rectangle sent earlier cannot satisfy the last check.
  g_requests.clear();
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  RECT placed{}, engine{};
  ::GetWindowRect(window, &placed);
  ::GetWindowRect(control.GetSafeHwnd(), &engine);
  EXPECT_EQ(placed.left, engine.left);
  EXPECT_EQ(placed.top, engine.top);
  EXPECT_EQ(placed.right, engine.right);
  EXPECT_EQ(placed.bottom, engine.bottom);
  EXPECT_GE(g_requests[MRK_CTLM_SETVIEWRECT], 1) << "the visible rectangle is sent again";
}
