// The gradient painter's bands and pixels, the colour button with its popup
// palette and custom colour dialog, and the 3D background page with the
// codecs of its two profile keys.
#include <gdi/dibinfo.h>
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxgdi.h>
#include <afxresponder.h>
#include <gdi/gdiextra.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <sstream>

#include <profileutils.h>
#include <win32/systest.h>

#include "BgFill.h"
#include "ColorPicker.h"
#include "options/Cfg3DBkGroundDlg.h"

namespace {

namespace fs = std::filesystem;

// Empties the message queue without waiting for more. The picker's answer is posted, not sent, so
// tests call this before they look at what the host received.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// A 32-bit memory picture to paint into.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp;
  HGDIOBJ old;
  Canvas(int w, int h) {
    BITMAPINFO bmi = GdiTopDown32Info(w, h);
    void* bits = nullptr;
    bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap that was selected before is kept, because GDI does not delete a bitmap while it
    // is selected into a device context. The destructor therefore selects the old one back first.
    old = SelectObject(dc, bmp);
    // The white start lets a test recognise pixels that the painter left alone.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// Which of the two comes first matters: going from light to dark and from dark to light use
// different curves.
const COLORREF kLight = RGB(225, 225, 255), kDark = RGB(0, 0, 225);

CBgFill Gradient(int shape, int x0, int y0, int x1, int y1) {
  CBgFill f;
  f.m_nKind = CBgFill::kGradient;
  f.m_color1 = kLight;
  f.m_color2 = kDark;
  f.m_nShape = shape;
  f.SetBox(x0, y0, x1, y1);
  return f;
}

}  // namespace

TEST(BgFill, BandColoursEaseTowardTheSecondColour) {
  EXPECT_EQ(CBgFill::BandColor(kLight, kDark, 0), kLight);
  // Bands run from 0 to 79, and from the lighter colour the share of the second one is the square
  // of band / 79. For band 40 that is about 0.256, so red falls by 58 from 225 to 167 and blue by
  // 8 from 255 to 247.
  EXPECT_EQ(CBgFill::BandColor(kLight, kDark, 40), RGB(167, 167, 247));
  EXPECT_EQ(CBgFill::BandColor(kLight, kDark, 79), kDark);
  // From the darker colour the curve is a square root: fast near the start.
  EXPECT_EQ(CBgFill::BandColor(kDark, kLight, 0), kDark);
  EXPECT_EQ(CBgFill::BandColor(kDark, kLight, 79), kLight);
  // The square root of 20 / 79 is about 0.503, so red has already risen from 0 to 113, about half
  // of the way after a quarter of the bands.
  EXPECT_EQ(CBgFill::BandColor(kDark, kLight, 20), RGB(113, 113, 240));
}

TEST(BgFill, PaintsStripsEllipsesDiagonalsAndPlain) {
  CWinApp app("BgFillTest");
  Canvas c(200, 200);
  CDC* dc = CDC::FromHandle(c.dc);

  // Shape 1 over 80 rows: one row a band, each band drawn a pixel larger
  // over the one before, so row y shows band y + 1 and the rim above band 0.
  Gradient(1, 10, 10, 110, 90).Paint(dc);
  EXPECT_EQ(c.At(50, 9), kLight);
  EXPECT_EQ(c.At(50, 10), CBgFill::BandColor(kLight, kDark, 1));
  // Row 49 is the 40th row below the top at 10 when counting from 0 is shifted by the overlap: 49
  // - 10 + 1 gives band 40.
  EXPECT_EQ(c.At(50, 49), RGB(167, 167, 247));
  // The same rule would give band 80 for the last row; there is none, so band 79 stays visible.
  EXPECT_EQ(c.At(50, 89), kDark);
  EXPECT_EQ(c.At(150, 150), RGB(255, 255, 255));  // outside the box and its one-pixel rim

  // Shape 2 turns the strips upside down; 3 and 4 run across.
  Canvas c2(100, 100);
  // The next three fills reuse this canvas. Each covers the whole box, so nothing of the one
  // before shows at the tested points.
  Gradient(2, 0, 0, 80, 80).Paint(CDC::FromHandle(c2.dc));
  EXPECT_EQ(c2.At(40, 79), kLight);
  EXPECT_EQ(c2.At(40, 0), kDark);
  Gradient(3, 0, 0, 80, 80).Paint(CDC::FromHandle(c2.dc));
  EXPECT_EQ(c2.At(0, 40), CBgFill::BandColor(kLight, kDark, 1));
  EXPECT_EQ(c2.At(79, 40), kDark);
  Gradient(4, 0, 0, 80, 80).Paint(CDC::FromHandle(c2.dc));
  EXPECT_EQ(c2.At(79, 40), kLight);

  // Shape 13: colour 2 on the outer ring, colour 1 in the centre.
  Canvas c3(200, 200);
  Gradient(13, 0, 0, 160, 160).Paint(CDC::FromHandle(c3.dc));
  // This shape runs from colour 2 to colour 1, here from dark to light, so the square root curve
  // applies. Band 1 has already gained about 25 in red and cannot be taken for kDark.
  EXPECT_EQ(c3.At(80, 0), CBgFill::BandColor(kDark, kLight, 1)) << "the rim of band 0 lies outside";
  // The outer ellipse does not reach the corners of its box, so the corner keeps the canvas white.
  EXPECT_EQ(c3.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c3.At(80, 80), kLight);

  // Shape 17: colour 1 at the top-left corner, colour 2 toward the far one.
  Canvas c4(100, 100);
  Gradient(17, 0, 0, 80, 80).Paint(CDC::FromHandle(c4.dc));
  EXPECT_EQ(c4.At(0, 0), kLight);
  EXPECT_EQ(c4.At(79, 79), kDark);
  // The centre lies halfway along the diagonal, which is band 40 of 80.
  EXPECT_EQ(c4.At(40, 40), CBgFill::BandColor(kLight, kDark, 40));
  Gradient(18, 0, 0, 80, 80).Paint(CDC::FromHandle(c4.dc));
  EXPECT_EQ(c4.At(79, 79), kLight);

  // Kind 4 with shape 0 paints colour 1 plain; an empty box still one pixel.
  Canvas c5(20, 20);
  CBgFill plain = Gradient(0, 2, 2, 12, 12);
  plain.Paint(CDC::FromHandle(c5.dc));
  EXPECT_EQ(c5.At(7, 7), kLight);
  EXPECT_EQ(c5.At(11, 11), kLight);
  // A plain fill has no rim: the box starts at 2, and the pixel at 1 stays white, whereas the
  // strips colour one pixel outside their box.
  EXPECT_EQ(c5.At(1, 1), RGB(255, 255, 255));
  Canvas c6(20, 20);
  Gradient(1, 5, 5, 5, 5).Paint(CDC::FromHandle(c6.dc));
  EXPECT_EQ(c6.At(4, 4), kDark) << "every band on the same pixel, the last one shows";

  // The viewport origin comes back; no device context paints nothing.
  POINT org{};
  GetViewportOrgEx(c.dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(org.y, 0);
  // There is nothing to compare here; the call only has to return.
  Gradient(1, 0, 0, 10, 10).Paint(nullptr);
}

// Colour button ---------------------------------------------------------------------------

namespace {

// Stands in for the dialog that owns the button. It records each answer together with the colour
// the button shows at that moment, which makes the order of the two steps testable.
class CPickerHost : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> answers;
  std::vector<COLORREF> shownAtAnswer;
  CColorPicker* picker = nullptr;

 protected:
  LRESULT OnPicked(WPARAM w, LPARAM l) {
    answers.push_back({w, l});
    shownAtAnswer.push_back(picker ? picker->GetColor() : 0);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPickerHost, CWnd)
  ON_MESSAGE(WM_NYX_COLORPICKED, &CPickerHost::OnPicked)
END_MESSAGE_MAP()

class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "host", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr));
    // For a child window the menu argument carries the control id, here 6262, which later comes
    // back in the answer's second parameter.
    HWND button = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 120, 30,
                                  host.GetSafeHwnd(), (HMENU)6262, nullptr, nullptr);
    ASSERT_TRUE(button);
    // The picker takes over an existing plain button, as it would one from a dialog template, so
    // the button has to exist first.
    ASSERT_TRUE(picker.SubclassDlgItem(6262, &host));
    host.picker = &picker;
  }
  // The responder is global and the tests' lambdas capture local variables by reference, so it
  // must not outlive the test.
  void TearDown() override { AfxSetModalResponder(nullptr); }
  // Windows sends a button's notification to its parent, so the simulated click takes the same way
  // and reaches the picker through the host.
  void Click() {
    host.SendMessage(WM_COMMAND, MAKEWPARAM(6262, BN_CLICKED), (LPARAM)picker.GetSafeHwnd());
  }
  // Members are destroyed in reverse order, so the application object declared first outlives the
  // windows.
  CWinApp app{"PickerTest"};
  CPickerHost host;
  CColorPicker picker;
};

}  // namespace

