// The entity lister against a real engine window: the engine opens the
// drawing, answers the box hit request with the drawing's entities and
// highlights them while the report dialog is open.
#include <gtest/gtest.h>

#include <afxresponder.h>
#include <afxwin.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <win32/systest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entlister.h"
#include "host.h"

namespace fs = std::filesystem;
using namespace listertest;

namespace {

// A DXF with handles: a LINE, a POLYLINE of two vertices far from it, and a
// CIRCLE.
const char* const kDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$HANDLING\n70\n1\n9\n$HANDSEED\n5\n100\n"
    "9\n$EXTMIN\n10\n0\n20\n0\n30\n0\n9\n$EXTMAX\n10\n100\n20\n100\n30\n0\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n5\n20\n8\n0\n10\n10\n20\n20\n30\n0\n11\n30\n21\n40\n31\n0\n"
    "0\nPOLYLINE\n5\n21\n8\n0\n66\n1\n70\n0\n10\n0\n20\n0\n30\n0\n"
    "0\nVERTEX\n5\n22\n8\n0\n10\n70\n20\n70\n30\n0\n"
    "0\nVERTEX\n5\n23\n8\n0\n10\n90\n20\n80\n30\n0\n"
    "0\nSEQEND\n5\n24\n8\n0\n"
    "0\nCIRCLE\n5\n25\n8\n0\n10\n85\n20\n20\n30\n0\n40\n5\n"
    "0\nENDSEC\n0\nEOF\n";

// Scripted answers for the pick messages. Rectangles are in the view's client pixels and are
// handed out in order; pickCalls is both the next index and the number of picks answered.
struct View {
  std::vector<RECT> picks;
  size_t pickCalls = 0;
  std::vector<std::string> status;
};
// A window procedure gets no fixture pointer, so ViewProc reaches the running test's View through
// this. While it is null, ViewProc passes everything to DefWindowProcA.
View* g_view = nullptr;

LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_view && msg == entlister::kSetStatusTextMessage) {
    g_view->status.push_back(reinterpret_cast<const char*>(lp));
    return 1;
  }
  if (g_view && msg == entlister::kPickRectMessage) {
    // Once the script is used up the answer is 0, the RECT stays untouched and pickCalls no longer
    // grows.
    if (g_view->pickCalls >= g_view->picks.size()) return 0;
    *reinterpret_cast<RECT*>(lp) = g_view->picks[g_view->pickCalls++];
    return 1;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

class ListerEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = ::LoadLibraryA("entlister.dll");
    ASSERT_TRUE(library);
    list = reinterpret_cast<ListProc>(::GetProcAddress(library, "LIST_ENTITIES"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(PAN_LoadControls("nyxtest.ini", "NYXTEST"));
    // A window class lasts for the process, not for one fixture, and registering the same name
    // again would fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ViewProc;
      wc.lpszClassName = "ListerEngineTestView";
      ASSERT_TRUE(::RegisterClassA(&wc));
      registered = true;
    }
    g_view = &view;
    viewWindow = ::CreateWindowExA(0, "ListerEngineTestView", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(viewWindow);
    // The engine sits at (0, 0) of the view and has its size, so an engine client pixel from
    // Client() can serve as a view pixel in picks.
    PAN_CtlRect r{0, 0, 400, 400};
    engine = PAN_CreateControl(viewWindow, 1, &r, nullptr, nullptr);
    ASSERT_TRUE(engine);
    dir = fs::path(NYX_TEST_WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Emptied first, so a report from an earlier run cannot satisfy the file checks.
    fs::remove_all(dir);
    fs::create_directories(dir);
    drawing = (dir / "plan.dxf").string();
    // The temporary stream closes at the end of this statement, so the drawing is completely
    // written before the engine is asked to open it.
    std::ofstream(drawing) << kDrawing;
    // Cleared so that the check below sees only an error raised by loading this drawing.
    PAN_ClearCtlErrorCode();
    ::SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(drawing.c_str()));
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    NyxTest_ClearMessageBoxLog();
  }
  void TearDown() override {
    // The responder may hold references to locals of the finished test body, so it must not
    // outlive the test.
    AfxSetModalResponder(nullptr);
    // The view goes while the control library is still loaded. The null checks matter because
    // TearDown also runs after an ASSERT in SetUp has failed.
    if (viewWindow) ::DestroyWindow(viewWindow);
    g_view = nullptr;
    PAN_FreeControls();
    if (library) ::FreeLibrary(library);
  }
  // Pixels of the engine's page drawn in pure red (the highlight).
  int RedPixels() {
    constexpr int kSide = 200;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kSide;
    // A negative height makes the rows run top-down. At 32 bits a pixel they have no padding, so
    // the loop below can walk the bitmap as one array.
    bmi.bmiHeader.biHeight = -kSide;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    PAN_CtlRenderOptions ro{};
    ro.hDC = dc;
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, kSide, kSide};
    ::SendMessageA(engine, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
    // GDI may batch its drawing; without the flush the direct read of bits could miss some of it.
    GdiFlush();
    int n = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
      const uint32_t p = bits[i] & 0xFFFFFF;
      // A pixel is 0x00RRGGBB: 0xFF0000 counts, while white, 0xFFFFFF, fails on green and blue.
      // The comparison adds 1 or 0.
      n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
    }
    // A bitmap still selected into a DC cannot be deleted; bits is invalid once it is gone.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return n;
  }
  // The client pixel of a drawing point.
  POINT Client(double x, double y) {
    // The message converts the point in place, so p goes in as drawing units and comes back as
    // pixels.
    tagPAN_Point p{x, y, 0};
    ::SendMessageA(engine, PAN_CTLM_WORLDTOCLIENT, 0, reinterpret_cast<LPARAM>(&p));
    return {LONG(std::lround(p.x)), LONG(std::lround(p.y))};
  }

  HMODULE library = nullptr;
  ListProc list = nullptr;
  View view;
  HWND viewWindow = nullptr, engine = nullptr;
  fs::path dir;
  std::string drawing;
};

