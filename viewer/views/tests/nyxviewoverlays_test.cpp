// The main view's overlays, page records and markup window as the tools see
// them through the outside view interface, on live engine controls.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <gdi/gdiextra.h>
#include <win32/systest.h>
#include <wingdi.h>

#include "DOLVControl.h"
#include "NyxView.h"
#include "NyxPrintJob.h"
#include "NyxViewFile.h"
#include "OverlayDlgs.h"
#include "Overlays.h"

namespace fs = std::filesystem;

namespace {

// A minimal document that links the view to a live control. It owns the overlay list and deletes
// it, but only borrows the control, which belongs to the fixture. The view keeps a second pointer
// to the same list, so whoever deletes the list must also clear or replace that pointer.
class COverlayDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  COverlays* overlays = nullptr;
  HWND markup = nullptr;
  ~COverlayDoc() override { delete overlays; }
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  // The old list is deleted first and the view's pointer is replaced before returning, so the view
  // is not left with the deleted list.
  void CreateOverlays(CNyxView* view) override {
    delete overlays;
    overlays = new COverlays(static_cast<IPanConvertView*>(view));
    view->m_pOverlays = overlays;
  }
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return 1; }
  void SetDocType(int) override {}
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "base.json"; }
  HWND GetMarkupWindow() const override { return markup; }
  // Index 1 is the background colour, the same index the print test reads back. The control must
  // be set before this is called.
  void SetBackgroundColor(COLORREF colour) override { control->SetFgBgColor(1, colour); }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// A 100 x 100 page with one filled square from (x0, y0) to (x1, y1).
std::string Square(const char* colour, int x0, int y0, int x1, int y1) {
  // snprintf cuts the text at the buffer's size, and cut text would no longer be whole JSON, so a
  // longer template needs a larger buffer. The corners are listed in order round the square, so
  // its outline does not cross itself.
  char text[400];
  std::snprintf(text, sizeof text,
                R"({"pages": [{"width": 100, "height": 100, "entities": [{"type": "polygon", "fill": "%s",
                   "color": "%s", "points": [[%d, %d], [%d, %d], [%d, %d], [%d, %d]]}]}]})",
                colour, colour, x0, y0, x1, y0, x1, y1, x0, y1);
  return text;
}

// Adds up the differences of the three channels and allows less than 60 in all. Against red, (240,
// 20, 10) differs by 15 + 20 + 10 = 45 and passes, while (255, 30, 30) differs by exactly 60 and
// fails.
bool Near(COLORREF c, COLORREF want) {
  return std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
             std::abs(GetBValue(c) - GetBValue(want)) <
         60;
}

// Gives each test a new application object, profile, parent window, base control and view. The
// base page is 100 x 100 units in a 200 x 200 window. Members are destroyed in reverse order, so
// the view goes before the document, the control and the windows it refers to.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A full path is needed because the Windows profile functions look for a bare file name in the
    // Windows directory.
    profile = (fs::current_path() / "overlays.ini").string();
    // Empties the file, so a setting written by one test, such as INTERRUPTIBLE, does not reach
    // the next.
    std::ofstream(profile) << "";
    // CWinApp releases this name with free(), so it has to be a malloc'd copy and not the string's
    // own buffer.
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &parent, 1));
    doc.control = &control;
    view.m_pDocument = &doc;
    doc.CreateOverlays(&view);
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before the control opens it.
    std::ofstream("base.json") << Square("#0000FF", 40, 40, 60, 60);
    std::ofstream("over.json") << Square("#FF0000", 10, 10, 20, 20);
    control.SetFile("base.json");
    view.RefreshFileInfo();
  }
  // Also runs when an ASSERT in SetUp failed, so it has to cope with a half-built fixture. The
  // list goes while the base control's window still exists, since the overlay windows are its
  // children.
  void TearDown() override {
    view.m_pOverlays = nullptr;
    delete doc.overlays;
    // Without this the document's destructor would delete the list a second time.
    doc.overlays = nullptr;
    // A CView with a document asks it to remove the view when destroyed, but this view was never
    // added to the document's list.
    view.m_pDocument = nullptr;
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }

  std::string profile;
  CWinApp app{"OverlayApp"};
  CWnd parent;
  CDOLVControl control;
  COverlayDoc doc;
  CNyxView view;
};

