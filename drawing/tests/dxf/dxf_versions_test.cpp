// Drawings of every DXF version python3-ezdxf writes, ASCII and binary, with
// names beyond ASCII under $DWGCODEPAGE ANSI_1252: the layer names and the
// handle and layer of every entity must be what ezdxf reads back.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_fixture.h"

using namespace dxftest;

namespace {

// Writes the drawing, then reads it back with ezdxf and lists, as UTF-8,
// "L <layer name>" for every layer and "E <handle> <layer>" for every entity
// of the model space and the active paper space.
const char* const kScript = R"PY(
import sys
import ezdxf

out, version, form, listing = sys.argv[1:5]
doc = ezdxf.new(version)
doc.header["$DWGCODEPAGE"] = "ANSI_1252"
msp = doc.modelspace()
names = ["Größe_Ä", "Ünïcödé café", "L_ON", "図面"]
for i, name in enumerate(names):
    doc.layers.new(name, dxfattribs={"color": i + 1})
for i, name in enumerate(names):
    a = {"layer": name}
    msp.add_line((i, 0), (i, 1), dxfattribs=a)
    msp.add_circle((i, 0), 2, dxfattribs=a)
    msp.add_text("Maß %d €" % i, dxfattribs=a)
    # ezdxf cannot read back a POLYLINE on a layer whose name it escaped.
    if version >= "R2007" or all(ord(c) <= 0xFF for c in name):
        msp.add_polyline2d([(0, 0), (1, i), (2, 0)], dxfattribs=a)
    if version != "R12":
        msp.add_lwpolyline([(0, 0), (i, 1)], dxfattribs=a)
        msp.add_mtext("Übergröße", dxfattribs=a)
        msp.add_ellipse((0, 0), (2, 0), 0.5, dxfattribs=a)
doc.layout().add_line((0, 0), (5, 5), dxfattribs={"layer": "L_ON"})
doc.saveas(out, fmt=form)

# Characters the code page lacks are written as \U+XXXX escapes, which
# ezdxf keeps as they stand when it reads names back: decode them as its
# own helper does.
from ezdxf.lldxf.encoding import decode_dxf_unicode
back = ezdxf.readfile(out)
with open(listing, "w", encoding="utf-8") as f:
    for layer in back.layers:
        f.write("L %s\n" % decode_dxf_unicode(layer.dxf.name))
    for space in (back.modelspace(), back.layout()):
        for e in space:
            f.write("E %s %s\n" % (e.dxf.handle, decode_dxf_unicode(e.dxf.layer)))
)PY";

struct Listing {
  std::vector<std::string> layers;
  std::vector<std::pair<uint32_t, std::string>> entities;
};

Listing read_listing(const std::string& path) {
  Listing out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("L ", 0) == 0) {
      out.layers.push_back(line.substr(2));
    } else if (line.rfind("E ", 0) == 0) {
      const size_t space = line.find(' ', 2);
      out.entities.emplace_back(static_cast<uint32_t>(std::stoul(line.substr(2, space - 2), nullptr, 16)),
                                line.substr(space + 1));
    }
  }
  return out;
}

struct Version {
  const char* version;
  const char* form;
};

class DxfVersionsTest : public DxfTest, public ::testing::WithParamInterface<Version> {};

TEST_P(DxfVersionsTest, NamesAndEntitiesAsEzdxfReadsThem) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const Version v = GetParam();
  const std::string path = scratch_name(std::string(v.version) + v.form + ".dxf");
  const std::string listing = scratch_name("listing.txt");
  ASSERT_EQ(run_python(kScript, {path, v.version, v.form, listing}), 0) << python_errors();
  const Listing want = read_listing(listing);
  ASSERT_FALSE(want.entities.empty());

  const int d = open(path);
  ASSERT_GT(d, 0);
  std::vector<std::string> layers;
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LAYER); ++i)
    layers.push_back(entry(d, CE_TABLE_LAYER, i).u.layer.name);
  for (const std::string& name : want.layers)
    EXPECT_NE(std::find(layers.begin(), layers.end(), name), layers.end()) << name;
  for (const char* name : {"Größe_Ä", "Ünïcödé café", "図面"}) {
    CE_TableEntry e;
    EXPECT_TRUE(CE_GetTableEntryByName(d, CE_TABLE_LAYER, name, &e)) << name;
  }

  // Every entity ezdxf lists is in the walk with its handle and layer,
  // whether the reader decodes its kind or not.
  std::map<uint32_t, CE_Entity> by_handle;
  for (const CE_Entity& e : walk(d)) by_handle[e.handle[0]] = e;
  for (const auto& [handle, layer] : want.entities) {
    SCOPED_TRACE("handle " + std::to_string(handle) + " on " + layer);
    const auto found = by_handle.find(handle);
    ASSERT_NE(found, by_handle.end());
    ASSERT_GE(found->second.layer, 0);
    EXPECT_EQ(std::string(entry(d, CE_TABLE_LAYER, found->second.layer).u.layer.name), layer);
  }
  // The texts come out in UTF-8 too.
  bool text_seen = false;
  for (const auto& [handle, e] : by_handle)
    if (e.type == CE_ENT_TEXT && std::string(e.u.text.text) == "Maß 2 €") text_seen = true;
  EXPECT_TRUE(text_seen);
}

INSTANTIATE_TEST_SUITE_P(
    EzdxfWrites, DxfVersionsTest,
    ::testing::Values(Version{"R12", "asc"}, Version{"R12", "bin"}, Version{"R2000", "asc"},
                      Version{"R2000", "bin"}, Version{"R2004", "asc"}, Version{"R2007", "asc"},
                      Version{"R2007", "bin"}, Version{"R2010", "asc"}, Version{"R2013", "asc"},
                      Version{"R2018", "asc"}, Version{"R2018", "bin"}),
    [](const ::testing::TestParamInfo<Version>& info) {
      return std::string(info.param.version) + info.param.form;
    });

}  // namespace
