// Markup file records, the document's markup control with its records, and
// the markups' user data over a real markup-control window: stored in a
// markup file and read back, and kept on the right markups as others close.
#include <MarkupEntityFlags.h>
#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <NyxMarkupFile.h>
#include <UserDataSets.h>
#include <UserViewMngr.h>
#include <gtest/gtest.h>
#include <notelib.h>
#include <viewcore/nullpanview.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks CNyxMarkupFile and the path helpers on their own, then a CNyxMarkupControl wrapped round
// a real window. The window holds the markups and the wrapper holds a list of file records beside
// them, so NewMarkup in the fixture adds to both and the tests check that they stay matched by
// index. CMrkUserDataSets keeps managers that are found by markup index too and must follow when a
// markup closes. User data reaches a file in two steps: SaveMarkupSets puts it into the markup,
// then MRK_CTLM_SAVEMARKUP writes the markup out. Saving and loading messages carry no index, so
// the right markup has to be made active first.
TEST(MarkupFileTest, UntitledNumbersComeFromOneCounterAndNamesFollowTheRecord) {
  CNyxMarkupFile a, b;
  a.MakeUntitled();
  b.MakeUntitled();
  // The start value is left open, because earlier records in the same process may have taken
  // numbers; what counts is a positive number and steps of one.
  EXPECT_GT(a.GetUntitledNumber(), 0);
  EXPECT_EQ(b.GetUntitledNumber(), a.GetUntitledNumber() + 1);
  // Copying keeps the number: if a has 4 and b has 5, the copy has 5 too, and its own MakeUntitled
  // then takes 6.
  CNyxMarkupFile copy(b);
  EXPECT_EQ(copy.GetUntitledNumber(), b.GetUntitledNumber());
  copy.MakeUntitled();  // a new number, never one given before
  EXPECT_EQ(copy.GetUntitledNumber(), b.GetUntitledNumber() + 1);
  CString expected;
  expected.Format("Untitled%d", a.GetUntitledNumber());
  EXPECT_EQ(a.GetTitle(), expected);  // no blank before the number
  // With no path to take parts from, the untitled name stands in for the extension and the file
  // name as well.
  EXPECT_EQ(a.GetExtension(), expected);
  EXPECT_EQ(a.GetFileName(), expected);
  EXPECT_TRUE(a.GetFullPath().IsEmpty());

  // A local path, when there is one, wins over m_strPath for all four answers. The extension is
  // what follows the last dot, without the dot, and is empty when the name has none; slash and
  // backslash both end the folder part.
  struct {
    const char* path;
    const char* local;
    const char* full;
    const char* extension;
    const char* fileName;
  } cases[] = {
      {"/docs/nyxred/plan.001", "", "/docs/nyxred/plan.001", "001", "plan.001"},
      {"/docs/nyxred/plan.001", "/tmp/copy.abc", "/tmp/copy.abc", "abc", "copy.abc"},
      {"C:\\docs\\plan.mk2", "", "C:\\docs\\plan.mk2", "mk2", "plan.mk2"},
      {"/docs/plan", "", "/docs/plan", "", "plan"},
  };
  for (auto& c : cases) {
    CNyxMarkupFile f;
    f.m_strPath = c.path;
    f.m_strLocalPath = c.local;
    EXPECT_EQ(f.GetFullPath(), c.full) << c.path;
    // For a record with a path the title is the whole path, not the bare file name.
    EXPECT_EQ(f.GetTitle(), c.full) << c.path;
    EXPECT_EQ(f.GetExtension(), c.extension) << c.path;
    EXPECT_EQ(f.GetFileName(), c.fileName) << c.path;
  }

  // A document-management file shows the name its library reports, asked
  // once; a copy asks again.
  static int asked = 0;
  // The query belongs to the class and not to one record, so it holds for all records until it is
  // set back to null below. The counter is static so that the lambda can use it without a capture.
  CNyxMarkupFile::SetDisplayNameQuery([](const CNyxMarkupFile&) {
    ++asked;
    return CString("Review 7");
  });
  CNyxMarkupFile dms;
  dms.m_strPath = "/cache/x.001";
  // Zero makes this a document-management record: the reported name now replaces even the
  // extension, so the 001 of the path no longer shows.
  dms.m_nPlainFile = 0;
  EXPECT_EQ(dms.GetExtension(), "Review 7");
  EXPECT_EQ(dms.GetFileName(), "Review 7");
  // Two getters ran but the query was called once, so the record keeps the answer. The copy below
  // does not take the kept answer over, which brings the count to 2.
  EXPECT_EQ(asked, 1);
  CNyxMarkupFile dmsCopy(dms);
  EXPECT_EQ(dmsCopy.GetExtension(), "Review 7");
  EXPECT_EQ(asked, 2);
  // Without this the fixed name would reach records made by later tests in the process.
  CNyxMarkupFile::SetDisplayNameQuery(nullptr);

  // The folder may come with or without its closing slash and the extension with or without its
  // dot. Backslashes come out as slashes, and just the last extension of the source is replaced:
  // plan.v2.dwg with .002 gives plan.v2.002.
  struct {
    const char* source;
    const char* folder;
    const char* extension;
    const char* path;
  } paths[] = {
      {"/docs/plan.dwg", "/docs/nyxred/", "001", "/docs/nyxred/plan.001"},
      {"/docs/plan.dwg", "/docs/nyxred", "abc", "/docs/nyxred/plan.abc"},
      {"C:\\docs\\plan.v2.dwg", "C:\\docs\\nyxred\\", ".002", "C:/docs/nyxred/plan.v2.002"},
  };
  for (auto& p : paths) EXPECT_EQ(MakeMarkupPath(p.source, p.folder, p.extension), p.path) << p.source;
  EXPECT_EQ(DefaultMarkupFolder("/docs/plan.dwg"), "/docs/nyxred/");
  EXPECT_EQ(DefaultMarkupFolder("C:\\docs\\plan.dwg"), "C:/docs/nyxred/");
  // An empty folder asks for the default one beside the source document; a folder that is given is
  // kept as it stands.
  CNyxMarkupControl defaults("/docs/plan.dwg", "");
  EXPECT_EQ(defaults.GetMarkupFolder(), "/docs/nyxred/");
  CNyxMarkupControl given("/docs/plan.dwg", "/elsewhere/");
  EXPECT_EQ(given.GetMarkupFolder(), "/elsewhere/");
}

