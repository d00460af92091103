// Hit requests on plain drawings and documents: the entities a box meets,
// in the groups the entity lister reads; snap hits near a point as the 2D
// snap providers ask for them; highlights of the references a box hit gave.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "ctlbase/panrecords.h"
#include "ecad_requests.h"
#include "fixture.h"
#include "viewcore/vecshow.h"

namespace fs = std::filesystem;
using namespace ctlbase;
using namespace ctlbase::test;

namespace {

const fs::path kCorpus = NYX_CORPUS_DIR;
// Bit 63 marks a reference that holds a position in its low 32 bits. The widening comes before the
// shift, since a 32-bit value can't be shifted by 32.
constexpr uint64_t kPosition = uint64_t(0x80000000u) << 32;

// The result starts at -1 so that an answer never filled in can't pass for success, and memory
// records whether a block came back at all, which an empty refs list alone would not show.
struct BoxAnswer {
  LRESULT result = -1;
  int count = 0;
  bool memory = false;
  std::vector<uint64_t> refs;
  std::vector<uint32_t> headers;
};

class HitsTest : public EngineTest {
 protected:
  // Sends one box request and unpacks the block it returns. The corners go out exactly as given,
  // unsorted, so that tests can pass them in either order.
  BoxAnswer BoxHits(double x0, double y0, double x1, double y1, int mode = 3) {
    PAN_CtlBoxHits r{};
    r.box = {{x0, y0, 0}, {x1, y1, 0}};
    r.mode = mode;
    // A request that left the count alone would show up as 99 where a test expects 0.
    r.count = 99;  // the engine sets both outputs
    BoxAnswer a;
    a.result = Send(PAN_CTLM_GETHITS, 0, &r);
    a.count = r.count;
    // The count and result are already copied, so a refused or empty request still reports both.
    if (!r.hits) return a;
    a.memory = true;
    const size_t size = GlobalSize(r.hits);
    const auto* data = static_cast<const unsigned char*>(GlobalLock(r.hits));
    // Each hit takes 12 bytes, three 32-bit words: a header, then the low and the high half of the
    // reference. Two hits make a block of 24 bytes.
    EXPECT_EQ(size, size_t(r.count) * 12);
    // A failed lock skips the loop, and the bound on at + 12 keeps a short block from being read
    // past its end.
    for (size_t at = 0; data && at + 12 <= size; at += 12) {
      uint32_t words[3];
      std::memcpy(words, data + at, 12);
      a.headers.push_back(words[0]);
      // The low half comes first: words 5 and 0x80000000 give kPosition | 5. Without the cast the
      // high half would be lost in a 32-bit shift.
      a.refs.push_back(uint64_t(words[2]) << 32 | words[1]);
    }
    GlobalUnlock(r.hits);
    // The block belongs to the caller once the message returns, so it is freed here, after the
    // unlock and after everything was copied out.
    GlobalFree(r.hits);
    return a;
  }
  // A list travels as its negated length, so two entries send -2. The old error code is cleared
  // first so that the answer belongs to this request. An empty list would send 0, which is the
  // form that ends highlights.
  int Show(const std::vector<PAN_CtlShowEntity>& entries) {
    PAN_ClearCtlErrorCode();
    Send(PAN_CTLM_SHOWENTITY, static_cast<WPARAM>(-static_cast<INT_PTR>(entries.size())), entries.data());
    return PAN_GetCtlErrorCode();
  }
  // Red pixels of the page drawn at 200 x 100.
  int RedPixels() {
    Canvas c(200, 100);
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    // The target has the size of Plan's page, so one page unit is one pixel and line lengths can
    // be read as pixel counts.
    ro.rcDest = {0, 0, 200, 100};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint32_t p = c.Pixel(x, y);
        // Strong red with little green and blue: 0xFF0000 counts, while 0xFF8080 does not, as 128
        // is not below 80. Plan's black lines and blue fill therefore add nothing.
        n += (p >> 16) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
      }
    return n;
  }
};

