#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ctlbase/panattrib.h"
#include "fixture.h"

namespace fs = std::filesystem;
using namespace ctlbase;

namespace {

const fs::path kCorpus = NYX_CORPUS_DIR;

class PickTest : public EngineTest {
 protected:
  // Clicks at a world point with the select action.
  void ClickAt(double x, double y, UINT keys = 0) {
    tagPAN_Point p{x, y, 0};
    Send(PAN_CTLM_WORLDTOCLIENT, 0, &p);
    LPARAM at = MAKELPARAM(int(std::lround(p.x)), int(std::lround(p.y)));
    Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    Send(WM_LBUTTONUP, keys, at);
  }
  std::vector<PAN_CtlSelItem> Selected() {
    PAN_CtlSelList list{};
    Send(PAN_CTLM_GETSELS, 0, &list);
    std::vector<PAN_CtlSelItem> items(size_t(std::max(list.nSels, 0)));
    list.nMax = int32_t(items.size());
    list.pSels = items.data();
    Send(PAN_CTLM_GETSELS, 0, &list);
    return items;
  }
  boost::any Get(const PAN_CtlSelItem& item, const char* key) {
    PAN_CtlAttribRequest r;
    r.target = PAN_EntityRef(item.nID, item.hEntity);
    r.key = key;
    Send(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_ANY, &r);
    return r.value;
  }
  std::string Text(const PAN_CtlSelItem& item, const char* key) {
    boost::any v = Get(item, key);
    const auto* s = boost::any_cast<std::string>(&v);
    return s ? *s : "<" + std::string(v.type().name()) + ">";
  }
  uint32_t PickedId(double x, double y, UINT keys = 0) {
    ClickAt(x, y, keys);
    auto s = Selected();
    return s.size() == 1 ? s[0].nID : 0;
  }
};

// Runs a python3-ezdxf script (/usr/bin/python3) with the arguments; its
// standard output, or nullopt when ezdxf is missing or the script fails.
std::optional<std::string> Ezdxf(const std::string& script, const std::string& args) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) return std::nullopt;
  fs::path py = fs::temp_directory_path() / ("pick_" + std::to_string(getpid()) + ".py");
  std::ofstream(py) << script;
  std::string cmd = "/usr/bin/python3 '" + py.string() + "' " + args;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return std::nullopt;
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  int rc = pclose(f);
  fs::remove(py);
  if (rc != 0) return std::nullopt;
  return out;
}

}  // namespace

TEST_F(PickTest, AClickOnACorpusLineHitsItWithTheHandleAndLayerOfItsDxfTwin) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  // The first LINE of the model space of each DXF twin, as ezdxf reads it.
  const char* script = R"(import sys, ezdxf
d = ezdxf.readfile(sys.argv[1])
for e in d.modelspace():
    if e.dxftype() == 'LINE':
        s, t = e.dxf.start, e.dxf.end
        print(e.dxf.handle, e.dxf.layer, repr(s.x), repr(s.y), repr(t.x), repr(t.y))
        break
)";
  Send(PAN_CTLM_SETMBACTION, PAN_MBACTION_SELECT, LPARAM(0));
  int checked = 0;
  for (const char* name : {"2007/Line", "2000/entities-2d", "r14/Leader"}) {
    fs::path dwg = kCorpus / "dwg" / (std::string(name) + ".dwg"), dxf = kCorpus / "dxf" / (std::string(name) + ".dxf");
    if (!fs::exists(dwg) || !fs::exists(dxf)) continue;
    auto out = Ezdxf(script, "'" + dxf.string() + "'");
    if (!out) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::istringstream in(*out);
    std::string handle, layer;
    double x0, y0, x1, y1;
    ASSERT_TRUE(in >> handle >> layer >> x0 >> y0 >> x1 >> y1) << name << ": " << *out;

    Send(PAN_CTLM_SETFILE, 0xFFFF, dwg.string().c_str());
    ASSERT_EQ(PAN_GetCtlErrorCode(), 0) << name;
    // The whole line in view, then a click on a point along it.
    tagPAN_Rect view{{std::min(x0, x1) - 1, std::min(y0, y1) - 1, 0}, {std::max(x0, x1) + 1, std::max(y0, y1) + 1, 0}};
    Send(PAN_CTLM_SETVIEWEXTENTS, 0, &view);
    Notes().clear();
    ClickAt(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.3);
    EXPECT_TRUE(Noted(PAN_CTLN_PICKDONE)) << name;
    WORD count = 0;
    EXPECT_EQ(Send(PAN_CTLM_GETNUMSELS, 0, &count), 1) << name;
    EXPECT_EQ(count, 1) << name;
    auto sel = Selected();
    ASSERT_EQ(sel.size(), 1u) << name;
    EXPECT_EQ(Text(sel[0], PAN_ATTRIB_TYPE), "LINE") << name;
    EXPECT_EQ(Text(sel[0], PAN_ATTRIB_HANDLE), handle) << name;
    EXPECT_EQ(Text(sel[0], PAN_ATTRIB_LAYER), layer) << name;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "none of the twins is in the corpus";
}

