// A test container of the print control: it registers the control library,
// creates "NYXPRINTX.NyxPrintXCtrl.1" in a host window that answers the
// control's questions (messages 2995-3004), lends it an engine window and
// checks the printed PDF files (pdfinfo, pdftotext) and preview pictures.
#include <gtest/gtest.h>

#include <NyxPrintXIds.h>
#include <ctlbase.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <gdi/gdiextra.h>
#include <ole/control.h>
#include <ole/proppage.h>
#include <ole2.h>
#include <notelib.h>
#include <notelib/mrkprotocol.h>
#include <png.h>
#include <win32/systest.h>
#include <windows.h>

#include <IPanApp.h>
#include <afxresponder.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using ole::Variant;

namespace {

// The identifier of the print button on the framed preview's bar. The preview test searches the
// control's child windows for it, so it must equal the id the control gives that button.
constexpr int AFX_ID_PREVIEW_PRINT_BUTTON = 0xE304;
// What the print sheet answers when its select-region button closed it.
constexpr INT_PTR kSelectRegionAnswer = 6114;

// ---- the host window ------------------------------------------------------------------------------

struct HostState {
  // Answers the extents and range questions. OpenDocument sets it, so a print needs a document
  // opened first; SetUp clears it together with the rest of the struct.
  HWND engine = nullptr;
  // Counts per message. Reading a message that was not asked yet through operator[] adds an entry
  // with 0, so a test can compare without looking the key up first.
  std::map<UINT, int> asked;
  bool haveRegion = false;      // a print region was dragged in the view
  tagPAN_Rect region{};
  // One entry per message, in order: 0 when the view leaves region selection, 1 when it enters it.
  std::vector<WPARAM> selectRegion;  // what region selection was told
  bool overlay = false;         // the view has an overlay document
  std::vector<DWORD> overlayFlags;
};
// Global because HostProc is a plain window procedure with no pointer to the running test. SetUp
// replaces it whole, so counts and window handles of one test don't reach the next.
HostState g_host;

// Plays the viewer around the control. Answers go back through pointers carried in the message
// parameters, which works because SendMessage returns only after the procedure has run. Everything
// outside the ten questions goes to the default procedure.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // The range test needs the question messages to stay contiguous, with IS3D the lowest and
  // RENDEROVERLAYS the highest.
  if (msg >= WM_NYX_PRINTVIEW_IS3D && msg <= WM_NYX_PRINTVIEW_RENDEROVERLAYS) {
    ++g_host.asked[msg];
    switch (msg) {
      case WM_NYX_PRINTVIEW_IS3D:
      case WM_NYX_PRINTVIEW_UNITS:
        *reinterpret_cast<int32_t*>(w) = 0;
        break;
      // The extents and the four ranges get the same answer, the engine's page size. The pointer
      // that arrives in the first parameter is passed on as the engine's second one, so the engine
      // writes straight into the asker's rectangle.
      case WM_NYX_PRINTVIEW_EXTENTS:
      case WM_NYX_PRINTVIEW_RANGE0:
      case WM_NYX_PRINTVIEW_RANGE1:
      case WM_NYX_PRINTVIEW_RANGE2:
      case WM_NYX_PRINTVIEW_RANGE3:
        // The document's extents, as the viewer's view knows them.
        SendMessageA(g_host.engine, PAN_CTLM_GETPAGESIZE, 0, (LPARAM)w);
        break;
      // The first parameter points to the yes or no flag, the second to the rectangle. The
      // rectangle is written only along with a 1, so with a 0 the asker's rectangle keeps what it
      // held.
      case WM_NYX_PRINTVIEW_GETREGION:
        *reinterpret_cast<int32_t*>(w) = g_host.haveRegion ? 1 : 0;
        if (g_host.haveRegion) *reinterpret_cast<tagPAN_Rect*>(l) = g_host.region;
        break;
      case WM_NYX_PRINTVIEW_SELECTREGION:
        g_host.selectRegion.push_back(w);
        break;
      case WM_NYX_PRINTVIEW_RENDEROVERLAYS: {
        // The overlay: a blue square in the middle of the sheet.
        auto* render = reinterpret_cast<PAN_CtlRenderOptions*>(l);
        // Recorded even when no overlay is drawn, so a test can look at the flags separately from
        // the picture.
        g_host.overlayFlags.push_back(render->dwFlags);
        if (g_host.overlay) {
          RECT r = render->rcDest;
          // The square is centred on the destination and d, half its side, is a tenth of the
          // width. For a destination 1000 wide and 800 high from the origin this gives the centre
          // (500, 400), d = 100 and a square from (400, 300) to (600, 500).
          int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, d = (r.right - r.left) / 10;
          RECT square{cx - d, cy - d, cx + d, cy + d};
          HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
          FillRect(render->hDC, &square, blue);
          // FillRect doesn't take over the brush, so it is released here for each call.
          DeleteObject(blue);
        }
        break;
      }
    }
    return NYX_PRINTVIEW_HANDLED;
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

// Returns what the command wrote to its standard output, binary bytes included. The exit status is
// dropped and a command that can't be started gives an empty string, so callers judge by the text
// alone.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Reads the count from pdfinfo's "Pages:" line. The label has six characters, hence the + 6, and
// atoi skips the blanks after it: "Pages:          5" gives 5. Without such a line, as for a
// missing file, the result is -1, which no expected count equals.
int PdfPages(const fs::path& pdf) {
  std::string info = Run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Page size of the first page in points.
bool PdfPageSize(const fs::path& pdf, double& w, double& h) {
  std::string info = Run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  // The label has ten characters, and sscanf must read both numbers: "Page size:      612 x 792
  // pts (letter)" gives w = 612 and h = 792. When the result is false, w and h don't hold a usable
  // size.
  size_t at = info.find("Page size:");
  return at != std::string::npos && std::sscanf(info.c_str() + at + 10, " %lf x %lf", &w, &h) == 2;
}

// The lone dash sends the text to standard output, where Run collects it. Text of all pages comes
// back in one string.
std::string PdfText(const fs::path& pdf) { return Run("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null"); }

// Distinct colours of a PNG picture (at most `limit` counted).
int PngColours(const fs::path& file, int limit = 16) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // From here on -1 means the picture could not be read, which fails a "at least 3 colours" check
  // just as a blank picture does.
  if (!png_image_begin_read_from_file(&image, file.c_str())) return -1;
  // Must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. libpng then converts to three bytes a pixel, whatever the
  // file holds.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  std::map<uint32_t, int> seen;
  // Red goes in the low byte, so the pixel (1, 2, 3) becomes 0x030201 and each colour has its own
  // key. The loop stops as soon as `limit` colours are found, since callers only ask for a
  // minimum.
  for (size_t i = 0; i + 2 < pixels.size() && (int)seen.size() < limit; i += 3)
    ++seen[pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16];
  return (int)seen.size();
}

// A decoded picture as packed RGB rows, top row first. One that could not be opened stays 0 by 0,
// so tests check the width before they measure anything, and Bounds then gives an empty box.
struct Picture {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  bool Load(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = (int)image.width, height = (int)image.height;
    // A row stride of 0 means rows without padding, which is what the index (y * width + x) * 3 in
    // Bounds counts on.
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  }
  // Bounding box of the pixels the test accepts; empty when none.
  template <class Test>
  RECT Bounds(Test test) const {
    // Starts inside out, so the first accepted pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}, which makes right - left the width
    // in pixels.
    RECT b{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const png_byte* p = &rgb[size_t(y * width + x) * 3];
        if (!test(p[0], p[1], p[2])) continue;
        b.left = std::min<LONG>(b.left, x), b.top = std::min<LONG>(b.top, y);
        b.right = std::max<LONG>(b.right, x + 1), b.bottom = std::max<LONG>(b.bottom, y + 1);
      }
    // Each accepted pixel makes right at least 1, so a negative value can only mean that none was
    // accepted.
    return b.right < 0 ? RECT{} : b;
  }
  // An empty box has equal sides, and one accepted pixel is enough to make right larger than left.
  template <class Test>
  bool Any(Test test) const {
    RECT b = Bounds(test);
    return b.right > b.left;
  }
};

// One page of a PDF as a picture.
Picture PdfPicture(const fs::path& pdf, int page, const fs::path& folder, int dpi = 30) {
  // The page number is in the name, so pages of one job don't overwrite each other; the same page
  // of a later job does. With -singlefile the tool writes exactly stem.png and adds no number of
  // its own. At 30 dots per inch a Letter sheet comes out as 255 x 330 pixels.
  fs::path stem = folder / ("page" + std::to_string(page));
  Picture picture;
  std::string command = "pdftoppm -r " + std::to_string(dpi) + " -singlefile -f " + std::to_string(page) + " -l " +
                        std::to_string(page) + " -png '" + pdf.string() + "' '" + stem.string() + "'";
  // When the tool fails, the picture is returned empty, with width 0.
  if (std::system(command.c_str()) == 0) picture.Load(stem.string() + ".png");
  return picture;
}

// Used to compare files byte for byte. A file that can't be opened gives an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RegistryDefault(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char value[1024] = {};
  DWORD size = sizeof value, type = 0;
  LSTATUS status = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(h);
  return status == ERROR_SUCCESS ? std::string(value) : std::string();  // a key without a value
}

// Five pages of equal size, each with a different line, so that turning a page changes the
// picture. Keep each page on a line of its own, indented by two spaces: the page range test finds
// the last page by that line break.
const char* kDocument = R"({"kind": "vector", "description": "plan", "pages": [
  {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[10, 50], [190, 50]]}]},
  {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[10, 10], [190, 90]]}]},
  {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[10, 90], [190, 10]]}]},
  {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[100, 10], [100, 90]]}]},
  {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[10, 10], [190, 10]]}]}]})";

}  // namespace