TEST_F(OverlayTest, AnOverlayIsRenderedOntoARenderRequestAtItsPlacedPlace) {
  // The overlay's square (10..20) at scale 2 and offset (50, 30) lies over
  // base (70..90, 50..70).
  ASSERT_EQ(doc.overlays->AddOverlay("over.json", FALSE, 50, 30, 2, TRUE), 1);
  // AddOverlay answered 1 for the first overlay, while GetOverlay counts from 0. A placed point is
  // offset + scale * point, so x = 10 becomes 50 + 2 * 10 = 70.
  COverlay* overlay = doc.overlays->GetOverlay(0);
  CDOLVControl* own = overlay->GetControl();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(own->GetSafeHwnd()), 200);
  EXPECT_EQ(::GetParent(own->GetSafeHwnd()), control.GetSafeHwnd());

  // The base view changes: the overlay follows once re-placed.
  control.SetViewExtents(tagPAN_Rect{{0, 0, 0}, {50, 50, 0}});
  doc.overlays->UpdateAll();
  // Both views are recorded while the base shows only 0..50. The request below covers 0..100, so
  // rendering has to follow the request and not the view on screen.
  tagPAN_Rect baseView{}, overlayView{};
  control.GetViewExtents(baseView);
  own->GetViewExtents(overlayView);

  // A request for the whole page onto a 200 x 200 picture: 2 pixels a unit,
  // y up, so base (80, 60) is pixel (160, 80).
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -200, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  PAN_CtlRenderOptions request{};
  request.hDC = dc;
  request.Range = tagPAN_Rect{{0, 0, 0}, {100, 100, 0}};
  request.rcDest = RECT{0, 0, 200, 200};
  request.dwFlags = PAN_RENDER_BACKGROUND;
  // The control draws only the base here; the check after it shows that the red square can come
  // only from the view's overlay pass.
  control.RenderOntoDC(request);
  EXPECT_FALSE(Near(GetPixel(dc, 160, 80), kRed));
  request.dwFlags = 0;  // the overlays draw over what is there
  view.ApplyViewToOverlays(request);
  EXPECT_TRUE(Near(GetPixel(dc, 160, 80), kRed)) << "the overlay's square at its placed place";
  // Pixel (100, 100) is base (50, 50), the middle of the blue square. Pixel (30, 170) is base (15,
  // 15), where the red square would be at scale 1 without an offset. Pixel (125, 80) is base
  // (62.5, 60), in the gap between blue ending at 60 and red starting at 70.
  EXPECT_TRUE(Near(GetPixel(dc, 100, 100), kBlue)) << "the base drawing stays under the overlay";
  EXPECT_TRUE(Near(GetPixel(dc, 30, 170), kWhite)) << "nothing where the square would lie unplaced";
  EXPECT_TRUE(Near(GetPixel(dc, 125, 80), kWhite)) << "nothing beside the placed square";

  // Neither control's view moved.
  tagPAN_Rect after{};
  control.GetViewExtents(after);
  // Compared byte for byte, so even a tiny shift of the view would fail.
  EXPECT_EQ(std::memcmp(&after, &baseView, sizeof after), 0);
  own->GetViewExtents(after);
  EXPECT_EQ(std::memcmp(&after, &overlayView, sizeof after), 0);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);

  // On screen the overlay window lets the base show through: with the base
  // at (0..50) the blue square's corner and the red square both show.
  control.SetViewExtents(tagPAN_Rect{{0, 0, 0}, {100, 100, 0}});
  doc.overlays->UpdateAll();
  // The view is now 0..100 over 200 pixels, again 2 pixels a unit, so the same pixel positions
  // apply as in the picture above.
  HBITMAP shot = GdiRenderWindow(parent.GetSafeHwnd());
  HDC sdc = CreateCompatibleDC(nullptr);
  old = SelectObject(sdc, shot);
  EXPECT_TRUE(Near(GetPixel(sdc, 100, 100), kBlue));
  EXPECT_TRUE(Near(GetPixel(sdc, 160, 80), kRed));
  SelectObject(sdc, old);
  DeleteDC(sdc);
  DeleteObject(shot);

  // The page range of the view widens by the overlay's placed page unless
  // asked for the base alone: (50..250, 30..230).
  tagPAN_Rect range{};
  ASSERT_TRUE(view.GetPageRange(range, FALSE));
  // The overlay's page of 0..100 lands on x 50 + 2 * 100 = 250 and y 30 + 2 * 100 = 230. The
  // minimum stays 0 because the base page begins there.
  EXPECT_DOUBLE_EQ(range.min.x, 0);
  EXPECT_DOUBLE_EQ(range.max.x, 250);
  EXPECT_DOUBLE_EQ(range.max.y, 230);
  ASSERT_TRUE(view.GetPageRange(range, TRUE));
  EXPECT_DOUBLE_EQ(range.max.x, 100);
}

