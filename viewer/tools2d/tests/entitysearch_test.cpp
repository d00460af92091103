// The ECAD search pages against a live engine window: the type page's
// columns, values and filters, the attribute page's patterns, showing rows
// in the view, and the CSV export read back by an independent reader.
#include <afxlistnotify.h>
#include <afxwin.h>
#include <profileutils.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "EcadFixture.h"
#include "EcadSelector.h"
#include "EntitySearch.h"

namespace {

using ecadtest::EcadWindowTest;

// The page changes a view makes for the search (its view-state proxy).
class PageProxy : public CNullViewStateProxy {
 public:
  // The request is noted and then passed to the engine, so a test can check both that the page was
  // asked for and that the engine is on it. Without an access object it is just noted.
  void SetPage(int page, BOOL) override {
    pages.push_back(page);
    if (access) access->SetPage(page, 1);
  }
  CEcadLogic* access = nullptr;
  std::vector<int> pages;
};

// This view hands the search pages whatever the test put into its pointers, which it does not own.
// They start null, so a test sets up just the parts it needs.
class SearchView : public CNullPanView {
 public:
  CEcadLogic* GetEcadLogic() override { return access; }
  CEcadSelector* GetEcadSelector() override { return selector; }
  IPanViewStateProxy* GetViewStateProxy() override { return proxy; }
  // The message is stored instead of posted, so a test can check it at once without pumping a
  // queue.
  BOOL PostToView(UINT message, WPARAM w, LPARAM) override {
    posted.emplace_back(message, w);
    return TRUE;
  }
  int ShowTreeContextMenu(POINT, int kind) override {
    menus.push_back(kind);
    // The selection is counted at the moment the menu is requested. A count taken after the call
    // could not show whether the rows were selected before the menu or after it.
    shownWhenAsked = selector ? int(selector->GetCount()) : -1;
    return 0;
  }
  CEcadLogic* access = nullptr;
  CEcadSelector* selector = nullptr;
  IPanViewStateProxy* proxy = nullptr;
  std::vector<std::pair<UINT, WPARAM>> posted;
  std::vector<int> menus;
  int shownWhenAsked = -1;
};

// One design drawn on two schematic sheets: the net N1 on both.
const char kTwoSheets[] = R"({ "kind": "vector", "ecad": { "type": "schematic",
  "designs": [ { "name": "D", "schematicPages": [1, 2] } ],
  "pages": [
    { "title": "Sheet 1", "width": 100, "height": 80,
      "components": [ { "refdes": "U1", "at": [20, 20], "size": [6, 6],
                        "pins": [ { "name": "1", "net": "N1", "at": [17, 20] } ] } ],
      "nets": [ { "name": "N1", "traces": [ { "points": [[17, 20], [5, 20]] } ] } ] },
    { "title": "Sheet 2", "width": 100, "height": 80,
      "components": [ { "refdes": "U2", "at": [60, 40], "size": [6, 6],
                        "pins": [ { "name": "1", "net": "N1", "at": [57, 40] } ] } ],
      "nets": [ { "name": "N1", "traces": [ { "points": [[57, 40], [40, 40]] } ] },
                { "name": "N2", "traces": [ { "points": [[63, 40], [80, 40]] } ] } ] } ] } })";

