// The thumbnail browser's view over the thumbnail control: a folder the
// catalogue does not know is offered with OK, Skip and Cancel, the progress
// text of an update, sorting, the properties of the current item, and the
// chosen files handed to conversion and printing.
#include <ThumbConfigDlg.h>
#include <ThumbDoc.h>
#include <afxcmd.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <thumb.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The frame and the document are plain members, while the view is allocated with new and frees
// itself when its window is destroyed. That mix of ownership sets the order of steps in SetUp and
// TearDown.
class ThumbViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own each run: the catalogue outlives the test.
    folder = fs::absolute("thumbview_files") / std::to_string(::GetTickCount64() ^ uint64_t(::getpid()));
    // A leftover folder of the same name would bring extra entries into the counts, so the folder
    // starts out empty.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"a.json", "b.json"})
      std::ofstream(folder / name) << R"({"pages": [{"width": 20, "height": 10}]})";
    // The document is a member of the fixture, so it must not delete itself when RemoveView takes
    // away its last view.
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    view = new CThumbView;
    doc.AddView(view);
    ASSERT_TRUE(view->Create(nullptr, "thumbs", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), &frame, 1));
    view->OnInitialUpdate();
    ASSERT_NE(view->GetThumbWnd(), nullptr);
  }
  void TearDown() override {
    // A responder may hold references to locals of the test body, which are gone by the time
    // TearDown runs. It is cleared first so that no later dialog can call it.
    AfxSetModalResponder(nullptr);
    // The document lets go of the view while the object still exists; after DestroyWindow the
    // pointer is dead.
    doc.RemoveView(view);
    view->DestroyWindow();  // the view deletes itself
    frame.DestroyWindow();
  }
  // Asks the control rather than the document, so the tests see what is really displayed. The
  // buffer starts zeroed, so a message that writes nothing reads as an empty path.
  std::string Shown() {
    char path[260] = {};
    ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_GETPROPERTY, THUMB_PROP_FOLDERPATH, reinterpret_cast<LPARAM>(path));
    return path;
  }
  int Count() {
    int32_t n = 0;
    ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_GETCOUNT, 0, reinterpret_cast<LPARAM>(&n));
    return n;
  }

  fs::path folder;
  CWnd frame;
  CThumbDoc doc;
  CThumbView* view = nullptr;
};

TEST_F(ThumbViewTest, AFolderTheCatalogueDoesNotKnowIsOfferedWithOkSkipAndCancel) {
  std::vector<std::string> asked;
  INT_PTR answer = IDCANCEL;
  // The responder plays the user: it is handed each modal window and returns the answer. It reads
  // answer by reference, so the test changes the reply between calls without installing a new
  // responder.
  AfxSetModalResponder([&](CWnd* w) {
    if (auto* dlg = dynamic_cast<CThNewFoldDlg*>(w)) {
      CString text;
      dlg->GetDlgItem(IDC_THUMB_NEWFOLDER_NAME)->GetWindowText(text);
      asked.push_back((LPCSTR)text);
      EXPECT_NE(dlg->GetDlgItem(IDOK), nullptr);
      EXPECT_NE(dlg->GetDlgItem(IDCANCEL), nullptr);
      // Skip is clicked as a real button, so the dialog's own handler runs before the code is
      // returned. OK and Cancel are given by the return value alone.
      if (answer == IDC_THUMB_NEWFOLDER_SKIP) {
        dlg->GetDlgItem(IDC_THUMB_NEWFOLDER_SKIP)->SendMessage(BM_CLICK);
        return INT_PTR(IDC_THUMB_NEWFOLDER_SKIP);
      }
      return answer;
    }
    return INT_PTR(IDCANCEL);
  });
  // Taken as a baseline, so the Cancel case checks that the path is unchanged without assuming
  // what an unused control reports.
  const std::string before = Shown();
  // Cancel: nothing catalogued, nothing shown.
  doc.ShowPath(folder.string().c_str());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], folder.lexically_normal().string());
  EXPECT_EQ(Shown(), before);
  // Skip: catalogued and shown, no images built.
  answer = IDC_THUMB_NEWFOLDER_SKIP;
  doc.ShowPath(folder.string().c_str());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(fs::path(Shown()), folder);
  EXPECT_EQ(Count(), 0);
  // Now known: shown without asking.
  doc.ShowPath(folder.string().c_str());
  EXPECT_EQ(asked.size(), 2u);

  // OK on another folder: catalogued and its images built.
  const fs::path other = folder / "more";
  // This folder is made after its parent was catalogued, so the parent being known does not cover
  // it and a third question is expected.
  fs::create_directories(other);
  std::ofstream(other / "c.json") << R"({"pages": [{"width": 20, "height": 10}]})";
  answer = IDOK;
  doc.ShowPath(other.string().c_str());
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(fs::path(Shown()), other);
  EXPECT_GE(Count(), 1);
  EXPECT_EQ(view->GetUpdateDlg(), nullptr) << "the progress window goes with the update";
}

