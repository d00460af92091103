// Markups laid over a render: the markup control set up over a document's
// engine window, markup files loaded into it and drawn onto a device
// context, and the document left as it was afterwards.
#include <algorithm>
#include <filesystem>

#include "ctlbase.h"
#include "fixture.h"
#include "notelib.h"
#include "quor/CvtOutput.h"
#include "quor/Markup.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"

namespace fs = std::filesystem;
using quor::CDOLVControl;
using namespace quortest;

namespace {

// Checks the markup object against two kinds of document: real ones opened from files, and a fake
// context whose engine kind, page and profile the test sets itself. MarkupFile writes its file
// through a markup window of its own, and the tests then load it through CMarkup into a second
// one. A spy put in front of that second window records the messages it is sent. Most CMarkup
// objects live in an inner block or loop body, and two tests check after the block what its
// destructor undid. Files go to a directory named by process id, so test programs running side by
// side do not share it.
fs::path Scratch() {
  fs::path dir = fs::temp_directory_path() / ("quor_markup_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// A markup file with one green line from a to b (drawing coordinates).
std::string MarkupFile(const tagPAN_Point& a, const tagPAN_Point& b) {
  EXPECT_TRUE(LoadMarkupControl());
  HWND ctl = CreateMarkupCtl(nullptr, 0, 0, 100, 100);
  EXPECT_TRUE(ctl);
  ::SendMessageA(ctl, MRK_CTLM_NEWMARKUP, 0, 0);
  MRK_CtlEntity e{};
  e.nKind = 2;
  e.crColor = int32_t(RGB(0, 255, 0));
  e.dLineWidth = -3;
  e.nPoints = 2;
  e.points[0] = a;
  e.points[1] = b;
  // The entity is passed by address. SendMessageA returns only after the window has handled the
  // message, so a local variable is enough.
  EXPECT_TRUE(::SendMessageA(ctl, MRK_CTLM_ADDENTITY, 0, reinterpret_cast<LPARAM>(&e)));
  // The path is the same for each call in one process, so a later call names the earlier file
  // again. Load a file before making the next one.
  std::string path = (Scratch() / "green.mrk").string();
  EXPECT_TRUE(::SendMessageA(ctl, MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>(path.c_str())))
      << MrkGetLastFileError();
  ::SendMessageA(ctl, MRK_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(ctl);
  return path;
}

// What a markup-control window is sent, recorded on the way to the control.
struct MarkupSpy {
  // A window procedure is a plain function without an object, so it finds its spy through this
  // static pointer. Only one spy can therefore be in place at a time.
  static MarkupSpy*& Current() {
    static MarkupSpy* spy = nullptr;
    return spy;
  }
  // Current is set before the procedure is swapped, as Proc follows it without a check. The old
  // procedure is kept, both to pass messages on and to be put back.
  explicit MarkupSpy(HWND window) : hwnd(window) {
    Current() = this;
    old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
  }
  // The window's procedure goes back before Current is emptied; the other way round a message in
  // between would reach Proc with no spy. The tests declare the spy after the CMarkup, so it is
  // destroyed first, while the window still exists. The IsWindow check covers a window that went
  // earlier.
  ~MarkupSpy() {
    if (IsWindow(hwnd)) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    Current() = nullptr;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    MarkupSpy* spy = Current();
    spy->messages.push_back(msg);
    // The flags are copied as the message passes, because the request is the sender's and need not
    // outlive the call.
    if (msg == MRK_CTLM_DRAW) spy->drawFlags.push_back(reinterpret_cast<const MRK_CtlDraw*>(l)->nFlags);
    return CallWindowProcA(spy->old, h, msg, w, l);
  }
  int Count(UINT msg) const { return int(std::count(messages.begin(), messages.end(), msg)); }
  HWND hwnd;
  WNDPROC old = nullptr;
  std::vector<UINT> messages;
  std::vector<int32_t> drawFlags;
};

int32_t TrueColourProperty(HWND markupWindow) {
  // Starts at -1, so a property that was not answered cannot be taken for the 0 the test expects.
  int32_t value = -1;
  ::SendMessageA(markupWindow, MRK_CTLM_GETPROPERTY, MRK_PROP_TRUECOLOR, reinterpret_cast<LPARAM>(&value));
  return value;
}

TEST(MarkupTest, ANullControlIsRefused) {
  try {
    quor::CMarkup markup(nullptr);
    FAIL() << "no exception";
  } catch (const ZEPHException& e) {
    EXPECT_STREQ(e.what(), "Can not create a markup control with a NULL DOLV control");
  }
}

TEST(MarkupTest, LoadedMarkupsAreDrawnAndTheControlGoesWithTheObject) {
  StartServer();
  std::unique_ptr<DOLVContext> context(OpenTemporaryContext(QUOR_EXAMPLES "/plan.json"));
  ASSERT_TRUE(context && context->GetControl());
  CDOLVControl* control = context->GetControl();
  const PAN_CtlFileInfo info = control->GetFile();
  ASSERT_EQ(info.nType, 2);
  const tagPAN_Rect range = info.Coords;
  // The line runs from one corner of the document's range to the other. The same range is drawn
  // over the whole bitmap below, so the line crosses all of it.
  const std::string file = MarkupFile(range.min, range.max);

  // A memory bitmap to draw on.
  BITMAPINFO bmi{};
  // 40 is the size of a BITMAPINFOHEADER. At 24 bits a row takes 200 * 3 = 600 bytes, a multiple
  // of 4, so the rows have no padding and the pixels can be counted in one run.
  bmi.bmiHeader.biSize = 40;
  bmi.bmiHeader.biWidth = 200;
  bmi.bmiHeader.biHeight = 100;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 200, 100};
  // White everywhere first, so a green pixel can come only from the drawing.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // Declared outside the block, so that the window can be asked for after the markup object is
  // gone.
  HWND window = nullptr;
  {
    quor::CMarkup markup(control);
    window = markup.GetMarkupWindow();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), context->GetWnd());
    markup.LoadMarkups({MBString(file)});
    EXPECT_EQ(::SendMessageA(window, MRK_CTLM_GETMARKUPCOUNT, 0, 0), 1);
    ::SendMessageA(window, MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, 0);
    PAN_CtlRenderOptions ro{};
    ro.hDC = dc;
    ro.Range = range;
    ro.rcDest = all;
    int32_t placement[2] = {0, 0};
    markup.Draw(ro, placement);
    EXPECT_EQ(TrueColourProperty(window), 0) << "drawing leaves the property as it found it";
  }
  EXPECT_FALSE(IsWindow(window));

  int green = 0;
  // A pixel is stored blue, green, red, so p[1] is the green part. A strong green with little blue
  // and red rules out the white ground, where all three are 255.
  const auto* p = static_cast<const uint8_t*>(bits);
  for (int i = 0; i < 200 * 100; ++i, p += 3)
    if (p[1] > 200 && p[0] < 80 && p[2] < 80) ++green;
  EXPECT_GT(green, 100) << "the markup line is drawn across the page";
  // GDI does not delete a bitmap that is still selected into a device context, so the old one is
  // put back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(MarkupTest, ForceToBlackKeepsTheMonochromeFlagOffTheDrawRequest) {
  StartServer();
  const std::string on = WriteProfile("black_on.ini", "[Disable]\nMarkupForceToBlack=1\n");
  const std::string off = WriteProfile("black_off.ini", "[Disable]\nMarkupForceToBlack=0\n");
  // Render flag 0x100 reaches the draw request only while the profile has MarkupForceToBlack off.
  // The other flags are carried over in both settings: the third row sends four flags and expects
  // the three besides 0x100.
  const struct {
    const std::string* profile;
    DWORD renderFlags;
    int32_t drawFlags;
  } cases[] = {
      {&off, 0x100, MRK_DRAW_OPT100},
      {&on, 0x100, 0},
      {&on, 0x100 | 0x200 | 0x400 | 0x20000, MRK_DRAW_OPT200 | MRK_DRAW_OPT400 | MRK_DRAW_OPT20000},
      {&off, 0x100 | 0x20000, MRK_DRAW_OPT100 | MRK_DRAW_OPT20000},
  };
  for (const auto& c : cases) {
    FakeContext f;
    f.engine().kind = 2;
    // The profile is in place before the CMarkup is made, and each case has a context of its own,
    // so no setting is carried from one row to the next.
    f.engine().profile = *c.profile;
    quor::CMarkup markup(&f.control());
    ASSERT_TRUE(IsWindow(markup.GetMarkupWindow()));
    MarkupSpy spy(markup.GetMarkupWindow());
    PAN_CtlRenderOptions ro{};
    ro.dwFlags = c.renderFlags;
    ro.rcDest = RECT{0, 0, 10, 10};
    markup.Draw(ro, nullptr);
    // One Draw must give one request. The assertion stops the test otherwise, as the next line
    // reads the first element.
    ASSERT_EQ(spy.drawFlags.size(), 1u);
    EXPECT_EQ(spy.drawFlags[0], c.drawFlags) << *c.profile << " flags " << std::hex << c.renderFlags;
  }
}

TEST(MarkupTest, OnlyATextDocumentLoadsMarkupsWithoutAPage) {
  StartServer();
  const std::string file = MarkupFile({0, 0, 0}, {10, 10, 0});
  for (int kind : {1, 2, 3, 5}) {
    FakeContext f;
    f.engine().kind = kind;
    // A page other than 1, so that a request for the first page cannot be mistaken for one about
    // the current page.
    f.engine().page = 3;
    quor::CMarkup markup(&f.control());
    MarkupSpy spy(markup.GetMarkupWindow());
    // Cleared after the constructor has run, so the log holds only what LoadMarkups asks the
    // engine.
    f.engine().ClearLog();
    markup.LoadMarkups({MBString(file), MBString(file)});
    // The same file twice is two loads, and for documents other than text (kind 5) a page is set
    // for each of them.
    EXPECT_EQ(spy.Count(MRK_CTLM_LOADMARKUP), 2) << kind;
    EXPECT_EQ(spy.Count(MRK_CTLM_SETPAGE), kind == 5 ? 0 : 2) << kind;
    // A text document's extents are those of its first page.
    bool firstPage = false;
    for (const auto& e : f.engine().Log(PAN_CTLM_GETPAGESIZE)) firstPage |= e.w == 1;
    EXPECT_EQ(firstPage, kind == 5) << kind;
  }
}

TEST(MarkupTest, ARasterDocumentHasModeBit4OnlyWhileTheMarkupsLive) {
  StartServer();
  // A small PNG written by the server's own encoder.
  const fs::path image = Scratch() / "raster.png";
  {
    FakeContext f;
    quor::CCvtDIB dib(&f.control());
    ASSERT_TRUE(dib.CreateBitmap(24, 40, 30));
    // Every byte alike gives an even grey. The stride counts a row with its padding, so 30 strides
    // cover the whole bitmap.
    std::memset(const_cast<uint8_t*>(dib.Bits()), 0x90, dib.Stride() * 30);
    std::FILE* out = std::fopen(image.c_str(), "wb");
    ASSERT_TRUE(out);
    CPanStreamStorage storage(out);
    ASSERT_TRUE(quor::WritePNG(dib, 40, 30, storage));
    // Closed here because the file is opened by name next and buffered bytes would otherwise be
    // missing from it.
    std::fclose(out);
  }
  std::unique_ptr<DOLVContext> context(OpenTemporaryContext(image.c_str()));
  ASSERT_TRUE(context && context->GetControl());
  CDOLVControl* control = context->GetControl();
  ASSERT_EQ(control->GetFile().nType, 1);
  // The bit is taken away first. Finding it set inside the block is then the constructor's doing,
  // and finding it gone afterwards the destructor's.
  control->SetMode(0, control->GetMode(0) & ~DWORD(0x4));
  {
    quor::CMarkup markup(control);
    EXPECT_TRUE(control->GetMode(0) & 0x4);
  }
  EXPECT_FALSE(control->GetMode(0) & 0x4);
}

}  // namespace
