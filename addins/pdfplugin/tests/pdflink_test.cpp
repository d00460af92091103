// The viewer's side of the PDF link: the main view's engine control moves a
// PDF to the plug-in's window when [Options] UseExchange is on, any other
// file back to the engine window, and renders and closes both.
#include <windows.h>
#include <wingdi.h>

#include <ctlbase/ctltest.h>
#include <ctlbase/panprint.h>
#include <ctlbase/pantext.h>
#include <gdi/gdiextra.h>
#include <winspool.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CvtEngineLink.h"
#include "DOLVException.h"
#include "NyxViewControl.h"
#include <pdfctlproto.h>
#include <pdfviewer/host.h>
#include "plugin_fixture.h"

namespace fs = std::filesystem;

namespace {

class CNotified : public CWnd, public INyxControlNotifyTarget {
 public:
  std::vector<UINT> codes;
  std::string link;  // the target of the last open-link notification
  LRESULT OnControlNotify(CDOLVControl*, UINT code, WPARAM, LPARAM l) override {
    codes.push_back(code);
    if (code == PAN_CTLN_OPENLINK && l) link = reinterpret_cast<const char*>(l);
    return 0;
  }
};

// A 24-bit bottom-up BMP file read whole.
struct Bmp {
  explicit Bmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() < 54) return;
    std::memcpy(&offset, &bytes[10], 4);
    std::memcpy(&width, &bytes[18], 4);
    std::memcpy(&height, &bytes[22], 4);
    stride = (size_t(width) * 3 + 3) / 4 * 4;
    if (bytes.size() < offset + stride * size_t(height)) width = height = 0;
  }
  int Blue(int x, int y) const { return bytes[offset + size_t(height - 1 - y) * stride + size_t(x) * 3]; }
  std::vector<unsigned char> bytes;
  uint32_t offset = 0;
  int32_t width = 0, height = 0;
  size_t stride = 0;
};

class PdfLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zephtest::EnsurePlugIn());
    profile = (fs::current_path() / "pdflink.ini").string();
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    std::ofstream("plain.json") << R"({"pages": [{"width": 100, "height": 50}]})";
  }
  void TearDown() override {
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  void Switch(const char* on) { WritePrivateProfileStringA("Options", "UseExchange", on, profile.c_str()); }
  std::string profile;
  CWinApp app{"PdfLink"};
  CNotified parent;
};

