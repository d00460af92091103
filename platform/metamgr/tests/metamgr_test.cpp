// Streaming metafiles: display data kept whole, and damaged metafiles
// refused by the engine's reader without harm.
#include <metamgr.h>
#include <ole2.h>

#include <ctlbase/document.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace ctlbase;

namespace {

// Tests the display data format on its own and then the metafile reader on top of it. The first
// test saves a built document to bytes, loads it back and compares the parts, then feeds in cut
// and foreign bytes. The second writes compound files into a working directory and expects
// LoadDocument to refuse them with PAN_ERR_BADFORMAT or a reason. NoStop is the load context that
// lets a load run to its end.
struct NoStop : LoadContext {
  bool Progress(const char*) override { return true; }
};

// Builds one document with several kinds of content, so a field lost in saving or loading shows up
// as a failed comparison.
TEST(DisplayData, KeepsWhatTheEngineDraws) {
  auto raster = std::make_shared<Raster>();
  raster->width = 2;
  raster->height = 1;
  // Two pixels for a 2 by 1 raster: the count has to match width times height.
  raster->pixels = {0x00FF0000, 0x000000FF};
  auto doc = DocumentBuilder()
                 .Description("Test Format")
                 .Global("author", std::string("me"))
                 .AddPage(100, 50, "first")
                 .AddLayer("walls", 0x0000FF)
                 .OnLayer("walls")
                 .AddLine(0, 0, 10, 10, RGB(1, 2, 3), 2)
                 .Attribute("kind", "wall")
                 .AddArc(5, 5, 3, 10, 90)
                 .AddText(1, 2, 3, "Kitchen")
                 .AddImage(0, 0, 4, 2, raster)
                 .AddPage(10, 10)
                 .AddPolygon({{0, 0}, {1, 0}, {1, 1}}, kByLayer, RGB(9, 9, 9))
                 .BeginBlock("door")
                 .AddLine(0, 0, 1, 1)
                 .EndBlock()
                 .AddView("all", 0, 0, 100, 50)
                 .AddBookmark(u"Mark", "PAGE=1")
                 .AddLink(1, 0, 0, 5, 5, "http://example.com", "site")
                 .Build();
  // Three sources: number 0 stays at its defaults to check that an empty linetype survives, while
  // 1 and 2 get the same linetype, one from a literal and one from a std::string.
  doc->sources.resize(3);
  doc->sources[1].type = "LINE";
  doc->sources[1].handle = 0x2A;
  doc->sources[1].linetype = "DASHED";
  doc->sources[2].linetype = std::string("DASHED");
  // Ties the first line to source 1, so the document has an entity that refers to a source.
  doc->pages[0].entities[0].source = 1;

  std::vector<uint8_t> data = SaveDisplayData(*doc);
  ASSERT_FALSE(data.empty());
  std::string reason;
  auto back = LoadDisplayData(data.data(), data.size(), &reason);
  ASSERT_NE(back, nullptr) << reason;
  EXPECT_EQ(back->description, "Test Format");
  ASSERT_EQ(back->pages.size(), 2u);
  const Page& p = back->pages[0];
  EXPECT_EQ(p.title, "first");
  ASSERT_EQ(p.layers.size(), 1u);
  EXPECT_EQ(p.layers[0].name, "walls");
  // The line, arc, text and image keep the order they were added in, which the indices 0 to 3
  // below rely on.
  ASSERT_EQ(p.entities.size(), 4u);
  EXPECT_EQ(p.entities[0].color, RGB(1, 2, 3));
  // Entities refer to their layer by id, so this checks that the link still holds after loading,
  // not just the name.
  EXPECT_EQ(p.entities[0].layer, p.layers[0].id);
  EXPECT_EQ(boost::any_cast<std::string>(p.entities[0].attributes.at("kind")), "wall");
  EXPECT_EQ(std::string(back->sources.at(1).type), "LINE");
  EXPECT_EQ(back->sources[1].handle, 0x2Au);
  // Read back as one string for the sources of one linetype.
  EXPECT_EQ(back->sources[1].linetype.str(), "DASHED");
  // Compares addresses, not texts: both sources must share one string object.
  EXPECT_EQ(&back->sources[1].linetype.str(), &back->sources[2].linetype.str());
  EXPECT_TRUE(back->sources[0].linetype.empty());
  EXPECT_DOUBLE_EQ(p.entities[1].sweepAngle, 90);
  EXPECT_EQ(p.entities[2].Text().text, "Kitchen");
  ASSERT_NE(p.entities[3].Content().image, nullptr);
  EXPECT_EQ(p.entities[3].Content().image->pixels, raster->pixels);
  EXPECT_EQ(back->pages[1].entities.at(0).fill, RGB(9, 9, 9));
  ASSERT_EQ(back->blocks.size(), 1u);
  EXPECT_EQ(back->blocks[0].name, "door");
  EXPECT_EQ(back->views.at(0).name, "all");
  EXPECT_EQ(back->bookmarks.at(0).name, u"Mark");
  EXPECT_EQ(back->links.at(0).target, "http://example.com");
  EXPECT_EQ(boost::any_cast<std::string>(back->globals.at("author")), "me");

  // Cut or foreign bytes are refused, never half read.
  for (size_t keep : {size_t(0), size_t(10), data.size() / 2, data.size() - 1})
    EXPECT_EQ(LoadDisplayData(data.data(), keep), nullptr) << keep;
  std::vector<uint8_t> foreign = {0xA1, 0x61, 0x61, 0x01};  // {"a": 1}
  EXPECT_EQ(LoadDisplayData(foreign.data(), foreign.size()), nullptr);
}

// The two cases fail at different depths. For garbage.mtf the header is good and the four data
// bytes are refused by the decoder; for empty.mtf WriteDisplayData refuses, so the compound file
// has no header stream at all.
TEST(MetafileReader, DamagedMetafilesAreRefused) {
  fs::path dir = fs::absolute("metamgr");
  fs::create_directories(dir);
  fs::path source = dir / "plan.txt";
  std::ofstream(source) << "x";
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {{"garbage.mtf", {1, 2, 3, 4}}, {"empty.mtf", {}}};
  for (const Case& c : cases) {
    fs::path file = dir / c.name;
    std::string narrow = file.string();
    // Widens byte by byte, which is right only while the working directory's path is plain ASCII.
    std::u16string wide(narrow.begin(), narrow.end());
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(wide.c_str()),
                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg),
              S_OK);
    {
      CMetafileManager manager(stg);
      // Writing must succeed exactly when there is data: true for the four bytes, false for the
      // empty vector.
      EXPECT_EQ(manager.WriteDisplayData(source.string(), "Text", c.data), !c.data.empty()) << c.name;
    }
    // The storage was opened for exclusive use, so it has to be released before LoadDocument opens
    // the same file.
    stg->Release();
    NoStop ctx;
    int error = 0;
    EXPECT_EQ(LoadDocument(file.string(), ctx, error), nullptr) << c.name;
    EXPECT_EQ(error, PAN_ERR_BADFORMAT) << c.name;
  }
  // A compound file of another kind named like a metafile.
  fs::path other = dir / "other.mtf";
  std::string narrow = other.string();
  std::u16string wide(narrow.begin(), narrow.end());
  IStorage* stg = nullptr;
  ASSERT_EQ(StgCreateDocfile(reinterpret_cast<const WCHAR*>(wide.c_str()),
                             STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg),
            S_OK);
  stg->Release();
  NoStop ctx;
  int error = 0;
  EXPECT_EQ(LoadDocument(other.string(), ctx, error), nullptr);
  // Checks the reason as well, which shows that the file opened as a compound file and was refused
  // for its missing header.
  EXPECT_EQ(ctx.reason, "not a streaming metafile");
}

}  // namespace