// A logic that presses the progress window's Cancel as the scan turns to
// its first page.
class CancellingLogic : public CEcadLogic {
 public:
  using CEcadLogic::CEcadLogic;
  void SetPage(int page, int flag) override {
    // Cancel is pressed once, and not before a page with an open progress window is attached. The
    // press is posted rather than sent, so it waits until the scan itself pumps messages, as a
    // user's click would.
    if (page_ && page_->GetProgress() && !pressed) {
      pressed = true;
      ::PostMessage(page_->GetProgress()->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    }
    CEcadLogic::SetPage(page, flag);
  }
  // Set after construction, because the page is built from a view that already needs this logic.
  CEntTypeSearchPage* page_ = nullptr;
  bool pressed = false;
};

// A net type with the attributes A and B, nets whose names need quoting.
const char kNets[] = R"({ "kind": "vector", "ecad": { "type": "board",
  "types": { "NET": { "schema": "NAME=A,TYPE=DISPLAYABLE;NAME=B,TYPE=DISPLAYABLE;NAME=DISPLAYNAME,TYPE=PRIVATE" } },
  "padstacks": [ { "name": "SMD", "shape": "rect", "size": [0.4, 0.4] } ],
  "pages": [ { "width": 100, "height": 80,
    "components": [ { "refdes": "U1", "at": [10, 10], "size": [2, 2],
                      "pins": [ { "name": "1", "net": "GND", "at": [9, 10], "padstack": "SMD" },
                                { "name": "2", "net": "GND", "at": [11, 10], "padstack": "SMD" } ] } ],
    "nets": [ { "name": "GND", "attributes": { "A": "0V", "B": "ground" } },
              { "name": "a,\"b\"\nc", "attributes": { "A": "5V", "B": "x,y" } } ] } ] } })";

// Pages are built on the fixture's owner window and the view below. Open must come before a page
// is made, as the page reaches the engine through the view's access pointer.
class SearchTest : public EcadWindowTest {
 protected:
  void SetUp() override {
    EcadWindowTest::SetUp();
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    EcadWindowTest::TearDown();
  }
  void Open(const char* json) {
    Load("search.json", json);
    view.access = access.get();
  }
  // Every cell of the result list, row by row.
  static std::vector<std::vector<std::string>> Rows(CPanListCtrl& list) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      rows.emplace_back();
      // The column count includes the leading Page column when there is one, so cell indices shift
      // by one in searches over several pages.
      for (int c = 0; c < list.GetColumnCountEx(); ++c) rows.back().push_back((LPCSTR)list.GetItemText(r, c));
    }
    return rows;
  }
  SearchView view;
  std::vector<std::string> messages;
};

// Columns come from the type's schema: A and B are displayable, DISPLAYNAME is private and stays
// out, and the pin list goes in after A.
TEST_F(SearchTest, TheTypePageListsNetsWithAPinListColumnAfterTheFirstAttribute) {
  Open(kNets);
  CEntTypeSearchPage page(&owner, &view);
  ASSERT_TRUE(page.Create(IDD_ENTTYPESEARCH, &owner));
  // Create runs the first scan to its end, so no progress window may remain afterwards.
  EXPECT_EQ(page.GetProgress(), nullptr) << "the progress window goes with the initialisation";
  EXPECT_EQ(page.GetScope().size(), 1u);
  // A result list 300 pixels wide inside.
  CRect outside, inside;
  page.GetResultList().GetWindowRect(&outside);
  page.GetResultList().GetClientRect(&inside);
  page.ScreenToClient(&outside);
  // The difference between the outer and inner width is the list's frame. Adding it to 300 leaves
  // exactly 300 pixels inside, which three columns share as 100 each.
  page.GetResultList().MoveWindow(outside.left, outside.top, 300 + outside.Width() - inside.Width(), outside.Height());
  // Listing again lets the columns take the new width. It also adds a second set of records, which
  // the count further down relies on.
  page.OnTypeChanged();

  CPanListCtrl& list = page.GetResultList();
  ASSERT_EQ(list.GetColumnCountEx(), 3);
  EXPECT_EQ(list.GetHeadingText(0), "A");
  EXPECT_EQ(list.GetHeadingText(1), "Pin List");
  EXPECT_EQ(list.GetHeadingText(2), "B");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list.GetColumnWidth(c), 100) << c;
  auto rows = Rows(list);
  ASSERT_EQ(rows.size(), 2u);
  // The pins of one net are joined with a space in a single cell.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"0V", "1 2", "ground"}));
  EXPECT_EQ(rows[1][1], "") << "a net without pins";

  // Values of the first attribute, and a filter.
  EXPECT_EQ(page.ValueList()->GetCount(), 2);
  page.ValueList()->SetCurSel(page.ValueList()->FindStringExact(-1, "5V"));
  page.OnApplySearch();
  EXPECT_EQ(list.GetItemCount(), 2) << "apply does nothing before the filters change";
  page.OnAddFilter();
  page.OnAddFilter();
  EXPECT_EQ(page.GetFilterList().GetItemCount(), 1) << "one row per pair";
  page.OnApplySearch();
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 2), "x,y");
  // Two nets listed twice make 4 records, and the filtered row is the fifth. The row's item data
  // is its index, 4. Since earlier records are not removed, an index stays valid for as long as
  // the page lives.
  EXPECT_EQ(page.GetResults().size(), 5u) << "records are kept for the page's life: two listings and the filtered row";
  EXPECT_EQ(list.GetItemData(0), 4u);
}

