// Library configuration: search paths read from the options file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/library.h"
#include "dwgacc.h"

using dwgacc::library;

namespace {

// The temporary stream closes at the end of its statement, so the text is on disk before the
// absolute path goes to CE_LoadLibrary.
std::string options_file(const std::string& name, const std::string& body) {
  const std::string path = std::filesystem::absolute(name).string();
  std::ofstream(path) << body;
  return path;
}

}  // namespace

TEST(Configuration, FontPathsFromTheOptionsFile) {
  struct Case {
    const char* value;  // null: no XFONTPATHS key
    std::vector<std::string> paths;
  };
  // A slash is added unless the folder already ends in one, ten of the twelve folders are kept,
  // and the entry "ab" ends the list, so "/other" behind it is lost. Inside quotes a ';' belongs
  // to the folder and a doubled quote stands for one.
  const Case cases[] = {
      {"C:\\fonts;D:\\more/", {"C:\\fonts/", "D:\\more/"}},
      {"/a1;/a2;/a3;/a4;/a5;/a6;/a7;/a8;/a9;/a10;/a11;/a12",
       {"/a1/", "/a2/", "/a3/", "/a4/", "/a5/", "/a6/", "/a7/", "/a8/", "/a9/", "/a10/"}},
      {"/usr/fonts;ab;/other", {"/usr/fonts/"}},
      // As the options pages store it: quoted folders, each followed by ';'.
      {"\"/f;onts\";/aa,/bb/;\"/q\"\"t\";", {"/f;onts/", "/aa/", "/bb/", "/q\"t/"}},
      {"FAIL", {}},
      {"", {}},
      {nullptr, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no key)");
    // XREFPATHS is in each body and is expected back unsplit, whatever XFONTPATHS holds.
    std::string body = "[Options]\nXREFPATHS=/x/refs;/y\n";
    if (c.value) body += std::string("XFONTPATHS=") + c.value + "\n";
    const std::string file = options_file("options" + std::to_string(n++) + ".ini", body);
    ASSERT_EQ(CE_LoadLibrary("ignored", file.c_str(), 0), 1);
    EXPECT_EQ(library().font_paths, c.paths);
    EXPECT_EQ(library().xref_paths, "/x/refs;/y");
  }
  // The last case left xref_paths filled, so its being empty here shows that a new load drops
  // earlier settings.
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  EXPECT_TRUE(library().font_paths.empty());
  EXPECT_TRUE(library().xref_paths.empty());
  ASSERT_EQ(CE_LoadLibrary(nullptr, "missing-options.ini", 0), 1);
  EXPECT_TRUE(library().font_paths.empty());
  CE_UnloadLibrary();
}