TEST_F(PickerTest, ChoosingACellTellsTheParentAfterTheButtonShowsIt) {
  // A COLORREF holds red in its lowest byte, so 255 is RGB(255, 0, 0).
  EXPECT_EQ(picker.GetColor(), 255u) << "a new picker is pure red";
  // The button was created without this style, so taking it over must have added it.
  EXPECT_TRUE(picker.GetStyle() & BS_OWNERDRAW);
  Click();
  CNyxColorPopup* popup = picker.GetPopup();
  ASSERT_TRUE(popup && popup->GetSafeHwnd());
  CRect w, pw;
  picker.GetWindowRect(&w);
  popup->GetWindowRect(&pw);
  EXPECT_EQ(pw.TopLeft(), CPoint(w.left, w.bottom));
  EXPECT_EQ(popup->GetPalette().GetColumns(), 5);
  EXPECT_EQ(popup->GetPalette().GetColor(), 255u);
  // The cell of the second row, third column.
  CColorBarNyx& palette = popup->GetPalette();
  // The colour is read before the click, because the click closes the popup that owns the palette.
  COLORREF want = palette.GetColors()[7];
  palette.ClickAt(palette.GetCellRect(7).CenterPoint());
  // The window is gone at once, but the popup object is still there until the queue has been
  // emptied; after Pump the picker no longer hands it out.
  EXPECT_FALSE(popup->GetSafeHwnd()) << "the popup destroys its window";
  Pump();
  ASSERT_EQ(host.answers.size(), 1u);
  EXPECT_EQ(host.answers[0].first, (WPARAM)want);
  EXPECT_EQ(host.answers[0].second, 6262);
  // The host saw the new colour while handling the message, so the button was updated before its
  // parent was told.
  EXPECT_EQ(host.shownAtAnswer[0], want);
  EXPECT_EQ(picker.GetColor(), want);
  EXPECT_EQ(picker.GetPopup(), nullptr);
}