// Entities 1 to 6 on a page of 200 x 100; the last lies on a hidden layer.
// Ids answers the engine's identifiers of entities by these numbers.
std::shared_ptr<Document> Plan() {
  // Tests refer to entities by the order of the Add calls, so a new entity belongs at the end; one
  // put in between would shift the numbers in every expected list.
  return DocumentBuilder()
      .AddPage(200, 100, "Plan")
      .AddLayer("Shown", RGB(0, 0, 0))
      .AddLayer("Off", RGB(0, 0, 0), false)
      .OnLayer("Shown")
      .AddLine(10, 10, 50, 10)                                                  // 1
      .AddArc(100, 50, 10, 0, 90)                                               // 2: (110, 50) to (100, 60)
      .AddPolygon({{150, 10}, {190, 10}, {190, 50}, {150, 50}}, kByLayer, RGB(0, 0, 255))  // 3: filled
      .AddPolyline({{10, 80}, {40, 80}, {40, 95}})                              // 4
      .AddText(120, 80, 5, "ABC")                                               // 5
      .OnLayer("Off")
      .AddLine(0, 0, 200, 100)                                                  // 6
      .Build();
}

std::vector<uint64_t> Ids(const Document& doc, const std::vector<int>& numbers) {
  std::vector<uint64_t> ids;
  // Numbers start at 1 and vector positions at 0, so 1 reads entities[0]; 0 or a number beyond the
  // page's entities would index outside the vector.
  for (int n : numbers) ids.push_back(doc.pages[0].entities[size_t(n - 1)].id);
  return ids;
}

// Runs a python3-ezdxf script (/usr/bin/python3) on a file; its standard
// output, or nullopt when ezdxf is missing or the script fails.
std::optional<std::string> Ezdxf(const std::string& script, const std::string& file) {
  // Probing the import first lets callers skip on a machine without ezdxf.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) return std::nullopt;
  // The process id keeps test programs running at the same time from overwriting each other's
  // script.
  fs::path py = fs::temp_directory_path() / ("hits_" + std::to_string(getpid()) + ".py");
  std::ofstream(py) << script;
  FILE* f = popen(("/usr/bin/python3 '" + py.string() + "' '" + file + "'").c_str(), "r");
  if (!f) return std::nullopt;
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  // pclose waits for the script to end, so the script file is removed only afterwards. The output
  // is read to its end first, since a full pipe would block the script.
  const int rc = pclose(f);
  fs::remove(py);
  if (rc != 0) return std::nullopt;
  return out;
}

}  // namespace

TEST_F(HitsTest, BoxHitsGiveTheEntitiesTheBoxCrossesOrHolds) {
  // The document is kept so that the expected references are read from the very object that was
  // opened.
  auto plan = Plan();
  ASSERT_EQ(Open(plan), PAN_ERR_NONE);
  struct Case {
    const char* what;
    double x0, y0, x1, y1;
    std::vector<int> entities;
  };
  // The arc runs from 0 to 90 degrees only. Its point at 45 degrees, about (107.07, 57.07), lies
  // in the box from (105, 55) to (115, 65), while the box around (90, 45) meets just the undrawn
  // part of the circle.
  const Case cases[] = {
      {"crossing a line", 20, 5, 30, 15, {1}},
      {"holding a line", 5, 5, 60, 15, {1}},
      {"corners given the other way round", 30, 15, 20, 5, {1}},
      {"a point on a line", 20, 10, 20, 10, {1}},
      {"crossing the arc", 105, 55, 115, 65, {2}},
      {"inside the arc's circle, off the arc (the hidden line runs through)", 95, 45, 105, 55, {}},
      {"where the arc is not drawn", 85, 35, 95, 45, {}},
      {"inside a filled polygon", 160, 20, 170, 30, {3}},
      {"on the text", 121, 81, 122, 82, {5}},
      {"missing everything", 60, 40, 70, 45, {}},
      {"the whole page, in page order, the hidden layer left out", -10, -10, 210, 110, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    BoxAnswer a = BoxHits(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(a.result, 0) << c.what;
    EXPECT_EQ(a.count, int(c.entities.size())) << c.what;
    // A block is expected only with at least one hit; a miss answers success, count 0 and no
    // block.
    EXPECT_EQ(a.memory, !c.entities.empty()) << c.what;
    EXPECT_EQ(a.refs, Ids(*plan, c.entities)) << c.what;
    EXPECT_EQ(a.headers, std::vector<uint32_t>(c.entities.size(), 0)) << c.what;
  }
}

TEST_F(HitsTest, BadBoxRequestsAnswerAnErrorCode) {
  PAN_CtlBoxHits r{};
  r.mode = 3;
  r.box = {{0, 0, 0}, {10, 10, 0}};
  // Has to come before the first Open, as no later step closes the document again. The box and
  // mode are valid, so the missing document is the one reason to refuse.
  EXPECT_EQ(Send(PAN_CTLM_GETHITS, 0, &r), PAN_ERR_NODOCUMENT);  // no document yet
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NODOCUMENT);
  // There is still no document here, yet the answer is BADPARAM: a null request is recognised
  // ahead of the missing document.
  EXPECT_EQ(Send(PAN_CTLM_GETHITS, 0, LPARAM(0)), PAN_ERR_BADPARAM);

  ASSERT_EQ(Open(Plan()), PAN_ERR_NONE);
  // The box covers the whole page and would hit five entities, so the refusal can come only from
  // the mode. The count must also drop from the preset 99 to 0.
  BoxAnswer wrongMode = BoxHits(0, 0, 200, 100, 2);
  EXPECT_EQ(wrongMode.result, PAN_ERR_BADPARAM);
  EXPECT_EQ(wrongMode.count, 0);
  EXPECT_FALSE(wrongMode.memory);
  // Comparisons with NaN are false, so sorting the corners would not reveal it; it has to be
  // refused explicitly, as does infinity.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(BoxHits(0, nan, 200, 100).result, PAN_ERR_BADPARAM);
  EXPECT_EQ(BoxHits(0, 0, std::numeric_limits<double>::infinity(), 100).result, PAN_ERR_BADPARAM);
  // An error the engine reports for the request is the request's answer too.
  test::InjectError(hwnd, PAN_CTLM_GETHITS, PAN_ERR_NOPAGE, 1);
  EXPECT_EQ(BoxHits(0, 0, 200, 100).result, PAN_ERR_NOPAGE);

  // A drawing without entities: no hits, no memory.
  ASSERT_EQ(Open(DocumentBuilder().AddPage(100, 100).Build()), PAN_ERR_NONE);
  BoxAnswer empty = BoxHits(0, 0, 100, 100);
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.count, 0);
  EXPECT_FALSE(empty.memory);
}