// The control library, registered once; the engine loaded once.
class ControlLibrary : public ::testing::Environment {
 public:
  // Runs once before the first test. The handle is kept open for the whole run because the fixture
  // and several tests look up entry points in it with dlsym.
  void SetUp() override {
    module = dlopen(NYXPRINTX_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(module, nullptr) << dlerror();
    ASSERT_TRUE(PAN_LoadControls("nyxtest.ini", "NYXTEST"));
  }
  // Static, so that tests can reach the handle without a pointer to the environment object, which
  // belongs to the test framework.
  static void* module;
};
void* ControlLibrary::module = nullptr;

// Gives each test its own folder, printers, settings and host window, and an event list that
// starts empty. A typical test opens a document, creates the control, writes settings, prints, and
// then looks at three things: the files in the jobs folder, the order of the events, and the log
// of message boxes.
class PrintControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the test and emptied first, so files left by an earlier run can't be counted as
    // jobs.
    dir = fs::absolute("container") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "jobs");
    fs::create_directories(dir / "config");
    // Set before the first profile value is written below, so that this test's settings start from
    // its own config folder.
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
    {
      // The inner scope closes the stream, so the file is complete before its path is handed to
      // GdiSetPrinterSettingsFile.
      std::ofstream ini(dir / "printers.ini");
      // Two printers that write into the same jobs folder. The first is the default, with Letter
      // paper and 150 dots per inch; the second has A4, 72 dots per inch and a 2 mm margin, which
      // make the paper size and band arithmetic in the tests come out in simple numbers.
      ini << "[Printers]\nDefault=Letter\nNames=Letter, Sorvano Document Converter\n\n"
          << "[Letter]\nFolder=" << (dir / "jobs").string() << "\nPaper=1\nResolution=150\nMargin=6.35\n\n"
          << "[Sorvano Document Converter]\nFolder=" << (dir / "jobs").string()
          << "\nPaper=9\nResolution=72\nMargin=2\n";
    }
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    // Registers before every test, not once per run, because the registration test ends by
    // unregistering the library and the tests may run in any order.
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(ControlLibrary::module, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    // The control's printer settings outlive its jobs: every test starts
    // on the Letter printer with its own paper.
    Set("NyxPrintOptions", "PrinterName", "Letter");
    Set("NyxPrintOptions", "PaperSize", "1");
    // No headers or footers unless a test asks for them.
    for (const char* key : {"LeftHeader", "CenterHeader", "RightHeader", "LeftFooter", "CenterFooter", "RightFooter"})
      Set("NyxPrintHeadersFooters", key, "");

    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "NyxPrintXTestHost";
    // The result is not checked: from the second test on the class already exists in this process
    // and the call fails, but the existing class has the same window procedure.
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "NyxPrintXTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 900, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    // Also forgets the engine window of the previous test, which has been destroyed by now.
    g_host = HostState{};
    // Connected before the control is created, so no event is missed. An unknown event is recorded
    // as "?", which makes the exact list comparisons fail instead of passing unseen.
    host.onEvent([this](DISPID id, std::vector<Variant>&) {
      events.push_back(id == NYXPRINTX_EVENT_ENDPRINT ? "EndPrint" : id == NYXPRINTX_EVENT_ENDPRINTPREVIEW ? "EndPrintPreview" : "?");
    });
    // The log is shared by the process; tests check its total size, so it has to start at zero.
    NyxTest_ClearMessageBoxLog();
  }
  // The modal responder goes first, because it may hold references to local variables of a test
  // body that has already ended. The control is destroyed next, while the engine window it was
  // lent and its parent frame still exist. Tests that destroyed the control themselves reach
  // host.destroy() a second time here.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    host.destroy();
    // Null in tests that open no document of their own.
    if (engine) DestroyWindow(engine);
    DestroyWindow(frame);
    GdiSetPrinterSettingsFile(nullptr);
  }

  // Writes one setting of the control's profile. Most tests call it after CreateControl and expect
  // the next print to follow it, so the settings have to be read when a job starts and not just
  // when the control is created.
  void Set(const char* section, const char* key, const std::string& value) {
    WritePrivateProfileStringA(section, key, value.c_str(), "nyxx.ini");
  }
  // A missing key reads as an empty string, the same as a key with an empty value.
  std::string Get(const char* section, const char* key) {
    char buf[512] = {};
    GetPrivateProfileStringA(section, key, "", buf, sizeof buf, "nyxx.ini");
    return buf;
  }
  // One pixel is enough for direct printing; tests that look at the preview pass a real size. An
  // ASSERT that fails in this helper leaves only the helper, and the test body goes on.
  void CreateControl(RECT rect = {0, 0, 1, 1}) {
    CLSID clsid{};
    // The empty u"" in front turns the narrow program id next to it into a UTF-16 literal when the
    // compiler joins the two.
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"" NYXPRINTX_PROGID, &clsid));
    ASSERT_EQ(S_OK, host.create(clsid, frame, rect));
  }
  // An engine window of the host showing the document.
  void OpenDocument(const std::string& json, const char* name = "plan.json") {
    // The unnamed stream is closed at the end of this statement, so the engine reads a finished
    // file.
    std::ofstream(dir / name) << json;
    PAN_CtlRect r{0, 0, 400, 300};
    engine = PAN_CreateControl(frame, 7, &r, nullptr, nullptr);
    ASSERT_TRUE(engine);
    // The path is a temporary that lives until the end of the statement, which is long enough
    // because SendMessage returns after the engine has handled the message.
    SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)(dir / name).c_str());
    ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
    // Without this HostProc would have no window to ask for the page extents.
    g_host.engine = engine;
  }
  // The result only says whether the call went through. S_OK also comes back when nothing was
  // printed, for instance for a window that is no engine, so tests must check the jobs and events
  // as well.
  HRESULT Call(DISPID id, std::vector<Variant> args) { return host.call(id, std::move(args)); }
  // Prints the engine window without markup, hence the 0 as the second window. With `direct` the
  // job starts from the stored settings; without it the print sheet opens first, and the test
  // needs a modal responder to answer it.
  HRESULT PrintIt(HWND engineWindow, bool direct) {
    return Call(NYXPRINTX_PRINTIT, {Variant(LONG((intptr_t)engineWindow), VT_I4), Variant(LONG(0), VT_I4), Variant(direct)});
  }
  // Sorted, since a directory is listed in no particular order. Tests take the last entry as the
  // newest job, which relies on job files being named so that later ones sort behind earlier ones.
  std::vector<fs::path> Jobs() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir / "jobs")) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Handles what is queued now and returns; it doesn't wait for more.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // A picture of the control's window as it is now painted.
  fs::path Snapshot() {
    // Queued messages may still change what the window shows, so they are handled first;
    // UpdateWindow then forces a pending paint before the picture is taken. Each call writes a new
    // file, so an earlier picture can still be read after a later one.
    Pump();
    UpdateWindow(host.window());
    fs::path png = dir / ("shot" + std::to_string(++shots) + ".png");
    EXPECT_TRUE(GdiRenderWindowToPng(host.window(), png.c_str()));
    return png;
  }
  // The library's application object, or null when the function isn't found. dlsym needs the
  // mangled C++ name, so "_Z9GetPanAppv" stands for GetPanApp without parameters; changing the
  // function's name or its parameters breaks the lookup.
  IPanApp* ControlApp() {
    auto get = reinterpret_cast<IPanApp* (*)()>(dlsym(ControlLibrary::module, "_Z9GetPanAppv"));
    return get ? get() : nullptr;
  }

  // The root of this test's files, with the folders "jobs" for printed files and "config" for
  // settings.
  fs::path dir;
  HWND frame = nullptr, engine = nullptr;
  ole::ControlHost host;
  std::vector<std::string> events;
  int shots = 0;
};

