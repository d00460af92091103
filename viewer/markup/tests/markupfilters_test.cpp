// Markup filters over a real markup window: day ranges, the filter sheet
// hiding the entities of an unchecked author and keeping its choice, Show
// all, groups that stay shown while a member is shown, and a page range the
// entities do not have keeping the sheet open.
#include "markupviewfixture.h"

#include <climits>

#include <MarkupEntityCategory.h>
#include <MarkupFilters.h>

#include <ctime>

namespace {

// Takes the markup filters from their criteria up to the filter sheet and checks the result on
// real entities. RunSheet sends a view command, lets a responder change the sheet's controls and
// press OK, and the view then sets or clears MRK_EF_HIDDEN, which Hidden reads back. Two tests run
// a CMrkFilterMngr directly, whose result is a set of pairs of markup index and entity id. Choices
// made in the sheet last from one run to the next, so the order of the runs in a test matters.
// AddBy and Hidden work on the active markup.
int64_t LocalTime(int y, int m, int d, int h) {
  struct tm parts {};
  // The tm structure counts years from 1900 and months from 0: March 2024 is year 124, month 2.
  parts.tm_year = y - 1900;
  parts.tm_mon = m - 1;
  parts.tm_mday = d;
  parts.tm_hour = h;
  // -1 lets mktime find out whether summer time holds on that day; a fixed value could shift the
  // result by an hour.
  parts.tm_isdst = -1;
  return (int64_t)mktime(&parts);
}

TEST(MarkupFilterCriteria, DaysMatchWholeCalendarDaysByOperator) {
  // Both limits lie at noon, so values at other hours of the same day show whether the time of day
  // is ignored.
  const int64_t day = LocalTime(2024, 3, 10, 12), next = LocalTime(2024, 3, 11, 12);
  // Operator 0 matches the same day, 1 later days, 2 earlier days, 3 the days from first to second
  // with both included, and 4 anything; the unknown 7 matches nothing. With operator 1, 23:00 on
  // the 10th is later than noon but still the same day, so it fails, while 01:00 on the 11th
  // passes.
  const struct {
    int op;
    int64_t value;
    bool match;
  } cases[] = {{0, LocalTime(2024, 3, 10, 0), true},  {0, LocalTime(2024, 3, 10, 23), true},
               {0, LocalTime(2024, 3, 11, 0), false}, {1, LocalTime(2024, 3, 10, 23), false},
               {1, LocalTime(2024, 3, 11, 1), true},  {2, LocalTime(2024, 3, 10, 1), false},
               {2, LocalTime(2024, 3, 9, 23), true},  {3, LocalTime(2024, 3, 11, 23), true},
               {3, LocalTime(2024, 3, 12, 0), false}, {4, 0, true},
               {7, day, false}};
  for (const auto& c : cases) {
    CMrkRangeFilterCriteria<CMrkDateTime> criteria;
    criteria.m_nOperator = c.op;
    criteria.m_first = CMrkDateTime(day);
    criteria.m_second = CMrkDateTime(next);
    EXPECT_EQ(criteria.Matches(CMrkDateTime(c.value)), c.match) << c.op << " " << c.value;
  }
}

class MarkupFilterTest : public MarkupViewFixture {
 protected:
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  bool Enabled(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    // Asks through the command routing with an update request, so the answer is the enabled state
    // the view itself gives for the command.
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnabled;
  }
  int32_t AddBy(const char* author, double y, int page = 0) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_LINE;
    e.crColor = 0xFF;
    e.dLineWidth = -1;
    e.nPage = page;
    e.nPoints = 2;
    e.points[0] = {10, y, 0};
    e.points[1] = {90, y, 0};
    // Writes at most the size of the field with its closing zero, so a long author name is cut.
    std::snprintf(e.szAuthor, sizeof e.szAuthor, "%s", author);
    // New entities go on the control's page.
    Markup()->SendMsg(MRK_CTLM_SETPAGE, (WPARAM)page, 0);
    int32_t id = Markup()->AddEntity(&e);
    // Back to the first page, so that a page given for one entity does not carry over to what
    // follows.
    Markup()->SendMsg(MRK_CTLM_SETPAGE, 0, 0);
    return id;
  }
  bool Hidden(int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    Markup()->GetEntity(&e);
    bool hidden = (e.dwFlags & MRK_EF_HIDDEN) != 0;
    // Ends the access begun by GetEntity; 0 because nothing was changed.
    Markup()->PutEntity(&e, 0);
    return hidden;
  }
  // Opens the sheet on page, lets what act on it and presses OK; whether
  // the sheet ended.
  bool RunSheet(UINT command, std::function<void(CMrkFilterPropSheet*)> what) {
    bool ended = false;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      auto* sheet = dynamic_cast<CMrkFilterPropSheet*>(w);
      // A modal window other than the filter sheet is cancelled and does not count as the sheet
      // having ended.
      if (!sheet) return IDCANCEL;
      what(sheet);
      sheet->SendMessage(WM_COMMAND, IDOK, 0);
      // When a page refuses its input, OK does not end the sheet and the result is not IDOK. The
      // IDCANCEL returned below then closes the sheet that stayed open.
      ended = sheet->GetModalResult() == IDOK;
      return IDCANCEL;
    });
    Command(command);
    return ended;
  }
  static CListCtrl* List(CMrkCheckListPage* page) { return &page->m_list; }
};

