// The pack-and-go sheet: what the pages put into the request, the refused
// passwords, expiries and targets, and the TIFF options' defaults.
#include <DOLVControl.h>
#include <PackNGoDlgs.h>
#include <afxresponder.h>
#include <ctlbase.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A view over a control that it borrows and never deletes. Refresh has to run after the control's
// SetFile, since it copies what the control knows of the file into the view's m_fileInfo.
class SheetView : public CNullPanView {
 public:
  explicit SheetView(CDOLVControl* control) : m_pControl(control) {}
  CDOLVControl* GetViewControl() const override { return m_pControl; }
  void Refresh() { m_pControl->GetFile(m_fileInfo); }

 private:
  CDOLVControl* m_pControl;
};

class PackSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("packsheet");
    // Emptied before each test, because a target left in out by an earlier run could bring up the
    // question about an existing file and upset the message counts.
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    std::ofstream(dir / "a.ttf") << "A";
    std::ofstream(dir / "b.shx") << "B";
    // The raw string is cut at each resource's path to splice in the absolute name of the file
    // written just above. The two entries become the two resource rows of the basic page.
    std::ofstream(dir / "plan.json") << R"({ "kind": "vector", "pages": [ { "width": 200, "height": 100 } ],
      "resources": [ { "type": 0, "name": "A", "path": ")" << (dir / "a.ttf").string() << R"(" },
                     { "type": 2, "name": "B", "path": ")" << (dir / "b.shx").string() << R"(" } ] })";
    // The string needs a copy of its own, because the path behind c_str() is a temporary that dies
    // at the end of this statement. The empty file written next keeps one test's stored defaults
    // from reaching another.
    app.m_pszProfileName = strdup((dir / "sheet.ini").c_str());
    std::ofstream(app.m_pszProfileName) << "";
    ASSERT_TRUE(PAN_LoadControls("sheet.ini", "NYXTEST"));
    RECT r{0, 0, 400, 300};
    ASSERT_TRUE(control.Create(r, nullptr, 1));
    control.SetFile((dir / "plan.json").c_str());
    view.Refresh();
    // Supplies the two markup rows. Only the names are given; the fixture creates no such files.
    manager.m_markupFiles = [this](std::vector<std::string>& files) {
      files = {(dir / "one.mkp").string(), (dir / "two.mkp").string()};
      return true;
    };
    // Records every box. One with the MB_YESNO bit gets `answer`, read when the box comes up, so a
    // test can still change it after SetUp.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT type) {
      messages.push_back(text);
      return (type & MB_YESNO) ? answer : IDOK;
    });
  }
  void TearDown() override {
    // The responders hold `this`, and in Run references to its arguments as well, so they are
    // removed before the fixture goes away.
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    // TearDown also runs when an ASSERT_ has ended SetUp early, when there may be no window yet.
    // The window goes before the controls are freed.
    if (control.GetSafeHwnd()) control.DestroyWindow();
    PAN_FreeControls();
  }
  // Runs the sheet; `fill` works on the pages, then OK is pressed once; the
  // sheet's result.
  INT_PTR Run(CPacknGoCreatePSDlg& sheet, std::function<void(CPacknGoBasicDlg&, CPacknGoAdvDlg&)> fill,
              std::function<INT_PTR(CWnd*)> nested = nullptr) {
    // The responder takes the place of the user in each modal dialog. The sheet itself is
    // recognised by its address; another window, such as a password prompt opened while the pages
    // are filled, goes to `nested` or is cancelled.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return nested ? nested(w) : IDCANCEL;
      fill(*sheet.GetBasicPage(), *sheet.GetAdvancedPage());
      sheet.SendMessage(WM_COMMAND, IDOK, 0);
      // This counts only if OK was refused. When the sheet accepts OK, DoModal returns IDOK in
      // spite of it, so IDCANCEL from Run means that the sheet was still open.
      return IDCANCEL;
    });
    return sheet.DoModal();
  }
  // Types both password edits and presses OK. As in Run, the IDCANCEL returned shows only when the
  // dialog refused the input.
  static INT_PTR Password(CWnd* w, const char* a, const char* b) {
    w->SetDlgItemText(7480, a);
    w->SetDlgItemText(7481, b);
    w->SendMessage(WM_COMMAND, IDOK, 0);
    return IDCANCEL;
  }

  // The order of the members matters: view takes the address of control and manager that of view,
  // so each is built before its user and destroyed after it.
  fs::path dir;
  CWinApp app{"PackSheetTest"};
  CDOLVControl control;
  SheetView view{&control};
  CPackNGoManager manager{&view};
  std::vector<std::string> messages;
  int answer = IDYES;
};