TEST_F(PrintControl, PrintOptionsAndOrientationGoWhereThePrintPagesLook) {
  CreateControl();
  IPanApp* app = ControlApp();
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(S_OK, Call(NYXPRINTX_ENABLEPRINTOPTIONS, {Variant(short(3)), Variant(false)}));
  // The indexes -1 and 9 name no option. The calls still succeed, and the loop below shows that
  // they disabled nothing else.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_ENABLEPRINTOPTIONS, {Variant(short(-1)), Variant(false)}));
  ASSERT_EQ(S_OK, Call(NYXPRINTX_ENABLEPRINTOPTIONS, {Variant(short(9)), Variant(false)}));
  // Option 3 is the margins page. The three spellings used in this test show that feature names
  // are compared without regard to case.
  EXPECT_EQ(app->IsFeatureDisabled("printmargins"), 1);
  EXPECT_EQ(app->IsFeatureDisabled("PRINTMARGINS"), 1);
  for (const char* other : {"PrintHeadersFooters", "PrintWatermarks", "PrintStamps", "PrintPenSettings", "PrintToFile",
                            "PrintSettings", "Print"})
    EXPECT_EQ(app->IsFeatureDisabled(other), 0) << other;
  ASSERT_EQ(S_OK, Call(NYXPRINTX_ENABLEPRINTOPTIONS, {Variant(short(3)), Variant(true)}));
  EXPECT_EQ(app->IsFeatureDisabled("PrintMargins"), 0);

  ASSERT_EQ(S_OK, Call(NYXPRINTX_SETPRINTPAGEORIENTATION, {Variant(true)}));
  // True is stored as "2" and false as "1", the values of landscape and portrait in a printer's
  // device settings.
  EXPECT_EQ(Get("NyxPrintOptions", "Orientation"), "2");
  ASSERT_EQ(S_OK, Call(NYXPRINTX_SETPRINTPAGEORIENTATION, {Variant(false)}));
  EXPECT_EQ(Get("NyxPrintOptions", "Orientation"), "1");
  // Preview commands without a preview do nothing.
  EXPECT_EQ(S_OK, Call(NYXPRINTX_PREVIEWNEXTPAGE, {}));
  EXPECT_TRUE(events.empty());
}

TEST_F(PrintControl, DirectPrintOfFivePagesWithHeadersKeepsTheEngineState) {
  OpenDocument(kDocument);
  CreateControl();
  Set("NyxPrintHeadersFooters", "LeftHeader", "Page %p of %n");
  // Printing walks through all five pages, so the window is put on page 3 first to show that it
  // comes back there.
  SendMessageA(engine, PAN_CTLM_SETPAGE, 3, 0);
  COLORREF fore = 0, back = 0;
  COLORREF grey = RGB(10, 20, 30);
  SendMessageA(engine, PAN_CTLM_SETFGBGCOLOR, 1, (LPARAM)&grey);
  // The state is read back from the engine instead of being taken from the values just sent, so
  // the comparison after the print holds whatever form the engine keeps them in.
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 0, (LPARAM)&fore);
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 1, (LPARAM)&back);
  DWORD mode = 0;
  SendMessageA(engine, PAN_CTLM_GETMODE, 0, (LPARAM)&mode);
  tagPAN_Rect extents{};
  SendMessageA(engine, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&extents);

  ASSERT_EQ(S_OK, PrintIt(engine, true));
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(PdfPages(jobs[0]), 5);
  std::string text = PdfText(jobs[0]);
  // %p becomes the page's number and %n the number of pages in the job.
  EXPECT_NE(text.find("Page 2 of 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 5 of 5"), std::string::npos);
  EXPECT_EQ(events, std::vector<std::string>{"EndPrint"});
  EXPECT_GT(g_host.asked[WM_NYX_PRINTVIEW_EXTENTS], 0);

  uint16_t page = 0;
  SendMessageA(engine, PAN_CTLM_GETPAGE, 0, (LPARAM)&page);
  EXPECT_EQ(page, 3);
  // Started at 1 while the values before started at 0, so a query that writes nothing can't look
  // like a restored colour.
  COLORREF fore2 = 1, back2 = 1;
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 0, (LPARAM)&fore2);
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 1, (LPARAM)&back2);
  EXPECT_EQ(fore2, fore);
  EXPECT_EQ(back2, back);
  DWORD mode2 = 0;
  SendMessageA(engine, PAN_CTLM_GETMODE, 0, (LPARAM)&mode2);
  EXPECT_EQ(mode2, mode);
  tagPAN_Rect extents2{};
  SendMessageA(engine, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&extents2);
  EXPECT_DOUBLE_EQ(extents2.min.x, extents.min.x);
  EXPECT_DOUBLE_EQ(extents2.max.y, extents.max.y);

  // The end of the print forgot the window: a second PrintIt without one
  // prints nothing.
  ASSERT_EQ(S_OK, PrintIt(nullptr, true));
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(PrintControl, PageRangesPrintThePagesThatExist) {
  std::string four = kDocument;
  // Makes a four-page document: the last ",\n  {" is where the fifth page begins, and everything
  // from there on is cut. That includes the closing brackets, which the next statement puts back.
  four.erase(four.rfind(",\n  {"), std::string::npos);
  four += "]}";
  OpenDocument(four);
  CreateControl();
  struct Case {
    const char* from;
    const char* to;
    int pages;
    const char* printed;  // the page numbers the sheets show, in order
  } cases[] = {{"3", "5", 2, "[3][4]"}, {"0", "2", 2, "[1][2]"}, {"2", "1", 2, "[1][2]"}};
  // "2" prints the range from FromPage to ToPage; other tests use "1" for the page the engine
  // window shows.
  Set("NyxPrintOptions", "Pages", "2");
  Set("NyxPrintHeadersFooters", "LeftHeader", "[%p]");
  size_t done = 0;
  for (const Case& c : cases) {
    Set("NyxPrintOptions", "FromPage", c.from);
    Set("NyxPrintOptions", "ToPage", c.to);
    ASSERT_EQ(S_OK, PrintIt(engine, true));
    std::vector<fs::path> jobs = Jobs();
    ASSERT_EQ(jobs.size(), ++done) << c.from << "-" << c.to;
    EXPECT_EQ(PdfPages(jobs.back()), c.pages) << c.from << "-" << c.to;
    std::string text = PdfText(jobs.back());
    // Blanks from the layout and the form feeds between pages are dropped, so that the page labels
    // of all sheets join into one string such as "[3][4]". The cast matters because isspace is
    // undefined for negative values.
    text.erase(std::remove_if(text.begin(), text.end(), [](char ch) { return std::isspace((unsigned char)ch); }),
               text.end());
    EXPECT_EQ(text, c.printed) << c.from << "-" << c.to;
  }
}