// A host that records what the browser hands it; its viewer window is a
// plain view of a document that notes being closed.
class RecordingHost : public IThumbHost {
 public:
  class Doc : public CDocument {
   public:
    // Only counts and leaves out the base call, which would close the views. The document is a
    // member and the viewer is used again, as when a test converts and then prints.
    void OnCloseDocument() override { ++closed; }
    int closed = 0;
  };
  class Viewer : public CView {
   public:
    void OnDraw(CDC*) override {}
    // Only CN_COMMAND is recorded, so queries for a menu item's state stay out of the list. The
    // message then goes on to the base class for normal routing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
      if (code == CN_COMMAND) commands.push_back(id);
      return CView::OnCmdMsg(id, code, extra, info);
    }
    std::vector<UINT> commands;
  };
  explicit RecordingHost(CWnd* parent) {
    doc.m_bAutoDelete = FALSE;
    viewer = new Viewer;
    doc.AddView(viewer);
    viewer->Create(nullptr, "viewer", WS_CHILD, CRect(0, 0, 10, 10), parent, 2);
  }
  // Only the link to the document is cut here. The viewer window is a child of the frame and goes
  // when the frame is destroyed.
  ~RecordingHost() override { doc.RemoveView(viewer); }
  CView* OpenInNewViewer(LPCSTR path) override {
    opened.push_back(path);
    return viewer;
  }
  void ConvertFiles(CView* view, const std::vector<CString>& files) override {
    EXPECT_EQ(view, viewer);
    converted = files;
  }
  int SetBatchPrintFiles(const std::vector<CString>& files) override {
    printed = files;
    return int(files.size());
  }
  void SetStatusPane(int pane, LPCSTR text) override { panes[pane] = text; }
  Doc doc;
  Viewer* viewer;
  std::vector<std::string> opened;
  std::vector<CString> converted, printed;
  std::map<int, std::string> panes;
};

class ThumbCommandTest : public ThumbViewTest {
 protected:
  // The files and the subfolder must exist before ShowPath, because answering OK is what
  // catalogues the folder. The longer c.json gives the size sort a clear difference, and sub
  // supplies a folder entry.
  void SetUp() override {
    ThumbViewTest::SetUp();
    std::ofstream(folder / "c.json") << R"({"pages": [{"width": 200, "height": 100}], "entities": []})";
    fs::create_directories(folder / "sub");
    AfxSetModalResponder([](CWnd*) { return INT_PTR(IDOK); });
    doc.ShowPath(folder.string().c_str());
    AfxSetModalResponder(nullptr);
    ASSERT_EQ(fs::path(Shown()), folder);
    host = std::make_unique<RecordingHost>(&frame);
    // Registered only after the folder is shown, so nothing done while loading it ends up in the
    // recordings.
    SetThumbHost(host.get());
  }
  // The host is unregistered before it is freed, and freed before the base TearDown. Its
  // destructor still uses the viewer, which would already be gone with the frame.
  void TearDown() override {
    SetThumbHost(nullptr);
    host.reset();
    ThumbViewTest::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < Count(); ++i) {
      THUMB_ItemInfo item{};
      ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_GETITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      names.push_back(item.szName);
    }
    return names;
  }
  // Gives the 0-based place in the grid's present order, or -1 when the name is absent. The names
  // are read anew on each call, and a result holds only until the next sort.
  int IndexOf(const std::string& name) {
    const auto names = Names();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
  }
  // The control counts from 1, so Select(0, 2) sends the range 1 to 3. A further call adds another
  // run to the selection; the tests send THUMB_CTLM_CLEARSELECTION to start over.
  void Select(int first, int last) {  // 0-based, inclusive
    THUMB_RangeRequest r{};
    r.nFirst = first + 1;
    r.nLast = last + 1;
    ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_SELECTRANGE, 1, reinterpret_cast<LPARAM>(&r));
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  // Runs the view's update handler as an opening menu would. FALSE means an item is not disabled
  // merely for lacking a handler, so a disabled result comes from a handler's decision.
  CTestCmdUI Update(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(view, FALSE);
    return ui;
  }
  std::unique_ptr<RecordingHost> host;
};