TEST_F(PickerTest, ClosingOrLeavingThePopupAnswersMinusOne) {
  picker.SetColor(RGB(1, 2, 3));
  Click();
  picker.GetPopup()->SendMessage(WM_CLOSE);
  Pump();
  ASSERT_EQ(host.answers.size(), 1u);
  // The cast through COLORREF limits -1 to 32 bits. On a 64-bit build a direct cast to WPARAM
  // would set all 64 bits and not compare equal.
  EXPECT_EQ(host.answers[0].first, (WPARAM)(COLORREF)-1);
  EXPECT_EQ(host.answers[0].second, 6262);
  EXPECT_EQ(picker.GetColor(), RGB(1, 2, 3));

  Click();
  // Losing the focus counts as leaving without a choice. The size check below also shows that
  // closing gives one answer and not a second one from the window's destruction.
  picker.GetPopup()->SendMessage(WM_KILLFOCUS, (WPARAM)host.GetSafeHwnd());
  Pump();
  ASSERT_EQ(host.answers.size(), 2u);
  EXPECT_EQ(host.answers[1].first, (WPARAM)(COLORREF)-1);
  EXPECT_EQ(picker.GetPopup(), nullptr);
}

TEST_F(PickerTest, TheOtherColourButtonOpensTheTranslatedDialog) {
  picker.SetColor(RGB(10, 20, 30));
  Click();
  CNyxColorPopup* popup = picker.GetPopup();
  CColorBarNyx& palette = popup->GetPalette();
  // Starts at a value that the flag does not take, so a responder that was never called is not
  // mistaken for a cleared flag.
  int flagDuringDialog = -1;
  DWORD flags = 0;
  COLORREF initial = 0;
  // Cancelled: the palette keeps its colour and the popup stays open, even
  // though the popup lost the focus to the dialog.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* d = dynamic_cast<CTraColorDialog*>(w);
    if (!d) return IDCANCEL;
    // The palette clears this flag while its dialog is open. Without that, the focus loss sent
    // below would close the popup under the dialog; afterwards the flag must be 1 again.
    flagDuringDialog = palette.m_bCloseOnFocusLoss;
    flags = d->m_cc.Flags;
    initial = d->m_cc.rgbResult;
    popup->SendMessage(WM_KILLFOCUS, 0);
    return IDCANCEL;
  });
  palette.ClickAt(palette.GetOtherButtonRect().CenterPoint());
  EXPECT_EQ(flagDuringDialog, 0);
  EXPECT_EQ(palette.m_bCloseOnFocusLoss, 1);
  // This standard flag tells the common colour dialog to use a supplied template in place of its
  // built-in one.
  EXPECT_TRUE(flags & CC_ENABLETEMPLATE);
  EXPECT_EQ(initial, RGB(10, 20, 30));
  EXPECT_TRUE(popup->GetSafeHwnd());
  EXPECT_EQ(palette.GetColor(), RGB(10, 20, 30));
  Pump();
  EXPECT_TRUE(host.answers.empty());

  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // The second round takes the OK path: the dialog's colour becomes the choice, the popup closes
    // and a single answer arrives. The palette reference is still valid because the cancelled
    // round left the popup open.
    static_cast<CColorDialog*>(w)->SetCurrentColor(RGB(12, 34, 56));
    return IDOK;
  });
  palette.ClickAt(palette.GetOtherButtonRect().CenterPoint());
  Pump();
  ASSERT_EQ(host.answers.size(), 1u);
  EXPECT_EQ(host.answers[0].first, (WPARAM)RGB(12, 34, 56));
  EXPECT_EQ(picker.GetColor(), RGB(12, 34, 56));
}