TEST_F(PrintControl, AScaleNeedingTooManySheetsPrintsFitted) {
  // One drawing unit prints as one inch.
  Set("NyxPrintOptions", "Scaling", "1");
  Set("NyxPrintOptions", "Factor1", "1");
  Set("NyxPrintOptions", "Factor2", "1");
  Set("NyxPrintOptions", "Units", "1");
  Set("NyxPrintOptions", "Pages", "1");
  OpenDocument(R"({"kind": "vector", "pages": [
    {"width": 32.2, "height": 33, "entities": [{"type": "line", "points": [[1, 1], [31, 32]]}]},
    {"width": 60, "height": 60, "entities": [{"type": "line", "points": [[1, 1], [59, 59]]}]},
    {"width": 25.5, "height": 121, "entities": [{"type": "line", "points": [[1, 1], [24, 120]]}]}]})");
  CreateControl();
  struct Case {
    int page, sheets;
  } cases[] = {{1, 20}, {2, 1}, {3, 1}};  // page 3 would take 3 x 11 = 33 sheets of Letter
  size_t done = 0;
  for (const Case& c : cases) {
    // The settings above print the page the engine window shows, so this chooses which drawing is
    // scaled.
    SendMessageA(engine, PAN_CTLM_SETPAGE, c.page, 0);
    ASSERT_EQ(S_OK, PrintIt(engine, true));
    std::vector<fs::path> jobs = Jobs();
    ASSERT_EQ(jobs.size(), ++done);
    EXPECT_EQ(PdfPages(jobs.back()), c.sheets) << "page " << c.page;
  }
}

TEST_F(PrintControl, AutoPdfPaperFollowsTheDrawingWithinTheCap) {
  Set("NyxPrintOptions", "PrinterName", "Sorvano Document Converter");
  Set("NyxPrintOptions", "PDFPAPERSIZE", "AUTO");
  struct Case {
    const char* width;
    double mmWide, mmHigh;  // expected paper without offsets; 0: only within the cap
  } cases[] = {{"5", 127, 2540}, {"0.5", 0, 0}};
  CreateControl();
  size_t done = 0;
  for (const Case& c : cases) {
    // OpenDocument overwrites `engine` and TearDown destroys just the last one, so each window is
    // destroyed before the next is made.
    if (engine) DestroyWindow(engine);
    OpenDocument(std::string(R"({"kind": "vector", "units": 2, "pages": [{"width": )") + c.width +
                 R"(, "height": 100, "entities": [{"type": "line", "points": [[0, 0], [0.5, 100]]}]}]})");
    ASSERT_EQ(S_OK, PrintIt(engine, true));
    std::vector<fs::path> jobs = Jobs();
    ASSERT_EQ(jobs.size(), ++done);
    double w = 0, h = 0;
    ASSERT_TRUE(PdfPageSize(jobs.back(), w, h));
    // About 11.34 points. The first case therefore expects 127 / 25.4 * 72 + 11.34 = 371.34 points
    // across and 7211.34 down.
    const double offset = 2 * 2 / 25.4 * 72;  // two 2 mm offsets, in points
    if (c.mmWide > 0) {
      EXPECT_NEAR(w, c.mmWide / 25.4 * 72 + offset, 1.5) << c.width;
      EXPECT_NEAR(h, c.mmHigh / 25.4 * 72 + offset, 1.5) << c.width;
    } else {
      // 3276.7 mm is 32767 tenths of a millimetre, the largest length a signed 16-bit paper size
      // can hold; it comes to about 9288.3 points.
      EXPECT_LE(h, 3276.7 / 25.4 * 72 + 0.5) << c.width;
      EXPECT_GT(w, 0);
    }
  }
}

TEST_F(PrintControl, BandedSheetsTakeMegapixelBands) {
  // A sheet of 4000 x 6000 pixels at 72 dots per inch on paper that follows
  // the drawing, rendered through memory bands.
  Set("NyxPrintOptions", "PrinterName", "Sorvano Document Converter");
  Set("NyxPrintOptions", "PDFPAPERSIZE", "AUTO");
  Set("NyxPrintOptions", "VecDirectRender", "0");
  OpenDocument(R"({"kind": "vector", "units": 1, "pages": [{"width": 55.5556, "height": 83.3333,
    "entities": [{"type": "line", "points": [[0, 0], [55, 83]]}]}]})");
  CreateControl();
  // Opening the document already sent messages to the engine, and the count below must cover the
  // print alone.
  ctlbase::test::ClearMessageLog(engine);
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  ASSERT_EQ(Jobs().size(), 1u);
  // A band holds at most 1048576 pixels. At 4000 pixels a row that is 262 whole rows, and 6000 /
  // 262 = 22.9, so 23 bands cover the sheet, with one render message for each.
  EXPECT_EQ(ctlbase::test::CountMessages(engine, PAN_CTLM_RENDERONTODC), 23);
}

TEST_F(PrintControl, OutputFileNamingTheDocumentIsRefusedAndAFileHeaderPrints) {
  OpenDocument(R"({"kind": "vector", "print": {"header": ["%%FF", "", ""]}, "pages": [
    {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[10, 50], [190, 50]]}]}]})");
  CreateControl();
  std::string before;
  {
    std::ifstream in(dir / "plan.json");
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Aims the job at the very file being printed. The content is compared before and after, to show
  // that the refusal comes before anything is written.
  Set("NyxPrintOptions", "OUTPUTFILE", (dir / "plan.json").string());
  COLORREF grey = RGB(10, 20, 30), backBefore = 0;
  SendMessageA(engine, PAN_CTLM_SETFGBGCOLOR, 1, (LPARAM)&grey);
  // Kept until the end of the test, so the last check covers the refused jobs, the printed one and
  // the one that could not start.
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 1, (LPARAM)&backBefore);
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  std::string after;
  {
    std::ifstream in(dir / "plan.json");
    after.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(after, before);
  // A refused job still reports its end, so a host that waits for the event isn't left waiting.
  EXPECT_EQ(events, std::vector<std::string>{"EndPrint"});
  // The log isn't cleared between the steps of this test: each refusal adds one box, so the
  // expected sizes run 1, 2, 3.
  EXPECT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  Set("NyxPrintOptions", "OUTPUTFILE", dir.string());  // a folder
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(NyxTest_MessageBoxLog().size(), 2u);

  // A file of its own: the job lands there; the file's own header "%%FF"
  // fills the "%F" field and prints as "%FF".
  fs::path out = dir / "out.pdf";
  Set("NyxPrintOptions", "OUTPUTFILE", out.string());
  Set("NyxPrintHeadersFooters", "LeftHeader", "<%F>");
  // %p is filled in and gives "DRAFT 1", while %F must vanish; the check for "DRAFT 1%" would find
  // a field that was left in the text.
  Set("NyxPrintWaterMark", "Text", "DRAFT %p%F");  // the watermark has no file field
  Set("NyxPrintWaterMark", "Layout", "1");
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(PdfPages(out), 1);
  EXPECT_NE(PdfText(out).find("<%FF>"), std::string::npos) << PdfText(out);
  EXPECT_NE(PdfText(out).find("DRAFT 1"), std::string::npos) << PdfText(out);
  EXPECT_EQ(PdfText(out).find("DRAFT 1%"), std::string::npos) << PdfText(out);
  // With an output file set, the printer's own folder gets nothing.
  EXPECT_TRUE(Jobs().empty());
  // No file with the extension .part may be left beside the finished one.
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().extension() == ".part", false) << e.path();

  // A file that cannot be started: the job says so and still ends.
  events.clear();
  Set("NyxPrintOptions", "OUTPUTFILE", (dir / "no such folder" / "out.pdf").string());
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  EXPECT_EQ(events, std::vector<std::string>{"EndPrint"});
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 3u);
  EXPECT_EQ(NyxTest_MessageBoxLog().back().text, "Failed to start the print job.");
  // The missing folder isn't created on the way to the failure.
  EXPECT_FALSE(fs::exists(dir / "no such folder"));
  COLORREF back = 0;
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 1, (LPARAM)&back);
  EXPECT_EQ(back, backBefore) << "the engine window's state came back";
}

