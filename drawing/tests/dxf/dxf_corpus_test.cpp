// Conformance on the public DXF corpus: every file identifies, opens and
// walks; entity counts per kind match python3-ezdxf; truncated copies fail
// cleanly.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_fixture.h"

using namespace dxftest;

namespace {

// The kinds this reader decodes, by record type.
const std::map<int, std::string> kDecoded = {
    {CE_ENT_LINE, "LINE"},         {CE_ENT_POINT, "POINT"},     {CE_ENT_CIRCLE, "CIRCLE"},
    {CE_ENT_SHAPE, "SHAPE"},       {CE_ENT_TEXT, "TEXT"},       {CE_ENT_ARC, "ARC"},
    {CE_ENT_TRACE, "TRACE"},       {CE_ENT_SOLID, "SOLID"},     {CE_ENT_INSERT, "INSERT"},
    {CE_ENT_ATTDEF, "ATTDEF"},     {CE_ENT_ATTRIB, "ATTRIB"},   {CE_ENT_SEQEND, "SEQEND"},
    {CE_ENT_POLYLINE, "POLYLINE"}, {CE_ENT_VERTEX, "VERTEX"},   {CE_ENT_3DFACE, "3DFACE"},
    {CE_ENT_DIMENSION, "DIMENSION"}, {CE_ENT_VIEWPORT, "VIEWPORT"}};

// Counts, per kind, the entities of the ENTITIES section as ezdxf reads
// them: model space and the active paper space, with the vertices,
// attributes and SEQENDs of their sequences. One line per kind, or ERROR.
const char* const kCountScript = R"PY(
import sys
import ezdxf

for path in sys.argv[1:]:
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        print(path + "\tERROR\t0")
        continue
    counts = {}
    def add(kind, n=1):
        counts[kind] = counts.get(kind, 0) + n
    for layout in (doc.modelspace(), doc.layout()):
        for e in layout:
            kind = e.dxftype()
            add(kind)
            if kind == "POLYLINE":
                add("VERTEX", len(e.vertices))
                add("SEQEND")
            elif kind == "INSERT" and len(e.attribs):
                add("ATTRIB", len(e.attribs))
                add("SEQEND")
    for kind, n in counts.items():
        print("%s\t%s\t%d" % (path, kind, n))
)PY";

std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  const std::string root = corpus_dir();
  if (root.empty()) return files;
  std::vector<std::string> folders = {root + "/dxf"};
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (dirent* item = readdir(dir)) {
      const std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "/" + name;
      struct stat info;
      if (stat(path.c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode))
        folders.push_back(path);
      else if (name.size() > 4 && name.substr(name.size() - 4) == ".dxf")
        files.push_back(path);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

using Counts = std::map<std::string, int>;

// Walks the main stream, every block definition and the attributes of
// every INSERT; positions must grow, so no walk can loop. The counts of the
// main stream per decoded kind.
Counts walk_everything(int d) {
  Counts counts;
  int32_t previous = -1;
  CE_Entity e;
  std::vector<int32_t> inserts;
  int32_t position = 0;
  EXPECT_TRUE(CE_GetFirstEntityPosition(d, &position));
  while (CE_GetNextEntity(d, &e)) {
    EXPECT_GT(e.position, previous);
    if (e.position <= previous) break;
    previous = e.position;
    const auto kind = kDecoded.find(e.type);
    if (kind != kDecoded.end()) ++counts[kind->second];
    if (e.type == CE_ENT_INSERT && e.u.insert.attribs_follow) inserts.push_back(e.position);
  }
  const int blocks = CE_GetNumTableEntries(d, CE_TABLE_BLOCK);
  for (int i = 0; i < blocks; ++i) {
    if (!CE_FindBlockByIndex(d, i)) continue;
    int32_t last = -1;
    while (CE_GetNextEntity(d, &e)) {
      EXPECT_GT(e.position, last);
      if (e.position <= last || e.type == CE_ENT_ENDBLK) break;
      last = e.position;
    }
  }
  for (const int32_t insert : inserts) {
    const int n = CE_GetNumAttribsByPosition(d, insert);
    for (int k = 0; k < n; ++k) EXPECT_TRUE(CE_GetAttribByPosition(d, insert, k, &e));
  }
  return counts;
}

class DxfCorpusTest : public DxfTest {};

TEST_F(DxfCorpusTest, CountsPerKindMatchEzdxf) {
  const auto files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "the drawing corpus is not there";
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string listing = scratch_name("counts.txt");
  ASSERT_EQ(run_python(kCountScript, files, listing), 0) << python_errors();

  std::map<std::string, Counts> expected;
  std::set<std::string> refused;
  std::ifstream in(listing);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string path, kind;
    int count = 0;
    std::getline(fields, path, '\t');
    std::getline(fields, kind, '\t');
    fields >> count;
    if (kind == "ERROR")
      refused.insert(path);
    else
      expected[path][kind] = count;
  }

  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const int identified = CE_Identify(path.c_str());
    if (refused.count(path)) {
      // Not a DXF file to ezdxf either (the R1.4 interchange file is no
      // group-coded DXF).
      EXPECT_EQ(identified, 0);
      continue;
    }
    EXPECT_EQ(identified & 0xFFFF, CE_IDENTIFY_DXF);
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(d, 0);
    const Counts counts = walk_everything(d);
    CE_Close(d);
    Counts want;
    for (const auto& [type, kind] : kDecoded) {
      const auto it = expected[path].find(kind);
      if (it != expected[path].end()) want[kind] = it->second;
    }
    // A table is read as the insert of its block.
    if (const auto tables = expected[path].find("ACAD_TABLE"); tables != expected[path].end())
      want["INSERT"] += tables->second;
    EXPECT_EQ(counts, want);
  }
}

// Copies of every corpus file cut at several places: the open succeeds or
// fails, and whatever opens walks to its end.
TEST_F(DxfCorpusTest, TruncatedFilesFailCleanly) {
  const auto files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "the drawing corpus is not there";
  const std::string copy = scratch_name("cut.dxf");
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const double fraction : {0.02, 0.2, 0.5, 0.77, 0.999}) {
      const size_t cut = static_cast<size_t>(bytes.size() * fraction) + 1;
      SCOPED_TRACE(path + " cut at " + std::to_string(cut));
      std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
      CE_Identify(copy.c_str());
      const int d = CE_Open(copy.c_str(), CE_OPEN_READ);
      if (d <= 0) continue;
      walk_everything(d);
      CE_Entity e;
      CE_GetEntityByHandle(d, 0x1F, 0, &e);
      CE_Close(d);
    }
  }
}

}  // namespace
