// The Java client's native core: printer selection through the print
// dialog's responder, GDI+ start-up per job, header and watermark fonts,
// character sets, registry key ids, and mail from a "mailto:" link.
#include <gdi/gdiextra.h>
#include <gdiplusflat.h>
#include <gtest/gtest.h>
#include <jniprint.h>
#include <mapi.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "charset.h"
#include "jobs.h"
#include "mail.h"
#include "registry.h"
#include "rendermf.h"

namespace fs = std::filesystem;
using namespace jniprint;

namespace {

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps the bytes as they are on disk.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test two printers, Alpha as the default with paper 1 and Beta with paper 9, and a
// print folder in the work directory. The hooks are global to the process, so TearDown resets them
// for the tests that follow.
struct Printers : ::testing::Test {
  void SetUp() override {
    const fs::path ini = fs::path(NYX_TEST_WORK_DIR) / "printers.ini";
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is handed on.
    std::ofstream(ini) << "[Printers]\nDefault=Alpha\nNames=Alpha,Beta\n[Alpha]\nPaper=1\n[Beta]\nPaper=9\n";
    GdiSetPrinterSettingsFile(ini.string().c_str());
    GdiSetPrintFolder(NYX_TEST_WORK_DIR);
  }
  void TearDown() override {
    // A responder may hold references to a finished test's locals, so it must not stay installed.
    NyxTest_SetPrintDlgResponder({});
    GdiSetPrinterSettingsFile(nullptr);
    GdiSetPrintFolder(nullptr);
  }
};

TEST_F(Printers, TheDialogPreselectsTheDefaultAndItsAnswerDecides) {
  std::string shown;
  NyxTest_SetPrintDlgResponder([&](LPPRINTDLGA, std::string& printer) {
    // The name arrives holding the preselected printer. FALSE plays a user who cancels, for which
    // SelectDefault returns no job.
    shown = printer;
    return FALSE;
  });
  EXPECT_EQ(SelectDefault(false, nullptr), nullptr);
  EXPECT_EQ(shown, "Alpha");

  NyxTest_SetPrintDlgResponder([](LPPRINTDLGA, std::string& printer) {
    // The name is an in-out parameter: overwriting it and returning TRUE plays a user who picked
    // Beta.
    printer = "Beta";
    return TRUE;
  });
  RECT printable{};
  Job* job = SelectDefault(false, &printable);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(PrinterName(job), "Beta");
  // Beta's Paper=9 in the settings file is DMPAPER_A4, which shows that the settings came from the
  // chosen printer, not from the default.
  EXPECT_EQ(DevModeField(job, DM_PAPERSIZE), DMPAPER_A4);
  EXPECT_GT(printable.right, printable.left);
  // The id is noted first, because the job is not to be touched after EndJob.
  const int id = job->id;
  EXPECT_EQ(EndJob(job), 0);
  EXPECT_EQ(FindJob(id), nullptr);
}

TEST_F(Printers, SettingsTableSelection) {
  // Without a dialog: the named printer, paper size over length.
  PrinterChoice c;
  c.defaultPrinter = "Beta";
  c.noPrintDialog = true;
  // Size and length are both set on purpose: the size that comes out is 1, so the length did not
  // displace it.
  c.paperSize = 1;
  c.paperLength = 2000;
  c.orientation = 2;
  Job* job = SelectWithSettings(c);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(c.printerName, "Beta");
  EXPECT_EQ(c.outPaperSize, 1);
  EXPECT_EQ(c.outOrientation, 2);
  EXPECT_FALSE(c.formName.empty());

  // Reused through its id, paper size 0: length and width apply, the paper
  // size bit goes.
  PrinterChoice again;
  // printerData carries the id of a living job, and the same pointer coming back proves that no
  // second job was made.
  again.printerData = job->id;
  again.noPrintDialog = true;
  again.paperLength = 2000;
  again.paperWidth = 1500;
  EXPECT_EQ(SelectWithSettings(again), job);
  EXPECT_EQ(again.outPaperSize, -1);
  EXPECT_EQ(again.outPaperLength, 2000);
  EXPECT_EQ(again.outPaperWidth, 1500);

  // A cancelled dialog leaves the reused job alive.
  NyxTest_SetPrintDlgResponder([](LPPRINTDLGA, std::string&) { return FALSE; });
  PrinterChoice cancelled;
  cancelled.printerData = job->id;
  // The null result reports the cancelled dialog, not the loss of the job: its id still resolves
  // and EndJob still succeeds.
  EXPECT_EQ(SelectWithSettings(cancelled), nullptr);
  EXPECT_EQ(FindJob(job->id), job);
  EXPECT_EQ(EndJob(job), 0);

  // A printer that does not exist: the default one.
  PrinterChoice missing;
  missing.defaultPrinter = "Nowhere";
  missing.noPrintDialog = true;
  Job* fallback = SelectWithSettings(missing);
  ASSERT_NE(fallback, nullptr);
  // The name that comes back tells the caller which printer was really taken.
  EXPECT_EQ(missing.printerName, "Alpha");
  EXPECT_EQ(EndJob(fallback), 0);
}

TEST_F(Printers, EachJobHoldsItsOwnGdiPlusStartUp) {
  // This comes first, since the lookups below and the start-up of each job need the loaded module.
  ASSERT_TRUE(InitGdiPlus((std::string(NYX_BINARY_DIR) + "/bin/gdiplus.dll").c_str()));
  // The functions are fetched by name from the loaded module, the same way the watermark code gets
  // them.
  auto create = reinterpret_cast<decltype(&GdipCreateFromHDC)>(GetProcAddress(GdiPlusModule(), "GdipCreateFromHDC"));
  auto destroy = reinterpret_cast<decltype(&GdipDeleteGraphics)>(GetProcAddress(GdiPlusModule(), "GdipDeleteGraphics"));
  ASSERT_TRUE(create && destroy);
  Job* a = SelectDefault(true, nullptr);
  Job* b = SelectDefault(true, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->gdiplusToken, 0u);
  // Different tokens mean two separate GDI+ start-ups, so ending one job must not shut GDI+ down
  // for the other.
  EXPECT_NE(a->gdiplusToken, b->gdiplusToken);
  EXPECT_NE(a->id, b->id);
  EXPECT_EQ(EndJob(a), 0);
  // b still has GDI+ started.
  GpGraphics* g = nullptr;
  EXPECT_EQ(create(b->pd.hDC, &g), Ok);
  if (g) destroy(g);
  HZEPHJOB handle = b;
  // The C interface takes the address of the handle and clears it, so a second call finds no job
  // and answers 1.
  EXPECT_EQ(ZEPHEMF_UnSelectPrinter(&handle), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(ZEPHEMF_UnSelectPrinter(&handle), 1);
  // With both jobs ended GDI+ is down, and that status is reported ahead of the null device
  // context.
  EXPECT_EQ(create(nullptr, &g), GdiplusNotInitialized);
  // No job: 1; no metafile: 2.
  const BYTE junk[4] = {1, 2, 3, 4};
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(ZEPHWMF_Print(nullptr, junk, 4, &r), 1);
  HZEPHJOB c = nullptr;
  ASSERT_EQ(ZEPHEMF_SelectPrinter(&c, &r, TRUE), 0);
  // Bytes that are no metafile and a missing buffer give the same code, and the job can still be
  // ended normally afterwards.
  EXPECT_EQ(ZEPHWMF_Print(c, junk, 4, &r), 2);
  EXPECT_EQ(ZEPHWMF_Print(c, nullptr, 0, &r), 2);
  EXPECT_EQ(ZEPHEMF_UnSelectPrinter(&c), 0);
}

// A page of 400 x 560 pixels on a bitmap, a metafile that fills its target
// black, and the renderer without GDI+.
struct PagePart : ::testing::Test {
  static constexpr int kW = 400, kH = 560;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = nullptr;
  std::string emf = (fs::path(NYX_TEST_WORK_DIR) / "black.emf").string();
  PageSettings s;
  void SetUp() override {
    BITMAPINFO bi{};
    // The negative height makes the bitmap top-down, and 32 bits per pixel need no row padding, so
    // At can index it as y * kW + x.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB};
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bmp);
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HDC rec = CreateEnhMetaFileA(nullptr, emf.c_str(), nullptr, nullptr);
    RECT box{0, 0, 100, 100};
    FillRect(rec, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Closing the recording completes the file, and deleting the handle leaves it there for the
    // renderer.
    DeleteEnhMetaFile(CloseEnhMetaFile(rec));
    s.fileName = emf;
    s.page = {0, 0, kW, kH};
    // The target leaves free bands on all sides, where headers and watermark can be told from the
    // black content.
    s.target = {100, 200, 300, 360};
    // At 72 pixels per inch a point is a pixel, so the 20 point header has lines of 20 pixels.
    s.resX = s.resY = 72;
    s.topLeft = u"Top\nSecond";
    s.headersFontName = "SansSerif";
    s.headersFontSize = 20;
    s.headersAlignedToMargins = true;
    s.watermarkText = u"WWWWWW";
    s.watermarkOrientation = 2;
    s.watermarkFontName = "SansSerif";
    s.watermarkFontSize = 60;
  }
  void TearDown() override {
    // The context goes first, because the bitmap is still selected into it.
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  DWORD At(int x, int y) {
    // GDI may batch its drawing, so it is flushed before the pixels are read directly. The mask
    // drops the unused high byte.
    GdiFlush();
    return static_cast<DWORD*>(bits)[y * kW + x] & 0xFFFFFF;
  }
  // Pixels of one colour (or, with 0xFFFFFFFF, any but white) in a box.
  int Count(int x0, int y0, int x1, int y1, DWORD colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += colour == 0xFFFFFFFF ? At(x, y) != 0xFFFFFF : At(x, y) == colour;
    return n;
  }
};

TEST_F(PagePart, HeadersAndAGdiWatermarkUnderTheContent) {
  s.startPage = s.endPage = true;
  // The null module selects the GDI watermark, which goes under the content here because
  // watermarkOnTop is off.
  ASSERT_TRUE(CRenderMF(s, nullptr).Render(dc));
  // The metafile fills its target.
  EXPECT_EQ(Count(110, 210, 290, 350, 0x000000), 180 * 140);
  // Two header lines above the target (aligned to the margins): 2 x 20 pixels.
  EXPECT_GT(Count(100, 160, 300, 200, 0xFFFFFFFF), 50);
  // The vertical watermark in light grey about the page's centre, drawn
  // first: the content covers it.
  EXPECT_GT(Count(150, 0, 250, kH, 0xC8C8C8), 100);
  // Below 200 the grey must stay within the columns 130 to 270: a watermark that was not turned
  // would spill over both sides of the target.
  EXPECT_EQ(Count(0, 200, 130, kH, 0xC8C8C8) + Count(270, 200, kW, kH, 0xC8C8C8), 0);
}

TEST_F(PagePart, WithoutPageFlagsOnlyTheMetafileIsPlayed) {
  // Header and watermark texts are still set, so the empty bands show that the page flags alone
  // hold them back.
  ASSERT_TRUE(CRenderMF(s, nullptr).Render(dc));
  EXPECT_EQ(Count(110, 210, 290, 350, 0x000000), 180 * 140);
  // The bands end 5 pixels short of the target's edges at 200 and 360, which leaves room for
  // rounding at the border.
  EXPECT_EQ(Count(0, 0, kW, 195, 0xFFFFFFFF), 0);
  EXPECT_EQ(Count(0, 365, kW, kH, 0xFFFFFFFF), 0);
}

TEST(PageText, FontsLinesAndAngles) {
  const LOGFONTA serif = MakeFont("Serif", 12, 300, true, false, DEFAULT_CHARSET);
  EXPECT_STREQ(serif.lfFaceName, "Times New Roman");
  // 12 × 300 / 72 is exactly 50, and the positive sign is part of the expectation.
  EXPECT_EQ(serif.lfHeight, 50);
  EXPECT_EQ(serif.lfWeight, FW_BOLD);
  EXPECT_STREQ(MakeFont("serif", 12, 300, false, false, 1).lfFaceName, "serif");
  EXPECT_EQ(MakeFont("Monospaced", 10, 72, false, true, 1).lfPitchAndFamily, FIXED_PITCH);
  EXPECT_STREQ(MakeFont("DialogInput", 10, 72, false, true, 1).lfFaceName, "Courier");
  // A face name longer than the field keeps 31 bytes and its terminator.
  const LOGFONTA longName = MakeFont(std::string(40, 'x'), 10, 72, false, false, 1);
  EXPECT_EQ(std::strlen(longName.lfFaceName), 31u);

  using Lines = std::vector<std::u16string>;
  EXPECT_EQ(SplitLines(u"a\r\nb"), (Lines{u"a", u"b"}));
  EXPECT_EQ(SplitLines(u"a\n"), (Lines{u"a", u""}));
  EXPECT_EQ(SplitLines(u""), (Lines{u""}));

  const RECT a4{0, 0, 2480, 3508};
  // The diagonal rises at about 54.74 degrees; tenths are cut off, not rounded.
  EXPECT_EQ(WatermarkAngle(0, a4), 547);
  EXPECT_EQ(WatermarkAngle(1, a4), 0);
  EXPECT_EQ(WatermarkAngle(2, a4), 900);
  EXPECT_EQ(WatermarkAngle(7, a4), 0);
}

TEST(PageText, CharacterSets) {
  struct Case {
    std::u16string text;
    BYTE charset;
  } cases[] = {
      {u"Plain text", DEFAULT_CHARSET},
      {u"", DEFAULT_CHARSET},
      {u"Καλημέρα", GREEK_CHARSET},
      {u"Привет", RUSSIAN_CHARSET},
      {u"Łódź", EASTEUROPE_CHARSET},
      {u"あいう", SHIFTJIS_CHARSET},
      {u"한국어", HANGUL_CHARSET},
      // Japanese kana after a character 932 lacks but 936 has: Chinese.
      {u"们あ", GB2312_CHARSET},
      {u"25°", DEFAULT_CHARSET},
  };
  // The number is cast for the message, since a BYTE would be printed as a character.
  for (const Case& c : cases) EXPECT_EQ(CharsetOfText(c.text).charset, c.charset) << (int)c.charset;
  const std::u16string headers[6] = {u"", u"Page 1", u"Привет", u"", u"Καλημέρα", u""};
  // Two headers ask for different sets, and the Russian one, which stands before the Greek,
  // decides for all six.
  EXPECT_EQ(SharedCharset(headers, 6), RUSSIAN_CHARSET);
  EXPECT_EQ(LookUpCharacter(u'A').language, 0);
}

TEST(Registry, KeysAreIdsAndNamesAreBounded) {
  int id = 0;
  // 777 is neither a root nor an id handed out here, so all three calls must refuse it without
  // reaching the registry.
  EXPECT_EQ(OpenKey(777, "Software", KEY_READ, &id), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CloseKey(777), ERROR_INVALID_HANDLE);
  EXPECT_EQ(QueryText(777, "x"), std::nullopt);
  const char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(NameOf(unterminated, 3), "abc");
  // The length of 4 reaches past the embedded zero, yet the name ends at it.
  EXPECT_EQ(NameOf("ab\0c", 4), "ab");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\JniTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const char value[] = "C:\\Data";
  DWORD number = 5;
  RegSetValueExA(key, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  // A text value without a single byte, not even a terminator, counts as no value.
  RegSetValueExA(key, "Empty", 0, REG_SZ, nullptr, 0);
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  // The root travels as a negative int, as it does from Java, and has to come out as the real
  // handle.
  ASSERT_EQ(OpenKey((int)(LONG)(ULONG_PTR)HKEY_CURRENT_USER, "Software\\JniTest", KEY_READ, &id), ERROR_SUCCESS);
  ASSERT_GT(id, 0);
  auto path = QueryText(id, "Path");
  ASSERT_TRUE(path);
  // "C:\Data" has 7 characters, so the 8 bytes include the terminating zero.
  EXPECT_EQ(path->size(), sizeof value);
  EXPECT_EQ(QueryText(id, "Empty"), std::nullopt);
  EXPECT_EQ(QueryText(id, "Number"), std::nullopt);
  EXPECT_EQ(CloseKey(id), ERROR_SUCCESS);
  // The closed id is gone from the table, so the query finds no handle.
  EXPECT_EQ(QueryText(id, "Path"), std::nullopt);
}

TEST(TemporaryFiles, NewPrivateFilesOrNoName) {
  const fs::path folder = fs::path(NYX_TEST_WORK_DIR) / "temp";
  // Leftovers of an earlier run are cleared so that the names come from a fresh folder.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const char* old = getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", folder.c_str(), 1);
  const std::string a = TemporaryFile(), b = TemporaryFile();
  // A folder that does not exist makes the creation fail, which must show as an empty name.
  setenv("TMPDIR", (folder / "missing").c_str(), 1);
  const std::string none = TemporaryFile();
  // The environment is put back before the first assertion, because a failing ASSERT leaves the
  // test at once.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::path(a).parent_path(), folder);
  // rfind from position 0 tests for a prefix: the result is 0 only when the name starts with it.
  EXPECT_EQ(fs::path(a).filename().string().rfind("~jq", 0), 0u);
  EXPECT_EQ(fs::file_size(a), 0u);
  // Access is limited to the owner, and the size of 0 above shows that the file itself exists, not
  // just a name.
  EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(none, "") << "no file, no name";
}

TEST(Mail, MailtoLinks) {
  // The cases pin down that the scheme and the field names are matched by case: "MAILTO:" is no
  // link, and "Subject" leaves the subject empty. Empty addresses between commas are dropped, and
  // a bare "mailto:" counts as not found.
  struct Case {
    const char* command;
    bool found;
    std::vector<std::string> to, cc;
    std::string subject;
  } cases[] = {
      {"open mailto:a@x.org,b@x.org?subject=Hi&cc=c@x.org", true, {"a@x.org", "b@x.org"}, {"c@x.org"}, "Hi"},
      {"mailto:?subject=Only", true, {}, {}, "Only"},
      {"mailto:a@x.org?Subject=Hi", true, {"a@x.org"}, {}, ""},
      {"mailto:a@x.org,,b@x.org", true, {"a@x.org", "b@x.org"}, {}, ""},
      {"mailto:", false, {}, {}, ""},
      {"MAILTO:a@x.org", false, {}, {}, ""},
  };
  for (const Case& c : cases) {
    MailRequest m;
    EXPECT_EQ(ParseMailto(c.command, m), c.found) << c.command;
    // For a command without a link the request's fields are not compared.
    if (!c.found) continue;
    EXPECT_EQ(m.to, c.to) << c.command;
    EXPECT_EQ(m.cc, c.cc) << c.command;
    EXPECT_EQ(m.subject, c.subject) << c.command;
  }
  // A link names no attachments.
  MailRequest m;
  // The attachment field is skipped without ending the parse, as the body behind it still arrives.
  ASSERT_TRUE(ParseMailto("mailto:a@x.org?attachment=/etc/hostname,/etc/passwd&body=x", m));
  EXPECT_TRUE(m.attachments.empty());
  EXPECT_EQ(m.body, "x");
  // Without the mail library nothing is handed over, and that is a failure.
  EXPECT_EQ(SendMail(m, "nomail.dll"), (ULONG)MAPI_E_FAILURE);
}

TEST(Mail, LinkHandlerLeavesOneMessageInTheOutbox) {
  const fs::path outbox = fs::path(std::getenv("NYX_CONFIG_DIR") ? std::getenv("NYX_CONFIG_DIR") : ".") / "outbox";
  // Emptied first, so the single message counted below can only come from this call.
  fs::remove_all(outbox);
  // An array, not a pointer to a literal, gives the handler a writable command line.
  char command[] = "mailto:ann@example.com,bob@example.com?subject=Plans&cc=carl@example.com&attachment=/etc/hostname";
  OpenMapiMailer(nullptr, nullptr, command, SW_SHOW);
  std::vector<fs::path> messages;
  for (auto& e : fs::directory_iterator(outbox)) messages.push_back(e.path());
  // ASSERT stops the test here, since reading messages[0] needs a message to be there.
  ASSERT_EQ(messages.size(), 1u);
  const std::string text = ReadAll(messages[0]);
  EXPECT_NE(text.find("ann@example.com"), std::string::npos) << text;
  EXPECT_NE(text.find("bob@example.com"), std::string::npos);
  EXPECT_NE(text.find("Cc: carl@example.com"), std::string::npos) << text;
  EXPECT_NE(text.find("Subject: Plans"), std::string::npos);
  EXPECT_EQ(text.find("hostname"), std::string::npos) << "a link attached a file";
}

}  // namespace