TEST_F(PrintControl, ProfilePrinterValuesAreTakenOnlyWhenThePrinterCanUseThem) {
  OpenDocument(R"({"kind": "vector", "pages": [
    {"width": 100, "height": 200, "entities": [{"type": "line", "points": [[10, 10], [90, 190]]}]}]})");
  CreateControl();
  struct Case {
    const char* paper;
    const char* orientation;
    double w, h;  // points
  } cases[] = {{"65545", "65538", 612, 792},  // 16-bit wraps of A4 and landscape: the Letter stays
               {"9", "1", 595.3, 841.9},       // A4, which the printer lists
               {"70", "1", 595.3, 841.9}};      // no such paper: the A4 chosen before stays
  size_t done = 0;
  for (const Case& c : cases) {
    Set("NyxPrintOptions", "PaperSize", c.paper);
    Set("NyxPrintOptions", "PageOrient", c.orientation);
    Set("NyxPrintOptions", "Orientation", c.orientation);
    ASSERT_EQ(S_OK, PrintIt(engine, true));
    std::vector<fs::path> jobs = Jobs();
    ASSERT_EQ(jobs.size(), ++done);
    double w = 0, h = 0;
    ASSERT_TRUE(PdfPageSize(jobs.back(), w, h));
    EXPECT_NEAR(w, c.w, 1) << c.paper;
    EXPECT_NEAR(h, c.h, 1) << c.paper;
  }
}

TEST_F(PrintControl, OnlyEngineWindowsAndFilesThatOpenArePrinted) {
  OpenDocument(kDocument);
  CreateControl();
  // The host's own window is no engine window.
  ASSERT_EQ(S_OK, PrintIt(frame, true));
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTFILE, {Variant((dir / "missing.json").string()), Variant(true)}));
  EXPECT_TRUE(Jobs().empty());
  // Neither call began a job, so there is no end to report either, unlike the refused output file,
  // where the job had already begun.
  EXPECT_TRUE(events.empty());
  // Here the control opens the file itself; the test's engine window isn't passed.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTFILE, {Variant((dir / "plan.json").string()), Variant(true)}));
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(PdfPages(Jobs()[0]), 5);
  EXPECT_EQ(events, std::vector<std::string>{"EndPrint"});
}

TEST_F(PrintControl, PreviewWithoutFrameShowsThePageAndPrintsOnce) {
  OpenDocument(kDocument);
  CreateControl(RECT{0, 0, 600, 800});
  // The last two arguments are `direct`, which skips the print sheet, and whether the preview gets
  // a frame with its bar.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTPREVIEW, {Variant(LONG((intptr_t)engine), VT_I4), Variant(LONG(0), VT_I4),
                                                Variant(true), Variant(false)}));
  Pump();
  UpdateWindow(host.window());
  fs::path png = dir / "preview.png";
  ASSERT_TRUE(GdiRenderWindowToPng(host.window(), png.c_str()));
  EXPECT_GE(PngColours(png), 3) << "ground, paper and drawing";
  EXPECT_TRUE(events.empty());
  // Turning the page first shows that the print takes the whole document and not just the page in
  // view.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWNEXTPAGE, {}));
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWPRINT, {}));
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(PdfPages(jobs[0]), 5);
  // Printing from the preview also closes it, and the end of the job is reported before the end of
  // the preview.
  EXPECT_EQ(events, (std::vector<std::string>{"EndPrint", "EndPrintPreview"}));
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
  // A second print after the preview closed has nothing to print.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWPRINT, {}));
  EXPECT_EQ(Jobs().size(), 1u);

  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTPREVIEW, {Variant(LONG((intptr_t)engine), VT_I4), Variant(LONG(0), VT_I4),
                                                Variant(true), Variant(true)}));
  Pump();
  // The frame carries the preview's bar with its buttons in the control.
  struct Find {
    int id;
    HWND found;
  } print{AFX_ID_PREVIEW_PRINT_BUTTON, nullptr};
  // EnumChildWindows also visits children of children, so the button is found inside the bar. The
  // callback can't capture variables because it must be a plain function pointer; the id and the
  // result travel through the second parameter. Returning TRUE goes on to the next window.
  EnumChildWindows(host.window(), [](HWND h, LPARAM l) {
    auto* f = reinterpret_cast<Find*>(l);
    if (GetDlgCtrlID(h) == f->id) f->found = h;
    return TRUE;
  }, (LPARAM)&print);
  ASSERT_TRUE(print.found);
  char caption[64] = {};
  GetWindowTextA(print.found, caption, sizeof caption);
  EXPECT_STREQ(caption, "Print");
  ASSERT_TRUE(GdiRenderWindowToPng(host.window(), (dir / "framed.png").c_str()));
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWCLOSE, {}));
  // Closing the preview without printing raises the same two events; the unchanged number of jobs
  // is what tells the cases apart.
  EXPECT_EQ(events, (std::vector<std::string>{"EndPrint", "EndPrintPreview", "EndPrint", "EndPrintPreview"}));
  EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(PrintControl, CancelledDialogsEndTheJobWithoutPrinting) {
  OpenDocument(kDocument);
  CreateControl(RECT{0, 0, 400, 500});
  COLORREF back = 0;
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 1, (LPARAM)&back);
  int asked = 0;
  // Stands in for the user at every modal dialog and counts them, so the test also notices a
  // dialog that opens too often or not at all.
  AfxSetModalResponder([&](CWnd*) {
    ++asked;
    return (INT_PTR)IDCANCEL;
  });
  // Print to file: the file dialog is cancelled, the job still ends.
  Set("NyxPrintOptions", "PrintToFile", "1");
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Jobs().empty());
  // The file dialog comes after the job has begun, so its cancellation ends the job with an event.
  // Cancelling the print sheet, further down, comes before a job begins and raises none.
  EXPECT_EQ(events, std::vector<std::string>{"EndPrint"});
  COLORREF after = 1;
  SendMessageA(engine, PAN_CTLM_GETFGBGCOLOR, 1, (LPARAM)&after);
  EXPECT_EQ(after, back);
  // Turned off again, so that the dialogs counted from here on are print sheets and no file
  // dialogs.
  Set("NyxPrintOptions", "PrintToFile", "0");

  // The print sheet cancelled: nothing is printed and no job began.
  events.clear();
  ASSERT_EQ(S_OK, PrintIt(engine, false));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(Jobs().empty());
  EXPECT_TRUE(events.empty());

  // A preview whose sheet is cancelled closes at once.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTPREVIEW, {Variant(LONG((intptr_t)engine), VT_I4), Variant(LONG(0), VT_I4),
                                                Variant(false), Variant(true)}));
  EXPECT_EQ(asked, 3);
  // The preview had been opened by the time its sheet was cancelled, so both ends are reported, in
  // the same order as after a normal close.
  EXPECT_EQ(events, (std::vector<std::string>{"EndPrint", "EndPrintPreview"}));
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());

  // Accepted, the sheet's choices print.
  AfxSetModalResponder([&](CWnd*) {
    ++asked;
    return (INT_PTR)IDOK;
  });
  ASSERT_EQ(S_OK, PrintIt(engine, false));
  EXPECT_EQ(asked, 4);
  ASSERT_EQ(Jobs().size(), 1u);
}

