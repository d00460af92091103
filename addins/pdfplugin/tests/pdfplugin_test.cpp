// The PDF viewer's plug-in: control windows driven by the protocol's
// messages with records in shared-memory blocks, over a two-page PDF made
// with cairo; the viewer program across processes; search against
// pdftotext's word list and rendering against pdftoppm.
#include <windows.h>
#include <wingdi.h>
#include <win32/process.h>

#include <dlfcn.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <ctlbase/panmsgs.h>
#include <gtest/gtest.h>
#include <memshared.h>
#include <pdfctlproto.h>
#include <pdfviewer/host.h>

#include "plugin_fixture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path MakePdf() {
  fs::path dir = fs::current_path() / "pdfs";
  fs::create_directories(dir);
  fs::path file = dir / "two pages.pdf";
  cairo_surface_t* s = cairo_pdf_surface_create(file.c_str(), 300, 400);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  cairo_move_to(cr, 30, 50);
  cairo_show_text(cr, "Hello brave new world");
  cairo_move_to(cr, 30, 80);
  cairo_show_text(cr, "Worlds apart, hello again");
  cairo_set_line_width(cr, 4);
  cairo_rectangle(cr, 40, 150, 200, 200);
  cairo_move_to(cr, 40, 150);
  cairo_line_to(cr, 240, 350);
  cairo_move_to(cr, 240, 150);
  cairo_line_to(cr, 40, 350);
  cairo_stroke(cr);
  cairo_show_page(cr);
  cairo_pdf_surface_set_size(s, 400, 300);
  cairo_move_to(cr, 30, 60);
  cairo_show_text(cr, "The last world of HELLO");
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return file;
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Notifications a control sends, with their block payloads read.
struct Note {
  UINT msg;
  WPARAM w;
  LPARAM l;
  std::string payload;
};
std::vector<Note> g_notes;
LRESULT CALLBACK NoteProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m >= 1026 && m <= 2025 && m != WM_PAINT) {
    Note n{m, w, l, {}};
    if ((m == ZEPHPDF_N_PAINTED || m == ZEPHPDF_N_VIEWCHANGED || m == ZEPHPDF_N_OPENLINK) && l) {
      CMemShared block;
      if (auto* p = static_cast<const char*>(
              block.Lock(reinterpret_cast<HANDLE>(l), GetCurrentProcess(), 0, FALSE, DUPLICATE_SAME_ACCESS)))
        n.payload.assign(p, block.GetSize());
    }
    g_notes.push_back(n);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

namespace zephtest {
bool EnsurePlugIn() {
  // This process's own inter-application window tells it is loaded.
  return FindWindowExA(nullptr, nullptr, ZEPH_IAC_CLASS, ZEPH_IAC_TITLE) || pdfviewer::LoadPlugIn(ZEPHPDF_PLUGIN);
}
// Written object by object with its cross-reference table.
fs::path LinkingPdf() {
  fs::path file = fs::current_path() / "pdfs" / "links.pdf";
  fs::create_directories(file.parent_path());
  const char* objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Annots [4 0 R] >>",
      "<< /Type /Annot /Subtype /Link /Rect [20 220 280 380] /Border [0 0 0]"
      " /A << /S /GoToR /F (other.pdf) /D [0 /Fit] >> >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::size(objects); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(file, std::ios::binary) << pdf;
  return file;
}

const fs::path& TwoPagePdf() {
  static fs::path made = MakePdf();
  return made;
}
}  // namespace zephtest

namespace {

class PdfControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(zephtest::EnsurePlugIn());
    WNDCLASSA wc{};
    wc.lpfnWndProc = NoteProc;
    wc.lpszClassName = "ZephNotes";
    RegisterClassA(&wc);
    pdf = new fs::path(zephtest::TwoPagePdf());
  }
  void SetUp() override {
    g_notes.clear();
    parent = CreateWindowA("ZephNotes", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                           nullptr, nullptr);
    notify = CreateWindowA("ZephNotes", "relay", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    iac = FindWindowA(ZEPH_IAC_CLASS, ZEPH_IAC_TITLE);
    ASSERT_NE(iac, nullptr);
    ctl = Create();
    ASSERT_NE(ctl, nullptr);
  }
  void TearDown() override {
    if (IsWindow(ctl)) DestroyWindow(ctl);
    pdfviewer::CloseAllDocuments();
    DestroyWindow(parent);
    DestroyWindow(notify);
  }
  HWND Create() {
    ZephCreateBlock b{};
    b.parent = NyxWindowValue(parent);
    b.id = 7;
    b.rect[2] = 600;
    b.rect[3] = 450;
    b.notify = NyxWindowValue(notify);
    CMemShared block;
    if (!block.Write(&b, sizeof b)) return nullptr;
    if (!SendMessageA(iac, ZEPHIAC_CREATECONTROL, GetCurrentProcessId(), LPARAM(uintptr_t(block.GetHandle()))))
      return nullptr;
    block.Read(&b, sizeof b);
    EXPECT_EQ(b.processId, GetCurrentProcessId());
    return NyxWindowOfProcess(b.processId, b.control);
  }
  // A message with its record in a block of exactly the record's size.
  template <class T>
  LRESULT Call(UINT msg, WPARAM w, T& record, size_t size = sizeof(T)) {
    CMemShared block;
    EXPECT_TRUE(block.Write(&record, DWORD(size)));
    LRESULT r = SendMessageA(ctl, msg, w, LPARAM(uintptr_t(block.GetHandle())));
    block.Read(&record, DWORD(size));
    return r;
  }
  void Open(const fs::path& file) {
    std::string path = file.string();
    CMemShared block;
    block.Write(path.c_str(), DWORD(path.size() + 1));
    ASSERT_EQ(SendMessageA(ctl, PAN_CTLM_SETFILE, 1, LPARAM(uintptr_t(block.GetHandle()))), 0);
    ShowWindow(ctl, SW_SHOW);
    UpdateWindow(ctl);
    int32_t info[2] = {};
    ASSERT_EQ(Call(PAN_CTLM_GETINFO, 0, info), 0);
    ASSERT_EQ(info[0], 2) << "opened at the paint";
  }
  int Page() {
    uint16_t page = 0;
    Call(PAN_CTLM_GETPAGE, 0, page);
    return page;
  }
  static fs::path* pdf;
  HWND parent = nullptr, notify = nullptr, iac = nullptr, ctl = nullptr;
};
fs::path* PdfControlTest::pdf = nullptr;

TEST_F(PdfControlTest, TheFileRecordPagesZoomRotationAndRefusals) {
  Open(*pdf);
  // Opening told the relay: busy, then done with a new document.
  ASSERT_GE(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[0].msg, UINT(ZEPHPDF_N_UPDATED));
  EXPECT_EQ(g_notes[0].l, 0x2);
  EXPECT_EQ(g_notes[1].l, 0x10);

  ZephFileInfo info{};
  ASSERT_EQ(Call(PAN_CTLM_GETFILE, 0, info), 0);
  EXPECT_EQ(info.kind, 2);
  EXPECT_EQ(std::string(info.path), pdf->string());
  EXPECT_EQ(info.size, int32_t(fs::file_size(*pdf)));
  EXPECT_NE(info.time, 0);
  std::ifstream in(*pdf);
  std::string header;
  std::getline(in, header);  // "%PDF-1.x"
  EXPECT_EQ(std::string(info.format), "PDF v" + header.substr(5, 3));
  EXPECT_EQ(info.pages, 2);
  EXPECT_EQ(info.depth, 24);
  for (double r : info.res) EXPECT_EQ(r, 72.0);
  EXPECT_DOUBLE_EQ(info.extents.max.x - info.extents.min.x, 300);
  EXPECT_DOUBLE_EQ(info.extents.max.y - info.extents.min.y, 400);

  // Pages: 0 and count + 1 are out of range and keep the page.
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_SETPAGE, 0, 0), ZEPHPDF_ERR_PAGE);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_SETPAGE, 3, 0), ZEPHPDF_ERR_PAGE);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_SETPAGE, 2, 0), 0);
  EXPECT_EQ(Page(), 2);
  ZephPoint dims{};
  Call(PAN_CTLM_GETDIMS, 0, dims);
  EXPECT_DOUBLE_EQ(dims.x, 400);
  EXPECT_DOUBLE_EQ(dims.y, 300);
  SendMessageA(ctl, ZEPHPDF_HISTORY, 0, 0);
  EXPECT_EQ(Page(), 1) << "back in the view history";

  // Zoom: kind 102 at first; an explicit factor reads back.
  uint16_t kind = 0;
  Call(PAN_CTLM_GETZOOM, WPARAM(-1), kind);
  EXPECT_EQ(kind, 102);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_SETZOOM, 0, 150000), 0);
  uint32_t factor = 0;
  Call(PAN_CTLM_GETZOOM, 0, factor);
  EXPECT_EQ(factor, 150000u);
  // Client and page coordinates go back and forth.
  ZephPoint p{100, 200, 5};
  Call(PAN_CTLM_WORLDTOCLIENT, 0, p);
  EXPECT_EQ(p.z, 0);
  Call(PAN_CTLM_CLIENTTOWORLD, 0, p);
  EXPECT_NEAR(p.x, 100, 1);
  EXPECT_NEAR(p.y, 200, 1);

  // Rotation: the protocol's 90 is the viewer's 270 (and back); 45 is 0.
  struct {
    WPARAM angle;
    uint32_t reads;
  } turns[] = {{90, 90}, {180, 180}, {270, 270}, {45, 0}};
  for (const auto& t : turns) {
    EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_ROTATE, t.angle, 0), 0);
    uint32_t r = 99;
    Call(ZEPHPDF_GETROTATION, 0, r);
    EXPECT_EQ(r, t.reads) << t.angle;
  }

  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_FLIP, 0, 0), ZEPHPDF_ERR_UNSUPPORTED);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_SETCAPS, 0, 0), 0);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_COPY, 0, 0), ZEPHPDF_ERR_NOCOPY);
  // A record missing or smaller than the message's: error 9.
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_GETSTATUS, 0, 0), ZEPHPDF_ERR_NORECORD);
  char small[16] = {};
  EXPECT_EQ(Call(PAN_CTLM_GETFILE, 0, small), ZEPHPDF_ERR_NORECORD);
  // A print request with an options record prints nothing.
  int printed = pdfviewer::PrintedPages();
  char options[64] = {};
  EXPECT_EQ(Call(PAN_CTLM_PRINT, 0, options), 0);
  EXPECT_EQ(pdfviewer::PrintedPages(), printed);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_PRINT, 0, 0), 0);
  EXPECT_EQ(pdfviewer::PrintedPages(), printed + 1) << "the current page on the printer";

  // While the document is shown the viewer does not quit.
  EXPECT_FALSE(pdfviewer::RequestQuit());

  // Closing: the relay hears it, then the window answers -1 for its status.
  g_notes.clear();
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_CLOSE, 0, 0), 0);
  ASSERT_FALSE(g_notes.empty());
  EXPECT_EQ(g_notes.back().msg, UINT(ZEPHPDF_N_CLOSING));
  uint32_t status = 0;
  EXPECT_EQ(Call(PAN_CTLM_GETSTATUS, 0, status), -1);
}

