// The compare sides on their own: view history, alignment, per-page values,
// range mapping between sides of other units, scales and origins, and the
// entity ranges a compare view asks for, layer propagation between designs
// and the PCB artwork compare of a board.
#include <BaseComView.h>
#include <ComparePCBArtwork.h>
#include <DOLVEntityQueries.h>
#include <EcadLogic.h>
#include <LayersetMngr.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

using namespace ctlbase;

namespace {

// A view base with two sides and a result of its own.
class CTestComView : public CBaseComView {
 public:
  // The sides are whatever pointers a test has put in, null until then, so a test can run with one
  // side, two sides or a result.
  CComControl* GetFirstControl() override { return first; }
  CComControl* GetSecondControl() override { return second; }
  CComControl* GetResultControl() override { return result; }
  // Counts the calls and passes them on, so the base view behaves as it would without the counter.
  void IgnoreNextViewChange() override {
    ++ignored;
    CBaseComView::IgnoreNextViewChange();
  }
  // These pointers own nothing; the controls belong to the fixture's list and live until its
  // TearDown.
  CComControl* first = nullptr;
  CComControl* second = nullptr;
  CComControl* result = nullptr;
  int ignored = 0;
};

// Shared by the tests of single sides, designs and artwork. Sides are opened as needed and kept
// until the end, also when a test puts another one in their place in the view.
class ComControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
  }
  // Each side's window is destroyed while the parent window still exists. The library is freed
  // last, after the control objects themselves are gone.
  void TearDown() override {
    for (auto& c : sides) {
      c->SetClosing(TRUE);
      c->DestroyWindow();
    }
    sides.clear();
    parent.DestroyWindow();
    FreeDOLVControls();
  }

  // Registers the document under the name and opens a side by that name. The document is moved
  // away, so a test must read what it needs from it beforehand.
  CComControl* Side(const std::string& name, std::shared_ptr<Document> doc) {
    RegisterDocument(name, std::move(doc));
    return OpenSide(name);
  }
  // A side showing the file.
  CComControl* OpenSide(const std::string& name) {
    // The owner is set before the window is created and the file loaded, so the side knows its
    // view from the start. The list holds pointers, so the returned address stays valid when
    // further sides are added.
    auto c = std::make_unique<CComControl>();
    c->SetOwner(&view);
    c->CreateSide(RECT{0, 0, 200, 100}, nullptr, &parent, 100, nullptr, nullptr, FALSE);
    c->SetFile(name.c_str(), 0xFFFF);
    c->ReloadFileInfo();
    sides.push_back(std::move(c));
    return sides.back().get();
  }

  // A page of 200 by 100 with one line, whose insertion data carry unit, scale and origin. In the
  // tests below unit 1 is inches and 2 is millimetres; z keeps scale 1 and offset 0.
  static std::shared_ptr<Document> Page(int16_t units, double scale, double ox, double oy) {
    auto doc = DocumentBuilder().AddPage(200, 100).AddLine(0, 50, 200, 50).Build();
    doc->insertion.units = units;
    doc->insertion.scale = {scale, scale, 1};
    doc->insertion.offset = {ox, oy, 0};
    return doc;
  }

  CWnd parent;
  CTestComView view;
  std::vector<std::unique_ptr<CComControl>> sides;
};

TEST_F(ComControlTest, TheHistoryRecordsNewZoomsOnlyAndGoesBackOneView) {
  CComControl* c = Side("mem:history", Page(1, 1, 0, 0));
  c->ClearViewHistory();
  c->RecordView();
  c->RecordView();  // same zoom: not recorded
  // One entry is the current view alone. Going back needs a second, older one, so both calls below
  // refuse.
  EXPECT_EQ(c->GetHistory().count, 1);
  EXPECT_FALSE(c->CanGoBack());
  EXPECT_FALSE(c->GoBack());

  // The extents are read back from the control, not assumed, since it may fit a range to the
  // window's shape.
  tagPAN_Rect first{};
  c->GetViewExtents(first);
  tagPAN_Rect closer{{50, 25, 0}, {100, 50, 0}};
  c->SetViewExtents(closer);
  c->RecordView();
  ASSERT_EQ(c->GetHistory().count, 2);
  EXPECT_TRUE(c->CanGoBack());
  EXPECT_TRUE(c->GoBack());
  tagPAN_Rect now{};
  c->GetViewExtents(now);
  EXPECT_NEAR(now.min.x, first.min.x, 1e-9);
  EXPECT_NEAR(now.max.x, first.max.x, 1e-9);
  // Both the view that was left and the one gone back to are taken off the history. Were the
  // latter kept, recording it again after the view change would meet its own entry.
  EXPECT_EQ(c->GetHistory().count, 0);  // the next view change records it again
}