TEST_F(OverlayTest, OverlayWindowsFollowTheBaseWindowAndLeaveWithTheirList) {
  app.WriteProfileInt("Options", "INTERRUPTIBLE", 0);
  // The mode is switched on first, so finding it off below shows that adding overlays cleared it.
  control.EnableModes(0x20, TRUE);
  ASSERT_EQ(doc.overlays->AddOverlays("over.json", 0, 0, 0, 1, 0), 1);
  ASSERT_EQ(doc.overlays->AddOverlay("over.json", FALSE, 0, 0, 1, TRUE), 2);
  EXPECT_EQ(control.GetMode(0) & 0x20, 0u) << "the base renders without interruption under overlays";
  // The same file is loaded twice, so removal by name meets a duplicate. The window handle is kept
  // by value because the overlay object is gone by the last check.
  HWND second = doc.overlays->GetOverlay(1)->GetControl()->GetSafeHwnd();
  EXPECT_EQ(::GetDlgCtrlID(second), 201);

  control.MoveWindow(0, 0, 120, 80, FALSE);
  doc.overlays->ResizeAll();
  RECT rc{};
  ::GetClientRect(second, &rc);
  EXPECT_EQ(rc.right, 120);
  EXPECT_EQ(rc.bottom, 80);

  doc.overlays->ShowAll(FALSE);
  EXPECT_FALSE(::IsWindowVisible(second));
  doc.overlays->ShowAll(TRUE);
  // IsWindowVisible also needs every parent window to be visible, so this relies on the fixture's
  // parent being created with WS_VISIBLE.
  EXPECT_TRUE(::IsWindowVisible(second));

  EXPECT_EQ(doc.overlays->RemoveOverlay("other.json"), 0);
  // One call removes one overlay, even when two share the name. The first goes, and the second
  // keeps its window and its number 201.
  EXPECT_EQ(doc.overlays->RemoveOverlay("over.json"), 1);
  EXPECT_EQ(doc.overlays->GetCount(), 1);
  EXPECT_EQ(::GetDlgCtrlID(second), 201) << "the others keep their numbers";
  EXPECT_EQ(doc.overlays->RemoveOverlay("over.json"), 1);
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_EQ(control.GetMode(0) & 0x20, 0u) << "[Options] INTERRUPTIBLE 0 keeps it so";
}