TEST_F(PdfLinkTest, PdfFilesGoToThePlugInsWindowOnlyWhenSwitchedOn) {
  std::string pdf = zephtest::TwoPagePdf().string();
  {
    Switch("0");
    CNyxViewControl off;
    ASSERT_TRUE(off.Create(RECT{0, 0, 300, 200}, &parent, 1));
    off.SetFile(pdf.c_str());  // the engine shows it
    PAN_CtlFileInfo shown{};
    off.GetFile(shown);
    EXPECT_EQ(shown.nPages, 2);
    EXPECT_STREQ(shown.szDesc, "PDF document");
    EXPECT_EQ(off.GetWindowKind(), 1);
    EXPECT_EQ(off.GetPDFWindow(), nullptr);
    EXPECT_EQ(off.GetRelayWindow(), nullptr) << "no plug-in window looked for";
    EXPECT_TRUE(off.DestroyWindow());
  }

  Switch("1");
  CNyxViewControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 300, 200}, &parent, 1));
  HWND engine = c.GetEngineWindow();
  c.SetFile(pdf.c_str());
  ASSERT_EQ(c.GetWindowKind(), 2);
  HWND window = c.GetPDFWindow();
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);  // the plug-in opens at the paint
  PAN_CtlFileInfo info{};
  c.GetFile(info);
  EXPECT_EQ(info.nType, 2);
  EXPECT_EQ(info.nPages, 2);
  EXPECT_EQ(c.GetNumPages(), 2);
  EXPECT_EQ(c.GetZoomMode(), 102);
  EXPECT_NE(c.GetPDFPermissions() & 0x10, 0u);
  EXPECT_FALSE(parent.codes.empty()) << "the relay passed the plug-in's notifications on";
  HWND view = c.GetHwnd();  // the viewer's view window the plug-in took over
  EXPECT_NE(view, window);
  EXPECT_EQ(GetParent(view), window);

  // Search through the record with the text in its own block.
  PAN_CtlSearchInfo s{};
  s.bDown = 1;
  s.pszText = "brave";
  s.Start.nPage = 1;
  s.Start.nCol = -1;
  c.Search(s);
  EXPECT_EQ(s.nFound, 1);
  EXPECT_EQ(s.Hit.nPage, 1);
  EXPECT_STREQ(s.pszText, "brave") << "the pointer is the caller's again";

  // Rendered into a DC through an EMF of the plug-in: the cross is there.
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 300, -400, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all{0, 0, 300, 400};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PAN_CtlRenderOptions r{};
  r.hDC = mem;
  c.GetPageSize(r.Range, 0);
  r.rcDest = all;
  c.RenderOntoDC(r);
  GdiFlush();
  auto* px = static_cast<const uint32_t*>(bits);
  EXPECT_LT(px[250 * 300 + 140] & 255, 100u) << "the cross's centre";
  EXPECT_EQ(px[10 * 300 + 290] & 0xFFFFFF, 0xFFFFFFu) << "the page's white corner";
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);

  // Printing: the page laid out on one sheet inside the margins, in its
  // proportions, then printed through the plug-in's picture.
  char printer[256] = {};
  DWORD n = sizeof printer;
  ASSERT_TRUE(GetDefaultPrinterA(printer, &n));
  GdiSetPrintFolder(fs::current_path().c_str());
  HDC pdc = CreateDCA(nullptr, printer, nullptr, nullptr);
  ASSERT_NE(pdc, nullptr);
  PAN_PrintDlgHead head{};
  head.hDC = pdc;
  PAN_CtlPrintOptions po{};
  po.pPrintDlg = &head;
  po.nMarginUnits = PAN_MARGINUNITS_INCHES;
  po.dLeft = po.dTop = po.dRight = po.dBottom = 0.5;
  ASSERT_EQ(c.PrintPreview(po), 1);
  ASSERT_EQ(po.nSheets, 1);
  auto* sheet = static_cast<RECT*>(GlobalLock(po.hSheetRects));
  int dpi = GetDeviceCaps(pdc, LOGPIXELSX);
  EXPECT_EQ(sheet->left, dpi / 2);
  EXPECT_LE(sheet->right, GetDeviceCaps(pdc, HORZRES) - dpi / 2);
  EXPECT_NEAR(double(sheet->right - sheet->left) / (sheet->bottom - sheet->top), 0.75, 0.01);
  PAN_CtlRenderOptions pr{};
  pr.hDC = pdc;
  pr.rcDest = *sheet;
  c.GetPageSize(pr.Range, 0);
  GlobalUnlock(po.hSheetRects);
  GlobalFree(po.hSheetRects);
  GlobalFree(po.hSheetRanges);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "pdf";
  ASSERT_GT(StartDocA(pdc, &doc), 0);
  StartPage(pdc);
  c.RenderOntoDC(pr);
  EndPage(pdc);
  EndDoc(pdc);
  DeleteDC(pdc);
  std::string printed = GdiLastPrintFile() ? GdiLastPrintFile() : "";
  ASSERT_TRUE(fs::exists(printed));
  std::string grey = (fs::current_path() / "printed").string();
  std::system(("pdftoppm -singlefile -gray -r 36 '" + printed + "' '" + grey + "'").c_str());
  std::ifstream pgm(grey + ".pgm", std::ios::binary);
  std::string magic;
  int pw = 0, ph = 0, max = 0;
  pgm >> magic >> pw >> ph >> max;
  pgm.get();
  std::vector<unsigned char> gray(size_t(pw) * size_t(ph));
  pgm.read(reinterpret_cast<char*>(gray.data()), std::streamsize(gray.size()));
  int dark = 0;
  for (unsigned char g : gray) dark += g < 128;
  EXPECT_GT(dark, 50) << "the page's lines and text are on the sheet";

  // Another file: the engine window comes back at the PDF window's place,
  // and the PDF window let its document go.
  RECT pdfPlace{};
  GetWindowRect(window, &pdfPlace);
  c.SetFile("plain.json");
  EXPECT_EQ(c.GetWindowKind(), 1);
  EXPECT_EQ(c.GetHwnd(), engine);
  EXPECT_TRUE(IsWindowVisible(engine));
  EXPECT_FALSE(IsWindowVisible(window));
  RECT enginePlace{};
  GetWindowRect(engine, &enginePlace);
  EXPECT_TRUE(EqualRect(&pdfPlace, &enginePlace));
  EXPECT_EQ(c.GetNumPages(), 1);

  // A PDF by its first bytes, whatever its name.
  fs::copy_file(pdf, "renamed.dat", fs::copy_options::overwrite_existing);
  c.SetFile("renamed.dat");
  EXPECT_EQ(c.GetWindowKind(), 2);
  EXPECT_EQ(c.GetPDFWindow(), window) << "the same PDF window again";

  // Both halves go.
  EXPECT_TRUE(c.DestroyWindow());
  EXPECT_FALSE(IsWindow(engine));
  EXPECT_EQ(c.GetPDFWindow(), nullptr);
  EXPECT_EQ(SendMessageA(window, PAN_CTLM_GETSTATUS, 0, 0), IsWindow(window) ? -1 : 0);
}

