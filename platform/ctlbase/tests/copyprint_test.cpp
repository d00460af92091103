#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <thread>

#include <win32/clipboard.h>

#include "ctlbase/panattrib.h"
#include "ctlbase/panprint.h"
#include "fixture.h"

namespace fs = std::filesystem;
using namespace ctlbase;

namespace {

class CopyPrintTest : public EngineTest {
 protected:
  void OpenPlan() {
    doc = DocumentBuilder()
              .AddPage(200, 100)
              .AddLine(0, 25, 200, 25, RGB(255, 0, 0), 1)
              .AddText(10, 60, 10, "Hello")
              .Build();
    ASSERT_EQ(Open(doc), 0);
  }
  std::string ClipboardText() {
    if (!OpenClipboard(nullptr)) return "<busy>";
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string s = h ? static_cast<const char*>(GlobalLock(h)) : "<none>";
    if (h) GlobalUnlock(h);
    CloseClipboard();
    return s;
  }
  // The colour of a pixel of the clipboard's bitmap (rows from the top).
  uint32_t ClipboardPixel(int x, int y) {
    if (!OpenClipboard(nullptr)) return 0xDEAD;
    HANDLE h = GetClipboardData(CF_DIB);
    uint32_t out = 0xDEAD;
    if (h) {
      auto* p = static_cast<const unsigned char*>(GlobalLock(h));
      BITMAPINFOHEADER head;
      std::memcpy(&head, p, sizeof head);
      if (head.biBitCount == 32 && x < head.biWidth && y < head.biHeight) {
        uint32_t v;
        std::memcpy(&v, p + sizeof head + (size_t(head.biHeight - 1 - y) * head.biWidth + x) * 4, 4);
        out = v & 0xFFFFFF;
      }
      GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
  }
  std::shared_ptr<Document> doc;
};

std::string PdfText(const fs::path& pdf) {
  std::string cmd = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return {};
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  pclose(f);
  return out;
}

}  // namespace

TEST_F(CopyPrintTest, CopyPutsTheSelectionOrTheViewOnTheClipboard) {
  OpenPlan();
  PAN_CtlClpbrdFmtList formats{};
  Send(PAN_CTLM_GETCLPBRDFMTS, 0, &formats);
  EXPECT_EQ(formats.nFormats, 5);

  // Nothing selected: the page's texts and the whole view.
  Send(PAN_CTLM_COPY, 0, LPARAM(PAN_COPY_DIB | PAN_COPY_BITMAP | PAN_COPY_PALETTE | PAN_COPY_METAFILE | PAN_COPY_TEXT |
                                PAN_COPY_RTF));
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  EXPECT_EQ(ClipboardText(), "Hello\r\n");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  UINT rtf = RegisterClipboardFormatA("Rich Text Format");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE rich = GetClipboardData(rtf);
  ASSERT_NE(rich, nullptr);
  std::string body = static_cast<const char*>(GlobalLock(rich));
  GlobalUnlock(rich);
  CloseClipboard();
  EXPECT_EQ(body.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(body.find("Hello\\par"), std::string::npos);
  EXPECT_EQ(ClipboardPixel(50, 75), 0xFF0000u);  // the red line
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto emf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
  EXPECT_GT(GetEnhMetaFileBits(emf, 0, nullptr), 0u);
  CloseClipboard();

  // The line selected: its attributes as text, only it in the picture.
  boost::any line = PAN_EntityRef(doc->pages[0].entities[0].id, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 2, &line);
  Send(PAN_CTLM_COPY, 0, LPARAM(PAN_COPY_TEXT));
  EXPECT_EQ(ClipboardText(), "type=LINE\r\n");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));  // a copy replaces what was there
  boost::any text = PAN_EntityRef(doc->pages[0].entities[1].id, nullptr);
  Send(PAN_CTLM_SELECTENTITY, 2, &text);
  Send(PAN_CTLM_COPY, 0, LPARAM(PAN_COPY_DIB));
  bool red = false;
  for (int y = 0; y < 100 && !red; ++y)
    for (int x = 0; x < 200 && !red; ++x) red = ClipboardPixel(x, y) == 0xFF0000u;
  EXPECT_FALSE(red);

  Send(PAN_CTLM_COPY, 0, LPARAM(PAN_COPY_INCLUDE));  // nothing to put there
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  // Another thread holding the clipboard: the copy fails and says so.
  std::promise<void> opened, done;
  std::thread holder([&] {
    OpenClipboard(nullptr);
    opened.set_value();
    done.get_future().wait();
    CloseClipboard();
  });
  opened.get_future().wait();
  Send(PAN_CTLM_COPY, 0, LPARAM(PAN_COPY_TEXT));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_CLIPBOARD);
  done.set_value();
  holder.join();
}

