// The ECAD search pages against a live engine window: the type page's
// columns, values and filters, the attribute page's patterns, showing rows
// in the view, and the CSV export read back by an independent reader.
#include <afxwin.h>
#include <profileutils.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "EcadFixture.h"
#include "EcadSelector.h"
#include "EntitySearch.h"

namespace {

using ecadtest::EcadWindowTest;

class SearchView : public CNullPanView {
 public:
  CEcadLogic* GetEcadLogic() override { return access; }
  CEcadSelector* GetEcadSelector() override { return selector; }
  BOOL PostToView(UINT message, WPARAM w, LPARAM) override {
    posted.emplace_back(message, w);
    return TRUE;
  }
  CEcadLogic* access = nullptr;
  CEcadSelector* selector = nullptr;
  std::vector<std::pair<UINT, WPARAM>> posted;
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
      for (int c = 0; c < list.GetColumnCountEx(); ++c) rows.back().push_back((LPCSTR)list.GetItemText(r, c));
    }
    return rows;
  }
  SearchView view;
  std::vector<std::string> messages;
};

TEST_F(SearchTest, TheTypePageListsNetsWithAPinListColumnAfterTheFirstAttribute) {
  Open(kNets);
  CEntTypeSearchPage page(&owner, &view);
  ASSERT_TRUE(page.Create(IDD_ENTTYPESEARCH, &owner));
  EXPECT_EQ(page.GetProgress(), nullptr) << "the progress window goes with the initialisation";
  EXPECT_EQ(page.GetScope().size(), 1u);
  // A result list 300 pixels wide inside.
  CRect outside, inside;
  page.GetResultList().GetWindowRect(&outside);
  page.GetResultList().GetClientRect(&inside);
  page.ScreenToClient(&outside);
  page.GetResultList().MoveWindow(outside.left, outside.top, 300 + outside.Width() - inside.Width(), outside.Height());
  page.OnTypeChanged();

  CPanListCtrl& list = page.GetResultList();
  ASSERT_EQ(list.GetColumnCountEx(), 3);
  EXPECT_EQ(list.GetHeadingText(0), "A");
  EXPECT_EQ(list.GetHeadingText(1), "Pin List");
  EXPECT_EQ(list.GetHeadingText(2), "B");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list.GetColumnWidth(c), 100) << c;
  auto rows = Rows(list);
  ASSERT_EQ(rows.size(), 2u);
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
  EXPECT_EQ(page.GetResults().size(), 5u) << "records are kept for the page's life: two listings and the filtered row";
  EXPECT_EQ(list.GetItemData(0), 4u);
}

TEST_F(SearchTest, TheExportQuotesCellsAsCsvAndReportsAFailedWrite) {
  Open(kNets);
  CEntTypeSearchPage page(&owner, &view);
  ASSERT_TRUE(page.Create(IDD_ENTTYPESEARCH, &owner));
  // The net's own name as a column.
  CPanListCtrl& list = page.GetResultList();
  list.ResetListCtrl();
  list.SetHeadings("Name,100;B,100;");
  list.AddItem({"a,\"b\"\nc", "x,y"});
  list.AddItem({"GND", "ground"});
  std::string path = ecadtest::Path("export.csv");
  std::ofstream(path) << "old";
  ASSERT_TRUE(page.ExportTo(path));
  std::string reader = ecadtest::Path("read.py");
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
  EXPECT_EQ(selector.GetSelection().front()->GetName(), std::string((LPCSTR)list.GetItemText(2, 0)));

  page.SendMessage(WM_COMMAND, IDC_ATTRSEARCH_CLOSE, 0);
  ASSERT_EQ(view.posted.size(), 1u);
  EXPECT_EQ(view.posted[0], std::make_pair(UINT(WM_NYX_CLOSEENTITYSEARCH), WPARAM(2)));
}

TEST_F(SearchTest, ADocumentWithoutTypesGivesAnEmptyTypePage) {
  Open(R"({ "kind": "vector", "pages": [ { "width": 10, "height": 10 } ] })");
  CEntTypeSearchPage page(&owner, &view);
  page.Create(IDD_ENTTYPESEARCH, &owner);
  EXPECT_EQ(page.TypeList()->GetCount(), 0);
  EXPECT_EQ(page.GetResultList().GetItemCount(), 0);
  page.ShowResultItems();  // nothing to show, nothing breaks
}

}  // namespace