// A view whose only part the user-data sets use is its view-state proxy.
class ProxyOnly : public CNullViewStateProxy {};

class MarkupFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadMarkupLibrary());
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    HWND window = CreateMarkupCtl(parent.GetSafeHwnd(), 0, 0, 200, 200);
    ASSERT_TRUE(window);
    control = new CNyxMarkupControl(window);
    // The process id keeps test processes that run at the same time out of one another's folder.
    dir = fs::temp_directory_path() / ("nyx_markupfiles_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The handle is read first because the wrapper is deleted before the window is destroyed. The
    // IsWindow check covers a window that is already gone after Close.
    HWND window = control->GetHwnd();
    control->Close();
    delete control;
    if (::IsWindow(window)) ::DestroyWindow(window);
    parent.DestroyWindow();
    fs::remove_all(dir);
  }
  // Opens a new markup with a record named by extension and makes it active.
  void NewMarkup(const char* extension) {
    ASSERT_TRUE(control->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0));
    // A new markup goes to the end of the control's list, so its index is the count less one. The
    // record added below goes to the end of the record list, which gives both the same index.
    control->SetActiveMarkup(control->GetMarkupCount() - 1);
    auto* file = new CNyxMarkupFile;
    file->m_strPath = MakeMarkupPath("/docs/plan.dwg", "/docs/nyxred/", extension);
    // The record is handed to the control here; the tests do not delete it.
    control->AddMarkupFile(file);
  }
  // Gives a manager n saved view states, so that managers are told apart.
  static void Mark(CMrkUserDataMngr* m, int n) {
    // The manager takes the new states over; their number is the mark that later checks read back.
    for (int i = 0; i < n; ++i) m->GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  }

  CWnd parent;
  CNyxMarkupControl* control = nullptr;
  ProxyOnly proxy;
  fs::path dir;
};