TEST_F(PackSheetTest, PagesFillTheRequest) {
  CPacknGoCreatePSDlg sheet("IDS_CREATEPNG_TITLE", nullptr, &manager);
  std::string out = (dir / "out/p.nyxp").string();
  INT_PTR result = Run(
      sheet,
      [&](CPacknGoBasicDlg& basic, CPacknGoAdvDlg& adv) {
        CString base;
        basic.GetDlgItemText(7362, base);
        EXPECT_STREQ(base, (dir / "plan.json").c_str());
        // A failed ASSERT_ in this lambda leaves the lambda alone: Run still presses OK and the
        // checks after it still run.
        ASSERT_EQ(basic.m_resourceRows.size(), 2u);
        ASSERT_EQ(basic.m_markupRows.size(), 2u);
        basic.SetDlgItemText(7487, out.c_str());
        // The second resource stays out: renditions need an isolated window.
        static_cast<CListCtrl*>(basic.GetDlgItem(7365))->SetCheck(1, FALSE);
        // The second markup is left out; a password on a left-out markup is
        // not possible, on the first it is asked for.
        basic.OnMarkupCellClick(1, 0);
        basic.OnMarkupCellClick(1, 1);
        EXPECT_EQ(basic.MarkupHasPassword(1), 0);
        basic.OnMarkupCellClick(0, 1);
        // Empties the message queue first, so that anything the click has posted is handled before
        // the password is looked for.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        EXPECT_EQ(basic.MarkupHasPassword(0), 1);
        basic.CheckDlgButton(7367, 1);
        // CheckDlgButton changes the tick without telling the parent, so the click is sent by hand
        // to make the page react.
        basic.SendMessage(WM_COMMAND, MAKEWPARAM(7367, BN_CLICKED), (LPARAM)basic.GetDlgItem(7367)->GetSafeHwnd());
        adv.CheckDlgButton(7372, 1);
        adv.SetExpiryTime(std::time(nullptr) + 3 * 86400);
      },
      [](CWnd* w) { return Password(w, "secret", "secret"); });
  EXPECT_EQ(result, IDOK);
  const CPackNGoRequest& r = sheet.GetRequest();
  EXPECT_EQ(r.outputMode, 1);
  EXPECT_EQ(r.outputPath, out);
  EXPECT_EQ(r.password, "secret");
  EXPECT_TRUE(r.useIsolatedControl);
  // Of two resources and two markups, one each was left out. The entry of kind 4 comes last and
  // carries the password typed for the first markup.
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files.front().kind, 5);
  EXPECT_EQ(r.files.back().kind, 4);
  EXPECT_EQ(r.files.back().password, "secret");
  EXPECT_TRUE(r.hasExpiry);
  // The expiry set 3 x 86400 seconds ahead is stored as whole days.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("SorvanoMobile", "DefaultExpireAfter", -1), 3);
  EXPECT_TRUE(messages.empty());
}

TEST_F(PackSheetTest, AnAnsweredNoKeepsTheSheetOpen) {
  std::ofstream(dir / "out/old.nyxp") << "OLD";
  CPacknGoCreatePSDlg sheet("IDS_CREATEPNG_TITLE", nullptr, &manager);
  answer = IDNO;
  INT_PTR result = Run(sheet, [&](CPacknGoBasicDlg& basic, CPacknGoAdvDlg&) {
    basic.SetDlgItemText(7487, (dir / "out/old.nyxp").c_str());
  });
  EXPECT_EQ(result, IDCANCEL) << "the sheet stayed open after OK";
  // The one box is the question about the existing file; nothing further is asked once it is
  // answered with No.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("exists"), std::string::npos) << messages[0];
}

