// The control view's text search in a host: the drawing search with its
// zoom and outline, the table search from the caret, the commands' enabling,
// the find text kept, the dialogs closed with the view, and the file-version
// export.
#include <DOLVControl.h>
#include <FileVersionDlg.h>
#include <TextSearchDlg.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

const std::string kPlan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";

class ControlSearch : public ViewerControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  void Command(UINT id) { View()->SendMessage(WM_COMMAND, id, 0); }
  BOOL Enabled() { return View()->QueryCommandEnabled(&CNyxXView::OnUpdateEditSearch); }
  std::string File(const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  CTextSearchDlg* SearchDialog() { return dynamic_cast<CTextSearchDlg*>(View()->TextSearchDialog()); }
  static int Sent(HWND engine, UINT message) { return ctlbase::test::CountMessages(engine, message); }
  // The centre of the hit's first quadrilateral in the view's pixels.
  static POINT HitCentre(CNyxXView* view) {
    const PAN_CtlSearchInfo& r = view->SearchRequest();
    tagPAN_Point p{(r.Corners[0].x + r.Corners[2].x) / 2, (r.Corners[0].y + r.Corners[2].y) / 2, 0};
    view->Engine()->WorldToClient(p);
    return POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
  }
  static COLORREF Pixel(CWnd* window, POINT p) {
    HDC dc = ::GetDC(window->GetSafeHwnd());
    COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(window->GetSafeHwnd(), dc);
    return c;
  }
};

// The box the view shows around a hit: it holds the hit widened by its
// larger side and stays within the page's size.
void ExpectFramed(CNyxXView* view) {
  const PAN_CtlSearchInfo& r = view->SearchRequest();
  const double x1 = std::min(r.Corners[0].x, r.Corners[2].x), x2 = std::max(r.Corners[0].x, r.Corners[2].x);
  const double y1 = std::min(r.Corners[0].y, r.Corners[2].y), y2 = std::max(r.Corners[0].y, r.Corners[2].y);
  const double grow = std::max(x2 - x1, y2 - y1);
  tagPAN_Rect shown{}, page{};
  view->Engine()->GetViewExtents(shown);
  view->Engine()->GetPageSize(page, view->Engine()->GetPage());
  EXPECT_LE(shown.min.x, x1 - grow + 1e-6);
  EXPECT_GE(shown.max.x, x2 + grow - 1e-6);
  EXPECT_LE(shown.min.y, y1 - grow + 1e-6);
  EXPECT_GE(shown.max.y, y2 + grow - 1e-6);
  EXPECT_LT(shown.max.x - shown.min.x, page.max.x - page.min.x) << "zoomed in, not the whole page";
}

}  // namespace

TEST_F(ControlSearch, ADrawingSearchZoomsToTheHitAndOutlinesItOnTheSecondPaint) {
  Open(kPlan);
  Command(ID_EDIT_SEARCHX);
  CTextSearchDlg* dialog = SearchDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->GetSafeHwnd());
  EXPECT_EQ(dialog->GetFlags(), DWORD(kFindDown)) << "a first search goes forward";
  HWND engine = View()->EngineWindow();
  ctlbase::test::ClearMessageLog(engine);

  dialog->m_strSearch = "Ground floor";
  dialog->OnFindNext();
  ASSERT_EQ(View()->SearchRequest().nFound, 1);
  EXPECT_EQ(View()->SearchRequest().Hit.nPage, 1);
  EXPECT_NEAR(std::min(View()->SearchRequest().Corners[0].y, View()->SearchRequest().Corners[2].y), 70, 1e-6);
  ExpectFramed(View());
  // The search painted the zoomed view: that paint goes by unoutlined.
  EXPECT_GE(Sent(engine, PAN_CTLM_PAINT), 1);
  EXPECT_EQ(Sent(engine, PAN_CTLM_WORLDTOCLIENT), 0);
  EXPECT_TRUE(View()->IsOutlinePending());
  const POINT centre = HitCentre(View());
  const COLORREF plain = Pixel(View(), centre);

  ctlbase::test::ClearMessageLog(engine);
  View()->Engine()->Paint();
  EXPECT_EQ(Sent(engine, PAN_CTLM_WORLDTOCLIENT), 4);
  EXPECT_NE(Pixel(View(), centre), plain) << "the hit is outlined in XOR";
  EXPECT_FALSE(View()->IsOutlinePending());
  ctlbase::test::ClearMessageLog(engine);
  View()->Engine()->Paint();
  View()->Engine()->Paint();
  EXPECT_EQ(Sent(engine, PAN_CTLM_WORLDTOCLIENT), 0) << "outlined once";

  // Repeat Search goes on behind the hit: the plan has the text once.
  EXPECT_TRUE(MessageTexts().empty());
  Command(ID_EDIT_REPEATSEARCHX);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"IDS_STRING_NOTFOUND"});

  // A text the drawing lacks leaves the view where it is.
  NyxTest_ClearMessageBoxLog();
  tagPAN_Rect before{}, after{};
  View()->Engine()->GetViewExtents(before);
  dialog->m_strSearch = "Basement";
  dialog->OnFindNext();
  View()->Engine()->GetViewExtents(after);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"IDS_STRING_NOTFOUND"});
  EXPECT_EQ(std::make_pair(before.min.x, before.max.x), std::make_pair(after.min.x, after.max.x));

  // Closed by its user, the dialog is forgotten; the next command makes one.
  dialog->DestroyWindow();
  EXPECT_EQ(View()->TextSearchDialog(), nullptr);
  Command(ID_EDIT_SEARCHX);
  EXPECT_TRUE(SearchDialog());
}