// The button paints through its own DrawItem: the colour inside the frame,
// none when disabled, and the button takes the height of an arrow box.
TEST_F(PickerTest, PaintingShowsTheColourUnlessDisabled) {
  // Renders the button anew on each call, so it shows the state at that moment. The picture is
  // deselected before it is deleted.
  auto pixelAt = [&](int x, int y) {
    HBITMAP picture = GdiRenderWindow(picker.GetSafeHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return c;
  };
  picker.SetColor(RGB(0, 200, 0));
  EXPECT_EQ(pixelAt(40, 9), RGB(0, 200, 0));
  CRect w;
  picker.GetWindowRect(&w);
  // The button was created 30 high; the picker sets the height itself and leaves the width of 120
  // alone.
  EXPECT_EQ(w.Height(), GetSystemMetrics(SM_CYVTHUMB) + 2);
  EXPECT_EQ(w.Width(), 120);
  // Right of the colour lies the arrow box, not the colour.
  EXPECT_NE(pixelAt(w.Width() - 8, 9), RGB(0, 200, 0));
  picker.EnableWindow(FALSE);
  EXPECT_NE(pixelAt(40, 9), RGB(0, 200, 0));
}

// The dialog opens short (up to the define-custom-colours button), grows to
// the full form when asked, and its red, green and blue fields give the
// colour on OK.
TEST(TraColorDialog, OpensShortGrowsAndTakesTheTypedColour) {
  CWinApp app("TraColorDialogTest");
  CTraColorDialog dlg(RGB(1, 2, 3));
  CString caption, red;
  int shortWidth = 0, fullWidth = 0, fullHeight = 0;
  CRect define, add, ok;
  // The responder runs while the dialog is open. All sizes and texts are captured here because the
  // windows no longer exist once DoModal has returned.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    CRect r;
    w->GetWindowRect(&r);
    shortWidth = r.Width();
    w->GetWindowText(caption);
    w->GetDlgItemText(706, red);
    w->GetDlgItem(719)->GetWindowRect(&define);
    // Only the right edge is compared later, so only the horizontal offset is made relative to the
    // dialog.
    define.OffsetRect(-r.left, 0);
    // This click widens the dialog, so its rectangle is read again before the other controls are
    // measured against it.
    w->GetDlgItem(719)->SendMessage(BM_CLICK);
    w->GetWindowRect(&r);
    fullWidth = r.Width();
    fullHeight = r.Height();
    w->GetDlgItem(712)->GetWindowRect(&add);
    w->GetDlgItem(IDOK)->GetWindowRect(&ok);
    add.OffsetRect(-r.left, -r.top);
    ok.OffsetRect(-r.left, -r.top);
    w->SetDlgItemText(706, "10");
    w->SetDlgItemText(707, "20");
    w->SetDlgItemText(708, "30");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;  // not used: OK ended the dialog
  });
  // The OK click decides the result, even though the responder returns IDCANCEL afterwards.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  AfxSetModalResponder(nullptr);
  EXPECT_STREQ(caption, "Color");
  EXPECT_STREQ(red, "1");
  EXPECT_EQ(shortWidth, define.right + 12);
  EXPECT_EQ(fullWidth, add.right + 12);
  // The full height depends on whichever of the two buttons reaches lower, plus a margin of 10.
  EXPECT_EQ(fullHeight, std::max(add.bottom, ok.bottom) + 10);
  EXPECT_GT(fullWidth, shortWidth);
  EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
}