TEST_F(SearchTest, TheExportQuotesCellsAsCsvAndReportsAFailedWrite) {
  Open(kNets);
  CEntTypeSearchPage page(&owner, &view);
  ASSERT_TRUE(page.Create(IDD_ENTTYPESEARCH, &owner));
  // The net's own name as a column.
  CPanListCtrl& list = page.GetResultList();
  // The rows are typed in by hand so that one cell holds a comma, quotes and a line break
  // together, the characters that force CSV quoting.
  list.ResetListCtrl();
  list.SetHeadings("Name,100;B,100;");
  list.AddItem({"a,\"b\"\nc", "x,y"});
  list.AddItem({"GND", "ground"});
  std::string path = ecadtest::Path("export.csv");
  // An existing file is put in the way: the export must replace its content, not add to it.
  std::ofstream(path) << "old";
  ASSERT_TRUE(page.ExportTo(path));
  std::string reader = ecadtest::Path("read.py");
  // The reader opens the file with newline='' so that Python's csv module receives the line break
  // inside the quoted cell unchanged. Printing as JSON puts the result on one line that can be
  // compared exactly.
  std::ofstream(reader) << "import csv, json, sys\n"
                           "with open(sys.argv[1], newline='') as f:\n"
                           "    print(json.dumps(list(csv.reader(f))))\n";
  FILE* p = ::popen(("/usr/bin/python3 " + reader + " " + path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buffer[4096] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, p);
  ::pclose(p);
  EXPECT_EQ(std::string(buffer, n), "[[\"Name\", \"B\"], [\"a,\\\"b\\\"\\nc\", \"x,y\"], [\"GND\", \"ground\"]]\n");

  // A folder that cannot be written: reported, nothing left behind.
  EXPECT_FALSE(page.ExportTo(ecadtest::Path("no-such-folder/export.csv")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("no-such-folder"), std::string::npos);
}

// Patterns narrow the listed rows by owner or value. The test also follows a chosen row into the
// selector and the close button to the view.
TEST_F(SearchTest, TheAttributePageMatchesPatternsWhateverTheCase) {
  Open(ecadtest::kBoard);
  CEcadSelector selector(access.get(), &owner, nullptr, &view);
  view.selector = &selector;
  CAttrSearchPage page(&owner, &view);
  ASSERT_TRUE(page.Create(IDD_ATTRSEARCH, &owner));
  CComboBox* attributes = page.AttributeList();
  CString chosen;
  attributes->GetLBText(attributes->GetCurSel(), chosen);
  EXPECT_EQ(chosen, ECAD_ATTRIB_REFDES) << "the reference designator first";
  CPanListCtrl& list = page.GetResultList();
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(page.OwnerFilter()->GetCount(), 3) << "the owners offered";

  // The star stands for any ending and case is ignored, so u1* finds U12 and nothing else among
  // the three.
  page.OwnerFilter()->SetWindowText("u1*");
  page.OnApplySearch();
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetItemText(0, 0), "U12");

  page.OwnerFilter()->SetWindowText("");
  page.ValueFilter()->SetWindowText("");
  page.OnApplySearch();
  EXPECT_EQ(list.GetItemCount(), 3) << "empty patterns: the unfiltered rows";

  // Choosing a row selects its entity in the view.
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  page.ShowResultItems();
  ASSERT_EQ(selector.GetCount(), 1u);
  // The first column shows the owner, so the selected entity must bear the name in the row's first
  // cell.
  EXPECT_EQ(selector.GetSelection().front()->GetName(), std::string((LPCSTR)list.GetItemText(2, 0)));

  page.SendMessage(WM_COMMAND, IDC_ATTRSEARCH_CLOSE, 0);
  // The page does not decide about the browser itself; it tells the view by this one message.
  ASSERT_EQ(view.posted.size(), 1u);
  EXPECT_EQ(view.posted[0], std::make_pair(UINT(WM_NYX_CLOSEENTITYSEARCH), WPARAM(2)));
}

TEST_F(SearchTest, TheWholeDesignIsSearchedPageByPageAndRowsOfOnePageAreShown) {
  Open(kTwoSheets);
  // The scope setting is written before the page is constructed, because the constructor already
  // works out which pages to search.
  app.WriteProfileInt("ECAD", "EDASCHSCOPE", 1);
  PageProxy proxy;
  proxy.access = access.get();
  view.proxy = &proxy;
  CEcadSelector selector(access.get(), &owner, nullptr, &view);
  view.selector = &selector;
  // The scan steps the engine through both sheets, so page and mode are compared with their values
  // from before it.
  const DWORD mode = access->GetMode(0);
  CEntTypeSearchPage page(&owner, &view);
  EXPECT_EQ(page.GetScope(), (std::vector<int>{1, 2}));
  ASSERT_TRUE(page.Create(IDD_ENTTYPESEARCH, &owner));
  EXPECT_EQ(access->GetPage(), 1) << "the scans put the engine back";
  EXPECT_EQ(access->GetMode(0), mode);

  CPanListCtrl& list = page.GetResultList();
  EXPECT_EQ(list.GetHeadingText(0), "Page");
  auto rows = Rows(list);
  // N1 is drawn on both sheets and gives a row for each, and N2 adds the third. A row stands for
  // an entity on a page, not for a net of the design.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[1][0], "2");
  EXPECT_EQ(rows[2][0], "2");
  EXPECT_EQ(rows[2][1], "N2");

  // A row of the current page: the page stays.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  page.ShowResultItems();
  // The engine is already on page 1, so no page change is asked for.
  EXPECT_TRUE(proxy.pages.empty());
  ASSERT_EQ(selector.GetCount(), 1u);

  // Rows of both pages, the first chosen on the second: the view goes there
  // and shows only the rows of that page.
  for (int r = 0; r < 3; ++r) list.SetItemState(r, 0, LVIS_SELECTED);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  page.ShowResultItems();
  EXPECT_EQ(proxy.pages, (std::vector<int>{2}));
  EXPECT_EQ(access->GetPage(), 2);
  EXPECT_EQ(selector.GetCount(), 2u);
  // Row 0 joins rows 1 and 2, which are still selected. It comes first and lies on page 1, so the
  // view goes back there and N1 of that page is shown alone.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  proxy.pages.clear();
  page.ShowResultItems();
  EXPECT_EQ(proxy.pages, (std::vector<int>{1})) << "the first chosen row is on the first page";
  ASSERT_EQ(selector.GetCount(), 1u) << "the rows of the second page are left out";
  EXPECT_EQ(selector.GetSelection().front()->GetName(), "N1");

  // The attribute page searches both pages too.
  CAttrSearchPage attributes(&owner, &view);
  ASSERT_TRUE(attributes.Create(IDD_ATTRSEARCH, &owner));
  EXPECT_EQ(attributes.GetResultList().GetHeadingText(0), "Page");
  std::set<std::string> pagesFound;
  for (const auto& row : Rows(attributes.GetResultList())) pagesFound.insert(row[0]);
  EXPECT_EQ(pagesFound, (std::set<std::string>{"1", "2"}));
}

// The same setting that widens a schematic's search has no effect on a board: there is one page in
// the scope and no Page column.
TEST_F(SearchTest, ABoardIsSearchedOnItsPageAloneWhateverTheScope) {
  Open(ecadtest::kBoard);
  app.WriteProfileInt("ECAD", "EDASCHSCOPE", 1);
  CEntTypeSearchPage page(&owner, &view);
  EXPECT_EQ(page.GetScope(), (std::vector<int>{1}));
  // The log is cleared just before Create, so a paint counted below could only come from the scan.
  ctlbase::test::ClearMessageLog(control.GetHwnd());
  ASSERT_TRUE(page.Create(IDD_ENTTYPESEARCH, &owner));
  EXPECT_NE(page.GetResultList().GetHeadingText(0), "Page");
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), PAN_CTLM_PAINT), 0) << "the engine is not stepped";
}

