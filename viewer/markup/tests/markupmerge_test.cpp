// Entities copied into a consolidated markup: their saved views and
// coordinate systems are found under the ids the merged sets gave them,
// and notes are labelled with the markup they came from.
#include <MrkUserData.h>
#include <UserCoordSys.h>
#include <UserDataSets.h>

#include "markupviewfixture.h"

namespace {

class MarkupMergeTest : public MarkupViewFixture {
 protected:
  int32_t AddLabelledNote(int32_t attachTo, const char* label) {
    MRK_CtlEntity note{};
    note.nKind = MRK_KIND_NOTE;
    note.nAttachTo = attachTo;
    note.textPos = {30, 30, 0};
    note.pszLabel = const_cast<char*>(label);
    return Markup()->AddEntity(&note);
  }
  CString LabelOf(int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    CString label;
    if (Markup()->GetEntity(&e) && e.pszLabel) label = e.pszLabel;
    Markup()->PutEntity(&e, 0);
    return label;
  }
  // The ids of the active markup's top-level entities.
  std::vector<int32_t> TopIds() {
    int n = Markup()->GetEntityCount(0);
    std::vector<int32_t> ids(size_t(std::max(n, 0)));
    if (n > 0) Markup()->GetEntityIds(0, ids.data(), n);
    return ids;
  }
};

TEST_F(MarkupMergeTest, CopiedEntitiesKeepTheirViewAndSystemUnderTheMergedIds) {
  CMrkUserDataSets* sets = view->GetUserDataSets();
  ASSERT_NE(sets, nullptr);
  // A second markup; each with saved views and a coordinate system of its own.
  ASSERT_EQ(view->LoadMarkups({nullptr}, FALSE), 1);
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);
  for (int i = 0; i < 2; ++i)
    if (!sets->FindManager(i)) ASSERT_TRUE(sets->AddLoadedMarkup(i));
  CMrkUserDataMngr* first = sets->FindManager(0);
  CMrkUserDataMngr* second = sets->FindManager(1);
  ASSERT_TRUE(first && second);
  for (int i = 0; i < 2; ++i) first->GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  ASSERT_TRUE(first->GetUserCoordSysMngr()->Add(new CUserCoordSystem));
  int firstStates = int(first->GetViewStateMngr()->GetStates().size());
  second->GetViewStateMngr()->AddState(new CViewState2D(nullptr));
  ASSERT_TRUE(second->GetUserCoordSysMngr()->Add(new CUserCoordSystem));
  std::vector<int> systems;
  second->GetUserCoordSysMngr()->GetIDs(systems);
  ASSERT_FALSE(systems.empty());
  int secondState = int(second->GetViewStateMngr()->GetStates().size()) - 1, secondSystem = systems.back();

  // Markup 1: a line that keeps its view and system, with a labelled note;
  // a bare note on its own.
  Markup()->SetActiveMarkup(1);
  MRK_CtlEntity line{};
  line.nKind = MRK_KIND_LINE;
  line.nPoints = 2;
  line.points[0] = {10, 10, 0};
  line.points[1] = {60, 10, 0};
  WriteEntityReferences(line, {{second->GetViewStateMngr(), secondState},
                               {second->GetUserCoordSysMngr(), secondSystem}});
  int32_t lineId = Markup()->AddEntity(&line);
  FreeEntityUserData(&line.pUserData, line.nUserData);
  ASSERT_GT(lineId, 0);
  ASSERT_GT(AddLabelledNote(lineId, "Check"), 0);
  ASSERT_GT(AddLabelledNote(0, "Loose"), 0);
  CString sourceName = Markup()->GetMarkupAtChecked(1)->GetFileName();
  ASSERT_FALSE(sourceName.IsEmpty());

  // Consolidated into a new markup as the consolidation does it: the sets
  // of markups 0 and 1 merged in that order, then markup 1's entities copied.
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0));
  int target = Markup()->GetMarkupCount() - 1;
  ASSERT_TRUE(view->TakeOverMarkupUserData(target, {0, 1}));
  MRK_CtlMerge merge{1, 0, target, 0, 1};
  ASSERT_EQ(Markup()->SendMsg(MRK_CTLM_MERGEMARKUP, 1, reinterpret_cast<LPARAM>(&merge)), 2);

  Markup()->SetActiveMarkup(target);
  CMrkUserDataMngr* merged = sets->FindManager(target);
  ASSERT_NE(merged, nullptr);
  int32_t copiedLine = 0, copiedLoose = 0;
  for (int32_t id : TopIds()) {
    MRK_CtlEntity e{};
    e.nId = id;
    ASSERT_TRUE(Markup()->GetEntity(&e));
    (e.nKind == MRK_KIND_LINE ? copiedLine : copiedLoose) = id;
    Markup()->PutEntity(&e, 0);
  }
  ASSERT_TRUE(copiedLine && copiedLoose);
  // Markup 0's two views came first, so markup 1's view follows them.
  EXPECT_EQ(ReadEntityReference(Markup(), copiedLine, merged->GetViewStateMngr()), firstStates + secondState);
  EXPECT_EQ(ReadEntityReference(Markup(), copiedLine, merged->GetUserCoordSysMngr()),
            sets->RemapCoordSysId(1, secondSystem));
  EXPECT_NE(sets->RemapCoordSysId(1, secondSystem), secondSystem) << "markup 0's system took that id";
  EXPECT_EQ(ReadEntityReference(Markup(), copiedLoose, merged->GetViewStateMngr()), -1) << "it had none";

  // The notes are labelled with the markup they came from.
  std::vector<int32_t> notes(4);
  ASSERT_EQ(Markup()->GetMembers(copiedLine, notes.data(), 4), 1);
  EXPECT_EQ(LabelOf(notes[0]), "Check_" + sourceName);
  EXPECT_EQ(LabelOf(copiedLoose), "Loose_" + sourceName);
  // The source keeps its own.
  Markup()->SetActiveMarkup(1);
  EXPECT_EQ(ReadEntityReference(Markup(), lineId, second->GetViewStateMngr()), secondState);
}

}  // namespace