// 3D background page ----------------------------------------------------------------------

TEST(BkTypeCodec, ReadsNamesAnglesAndOddText) {
  // Kind 0 is plain, 1 an angle and 2 a named position. Angles are rounded down to a multiple of
  // 45, so 179 becomes 135. Positions number a 3 by 3 grid with 4 in the centre, and an angle maps
  // to the cell it points to: 0 is 5, 90 is 1, 180 is 3. Values out of range count as 0 and do not
  // wrap, since -30 does not give 315. Names are case sensitive, so "top" is read as a number and
  // becomes 0.
  struct Case {
    const char* text;
    int kind, position;
    const char* written;
  } cases[] = {
      {"PLAIN", 0, 0, "PLAIN"},       {"BOTTOM_RIGHT", 2, 8, "BOTTOM_RIGHT"}, {"CENTER", 2, 4, "CENTER"},
      {"100", 1, 1, "90"},            {"-30", 1, 5, "0"},                     {"top", 1, 5, "0"},
      {"44", 1, 5, "0"},              {"45", 1, 2, "45"},                     {"179", 1, 0, "135"},
      {"200", 1, 3, "180"},           {"269", 1, 6, "225"},                   {"300", 1, 7, "270"},
      {"359", 1, 8, "315"},           {"720", 1, 5, "0"},                     {"", 1, 5, "0"},
  };
  for (const Case& c : cases) {
    int kind = -1, position = -1;
    CCfg3DBkGroundDlg::ReadBkType(c.text, kind, position);
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
    EXPECT_STREQ(CCfg3DBkGroundDlg::ComposeBkType(kind, position), c.written) << c.text;
  }
  // The centre has no direction, so an angle kind with position 4 is written as plain.
  EXPECT_STREQ(CCfg3DBkGroundDlg::ComposeBkType(1, 4), "PLAIN");
}

namespace {

class BkImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that happen at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("bkimages-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The names contain the characters that the stored text uses as separators and quotes. One
    // byte of content is enough, as reading the value only distinguishes existing files from
    // missing ones.
    for (const char* name : {"a.png", "b,c;d.png", "q\"uote.jpg", "e.bmp"}) std::ofstream(dir / name) << "x";
  }
  void TearDown() override { fs::remove_all(dir); }
  CString P(const char* name) { return (dir / name).string().c_str(); }
  fs::path dir;
};

}  // namespace