TEST_F(MarkupFilesTest, RecordsFollowTheControlsMarkupsAndNameThem) {
  NewMarkup("001");
  NewMarkup("002");
  NewMarkup("003");
  control->SetActiveMarkup(1);
  // Markup and record agree at index 1 while the two lists are equally long.
  EXPECT_EQ(control->GetActiveMarkup(), control->GetMarkupAt(1));
  EXPECT_EQ(control->GetMarkupName(1), "plan.002");
  CString name;
  // The index travels as the first argument and a CString to fill as the second; 1 reports that
  // the name was filled in.
  EXPECT_EQ(control->OnGetMarkupName(2, reinterpret_cast<LPARAM>(&name)), 1);
  EXPECT_EQ(name, "plan.003");
  // GetMarkupAt answers null just past the end and below zero, while GetMarkupAtChecked throws for
  // the same index.
  EXPECT_EQ(control->GetMarkupAt(3), nullptr);
  EXPECT_EQ(control->GetMarkupAt(-1), nullptr);
  // MFC exceptions are thrown as pointers, so the expected type is the pointer and not the class.
  EXPECT_THROW(control->GetMarkupAtChecked(3), CException*);

  control->CloseMarkup(0);
  // Closing must remove the markup and its record together; otherwise index 0 would still give
  // plan.001.
  EXPECT_EQ(control->GetMarkupCount(), 2);
  EXPECT_EQ(control->GetFileCount(), 2);
  EXPECT_EQ(control->GetMarkupName(0), "plan.002");
  EXPECT_THROW(control->CloseMarkup(2), CException*);

  // A list shorter than the control's index answers its last record.
  ASSERT_TRUE(control->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0));
  // The raw message made a markup without a record, so there are three markups but two records.
  // Index 2 has no record of its own and the one at index 1 is answered.
  control->SetActiveMarkup(2);
  EXPECT_EQ(control->GetActiveMarkup(), control->GetMarkupAt(1));

  control->CloseAllMarkups();
  EXPECT_EQ(control->GetMarkupCount(), 0);
  EXPECT_EQ(control->GetFileCount(), 0);
  // The fallback to the last record needs a record; with an empty list the answer is null.
  EXPECT_EQ(control->GetActiveMarkup(), nullptr);
}

TEST_F(MarkupFilesTest, TheSelectionsFontIsTheLastSelectedEntitysElseTheCurrentOne) {
  NewMarkup("001");
  MRK_CtlFont current{};
  current.lf.lfHeight = 14;
  std::strcpy(current.lf.lfFaceName, "Courier");
  // This sets the control's current font, which counts when no entity is selected.
  control->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&current));
  auto addText = [&](const char* face, int height) {
    MRK_CtlEntity text{};
    text.nKind = MRK_KIND_TEXT;
    text.font.lf.lfHeight = height;
    std::strcpy(text.font.lf.lfFaceName, face);
    return int32_t(control->AddEntity(&text));
  };
  int32_t times = addText("Times", 10), faceless = addText("", 20);
  auto select = [&](std::vector<int32_t> ids) {
    // Clearing first keeps one case from adding to the selection of the case before. The ids are
    // then selected in the order given, since the last one decides the font.
    control->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
    for (int32_t id : ids) {
      int32_t item[4] = {1, 0, id, 1};
      control->SendMsg(MRK_CTLM_SELECTITEM, 1, reinterpret_cast<LPARAM>(item));
    }
  };
  // In the third case the height 20 shows that the second entity was used, and its empty face
  // becomes Arial rather than Times from the other entity or Courier from the current font.
  struct Case {
    const char* name;
    std::vector<int32_t> selected;
    const char* face;
    int height;
  } cases[] = {
      {"nothing selected: the current font", {}, "Courier", 14},
      {"one entity", {times}, "Times", 10},
      {"the last of two, its empty face named", {times, faceless}, "Arial", 20},
  };
  for (const Case& c : cases) {
    select(c.selected);
    MRK_CtlFont font{};
    control->GetSelectionFont(font);
    EXPECT_STREQ(font.lf.lfFaceName, c.face) << c.name;
    EXPECT_EQ(font.lf.lfHeight, c.height) << c.name;
  }
  // With double-byte support the default face is the Japanese Gothic one.
  MRK_CtlFont font{};
  CNyxMarkupControl::ApplyDefaultFace(font, TRUE);
  const unsigned char gothic[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4E, 0};
  // The compared length takes in the closing zero, so a face with more text after these bytes
  // would fail.
  EXPECT_EQ(std::memcmp(font.lf.lfFaceName, gothic, sizeof gothic), 0);
  EXPECT_EQ(font.lf.lfCharSet, 128);
  EXPECT_EQ(font.lf.lfPitchAndFamily, 18);
}