// Cancel arrives in the middle of the scan, with the engine on a page, mode and view the user did
// not choose. All three must be restored although the scan never finishes.
TEST_F(SearchTest, CancellingTheFirstScanPutsTheEngineBackAndClosesTheSheet) {
  Load("two.json", kTwoSheets);
  app.WriteProfileInt("ECAD", "EDASCHSCOPE", 1);
  // A second logic on the same control takes the place of the fixture's own, so that the scan's
  // page changes run through the override.
  CancellingLogic logic(control.GetHwnd());
  view.access = &logic;
  // The logic has no search page yet, so this change does not press Cancel.
  logic.SetPage(1, 1);
  ShowWhole();
  tagPAN_Rect before{};
  logic.GetViewExtents(before);
  const DWORD mode = logic.GetMode(0);
  CEntTypeSearchPage page(&owner, &view);
  // Attached before Create, which runs the scan; later would be too late to interrupt it.
  logic.page_ = &page;
  page.Create(IDD_ENTTYPESEARCH, &owner);
  // Without this check the test could pass on a scan that was never interrupted.
  EXPECT_TRUE(logic.pressed);
  EXPECT_EQ(page.GetProgress(), nullptr) << "the progress window goes";
  EXPECT_EQ(page.TypeList()->GetCount(), 0) << "the scan stopped before its first type";
  EXPECT_EQ(logic.GetPage(), 1);
  EXPECT_EQ(logic.GetMode(0), mode);
  tagPAN_Rect after{};
  logic.GetViewExtents(after);
  EXPECT_DOUBLE_EQ(after.min.x, before.min.x);
  EXPECT_DOUBLE_EQ(after.max.x, before.max.x);
  EXPECT_DOUBLE_EQ(after.max.y, before.max.y);
  ASSERT_EQ(view.posted.size(), 1u);
  // Cancelling the first scan ends the browser by the same message as its close button.
  EXPECT_EQ(view.posted[0], std::make_pair(UINT(WM_NYX_CLOSEENTITYSEARCH), WPARAM(2)));

  // Once cancelled, always cancelled.
  CProgressSearchDlg progress(&owner, 10);
  ASSERT_TRUE(progress.Create(&owner));
  // The return value says whether the user has cancelled: false until the button is pressed, then
  // true from pumping, setting the position and stepping alike.
  EXPECT_FALSE(progress.Step());
  progress.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_TRUE(progress.IsWindowVisible() || progress.GetSafeHwnd()) << "Cancel does not close it";
  EXPECT_TRUE(progress.PumpMessages());
  EXPECT_TRUE(progress.SetPos(3));
  EXPECT_TRUE(progress.Step());
  // Cancel leaves the window open, so the code that created it has to destroy it.
  progress.DestroyWindow();
}

