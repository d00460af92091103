// The entity lister on every drawing of the public corpus: a box holding the
// first entities of the drawing gives a report file that lists each of them.
#include <gtest/gtest.h>

#include <dwgacc.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host.h"

namespace fs = std::filesystem;
using namespace listertest;

namespace {

constexpr int kEntitiesPerDrawing = 25;

struct Hits {
  std::vector<uint32_t> words;
  int count = 0;
  int headers = 0;  // entities whose block has a header (all but VERTEX)
};

// The references the engine would hand over for the first entities of a
// drawing: handles for DWG from release 13 on, positions for the others
// (DWG of release 12 and before among them).
bool FirstEntities(const std::string& path, Hits& hits) {
  if (!CE_LoadLibrary(nullptr, nullptr, 0)) return false;
  const int ident = CE_Identify(path.c_str());
  const int d = ident ? CE_Open(path.c_str(), CE_OPEN_READ) : 0;
  if (d > 0) {
    const bool byHandle = (ident & 0xFFFF) == CE_IDENTIFY_DWG && ((ident >> 24) & 0xFF) >= 0x0D;
    int32_t first = 0;
    if (CE_GetFirstEntityPosition(d, &first) && CE_SetEntityPosition(d, first)) {
      CE_Entity e;
      while (hits.count < kEntitiesPerDrawing && CE_GetNextEntity(d, &e)) {
        hits.words.push_back(0);
        if (byHandle) {
          hits.words.push_back(e.handle[0]);
          hits.words.push_back(e.handle[1]);
        } else {
          hits.words.push_back(static_cast<uint32_t>(e.position));
          hits.words.push_back(0x80000000u);
        }
        ++hits.count;
        if (e.type != CE_ENT_VERTEX) ++hits.headers;
      }
    }
    CE_Close(d);
  }
  CE_UnloadLibrary();
  return d > 0;
}

TEST(ListerCorpus, EveryDrawingGivesAReport) {
  const fs::path corpus = NYX_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no drawing corpus at " << corpus;
  std::vector<fs::path> drawings;
  for (const auto& f : fs::recursive_directory_iterator(corpus)) {
    std::string ext = f.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (f.is_regular_file() && (ext == ".dwg" || ext == ".dxf" || ext == ".dgn")) drawings.push_back(f.path());
  }
  std::sort(drawings.begin(), drawings.end());
  ASSERT_FALSE(drawings.empty());

  HMODULE library = ::LoadLibraryA("entlister.dll");
  ASSERT_TRUE(library);
  auto list = reinterpret_cast<ListProc>(::GetProcAddress(library, "LIST_ENTITIES"));
  ASSERT_TRUE(list);
  Host host;
  ASSERT_TRUE(host.Create());
  const fs::path out = fs::path(NYX_TEST_WORK_DIR) / "corpus-report.txt";
  const double box[6] = {-1e9, -1e9, 0, 1e9, 1e9, 0};
  std::vector<std::string> unread;
  for (const fs::path& drawing : drawings) {
    Hits hits;
    if (!FirstEntities(drawing.string(), hits)) {
      unread.push_back(drawing.lexically_relative(corpus).string());
      continue;
    }
    host.answers = {{0, hits.count, hits.words}};
    fs::remove(out);
    list(drawing.string().c_str(), host.engine, box, out.string().c_str());
    ASSERT_TRUE(fs::exists(out)) << drawing;
    const std::string report = Read(out);
    if (hits.count == 0) {
      EXPECT_TRUE(report.empty()) << drawing;
      continue;
    }
    const std::string head = std::string(110, '-') + "\r\n| ENTITIES FOUND =   " + std::to_string(hits.count) + "\r\n";
    EXPECT_EQ(report.rfind(head, 0), 0u) << drawing;
    EXPECT_GE(Count(report, "Entity/Element\t=  "), static_cast<size_t>(hits.headers)) << drawing;
    EXPECT_EQ(report.find('\0'), std::string::npos) << drawing;
  }
  host.Destroy();
  ::FreeLibrary(library);
  if (!unread.empty()) {
    std::string names;
    for (const auto& n : unread) names += " " + n;
    std::printf("drawings the drawing library does not open (no report possible):%s\n", names.c_str());
  }
}

}  // namespace