TEST_F(ComControlTest, AnAlignmentMovesTheViewOnlyWhenApplied) {
  CComControl* c = Side("mem:align", Page(1, 1, 0, 0));
  // The expected numbers build on the range the control shows, not on the one asked for.
  tagPAN_Rect start{{10, 20, 0}, {110, 70, 0}}, shown{};
  c->SetViewExtents(start);
  c->GetViewExtents(shown);
  c->SetAlignment(5, -10, 2.0);
  tagPAN_Rect r{};
  c->GetViewExtents(r);
  // SetAlignment just stores the values; the view must stay where it was until ApplyAlignment.
  EXPECT_NEAR(r.min.x, shown.min.x, 1e-9);
  c->ApplyAlignment();
  c->GetViewExtents(r);
  // x <- (previous scale * x + previous offset - offset) / scale
  EXPECT_NEAR(r.min.x, (shown.min.x + 0 - 5) / 2.0, 1e-6);
  EXPECT_NEAR(r.max.y, (shown.max.y + 0 + 10) / 2.0, 1e-6);
  // Applying moves the view itself, so it asks the owner once to ignore the view change that
  // follows.
  EXPECT_EQ(view.ignored, 1);
  c->ResetState();
  double x, y, s;
  c->GetAlignment(x, y, s);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(x, 0);
}

TEST_F(ComControlTest, PerPageValuesBelongToTheActiveSidesPageAndNotToTheResult) {
  CComControl* a = Side("mem:pages", Page(1, 1, 0, 0));
  CComControl* r = Side("mem:pages-result", Page(1, 1, 0, 0));
  view.first = a;
  view.result = r;
  view.SetActiveSide(a);
  // The control takes over the array, so the test must not delete it. Its values tell the two
  // arrays apart: reading 2 below shows that the later one won.
  a->SetPageValue1(new BYTE[4]{1});
  a->SetPageValue1(new BYTE[4]{2});  // the first one is freed
  ASSERT_NE(a->GetPageValue1(), nullptr);
  EXPECT_EQ(a->GetPageValue1()[0], 2);
  EXPECT_EQ(a->GetPageValue2(), nullptr);
  view.SetActiveSide(r);
  // With the result active the value reads as null, but it is hidden rather than lost: once the
  // side is active again, the 2 is back.
  EXPECT_EQ(a->GetPageValue1(), nullptr);
  // As nothing is stored, ownership does not pass on and the test has to delete this array itself.
  BYTE* ignored = new BYTE[4];
  view.SetPageValue1(ignored);  // the result is active: nothing is stored
  delete[] ignored;
  view.SetActiveSide(a);
  EXPECT_EQ(view.GetPageValue1()[0], 2);
}