TEST_F(MarkupFilterTest, AnUncheckedAuthorIsHiddenUntilShowAllAndItsChoiceIsKept) {
  int32_t ann = AddBy("ann", 20), bob = AddBy("bob", 40), bob2 = AddBy("bob", 60);
  EXPECT_FALSE(Enabled(41325)) << "no filter yet";
  ASSERT_TRUE(RunSheet(41320, [&](CMrkFilterPropSheet* sheet) {
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    CListCtrl* list = List(&sheet->m_authors);
    // Three entities give two rows, since bob's two share one.
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), CString("bob"));
    EXPECT_TRUE(list->GetCheck(0) && list->GetCheck(1)) << "every row starts checked";
    list->SetCheck(1, FALSE);
  }));
  EXPECT_FALSE(Hidden(ann));
  EXPECT_TRUE(Hidden(bob) && Hidden(bob2));
  EXPECT_TRUE(Enabled(41325));

  // Show all takes the hidden flags off but keeps the filter, so the command stays enabled.
  Command(41325);
  EXPECT_FALSE(Hidden(bob) || Hidden(bob2));
  EXPECT_TRUE(Enabled(41325)) << "the choices stay after Show all";

  // The stored choice comes back in the sheet; an author first seen since
  // shows checked; OK applies the stored choice again.
  int32_t cy = AddBy("cy", 80);
  ASSERT_TRUE(RunSheet(41320, [&](CMrkFilterPropSheet* sheet) {
    CListCtrl* list = List(&sheet->m_authors);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_FALSE(list->GetCheck(1)) << "bob stays unchecked";
    EXPECT_TRUE(list->GetCheck(2)) << "cy is new";
  }));
  // Nothing was changed in the sheet this time; OK alone hides bob again.
  EXPECT_TRUE(Hidden(bob));
  EXPECT_FALSE(Hidden(cy) || Hidden(ann));

  // Everything checked again shows every entity.
  ASSERT_TRUE(RunSheet(41320, [&](CMrkFilterPropSheet* sheet) { List(&sheet->m_authors)->SetCheck(1, TRUE); }));
  EXPECT_FALSE(Hidden(bob));
  // With every author checked there is no filter left, so Show all has nothing to act on.
  EXPECT_FALSE(Enabled(41325));
}

// The layers page names each layer in one column and its markup in the
// next; unchecking a layer hides its entities.
TEST_F(MarkupFilterTest, TheLayersPageShowsLayerAndMarkupInColumnsOfTheirOwn) {
  int32_t line = AddBy("ann", 20);
  MRK_CtlLayer layers[4] = {};
  // The control fills up to four layers and answers their number; the name of the first is
  // compared below.
  int count = (int)Markup()->SendMsg(MRK_CTLM_GETLAYER, 4, reinterpret_cast<LPARAM>(layers));
  ASSERT_GE(count, 1);
  CString layerName(layers[0].szName);
  std::string markupName = view->GetMarkupName(0);
  // An empty name would let the comparison of the markup column pass on an empty cell.
  ASSERT_FALSE(markupName.empty());
  ASSERT_TRUE(RunSheet(41324, [&](CMrkFilterPropSheet* sheet) {
    CListCtrl* list = List(&sheet->m_layers);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), layerName);
    EXPECT_EQ(list->GetItemText(0, 1), CString(markupName.c_str()));
    list->SetCheck(0, FALSE);
  }));
  EXPECT_TRUE(Hidden(line));
}