TEST_F(ThumbCommandTest, SortCommandsKeepKeyAndOrderInTheDocumentAndReorderTheGrid) {
  Command(ID_THUMB_SORT_SIZE);
  EXPECT_EQ(doc.m_nSortKey, 4);
  EXPECT_EQ(Update(ID_THUMB_SORT_SIZE).m_nCheck, 1);
  EXPECT_EQ(Update(ID_THUMB_SORT_NAME).m_nCheck, 0);
  const int small = IndexOf("a.json"), big = IndexOf("c.json");
  ASSERT_GE(small, 0);
  EXPECT_LT(small, big);
  Command(ID_THUMB_SORTORDER_DESCENDING);
  EXPECT_EQ(doc.m_nSortOrder, 0x8000);
  EXPECT_EQ(Update(ID_THUMB_SORTORDER_DESCENDING).m_nCheck, 1);
  EXPECT_EQ(Update(ID_THUMB_SORTORDER_ASCENDING).m_nCheck, 0);
  // Both places are looked up again, since small and big belong to the ascending order.
  EXPECT_GT(IndexOf("a.json"), IndexOf("c.json"));
  Command(ID_THUMB_SORT_EXTENSION);
  EXPECT_EQ(doc.m_nSortKey, 2);
  Command(ID_THUMB_SORT_DATE);
  EXPECT_EQ(doc.m_nSortKey, 5);
  Command(ID_THUMB_SORT_TYPE);
  EXPECT_EQ(doc.m_nSortKey, 3);
}

TEST_F(ThumbCommandTest, UpdateNeedsAFolderAndTheOptionsGoToTheControlOnOk) {
  EXPECT_TRUE(Update(ID_THUMB_UPDATE).m_bEnabled) << "a folder is shown";
  // The click on OK runs the dialog's handler, which passes the 7 on to the control. The IDCANCEL
  // returned afterwards does not undo it.
  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    if (!dynamic_cast<CThumbConfigDlg*>(w)) return IDCANCEL;
    w->SetDlgItemText(IDC_THUMB_SPACING, "7");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  Command(ID_THUMB_CONFIGURATION);
  AfxSetModalResponder(nullptr);
  int32_t spacing = 0;
  ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_GETPROPERTY, THUMB_PROP_HSPACING, reinterpret_cast<LPARAM>(&spacing));
  EXPECT_EQ(spacing, 7);

  // A browser that shows no folder offers no whole-folder update.
  CThumbView* empty = new CThumbView;
  CThumbDoc other;
  other.m_bAutoDelete = FALSE;
  other.AddView(empty);
  ASSERT_TRUE(empty->Create(nullptr, "empty", WS_CHILD, CRect(0, 0, 100, 100), &frame, 3));
  empty->OnInitialUpdate();
  CTestCmdUI ui;
  ui.m_nID = ID_THUMB_UPDATE;
  ui.DoUpdate(empty, FALSE);
  EXPECT_FALSE(ui.m_bEnabled);
  other.RemoveView(empty);
  empty->DestroyWindow();
}

TEST_F(ThumbCommandTest, ConvertAndPrintTakeTheSelectedFilesAndLookOnlyAtTheFirstRunForAFile) {
  Command(ID_THUMB_SORT_NAME);
  const int sub = IndexOf("sub"), a = IndexOf("a.json"), c = IndexOf("c.json");
  ASSERT_GE(sub, 0);
  ASSERT_GE(a, 0);
  ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_CLEARSELECTION, 0, 0);
  EXPECT_FALSE(Update(ID_THUMB_CONVERT).m_bEnabled) << "nothing selected";
  EXPECT_FALSE(Update(ID_THUMB_UPDATESELECTED).m_bEnabled);
  // A first run of folders only: disabled, though a later run holds a file.
  ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_CLEARSELECTION, 0, 0);
  Select(sub, sub);
  Select(c, c);
  // With sub at 0 and c at 3, two files lie between them. Were they neighbours, the selections
  // could join into one run that holds a file, and Convert would be enabled.
  ASSERT_LT(sub + 1, c) << "folders first, and the two runs apart";
  EXPECT_FALSE(Update(ID_THUMB_CONVERT).m_bEnabled);
  EXPECT_FALSE(Update(ID_THUMB_PRINT).m_bEnabled);
  // Sent although the item is disabled: the command itself must also open nothing.
  Command(ID_THUMB_CONVERT);
  EXPECT_TRUE(host->opened.empty());
  EXPECT_TRUE(Update(ID_THUMB_UPDATESELECTED).m_bEnabled);
  EXPECT_TRUE(Update(ID_THUMB_LOADFILE).m_bEnabled);

  // Files and a folder: the folder is left out.
  ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_CLEARSELECTION, 0, 0);
  Select(std::min(a, sub), std::max({a, sub, c}));
  ASSERT_TRUE(Update(ID_THUMB_CONVERT).m_bEnabled);
  Command(ID_THUMB_CONVERT);
  ASSERT_EQ(host->opened.size(), 1u);
  std::vector<std::string> converted;
  for (const CString& f : host->converted) converted.push_back(fs::path((LPCSTR)f).filename().string());
  EXPECT_EQ(converted, (std::vector<std::string>{"a.json", "b.json", "c.json"}));
  EXPECT_EQ(host->opened[0], (LPCSTR)host->converted[0]) << "the first file opens the viewer window";
  EXPECT_EQ(host->doc.closed, 1) << "the viewer window goes after the dialog";

  Command(ID_THUMB_PRINT);
  EXPECT_EQ(host->printed.size(), 3u);
  EXPECT_EQ(host->opened.size(), 2u);
  // The list covers both commands, so its single entry also shows that converting sent the viewer
  // no command.
  EXPECT_EQ(host->viewer->commands, (std::vector<UINT>{57607})) << "printed through the viewer's own print command";
  EXPECT_EQ(host->doc.closed, 2);
}