TEST_F(PrintControl, MarkupPrintsOnTheSheetAndItsNotesOnSheetsOfTheirOwn) {
  OpenDocument(R"({"kind": "vector", "pages": [
    {"width": 200, "height": 100, "entities": [{"type": "line", "points": [[10, 50], [190, 50]]}]}]})");
  ASSERT_TRUE(LoadMarkupControl());
  HWND markup = CreateMarkupCtl(frame, 0, 0, 400, 300);
  ASSERT_TRUE(markup);
  SendMessageA(markup, MRK_CTLM_NEWMARKUP, 0, 0);
  SendMessageA(markup, MRK_CTLM_SETPAGE, 0, 0);
  MRK_CtlEntity box{};
  box.nKind = MRK_KIND_BOX;
  box.crColor = RGB(255, 0, 0);
  box.dLineWidth = -2;
  box.nPoints = 2;
  box.points[0] = {60, 30, 0};
  box.points[1] = {140, 70, 0};
  // The returned id is what the note attaches itself to, so the box must be added first; 0 means
  // it was not added.
  int32_t boxId = (int32_t)SendMessageA(markup, MRK_CTLM_ADDENTITY, 0, (LPARAM)&box);
  ASSERT_NE(boxId, 0);
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  note.nAttachTo = boxId;
  note.textPos = {140, 70, 0};
  // A local array because the label field takes a pointer to writable characters. It stays in
  // scope for the rest of the test.
  char label[] = "Check the outlet";
  note.pszLabel = label;
  ASSERT_NE(SendMessageA(markup, MRK_CTLM_ADDENTITY, 0, (LPARAM)&note), 0);
  CreateControl();
  Set("NyxPrintOptions", "PrintNotes", "1");
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTIT, {Variant(LONG((intptr_t)engine), VT_I4), Variant(LONG((intptr_t)markup), VT_I4),
                                           Variant(true)}));
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(PdfPages(jobs[0]), 2) << "the drawing's sheet and a sheet of notes";
  // The leading :: is needed: inside a test body the plain name Run finds the private member
  // function of the test framework's base class.
  std::string notes = ::Run("pdftotext -f 2 -l 2 '" + jobs[0].string() + "' - 2>/dev/null");
  EXPECT_NE(notes.find("Check the outlet"), std::string::npos) << notes;
  // The markup's red box is on the drawing's sheet.
  ASSERT_EQ(0, std::system(("pdftoppm -r 30 -f 1 -l 1 -png '" + jobs[0].string() + "' '" + (dir / "sheet").string() + "'").c_str()));
  fs::path picture;
  // Without -singlefile the tool adds a page number to the name, and how many digits it uses
  // depends on the document, so the picture is looked up by its prefix.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("sheet", 0) == 0) picture = e.path();
  ASSERT_FALSE(picture.empty());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  bool red = false;
  // The limits leave room for smoothed edges; the drawing's own line is not red, so one such pixel
  // can only come from the markup.
  for (size_t i = 0; i + 2 < pixels.size() && !red; i += 3) red = pixels[i] > 200 && pixels[i + 1] < 80 && pixels[i + 2] < 80;
  EXPECT_TRUE(red);
  // The control was lent the markup window, so it goes first. TearDown doesn't know about this
  // window, which is why the test destroys it itself.
  host.destroy();
  DestroyWindow(markup);
}

TEST_F(PrintControl, RegistrationNamesTheLibraryAndThePathTakesItsFolderOnce) {
  const std::string clsid = ole::GuidToString(CLSID_NyxPrintXCtrl);
  std::string library = RegistryDefault("CLSID\\" + clsid + "\\InprocServer32");
  // Just the file names are compared, since the registered path and the one used for loading may
  // be written differently.
  EXPECT_EQ(fs::path(library).filename(), fs::path(NYXPRINTX_LIBRARY).filename());
  EXPECT_EQ(RegistryDefault(NYXPRINTX_PROGID "\\CLSID"), clsid);
  // The status bits are stored as decimal text: 0x20191 is written as "131473".
  EXPECT_EQ(RegistryDefault("CLSID\\" + clsid + "\\MiscStatus\\1"), std::to_string(0x20191));
  EXPECT_EQ(RegistryDefault("CLSID\\" + clsid + "\\TypeLib"), ole::GuidToString(LIBID_NYXPRINTXLib));
  EXPECT_NE(RegistryDefault("CLSID\\" + clsid + "\\Control"), "<none>");

  // The library's folder goes in front of the search path once, however
  // many controls there are, and comes off after the last one.
  const std::string before = getenv("PATH") ? getenv("PATH") : "";
  const std::string folder = fs::path(library).parent_path().string();
  CreateControl();

  // Its type library names the methods, the events and the help file.
  ole::ComPtr<ITypeInfo> info, events;
  ASSERT_EQ(S_OK, host.dispatch()->GetTypeInfo(0, 0, info.put()));
  BSTR name = nullptr, help = nullptr;
  ASSERT_EQ(S_OK, info->GetDocumentation(NYXPRINTX_ENABLEPRINTOPTIONS, &name, nullptr, nullptr, &help));
  // adopt takes ownership of the string and frees it, which is why `name` can be filled again
  // below.
  EXPECT_EQ(ole::Bstr::adopt(name).utf8(), "EnablePrintOptions");
  EXPECT_EQ(ole::Bstr::adopt(help).utf8(), "NyxPrintX.hlp");
  ASSERT_EQ(S_OK, ole::GetEventInterfaceInfo(host.object(), events.put()));
  ASSERT_EQ(S_OK, events->GetDocumentation(NYXPRINTX_EVENT_ENDPRINT, &name, nullptr, nullptr, nullptr));
  EXPECT_EQ(ole::Bstr::adopt(name).utf8(), "EndPrint");
  ole::ControlHost second;
  CLSID id{};
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"" NYXPRINTX_PROGID, &id));
  ASSERT_EQ(S_OK, second.create(id, frame, RECT{0, 0, 1, 1}));
  EXPECT_EQ(std::string(getenv("PATH")), folder + ":" + before);
  second.destroy();
  // The first control is still alive, so the folder has to stay until host.destroy() below.
  EXPECT_EQ(std::string(getenv("PATH")), folder + ":" + before);
  host.destroy();
  EXPECT_EQ(std::string(getenv("PATH")), before);

  // Leaves the library unregistered; the next test's SetUp registers it again.
  auto unreg = reinterpret_cast<HRESULT (*)()>(dlsym(ControlLibrary::module, "DllUnregisterServer"));
  ASSERT_NE(unreg, nullptr);
  ASSERT_EQ(unreg(), S_OK);
  EXPECT_EQ(RegistryDefault("CLSID\\" + clsid + "\\InprocServer32"), "<none>");
  EXPECT_EQ(RegistryDefault(NYXPRINTX_PROGID "\\CLSID"), "<none>");
}

