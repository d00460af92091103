// Symbol import through a hidden engine window: the items of raster images
// and drawings, their previews, the files other tools read, and imports of
// changed sources that keep the old symbols until the new ones are stored.
#include <SymbolImporter.h>
#include <ctlbase.h>
#include <ctlbase/panrecords.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <ole/object.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A PNG of the given size: a red frame on white.
void WritePng(const fs::path& path, int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FrameRect(dc, &all, red);
  DeleteObject(red);
  SelectObject(dc, old);
  DeleteDC(dc);
  ASSERT_TRUE(GdiSaveBitmapPng(bmp, path.c_str()));
  DeleteObject(bmp);
}

class StopAfter : public IProcessObserver {
 public:
  explicit StopAfter(int asks) : left(asks) {}
  bool IsCancelled() override { return left-- <= 0; }
  int left;
};

class SymbolImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nyx_symimport_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ini = (dir / "engine.ini").string();
    std::ofstream(ini) << "";
    ASSERT_TRUE(PAN_LoadControls(ini.c_str(), "TEST"));
    PAN_CtlRect r{7000, 7000, 99, 99};
    control = PAN_CreateControl(nullptr, 127, &r, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    png = dir / "part.png";
    WritePng(png, 100, 40);
    drawing = dir / "plan.json";
    std::ofstream(drawing) << R"({"kind": "vector", "pages": [{"width": 200, "height": 100,
        "entities": [{"type": "line", "points": [[0, 0], [200, 100]]},
                     {"type": "circle", "center": [100, 50], "radius": 40}]}],
      "blocks": [{"name": "valve", "entities": [{"type": "circle", "center": [0, 0], "radius": 5}]},
                 {"name": "pump", "entities": [{"type": "line", "points": [[0, 0], [30, 10]]}]}]})";
    lib = (dir / "lib.smb").string();
    SymLibHeader h{};
    std::strcpy(h.szName, "Parts");
    ASSERT_TRUE(file.Create(lib, h));
    ASSERT_TRUE(file.Open(lib, false));
  }
  void TearDown() override {
    file.Close();
    if (control) DestroyWindow(control);
    PAN_FreeControls();
    fs::remove_all(dir);
  }
  // Storage name -> record of every symbol.
  std::map<std::string, SymInfoRecord> Symbols() {
    std::map<std::string, SymInfoRecord> out;
    int n = file.CountSymbols("");
    std::u16string name;
    for (int i = 0; i < n; ++i) {
      if (!file.NextSymbol(i > 0, "", name)) break;
      SymInfoRecord r;
      EXPECT_TRUE(file.ReadSymbolInfo(name, r));
      out[ole::Utf16ToUtf8(name)] = r;
    }
    return out;
  }
  std::map<std::string, std::string> ByName() {
    std::map<std::string, std::string> out;
    for (auto& [storage, r] : Symbols()) out[r.szName] = storage;
    return out;
  }

  fs::path dir, png, drawing;
  std::string ini, lib;
  HWND control = nullptr;
  CSymbolLibFile file;
};