TEST_F(OverlayTest, ModifyPlacesTheChosenOverlayByNumbersOrDeletesIt) {
  EXPECT_FALSE(view.IsCommandEnabled(&CNyxView::OnUpdateFileOverlaysModify, ID_FILE_OVERLAYS_MODIFY));
  ASSERT_EQ(doc.overlays->AddOverlay("over.json", FALSE, 50, 30, 2, TRUE), 1);
  ASSERT_TRUE(view.IsCommandEnabled(&CNyxView::OnUpdateFileOverlaysModify, ID_FILE_OVERLAYS_MODIFY));
  DWORD caps = control.GetCaps(0);
  CString factor, x;
  BOOL editable = TRUE;
  // Runs while the dialog is open and captures locals by reference. What it reads is checked after
  // the command returns.
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    // The dialog starts at the overlay's placement, in the set's last mode
    // (move), where the numbers cannot be typed.
    dlg->GetDlgItemText(IDC_OVERLAY_FACTOR, factor);
    dlg->GetDlgItemText(IDC_OVERLAY_X, x);
    editable = dlg->GetDlgItem(IDC_OVERLAY_X)->IsWindowEnabled();
    // SendMessage returns only after the click is handled, so the fields are already enabled on
    // the next line.
    dlg->GetDlgItem(IDC_OVERLAY_NUMERIC)->SendMessage(BM_CLICK);
    EXPECT_TRUE(dlg->GetDlgItem(IDC_OVERLAY_X)->IsWindowEnabled());
    dlg->SetDlgItemText(IDC_OVERLAY_FACTOR, "0");
    dlg->SetDlgItemText(IDC_OVERLAY_X, "10");
    dlg->SetDlgItemText(IDC_OVERLAY_Y, "-5.5");
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  view.OnFileOverlaysModify();
  // The fields show ten decimals, padded with blanks to 20 characters.
  EXPECT_EQ(std::string(factor), "2.0000000000        ");
  EXPECT_EQ(std::string(x), "50.0000000000       ");
  EXPECT_FALSE(editable);
  double scale = 0, px = 0, py = 0, fourth = 1;
  doc.overlays->GetOverlay(0)->GetPlacement(&scale, &px, &py, &fourth);
  EXPECT_EQ(scale, 1e-12) << "a scale of 0 is kept as the least";
  EXPECT_EQ(px, 10);
  EXPECT_EQ(py, -5.5);
  EXPECT_EQ(doc.overlays->GetModifyMode(), IDC_OVERLAY_NUMERIC) << "the next dialog starts with it";
  EXPECT_EQ(control.GetCaps(0), caps) << "the base's capabilities come back";

  // Cancel changes nothing; delete asks first and "No" keeps the overlay.
  std::vector<std::string> asked;
  int answer = IDNO;
  // The answer is captured by reference, so setting it to IDYES later changes the reply without a
  // new responder.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    asked.push_back(text);
    return answer;
  });
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    dlg->GetDlgItem(IDC_OVERLAY_DELETE)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  view.OnFileOverlaysModify();
  EXPECT_EQ(doc.overlays->GetCount(), 1);
  answer = IDYES;
  // Starting at -1 tells an empty list box from a responder that never ran.
  int left = -1;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    dlg->GetDlgItem(IDC_OVERLAY_DELETE)->SendMessage(BM_CLICK);
    // Counted while the dialog is still open, so the entry must leave the list box at once and not
    // only when the dialog closes.
    left = int(static_cast<CListBox*>(dlg->GetDlgItem(IDC_OVERLAY_LIST))->GetCount());
    return IDCANCEL;
  });
  view.OnFileOverlaysModify();
  // Both responders hold references to this test's locals and must be removed before those go out
  // of scope.
  AfxSetModalResponder(nullptr);
  NyxTest_SetMessageBoxResponder(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"Are you sure?", "Are you sure?"}));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(doc.overlays->GetCount(), 0);
  EXPECT_FALSE(view.IsCommandEnabled(&CNyxView::OnUpdateFileOverlaysModify, ID_FILE_OVERLAYS_MODIFY));
}