TEST_F(BkImagesTest, PathsWithSeparatorsAndQuotesRoundTrip) {
  std::vector<CCfg3DBkGroundDlg::BkGroundImg> entries(3);
  entries[0].path = P("a.png");
  entries[0].position = 8;
  entries[0].stretch = 3;
  entries[1].path = P("b,c;d.png");
  // Image positions are numbered differently from the background type: 4 is TOP_LEFT here, while
  // it is CENTER there. The third entry sets neither number and so shows the defaults, CENTER and
  // NONE.
  entries[1].position = 4;
  entries[1].stretch = 1;
  entries[2].path = P("q\"uote.jpg");
  CString text = CCfg3DBkGroundDlg::ComposeBkImages(entries, "");
  // Fields are parted by commas and each entry ends with a semicolon. Only paths that contain a
  // separator or a quote are quoted, and a quote inside is doubled.
  EXPECT_STREQ(text, P("a.png") + ",BOTTOM_RIGHT,UNIFORM_TO_FILL;\"" + P("b,c;d.png") + "\",TOP_LEFT,FILL;\"" +
                         P("q\"\"uote.jpg") + "\",CENTER,NONE;");
  std::vector<CCfg3DBkGroundDlg::BkGroundImg> back;
  CString tail;
  CCfg3DBkGroundDlg::ReadBkImages(text, back, tail);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_TRUE(tail.IsEmpty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(back[i].path, entries[i].path);
    EXPECT_EQ(back[i].position, entries[i].position);
    EXPECT_EQ(back[i].stretch, entries[i].stretch);
    EXPECT_FALSE(back[i].missing);
  }
}

TEST_F(BkImagesTest, MissingFilesAreMarkedAndUnreadableEntriesKept) {
  // An old value: unquoted, both separators, a missing file in the middle.
  CString old = P("a.png") + ",TOP,FILL;" + P("gone.png") + ",LEFT,NONE," + P("e.bmp") + ";RIGHT;UNIFORM;";
  std::vector<CCfg3DBkGroundDlg::BkGroundImg> entries;
  CString tail;
  // Either separator may end any field when reading, so the entry with semicolons between its
  // fields is understood too.
  CCfg3DBkGroundDlg::ReadBkImages(old, entries, tail);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[0].missing);
  EXPECT_TRUE(entries[1].missing);
  EXPECT_STREQ(entries[1].path, P("gone.png"));
  EXPECT_EQ(entries[2].position, 5);
  EXPECT_EQ(entries[2].stretch, 2);
  EXPECT_TRUE(tail.IsEmpty());
  // Writing uses one form, so the mixed separators of the old value come out as commas within and
  // semicolons behind each entry. The missing file keeps its place.
  EXPECT_STREQ(CCfg3DBkGroundDlg::ComposeBkImages(entries, tail),
               P("a.png") + ",TOP,FILL;" + P("gone.png") + ",LEFT,NONE;" + P("e.bmp") + ",RIGHT,UNIFORM;");

  // An unknown stretch name ends what is shown; the rest is written back.
  CString odd = P("a.png") + ",TOP,FILL;" + P("e.bmp") + ",TOP,SQUASH;" + P("a.png") + ",LEFT,NONE;";
  CCfg3DBkGroundDlg::ReadBkImages(odd, entries, tail);
  // The vector still held three entries from the call before, so reading must replace its
  // contents.
  ASSERT_EQ(entries.size(), 1u);
  // The tail starts at the entry that could not be read and includes the good one behind it, so
  // that composing gives back the exact text.
  EXPECT_STREQ(tail, P("e.bmp") + ",TOP,SQUASH;" + P("a.png") + ",LEFT,NONE;");
  EXPECT_STREQ(CCfg3DBkGroundDlg::ComposeBkImages(entries, tail), odd);

  // An incomplete last entry is kept too.
  CCfg3DBkGroundDlg::ReadBkImages(P("a.png") + ",TOP", entries, tail);
  EXPECT_TRUE(entries.empty());
  EXPECT_STREQ(tail, P("a.png") + ",TOP");
}

