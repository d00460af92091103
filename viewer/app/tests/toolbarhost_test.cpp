// What the program tells the toolbar builder about its views: the markup
// view's plug-in entity kinds become buttons of the entity toolbars, and
// the coordinate-system combo lists the systems of a 3D view and of a 3D
// compare view.
#include <ComView.h>
#include <MarkupView.h>
#include <NyxChildFrm.h>
#include <NyxToolbars.h>
#include <NyxView.h>
#include <UserCoordSys.h>
#include <bcgp.h>

#include "doc_fixture.h"

#include <tuple>

namespace nyxtest {
namespace {

const char* kModel = R"({"kind": "vector", "model": {"name": "Rig", "children": [
  {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 10, 10, 1]}]}]}})";

class ToolbarHostTest : public DocTest {
 protected:
  INyxToolbarHost* Host() const { return CNyxToolbars::GetHost(); }
  // A named system made current in the set.
  static int AddSystem(CUserCoordSysMngr* systems, const char* name) {
    auto* system = new CUserCoordSystem;
    system->m_strName = name;
    EXPECT_TRUE(systems->Add(system));
    systems->SetCurrent(system->m_nID);
    return system->m_nID;
  }
  static std::vector<std::string> Items(CBCGPToolbarComboBoxButton* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->GetCount(); ++i) items.emplace_back(combo->GetItem(i));
    return items;
  }
};

TEST_F(ToolbarHostTest, TheMarkupViewsShownPlugInKindsBecomeEntityButtons) {
  CNyxView* plain = View();
  auto* t = new CNyxDocTemplate(8, RUNTIME_CLASS(CNyxDoc), RUNTIME_CLASS(CNyxMDIChildWnd), RUNTIME_CLASS(CMarkupView),
                                8, TRUE);
  app->AddDocTemplate(t);
  CDocument* doc = t->OpenDocumentFile(nullptr, TRUE);
  ASSERT_NE(doc, nullptr);
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = dynamic_cast<CMarkupView*>(doc->GetNextView(pos));
  ASSERT_NE(view, nullptr);
  // Kinds as the control's plug-ins report them: a hidden one, one for 2D,
  // one for 2D and 3D, one for 3D only.
  auto& kinds = const_cast<std::vector<MarkupEntityKind>&>(view->GetEntityKinds());
  const struct { int shown, position, bitmap, flags; } table[] = {{0, 0, 7, 1}, {1, 0, 8, 1}, {1, 1, 9, 3}, {1, 2, 10, 2}};
  for (const auto& row : table) {
    MarkupEntityKind k;
    k.strImageFile.Format("/usr/lib/nyx/rir_kind%d.so", row.bitmap);
    k.bShown = row.shown;
    k.nMenuPosition = row.position;
    k.nBitmap = row.bitmap;
    k.dwFlags = row.flags;
    kinds.push_back(k);
  }
  NyxEntityPluginRecord record;
  ASSERT_EQ(Host()->GetEntityPluginRecord(view, 3, &record), 1);
  EXPECT_EQ(record.imageRef, 9);
  EXPECT_EQ(record.present, 1);
  EXPECT_EQ(record.index, 1);
  EXPECT_EQ(record.flags, 3);
  EXPECT_STREQ(record.imageFile, "/usr/lib/nyx/rir_kind9.so");
  // A library path too long for the record names no file rather than a cut one.
  kinds[2].strImageFile = CString('x', 300);
  ASSERT_EQ(Host()->GetEntityPluginRecord(view, 3, &record), 1);
  EXPECT_STREQ(record.imageFile, "");
  kinds[2].strImageFile = "/usr/lib/nyx/rir_kind9.so";
  EXPECT_EQ(Host()->GetEntityPluginRecord(view, 0, &record), 0);
  EXPECT_EQ(Host()->GetEntityPluginRecord(view, 5, &record), 0);
  EXPECT_EQ(Host()->GetEntityPluginRecord(plain, 1, &record), 0) << "a plain view has no plug-in kinds";

  CNyxToolbars* bars = Frame()->GetToolbars();
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(Frame()->MDIGetActive()->GetActiveView(), view);
  bars->BuildAllLists();
  EXPECT_EQ(bars->GetPluginCommand(0, false), 32180);
  EXPECT_EQ(bars->GetPluginCommand(1, false), 32181);
  EXPECT_EQ(bars->GetPluginCommand(2, false), 0) << "the 3D-only kind stays off the 2D toolbar";
  EXPECT_EQ(bars->GetPluginCommand(0, true), 32235 + 1);
  EXPECT_EQ(bars->GetPluginCommand(1, true), 32235 + 2);
  for (auto [n, id, file] : {std::tuple{(int)CNyxToolbars::kMarkupEntities, 32181, "/usr/lib/nyx/rir_kind9.so"},
                             std::tuple{(int)CNyxToolbars::k3DMarkupEntities, 32237, "/usr/lib/nyx/rir_kind10.so"}}) {
    const CNyxCmdDefList* list = bars->GetList(n);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->FindCommand(id), 0) << "toolbar " << n;
    EXPECT_EQ(list->GetAt(list->FindCommand(id))->m_image.m_strFile, file) << "toolbar " << n;
  }
}

TEST_F(ToolbarHostTest, TheCoordinateSystemComboListsTheViewsSystems) {
  Run("VIEW " + File("model.json", kModel));
  CNyxView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Is3D());
  CUserCoordSysMngr* systems = view->GetUserCoordSysMngr();
  ASSERT_NE(systems, nullptr);
  AddSystem(systems, "Bench");
  const int current = AddSystem(systems, "Fixture");
  std::vector<NyxUcsEntry> entries;
  BOOL enabled = FALSE;
  ASSERT_TRUE(Host()->GetUcsEntries(view, entries, &enabled));
  EXPECT_TRUE(enabled);
  ASSERT_EQ(entries.size(), 3u) << "the world system and the two";
  EXPECT_EQ(entries[2].name, "Fixture");
  EXPECT_TRUE(entries[2].current);
  EXPECT_EQ(entries[2].id, current);

  CNyxToolbars* bars = Frame()->GetToolbars();
  bars->UpdateUcsCombo(view);
  CBCGPToolbarComboBoxButton* combo = CBCGPToolbarComboBoxButton::GetByCmd(36506);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{entries[0].name, "Bench", "Fixture"}));
  EXPECT_EQ(combo->GetCurSel(), 2);
  EXPECT_EQ(combo->GetItemData(2), (DWORD_PTR)current);

  // A 3D compare view lists its own systems, through the status update.
  Run("COMPARE " + File("second.json", kModel));
  CMDIChildWnd* child = Frame()->MDIGetActive();
  auto* compare = child ? dynamic_cast<CComView*>(child->GetActiveView()) : nullptr;
  ASSERT_NE(compare, nullptr);
  ASSERT_TRUE(compare->Is3DCompare());
  CUserCoordSysMngr* own = compare->GetUserCoordSysMngr();
  ASSERT_NE(own, nullptr);
  AddSystem(own, "Datum");
  Frame()->UpdateCompareStatus(0, compare);
  std::vector<std::string> listed = Items(combo);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.back(), "Datum");
  EXPECT_EQ(combo->GetCurSel(), (int)listed.size() - 1);

  // A 2D drawing has no systems: the combo is left as it is.
  EXPECT_FALSE(Host()->GetUcsEntries(nullptr, entries, &enabled));
}

}  // namespace
}  // namespace nyxtest