// The words pdftotext lists, per page.
std::vector<std::vector<std::string>> PdftotextWords(const fs::path& file) {
  std::string html = Shell("pdftotext -bbox '" + file.string() + "' -");
  std::vector<std::vector<std::string>> pages;
  std::istringstream in(html);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("<page") != std::string::npos) pages.emplace_back();
    size_t at = line.find("<word");
    if (at == std::string::npos || pages.empty()) continue;
    size_t open = line.find('>', at), close = line.find("</word>", at);
    pages.back().push_back(line.substr(open + 1, close - open - 1));
  }
  return pages;
}

TEST_F(PdfControlTest, SearchFindsTheWordsWherePdftotextListsThem) {
  Open(*pdf);
  auto words = PdftotextWords(*pdf);
  ASSERT_EQ(words.size(), 2u);
  // Where pdftotext has a word: its page (1-based), or 0.
  struct Case {
    const char* text;
    int forward, matchCase, whole, page, offset;
    int wantPage;  // 0: none
  };
  // "Hello" appears twice on page 1 (once as "hello"), "HELLO" on page 2.
  const Case cases[] = {
      {"hello", 1, 0, 0, 1, -1, 1},   // the first on page 1
      {"hello", 1, 1, 0, 1, -1, 1},   // "hello again"
      {"HELLO", 1, 1, 0, 1, -1, 2},   // only page 2's
      {"world", 1, 0, 1, 1, -1, 1},   // the whole word, not "Worlds"
      {"Worl", 1, 1, 1, 1, -1, 0},    // no whole word
      {"last", 0, 0, 0, 2, 9999, 2},  // backward on page 2
      {"brave", 0, 0, 0, 2, 9999, 1}, // backward across to page 1
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    CMemShared textBlock;
    textBlock.Write(text.c_str(), DWORD(text.size()));  // no NUL: bounded by the block
    ZephSearchRecord r{};
    r.forward = c.forward;
    r.matchCase = c.matchCase;
    r.wholeWord = c.whole;
    r.textBlock = uint32_t(uintptr_t(textBlock.GetHandle()));
    r.page = c.page;
    r.offset = c.offset;
    EXPECT_EQ(Call(PAN_CTLM_SEARCH, 0, r), 0);
    EXPECT_EQ(r.found, c.wantPage ? 1 : 0) << c.text;
    if (!c.wantPage) continue;
    EXPECT_EQ(r.hitPage, c.wantPage) << c.text;
    // pdftotext lists a word there that the same rules match.
    bool listed = false;
    for (const std::string& w : words[size_t(c.wantPage - 1)]) {
      std::string a = w, b = text;
      if (!c.matchCase)
        for (std::string* s : {&a, &b})
          for (char& ch : *s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      listed = listed || (c.whole ? a == b : a.find(b) != std::string::npos);
    }
    EXPECT_TRUE(listed) << c.text;
    EXPECT_EQ(int(uint32_t(r.hitOffset) >> 16), int(text.size()));
    EXPECT_EQ(Page(), c.wantPage) << "the match is shown";
  }
  // From the first hit forward: the next one, then on to page 2.
  std::string text = "hello";
  CMemShared textBlock;
  textBlock.Write(text.c_str(), DWORD(text.size() + 1));
  ZephSearchRecord r{};
  r.forward = 1;
  r.textBlock = uint32_t(uintptr_t(textBlock.GetHandle()));
  r.page = 1;
  r.offset = -1;
  std::vector<std::pair<int, int>> hits;
  for (int i = 0; i < 4; ++i) {
    r.found = 0;
    Call(PAN_CTLM_SEARCH, 0, r);
    if (!r.found) break;
    hits.emplace_back(r.hitPage, r.hitOffset & 0xFFFF);
    r.page = r.hitPage;
    r.offset = r.hitOffset & 0xFFFF;
  }
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].first, 1);
  EXPECT_EQ(hits[1].first, 1);
  EXPECT_LT(hits[0].second, hits[1].second);
  EXPECT_EQ(hits[2].first, 2);
  // pdftotext agrees where the three are.
  int seen[3] = {};
  for (int p = 0; p < 2; ++p)
    for (const std::string& w : words[size_t(p)]) {
      std::string up = w;
      for (char& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      if (up.find("HELLO") != std::string::npos) ++seen[p];
    }
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 1);
}