// Runs the modify command with the placement radio chosen and, once the
// dialog closed, the mouse input queued for the overlay window.
struct MouseStep {
  UINT message;
  // Client pixels of the overlay window, with y growing downwards.
  int x, y;
};
void ModifyWithMouse(CNyxView& view, HWND overlay, int radio, std::vector<MouseStep> steps) {
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    dlg->GetDlgItem(radio)->SendMessage(BM_CLICK);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    // Posted and not sent: a sent message would reach the window at once, before the dialog has
    // closed and placing has begun.
    for (const MouseStep& s : steps) ::PostMessage(overlay, s.message, 0, MAKELPARAM(s.x, s.y));
    return IDOK;
  });
  // Callers read the placement straight after this, so the command has to work through the queued
  // input before it returns.
  view.OnFileOverlaysModify();
  AfxSetModalResponder(nullptr);
}

TEST_F(OverlayTest, OverlaysArePlacedByTwoLinesAndByAFrameMovedAndResized) {
  ASSERT_EQ(doc.overlays->AddOverlay("over.json", FALSE, 0, 0, 1, TRUE), 1);
  COverlay* overlay = doc.overlays->GetOverlay(0);
  CDOLVControl* own = overlay->GetControl();
  ASSERT_NE(own, nullptr);
  HWND wnd = own->GetSafeHwnd();
  DWORD caps = control.GetCaps(0);

  // Two lines: A (40,40) to A' (60,50); B (100,40) to B' (140,50). The
  // overlay point under A ends under A', scaled by |A'B'| / |AB| = 80 / 60.
  tagPAN_Point q{40, 40, 0};
  // Converted before placing, because the overlay's own view changes with its placement and the
  // same pixel would then give another point.
  own->ClientToWorld(q);
  ModifyWithMouse(view, wnd, IDC_OVERLAY_TWOLINES,
                  {{WM_LBUTTONDOWN, 40, 40}, {WM_MOUSEMOVE, 55, 45}, {WM_LBUTTONUP, 60, 50},
                   {WM_LBUTTONDOWN, 100, 40}, {WM_LBUTTONUP, 140, 50}});
  double scale = 0, x = 0, y = 0;
  overlay->GetPlacement(&scale, &x, &y, nullptr);
  EXPECT_NEAR(scale, 80.0 / 60.0, 1e-9);
  tagPAN_Point target{60, 50, 0};
  control.ClientToWorld(target);
  // The overlay point first under A, once scaled and offset, must equal the base point under A'.
  EXPECT_NEAR(x + scale * q.x, target.x, 1e-6);
  EXPECT_NEAR(y + scale * q.y, target.y, 1e-6);
  EXPECT_EQ(doc.overlays->GetModifyMode(), IDC_OVERLAY_TWOLINES);
  EXPECT_EQ(control.GetCaps(0), caps);
  EXPECT_EQ(::GetCapture(), nullptr);

  // A frame: the page's rectangle on screen, moved by its bottom-left
  // corner to (30,150) and resized to twice its width; proportions kept.
  CRect page = overlay->GetPageOnScreen(nullptr);
  ASSERT_FALSE(page.IsRectEmpty());
  int w = page.Width(), h = page.Height();
  // The second press lies 2 * w to the right but only h up. The height still has to come out as 2
  // * h, so the width decides the scale.
  ModifyWithMouse(view, wnd, IDC_OVERLAY_MOVE,
                  {{WM_MOUSEMOVE, 30, 150}, {WM_LBUTTONDOWN, 30, 150}, {WM_MOUSEMOVE, 30 + 2 * w, 150 - h},
                   {WM_LBUTTONDOWN, 30 + 2 * w, 150 - h}});
  CRect placed = overlay->GetPageOnScreen(nullptr);
  EXPECT_NEAR(placed.left, 30, 1);
  EXPECT_NEAR(placed.bottom, 150, 1);
  EXPECT_NEAR(placed.Width(), 2 * w, 2);
  EXPECT_NEAR(placed.Height(), 2 * h, 2);

  // A right press cancels: the placement stays; pressing at once keeps the
  // frame where the page is, and so the placement.
  double before[3];
  overlay->GetPlacement(&before[0], &before[1], &before[2], nullptr);
  // The frame is moved before the right press, so there is a change to discard, and the old
  // numbers must come back exactly.
  ModifyWithMouse(view, wnd, IDC_OVERLAY_MOVE, {{WM_MOUSEMOVE, 5, 5}, {WM_RBUTTONDOWN, 5, 5}});
  overlay->GetPlacement(&scale, &x, &y, nullptr);
  EXPECT_EQ(scale, before[0]);
  EXPECT_EQ(x, before[1]);
  EXPECT_EQ(y, before[2]);
  CRect here = overlay->GetPageOnScreen(nullptr);
  ModifyWithMouse(view, wnd, IDC_OVERLAY_MOVE,
                  {{WM_LBUTTONDOWN, here.left, here.bottom}, {WM_LBUTTONDOWN, here.right, here.top}});
  CRect same = overlay->GetPageOnScreen(nullptr);
  // Corners are whole pixels, so a placement derived from them may be off by one.
  EXPECT_NEAR(same.left, here.left, 1);
  EXPECT_NEAR(same.Width(), here.Width(), 1);
  EXPECT_EQ(control.GetCaps(0), caps);
}