TEST_F(ControlSearch, AHitOnAnotherPageTurnsThereAndEachViewOutlinesItsOwnHit) {
  // A second control in the same host beside the first.
  ole::ControlHost other;
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"" SORVANOX_PROGID, &clsid), S_OK);
  ASSERT_EQ(other.create(clsid, frame, RECT{0, 0, 300, 200}), S_OK);
  ASSERT_EQ(other.put(SORVANOX_SRC, Variant(kPlan)), S_OK);
  CNyxXView* second = static_cast<CSorvanoXCtrl*>(CWnd::FromHandlePermanent(other.window()))->ActiveView();
  Open(kPlan);
  ASSERT_TRUE(second && second != View());

  // "Legend" is on page 3; the first view turns there and its dialog hears
  // of it.
  Command(ID_EDIT_SEARCHX);
  ASSERT_TRUE(SearchDialog());
  SearchDialog()->m_strSearch = "Legend";
  SearchDialog()->OnFindNext();
  EXPECT_EQ(View()->Engine()->GetPage(), 3u);
  EXPECT_EQ(SearchDialog()->GetRefreshCount(), 1);
  ExpectFramed(View());
  ASSERT_TRUE(second->FindText("Ground floor", kFindDown));

  // Both searches painted once; the next paint of each view outlines it.
  HWND engines[] = {View()->EngineWindow(), second->EngineWindow()};
  for (HWND e : engines) ctlbase::test::ClearMessageLog(e);
  View()->Engine()->Paint();
  second->Engine()->Paint();
  for (HWND e : engines) EXPECT_EQ(Sent(e, PAN_CTLM_WORLDTOCLIENT), 4);
  EXPECT_FALSE(View()->IsOutlinePending());
  EXPECT_FALSE(second->IsOutlinePending());
  other.destroy();
}

TEST_F(ControlSearch, TheSearchCommandsFollowTheDocumentKindAndTheEngine) {
  const std::string raster = File("scan.json", R"({"kind": "raster", "pages": [{"width": 200, "height": 100}]})");
  const std::string blank = File("blank.json", R"({"kind": "vector", "pages": [{"width": 200, "height": 100}]})");
  const std::string table = File("rows.csv", "pear,3\napple,1\n");
  enum class Opens { kNothing, kTextSearch, kFind };
  const struct {
    const std::string* file;  // null: none shown
    bool busy;
    BOOL enabled;
    Opens opens;
    const char* message;  // shown by Edit Search; null: none
  } cases[] = {
      {nullptr, false, FALSE, Opens::kNothing, nullptr}, {&raster, false, FALSE, Opens::kNothing, nullptr},
      {&kPlan, true, FALSE, Opens::kNothing, nullptr},   {&kPlan, false, TRUE, Opens::kTextSearch, nullptr},
      {&blank, false, TRUE, Opens::kNothing, "IDS_NO_TEXTSTRINGS"}, {&table, false, TRUE, Opens::kFind, nullptr},
  };
  for (const auto& c : cases) {
    const std::string name = c.file ? fs::path(*c.file).filename().string() : "none";
    if (c.file) Open(*c.file);
    ctlbase::test::SetBusy(View()->EngineWindow(), c.busy);
    NyxTest_ClearMessageBoxLog();
    EXPECT_EQ(Enabled(), c.enabled) << name;
    Command(ID_EDIT_SEARCHX);
    Command(ID_EDIT_REPEATSEARCHX);
    EXPECT_EQ(SearchDialog() != nullptr, c.opens == Opens::kTextSearch) << name;
    EXPECT_EQ(View()->FindDialog() != nullptr, c.opens == Opens::kFind) << name;
    EXPECT_EQ(MessageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << name;
    ctlbase::test::SetBusy(View()->EngineWindow(), false);
    View()->EndSearchDialogs();
  }
  // An engine told to close keeps answering busy while it finishes; that
  // is not work of the view's.
  ctlbase::test::SetBusy(View()->EngineWindow(), true);
  EXPECT_FALSE(View()->Engine()->DestroyWindow());
  EXPECT_FALSE(View()->IsControlBusy());
  ctlbase::test::SetBusy(View()->EngineWindow(), false);
}

TEST_F(ControlSearch, ATableIsSearchedFromTheCaretOrOnBehindTheHitTheCaretStaysOn) {
  Open(File("rows.csv", "pear,3\nfig,1\napple,2\nfig,4\n"));
  ASSERT_EQ(View()->GetFileInfo().nType, PAN_KIND_DATABASE);
  Command(ID_EDIT_SEARCHX);
  CFindReplaceDialog* dialog = View()->FindDialog();
  ASSERT_TRUE(dialog);
  CDOLVControl* engine = View()->Engine();
  auto caretRow = [&] {
    PAN_CtlCaretPos at{};
    engine->GetCaretPos(at);
    return at.nRow;
  };

  dialog->Request("fig", nullptr, FR_DOWN | FR_FINDNEXT);
  const int first = caretRow();
  EXPECT_EQ(View()->SearchRequest().Hit.nRow, first);
  EXPECT_STREQ(View()->FindTextBuffer(), "fig");
  dialog->Request("fig", nullptr, FR_DOWN | FR_FINDNEXT);
  const int second = caretRow();
  EXPECT_GT(second, first);
  // Moved back to the top, the caret is where the next search starts.
  engine->SetCaretPos(PAN_CtlCaretPos{1, 1, 0});
  Command(ID_EDIT_REPEATSEARCHX);
  EXPECT_EQ(caretRow(), first);
  EXPECT_TRUE(MessageTexts().empty());
  // Upwards from the first hit there is none.
  dialog->Request("fig", nullptr, FR_FINDNEXT);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"IDS_STRING_NOTFOUND"});
  EXPECT_EQ(caretRow(), first);

  dialog->Request(nullptr, nullptr, FR_DIALOGTERM);
  EXPECT_EQ(View()->FindDialog(), nullptr);
  // The next find dialog opens with the text kept.
  Command(ID_EDIT_SEARCHX);
  ASSERT_TRUE(View()->FindDialog());
  EXPECT_EQ(View()->FindDialog()->GetFindString(), CString("fig"));
}