TEST_F(HitsTest, DrawingEntitiesAreNamedByTheirPositionInTheFile) {
  // An R12 DXF: two lines and an insert of a block of two lines.
  const fs::path dxf = fs::path(NYX_TEST_WORK_DIR) / "hits-r12.dxf";
  // Writes one LINE as pairs of group code and value: 8 is the layer, 10/20/30 the start point and
  // 11/21/31 the end point.
  auto line = [](double x0, double y0, double x1, double y1) {
    std::ostringstream s;
    s << "0\nLINE\n8\n0\n10\n" << x0 << "\n20\n" << y0 << "\n30\n0\n11\n" << x1 << "\n21\n" << y1 << "\n31\n0\n";
    return s.str();
  };
  // The block's lines lie at y 0 and y 5 from x 0 to 10. Inserted at (50, 50) they run from x 50
  // to 60 at y 50 and y 55. The insert stands between the two plain lines, so file order can be
  // checked.
  std::ofstream(dxf) << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                     << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nPAIR\n70\n0\n10\n0\n20\n0\n30\n0\n"
                     << line(0, 0, 10, 0) << line(0, 5, 10, 5) << "0\nENDBLK\n8\n0\n0\nENDSEC\n"
                     << "0\nSECTION\n2\nENTITIES\n"
                     << line(0, 0, 100, 0) << "0\nINSERT\n8\n0\n2\nPAIR\n10\n50\n20\n50\n30\n0\n"
                     << line(0, 100, 100, 100) << "0\nENDSEC\n0\nEOF\n";
  PAN_ClearCtlErrorCode();
  Send(PAN_CTLM_SETFILE, 0xFFFF, dxf.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);

  BoxAnswer all = BoxHits(-10, -10, 110, 110);
  ASSERT_EQ(all.result, 0);
  // Both lines of the insert are the insert: three entities, in file order.
  ASSERT_EQ(all.count, 3);
  for (uint64_t ref : all.refs) EXPECT_EQ(ref & kPosition, kPosition);
  // The cast drops the marker bit and leaves the position, which has to grow strictly from entity
  // to entity.
  EXPECT_LT(uint32_t(all.refs[0]), uint32_t(all.refs[1]));
  EXPECT_LT(uint32_t(all.refs[1]), uint32_t(all.refs[2]));
  // Only the insert's second line lies in this box: the insert is hit.
  BoxAnswer insert = BoxHits(55, 54, 56, 56);
  EXPECT_EQ(insert.refs, std::vector<uint64_t>{all.refs[1]});
}