TEST_F(OverlayTest, ThePageRecordsAndTheMarkupWindowOfTheOutsideInterface) {
  // The two pages differ in size, so a record taken from the wrong page would show. The fixture's
  // base file has one page, so a count of 2 must come from the new file.
  std::ofstream("pages.json") << R"({"pages": [{"width": 100, "height": 50},
      {"width": 30, "height": 40, "entities": [{"type": "line", "points": [[0, 0], [5, 5]]}]}]})";
  control.SetFile("pages.json");
  IPanConvertView* outside = &view;
  std::vector<BYTE> records;
  ASSERT_EQ(outside->GetPageRecords(records), 2);
  ASSERT_EQ(records.size(), 2 * sizeof(PanPageRecord));
  PanPageRecord second{};
  // Records lie back to back with no header, and page numbers start at 1, so the second record
  // carries 2. It is copied out because a byte buffer promises no alignment for the struct.
  std::memcpy(&second, records.data() + sizeof(PanPageRecord), sizeof second);
  EXPECT_EQ(second.nPage, 2);
  EXPECT_DOUBLE_EQ(second.dWidth, 30);
  EXPECT_DOUBLE_EQ(second.dHeight, 40);

  EXPECT_EQ(outside->GetMarkupControlWindow(), nullptr);
  // The document only hands this handle back, so any window serves.
  doc.markup = parent.GetSafeHwnd();
  EXPECT_EQ(outside->GetMarkupControlWindow(), parent.GetSafeHwnd());

  CNyxView bare;  // no document, no control
  EXPECT_EQ(static_cast<IPanConvertView&>(bare).GetPageRecords(records), 0);
  // The vector still held two records from the call above, so the call must clear it even when
  // there is nothing to report.
  EXPECT_TRUE(records.empty());
}

}  // namespace

// Overlays print on the white the base prints on, and take the base's own
// background again after.
TEST_F(OverlayTest, OverlaysTakeThePrintsBackgroundAndGiveItBack) {
  constexpr COLORREF kDark = RGB(20, 20, 20);
  // Set before the overlay is added, because the overlay takes over the base's background; the
  // check below confirms it. A dark colour keeps the switch to white and back visible.
  control.SetFgBgColor(1, kDark);
  ASSERT_EQ(doc.overlays->AddOverlay("over.json", FALSE, 0, 0, 1, TRUE), 1);
  CDOLVControl* overlay = doc.overlays->GetOverlay(0)->GetControl();
  ASSERT_EQ(overlay->GetFgBgColor(1), kDark);
  CUserData job;
  view.PrepareViewForPrinting(&job);
  EXPECT_EQ(overlay->GetFgBgColor(1), kWhite);
  // Takes the same job object that was given to PrepareViewForPrinting.
  view.RestoreViewAfterPrinting(&job);
  EXPECT_EQ(overlay->GetFgBgColor(1), kDark);
}