namespace {

class BkPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini = fs::current_path() / "bkpage.ini";
    std::ofstream(ini) << "";
    // The CWinApp destructor frees this name, so it has to be a heap copy. Pointing it at the
    // test's own file keeps the profile calls away from real settings.
    app.m_pszProfileName = strdup(ini.string().c_str());
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr));
  }
  void TearDown() override { AfxSetModalResponder(nullptr); }
  std::string Profile() {
    std::stringstream s;
    s << std::ifstream(ini).rdbuf();
    return s.str();
  }
  // Opens the page in a sheet, lets check look at it, then presses button.
  INT_PTR Run(CCfg3DBkGroundDlg& page, int button, const std::function<void(CCfg3DBkGroundDlg&)>& check = {}) {
    CPropertySheet sheet("Options", &owner);
    sheet.AddPage(&page);
    // The responder takes the place of the user: the check sees the live page with its controls,
    // then the button ends the sheet. Capturing by reference works because DoModal returns before
    // the locals go away.
    AfxSetModalResponder([&](CWnd*) -> INT_PTR {
      if (check) check(page);
      sheet.PressButton(button);
      return button == PSBTN_OK ? IDOK : IDCANCEL;
    });
    return sheet.DoModal();
  }
  CWinApp app{"BkPageTest"};
  CWnd owner;
  fs::path ini;
};

}  // namespace

TEST_F(BkPageTest, AngleIsWrittenAsItsButtonsAngleAndFlagsTheChange) {
  // 100 is not one of the eight angles, so the page shows it as 90.
  CProfileUtils::WriteProfileStringA("Options", "BkType", "100");
  CCfg3DBkGroundDlg page;
  Run(page, PSBTN_OK, [](CCfg3DBkGroundDlg& p) {
    EXPECT_EQ(p.IsDlgButtonChecked(7139), BST_CHECKED);
    EXPECT_EQ(p.IsDlgButtonChecked(7142), BST_CHECKED) << "the directional top button";
    // Position buttons have the ids 7141 plus the position, so 7145 is the centre with position 4.
    EXPECT_FALSE(p.GetDlgItem(7145)->IsWindowVisible()) << "no centre button for directions";
    EXPECT_EQ(p.m_previews[1].m_nStyle, 2);
  });
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("Options", "BkType", ""), "90");
  // Nobody touched a control; the page counts as changed because "90" differs from the stored
  // "100".
  EXPECT_EQ(page.m_bBackgroundChanged, 1);
  // The default text comes back only if the key does not exist, so this tells an unwritten key
  // from an empty one.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Options", "BkImages", "<none>"), CString("<none>"));
}

TEST_F(BkPageTest, UnchangedOkAndCancelLeaveTheProfile) {
  CProfileUtils::WriteProfileStringA("Options", "BkType", "BOTTOM_RIGHT");
  std::string before = Profile();
  CCfg3DBkGroundDlg cancelled;
  EXPECT_EQ(Run(cancelled, PSBTN_CANCEL, [](CCfg3DBkGroundDlg& p) {
              EXPECT_EQ(p.IsDlgButtonChecked(7140), BST_CHECKED);
              EXPECT_EQ(p.IsDlgButtonChecked(7149), BST_CHECKED);
              EXPECT_EQ(p.m_previews[0].m_nStyle, 10);
              p.CheckDlgButton(7149, BST_UNCHECKED);
              p.CheckDlgButton(7141, BST_CHECKED);  // a choice that Cancel drops
            }),
            IDCANCEL);
  // The whole file is compared, so a write to any other key would be noticed too.
  EXPECT_EQ(Profile(), before);
  CCfg3DBkGroundDlg unchanged;
  Run(unchanged, PSBTN_OK);
  EXPECT_EQ(unchanged.m_bBackgroundChanged, 0);
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("Options", "BkType", ""), "BOTTOM_RIGHT");
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Options", "BkImages", "<none>"), CString("<none>"));
}