TEST_F(MarkupFilesTest, ManagersStayBoundToTheirMarkupsWhenAnEarlierOneCloses) {
  NewMarkup("001");
  CUserDataMngr viewData(&proxy);
  viewData.GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  // The view's data is marked as modified so that the check after AddNewMarkup can show that a
  // markup started from it begins unmodified.
  viewData.GetLayersetMngr()->SetModified(true);
  CMrkUserDataSets sets(nullptr, control, &proxy);
  EXPECT_FALSE(sets.AddNewMarkup(nullptr));  // one markup needs the view's data
  EXPECT_EQ(sets.GetManagerCount(), 0);
  ASSERT_TRUE(sets.AddNewMarkup(&viewData));  // the first markup starts as the view's data
  EXPECT_EQ(sets.FindManager(0)->GetViewStateMngr()->GetStates().size(), 1u);
  EXPECT_FALSE(sets.IsMarkupModified(0));
  NewMarkup("002");
  // From the second markup on, no view data is needed and the new manager starts empty.
  ASSERT_TRUE(sets.AddNewMarkup(nullptr));
  NewMarkup("003");
  ASSERT_TRUE(sets.AddNewMarkup(nullptr));
  // Managers 0, 1 and 2 now hold 1, 2 and 3 states, so a count tells which one is found at an
  // index.
  Mark(sets.FindManager(1), 2);
  Mark(sets.FindManager(2), 3);
  // Comparing this pointer later shows that the same manager object moved down, not that a new one
  // was made with equal contents.
  CMrkUserDataMngr* third = sets.FindManager(2);

  // Save-as of a new markup closes markup 0: the later managers move down.
  control->CloseMarkup(0);
  // The test told the control alone to close the markup. The sets must have followed by
  // themselves: manager 0 is gone, 1 became 0 and 2 became 1.
  EXPECT_EQ(sets.GetManagerCount(), 2);
  EXPECT_EQ(sets.FindManager(1), third);
  EXPECT_EQ(sets.FindManager(2), nullptr);
  EXPECT_EQ(sets.FindManager(0)->GetViewStateMngr()->GetStates().size(), 2u);

  // Writing markup 1's sets lands in the markup that was the third.
  ASSERT_TRUE(sets.SaveMarkupSets(1));
  // The save message names a file but no markup; it writes the active one, so markup 1 has to be
  // active here.
  control->SetActiveMarkup(1);
  fs::path file = dir / "plan.003";
  ASSERT_TRUE(control->SendMsg(MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>(file.c_str())));
  // A fresh manager reads from the markup itself, so it sees what SaveMarkupSets stored and not
  // what the sets hold in memory.
  CMrkUserDataMngr check(&proxy, control, 1);
  ASSERT_TRUE(check.ReadSets());
  EXPECT_EQ(check.GetViewStateMngr()->GetStates().size(), 3u);
  CMrkUserDataMngr other(&proxy, control, 0);
  ASSERT_TRUE(other.ReadSets());
  // The manager of markup 0 holds two states in memory, yet none are found here. ReadSets still
  // succeeds on a markup without stored sets.
  EXPECT_EQ(other.GetViewStateMngr()->GetStates().size(), 0u);  // markup 0 was not written

  // The saved file brings the sets back when it is loaded into a new markup.
  ASSERT_TRUE(control->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0));
  // The file is loaded into the active markup, so the new one at index 2 is made active before the
  // load.
  control->SetActiveMarkup(2);
  ASSERT_TRUE(control->SendMsg(MRK_CTLM_LOADMARKUP, 0, reinterpret_cast<LPARAM>(file.c_str())));
  ASSERT_TRUE(sets.AddLoadedMarkup(2));
  EXPECT_EQ(sets.FindManager(2)->GetViewStateMngr()->GetStates().size(), 3u);
  EXPECT_FALSE(sets.IsMarkupModified(2));
  EXPECT_FALSE(sets.AddLoadedMarkup(-1));

  // Releasing makes the markup active before again.
  control->SetActiveMarkup(1);
  sets.ReleaseAll();
  EXPECT_EQ(sets.GetManagerCount(), 0);
  EXPECT_EQ(control->GetActiveMarkupIndex(), 1);
}