TEST_F(PickTest, DrawingEntitiesTellTheirFileAttributes) {
  // A layer, a dashed red line on it, a text and an insert of a block with
  // an attribute, written by ezdxf.
  const char* script = R"(import sys, ezdxf
d = ezdxf.new('R2000', setup=True)
d.layers.add('Walls', color=3)
m = d.modelspace()
m.add_line((0, 0), (100, 0), dxfattribs={'layer': 'Walls', 'color': 1, 'linetype': 'DASHED'})
m.add_text('Hello', dxfattribs={'height': 5, 'insert': (0, 50)})
b = d.blocks.new('DOOR')
b.add_line((0, 0), (10, 10))
b.add_attdef('TAG', (0, -5), dxfattribs={'height': 2})
ins = m.add_blockref('DOOR', (80, 40))
ins.add_attrib('TAG', 'D-1', (80, 35), dxfattribs={'height': 2})
d.saveas(sys.argv[1])
)";
  fs::path p = fs::temp_directory_path() / ("pick_" + std::to_string(getpid()) + ".dxf");
  if (!Ezdxf(script, "'" + p.string() + "'")) GTEST_SKIP() << "python3-ezdxf is not installed";
  Send(PAN_CTLM_SETFILE, 0xFFFF, p.string().c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  tagPAN_Rect view{{-10, -20, 0}, {110, 80, 0}};
  Send(PAN_CTLM_SETVIEWEXTENTS, 0, &view);
  Send(PAN_CTLM_SETMBACTION, PAN_MBACTION_SELECT, LPARAM(0));

  ASSERT_NE(PickedId(50, 0), 0u);
  auto line = Selected()[0];
  EXPECT_EQ(Text(line, PAN_ATTRIB_LAYER), "Walls");
  EXPECT_EQ(Text(line, PAN_ATTRIB_LINETYPE), "DASHED");
  EXPECT_EQ(boost::any_cast<long>(Get(line, PAN_ATTRIB_COLOR)), 1);

  ASSERT_NE(PickedId(3, 52), 0u);
  EXPECT_EQ(Text(Selected()[0], PAN_ATTRIB_TEXT), "Hello");
  EXPECT_EQ(Text(Selected()[0], PAN_ATTRIB_TYPE), "TEXT");
  EXPECT_EQ(Text(Selected()[0], PAN_ATTRIB_LINETYPE), "BYLAYER");

  // Anything the insert draws belongs to the insert.
  ASSERT_NE(PickedId(85, 45), 0u);
  auto insert = Selected()[0];
  EXPECT_EQ(Text(insert, PAN_ATTRIB_TYPE), "INSERT");
  EXPECT_EQ(Text(insert, PAN_ATTRIB_BLOCK), "DOOR");
  boost::any attribs = Get(insert, PAN_ATTRIB_ATTRIBS);
  const auto* list = boost::any_cast<CPanAttribList>(&attribs);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().first, "TAG");
  EXPECT_EQ(boost::any_cast<std::string>(list->front().second), "D-1");
  fs::remove(p);
}