TEST_F(ControlSearch, TheFindTextKeepsWholeCharactersWithinNinetyNineBytes) {
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {std::string(99, 'a'), std::string(99, 'a')},
      {std::string(150, 'a'), std::string(99, 'a')},
      {std::string(98, 'a') + e, std::string(98, 'a')},  // the two bytes would end at byte 100
      {std::string(97, 'a') + e, std::string(97, 'a') + e},
      {std::string(97, 'a') + euro, std::string(97, 'a')},
      {std::string(96, 'a') + euro + "b", std::string(96, 'a') + euro},
      {"", ""},
  };
  for (const auto& c : cases) {
    View()->SetFindText(c.text.c_str());
    EXPECT_EQ(std::string(View()->FindTextBuffer()), c.kept) << c.text.size();
  }
}

TEST_F(ControlSearch, TheEndOfTheViewClosesBothSearchDialogs) {
  Open(kPlan);
  Command(ID_EDIT_SEARCHX);
  ASSERT_TRUE(SearchDialog());
  HWND textSearch = SearchDialog()->GetSafeHwnd();
  Open(File("rows.csv", "pear,3\n"));
  Command(ID_EDIT_SEARCHX);
  ASSERT_TRUE(View()->FindDialog());
  HWND find = View()->FindDialog()->GetSafeHwnd();
  ASSERT_TRUE(SearchDialog()) << "the drawing's dialog is still open";
  host.destroy();
  EXPECT_FALSE(IsWindow(textSearch));
  EXPECT_FALSE(IsWindow(find));
}

TEST_F(ControlSearch, TheVersionExportWritesANameVersionAndDateLineForEachLibrary) {
  const fs::path exported = dir / "fverinfo.txt";
  std::vector<std::string> rows;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* files = dynamic_cast<CFileDialog*>(w)) {
      files->SetResultPath(exported.c_str());
      return IDOK;
    }
    auto* versions = dynamic_cast<CFileVersionDlg*>(w);
    if (!versions) return IDCANCEL;
    for (int i = 0; i < versions->m_list.GetItemCount(); ++i)
      rows.push_back(std::string(versions->m_list.GetItemText(i, 0)) + " " +
                     std::string(versions->m_list.GetItemText(i, 1)) + " " +
                     std::string(versions->m_list.GetItemText(i, 2)));
    versions->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VERSIONS_EXPORT, BN_CLICKED), 0);
    return IDOK;
  });
  ASSERT_EQ(Call("ShowFileVersionInfoDlg"), S_OK);
  AfxSetModalResponder(nullptr);
  ASSERT_FALSE(rows.empty());
  std::istringstream text(FileBytes(exported));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  EXPECT_EQ(lines, rows);
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 2) << line;
    EXPECT_FALSE(line.starts_with("nyxwin ")) << "the control lists the libraries only";
  }
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("libSorvanoX.so ") || l.starts_with("libNyxTree.so ");
  }));
}