TEST_F(ComControlTest, RangesTravelThroughUnitsScalesAndOrigins) {
  // inches at scale 2 with origin (1, 1) to millimetres at scale 1, origin (0, 0)
  CComControl* a = Side("mem:inch", Page(1, 2, 1, 1));
  CComControl* b = Side("mem:mm", Page(2, 1, 0, 0));
  // Worked for x = 1: one inch is 25.4 mm, divided by the from-scale of 2 gives 12.7. With
  // alignment the origin 1 comes off first, still as a plain 1 and not as 25.4, so the result is
  // (25.4 - 1) / 2 = 12.2.
  struct {
    BOOL align;
    double x0, y0;
  } cases[] = {
      {FALSE, 1 * 25.4 / 2, 2 * 25.4 / 2},
      // the from-origin is taken as stored, the to-origin converted
      {TRUE, (1 * 25.4 - 1) / 2, (2 * 25.4 - 1) / 2},
  };
  for (const auto& c : cases) {
    // Filled anew in each pass, because the mapping writes its result into the same range.
    tagPAN_Rect r{{1, 2, 7}, {3, 4, 9}};
    ASSERT_TRUE(MapRangeBetweenControls(a, b, r, c.align));
    EXPECT_NEAR(r.min.x, c.x0, 1e-9) << c.align;
    EXPECT_NEAR(r.min.y, c.y0, 1e-9) << c.align;
    EXPECT_EQ(r.min.z, 7);  // z is not touched
  }
  tagPAN_Rect r{};
  EXPECT_FALSE(MapRangeBetweenControls(a, nullptr, r, TRUE));

  // A unit of 0xFFFF counts as inches and is stored back.
  a->FileInfo().Insert.nUnits = -1;
  tagPAN_Rect s{{1, 1, 0}, {2, 2, 0}};
  MapRangeBetweenControls(a, b, s, FALSE);
  EXPECT_EQ(a->FileInfo().Insert.nUnits, 1);

  // To and from common coordinates are each other's inverse.
  a->SetAlignment(3, 4, 2);
  tagPAN_Rect t{{1, 2, 0}, {5, 6, 0}};
  // Out: 1 * 2 + 3 = 5 for x, and 6 * 2 + 4 = 16 for the y maximum. Back, the offset comes off
  // before the division: (5 - 3) / 2 = 1 and (16 - 4) / 2 = 6.
  MapRangeToControl(a, t, FALSE, 1.0);
  EXPECT_NEAR(t.min.x, 1 * 2 + 3, 1e-9);
  MapRangeToControl(a, t, TRUE, 1.0);
  EXPECT_NEAR(t.min.x, 1, 1e-9);
  EXPECT_NEAR(t.max.y, 6, 1e-9);
}

TEST_F(ComControlTest, AnEntitySetRangeIsTheAxisBoxWhateverTheFlagsAsk) {
  auto doc = DocumentBuilder().AddPage(200, 100).AddLine(10, 20, 150, 60).AddLine(30, 5, 40, 90).Build();
  std::vector<PanNodeRef> both;
  // The ids are gathered before the document is handed to the side below; after that move the
  // pointer here is empty.
  for (const auto& e : doc->pages[0].entities) both.push_back({int32_t(e.id), 0});
  CComControl* a = Side("mem:boxes", std::move(doc));
  view.first = a;
  view.SetActiveSide(a);
  // The first line spans x 10..150 and y 20..60, the second x 30..40 and y 5..90. Their union is
  // 10..150 by 5..90 for each of the three flag values.
  for (DWORD flags : {DWORD(0), DWORD(0x2), DWORD(0x3)}) {
    tagPAN_Rect r{};
    view.GetEntitySetRange(r, both, flags);
    EXPECT_NEAR(r.min.x, 10, 1e-9) << flags;
    EXPECT_NEAR(r.min.y, 5, 1e-9) << flags;
    EXPECT_NEAR(r.max.x, 150, 1e-9) << flags;
    EXPECT_NEAR(r.max.y, 90, 1e-9) << flags;
  }
  // Starts from 9 so that the zeros below prove the range was written, not merely left alone, for
  // an empty set.
  tagPAN_Rect none{{9, 9, 9}, {9, 9, 9}};
  view.GetEntitySetRange(none, {}, 0);
  EXPECT_EQ(none.min.x, 0);
  EXPECT_EQ(none.max.x, 0);
}

}  // namespace