TEST_F(MarkupFilesTest, MergingMarkupsCopiesTheirStatesUnderNewIdsAndRemapsThem) {
  NewMarkup("001");
  NewMarkup("002");
  NewMarkup("003");
  CMrkUserDataSets sets(nullptr, control, &proxy);
  // These markups hold no stored sets, so the managers start empty; AddLoadedMarkup is just the
  // way to get one for a given index.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(sets.AddLoadedMarkup(i));
  sets.FindManager(0)->GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  sets.FindManager(1)->GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  sets.FindManager(1)->GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  ASSERT_TRUE(sets.AddNewMarkup(nullptr));  // the consolidated markup, number 2
  ASSERT_EQ(sets.FindManager(2)->GetMarkupIndex(), 2);

  // -1 means that there is no new id for the old one.
  EXPECT_EQ(sets.RemapViewStateId(0, 0), -1);  // no merge yet
  ASSERT_TRUE(sets.MergeInto(2, {1, 5, 0}));    // 5 has no manager: skipped
  EXPECT_EQ(sets.FindManager(2)->GetViewStateMngr()->GetStates().size(), 3u);
  // Ids are given in the order of the list {1, 5, 0}. Markup 1 comes first and its states 0 and 1
  // keep their numbers; state 0 of markup 0 follows and becomes 2.
  EXPECT_EQ(sets.RemapViewStateId(1, 0), 0);
  EXPECT_EQ(sets.RemapViewStateId(1, 1), 1);
  EXPECT_EQ(sets.RemapViewStateId(0, 0), 2);
  EXPECT_EQ(sets.RemapViewStateId(0, 1), -1);
  EXPECT_EQ(sets.RemapViewStateId(5, 0), -1);

  // Layer sets and coordinate systems come along; only the markup recorded
  // active keeps its active names and current system.
  PAN_LAYER layer{};
  std::strcpy(layer.szName, "walls");
  for (int i = 0; i < 2; ++i) {
    CMrkUserDataMngr* m = sets.FindManager(i);
    // The two sources get layer sets of different names, so the merged manager shows which of them
    // arrived.
    ASSERT_TRUE(m->GetLayersetMngr()->SetLayerset(1, 1, i ? "one" : "zero", &layer));
    ASSERT_TRUE(m->GetUserCoordSysMngr()->Add(new CUserCoordSystem));
    // Both sources have system 1 as current, so the merge has to choose between them.
    m->GetUserCoordSysMngr()->SetCurrent(1);
  }
  // Must come before the merge: it decides whose active layer set and current system are kept.
  sets.RecordActive(1);
  ASSERT_TRUE(sets.MergeInto(2, {1, 0}));
  CMrkUserDataMngr* merged = sets.FindManager(2);
  EXPECT_TRUE(merged->GetLayersetMngr()->HasLayerset(1, "zero"));
  EXPECT_TRUE(merged->GetLayersetMngr()->HasLayerset(1, "one"));
  EXPECT_EQ(merged->GetLayersetMngr()->GetActiveLayersetName(1), "one");
  // Coordinate system ids start at 1, unlike the view state ids above. System 1 of markup 1 stays
  // 1 and system 1 of markup 0 becomes 2.
  EXPECT_EQ(sets.RemapCoordSysId(1, 1), 1);
  EXPECT_EQ(sets.RemapCoordSysId(0, 1), 2);
  EXPECT_EQ(sets.RemapCoordSysId(0, 2), -1);
  EXPECT_EQ(merged->GetUserCoordSysMngr()->GetCurrentID(), 1);
  // No manager exists for a target markup 7, so the merge is refused.
  EXPECT_FALSE(sets.MergeInto(7, {0}));
}