TEST_F(HitsTest, SnapHitsNearAPoint) {
  ASSERT_EQ(Open(Plan()), PAN_ERR_NONE);
  using S = IVec2DSnap;
  // The arc of radius 10 about (100, 50) has its middle at 45 degrees, so both offsets from the
  // centre are about 7.07.
  const double c45 = 10 * std::cos(M_PI / 4);
  struct Expect {
    uint16_t kind;
    double x, y;
    const char* type;
  };
  struct Case {
    const char* what;
    double x, y;
    std::vector<std::string> types;
    uint16_t kinds;
    std::vector<Expect> hits;
  };
  const uint16_t all = IPan2DGeometry::PAN_GEOM_ALL;
  // The default snap is the nearest point on the entity. From (40.4, 80.4) the polyline's upright
  // segment is 0.4 away at (40, 80.4), nearer than the corner at about 0.57, so the two hits
  // differ. The arc's centre is reported both from a point on the curve and from a point near the
  // centre, where the curve itself is 10 away and gives no default hit.
  const Case cases[] = {
      {"near a line's end", 49.5, 10.3, {}, all, {{S::PAN_SNAP_DEFAULT, 49.5, 10, "LINE"}, {S::PAN_SNAP_END, 50, 10, "LINE"}}},
      {"near a line's middle", 30, 10.5, {}, all, {{S::PAN_SNAP_DEFAULT, 30, 10, "LINE"}, {S::PAN_SNAP_MIDDLE, 30, 10, "LINE"}}},
      {"on the arc", 100 + c45 + 0.2, 50 + c45 + 0.2, {}, all,
       {{S::PAN_SNAP_DEFAULT, 100 + c45, 50 + c45, "ARC"}, {S::PAN_SNAP_MIDDLE, 100 + c45, 50 + c45, "ARC"},
        {S::PAN_SNAP_CENTER, 100, 50, "ARC"}}},
      {"at the arc's centre (the hidden line through it gives nothing)", 100.2, 50, {}, all,
       {{S::PAN_SNAP_CENTER, 100, 50, "ARC"}}},
      {"where the arc is not drawn", 90, 50, {}, all, {}},
      {"inside a filled polygon", 170, 30, {}, all, {{S::PAN_SNAP_DEFAULT, 170, 30, "POLYGON"}}},
      {"at a polyline's corner", 40.4, 80.4, {}, all,
       {{S::PAN_SNAP_DEFAULT, 40, 80.4, "POLYLINE"}, {S::PAN_SNAP_END, 40, 80, "POLYLINE"}}},
      {"a type the request does not want", 49.5, 10.3, {"ARC"}, all, {}},
      {"a geometry kind the request does not want", 49.5, 10.3, {}, IPan2DGeometry::PAN_GEOM_ARC, {}},
      {"far from everything", 70, 30, {}, all, {}},
  };
  for (const Case& c : cases) {
    Snap snap;
    snap.point = CPanPoint(c.x, c.y, 0);
    snap.types = c.types;
    snap.kinds = c.kinds;
    PAN_ClearCtlErrorCode();
    // The message carries a bare address, so the cast makes it that of the IVec2DEntitySnap part,
    // which need not be where Snap itself begins.
    Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&snap));
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE) << c.what;
    // Stops the test on a different count, since the loop below indexes both lists; it also makes
    // the order of the hits part of what is checked.
    ASSERT_EQ(snap.hits.size(), c.hits.size()) << c.what;
    for (size_t i = 0; i < c.hits.size(); ++i) {
      EXPECT_EQ(snap.hits[i].kind, c.hits[i].kind) << c.what << " #" << i;
      EXPECT_NEAR(snap.hits[i].at.x, c.hits[i].x, 1e-9) << c.what << " #" << i;
      EXPECT_NEAR(snap.hits[i].at.y, c.hits[i].y, 1e-9) << c.what << " #" << i;
      EXPECT_EQ(snap.hits[i].type, c.hits[i].type) << c.what << " #" << i;
      EXPECT_NE(snap.hits[i].geometry, 0) << c.what << " #" << i;
    }
  }
  // The request's snap kinds choose what is reported.
  Snap ends;
  ends.point = CPanPoint(49.5, 10.3, 0);
  // The same point gave a default and an end hit in the first case, so a single hit shows that the
  // mask removed the other.
  ends.snaps = S::PAN_SNAP_END;
  Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&ends));
  ASSERT_EQ(ends.hits.size(), 1u);
  EXPECT_EQ(ends.hits[0].kind, S::PAN_SNAP_END);
}