namespace {

// Adds designs with named layers to the side fixture. The order of the names is the order of the
// layers, which the tests rely on when they index them.
class EcadCompareTest : public ComControlTest {
 protected:
  CComControl* Design(const std::string& name, std::vector<std::string> layers) {
    DocumentBuilder b;
    b.AddPage(100, 100);
    for (const auto& l : layers) b.AddLayer(l);
    return Side(name, b.Build());
  }
  static std::vector<PAN_LAYER> Layers(CEcadLogic& logic) {
    // A first call without a buffer returns the number of layers in the low 16 bits; the second
    // fills a buffer of that size.
    int n = int(logic.GetLayerState(nullptr, 0, 0) & 0xFFFF);
    auto out = std::vector<PAN_LAYER>(static_cast<size_t>(n));
    logic.GetLayerState(out.data(), n, 0);
    return out;
  }
};

TEST_F(EcadCompareTest, LayerStatesGoToTheLayersOfTheSameNames) {
  CComControl* a = Design("mem:design-a", {"TOP", "INNER", "BOTTOM"});
  // The same names in another order: copying by index would put BOTTOM's colour on INNER, so the
  // checks below hold only if layers are matched by name.
  CComControl* b = Design("mem:design-b", {"BOTTOM", "TOP", "INNER"});
  CEcadLogic source(a->GetSafeHwnd()), target(b->GetSafeHwnd());
  std::vector<PAN_LAYER> from = Layers(source), before = Layers(target);
  from[1].nState = 0;  // INNER off
  from[0].bNoPrint = 1;  // TOP not printable
  from[2].dwColor = 0x123456;
  // The changes are made in a copy of the list and have to be written back, since PropagateLayers
  // reads the source design, not this list.
  source.SetLayerState(from.data(), int(from.size()), 0);

  CEcadCompare compare;
  EXPECT_TRUE(compare.PropagateLayers(&source, &target));
  std::vector<PAN_LAYER> after = Layers(target);
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].nID, before[i].nID);  // the target keeps its ids and order
    EXPECT_STREQ(after[i].szName, before[i].szName);
  }
  EXPECT_EQ(after[0].dwColor, 0x123456u);  // BOTTOM
  EXPECT_EQ(after[1].bNoPrint, 1);         // TOP
  EXPECT_EQ(after[2].nState, 0);           // INNER
  EXPECT_EQ(after[0].nState, 1);
}

TEST_F(EcadCompareTest, OtherNamesOrCountsChangeNothing) {
  CComControl* a = Design("mem:design-c", {"TOP", "INNER", "BOTTOM"});
  CComControl* b = Design("mem:design-d", {"TOP", "MIDDLE", "BOTTOM"});
  CComControl* c = Design("mem:design-e", {"TOP", "BOTTOM"});
  CEcadLogic source(a->GetSafeHwnd()), other(b->GetSafeHwnd()), fewer(c->GetSafeHwnd());
  std::vector<PAN_LAYER> from = Layers(source);
  // All source layers are turned off, so that any state slipping through would show as a 0 in a
  // target whose layers are on.
  for (auto& l : from) l.nState = 0;
  source.SetLayerState(from.data(), int(from.size()), 0);
  CEcadCompare compare;
  // The counts match here and a single name differs, which is enough to refuse the whole transfer;
  // TOP and BOTTOM are not copied either. The next call fails on the number of layers.
  EXPECT_FALSE(compare.PropagateLayers(&source, &other));
  for (const auto& l : Layers(other)) EXPECT_EQ(l.nState, 1) << l.szName;
  EXPECT_FALSE(compare.PropagateLayers(&source, &fewer));
  EXPECT_FALSE(compare.PropagateLayers(nullptr, &other));
}

}  // namespace

namespace {

// A board whose layers belong to physical layers, compared with its artwork.
class ArtworkTest : public EcadCompareTest {
 protected:
  // Writes a real file, as the type of a Gerber or board is found from it. The stream is a
  // temporary and is closed at the end of its statement, so the text is on disk before the side
  // opens it.
  CComControl* SideFile(const std::string& name, const std::string& json) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << json;
    return OpenSide(path);
  }
  CComControl* Board(const std::string& name, const std::string& layers) {
    return SideFile(name, R"({"kind": "vector", "ecad": {"type": "board", "pages": [{"width": 60, "height": 40,
      "layers": [)" + layers + "]}]}}");
  }
  // The hint 16777216 is the bit 0x1000000, the same one that the Gerber test below expects on its
  // sides. It makes a plain page count as artwork.
  CComControl* Artwork(const std::string& name) {
    return SideFile(name, R"({"kind": "vector", "hints": 16777216, "pages": [{"width": 60, "height": 40}]})");
  }
  // Writes a board's layers as one line: + or - for on or off, then p or n for printed or not.
  // "BOTTOM-n" is a layer that is off and not printed.
  static std::string States(CEcadLogic& logic) {
    std::string out;
    for (const PAN_LAYER& l : Layers(logic))
      out += std::string(l.szName) + (l.nState ? "+" : "-") + (l.bNoPrint ? "n " : "p ");
    return out;
  }
  void TearDown() override {
    // The responder is global and may hold references to a test's local variables, so it is
    // removed before anything else is taken down.
    AfxSetModalResponder(nullptr);
    EcadCompareTest::TearDown();
  }
};