TEST_F(SymbolImportTest, APictureAndADrawingWithBlocksMakeALibraryOtherToolsRead) {
  CSymbolImporter importer(control, &file);
  ASSERT_EQ(importer.ImportFile(png.c_str(), nullptr, "frame", nullptr, nullptr), 1);
  ASSERT_EQ(importer.ImportFile(drawing.string(), "", "", u"", u""), 1);

  auto symbols = Symbols();
  ASSERT_EQ(symbols.size(), 4u);
  auto names = ByName();
  ASSERT_EQ(names.size(), 4u) << "names: part, plan1, valve, pump";
  ASSERT_TRUE(names.count("part") && names.count("plan1") && names.count("valve") && names.count("pump"));
  const SymInfoRecord& picture = symbols[names["part"]];
  EXPECT_STREQ(picture.szDescription, "frame");
  EXPECT_STREQ(picture.szGroup, "");
  struct stat st;
  ASSERT_EQ(stat(png.c_str(), &st), 0);
  EXPECT_EQ(picture.tSource, int64_t(st.st_mtime));
  const std::string group = symbols[names["plan1"]].szGroup;
  ASSERT_FALSE(group.empty());
  EXPECT_EQ(file.CountSymbols(group), 3);
  SymGroupRecord g;
  ASSERT_TRUE(file.ReadGroupInfo(ole::Utf8ToUtf16(group), g));
  EXPECT_STREQ(g.szName, "plan");

  // The 100 by 40 picture previews as 50 by 20.
  std::vector<BYTE> bmp;
  ASSERT_TRUE(file.ReadSymbolData(ole::Utf8ToUtf16(names["part"]), SYMDATA_BITMAP, false, "", bmp));
  ASSERT_GE(bmp.size(), sizeof(BITMAPINFOHEADER));
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(bmp.data());
  EXPECT_EQ(h->biWidth, 50);
  EXPECT_EQ(h->biHeight, 20);
  EXPECT_EQ(h->biSize, 40u);
  EXPECT_EQ(bmp.size(), 40 + h->biSizeImage);
  file.Close();

  // Read by python3-olefile and python3-pil.
  if (std::system("/usr/bin/python3 -c 'import olefile, PIL' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-olefile or python3-pil is not installed";
  const fs::path script = dir / "check.py";
  std::ofstream(script) << R"(import io, struct, sys, olefile
from PIL import Image
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
print("version", ole.openstream("ZephLibInfo").read().decode())
print("header", ole.get_size("LibraryName"))
symbols = sorted(e[0] for e in ole.listdir() if len(e) == 2 and e[1] == "SymbolInfo")
groups = sorted(e[0] for e in ole.listdir() if len(e) == 2 and e[1] == "GroupInfo")
print("symbols", len(symbols), "groups", len(groups))
for s in symbols:
    info = ole.openstream([s, "SymbolInfo"]).read()
    name = info[260:520].split(b"\0")[0].decode()
    grp = info[792:1052].split(b"\0")[0].decode()
    bits = ole.openstream([s, "BitmapBits"]).read()
    size = 14 + len(bits)
    offset = 14 + struct.unpack("<I", bits[:4])[0] + 4 * struct.unpack("<I", bits[32:36])[0]
    img = Image.open(io.BytesIO(b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + bits))
    img.load()
    if name == "part":
        img.save(sys.argv[2])
    copy = ole.exists(s + "/FileCopy") and ole.openstream([s, "FileCopy"]).read() == open(sys.argv[3], "rb").read()
    print(name, len(info), "group" if grp in groups else "-", ole.exists(s + "/MetafileBits"), copy,
          img.size[0] <= 50 and img.size[1] <= 50)
for g in groups:
    print("groupfile", ole.exists(g + "/GroupFileName"), ole.get_size(g + "/GroupInfo"))
)";
  const fs::path out = dir / "check.txt";
  const fs::path look = fs::path(NYX_TEST_WORK_DIR) / "symbol_part_preview.png";
  std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + lib + "' '" + look.string() + "' '" +
                    png.string() + "' > '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(out);
  std::string expected =
      "version Zeph Symbol Library, Version 1.0\n"
      "header 2324\n"
      "symbols 4 groups 1\n";
  std::string text = Slurp(out);
  EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
  for (const char* line : {"part 1056 - False True True\n", "plan1 1056 group True False True\n",
                           "valve 1056 group True False True\n", "pump 1056 group True False True\n",
                           "groupfile True 528\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(SymbolImportTest, AFileThatGivesNoSymbolsIsRefusedAndStoresNothing) {
  const fs::path text = dir / "notes.xyz";
  std::ofstream(text) << "not a drawing";
  CSymbolImporter importer(control, &file);
  EXPECT_EQ(importer.ImportFile(text.string(), "", "", u"", u""), -1);
  EXPECT_EQ(importer.ImportFile("", "", "", u"", u""), 0);
  EXPECT_EQ(importer.ImportFile(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(file.CountSymbols(""), 0);
  CSymbolImporter noLibrary(control, nullptr);
  EXPECT_EQ(noLibrary.ImportFile(png.string(), "", "", u"", u""), 0);
}

TEST_F(SymbolImportTest, AChangedSourceIsImportedAgainUnderTheSameNames) {
  CSymbolImporter importer(control, &file);
  ASSERT_EQ(importer.ImportFile(drawing.string(), "", "", u"", u""), 1);
  ASSERT_EQ(importer.ImportFile(png.string(), "", "", u"", u""), 1);
  auto before = ByName();
  // The user renames the drawing's own symbol; block symbols keep their block names.
  std::u16string plan = ole::Utf8ToUtf16(before["plan1"]);
  SymInfoRecord r;
  ASSERT_TRUE(file.ReadSymbolInfo(plan, r));
  std::strcpy(r.szName, "Site plan");
  ASSERT_TRUE(file.WriteSymbolInfo(plan, r));
  EXPECT_TRUE(importer.AllSourcesCurrent());

  struct stat st;
  ASSERT_EQ(stat(drawing.c_str(), &st), 0);
  const struct timespec later[2] = {{st.st_mtime + 100, 0}, {st.st_mtime + 100, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, drawing.c_str(), later, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, png.c_str(), later, 0), 0);
  EXPECT_FALSE(importer.AllSourcesCurrent());
  ASSERT_TRUE(importer.RefreshChanged());
  EXPECT_TRUE(importer.AllSourcesCurrent());

  auto after = Symbols();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_STREQ(after[before["plan1"]].szName, "Site plan");
  EXPECT_STREQ(after[before["valve"]].szName, "valve");
  EXPECT_STREQ(after[before["part"]].szName, "part");
  EXPECT_EQ(after[before["part"]].tSource, st.st_mtime + 100);
  EXPECT_EQ(after[before["pump"]].tSource, st.st_mtime + 100);
}

TEST_F(SymbolImportTest, AnImportAgainThatStopsHalfWayKeepsTheOldSymbols) {
  {
    CSymbolImporter importer(control, &file);
    ASSERT_EQ(importer.ImportFile(drawing.string(), "", "", u"", u""), 1);
  }
  auto before = Symbols();
  ASSERT_EQ(before.size(), 3u);
  const auto& any = *before.begin();
  std::vector<BYTE> oldPicture;
  ASSERT_TRUE(file.ReadSymbolData(ole::Utf8ToUtf16(any.first), SYMDATA_METAFILE, false, "", oldPicture));

  // The old symbols are read (3 asks), then the import stops after one new symbol.
  StopAfter stop(4);
  CSymbolImporter importer(control, &file, &stop);
  EXPECT_FALSE(importer.ReimportSymbol(any.second, ole::Utf8ToUtf16(any.first)));
  auto after = Symbols();
  ASSERT_EQ(after.size(), 3u);
  for (auto& [storage, r] : before) {
    ASSERT_TRUE(after.count(storage)) << storage;
    EXPECT_STREQ(after[storage].szName, r.szName);
    EXPECT_STREQ(after[storage].szGroup, r.szGroup);
  }
  std::vector<BYTE> picture;
  ASSERT_TRUE(file.ReadSymbolData(ole::Utf8ToUtf16(any.first), SYMDATA_METAFILE, false, "", picture));
  EXPECT_EQ(picture, oldPicture);
  file.Close();
  ASSERT_TRUE(file.Open(lib, true));
  EXPECT_EQ(Symbols().size(), 3u);
}

}  // namespace