// A filled area with a hole is one polygon set: its rings are near, the
// area between them is inside, the hole is not, and every hit carries the
// one geometry.
TEST_F(HitsTest, AnAreaWithAHoleIsOnePolygonSetOfItsRings) {
  auto doc = DocumentBuilder()
                 .AddPage(100, 100, "Holed")
                 .AddLayer("Shown", RGB(0, 0, 0))
                 .OnLayer("Shown")
                 .AddPolygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {10, 10}, {30, 10}, {30, 30}, {10, 30}}, kByLayer,
                             RGB(0, 0, 255))
                 .Build();
  // Splits the eight points into two runs of four, the outer square and then the hole. The counts
  // have to add up to the number of points, and they are set before the document is opened.
  doc->pages[0].entities[0].rings = {4, 4};
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  using S = IVec2DSnap;
  struct Case {
    const char* what;
    double x, y;
    std::vector<std::pair<uint16_t, CPanPoint>> hits;
  };
  // From (39.6, 1) the outer edge is 0.4 away, but the corner (40, 0) is about 1.08 away and the
  // edge's middle much further, so only the default hit is expected. In the hole, every edge is 10
  // away.
  const Case cases[] = {
      {"between the rings", 5, 20, {{S::PAN_SNAP_DEFAULT, {5, 20, 0}}}},
      {"in the hole", 20, 20, {}},
      {"on the hole's edge, at its middle", 10.3, 20, {{S::PAN_SNAP_DEFAULT, {10, 20, 0}}, {S::PAN_SNAP_MIDDLE, {10, 20, 0}}}},
      {"at the hole's corner", 30.2, 29.8, {{S::PAN_SNAP_DEFAULT, {30, 29.8, 0}}, {S::PAN_SNAP_END, {30, 30, 0}}}},
      {"on the outer edge", 39.6, 1, {{S::PAN_SNAP_DEFAULT, {40, 1, 0}}}},
  };
  for (const Case& c : cases) {
    Snap snap;
    snap.point = CPanPoint(c.x, c.y, 0);
    Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&snap));
    ASSERT_EQ(snap.hits.size(), c.hits.size()) << c.what;
    for (size_t i = 0; i < c.hits.size(); ++i) {
      EXPECT_EQ(snap.hits[i].kind, c.hits[i].first) << c.what << " #" << i;
      EXPECT_NEAR(snap.hits[i].at.x, c.hits[i].second.x, 1e-9) << c.what << " #" << i;
      EXPECT_NEAR(snap.hits[i].at.y, c.hits[i].second.y, 1e-9) << c.what << " #" << i;
      EXPECT_EQ(snap.hits[i].geometry, IPan2DGeometry::PAN_GEOM_POLYPOLYGON) << c.what << " #" << i;
    }
  }
  // A request for plain polygons gets none of it.
  Snap polygons;
  polygons.point = CPanPoint(5, 20, 0);
  // The first case gets a hit at this same point, so an empty answer is due to the geometry kind
  // alone.
  polygons.kinds = IPan2DGeometry::PAN_GEOM_POLY;
  Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&polygons));
  EXPECT_TRUE(polygons.hits.empty());
}