TEST_F(ThumbCommandTest, ThePropertiesWindowShowsTheCurrentItemAndToggles) {
  Command(ID_THUMB_SORT_NAME);
  EXPECT_EQ(Update(ID_THUMB_PROPS).m_nCheck, 0);
  THUMB_Current current{};
  current.nItem = IndexOf("c.json");
  ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_SETCURRENT, 0, reinterpret_cast<LPARAM>(&current));
  Command(ID_THUMB_PROPS);
  CThumbProp* props = view->GetPropertiesWnd();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(Update(ID_THUMB_PROPS).m_nCheck, 1);
  EXPECT_EQ(props->GetRow(1), "C.JSON");
  EXPECT_EQ(props->GetRow(2), CString(std::to_string(fs::file_size(folder / "c.json")).c_str()) + " bytes");
  EXPECT_FALSE(props->GetRow(3).IsEmpty());
  EXPECT_EQ(props->GetRow(5), "1") << "page count";
  EXPECT_EQ(props->GetRow(6).Left(3), "X: ");
  EXPECT_EQ(props->GetRow(6).Find("Z:"), -1) << "a flat drawing has no Z part";
  EXPECT_EQ(host->panes[2], "c.json");
  // The item index counts from 0 but the pane counts from 1: index 3 reads as "4 of" the total.
  EXPECT_EQ(host->panes[6], std::to_string(current.nItem + 1) + " of " + std::to_string(Count()));

  // The folder entry: "-" for its size, the folder text for its type.
  current.nItem = IndexOf("sub");
  ::SendMessage(view->GetThumbWnd(), THUMB_CTLM_SETCURRENT, 0, reinterpret_cast<LPARAM>(&current));
  ::SendMessage(view->GetSafeHwnd(), THUMB_CTLN_SELCHANGED, 0, 0);
  // The same window is read as before: the change notification refreshed its rows without
  // reopening it.
  EXPECT_EQ(props->GetRow(2), "-");
  EXPECT_EQ(host->panes[4], "");

  // Closed by its own button, the command opens a fresh one.
  props->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Update(ID_THUMB_PROPS).m_nCheck, 0);
  Command(ID_THUMB_PROPS);
  // Fetched from the view again, because props pointed to the window just closed.
  ASSERT_NE(view->GetPropertiesWnd(), nullptr);
  EXPECT_TRUE(view->GetPropertiesWnd()->Open());
  Command(ID_THUMB_PROPS);
  EXPECT_EQ(view->GetPropertiesWnd(), nullptr);
}

// For a whole folder the total drops by two, so 10 entries read as 8; otherwise it stays 10. The
// singular follows the first number, so 1 of 4 is "1 file" despite the larger total.
TEST(ThumbProgressTest, OnlyAWholeFolderTotalLosesItsTwoDotEntries) {
  EXPECT_EQ(CThumbView::ProgressText(3, 10, true), "3 files of 8");
  EXPECT_EQ(CThumbView::ProgressText(3, 10, false), "3 files of 10");
  EXPECT_EQ(CThumbView::ProgressText(1, 4, false), "1 file of 4");
}

}  // namespace