// Conversion of a PDF the plug-in shows: the converter's requests go through
// the control, page by page, and the control shows its page again after.
TEST_F(PdfLinkTest, APdfShownByThePlugInConvertsEveryPage) {
  Switch("1");
  CNyxViewControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 300, 200}, &parent, 1));
  c.SetFile(zephtest::TwoPagePdf().string().c_str());
  ASSERT_EQ(c.GetWindowKind(), 2);
  HWND window = c.GetSafeHwnd();
  ASSERT_EQ(window, c.GetPDFWindow());
  UpdateWindow(window);
  EXPECT_EQ(MakeConvertLink(c.GetEngineWindow()), nullptr) << "an engine window is asked directly";
  std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(window);
  ASSERT_NE(link, nullptr);

  CConvert converter(window, nullptr, link.get());
  ASSERT_NE(converter.GetFormatFromModuleName("PC_BMP"), nullptr);
  CCvtOptions o;
  o.SetModule("PC_BMP");
  o.SetFileName((fs::current_path() / "pdfpage.bmp").c_str());
  o.width = 300, o.height = 400;
  o.colourDepth = 24;
  o.pages = 0;
  ASSERT_TRUE(converter.Convert(o)) << converter.GetLastErrorText();
  ASSERT_EQ(converter.GetWrittenFiles().size(), 2u);
  EXPECT_EQ(c.GetPage(), 1u) << "the page shown before";

  // Page 1 of the 300 x 400 picture, bottom-up 24-bit rows: the cross's
  // centre is dark, the top right corner white.
  Bmp page1(converter.GetWrittenFiles()[0]);
  ASSERT_EQ(page1.width, 300);
  ASSERT_EQ(page1.height, 400);
  EXPECT_LT(page1.Blue(140, 250), 100) << "the cross's centre";
  EXPECT_EQ(page1.Blue(290, 10), 255) << "the page's white corner";

  // A wider picture than the page: the page keeps its proportions, centred,
  // as the engine draws any document (its square's left side at x 190).
  o.width = 600, o.height = 400;
  o.pages = 2;
  ASSERT_TRUE(converter.Convert(o)) << converter.GetLastErrorText();
  Bmp wide(converter.GetWrittenFiles()[0]);
  ASSERT_EQ(wide.width, 600);
  EXPECT_LT(wide.Blue(290, 250), 100) << "the cross's centre";
  EXPECT_LT(wide.Blue(190, 200), 100) << "the square's left side";
  EXPECT_EQ(wide.Blue(80, 200), 255) << "not stretched across the picture";

  // The engine's own writers do not reach a window of the plug-in's
  // process: DXF is not offered, and DXF or STL asked for is refused.
  EXPECT_EQ(converter.GetFormatFromModuleName("PC_DXF"), nullptr);
  o.SetModule("DXF");
  o.SetFileName((fs::current_path() / "pdfpage.dxf").c_str());
  EXPECT_FALSE(converter.Convert(o));
  EXPECT_EQ(converter.GetLastErrorText(), "this document cannot be converted to DXF");
  CConvert3D model(window);
  CCvtOptions3D stl;
  stl.SetModule("PC3D_STL");
  stl.SetFileName((fs::current_path() / "pdfpage.stl").c_str());
  EXPECT_FALSE(model.Convert(stl));
  EXPECT_EQ(model.GetLastError(), CVT_ERR_DOCUMENT) << model.GetLastErrorText();
  EXPECT_FALSE(fs::exists("pdfpage.dxf") || fs::exists("pdfpage.stl"));
  EXPECT_TRUE(c.DestroyWindow());
}