TEST_F(PickTest, ClicksSelectAddToggleAndClear) {
  auto doc = DocumentBuilder()
                 .AddPage(200, 100)
                 .AddLayer("Off", 0, false)
                 .AddLine(0, 90, 200, 90)  // on a hidden layer: never hit
                 .OnLayer("")
                 .AddLine(0, 10, 200, 10)
                 .AddArc(100, 50, 20, 0, 180)
                 .AddPolygon({{150, 20}, {190, 20}, {190, 40}, {150, 40}}, kByLayer, RGB(0, 0, 255))
                 .AddText(10, 60, 10, "Note")
                 .Build();
  const auto& e = doc->pages[0].entities;
  ASSERT_EQ(Open(doc), 0);
  Send(PAN_CTLM_SETMBACTION, PAN_MBACTION_SELECT, LPARAM(0));
  struct Case {
    double x, y;
    uint32_t id;  // 0: nothing hit
  } cases[] = {
      {100, 10.5, e[1].id},  // on the line
      {100, 70, e[2].id},    // top of the arc
      {100, 30, 0},          // the open side of the half arc
      {170, 30, e[3].id},    // inside the filled polygon
      {15, 63, e[4].id},     // inside the text
      {100, 90, 0},          // the line on the hidden layer
      {50, 40, 0},           // nothing
  };
  for (const auto& c : cases) EXPECT_EQ(PickedId(c.x, c.y), c.id) << c.x << "," << c.y;

  // Shift adds; a second shift-click takes it out; a plain click elsewhere
  // clears.
  ClickAt(100, 10.5);
  ClickAt(170, 30, MK_SHIFT);
  EXPECT_EQ(Selected().size(), 2u);
  ClickAt(100, 10.5, MK_SHIFT);
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_EQ(Selected()[0].nID, e[3].id);
  // A drag is no click.
  tagPAN_Point p{100, 10.5, 0};
  Send(PAN_CTLM_WORLDTOCLIENT, 0, &p);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int(p.x), int(p.y)));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(int(p.x) + 20, int(p.y)));
  EXPECT_EQ(Selected().size(), 1u);
  ClickAt(50, 40);
  EXPECT_TRUE(Selected().empty());

  // With another action the engine leaves clicks alone.
  Send(PAN_CTLM_SETMBACTION, PAN_MBACTION_ZOOMBOX, LPARAM(0));
  ClickAt(100, 10.5);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(PickTest, SelectionRequestsAndTheFadedRest) {
  auto doc = DocumentBuilder()
                 .AddPage(200, 100)
                 .AddLine(0, 25, 200, 25, RGB(255, 0, 0), 1)
                 .AddLine(0, 75, 200, 75, RGB(255, 0, 0), 1)
                 .AddText(0, 0, 5, "A")
                 .AddText(0, 10, 5, "B")
                 .Build();
  const auto& e = doc->pages[0].entities;
  ASSERT_EQ(Open(doc), 0);
  boost::any ref = PAN_EntityRef(e[0].id, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 2, &ref);
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
  ref = PAN_EntityRef(e[1].id, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 1, &ref);
  ASSERT_EQ(Selected().size(), 2u);
  // The handle handed out names the entity in later requests.
  auto sel = Selected();
  EXPECT_EQ(sel[0].nPage, 1);
  PAN_CtlAttribRequest r;
  r.target = PAN_EntityRef(sel[1].nID, sel[1].hEntity);
  r.key = PAN_ATTRIB_TYPE;
  Send(PAN_CTLM_GETATTRIBUTE, 5, &r);
  EXPECT_EQ(boost::any_cast<std::string>(r.value), "LINE");

  // A count only, then too small a list: the size of the selection comes back.
  PAN_CtlSelList list{};
  EXPECT_EQ(Send(PAN_CTLM_GETSELS, 0, &list), 2);
  PAN_CtlSelItem one{};
  list = {0, 1, &one};
  Send(PAN_CTLM_GETSELS, 0, &list);
  EXPECT_EQ(list.nSels, 2);
  EXPECT_EQ(one.nID, e[0].id);

  // Only the first line selected: the second is faded by the dim level.
  ref = PAN_EntityRef(e[0].id, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 2, &ref);
  Canvas canvas(200, 100);
  PAN_CtlRenderOptions ro{};
  ro.hDC = canvas.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 200, 100};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(canvas.Pixel(50, 75), 0xFF0000u);
  EXPECT_EQ(canvas.Pixel(50, 25), 0xFF8080u);  // half way to white
  // With the highlight mode the selection shows in the highlight colour; a
  // black render draws every line black, none faded.
  Send(PAN_CTLM_SETMODE, 0, PAN_MODE_HIGHLIGHTSELECTION);
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(canvas.Pixel(50, 75), 0xFFFF00u);  // the canvas reads RGB
  ro.dwFlags = PAN_RENDER_BACKGROUND | PAN_RENDER_BLACK;
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(canvas.Pixel(50, 75), 0x000000u);
  EXPECT_EQ(canvas.Pixel(50, 25), 0x000000u);
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  Send(PAN_CTLM_SETMODE, 0, 0);
  Send(PAN_CTLM_CLEARSELS);
  EXPECT_EQ(Send(PAN_CTLM_GETNUMSELS), 0);
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(canvas.Pixel(50, 25), 0xFF0000u);

  // Caret ranges select the texts of their rows.
  PAN_CtlCaretRange range{{1, 0, 0}, {1, 1, 0}};
  Send(PAN_CTLM_SETSEL, 0, &range);
  EXPECT_EQ(Selected().size(), 2u);

  // Bad requests.
  Send(PAN_CTLM_SELECTENTITY, 3, &ref);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  boost::any notARef = 5;
  Send(PAN_CTLM_SELECTENTITY, 2, &notARef);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  ref = PAN_EntityRef(9999, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 2, &ref);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTAVAILABLE);
  Send(PAN_CTLM_GETSELS, 0, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  list = {0, 3, nullptr};
  Send(PAN_CTLM_GETSELS, 0, &list);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);

  // Another page shows no selection.
  EXPECT_EQ(Selected().size(), 2u);
  ASSERT_EQ(Open(DocumentBuilder().AddPage(10, 10).Build()), 0);
  EXPECT_TRUE(Selected().empty());
}