TEST_F(BkPageTest, DirectionalFromTheCentreMovesToTopLeftAndImagesAreEdited) {
  fs::path img = fs::current_path() / "bk one.png";
  std::ofstream(img) << "x";
  CString missing = (fs::current_path() / "nothere.png").string().c_str();
  CString stored = missing + ",TOP,FILL;" + CString(img.string().c_str()) + ",LEFT,NONE;";
  // The log is shared between tests and has to be empty for the count at the end to hold.
  NyxTest_ClearMessageBoxLog();
  CProfileUtils::WriteProfileStringA("Options", "BkType", "CENTER");
  CProfileUtils::WriteProfileStringA("Options", "BkImages", stored);
  CCfg3DBkGroundDlg page;
  Run(page, PSBTN_OK, [&](CCfg3DBkGroundDlg& p) {
    auto* list = static_cast<CListCtrl*>(p.GetDlgItem(6216));
    ASSERT_EQ(list->GetItemCount(), 2) << "the missing file is listed, not dropped";
    EXPECT_NE(list->GetItemText(0, 0).Find("(file not found)"), -1);
    EXPECT_FALSE(p.GetDlgItem(6218)->IsWindowEnabled());
    p.CheckDlgButton(7140, BST_UNCHECKED);
    p.CheckDlgButton(7139, BST_CHECKED);
    // CheckDlgButton changes the state without notifying the page, so the click message is sent by
    // hand to run the page's handler.
    p.SendMessage(WM_COMMAND, MAKEWPARAM(7139, BN_CLICKED), (LPARAM)p.GetDlgItem(7139)->GetSafeHwnd());
    // The stored position is the centre, which a direction cannot have; the page moves it to
    // position 0, which is written as 135 below.
    EXPECT_EQ(p.IsDlgButtonChecked(7141), BST_CHECKED);
    // Move the second entry up, then add one through the entry dialog.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(6219, BN_CLICKED), 0);
    // Set before the add button's message, because SendMessage returns only after the entry dialog
    // has closed.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      auto* d = dynamic_cast<CBGImageDlg*>(w);
      if (!d) return IDCANCEL;
      // A file of another type is refused first.
      d->SetDlgItemText(6223, CString(ini.string().c_str()));
      // The ini file exists but is not an image, so OK must leave the dialog open. A modal result
      // of -1 means that it has not ended.
      d->SendMessage(WM_COMMAND, IDOK, 0);
      EXPECT_TRUE(d->GetSafeHwnd() && d->GetModalResult() == -1);
      d->SetDlgItemText(6223, CString(img.string().c_str()));
      // Index 2 is written as UNIFORM, and index 6 of the other list as TOP_RIGHT.
      static_cast<CComboBox*>(d->GetDlgItem(7152))->SetCurSel(2);
      static_cast<CComboBox*>(d->GetDlgItem(6181))->SetCurSel(6);
      d->SendMessage(WM_COMMAND, IDOK, 0);
      return IDOK;
    });
    p.SendMessage(WM_COMMAND, MAKEWPARAM(6217, BN_CLICKED), 0);
    EXPECT_EQ(list->GetItemCount(), 3);
  });
  CString img8 = img.string().c_str();
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("Options", "BkType", ""), "135");
  // The moved entry comes first, the missing file is kept second and the added one is last. The
  // space in the file name does not call for quotes.
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("Options", "BkImages", ""),
               img8 + ",LEFT,NONE;" + missing + ",TOP,FILL;" + img8 + ",TOP_RIGHT,UNIFORM;");
  EXPECT_EQ(page.m_bBackgroundChanged, 1);
  // The single message box comes from the refused ini file; listing a missing image does not raise
  // one.
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  EXPECT_NE(std::string(NyxTest_MessageBoxLog()[0].text).find("File does not exist or invalid file type"),
            std::string::npos);
  // This image lies in the working directory and not in a directory that a fixture clears, so the
  // test removes it itself.
  fs::remove(img);
}