TEST_F(SearchTest, TheResultListsRightClickShowsTheRowsThenTheNavigationMenuAndKeysFollowTheFocus) {
  Open(ecadtest::kBoard);
  CEcadSelector selector(access.get(), &owner, nullptr, &view);
  view.selector = &selector;
  CAttrSearchPage page(&owner, &view);
  ASSERT_TRUE(page.Create(IDD_ATTRSEARCH, &owner));
  CPanListCtrl& list = page.GetResultList();
  ASSERT_GE(list.GetItemCount(), 2);
  // The header is filled in and sent to the page as the list control would do it. The structures
  // passed in begin with an NMHDR, so one helper serves clicks, keys and item changes.
  auto notify = [&](UINT code, NMHDR* header) {
    header->hwndFrom = list.GetSafeHwnd();
    header->idFrom = IDC_ATTRSEARCH_RESULTS;
    header->code = code;
    return page.SendMessage(WM_NOTIFY, IDC_ATTRSEARCH_RESULTS, LPARAM(header));
  };
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  NMHDR click{};
  notify(NM_RCLICK, &click);
  EXPECT_EQ(view.menus, (std::vector<int>{5}));
  // The count was taken inside the menu request, so 1 proves the order.
  EXPECT_EQ(view.shownWhenAsked, 1) << "the row is selected before the menu shows";

  // A focus change by the mouse alone shows nothing; after a navigation key
  // it shows the rows once.
  list.SetItemState(1, 0, LVIS_SELECTED);
  // The list now has row 0 selected while the selector still holds row 1, so the checks below can
  // tell whether a notification showed anything.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  NMLISTVIEW changed{};
  changed.iItem = 0;
  changed.uNewState = LVIS_FOCUSED | LVIS_SELECTED;
  notify(LVN_ITEMCHANGED, &changed.hdr);
  EXPECT_EQ(selector.GetSelection().front()->GetName(), std::string((LPCSTR)list.GetItemText(1, 0)));
  NMLVKEYDOWN key{};
  key.wVKey = 'A';
  notify(LVN_KEYDOWN, &key.hdr);
  notify(LVN_ITEMCHANGED, &changed.hdr);
  EXPECT_EQ(selector.GetSelection().front()->GetName(), std::string((LPCSTR)list.GetItemText(1, 0)))
      << "a letter is no navigation key";
  key.wVKey = VK_DOWN;
  notify(LVN_KEYDOWN, &key.hdr);
  // The arrow key lets the next item change through, and the selector moves from row 1 to row 0.
  notify(LVN_ITEMCHANGED, &changed.hdr);
  EXPECT_EQ(selector.GetSelection().front()->GetName(), std::string((LPCSTR)list.GetItemText(0, 0)));
}