TEST_F(PrintControl, TheHostLendsItsRegionAndDrawsItsOverlays) {
  // Two lines far apart; the region the user dragged holds only the left one.
  OpenDocument(R"({"kind": "vector", "pages": [{"width": 200, "height": 100, "entities": [
    {"type": "line", "width": 1, "points": [[10, 20], [60, 80]]},
    {"type": "line", "width": 1, "points": [[150, 20], [190, 80]]}]}]})");
  CreateControl();
  Set("NyxPrintOptions", "Pages", "1");
  // Prints the region the host lends. In order it runs from (0, 0) to (100, 100), which holds the
  // line from x = 10 to 60 and leaves out the one from 150 to 190.
  Set("NyxPrintOptions", "Area", "3");
  g_host.haveRegion = true;
  g_host.region = {{100, 100, 0}, {0, 0, 0}};  // dragged from the top right: the control puts it in order
  g_host.overlay = true;
  int asked = 0;
  AfxSetModalResponder([&](CWnd*) {
    ++asked;
    return (INT_PTR)IDOK;
  });
  ASSERT_EQ(S_OK, PrintIt(engine, false));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g_host.selectRegion, std::vector<WPARAM>{0}) << "region selection left before the sheet";
  EXPECT_GT(g_host.asked[WM_NYX_PRINTVIEW_IS3D], 0);
  ASSERT_FALSE(g_host.overlayFlags.empty());
  EXPECT_TRUE(g_host.overlayFlags[0] & 0x20000) << "overlays render as printing";
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  Picture sheet = PdfPicture(jobs[0], 1, dir);
  ASSERT_GT(sheet.width, 0);
  // The overlay's square in the middle.
  RECT blue = sheet.Bounds([](int r, int g, int b) { return b > 200 && r < 80 && g < 80; });
  EXPECT_NEAR((blue.left + blue.right) / 2.0, sheet.width / 2.0, sheet.width * 0.05);
  // The region fills the sheet: the left line reaches across most of it,
  // and the right one is not printed.
  RECT dark = sheet.Bounds([](int r, int g, int b) { return r < 200 && std::abs(r - b) < 30 && std::abs(g - b) < 30; });
  // The left line spans 50 of the region's 100 units, about half the width. If the whole page were
  // printed it would span 50 of 200, a quarter, so a third separates the two.
  EXPECT_GT(dark.right - dark.left, sheet.width / 3) << "the region is fitted to the sheet";

  // The sheet's select-region button: the view goes into region
  // selection and nothing is printed.
  AfxSetModalResponder([&](CWnd*) {
    ++asked;
    return kSelectRegionAnswer;
  });
  events.clear();
  g_host.selectRegion.clear();
  ASSERT_EQ(S_OK, PrintIt(engine, false));
  EXPECT_EQ(asked, 2);
  // The 0 comes before the sheet opens, as in the first print; the 1 follows the button and puts
  // the view into region selection.
  EXPECT_EQ(g_host.selectRegion, (std::vector<WPARAM>{0, 1}));
  EXPECT_EQ(Jobs().size(), 1u);
  EXPECT_TRUE(events.empty());
}

TEST_F(PrintControl, StampsPrintOnThePagesTheirKindNames) {
  OpenDocument(kDocument);
  std::ofstream(dir / "stamp.json") << R"({"kind": "vector", "pages": [{"width": 10, "height": 10, "entities": [
    {"type": "polygon", "color": "#00c000", "fill": "#00c000", "points": [[0, 0], [10, 0], [10, 10], [0, 10]]}]}]})";
  CreateControl();
  Set("NyxPrintOptions", "Pages", "2");
  Set("NyxPrintOptions", "FromPage", "1");
  Set("NyxPrintOptions", "ToPage", "3");
  // Kind 0: the first page only, in the top left inch; a missing file is
  // left out; kind 1: the pages after the first, in the next inch.
  struct Stamp {
    int kind;
    std::string file;
    double x;
  } stamps[] = {{0, (dir / "stamp.json").string(), 1}, {2, (dir / "none.json").string(), 3}, {1, (dir / "stamp.json").string(), 5}};
  // Must agree with the number of entries written below, which are numbered from 0.
  Set("NyxPrintStamp", "NumberOfStamp", "3");
  for (int i = 0; i < 3; ++i) {
    // Builds names such as "Stamp_entry_Posx_0": the field with its underscores, then the entry's
    // number.
    auto key = [&](const char* what) { return "Stamp_entry" + std::string(what) + std::to_string(i); };
    Set("NyxPrintStamp", key("_Units_").c_str(), "0");
    Set("NyxPrintStamp", key("_Posx_").c_str(), std::to_string(stamps[i].x));
    Set("NyxPrintStamp", key("_Posy_").c_str(), "1");
    Set("NyxPrintStamp", key("_Sizex_").c_str(), "1");
    Set("NyxPrintStamp", key("_Sizey_").c_str(), "1");
    Set("NyxPrintStamp", key("_PageChoice_").c_str(), std::to_string(stamps[i].kind));
    Set("NyxPrintStamp", key("_Filename_").c_str(), stamps[i].file);
  }
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(PdfPages(jobs[0]), 3);
  // The stamp's colour #00c000 is (0, 192, 0), and nothing else in the document is green.
  auto green = [](int r, int g, int b) { return g > 150 && r < 80 && b < 80; };
  RECT found[3];
  for (int page = 1; page <= 3; ++page) {
    // At 20 dots per inch a stamp of one inch is about 20 pixels wide, so the tolerance of 2 below
    // is a tenth of an inch.
    found[page - 1] = PdfPicture(jobs[0], page, dir, 20).Bounds(green);
    ASSERT_GT(found[page - 1].right, found[page - 1].left) << "page " << page;
  }
  // One square stamp on each page: the first page's an inch in, the
  // others' further right.
  int side = found[0].right - found[0].left;
  EXPECT_NEAR(found[0].bottom - found[0].top, side, 2);
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(found[i].right - found[i].left, side, 2) << "page " << i + 1;
    // The first stamp covers inches 1 to 2, so its right edge plus one side is at 3. The other
    // pages' stamp starts at 5, well past that.
    EXPECT_GT(found[i].left, found[0].right + side) << "page " << i + 1;
  }
}

TEST_F(PrintControl, TheWatermarkLiesTranslucentAlongTheDiagonal) {
  OpenDocument(R"({"kind": "vector", "pages": [{"width": 100, "height": 200, "entities": [
    {"type": "polygon", "fill": "#000000", "points": [[0, 0], [100, 0], [100, 200], [0, 200]]}]}]})");
  CreateControl();
  // The raw backslash and n are stored as two characters, because a profile value has to fit on
  // one line; the control turns them into a line break.
  Set("NyxPrintWaterMark", "Text", "CONFIDENTIAL\\nCOPY");
  Set("NyxPrintWaterMark", "Layout", "0");
  Set("NyxPrintWaterMark", "TextColor", "255,0,0");
  // The fields follow the order of a LOGFONT: the height of -60 asks for characters 60 units high,
  // and 700 is the weight of bold.
  Set("NyxPrintWaterMark", "LogFont", "-60,0,0,0,700,0,0,0,0,0,0,0,0");
  ASSERT_EQ(S_OK, PrintIt(engine, true));
  std::vector<fs::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // Turned text comes out a letter a line.
  std::string text = ::Run("pdftotext -raw '" + jobs[0].string() + "' - 2>/dev/null");
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace((unsigned char)c); }), text.end());
  EXPECT_NE(text.find("CONFIDENTIAL"), std::string::npos) << text;
  EXPECT_NE(text.find("COPY"), std::string::npos) << text;
  Picture sheet = PdfPicture(jobs[0], 1, dir, 40);
  ASSERT_GT(sheet.width, 0);
  // Over the black drawing the red shows half: on top, and translucent.
  RECT half = sheet.Bounds([](int r, int g, int b) { return r > 90 && r < 170 && g < 40 && b < 40; });
  ASSERT_GT(half.right, half.left) << "a translucent watermark over the drawing";
  EXPECT_FALSE(sheet.Any([](int r, int g, int b) { return r > 220 && g < 60 && b < 60; })) << "no opaque red";
  // Along the diagonal of the portrait sheet, about its middle.
  EXPECT_GT(half.bottom - half.top, sheet.height / 3);
  EXPECT_GT(half.right - half.left, sheet.width / 3);
  EXPECT_NEAR((half.left + half.right) / 2.0, sheet.width / 2.0, sheet.width * 0.15);
  EXPECT_NEAR((half.top + half.bottom) / 2.0, sheet.height / 2.0, sheet.height * 0.15);
}