TEST_F(MarkupFilterTest, AGroupStaysShownWhileAMemberIsShownAndPassesTheTypeFilter) {
  int32_t a = AddBy("ann", 20), b = AddBy("ann", 40);
  int32_t ids[2] = {a, b};
  ASSERT_NE(Markup()->SendMsg(MRK_CTLM_GROUP, 2, reinterpret_cast<LPARAM>(ids)), 0);
  std::vector<int32_t> top(1);
  // Once grouped, the two lines are no longer at the top level, so the one id there is the
  // group's.
  ASSERT_EQ(Markup()->GetEntityIds(0, top.data(), 1), 1);
  int32_t group = top[0];

  // A filter that rejects just the listed ids, so that members and group can be rejected
  // independently of their properties.
  struct Reject : IMrkFilter {
    std::set<int32_t> ids;
    bool Accepts(const MRK_CtlEntity* e) const override { return !e || !ids.count(e->nId); }
    int GetFilterId() const override { return 9; }
  } reject;
  // In the first case b is still shown, so the group stays although it is rejected itself. In the
  // second both members are rejected but the group is not, so it stays too. It takes the rejection
  // of all three to hide it.
  const struct {
    std::set<int32_t> rejected;
    bool groupHidden;
  } cases[] = {{{a, group}, false}, {{a, b}, false}, {{a, b, group}, true}};
  for (const auto& c : cases) {
    reject.ids = c.rejected;
    // A new manager in each round starts without hidden entities from the case before. It is given
    // a pointer to reject, which outlives it.
    CMrkFilterMngr manager(view);
    manager.AddFilter(&reject);
    ASSERT_TRUE(manager.Apply());
    EXPECT_EQ(manager.GetHidden().count({0, group}) != 0, c.groupHidden);
    EXPECT_EQ(Hidden(group), c.groupHidden);
  }

  CMrkSetFilterCriteria<int> none;  // no category checked
  CMrkTypeFilter types(none);
  MRK_CtlEntity e{};
  e.nId = group;
  Markup()->GetEntity(&e);
  EXPECT_EQ(GetEntityCategory(&e), 21);
  EXPECT_TRUE(types.Accepts(&e)) << "a group never fails the type filter";
  Markup()->PutEntity(&e, 0);
}

TEST_F(MarkupFilterTest, APageRangeOutsideTheEntitiesPagesKeepsTheSheetOpen) {
  // Pages are stored from 0 and entered from 1 in the sheet, so these two lie on pages 1 and 2 of
  // the range fields.
  int32_t first = AddBy("ann", 20, 0), second = AddBy("ann", 40, 1);
  EXPECT_FALSE(RunSheet(41323, [&](CMrkFilterPropSheet* sheet) {
    EXPECT_EQ(sheet->GetActiveIndex(), 3);
    // CheckRadioButton just moves the mark and sends no notification, so the click is sent by hand
    // to let the page react to the choice.
    sheet->m_pages.CheckRadioButton(6082, 6084, 6084);
    sheet->m_pages.SendMessage(WM_COMMAND, MAKEWPARAM(6084, BN_CLICKED), 0);
    sheet->m_pages.SetDlgItemText(6086, "1");
    sheet->m_pages.SetDlgItemText(6088, "3");
  })) << "page 3 does not exist";
  EXPECT_FALSE(NyxTest_MessageBoxLog().empty());
  // A refused range must leave the entities as they were.
  EXPECT_FALSE(Hidden(first) || Hidden(second));

  ASSERT_TRUE(RunSheet(41323, [&](CMrkFilterPropSheet* sheet) {
    sheet->m_pages.CheckRadioButton(6082, 6084, 6084);
    sheet->m_pages.SendMessage(WM_COMMAND, MAKEWPARAM(6084, BN_CLICKED), 0);
    // The range 2 to 2 is the stored page 1, so the entity on stored page 0 is hidden.
    sheet->m_pages.SetDlgItemText(6086, "2");
    sheet->m_pages.SetDlgItemText(6088, "2");
  }));
  EXPECT_TRUE(Hidden(first));
  EXPECT_FALSE(Hidden(second));
}

// Page numbers at the ends of their range (a markup file may hold any):
// the row shows the page from 1 (none below 0) and the sheet's page range
// reaches the highest.
TEST_F(MarkupFilterTest, PagesAtTheEndsOfTheirRangeAreShownAndRanged) {
  const int32_t last = AddBy("ann", 20, INT_MAX), first = AddBy("ann", 40, 0);
  MRK_CtlEntity e{};
  e.nId = last;
  ASSERT_TRUE(Markup()->GetEntity(&e));
  // Makes sure that the control kept the extreme page number; otherwise the checks below would
  // test an ordinary page.
  ASSERT_EQ(e.nPage, INT_MAX);
  Markup()->PutEntity(&e, 0);
  view->FillMarkupTree();  // the rows with their pages
  MrkEntityInfo info;
  ASSERT_TRUE(GetEntityInfo(Markup(), last, info));
  // One more than INT_MAX, which a 32-bit signed number cannot hold, so the addition has to be
  // done in a wider type.
  EXPECT_EQ(info.strPage, "2147483648");
  // The range from the lowest page to the highest keeps both.
  EXPECT_TRUE(RunSheet(41323, [&](CMrkFilterPropSheet* sheet) {
    // The shown page would be 2147483648, but the limit of the range stays at INT_MAX; the entity
    // on that page must still count as inside.
    EXPECT_EQ(sheet->m_pages.m_nHighest, INT_MAX);
    EXPECT_EQ(sheet->m_pages.m_nLowest, 1);
    sheet->m_pages.CheckRadioButton(6082, 6084, 6084);
    sheet->m_pages.SendMessage(WM_COMMAND, MAKEWPARAM(6084, BN_CLICKED), 0);
  }));
  EXPECT_FALSE(Hidden(last) || Hidden(first));
  const int32_t below = AddBy("ann", 60, INT_MIN);
  ASSERT_TRUE(GetEntityInfo(Markup(), below, info));
  // INT_MIN does not show as a negative page; the text stops at 0.
  EXPECT_EQ(info.strPage, "0");
}