TEST_F(MarkupFilesTest, HiddenFlagsComeOffForASaveAndGoBackAfterwards) {
  NewMarkup("001");
  auto add = [&](int x) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_LINE;
    e.nPoints = 2;
    e.points[0] = {double(x), 0, 0};
    e.points[1] = {double(x), 10, 0};
    return int32_t(control->AddEntity(&e));
  };
  auto setHidden = [&](int32_t id, bool hidden) {
    MRK_CtlEntity e{};
    e.nId = id;
    // The entity is fetched, changed and put back. The 1 given to PutEntity goes with a change;
    // the tests that just read an entity give 0.
    ASSERT_TRUE(control->GetEntity(&e));
    e.dwFlags = hidden ? (e.dwFlags | MRK_EF_HIDDEN) : (e.dwFlags & ~uint32_t(MRK_EF_HIDDEN));
    control->PutEntity(&e, 1);
  };
  int32_t a = add(10), b = add(20), c = add(30);
  ASSERT_TRUE(a && b && c);
  int32_t pair[2] = {a, b};
  ASSERT_TRUE(control->SendMsg(MRK_CTLM_GROUP, 2, reinterpret_cast<LPARAM>(pair)));
  std::vector<int32_t> top(4);
  int n = control->GetEntityIds(0, top.data(), 4);
  int32_t group = 0;
  // After grouping, the top level holds the group and c, so the id that is not c is the group's.
  for (int i = 0; i < n; ++i)
    if (top[(size_t)i] != c) group = top[(size_t)i];
  ASSERT_NE(group, 0);

  setHidden(a, true);
  EXPECT_TRUE(IsEntityHidden(control, a));
  EXPECT_FALSE(IsHiddenGroup(control, group));  // b is still shown
  setHidden(b, true);
  EXPECT_TRUE(IsHiddenGroup(control, group));
  EXPECT_FALSE(IsHiddenGroup(control, a));  // not a group
  setHidden(c, true);

  // Taken off for the save: the top-level hidden entity is remembered.
  std::set<int32_t> hidden;
  // With false the flags come off and the ids go into the set; with true the set is read to put
  // the flags back. The same set must therefore serve both calls.
  ASSERT_TRUE(SaveOrRestoreHiddenFlags(control, hidden, false));
  EXPECT_TRUE(hidden.count(c));
  EXPECT_FALSE(IsEntityHidden(control, c));
  ASSERT_TRUE(SaveOrRestoreHiddenFlags(control, hidden, true));
  EXPECT_TRUE(IsEntityHidden(control, c));
  std::set<int32_t> none;
  // An empty set leaves nothing to put back, which is answered with false.
  EXPECT_FALSE(SaveOrRestoreHiddenFlags(control, none, true));

  // Stamps: a markup the control does not have is refused; plain entities
  // come back unchanged.
  EXPECT_FALSE(UpdateStampEntities(control, 1, 0));
  // One markup is open, so 0 is the sole valid index; 1 and -1 lie on either side of it.
  EXPECT_FALSE(UpdateStampEntities(control, -1, 1));
  EXPECT_TRUE(UpdateStampEntities(control, 0, 1));
  EXPECT_TRUE(IsEntityHidden(control, c));
  EXPECT_EQ(control->GetEntityCount(0), n);
}

}  // namespace