// A link to another file clicked in the plug-in's page view reaches the
// control's owner as an open-link notification with the file's path.
TEST_F(PdfLinkTest, ALinkClickedInThePdfReachesTheOwnerWithItsFile) {
  Switch("1");
  CNyxViewControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 300, 400}, &parent, 1));
  fs::path links = zephtest::LinkingPdf();
  c.SetFile(links.c_str());
  ASSERT_EQ(c.GetWindowKind(), 2);
  UpdateWindow(c.GetPDFWindow());
  c.EnableCaps(0x80, TRUE);
  c.SetLMBAction(4);
  HWND view = c.GetHwnd();
  tagPAN_Point p{150, 300, 0};
  c.WorldToClient(p);
  POINT at{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
  MapWindowPoints(c.GetPDFWindow(), view, &at, 1);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(parent.link, (links.parent_path() / "other.pdf").string());
  EXPECT_TRUE(c.DestroyWindow());
}

// The PDF viewer program in a process of its own: its PDF window has no
// place among this process's windows, so a window here stands where it would
// be and shows its picture; another file brings the engine window back there.
TEST_F(PdfLinkTest, APdfWindowOfTheViewersProcessIsShownByItsPictureHere) {
  pdfviewer::UnloadPlugIns();  // so that the program's plug-in window is the one found
  struct Reload {
    ~Reload() { zephtest::EnsurePlugIn(); }
  } reload;
  Switch("1");
  WritePrivateProfileStringA("Options", "ExchangeExePath", PDFVIEWER_PROGRAM, profile.c_str());
  auto* c = new CNyxViewControl;
  ASSERT_TRUE(c->Create(RECT{0, 0, 300, 200}, &parent, 1));
  HWND engine = c->GetEngineWindow();
  c->SetFile(zephtest::TwoPagePdf().c_str());
  HWND iac = FindWindowA(ZEPH_IAC_CLASS, ZEPH_IAC_TITLE);
  // The program goes whatever the checks find (it was asked to quit on release).
  struct Release {
    HWND iac;
    ~Release() {
      if (iac) SendMessageA(iac, ZEPHIAC_RELEASE, 0, 0);
    }
  } release{iac};
  ASSERT_NE(iac, nullptr);
  ASSERT_EQ(c->GetWindowKind(), 2);
  ASSERT_TRUE(c->IsPDFWindowElsewhere());
  HWND picture = c->GetPictureWindow();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GetParent(picture), parent.GetSafeHwnd());
  EXPECT_TRUE(IsWindowVisible(picture));
  EXPECT_FALSE(IsWindowVisible(engine));
  // Where a window lies in the parent: left, top, right, bottom.
  auto placeOf = [&](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return std::array<LONG, 4>{r.left, r.top, r.right, r.bottom};
  };
  EXPECT_EQ(placeOf(picture), (std::array<LONG, 4>{0, 0, 300, 200})) << "at the engine window's place";

  // The picture is the PDF's page: dark lines and text on white.
  auto darkPixels = [](HWND h) {
    HBITMAP bmp = GdiRenderWindow(h);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{};
    GetClientRect(h, &r);
    int dark = 0, white = 0;
    for (int y = 0; y < r.bottom; y += 2)
      for (int x = 0; x < r.right; x += 2) {
        COLORREF p = GetPixel(dc, x, y);
        dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 300;
        white += p == RGB(255, 255, 255);
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return std::make_pair(dark, white);
  };
  auto [dark, white] = darkPixels(picture);
  EXPECT_GT(dark, 20) << "the page's lines and text";
  EXPECT_GT(white, dark) << "on the page's white";

  // The view's size reaches the picture and the engine window.
  c->PlaceWindows(10, 5, 240, 160, TRUE);
  EXPECT_EQ(placeOf(picture), (std::array<LONG, 4>{10, 5, 250, 165}));

  // Another file: the engine window where the picture was, the picture gone.
  c->SetFile("plain.json");
  EXPECT_EQ(c->GetWindowKind(), 1);
  EXPECT_TRUE(IsWindowVisible(engine));
  EXPECT_FALSE(IsWindowVisible(picture));
  EXPECT_EQ(placeOf(engine), (std::array<LONG, 4>{10, 5, 250, 165}));
  EXPECT_TRUE(c->DestroyWindow());
  EXPECT_FALSE(IsWindow(picture)) << "the picture goes with the PDF half";
  delete c;
}