// The expiry is a date-and-time picker from now to the end of 2100: a
// remembered expiry of 3 days shows today plus 3 days at this time of day,
// an earlier time is pulled to now, and today picked from its calendar is
// remembered as 0 days.
TEST_F(PackSheetTest, TheExpiryIsPickedFromNowOnAndRememberedInDays) {
  // Stored before the sheet exists, because the sheet takes the first expiry it shows from here.
  CProfileUtils::WriteProfileInt("SorvanoMobile", "DefaultExpireAfter", 3);
  CPacknGoCreatePSDlg sheet("IDS_CREATEPNG_TITLE", nullptr, &manager);
  // Later times are compared with this one; the tolerance of 60 seconds covers the time the test
  // itself takes.
  const time_t start = std::time(nullptr);
  time_t shown = 0, early = 0;
  DWORD limits = 0;
  SYSTEMTIME low{}, high{};
  bool enabled = false, disabledUnticked = false;
  INT_PTR result = Run(sheet, [&](CPacknGoBasicDlg& basic, CPacknGoAdvDlg& adv) {
    basic.SetDlgItemText(7487, (dir / "out/e.nyxp").c_str());
    CDateTimeCtrl* picker = dynamic_cast<CDateTimeCtrl*>(adv.GetDlgItem(7379));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(adv.IsDlgButtonChecked(7372), 1u);
    enabled = picker->IsWindowEnabled();
    shown = adv.GetExpiryTime();
    limits = picker->GetRange(&low, &high);
    // Two days back lies below the picker's lower limit, so the time read back must be about
    // `start` and not 172800 seconds before it.
    adv.SetExpiryTime(start - 2 * 86400);
    early = adv.GetExpiryTime();
    adv.CheckDlgButton(7372, 0);
    adv.SendMessage(WM_COMMAND, MAKEWPARAM(7372, BN_CLICKED), 0);
    disabledUnticked = !picker->IsWindowEnabled();
    adv.CheckDlgButton(7372, 1);
    adv.SendMessage(WM_COMMAND, MAKEWPARAM(7372, BN_CLICKED), 0);
    // Today, from the drop-down calendar.
    picker->SendMessage(WM_KEYDOWN, VK_F4, 0);
    // The calendar opens on the day the picker holds. That is today since the early time was
    // pulled to now, so Return picks today.
    ASSERT_NE(picker->GetMonthCalCtrl(), nullptr);
    picker->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(disabledUnticked);
  EXPECT_NEAR(double(shown - start), 3 * 86400.0, 60);
  EXPECT_EQ(limits, (DWORD)(GDTR_MIN | GDTR_MAX));
  EXPECT_EQ(high.wYear, 2100);
  EXPECT_EQ(high.wMonth, 12);
  EXPECT_EQ(high.wDay, 31);
  EXPECT_EQ(high.wHour, 0);
  EXPECT_NEAR(double(early - start), 0, 60) << "no expiry before now";
  ASSERT_TRUE(sheet.GetRequest().hasExpiry);
  EXPECT_NEAR(double(sheet.GetRequest().expiryTime - start), 0, 60);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("SorvanoMobile", "DefaultExpireAfter", -1), 0);
  EXPECT_TRUE(messages.empty());
}

// The markups' grid: a click toggles a check only on the check itself (the
// cell's first 12 pixels, 3 to 12 below its top); the include header ticks
// or unticks every markup and shows which.
TEST_F(PackSheetTest, MarkupChecksToggleOnTheirPicturesAndTheHeaderTogglesAll) {
  CPacknGoCreatePSDlg sheet("IDS_CREATEPNG_TITLE", nullptr, &manager);
  // After each click: row 1's include, and the dark pixels of the include header's picture.
  std::vector<std::pair<bool, int>> includes;
  // Counts pixels whose red, green and blue are all below 60: (59, 59, 59) counts, (60, 0, 0) does
  // not. The bitmap is taken out of the context again, because it can be selected into only one at
  // a time.
  auto darkPixels = [](HBITMAP picture) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, picture);
    BITMAP info{};
    ::GetObject(picture, sizeof info, &info);
    int dark = 0;
    for (int y = 0; y < info.bmHeight; ++y)
      for (int x = 0; x < info.bmWidth; ++x) {
        COLORREF c = ::GetPixel(dc, x, y);
        dark += GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60;
      }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return dark;
  };
  Run(sheet, [&](CPacknGoBasicDlg& basic, CPacknGoAdvDlg&) {
    basic.SetDlgItemText(7487, (dir / "out/m.nyxp").c_str());
    CSftCtl& grid = basic.GetMarkupGrid();
    ASSERT_TRUE(grid.GetSafeHwnd());
    ASSERT_EQ(grid.GetCount(), 2);
    auto header = [&] {
      // Without an argument GetColumns gives the number of columns, with one it fills that many
      // entries, so the array is sized first.
      std::vector<tagColumnEx> columns((size_t)grid.GetColumns());
      grid.GetColumns(columns.data());
      return darkPixels(columns.at(0).hHeaderBitmap);
    };
    // A click at (dx, dy) from the top left of row 1's include cell.
    auto click = [&](int dx, int dy) {
      CRect cell;
      ASSERT_TRUE(grid.GetDisplayCellRect(1, 0, FALSE, &cell));
      POINT at{cell.left + dx, cell.top + dy};
      // The cursor is moved to the same point in screen coordinates, so that a handler asking for
      // the cursor's position agrees with one reading the message.
      POINT screen = at;
      grid.ClientToScreen(&screen);
      ::SetCursorPos(screen.x, screen.y);
      grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
      grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
      includes.push_back({basic.MarkupIncluded(1) != 0, header()});
    };
    includes.push_back({basic.MarkupIncluded(1) != 0, header()});
    click(5, 6);   // on the check: unticked
    click(5, 1);   // above it: nothing
    click(14, 6);  // right of it: nothing
    // The check covers x 0 to 11 and y 3 to 12, both ends included, so (11, 12) is its lower right
    // corner.
    click(11, 12);  // its last pixel: ticked again
    EXPECT_TRUE(grid.GetCheck(1, 0));
    // The header: everything out, the "none" picture; then everything in.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 4));
    includes.push_back({basic.MarkupIncluded(1) != 0, header()});
    EXPECT_FALSE(grid.GetCheck(0, 0));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 4));
    includes.push_back({basic.MarkupIncluded(1) != 0, header()});
  });
  // One state before any click, four after clicks on the cell and two after clicks on the header.
  ASSERT_EQ(includes.size(), 7u);
  // Traced: ticked at first, unticked by (5, 6), unchanged by the two misses, ticked by (11, 12),
  // then cleared and set again by the header.
  const bool expected[7] = {true, false, false, false, true, false, true};
  for (size_t i = 0; i < includes.size(); ++i) EXPECT_EQ(includes[i].first, expected[i]) << i;
  EXPECT_GT(includes[0].second, 3) << "all included: a ticked box";
  EXPECT_EQ(includes[5].second, 0) << "none included: an empty box";
  EXPECT_GT(includes[6].second, 3);
}