// L1 has two layers, L2 one, and DOC belongs to no physical layer: the cases of several, one and
// none.
const char kFourLayers[] = R"({"name": "TOP", "physical": "L1"}, {"name": "TOPSILK", "physical": "L1"},
  {"name": "BOTTOM", "physical": "L2"}, {"name": "DOC"})";

TEST_F(ArtworkTest, OkShowsOnlyTheLayersOfTheChosenPhysicalLayer) {
  CComControl* board = Board("board-a.json", kFourLayers);
  ASSERT_TRUE(board->FileInfo().dwHints & 0x100000);
  CEcadLogic logic(board->GetSafeHwnd());
  std::vector<std::string> offered;
  // Answers in place of a user as the dialog would be shown. Other windows are cancelled, so an
  // unexpected dialog can't hold up the test.
  AfxSetModalResponder([&offered](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CNyxComparePCBArtwork*>(wnd);
    if (!dlg) return IDCANCEL;
    CComboBox& combo = dlg->GetPhysicalLayers();
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      offered.push_back(std::string(text));
    }
    CString design, artwork;
    wnd->GetDlgItemText(IDC_PCB_DESIGN_NAME, design);
    wnd->GetDlgItemText(IDC_PCB_ARTWORK_NAME, artwork);
    offered.push_back(std::string(design) + "|" + std::string(artwork));
    // Clicks the real OK button, so that the dialog's own handler runs and changes the layers;
    // returning IDOK only ends the modal call.
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  EXPECT_TRUE(CNyxComparePCBArtwork::Run(&logic, "board.json", "art.gbr"));
  EXPECT_EQ(offered, (std::vector<std::string>{"L1", "L2", "board.json|art.gbr"})) << "L1 once for two layers";
  // No entry is picked in the responder, so the first one, L1, applies. Its two layers stay on and
  // printed; BOTTOM and DOC are turned off and left out of printing, DOC because it has no
  // physical layer at all.
  EXPECT_EQ(States(logic), "TOP+p TOPSILK+p BOTTOM-n DOC-n ");

  // Cancel changes nothing.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  EXPECT_FALSE(CNyxComparePCBArtwork::Run(&logic, "board.json", "art.gbr"));
  // These are the states the first run left, not those the board was loaded with.
  EXPECT_EQ(States(logic), "TOP+p TOPSILK+p BOTTOM-n DOC-n ");
}

TEST_F(ArtworkTest, ABoardWithoutPhysicalLayersEndsTheDialogAtOnce) {
  CComControl* board = Board("board-b.json", R"({"name": "TOP"}, {"name": "BOTTOM"})");
  CEcadLogic logic(board->GetSafeHwnd());
  bool asked = false;
  AfxSetModalResponder([&asked](CWnd*) -> INT_PTR {
    asked = true;
    return IDOK;
  });
  // With nothing to offer, the run ends as if cancelled: the responder is never asked and both
  // layers keep their states.
  EXPECT_FALSE(CNyxComparePCBArtwork::Run(&logic, "board.json", "art.gbr"));
  EXPECT_FALSE(asked);
  EXPECT_EQ(States(logic), "TOP+p BOTTOM+p ");
}

TEST_F(ArtworkTest, LayersSetOnOneBoardMakeTheOtherBoardsSetUserDefined) {
  view.first = Board("board-e.json", kFourLayers);
  view.second = Board("board-f.json", R"({"name": "DOC"}, {"name": "BOTTOM"}, {"name": "TOPSILK"}, {"name": "TOP"})");
  view.SetActiveSide(view.first);
  CEcadLogic source(view.first->GetSafeHwnd()), target(view.second->GetSafeHwnd());
  std::vector<PAN_LAYER> layers = Layers(source);
  layers[2].nState = 0;  // BOTTOM off
  // Goes through the view, which sets the active board and carries the states to the other one by
  // name. BOTTOM is at index 2 in the source and at index 1 in the target.
  view.SetLayerState(layers.data(), int(layers.size()));
  EXPECT_EQ(States(target), "DOC+p BOTTOM-p TOPSILK+p TOP+p ");
  // The layer set manager asked for next is that of the active side, so the second board has to be
  // made active first.
  view.SetActiveSide(view.second);
  ASSERT_NE(view.GetActiveLayersetMngr(), nullptr);
  EXPECT_EQ(view.GetActiveLayersetMngr()->GetActiveLayersetName(int(view.second->GetPage())),
            GetUserDefinedLayersetName());
}

TEST_F(ArtworkTest, TheViewRecordsTheUserDefinedSetOfTheBoardAfterOk) {
  view.first = Artwork("art-c.json");
  view.second = Board("board-c.json", kFourLayers);
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    if (!dynamic_cast<CNyxComparePCBArtwork*>(wnd)) return IDCANCEL;
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  // The board is the second side here and has not been made active; the view finds it by what the
  // files are.
  view.ArtworkLayerset();
  view.SetActiveSide(view.second);
  ASSERT_NE(view.GetActiveLayersetMngr(), nullptr);
  EXPECT_EQ(view.GetActiveLayersetMngr()->GetActiveLayersetName(1), GetUserDefinedLayersetName());
  CEcadLogic logic(view.second->GetSafeHwnd());
  EXPECT_EQ(States(logic), "TOP+p TOPSILK+p BOTTOM-n DOC-n ");
  // The first call deletes the manager and the second has nothing left to delete, which its return
  // value tells.
  EXPECT_TRUE(view.DeleteActiveLayersetMngr());
  EXPECT_FALSE(view.DeleteActiveLayersetMngr());

  // Two drawings that are no board and artwork ask nothing.
  bool asked = false;
  AfxSetModalResponder([&asked](CWnd*) -> INT_PTR {
    asked = true;
    return IDCANCEL;
  });
  // Now both sides are boards, so there is no artwork to compare with and no dialog may come up.
  view.first = Board("board-d.json", kFourLayers);
  view.ArtworkLayerset();
  EXPECT_FALSE(asked);
}

// Two Gerber files of one layer whose third pad moved: the difference masks
// hold that pad, where it was and where it is, and nothing else.
TEST_F(ArtworkTest, TheCompareOfTwoGerbersShowsTheMovedPadAndNothingElse) {
  // Coordinates have six decimals in millimetres, so X10000000 is 10. Aperture D11 draws a trace
  // 0.5 wide from x 0 to 10, then D10 flashes 2 by 2 pads at 0, at 10 and at the place passed in:
  // (20, 0) in one file and (20, 5) in the other.
  auto gerber = [](const std::string& third) {
    return "G04 one copper layer*\n%FSLAX46Y46*%\n%MOMM*%\n%ADD10R,2X2*%\n%ADD11C,0.5*%\n"
           "D11*\nX0Y0D02*\nX10000000Y0D01*\nD10*\nX0Y0D03*\nX10000000Y0D03*\n" +
           third + "D03*\nM02*\n";
  };
  view.first = SideFile("pads-before.gtl", gerber("X20000000Y0"));
  view.second = SideFile("pads-after.gtl", gerber("X20000000Y5000000"));
  for (CComControl* side : {view.first, view.second}) ASSERT_TRUE(side->FileInfo().dwHints & 0x1000000);
  // 10 pixels a millimetre over x -5..25, y -5..10.
  RECT rect{0, 0, 300, 150};
  tagPAN_Rect range{{-5, -5, 0}, {25, 10, 0}};
  HBITMAP masks[3] = {};
  ASSERT_TRUE(view.RenderDifferenceMasks(&masks[0], &masks[1], &masks[2], &rect, &range));
  // The pixels of a mask (black: in the mask) inside and outside a box
  // (millimetres) around a pad.
  auto count = [&](HBITMAP mask, double cx, double cy, int& inside, int& outside) {
    // The mask has to be selected into a memory context to read its pixels. The old object is
    // selected back before the context is deleted, so the bitmap is free to be deleted later.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, mask);
    inside = outside = 0;
    for (int py = 0; py < 150; ++py)
      for (int px = 0; px < 300; ++px) {
        if ((::GetPixel(dc, px, py) & 0xFFFFFF) != 0) continue;
        // Takes the pixel's centre and turns y round, since rows count downwards: column 250 is -5
        // + 25.05 = 20.05, row 100 is 10 - 10.05 = -0.05. The box around a pad reaches 1.3, which
        // leaves 0.3, or three pixels, beyond its edge.
        double x = -5 + (px + 0.5) / 10, y = 10 - (py + 0.5) / 10;
        (std::fabs(x - cx) < 1.3 && std::fabs(y - cy) < 1.3 ? inside : outside)++;
      }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  };
  int in = 0, out = 0;
  count(masks[0], 20, 0, in, out);
  // A pad of 2 by 2 covers about 20 by 20 = 400 pixels; 300 leaves room for how its edges are
  // drawn.
  EXPECT_GT(in, 300) << "the pad where it was";
  EXPECT_EQ(out, 0) << "only the moved pad is in the first file alone";
  count(masks[1], 20, 5, in, out);
  EXPECT_GT(in, 300) << "the pad where it is";
  EXPECT_EQ(out, 0) << "only the moved pad is in the second file alone";
  count(masks[2], 0, 0, in, out);
  EXPECT_GT(in, 300) << "the pads that stayed are in both";
  EXPECT_GT(out, 300) << "the other pad and the trace are in both";
  // The three bitmaps were created for the caller, which has to delete them.
  for (HBITMAP m : masks) ::DeleteObject(m);

  // Set against a board, the Gerber is the artwork side of the PCB artwork
  // compare.
  view.second = Board("board-g.json", kFourLayers);
  std::string artwork;
  AfxSetModalResponder([&artwork](CWnd* wnd) -> INT_PTR {
    if (!dynamic_cast<CNyxComparePCBArtwork*>(wnd)) return IDCANCEL;
    CString name;
    wnd->GetDlgItemText(IDC_PCB_ARTWORK_NAME, name);
    artwork = std::string(name);
    return IDCANCEL;
  });
  view.ArtworkLayerset();
  // Looks for the file name within the text, as the side was opened by a full path in the
  // temporary directory. The responder cancels, so the board's layers are not changed.
  EXPECT_NE(artwork.find("pads-before.gtl"), std::string::npos) << artwork;
}

}  // namespace

namespace {

TEST_F(ComControlTest, PanModeToggledTwiceRestoresTheLeftButtonAndMode) {
  CComControl* c = Side("mem:pan", Page(1, 1, 0, 0));
  view.first = c;
  view.SetActiveSide(c);
  // Button action and mode bit are set to values that pan mode changes, so that the second toggle
  // has something to restore.
  c->SetLMBAction(2);
  c->EnableModes(0x20, TRUE);
  ASSERT_TRUE(c->GetMode(0) & 0x20);
  view.TogglePanMode();
  ASSERT_TRUE(view.IsPanMode());
  EXPECT_EQ(c->GetLMBAction(), 0) << "a 2D compare drags the drawing itself";
  EXPECT_FALSE(c->GetMode(0) & 0x20);
  // Leaving pan mode brings back the saved action 2 and the bit 0x20; falling back to defaults
  // would lose what the user had set.
  view.TogglePanMode();
  EXPECT_FALSE(view.IsPanMode());
  EXPECT_EQ(c->GetLMBAction(), 2);
  EXPECT_TRUE(c->GetMode(0) & 0x20);
}

}  // namespace
