/*
 * Drives an engine window through its PAN_CTLM_ messages and checks what comes back: return
 * values, records filled through lParam, recorded notifications and rendered pixels. Documents
 * come either from DocumentBuilder, registered under a mem: name by the fixture's Open, or from
 * small files written to the working directory and loaded with PAN_CTLM_SETFILE. The error code
 * belongs to the latest call, so it is read right after the message it is about. The notification
 * list and the StopAfter counter are static and shared between tests; the fixture's SetUp resets
 * both.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fixture.h"

using namespace ctlbase;

namespace {

// The tests count on these numbers: pages 200, 100 and 50 units wide, no layers on page 3, three
// on page 2 with L3 hidden, and one view, one bookmark and one reference. Adding to the document
// means changing the counts expected below.
std::shared_ptr<Document> ThreePages() {
  return DocumentBuilder()
      .AddPage(200, 100, "One")
      .AddLayer("A", 0x0000FF)
      .AddLine(0, 50, 200, 50, 0x0000FF)
      .AddPage(100, 100, "Two")
      .AddLayer("L1")
      .AddLayer("L2")
      .AddLayer("L3", 0xFF0000, false)
      .AddPage(50, 50, "Three")
      .AddView("Left half", 0, 0, 100, 100)
      .AddBookmark(u"Second", "PAGE=2")
      .AddXRef("base", "base.dxf")
      .Build();
}

// Corners go in as minimum, then maximum, in world units with y upwards; z is 0 for both.
tagPAN_Rect Rect(double x0, double y0, double x1, double y1) { return {{x0, y0, 0}, {x1, y1, 0}}; }

}  // namespace

TEST_F(EngineTest, PagesAndThePageChangedNotification) {
  ASSERT_EQ(Open(ThreePages()), 0);
  EXPECT_TRUE(Noted(PAN_CTLN_FILEOPENED));
  int32_t n = 1;
  EXPECT_EQ(Send(PAN_CTLM_GETNUMPAGES, 0, &n), 3);
  EXPECT_EQ(n, 3);

  // Opening the file has already recorded notifications, so the list is emptied to leave just what
  // SETPAGE causes.
  Notes().clear();
  Send(PAN_CTLM_SETPAGE, 2, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
  ASSERT_TRUE(Noted(PAN_CTLN_PAGECHANGED));
  // The notification carries the new page number in w. Calling back() on an empty list would be
  // undefined; the ASSERT above rules that out.
  EXPECT_EQ(Notes().back().w, 2u);
  uint32_t page = 0;
  EXPECT_EQ(Send(PAN_CTLM_GETPAGE, 0, &page), 2);
  EXPECT_EQ(page, 2u);

  tagPAN_Rect r{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &r);  // 0: the current page
  EXPECT_EQ(r.max.x, 100);
  Send(PAN_CTLM_GETPAGESIZE, 1, &r);
  EXPECT_EQ(r.max.x, 200);

  // The document has three pages, so page 4 is refused and the window stays on page 2.
  Send(PAN_CTLM_SETPAGE, 4, LPARAM(0));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOPAGE);
  EXPECT_EQ(Send(PAN_CTLM_GETPAGE, 0, &page), 2);

  PAN_CtlPageInfo info{};
  Send(PAN_CTLM_GETPAGEINFO, 3, &info);
  EXPECT_STREQ(info.szTitle, "Three");
}

TEST_F(EngineTest, ListsComeInTwoStepsAndLayerStatesGoBack) {
  ASSERT_EQ(Open(ThreePages()), 0);
  // Step 1: the count of page 2's layers, step 2: the records.
  LRESULT count = Send(PAN_CTLM_GETLAYERSTATE, 2 << 16, LPARAM(0));
  // The indexing of layers[2] below relies on three records, so a wrong count has to end the test
  // here.
  ASSERT_EQ(count, 3);
  std::vector<PAN_LAYER> layers(3);
  // The high word of wParam is the page and the low word is how many records the buffer holds: (2
  // << 16) | 3 is 0x20003, page 2 with room for three.
  EXPECT_EQ(Send(PAN_CTLM_GETLAYERSTATE, (2 << 16) | 3, layers.data()), 3);
  EXPECT_STREQ(layers[2].szName, "L3");
  EXPECT_EQ(layers[2].nState, 0);
  EXPECT_EQ(layers[2].dwColor, 0xFF0000u);
  EXPECT_EQ(Send(PAN_CTLM_GETLAYERSTATE, 3 << 16, LPARAM(0)), 0);  // page 3 has none

  // The records just read are edited and sent back as a whole; L2 travels along unchanged.
  layers[2].nState = 1;
  layers[0].nState = 0;
  Send(PAN_CTLM_SETLAYERSTATE, (2 << 16) | 3, layers.data());
  // A second buffer is filled from the window, so the checks see the state the window kept and not
  // the edited records.
  std::vector<PAN_LAYER> again(3);
  Send(PAN_CTLM_GETLAYERSTATE, (2 << 16) | 3, again.data());
  EXPECT_EQ(again[0].nState, 0);
  EXPECT_EQ(again[2].nState, 1);

  // A buffer for fewer records than there are gets only that many.
  PAN_LAYER one{};
  EXPECT_EQ(Send(PAN_CTLM_GETLAYERSTATE, (2 << 16) | 1, &one), 1);

  // Views, bookmarks and references follow the same two steps, here with nothing in the high word:
  // 0 asks for the count, 1 fetches one record.
  EXPECT_EQ(Send(PAN_CTLM_GETVIEWNAMES, 0, LPARAM(0)), 1);
  PAN_VIEW view{};
  Send(PAN_CTLM_GETVIEWNAMES, 1, &view);
  EXPECT_STREQ(view.szName, "Left half");
  EXPECT_EQ(view.vMax.x, 100);

  EXPECT_EQ(Send(PAN_CTLM_GETBOOKMARKS, 0, LPARAM(0)), 1);
  PAN_BOOKMARK mark{};
  Send(PAN_CTLM_GETBOOKMARKS, 1, &mark);
  EXPECT_EQ(std::u16string(mark.szName), u"Second");
  EXPECT_STREQ(mark.szTarget, "PAGE=2");

  PAN_XREF x{};
  EXPECT_EQ(Send(PAN_CTLM_GETXREFSTATE, 1, &x), 1);
  EXPECT_STREQ(x.szFile, "base.dxf");
  EXPECT_EQ(Send(PAN_CTLM_GETBLOCKNAMES, 0, LPARAM(0)), 0);
}

TEST_F(EngineTest, RenderOntoDcDrawsTheRedLineWhereTheViewPutsIt) {
  // Page 200 x 100 world units, a red horizontal line at y = 25 from x = 0 to 100.
  ASSERT_EQ(Open(DocumentBuilder().AddPage(200, 100).AddLine(0, 25, 100, 25, RGB(255, 0, 0), 1).Build()), 0);
  Canvas canvas(200, 100);
  // Range is left as initialised, so the window's current view decides what is shown; the cases
  // below change that view between renders with the same record.
  PAN_CtlRenderOptions ro{};
  ro.hDC = canvas.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 200, 100};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  // One world unit per pixel; world y = 25 is device row 75.
  EXPECT_EQ(canvas.Pixel(50, 75), 0xFF0000u);
  // The line ends at x = 100, so column 150 of the same row is background. The next check, row 25,
  // would be red if y were not turned over.
  EXPECT_EQ(canvas.Pixel(150, 75), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(50, 25), 0xFFFFFFu);

  // Showing the right half of the page moves the line out; the left half
  // doubles it and puts it at device row 50.
  struct Case {
    tagPAN_Rect extents;
    int x, y;
    uint32_t colour;
  } cases[] = {
      {Rect(100, 0, 200, 100), 100, 75, 0xFFFFFF},
      {Rect(0, 0, 100, 50), 100, 50, 0xFF0000},
      {Rect(0, 0, 100, 50), 100, 75, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    Send(PAN_CTLM_SETVIEWEXTENTS, 0, &c.extents);
    // The canvas is reused, and PAN_RENDER_BACKGROUND paints over the previous picture. Without
    // it, red pixels of an earlier view would remain.
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    EXPECT_EQ(canvas.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  }
}

TEST_F(EngineTest, RotationFlipAndHiddenLayersChangeThePicture) {
  // A red vertical line at x = 10 on a 100 x 100 page; a blue one on a hidden layer.
  ASSERT_EQ(Open(DocumentBuilder()
                     .AddPage(100, 100)
                     .AddLine(10, 0, 10, 100, RGB(255, 0, 0))
                     .AddLayer("hidden", 0xFFFFFFFF, false)
                     .AddLine(50, 0, 50, 100, RGB(0, 0, 255))
                     .Build()),
            0);
  Canvas canvas(100, 100);
  PAN_CtlRenderOptions ro{};
  ro.hDC = canvas.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 100, 100};
  // The range is the whole page at one unit per pixel. It is given here because the 200 x 100
  // window has other proportions than this canvas.
  ro.Range = Rect(0, 0, 100, 100);
  struct Case {
    WPARAM rotation, flip;
    int x, y;  // a pixel of the red line
  } cases[] = {{0, 0, 10, 50}, {90, 0, 50, 10}, {180, 0, 90, 50}, {0, PAN_FLIP_HORZ, 90, 50}, {270, 0, 50, 90}};
  for (const auto& c : cases) {
    // The angle is absolute: 180 sent after 90 gives column 90, where adding the two would give
    // row 90. Rotation and flip are both sent for each case, zeros included, so nothing is
    // inherited from the case before.
    Send(PAN_CTLM_ROTATE, c.rotation, LPARAM(0));
    Send(PAN_CTLM_FLIP, c.flip, LPARAM(0));
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    EXPECT_EQ(canvas.Pixel(c.x, c.y), 0xFF0000u) << "rotation " << c.rotation << " flip " << c.flip;
    // The hidden blue line passes through the page centre, which stays in place under these turns
    // and flips, so one pixel serves for all cases.
    EXPECT_EQ(canvas.Pixel(50, 50), 0xFFFFFFu) << "the hidden layer is drawn";
  }
}

TEST_F(EngineTest, ClientAndWorldPointsConvertBothWays) {
  ASSERT_EQ(Open(DocumentBuilder().AddPage(200, 100).Build()), 0);
  tagPAN_Point p{0, 0, 0};  // top-left pixel of the 200 x 100 window
  // The point is converted in place. Page and window are both 200 x 100, so client (0, 0) is the
  // world's top-left corner, (0, 100).
  Send(PAN_CTLM_CLIENTTOWORLD, 0, &p);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 100, 1e-9);
  Send(PAN_CTLM_ROTATE, 90, LPARAM(0));
  // With the page turned, the test checks the round trip alone: one conversion must undo the
  // other, whatever client point lies between.
  tagPAN_Point q{30, 40, 0};
  Send(PAN_CTLM_WORLDTOCLIENT, 0, &q);
  Send(PAN_CTLM_CLIENTTOWORLD, 0, &q);
  EXPECT_NEAR(q.x, 30, 1e-9);
  EXPECT_NEAR(q.y, 40, 1e-9);

  // Zoom in per cent times 1000: 200 x 100 world in a 200 x 100 window is 100 %.
  Send(PAN_CTLM_ROTATE, 0, LPARAM(0));
  Send(PAN_CTLM_SETZOOM, PAN_ZOOM_FITPAGE, LPARAM(0));
  int32_t zoom = 0;
  EXPECT_EQ(Send(PAN_CTLM_GETZOOM, PAN_ZOOM_PERCENT, &zoom), 100000);
  // At 200 % the 200 pixel wide window shows 200 / 2 = 100 world units.
  Send(PAN_CTLM_SETZOOM, PAN_ZOOM_PERCENT, LPARAM(200000));
  tagPAN_Rect view{};
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &view);
  EXPECT_NEAR(view.max.x - view.min.x, 100, 1e-9);
}

TEST_F(EngineTest, InjectedErrorsTheLogAndTheBusyStatus) {
  ASSERT_EQ(Open(ThreePages()), 0);
  // The last argument is how often the error is reported: the first PAINT fails with 58, the
  // second goes through.
  test::InjectError(hwnd, PAN_CTLM_PAINT, 58, 1);
  Send(PAN_CTLM_PAINT);
  EXPECT_EQ(PAN_GetCtlErrorCode(), 58);
  Send(PAN_CTLM_PAINT);
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);  // injected once only
  EXPECT_TRUE(Noted(PAN_CTLN_PAINTED));

  test::ClearMessageLog(hwnd);
  // The odd starting value shows that the message really writes its answer.
  int32_t status = 5;
  Send(PAN_CTLM_GETSTATUS, 0, &status);
  EXPECT_EQ(status, 0);
  test::SetBusy(hwnd, true);
  Send(PAN_CTLM_CLOSE);
  // The busy state covers the closed one: the status is 1 while busy is set, and -1, for no
  // document, shows once it is cleared.
  EXPECT_EQ(Send(PAN_CTLM_GETSTATUS, 0, &status), 1);
  test::SetBusy(hwnd, false);
  EXPECT_EQ(Send(PAN_CTLM_GETSTATUS, 0, &status), -1);
  auto log = test::MessageLog(hwnd);
  // Four messages were sent since the log was cleared: GETSTATUS, CLOSE, GETSTATUS, GETSTATUS.
  // Hence CLOSE at index 1 and a count of three below; the test:: helpers leave no entries.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].msg, UINT(PAN_CTLM_CLOSE));
  EXPECT_EQ(test::CountMessages(hwnd, PAN_CTLM_GETSTATUS), 3);
}

TEST_F(EngineTest, TheEventCallbackStopsALoadAndOpenFailuresReportCodes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the engine opens it.
  std::ofstream("stop.json") << R"({"pages": [{"width": 1, "height": 1}, {"width": 1, "height": 1}]})";
  // The callback compares before it counts down: the first call sees 1 and goes on, the second
  // sees 0 and stops, leaving -1, which lets later loads run.
  StopAfter() = 1;  // let the first page load, stop at the second
  Send(PAN_CTLM_SETFILE, 0xFFFF, "stop.json");
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_INTERRUPTED);
  // Filled with 7s so that PAN_KIND_NONE can only come from the engine. Nothing was open before
  // the interrupted load, so nothing is open after it.
  PAN_CtlInfo info{7, 7};
  Send(PAN_CTLM_GETINFO, 0, &info);
  EXPECT_EQ(info.nType, PAN_KIND_NONE);

  std::ofstream("garbage.bin") << "not a document";
  std::string tooLong(400, 'a');
  // The last case loads the file that was interrupted above, which shows that the callback and not
  // the file caused the failure.
  struct Case {
    std::string path;
    int code;
  } cases[] = {{"missing.json", PAN_ERR_FILENOTFOUND},
               {"garbage.bin", PAN_ERR_BADFORMAT},
               {tooLong, PAN_ERR_PATHTOOLONG},
               {"stop.json", PAN_ERR_NONE}};
  StopAfter() = -1;
  for (const auto& c : cases) {
    Send(PAN_CTLM_SETFILE, 0xFFFF, c.path.c_str());
    EXPECT_EQ(PAN_GetCtlErrorCode(), c.code) << c.path.substr(0, 20);
  }
  Send(PAN_CTLM_GETFILETYPE, 0, tooLong.c_str());
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_PATHTOOLONG);
  EXPECT_EQ(Send(PAN_CTLM_GETFILETYPE, 0, "stop.json"), PAN_KIND_VECTOR);  // the first reader
}

TEST_F(EngineTest, TableDocumentsReportTheirHeaderSizes) {
  // No headers are drawn: the header row and column measure 0; other rows
  // and columns are not kept, and other documents have none.
  const struct {
    int kind;
    WPARAM w;
    LPARAM l;
    int error;
  } cases[] = {{PAN_KIND_SPREADSHEET, 4, 0, 0},
               {PAN_KIND_DATABASE, 4, 0, 0},
               {PAN_KIND_ARCHIVE, 4, 0, 0},
               {PAN_KIND_SPREADSHEET, 4, 3, PAN_ERR_NOTAVAILABLE},
               {PAN_KIND_SPREADSHEET, 2, 0, PAN_ERR_BADPARAM},
               {PAN_KIND_VECTOR, 4, 0, PAN_ERR_UNSUPPORTED},
               {PAN_KIND_RASTER, 4, 0, PAN_ERR_UNSUPPORTED}};
  // Both messages answer 0 in every case, so the error code alone tells a header measured as 0
  // from a refusal.
  for (const auto& c : cases) {
    ASSERT_EQ(Open(DocumentBuilder().Kind(c.kind).AddPage(100, 100).AddText(0, 90, 5, "a\t1").Build()), 0);
    for (UINT msg : {PAN_CTLM_GETROWHEIGHT, PAN_CTLM_GETCOLWIDTH}) {
      EXPECT_EQ(Send(msg, c.w, c.l), 0) << c.kind << " " << msg;
      EXPECT_EQ(PAN_GetCtlErrorCode(), c.error) << c.kind << " " << msg << " w " << c.w << " l " << c.l;
    }
  }
  Send(PAN_CTLM_CLOSE);
  // The last document was a raster, which would give PAN_ERR_UNSUPPORTED; once closed, the missing
  // document is reported instead.
  Send(PAN_CTLM_GETROWHEIGHT, 4, 0);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NODOCUMENT);
}

TEST_F(EngineTest, PasswordProtectedDocumentsOpenOnlyWithTheirPassword) {
  auto doc = DocumentBuilder().Password("secret").AddPage(10, 10).Build();
  EXPECT_EQ(Open(doc), PAN_ERR_PASSWORD);
  // The password is given to the window ahead of the open that needs it; the failed attempt does
  // not prevent a second one.
  Send(PAN_CTLM_SETPASSWORD, 0, "secret");
  EXPECT_EQ(Open(doc), PAN_ERR_NONE);
}

TEST_F(EngineTest, MetafileRecordsMustHoldTerminatedPaths) {
  ctlbase::RegisterDocument("mem:meta", DocumentBuilder().AddPage(10, 10).Build());
  PAN_CtlSetMetafile rec{};
  std::u16string name = u"mem:meta";
  // Eight UTF-16 units are copied, 16 bytes, without a terminator; the path ends properly because
  // the record was zeroed when it was initialised.
  std::memcpy(rec.szFile, name.data(), name.size() * 2);
  EXPECT_EQ(Send(PAN_CTLM_SETMETAFILE, 0, &rec), 0);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.bFromMetafile, 1);
  EXPECT_STREQ(fi.szFile, "mem:meta");

  // Every element is overwritten, the last one too, so the end of the path must be looked for
  // within the array.
  for (auto& c : rec.szFile) c = u'a';  // no terminator
  EXPECT_EQ(Send(PAN_CTLM_SETMETAFILE, 0, &rec), PAN_ERR_PATHTOOLONG);
}

TEST_F(EngineTest, CloneCopiesTheDocumentAndView) {
  ASSERT_EQ(Open(ThreePages()), 0);
  // Page 3 is chosen because a newly opened document would not start there, so the clone must have
  // copied the page.
  Send(PAN_CTLM_SETPAGE, 3, LPARAM(0));
  HWND pair[2] = {nullptr, nullptr};
  Send(PAN_CTLM_CLONE, 7, pair);
  ASSERT_NE(pair[1], nullptr);
  EXPECT_EQ(pair[0], pair[1]);  // also in the parent slot
  uint32_t page = 0;
  // The fixture's Send goes to its own window, so the clone is addressed directly. This is also
  // the one message its log holds afterwards.
  SendMessageA(pair[1], PAN_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page, 3u);
  EXPECT_TRUE(test::MessageLog(pair[1]).size() == 1);
  // TearDown destroys the fixture's window alone; the clone has to go before the engine is freed.
  DestroyWindow(pair[1]);
}

// A plain TEST skips the fixture, so no engine is loaded here. That holds in a shared process
// because each fixture frees the engine in TearDown.
TEST(EngineLibrary, WindowsNeedALoadedEngine) {
  PAN_CtlRect r{0, 0, 10, 10};
  EXPECT_EQ(PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr), nullptr);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOTLOADED);
  EXPECT_FALSE(PAN_LoadControls("x.ini", ""));
  EXPECT_FALSE(PAN_FreeControls());
}

TEST_F(EngineTest, AFailedOpenKeepsItsReasonAndTheDocumentShownBefore) {
  std::ofstream("good.json") << R"({"pages": [{"width": 4, "height": 3}]})";
  std::ofstream("nosize.json") << R"({"pages": [{"width": 0, "height": 5}]})";
  std::ofstream("garbage.bin") << "not a document";
  std::ofstream("letter.json") << "{\\rtf1\\ansi Dear reader,\\par}";  // rich text, whatever its name
  std::ofstream("stop.json") << R"({"pages": [{"width": 1, "height": 1}, {"width": 1, "height": 1}]})";
  // The folder bears a document's extension, so it is refused for being a folder and not for its
  // name.
  std::filesystem::create_directories("folder.json");
  std::string tooLong(400, 'a');
  struct Case {
    std::string path;
    int code;
    const char* reason;
    // The default lets a load run to its end; only the stop.json case overrides it, with 1, to be
    // stopped at the second page.
    int stopAfter = -1;
  } cases[] = {{"missing.json", PAN_ERR_FILENOTFOUND, "file not found"},
               {"folder.json", PAN_ERR_FILENOTFOUND, "file is a folder"},
               {"nosize.json", PAN_ERR_BADFORMAT, "page 1 needs a size"},
               {"garbage.bin", PAN_ERR_BADFORMAT, "not a document of a known kind"},
               {"letter.json", PAN_ERR_BADFORMAT, "an RTF (rich text) document, which the viewer does not show"},
               {tooLong, PAN_ERR_PATHTOOLONG, "path too long: 400 characters, at most 319"},
               {"stop.json", PAN_ERR_INTERRUPTED, "interrupted", 1}};
  Send(PAN_CTLM_SETFILE, 0xFFFF, "good.json");
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  char text[128];
  for (const Case& c : cases) {
    StopAfter() = c.stopAfter;
    Send(PAN_CTLM_SETFILE, 0xFFFF, c.path.c_str());
    std::string name = c.path.substr(0, 20);
    EXPECT_EQ(PAN_GetCtlOpenError(hwnd), c.code) << name;
    // The length returned leaves out the terminator, as strlen does.
    int length = PAN_GetCtlErrorText(hwnd, text, sizeof text);
    EXPECT_STREQ(text, c.reason) << name;
    EXPECT_EQ(length, int(std::strlen(c.reason))) << name;
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    EXPECT_STREQ(fi.szFile, "good.json") << name << ": the window goes on showing what it showed";
  }
  // The return value is the full length, 11, although five bytes hold four characters and the
  // terminator. The reason has also outlived the GETFILE sent after the failure.
  EXPECT_EQ(PAN_GetCtlErrorText(hwnd, text, 5), int(std::strlen("interrupted")));
  EXPECT_STREQ(text, "inte") << "cut to the buffer";

  StopAfter() = -1;
  Send(PAN_CTLM_SETFILE, 0xFFFF, "stop.json");
  EXPECT_EQ(PAN_GetCtlOpenError(hwnd), PAN_ERR_NONE);
  EXPECT_EQ(PAN_GetCtlErrorText(hwnd, text, sizeof text), 0) << "an open that succeeds leaves no reason";
  EXPECT_EQ(PAN_GetCtlErrorText(nullptr, text, sizeof text), 0);
}

TEST_F(EngineTest, TurningAQuarterKeepsTheCentreAndScale) {
  ASSERT_EQ(Open(DocumentBuilder().AddPage(400, 300).Build()), 0);
  tagPAN_Rect window = Rect(100, 100, 140, 120), before{}, after{};
  Send(PAN_CTLM_SETVIEWEXTENTS, 0, &window);
  // The extents are read back and used as the reference, so the comparison is with what the window
  // really shows.
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &before);
  int32_t zoomBefore = int32_t(Send(PAN_CTLM_GETZOOM, PAN_ZOOM_PERCENT, LPARAM(0)));
  // The angles end with 0, so the last turn must bring back the starting view. A 40 x 20 view
  // covers 20 x 40 world units at 90 and 270.
  for (WPARAM angle : {90, 180, 270, 0}) {
    Send(PAN_CTLM_ROTATE, angle, LPARAM(0));
    Send(PAN_CTLM_GETVIEWEXTENTS, 0, &after);
    SCOPED_TRACE(angle);
    EXPECT_EQ(Send(PAN_CTLM_GETZOOM, PAN_ZOOM_PERCENT, LPARAM(0)), zoomBefore) << "no fit after a turn";
    // Minimum plus maximum is twice the centre, 240 in x for a view of 100 to 140, so the halving
    // can be left out.
    EXPECT_NEAR(after.min.x + after.max.x, before.min.x + before.max.x, 1e-6);
    EXPECT_NEAR(after.min.y + after.max.y, before.min.y + before.max.y, 1e-6);
    bool across = angle == 90 || angle == 270;
    EXPECT_NEAR(after.max.x - after.min.x, across ? before.max.y - before.min.y : before.max.x - before.min.x, 1e-6);
  }
}

TEST_F(EngineTest, AViewRecordWithOnlyAMatrixTurnsTheViewDirection) {
  // A red line standing up from the page at (50, 50): a dot seen from above,
  // a line the window's height seen from the side.
  ASSERT_EQ(Open(DocumentBuilder()
                     .AddPage(100, 100)
                     .AddPolyline({{50, 50, 0}, {50, 50, 80}}, RGB(255, 0, 0))
                     .Build()),
            0);
  // Each call renders to a new canvas, so the counts of two views cannot mix.
  auto redPixels = [&] {
    Canvas canvas(200, 100);
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 200, 100};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) n += canvas.Pixel(x, y) == 0xFF0000u;
    return n;
  };
  EXPECT_LT(redPixels(), 5) << "from above";

  // From the +x side: z goes up the window; only the matrix is given.
  PAN_VIEW side{};
  CPanTransform turn;
  const double axes[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};  // right, up, eye
  // The axes become the columns of the matrix: m[r][c] is component r of axis c. The up axis (0,
  // 0, 1) is column 1, which is why m[2][1] is 1 when the view is read back.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) turn.m[r][c] = axes[c][r];
  turn.ToHMatrix(side.Matrix);
  // The cast keeps -2 within the low word, 0xFFFE; widened directly to WPARAM it would set the
  // high bits as well.
  Send(PAN_CTLM_SETVIEW, WPARAM(uint16_t(-2)), &side);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_GT(redPixels(), 60) << "the line stands across the window";
  PAN_VIEW shown{};
  Send(PAN_CTLM_GETVIEW, 0, &shown);
  EXPECT_DOUBLE_EQ(shown.Matrix.m[2][1], 1.0) << "the view reports its matrix";
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  // Seen from above the page is 100 high; from the side its height is the line's z range, 0 to 80.
  EXPECT_NEAR(page.max.y - page.min.y, 80, 1e-6) << "the page as it is seen, height and all";

  // A named view of the document is a plan view again; an empty record is refused.
  ASSERT_EQ(Open(ThreePages()), 0);
  // The side view is set again on the new document, so that the plan view expected below is a
  // change.
  Send(PAN_CTLM_SETVIEW, WPARAM(uint16_t(-2)), &side);
  Send(PAN_CTLM_SETPAGE, 3, LPARAM(0));
  Send(PAN_CTLM_SETVIEW, 0, LPARAM(0));
  Send(PAN_CTLM_GETVIEW, 0, &shown);
  EXPECT_EQ(shown.Matrix.unit, 1);
  PAN_VIEW empty{};
  Send(PAN_CTLM_SETVIEW, WPARAM(uint16_t(-2)), &empty);
  EXPECT_NE(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
}