// The document has no ECAD part. The page must cope with empty lists, also when asked to show its
// rows.
TEST_F(SearchTest, ADocumentWithoutTypesGivesAnEmptyTypePage) {
  Open(R"({ "kind": "vector", "pages": [ { "width": 10, "height": 10 } ] })");
  CEntTypeSearchPage page(&owner, &view);
  page.Create(IDD_ENTTYPESEARCH, &owner);
  EXPECT_EQ(page.TypeList()->GetCount(), 0);
  EXPECT_EQ(page.GetResultList().GetItemCount(), 0);
  page.ShowResultItems();  // nothing to show, nothing breaks
}

// The main window as the sheet sees it: it notes the popup-menu close.
class MainWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // The message is counted and still goes on to the normal handling.
    if (message == WM_NYX_CLOSEPOPUPMENU) ++closed;
    return CWnd::WindowProc(message, w, l);
  }
  int closed = 0;
};

// The height is fixed and the opening width is the minimum. The test resizes the sheet, closes it
// and opens a second one to see the placement come back from the profile.
TEST_F(SearchTest, TheBrowserGrowsWiderOnlyKeepsItsHeightAndItsPlace) {
  Open(kTwoSheets);
  CEntitySearchDlg sheet(&owner, &view);
  ASSERT_TRUE(sheet.Create(&owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE));
  CRect client, window;
  sheet.GetClientRect(&client);
  sheet.GetWindowRect(&window);
  EXPECT_EQ(sheet.GetMinimumWidth(), client.Width());
  MINMAXINFO info{};
  // Large limits are filled in first, so the height found afterwards must have been set by the
  // sheet.
  info.ptMaxTrackSize = {5000, 5000};
  sheet.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Track sizes concern the whole window including its frame, so they are compared with the
  // window's width and not with the client width that GetMinimumWidth gives.
  EXPECT_EQ(info.ptMinTrackSize.x, window.Width()) << "never narrower than it opened";
  EXPECT_EQ(info.ptMinTrackSize.y, window.Height());
  // Equal minimum and maximum heights leave no room for vertical resizing.
  EXPECT_EQ(info.ptMaxTrackSize.y, window.Height()) << "nor taller or shorter";

  // 60 pixels wider: the shown page and the tabs follow.
  CRect page, tabs;
  sheet.GetActivePage()->GetWindowRect(&page);
  sheet.GetTabControl()->GetWindowRect(&tabs);
  // SWP_NOMOVE makes the two zeros before the size meaningless, so just the width changes.
  sheet.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
  CRect pageAfter, tabsAfter;
  sheet.GetActivePage()->GetWindowRect(&pageAfter);
  sheet.GetTabControl()->GetWindowRect(&tabsAfter);
  EXPECT_EQ(pageAfter.Width(), page.Width() + 60);
  EXPECT_EQ(tabsAfter.Width(), tabs.Width() + 60);

  // Closed: the view is told, and the place is kept for the next time.
  sheet.DestroyWindow();
  ASSERT_FALSE(view.posted.empty());
  EXPECT_EQ(view.posted.back(), std::make_pair(UINT(WM_NYX_CLOSEENTITYSEARCH), WPARAM(2)));
  WINDOWPLACEMENT kept{};
  // The structure's length is filled in before the call, as Windows requires for a
  // WINDOWPLACEMENT.
  kept.length = sizeof kept;
  ASSERT_TRUE(CProfileUtils::GetProfileWindowPlacement("ECADDIALOGPOSITION", "ENTITYSEARCHDLGPOSITION", &kept));
  // The stored width includes the 60 pixels added above, so it was saved on closing and not on
  // opening.
  EXPECT_EQ(kept.rcNormalPosition.right - kept.rcNormalPosition.left, window.Width() + 60);

  // Opened again where it was; the view destroying it is not told again.
  CEntitySearchDlg again(&owner, &view);
  ASSERT_TRUE(again.Create(&owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE));
  CRect placed;
  again.GetWindowRect(&placed);
  EXPECT_EQ(placed.Width(), window.Width() + 60);
  const size_t told = view.posted.size();
  // The view starts this closing itself, so the usual message would tell it what it already knows.
  // The number of posted messages must not change.
  again.DestroyQuietly();
  EXPECT_EQ(view.posted.size(), told);
}