// The picture of a PPM (P6) file.
bool ReadPpm(const fs::path& file, int& w, int& h, std::vector<unsigned char>& rgb) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P6" || max != 255) return false;
  rgb.resize(size_t(w) * size_t(h) * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
  return bool(in);
}

TEST_F(PdfControlTest, APageRenderedIntoAnEmfMatchesPdftoppm) {
  Open(*pdf);
  const int dpi = 144;  // whole pixels for the page
  const int W = 300 * dpi / 72, H = 400 * dpi / 72;
  fs::path emf = fs::current_path() / "page1.emf";
  fs::remove(emf);
  std::string path = emf.string();
  CMemShared pathBlock;
  pathBlock.Write(path.c_str(), DWORD(path.size() + 1));
  ZephRenderRecord rec{};
  rec.pathBlock = uint32_t(uintptr_t(pathBlock.GetHandle()));
  rec.area = ZephRect{{0, 0, 0}, {300, 400, 0}};
  rec.target[2] = W;
  rec.target[3] = H;
  rec.budgetKb = 64;
  pdfviewer::DrawLog().clear();
  ASSERT_EQ(Call(PAN_CTLM_RENDERONTODC, 0, rec), 0);
  ASSERT_TRUE(fs::exists(emf));
  EXPECT_GT(pdfviewer::DrawLog().size(), 1u) << "drawn in bands";

  // Played into a bitmap of the target's size, against pdftoppm's picture.
  HENHMETAFILE meta = GetEnhMetaFileA(path.c_str());
  ASSERT_NE(meta, nullptr);
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all{0, 0, W, H};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(PlayEnhMetaFile(mem, meta, &all));
  GdiFlush();
  std::string base = (fs::current_path() / "ref").string();
  Shell("pdftoppm -f 1 -l 1 -singlefile -r " + std::to_string(dpi) + " '" + pdf->string() + "' '" + base + "'");
  int rw = 0, rh = 0;
  std::vector<unsigned char> ref;
  ASSERT_TRUE(ReadPpm(base + ".ppm", rw, rh, ref));
  EXPECT_EQ(rw, W);
  EXPECT_EQ(rh, H);
  double sum = 0;
  auto* px = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < std::min(H, rh); ++y)
    for (int x = 0; x < std::min(W, rw); ++x) {
      uint32_t v = px[size_t(y) * size_t(W) + size_t(x)];
      const unsigned char* r = &ref[(size_t(y) * size_t(rw) + size_t(x)) * 3];
      sum += std::abs(int((v >> 16) & 255) - r[0]) + std::abs(int((v >> 8) & 255) - r[1]) + std::abs(int(v & 255) - r[2]);
    }
  double mean = sum / (double(W) * H * 3);
  EXPECT_LT(mean, 255 * 0.02);
  // The cross's centre is dark in both.
  uint32_t centre = px[size_t(250 * dpi / 72) * size_t(W) + size_t(140 * dpi / 72)];
  EXPECT_LT(centre & 255, 100u);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  DeleteEnhMetaFile(meta);

  // An existing file is never written over.
  auto before = fs::file_size(emf);
  {
    std::ofstream(emf) << "keep";
  }
  Call(PAN_CTLM_RENDERONTODC, 0, rec);
  EXPECT_EQ(fs::file_size(emf), 4u);
  (void)before;
}