TEST_F(ListerEngineTest, GivenBoxListsWhatTheEngineFindsThere) {
  // The box holds the line and crosses the polyline's segment; the circle
  // lies outside it.
  const double box[6] = {0, 0, 0, 75, 75, 0};
  const fs::path out = dir / "report.txt";
  list(drawing.c_str(), engine, box, out.string().c_str());
  const std::string report = Read(out);
  const std::string sep(110, '-');
  // rfind with position 0 matches only at the very start, so this checks the beginning of the
  // report.
  EXPECT_EQ(report.rfind(sep + "\r\n| ENTITIES FOUND =   2\r\n" + sep + "\r\nEntity/Element\t=  LINE\r\n", 0), 0u)
      << report;
  EXPECT_NE(report.find("From point\t=  (10.00000, 20.00000, 0.00000)\r\nTo point\t=  (30.00000, 40.00000, 0.00000)\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(Count(report, "Entity/Element\t=  POLYLINE\r\n"), 1u);
  // This vertex lies outside the box: the segment from (70, 70) leaves it at x = 75, y = 72.5. A
  // polyline that is hit is listed with all its vertices.
  EXPECT_NE(report.find("\tPoint\t\t=  (90.00000, 80.00000, 0.00000)\r\n"), std::string::npos) << report;
  EXPECT_EQ(Count(report, "Vertex:\r\n"), 2u);
  // Vertices have no header of their own, so only the LINE and the POLYLINE count here.
  EXPECT_EQ(Count(report, "Entity/Element\t=  "), 2u);
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());

  // A box on nothing: an empty report file.
  const double empty[6] = {40, 40, 0, 50, 50, 0};
  // The same path still holds the report of two entities, so an empty result also shows that the
  // old text was replaced. Read gives "" for a missing file too, hence the separate check that it
  // exists.
  list(drawing.c_str(), engine, empty, out.string().c_str());
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(Read(out), "");
}

TEST_F(ListerEngineTest, PickedEntitiesAreListedAndHighlightedWhileTheDialogIsOpen) {
  // A rectangle around the circle, picked in the view's pixels.
  const POINT a = Client(75, 10), b = Client(95, 30);
  // Drawing y and pixel y may run in opposite directions; min and max keep left below right and
  // top below bottom either way.
  view.picks = {{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}};
  // With no red in the plain page, red counted later can only come from the highlight.
  ASSERT_EQ(RedPixels(), 0);
  std::string shown;
  int redWhileOpen = 0;
  // Runs while list is still inside the dialog, the one moment when both the text and the
  // highlight can be observed.
  AfxSetModalResponder([&](CWnd* dialog) {
    CString text;
    dialog->GetDlgItem(1001)->GetWindowText(text);
    shown = text;
    redWhileOpen = RedPixels();
    dialog->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return (INT_PTR)IDOK;
  });
  // A null box asks for picking, and a null output path sends the report to the dialog.
  list(drawing.c_str(), engine, nullptr, nullptr);
  // The streamed text is evaluated only on failure, when the log has an entry 0.
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty()) << NyxTest_MessageBoxLog()[0].text;
  EXPECT_NE(shown.find("| ENTITIES FOUND =   1\r\n"), std::string::npos) << shown;
  // The drawing's CIRCLE is reported under the type name ELLIPSE.
  EXPECT_NE(shown.find("Entity/Element\t=  ELLIPSE\r\n"), std::string::npos) << shown;
  EXPECT_GT(redWhileOpen, 20);
  EXPECT_EQ(RedPixels(), 0);
  EXPECT_EQ(view.pickCalls, 1u);
}

}  // namespace