TEST_F(PrintControl, PreviewCommandsPageZoomAndClose) {
  OpenDocument(kDocument);
  CreateControl(RECT{0, 0, 600, 800});
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PRINTPREVIEW, {Variant(LONG((intptr_t)engine), VT_I4), Variant(LONG(0), VT_I4),
                                                Variant(true), Variant(false)}));
  // Pictures are compared as whole files, so the same view has to be painted identically each time
  // for the checks on going back to hold.
  auto picture = [&] { return FileBytes(Snapshot()); };
  const std::string first = picture();
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWNEXTPAGE, {}));
  const std::string second = picture();
  EXPECT_NE(second, first) << "the next page shows another drawing";
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWPREVPAGE, {}));
  EXPECT_EQ(picture(), first);
  // The command switches between one page and two, so a second call brings the first picture back.
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWNUMPAGE, {}));
  const std::string two = picture();
  EXPECT_NE(two, first) << "two pages side by side";
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWNUMPAGE, {}));
  EXPECT_EQ(picture(), first);
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWZOOMIN, {}));
  const std::string zoomed = picture();
  EXPECT_NE(zoomed, first);
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWZOOMOUT, {}));
  EXPECT_EQ(picture(), first);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWCLOSE, {}));
  EXPECT_EQ(events, (std::vector<std::string>{"EndPrint", "EndPrintPreview"}));
  // Closing reports the end of a job although nothing was printed.
  EXPECT_TRUE(Jobs().empty());
  // The engine window shows its page again.
  uint16_t page = 0;
  SendMessageA(engine, PAN_CTLM_GETPAGE, 0, (LPARAM)&page);
  EXPECT_EQ(page, 1);
}

TEST_F(PrintControl, ThePropertiesVerbShowsTheEmptyPageAndTheAboutBoxItsDialog) {
  const std::string page = ole::GuidToString(CLSID_NyxPrintXPropPage);
  EXPECT_EQ(fs::path(RegistryDefault("CLSID\\" + page + "\\InprocServer32")).filename(),
            fs::path(NYXPRINTX_LIBRARY).filename());
  EXPECT_EQ(RegistryDefault("CLSID\\" + page), "NyxPrintX Property Page");
  EXPECT_EQ(RegistryDefault("CLSID\\" + page + "\\ProgID"), "<none>");
  CreateControl(RECT{0, 0, 200, 100});
  ole::ComPtr<ISpecifyPropertyPages> specify = ole::ComPtr<IUnknown>(host.object()).as<ISpecifyPropertyPages>();
  ASSERT_TRUE(specify);
  CAUUID pages{};
  ASSERT_EQ(S_OK, specify->GetPages(&pages));
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_EQ(pages.pElems[0], CLSID_NyxPrintXPropPage);
  // GetPages hands the array over to its caller, who frees it.
  CoTaskMemFree(pages.pElems);

  int shown = 0;
  bool controlEnabled = true;
  std::string title;
  // Takes the place of the user while the property frame is open. What holds only during that
  // time, such as the disabled control, has to be noted in here and checked afterwards.
  ole::SetPropertyFrameResponder([&](HWND frame, const std::vector<IPropertyPage*>& active) {
    ++shown;
    controlEnabled = IsWindowEnabled(host.window());
    EXPECT_EQ(active.size(), 1u);
    // The check above doesn't stop the callback, so this keeps active[0] from being read on an
    // empty list.
    if (active.empty()) return false;
    PROPPAGEINFO info{};
    EXPECT_EQ(S_OK, active[0]->GetPageInfo(&info));
    title = ole::Utf16ToUtf8(ole::Utf16View(info.pszTitle));
    // The title was allocated for the caller, so it is copied first and then freed.
    CoTaskMemFree(info.pszTitle);
    EXPECT_EQ(active[0]->IsPageDirty(), S_FALSE) << "the page has nothing to change";
    // The page is a window inside the frame.
    EXPECT_TRUE(GetWindow(frame, GW_CHILD));
    return true;
  });
  EXPECT_EQ(S_OK, host.verb(OLEIVERB_PROPERTIES));
  // Removed at once, as the callback refers to local variables of this test.
  ole::SetPropertyFrameResponder(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(title, "General");
  EXPECT_FALSE(controlEnabled) << "the control is modal while its pages show";
  EXPECT_TRUE(IsWindowEnabled(host.window()));

  std::string about;
  AfxSetModalResponder([&](CWnd* dialog) {
    char caption[128] = {};
    GetWindowTextA(dialog->GetSafeHwnd(), caption, sizeof caption);
    about = caption;
    return (INT_PTR)IDOK;
  });
  ASSERT_EQ(S_OK, Call(DISPID_ABOUTBOX, {}));
  EXPECT_EQ(about, "About NyxPrintX");
  EXPECT_TRUE(events.empty());
}

TEST_F(PrintControl, APreviewOfAFileClosesTheOneBefore) {
  CreateControl(RECT{0, 0, 600, 800});
  std::ofstream(dir / "one.json") << kDocument;
  std::ofstream(dir / "two.json") << R"({"kind": "vector", "pages": [{"width": 100, "height": 200, "entities": [
    {"type": "polygon", "fill": "#000000", "points": [[10, 10], [90, 10], [90, 190], [10, 190]]}]}]})";
  auto preview = [&](const char* name) {
    return Call(NYXPRINTX_PRINTPREVIEWFILE, {Variant((dir / name).string()), Variant(true), Variant(false)});
  };
  auto picture = [&] { return Snapshot(); };
  ASSERT_EQ(S_OK, preview("missing.json"));
  // A file that can't be opened leaves the control without a preview; this picture is the
  // reference for the next step.
  const std::string empty = FileBytes(picture());
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(S_OK, preview("one.json"));
  fs::path first = picture();
  EXPECT_NE(FileBytes(first), empty) << "the first file's page shows";
  EXPECT_GE(PngColours(first), 3);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(S_OK, preview("two.json"));
  // Opening the second file ends the first preview, which raises its two events. The second
  // preview raises its own when it is closed below.
  EXPECT_EQ(events, (std::vector<std::string>{"EndPrint", "EndPrintPreview"}));
  fs::path second = picture();
  EXPECT_NE(FileBytes(second), FileBytes(first)) << "the second file's page shows";
  ASSERT_EQ(S_OK, Call(NYXPRINTX_PREVIEWCLOSE, {}));
  EXPECT_EQ(events, (std::vector<std::string>{"EndPrint", "EndPrintPreview", "EndPrint", "EndPrintPreview"}));
  EXPECT_TRUE(Jobs().empty());
}

// The framework takes its own options out of the argument list first. It also takes ownership of
// the environment object and deletes it, so nothing is freed here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ControlLibrary);
  return RUN_ALL_TESTS();
}