// The PDF viewer program a view started ends when the viewer's process is
// killed. The viewer here is this test program run again as a child
// (PdfViewerOwner.StartsTheProgram), which starts the program and tells its
// process id; its orphans come back to this process (a subreaper).
TEST(PdfViewerProgram, EndsWhenTheViewerThatStartedItIsKilled) {
  const fs::path report = fs::current_path() / "pdfviewer.pid";
  fs::remove(report);
  char runtime[] = "/tmp/nyxpdfowner-XXXXXX";  // the child's own windows and peers
  ASSERT_NE(mkdtemp(runtime), nullptr);
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    setenv("NYX_PDFVIEWER_OWNER", report.c_str(), 1);
    setenv("NYX_RUNTIME_DIR", runtime, 1);
    execl("/proc/self/exe", "zephpdfex_tests", "--gtest_filter=PdfViewerOwner.StartsTheProgram", nullptr);
    _exit(127);
  }
  pid_t viewer = 0;
  int status = 0;
  bool ownerGone = false;
  for (int i = 0; i < 1200 && !viewer && !ownerGone; ++i) {
    std::ifstream in(report);
    if (!(in >> viewer)) viewer = 0;
    ownerGone = !viewer && waitpid(owner, &status, WNOHANG) == owner;
    if (!viewer) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ownerGone) {
    kill(owner, SIGKILL);
    waitpid(owner, &status, 0);
  }
  ASSERT_GT(viewer, 0) << "the child never started the PDF viewer program";
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = waitpid(viewer, &status, WNOHANG) == viewer;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ended) << "the PDF viewer program outlived the viewer";
  if (!ended) {
    kill(viewer, SIGKILL);
    waitpid(viewer, &status, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  fs::remove_all(runtime);
}

TEST(PdfViewerOwner, StartsTheProgram) {
  const char* report = std::getenv("NYX_PDFVIEWER_OWNER");
  if (!report) GTEST_SKIP() << "the child of PdfViewerProgram.EndsWhenTheViewerThatStartedItIsKilled";
  const std::string profile = (fs::current_path() / "pdfowner.ini").string();
  WritePrivateProfileStringA("Options", "UseExchange", "1", profile.c_str());
  WritePrivateProfileStringA("Options", "ExchangeExePath", PDFVIEWER_PROGRAM, profile.c_str());
  CWinApp app{"PdfOwner"};
  app.m_pszProfileName = strdup(profile.c_str());
  LoadDOLVControls("nyxtest.ini");
  CNotified parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CNyxViewControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 300, 200}, &parent, 1));
  c.SetFile(zephtest::TwoPagePdf().c_str());
  ASSERT_EQ(c.GetWindowKind(), 2);
  DWORD pid = 0;
  GetWindowThreadProcessId(c.GetPDFWindow(), &pid);
  ASSERT_NE(pid, DWORD(getpid())) << "the plug-in is the viewer program's";
  const std::string written = std::string(report) + ".part";
  std::ofstream(written) << pid;
  fs::rename(written, report);
  for (;;) pause();  // killed by the test that started it
}

}  // namespace
