// The viewer control in a host: its source property opens paths and
// downloaded URLs in the view's engine window and frames each load with
// its events.
#include "viewerhost.h"
#include "webserver.h"

namespace fs = std::filesystem;
using ole::Variant;
using namespace sorvanoxtest;

TEST_F(ViewerControl, APathOpensWithItsEventsAndAFileThatDoesNotOpenEmptiesTheSource) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(plan)), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"plan.json\"", kProgress100}));
  EXPECT_EQ(SRC(), plan);
  EXPECT_EQ(Control().LocalPath(), plan);
  EXPECT_TRUE(Control().SourceIsLocalFile());
  // The same through a file URL.
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant("file://" + plan)), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"plan.json\"", kProgress100}));

  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant((dir / "missing.json").string())), S_OK);
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"\""}));
  EXPECT_EQ(SRC(), "");
  // The plan shown before is closed with it.
  Variant pages;
  ASSERT_EQ(host.call(std::string_view("GetNumPages"), {}, &pages), S_OK);
  EXPECT_EQ(pages.lVal, 0);

  // An empty source closes the file and fires nothing.
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(plan)), S_OK);
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant("")), S_OK);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Control().LocalPath().empty());
}

TEST_F(ViewerControl, AServedUrlOpensFromTheCacheAndFailuresShowTheDownloadTextAndLeaveNothing) {
  const std::string served = FileBytes(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  std::ofstream(dir / "site" / "plan.json", std::ios::binary) << served;
  sorvanoxtest::LoopbackServer web;
  ASSERT_TRUE(web.Serve((dir / "site").string()));

  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(web.Url("/plan.json"))), S_OK);
  const std::string cacheFile = Control().LocalPath();
  ASSERT_EQ(fs::path(cacheFile).parent_path(), fs::path(Control().CacheFolder()));
  EXPECT_EQ(FileBytes(cacheFile), served);
  // The event names the cache file, not the URL's last segment.
  EXPECT_EQ(events, (std::vector<std::string>{kProgress0, "19 \"" + fs::path(cacheFile).filename().string() + "\"",
                                              kProgress100}));
  EXPECT_EQ(SRC(), web.Url("/plan.json"));
  EXPECT_FALSE(Control().SourceIsLocalFile()) << "a URL is no local file, whatever its copy";

  const std::string failing[] = {web.Url("/missing.json"), "ftp://127.0.0.1/plan.json",
                                 web.Url("/../../../etc/passwd.json")};
  for (const std::string& url : failing) {
    events.clear();
    NyxTest_ClearMessageBoxLog();
    ASSERT_EQ(host.put(SORVANOX_SRC, Variant(url)), S_OK);
    if (url.find("passwd") != std::string::npos) {
      // Served or refused, nothing is written outside the cache folder.
      for (const fs::path& f : TempFiles()) EXPECT_EQ(f.parent_path(), fs::path(Control().CacheFolder())) << url;
      continue;
    }
    // The text, and under it the reason when there was a download.
    const std::vector<std::string> shown = MessageTexts();
    ASSERT_EQ(shown.size(), 1u) << url;
    EXPECT_EQ(shown[0].substr(0, shown[0].find("\r\n")), "The file could not be downloaded.") << url;
    if (url.find("missing") != std::string::npos) EXPECT_NE(shown[0].find("404"), std::string::npos) << shown[0];
    EXPECT_TRUE(events.empty()) << url;
    EXPECT_TRUE(TempFiles().empty()) << url << ": the previous copy goes with the next load";
    EXPECT_EQ(SRC(), url);
  }

  // The profile bounds the download: past [Options] DOWNLOADMAXMB it stops
  // and says so.
  std::ofstream(dir / "site" / "big.json", std::ios::binary) << std::string((1 << 20) + 1, ' ');
  WritePrivateProfileStringA("Options", "DOWNLOADMAXMB", "1", "nyxx.ini");
  NyxTest_ClearMessageBoxLog();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(web.Url("/big.json"))), S_OK);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"The file could not be downloaded.\r\nthe download is larger than 1048576 bytes"});
  EXPECT_TRUE(TempFiles().empty());
  WritePrivateProfileStringA("Options", "DOWNLOADMAXMB", nullptr, "nyxx.ini");

  // The cache goes with the control.
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant(web.Url("/plan.json"))), S_OK);
  const std::string folder = Control().CacheFolder();
  ASSERT_TRUE(fs::exists(folder));
  host.destroy();
  EXPECT_FALSE(fs::exists(folder));
}