TEST_F(PackSheetTest, MailOnlyWhenSaveAsIsUnticked) {
  CPacknGoCreatePSDlg sheet("IDS_CREATEPNG_TITLE", nullptr, &manager);
  INT_PTR result = Run(sheet, [&](CPacknGoBasicDlg& basic, CPacknGoAdvDlg&) {
    basic.CheckDlgButton(1001, 0);
    // The handler is called directly, as unticking the box by code raises no click. It has to tick
    // the mail box 1002 itself and switch off the path edit.
    basic.OnSaveAs();
    EXPECT_EQ(basic.IsDlgButtonChecked(1002), 1u) << "one output box stays ticked";
    EXPECT_FALSE(basic.GetDlgItem(7487)->IsWindowEnabled());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(sheet.GetRequest().outputMode, 0);
}

TEST_F(PackSheetTest, PasswordDialogRefusesDifferentAndEmptyPasswords) {
  // The first pair differs only in a capital letter, so the comparison must be exact. `message` is
  // a part of the expected text, or null where no box may come up.
  struct Case {
    const char *a, *b;
    bool accepted;
    const char* message;
  } cases[] = {{"Secret", "secret", false, "do not match"}, {"", "", false, "empty"}, {"pw", "pw", true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    messages.clear();
    CPngPasswordDlg dialog;
    AfxSetModalResponder([&](CWnd* w) { return Password(w, c.a, c.b); });
    EXPECT_EQ(dialog.DoModal() == IDOK, c.accepted);
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    } else {
      EXPECT_STREQ(dialog.GetPassword(), c.a);
    }
  }
}

TEST_F(PackSheetTest, TiffDefaultsFallBackToTheFirstSubFormat) {
  CProfileUtils::WriteProfileInt("SorvanoMobile", "DefaultTiffRenditionSubFormat", 3);
  CProfileUtils::WriteProfileInt("SorvanoMobile", "DefaultTiffRenditionWidth", 320);
  CTiffOptionsDlg dialog(control.GetSafeHwnd(), nullptr);
  // The valid sub-formats are 0 to 2, so the stored 3 is one past the last and becomes 0. The
  // stored width of 320 is kept, and with no height stored 480 is expected.
  ASSERT_EQ(dialog.GetSubFormatCount(), 3);
  dialog.LoadDefaults();
  CPNGTiffOptions options;
  ASSERT_TRUE(dialog.GetOptions(options));
  EXPECT_EQ(options.subFormat, 0);
  EXPECT_EQ(options.width, 320);
  EXPECT_EQ(options.height, 480);
}

}  // namespace