TEST_F(MarkupFilterTest, UncheckingTheOnlyAuthorHidesTheEntitiesOfEveryOpenMarkup) {
  const int32_t first = AddBy("ann", 20);
  // The record stays with the caller when LoadMarkups gets its address, so it can lie on the
  // stack.
  CNyxMarkupFile another;
  another.MakeUntitled();
  view->LoadMarkups({&another}, FALSE);
  Markup()->SetActiveMarkup(Markup()->GetMarkupCount() - 1);
  const int second = Markup()->GetActiveMarkupIndex();
  ASSERT_EQ(second, 1);
  // The second markup is active now, so this entity goes there and not beside the first.
  const int32_t other = AddBy("ann", 40);
  ASSERT_TRUE(RunSheet(41320, [&](CMrkFilterPropSheet* sheet) {
    CListCtrl* list = List(&sheet->m_authors);
    // The same author in both markups makes one row, so a single unchecked box has to reach both.
    ASSERT_EQ(list->GetItemCount(), 1);
    list->SetCheck(0, FALSE);
  }));
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), second) << "the active markup stays";
  EXPECT_TRUE(Hidden(other));
  // Hidden looks in the active markup, so markup 0 must be active before its entity is read.
  Markup()->SetActiveMarkup(0);
  EXPECT_TRUE(Hidden(first));

  // The hidden entities are told apart by their markup.
  CMrkSetFilterCriteria<std::string> nobody;
  CMrkAuthorFilter authors(nobody);
  CMrkFilterMngr manager(view);
  manager.AddFilter(&authors);
  ASSERT_TRUE(manager.Apply());
  // Ids are given within a markup and could be equal in both, so the index in the pair is what
  // keeps the entities apart.
  EXPECT_EQ(manager.GetHidden(), (std::set<std::pair<int, int32_t>>{{0, first}, {second, other}}));
}

TEST_F(MarkupFilterTest, DaysPastTheYear2038AreKept) {
  AddBy("ann", 20);
  // Kept outside the responder, since the sheet is gone once RunSheet returns.
  int64_t kept = 0;
  ASSERT_TRUE(RunSheet(41322, [&](CMrkFilterPropSheet* sheet) {
    // The operator is found by its item data, so the test does not depend on the order or wording
    // of the rows.
    auto* ops = static_cast<CComboBox*>(sheet->m_modified.GetDlgItem(6080));
    for (int i = 0; i < ops->GetCount(); ++i)
      if (ops->GetItemData(i) == 1) ops->SetCurSel(i);  // after
    // SetCurSel sends no CBN_SELCHANGE, so the page is told of the new operator by hand.
    sheet->m_modified.SendMessage(WM_COMMAND, MAKEWPARAM(6080, CBN_SELCHANGE), 0);
    sheet->m_modified.SetDlgItemText(6076, "2040-02-01");
    // Carries the typed text into the date member, which is read on the next line.
    ASSERT_TRUE(sheet->m_modified.ReadControls());
    kept = sheet->m_modified.m_nDate1;
  }));
  EXPECT_EQ(kept, LocalTime(2040, 2, 1, 0));
  // The first of February 2040 is about 2,211,667,200 seconds after 1970, more than the
  // 2,147,483,647 that 32 bits can hold.
  EXPECT_GT(kept, int64_t(INT32_MAX));
}

TEST(MarkupEntityCategory, TheCloudPlugInCountsByItsInstalledNameAndItsOldOne) {
  // The names differ in letter case, folder and extension, and none of these may change the
  // category.
  for (const char* file : {"/opt/nyx/rir_cloud.so", "C:/x/RIR_CLOUD.DLL", "cloudent.dll"}) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_PLUGIN_FIRST;
    e.plugin.pszFile = file;
    EXPECT_EQ(GetEntityCategory(e), 9) << file;   // the markup tab
    EXPECT_EQ(GetEntityCategory(&e), 9) << file;  // the type filter
  }
}

}  // namespace