TEST_F(SearchTest, EscapeEndsTheBrowserAndAPressInItClosesThePopupMenu) {
  Open(kTwoSheets);
  MainWindow main;
  ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CWnd* before = app.m_pMainWnd;
  // The popup-menu message goes to the application's main window, so the counting window takes
  // that role for this test.
  app.m_pMainWnd = &main;
  CEntitySearchDlg sheet(&owner, &view);
  ASSERT_TRUE(sheet.Create(&owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE));
  // The message is aimed at the active page, a child of the sheet. Calling PreTranslateMessage
  // directly stands in for the message loop, which does not run here.
  MSG press{sheet.GetActivePage()->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
  sheet.PreTranslateMessage(&press);
  EXPECT_EQ(main.closed, 1);
  MSG escape{sheet.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  // True means the key was used up. The sheet is destroyed within the call, so its handle is
  // already null on return.
  EXPECT_TRUE(sheet.PreTranslateMessage(&escape));
  EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
  ASSERT_FALSE(view.posted.empty());
  EXPECT_EQ(view.posted.back().first, UINT(WM_NYX_CLOSEENTITYSEARCH));
  // The old main window is put back before the local one is destroyed, so the application does not
  // keep a pointer to a window that is gone.
  app.m_pMainWnd = before;
  main.DestroyWindow();
}

}  // namespace