int BandSize(int w, int h, int bits, int budgetKb, int screenBits, bool across) {
  using Fn = int (*)(int, int, int, int, int, int);
  void* self = dlopen(ZEPHPDF_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
  auto fn = self ? reinterpret_cast<Fn>(dlsym(self, "ZephPdfBandSize")) : nullptr;
  if (self) dlclose(self);
  return fn ? fn(w, h, bits, budgetKb, screenBits, across) : -1;
}

TEST_F(PdfControlTest, BandsFollowTheBudgetAndNeverShrinkToNothing) {
  // 1000 x 1400 at 24 bits, 1024 KiB, a 32-bit screen: 288-row bands.
  EXPECT_EQ(BandSize(1000, 1400, 24, 1024, 32, false), 288);
  EXPECT_EQ(BandSize(1000, 1400, 24, 0, 32, false), 32);
  EXPECT_EQ(BandSize(1000, 100, 24, 60000, 32, false), 100);

  Open(*pdf);
  HDC screen = GetDC(nullptr);
  int screenBits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(screenBits, 32);
  fs::path emf = fs::current_path() / "bands.emf";
  for (int budget : {1024, 0}) {
    fs::remove(emf);
    std::string path = emf.string();
    CMemShared pathBlock;
    pathBlock.Write(path.c_str(), DWORD(path.size() + 1));
    ZephRenderRecord rec{};
    rec.pathBlock = uint32_t(uintptr_t(pathBlock.GetHandle()));
    rec.area = ZephRect{{0, 0, 0}, {300, 400, 0}};
    rec.target[2] = 1000;
    rec.target[3] = 1400;
    rec.budgetKb = uint16_t(budget);
    pdfviewer::DrawLog().clear();
    ASSERT_EQ(Call(PAN_CTLM_RENDERONTODC, 0, rec), 0);
    std::vector<std::pair<int, int>> want;
    if (budget) {
      want.assign(4, {1000, 288});
      want.emplace_back(1000, 248);
    } else {
      want.assign(43, {1000, 32});
      want.emplace_back(1000, 24);
    }
    EXPECT_EQ(pdfviewer::DrawLog(), want) << budget;
  }
}

// Clicks in the viewer's page view go to the control's parent; with the
// control's own mouse handling on they reach the page view, where one on
// the link hands the linked file's whole path to the relay and one beside
// it nothing.
TEST_F(PdfControlTest, AClickOnALinkToAnotherFileTellsTheRelayItsPath) {
  fs::path links = zephtest::LinkingPdf();
  Open(links);
  uint32_t value = 0;
  Call(ZEPHPDF_GETVIEWWINDOW, 0, value);
  HWND view = NyxWindowOfProcess(GetCurrentProcessId(), value);
  ASSERT_TRUE(IsWindow(view));
  auto clickAt = [&](double x, double y) {  // page coordinates, y up
    ZephPoint p{x, y, 0};
    Call(PAN_CTLM_WORLDTOCLIENT, 0, p);
    POINT at{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
    MapWindowPoints(ctl, view, &at, 1);
    g_notes.clear();
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    std::string opened;
    for (const Note& n : g_notes)
      if (n.msg == ZEPHPDF_N_OPENLINK) opened = std::string(n.payload.c_str());
    return opened;
  };
  // Without the control's mouse handling the clicks go to its parent only.
  EXPECT_EQ(clickAt(150, 300), "");
  MSG m;
  int forwarded = 0;
  while (PeekMessageA(&m, parent, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE)) ++forwarded;
  EXPECT_EQ(forwarded, 2) << "down and up went on to the control's parent";

  ASSERT_EQ(SendMessageA(ctl, PAN_CTLM_SETCAPS, 0, 0x80), 0);
  ASSERT_EQ(SendMessageA(ctl, PAN_CTLM_SETMBACTION, 4, 0), 0);
  EXPECT_EQ(clickAt(150, 300), (links.parent_path() / "other.pdf").string()) << "inside the link";
  EXPECT_EQ(clickAt(150, 100), "") << "below it";
}

// The cursor over the page view: the control sets the zoom cursors of its
// own zoom actions once it has the cursor capability, else the viewer keeps
// its own.
TEST_F(PdfControlTest, TheControlsZoomActionsSetTheirCursorsOverThePage) {
  Open(*pdf);
  uint32_t value = 0;
  Call(ZEPHPDF_GETVIEWWINDOW, 0, value);
  HWND view = NyxWindowOfProcess(GetCurrentProcessId(), value);
  ASSERT_TRUE(IsWindow(view));
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  auto cursorAfterMove = [&](uint32_t caps, WPARAM action) {
    SendMessageA(ctl, PAN_CTLM_SETCAPS, 0, LPARAM(caps));
    SendMessageA(ctl, PAN_CTLM_SETMBACTION, action, 0);
    SetCursor(arrow);
    SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    return GetCursor();
  };
  HCURSOR zoomIn = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512 + 1003));
  HCURSOR zoomOut = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512 + 1004));
  EXPECT_EQ(cursorAfterMove(0x80000080u, 100), zoomIn);
  EXPECT_EQ(cursorAfterMove(0x80000080u, 101), zoomOut);
  EXPECT_EQ(cursorAfterMove(0x80u, 100), arrow) << "without the cursor capability";
  EXPECT_EQ(cursorAfterMove(0x80000080u, 4), arrow) << "the hand is the viewer's own";
}