TEST_F(CopyPrintTest, PagesAreLaidOutOnSheetsAndPrinted) {
  OpenPlan();
  fs::path folder = fs::temp_directory_path() / ("nyxprint_" + std::to_string(getpid()));
  fs::create_directories(folder);
  setenv("NYX_PRINT_FOLDER", folder.string().c_str(), 1);
  HDC printer = CreateDCA(nullptr, "Nyx PDF Printer", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  int dpi = GetDeviceCaps(printer, LOGPIXELSX), offset = GetDeviceCaps(printer, PHYSICALOFFSETX);
  ASSERT_GT(offset, 0);
  PAN_PrintDlgHead dlg{sizeof(PAN_PrintDlgHead), nullptr, nullptr, nullptr, printer};
  PAN_CtlPrintOptions o{};
  o.pPrintDlg = &dlg;
  o.nMarginUnits = PAN_MARGINUNITS_MM;

  // Margins inside the unprintable border move out of it, unless allowed.
  Send(PAN_CTLM_VALIDATEMARGINS, 0, &o);
  EXPECT_NEAR(o.dLeft, offset * 25.4 / dpi, 1e-6);
  EXPECT_NEAR(o.dTop, offset * 25.4 / dpi, 1e-6);
  o.dLeft = o.dTop = 0;
  o.dwFlags = PAN_PRINT_IGNOREMIN;
  Send(PAN_CTLM_VALIDATEMARGINS, 0, &o);
  EXPECT_EQ(o.dLeft, 0);
  o.dwFlags = 0;
  o.dLeft = 1e9;  // more than the paper: one pixel stays
  Send(PAN_CTLM_VALIDATEMARGINS, 0, &o);
  EXPECT_LT(o.dLeft, 210);

  // Fitted: one sheet, the whole area within the margins, showing the page
  // (200 x 100) as large as it goes, centred, and the world around it (as a
  // picture does). Turned a quarter either way, the page is fitted turned:
  // its 200 units run down the portrait paper.
  o.dLeft = o.dTop = o.dRight = o.dBottom = 10;
  const char* header = "Plan A";
  o.pszTexts[1] = header;
  const int margin = int(std::lround(10 / 25.4 * dpi)) - offset;
  for (int angle : {0, 90, 270}) {
    SCOPED_TRACE("turned " + std::to_string(angle));
    Send(PAN_CTLM_ROTATE, angle, LPARAM(0));
    Send(PAN_CTLM_PRINTPREVIEW, 0, &o);
    ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
    EXPECT_EQ(o.nSheets, 1);
    EXPECT_GT(o.nHeaderFloor, 0);
    EXPECT_EQ(o.nFooterFloor, 0);
    const RECT rect = *static_cast<RECT*>(GlobalLock(o.hSheetRects));
    const tagPAN_Rect range = *static_cast<tagPAN_Rect*>(GlobalLock(o.hSheetRanges));
    GlobalUnlock(o.hSheetRects);
    GlobalUnlock(o.hSheetRanges);
    EXPECT_EQ(rect.left, margin);
    EXPECT_EQ(rect.top, margin + o.nHeaderFloor);
    EXPECT_EQ(rect.right, GetDeviceCaps(printer, PHYSICALWIDTH) - 2 * offset - margin);
    EXPECT_EQ(rect.bottom, GetDeviceCaps(printer, PHYSICALHEIGHT) - 2 * offset - margin);
    // The page's width fills the sheet (across, or down when turned).
    EXPECT_NEAR(range.min.x, 0, 1e-6);
    EXPECT_NEAR(range.max.x, 200, 1e-6);
    EXPECT_NEAR((range.min.y + range.max.y) / 2, 50, 1e-6);
    const double across = rect.right - rect.left, down = rect.bottom - rect.top;
    EXPECT_NEAR((range.max.y - range.min.y) / 200, angle ? across / down : down / across, 1e-3);
  }
  Send(PAN_CTLM_ROTATE, 0, LPARAM(0));

  // At 2:1 in millimetres the page is 400 mm wide: three A4 sheets across.
  o.nUnits = PAN_PRINTUNITS_MM;
  o.dScaleDrawing = 1;
  o.dScalePaper = 2;
  Send(PAN_CTLM_PRINTPREVIEW, 0, &o);
  EXPECT_EQ(o.nAcross, 3);
  EXPECT_EQ(o.nDown, 1);
  ASSERT_EQ(o.nSheets, 3);
  auto* ranges = static_cast<tagPAN_Rect*>(GlobalLock(o.hSheetRanges));
  EXPECT_EQ(ranges[0].min.x, 0);
  EXPECT_NEAR(ranges[0].max.x, ranges[1].min.x, 1e-9);  // sheets follow each other
  EXPECT_EQ(ranges[2].max.x, 200);
  GlobalUnlock(o.hSheetRanges);

  // Printed through the printer: one PDF page per sheet, with the header.
  Send(PAN_CTLM_PRINT, 0, &o);
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  if (std::system("pdftotext -v > /dev/null 2>&1") == 0) {
    std::string text = PdfText(pdfs[0]);
    size_t pages = std::count(text.begin(), text.end(), '\f');
    EXPECT_EQ(pages, 3u);
    EXPECT_NE(text.find("Plan A"), std::string::npos);
  }

  // Bad requests: no device, no page, too many sheets.
  PAN_CtlPrintOptions none{};
  Send(PAN_CTLM_PRINT, 0, &none);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);
  Send(PAN_CTLM_PRINTPREVIEW, 7, &o);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NOPAGE);
  o.dScalePaper = 1e9;
  Send(PAN_CTLM_PRINTPREVIEW, 0, &o);
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_BADPARAM);

  GlobalFree(o.hSheetRanges);
  GlobalFree(o.hSheetRects);
  DeleteDC(printer);
  unsetenv("NYX_PRINT_FOLDER");
  fs::remove_all(folder);
}