TEST_F(HitsTest, BoxHitReferencesHighlightTheirEntitiesUntilEnded) {
  auto plan = Plan();
  ASSERT_EQ(Open(plan), PAN_ERR_NONE);
  // With no red in the plain drawing, any red counted later comes from a highlight.
  ASSERT_EQ(RedPixels(), 0);
  BoxAnswer a = BoxHits(0, 0, 60, 100);  // the line and the polyline
  ASSERT_EQ(a.refs, Ids(*plan, {1, 4}));
  std::vector<PAN_CtlShowEntity> entries;
  // References are passed on as they came from the box request. Read as a COLORREF, 255 is pure
  // red, because red is the low byte; that is the colour RedPixels counts.
  for (uint64_t ref : a.refs) entries.push_back({int64_t(ref), 2, 255});
  EXPECT_EQ(Show(entries), PAN_ERR_NONE);
  const int both = RedPixels();
  // The line is 40 units long and the polyline 30 + 15 = 45, so about 85 pixels at one pixel a
  // unit; 60 is more than either could give alone at that width.
  EXPECT_GT(both, 60);
  // One entry with w 0 ends one highlight; l 0 ends them all.
  PAN_CtlShowEntity off{int64_t(a.refs[0]), 0x1, 0};
  Send(PAN_CTLM_SHOWENTITY, 0, &off);
  const int one = RedPixels();
  EXPECT_GT(one, 0);
  // Fewer but not zero: the line's highlight is gone while the polyline's stays.
  EXPECT_LT(one, both);
  Send(PAN_CTLM_SHOWENTITY, 0, LPARAM(0));
  EXPECT_EQ(RedPixels(), 0);

  EXPECT_EQ(Show({{777, 2, 255}}), PAN_ERR_NOTAVAILABLE);  // names nothing shown
  PAN_ClearCtlErrorCode();
  // A count of three with no list behind it has to be refused, and the drawing must stay without
  // highlights.
  Send(PAN_CTLM_SHOWENTITY, static_cast<WPARAM>(-3), LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  EXPECT_EQ(RedPixels(), 0);
}

TEST_F(HitsTest, CorpusLinesAreHitAndSnappedWhereTheirDxfTwinsPutThem) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  // Prints the first LINE only. repr writes enough digits to read back the same double, which the
  // 1e-9 comparisons below depend on.
  const char* script = R"(import sys, ezdxf
d = ezdxf.readfile(sys.argv[1])
for e in d.modelspace().query('LINE'):
    s, t = e.dxf.start, e.dxf.end
    print(e.dxf.handle, repr(s.x), repr(s.y), repr(t.x), repr(t.y))
    break
)";
  struct Twin {
    const char* drawing;
    const char* dxf;
    // True where references are compared with the DXF twin's handle, false where the drawing is
    // itself a DXF and its references are positions.
    bool byHandle;
  };
  const Twin twins[] = {
      {"dwg/2000/Constraints.dwg", "dxf/2000/Constraints.dxf", true},
      {"dwg/2004/Constraints.dwg", "dxf/2004/Constraints.dxf", true},
      {"dwg/2007/Constraints.dwg", "dxf/2007/Constraints.dxf", true},
      {"dwg/2007/Line.dwg", "dxf/2007/Line.dxf", true},
      {"dxf/2007/Line.dxf", "dxf/2007/Line.dxf", false},
      {"dxf/r12/Constraints.dxf", "dxf/r12/Constraints.dxf", false},
  };
  // Drawings absent from the corpus are passed over, so this count keeps a run that found none of
  // them from succeeding.
  int checked = 0;
  for (const Twin& t : twins) {
    const fs::path drawing = kCorpus / t.drawing;
    if (!fs::exists(drawing)) continue;
    std::optional<std::string> out = Ezdxf(script, (kCorpus / t.dxf).string());
    if (!out) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::istringstream in(*out);
    std::string handle;
    double x0, y0, x1, y1;
    // The fields are read in the order the script prints them. A drawing without a LINE prints
    // nothing, and the test stops here.
    ASSERT_TRUE(in >> handle >> x0 >> y0 >> x1 >> y1) << t.dxf;
    PAN_ClearCtlErrorCode();
    Send(PAN_CTLM_SETFILE, 0xFFFF, drawing.c_str());
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE) << t.drawing;

    // Snapping at both ends gives the ends as the DXF twin has them.
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
      Snap snap;
      // The point is moved about 0.014 off the end, well within the tolerance of 0.05, so a snap
      // that merely returned the request's point would miss by far more than 1e-9.
      snap.point = CPanPoint(x + 0.01, y - 0.01, 0);
      snap.tolerance = 0.05;
      snap.snaps = IVec2DSnap::PAN_SNAP_END;
      snap.types = {"LINE"};
      Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&snap));
      ASSERT_FALSE(snap.hits.empty()) << t.drawing;
      EXPECT_NEAR(snap.hits[0].at.x, x, 1e-9) << t.drawing;
      EXPECT_NEAR(snap.hits[0].at.y, y, 1e-9) << t.drawing;
    }
    // A small box on the line's middle names the line: by its handle in a
    // DWG of release 13 or later, by its position in a DXF.
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    BoxAnswer a = BoxHits(mx - 0.01, my - 0.01, mx + 0.01, my + 0.01);
    ASSERT_EQ(a.result, 0) << t.drawing;
    // Other entities may cross the same small box, so more than one hit is allowed and the line is
    // searched for among them.
    ASSERT_GE(a.count, 1) << t.drawing;
    if (t.byHandle) {
      // ezdxf gives handles as hexadecimal text, hence base 16: "1F" is reference 31, with no
      // marker bit.
      EXPECT_NE(std::find(a.refs.begin(), a.refs.end(), std::stoull(handle, nullptr, 16)), a.refs.end()) << t.drawing;
    } else {
      for (uint64_t ref : a.refs) EXPECT_EQ(ref & kPosition, kPosition) << t.drawing;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}