// The viewer program in a process of its own: a control made from here
// opens the PDF and answers across the processes; releasing it quits the
// program only after it was asked to quit on release.
TEST(PdfViewerProgram, AControlAcrossProcessesAndTheQuitOnRelease) {
  pdfviewer::UnloadPlugIns();  // so that the program's window is the one found
  ASSERT_TRUE(NyxPublishWindows());
  WNDCLASSA wc{};
  wc.lpfnWndProc = NoteProc;
  wc.lpszClassName = "ZephNotes";
  RegisterClassA(&wc);
  HWND relay = CreateWindowA("ZephNotes", "relay", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::string line = std::string("\"") + PDFVIEWER_PROGRAM + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION pi{};
  // The program runs with the leak checker of a sanitizer build: what the
  // libraries keep for the life of the process is no leak of its own.
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string saved = options ? options : "";
  ::setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0", 1);
  const bool started =
      CreateProcessA(PDFVIEWER_PROGRAM, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi);
  if (options) ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else ::unsetenv("ASAN_OPTIONS");
  ASSERT_TRUE(started);
  // A failed check never leaves the program running: it would hold the
  // test's output open.
  struct Ender {
    PROCESS_INFORMATION& pi;
    ~Ender() {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  } ender{pi};
  HWND iac = nullptr;
  for (int i = 0; i < 1000 && !iac; ++i) {
    iac = FindWindowA(ZEPH_IAC_CLASS, ZEPH_IAC_TITLE);
    if (!iac) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(iac, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(iac, &pid);
  EXPECT_EQ(pid, pi.dwProcessId);

  ZephCreateBlock b{};
  b.rect[2] = 300;
  b.rect[3] = 200;
  b.notify = NyxWindowValue(relay);
  CMemShared block;
  ASSERT_TRUE(block.Write(&b, sizeof b));
  ASSERT_TRUE(SendMessageA(iac, ZEPHIAC_CREATECONTROL, GetCurrentProcessId(), LPARAM(uintptr_t(block.GetHandle()))));
  block.Read(&b, sizeof b);
  EXPECT_EQ(b.processId, pi.dwProcessId);
  HWND ctl = NyxWindowOfProcess(b.processId, b.control);
  ASSERT_TRUE(IsWindow(ctl));
  std::string path = zephtest::TwoPagePdf().string();
  CMemShared pathBlock;
  pathBlock.Write(path.c_str(), DWORD(path.size() + 1));
  g_notes.clear();
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_SETFILE, 0, LPARAM(uintptr_t(pathBlock.GetHandle()))), 0);
  // The program opens it at its paint and tells the relay here.
  int32_t info[2] = {};
  for (int i = 0; i < 500 && info[0] != 2; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    CMemShared q;
    q.Write(info, sizeof info);
    SendMessageA(ctl, PAN_CTLM_GETINFO, 0, LPARAM(uintptr_t(q.GetHandle())));
    q.Read(info, sizeof info);
    if (info[0] != 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(info[0], 2);
  bool opened = false;
  for (const Note& n : g_notes) opened = opened || (n.msg == ZEPHPDF_N_UPDATED && (n.l & 0x10));
  EXPECT_TRUE(opened);
  ZephFileInfo file{};
  CMemShared f;
  f.Write(&file, sizeof file);
  EXPECT_EQ(SendMessageA(ctl, PAN_CTLM_GETFILE, 0, LPARAM(uintptr_t(f.GetHandle()))), 0);
  f.Read(&file, sizeof file);
  EXPECT_EQ(file.pages, 2);
  EXPECT_EQ(std::string(file.path), path);

  // Released without the wish to quit: it goes on.
  EXPECT_EQ(SendMessageA(iac, ZEPHIAC_RELEASE, 0, 0), 1);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 300), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(SendMessageA(iac, ZEPHIAC_SETQUITONRELEASE, 1, 0), 1);
  SendMessageA(iac, ZEPHIAC_RELEASE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), DWORD(WAIT_OBJECT_0));
  DWORD status = 1;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &status));
  EXPECT_EQ(status, 0u);
  DestroyWindow(relay);
  ASSERT_TRUE(zephtest::EnsurePlugIn());
}

}  // namespace
