// The ECAD layer window's layer-set row: the entries and the one selected,
// partial and complete document sets, Apply to the view and to the page's
// stored sets, adding (also cancelled) and deleting a set, and closing.
#include "EcadDlgFixture.h"

#include <cstring>

#include "EcadLayerDlg.h"
#include "EcadLayerList.h"

using namespace ecaddlgtest;

namespace {

// The partial set names BOTTOM alone and leaves TOP as it is, while the complete set names both
// layers. In the raw string \t and \n stay as written and become tab and line break only when the
// JSON is read.
const char kBoard[] = R"({"ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
  "pages": [{"title": "Board", "width": 100, "height": 80,
    "layers": [{"name": "TOP", "color": "#c00000"}, {"name": "BOTTOM", "color": "#0000c0"}],
    "layerSets": [{"name": "Top only", "header": "LAYERSETTYPE=PARTIAL;FLIP=NONE", "lines": "BOTTOM\tV=F"},
                  {"name": "Bottom", "header": "LAYERSETTYPE=COMPLETE;FLIP=NONE", "lines": "TOP\tV=F\nBOTTOM\tV=T"}],
    "nets": [{"name": "N1", "traces": [{"layer": "TOP", "width": 0.3, "points": [[10, 10], [40, 10]]}]}]}]}})";

std::vector<std::string> Entries(CComboBox& combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    out.emplace_back((LPCSTR)text);
  }
  return out;
}

// Empty when nothing is selected.
std::string Selected(CComboBox& combo) {
  CString text;
  if (combo.GetCurSel() != CB_ERR) combo.GetLBText(combo.GetCurSel(), text);
  return (LPCSTR)text;
}

// SetCurSel sends no notification, so the selection change is sent by hand, as a user's choice
// would cause it. The comparison minds case, which keeps "Bottom" and "bottom" apart.
void Choose(CEcadLayerDlg& dlg, const std::string& name) {
  CComboBox& combo = dlg.GetCombo();
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    if (name == (LPCSTR)text) combo.SetCurSel(i);
  }
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6048, CBN_SELCHANGE), LPARAM(combo.GetSafeHwnd()));
}

// Returns the layer's state, 1 shown or 0 hidden; -1 marks a layer that was never applied.
int Visible(const std::vector<PAN_LAYER>& layers, const char* name) {
  for (const PAN_LAYER& l : layers)
    if (std::strcmp(l.szName, name) == 0) return l.nState;
  return -1;
}

class LayerDlgTest : public EcadDlgTest {
 protected:
  void SetUp() override {
    EcadDlgTest::SetUp();
    Load("board.json", kBoard);
    // Attached before a test creates its dialog, which reads the page's sets and its active set
    // from here.
    view.layersets = &sets;
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.emplace_back(text);
      return IDOK;
    });
  }
  // Answers the name dialogs in turn; an empty answer cancels.
  void Names(std::vector<std::string> answers) {
    names = std::move(answers);
    AfxSetModalResponder([this](CWnd* dialog) -> INT_PTR {
      // A used-up list cancels as well, so a dialog that asks again after a refused name cannot go
      // round for ever.
      if (names.empty() || names.front().empty()) {
        if (!names.empty()) names.erase(names.begin());
        dialog->SendMessage(WM_COMMAND, 1105, 0);
        return IDCANCEL;
      }
      dialog->SetDlgItemText(1102, names.front().c_str());
      // Removed before the command is sent, so a name dialog opened in reply would get the next
      // answer.
      names.erase(names.begin());
      dialog->SendMessage(WM_COMMAND, 1104, 0);
      return IDOK;
    });
  }
  C2DLayersetMngr sets;
  std::vector<std::string> boxes, names;
  const std::string user = CEcadLayerDlg::UserDefinedName();
};

}  // namespace

// The page has no sets of its own yet, so the user-defined entry follows the two from the
// document. It becomes the active one, and Delete (1101) stays disabled for it.
TEST_F(LayerDlgTest, EntriesAreTheDocumentsSetsTheUserDefinedOneAndThePagesOwn) {
  CEcadLayerDlg dlg(&owner, &view);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  EXPECT_EQ(Entries(dlg.GetCombo()), (std::vector<std::string>{"Top only", "Bottom", user}));
  EXPECT_EQ(Selected(dlg.GetCombo()), user) << "the page had no active set";
  EXPECT_EQ(sets.GetActiveLayersetName(1), user);
  EXPECT_FALSE(dlg.GetDlgItem(1101)->IsWindowEnabled());
  dlg.DestroyWindow();
  EXPECT_TRUE(view.WasPosted(WM_NYX_ECADLAYERDLG_CLOSED));
}

// Command 1001 is Apply. A partial set only alters the current states, so the result belongs to no
// document set and is kept as user-defined. A complete set fixes all layers and can be active
// under its own name.
TEST_F(LayerDlgTest, APartialSetTurnsIntoTheUserDefinedOneAndACompleteSetBecomesActive) {
  CEcadLayerDlg dlg(&owner, &view);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  Choose(dlg, "Top only");
  EXPECT_EQ(Selected(dlg.GetCombo()), user);
  EXPECT_TRUE(dlg.IsStoreByName());
  dlg.SendMessage(WM_COMMAND, 1001, 0);
  EXPECT_EQ(Visible(view.applied, "BOTTOM"), 0);
  // "Top only" does not mention TOP, so the layer keeps its shown state.
  EXPECT_EQ(Visible(view.applied, "TOP"), 1);
  EXPECT_TRUE(sets.HasLayerset(1, user)) << "stored as the page's user-defined set";

  Choose(dlg, "Bottom");
  EXPECT_FALSE(dlg.IsStoreByName());
  dlg.SendMessage(WM_COMMAND, 1001, 0);
  EXPECT_EQ(Visible(view.applied, "TOP"), 0);
  EXPECT_EQ(Visible(view.applied, "BOTTOM"), 1);
  EXPECT_EQ(sets.GetActiveLayersetName(1), "Bottom");
  // Applying a document set also removes the user-defined set stored before.
  EXPECT_FALSE(sets.HasLayerset(1, user));
  EXPECT_FALSE(sets.HasLayerset(1, "Bottom")) << "a document set is not stored";
  dlg.DestroyWindow();
}

TEST_F(LayerDlgTest, ACancelledAddChangesNothingAndAnAddedSetCanBeDeleted) {
  CEcadLayerDlg dlg(&owner, &view);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  Choose(dlg, "Bottom");
  // Applied first, so the dialog starts from an unchanged state and a stray change by the
  // cancelled Add (1100) would show.
  dlg.SendMessage(WM_COMMAND, 1001, 0);
  ASSERT_FALSE(dlg.IsChanged());
  Names({""});
  dlg.SendMessage(WM_COMMAND, 1100, 0);
  EXPECT_FALSE(dlg.IsChanged());
  EXPECT_FALSE(dlg.IsStoreByName());
  // Applying after the cancelled Add must still treat "Bottom" as the document's set and store
  // nothing.
  dlg.SendMessage(WM_COMMAND, 1001, 0);
  EXPECT_FALSE(sets.HasLayerset(1, "Bottom")) << "no user set under a document set's name";

  // "Bottom" is taken, so a message appears and the name is asked for again; the empty second
  // answer then cancels.
  Names({"Bottom", ""});
  dlg.SendMessage(WM_COMMAND, 1100, 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{"A layer set of that name exists already."}));
  EXPECT_FALSE(sets.HasLayerset(1, "Bottom"));
  boxes.clear();
  // The user-defined name is refused in the same way, giving one message, and "bottom" is then
  // accepted.
  Names({user, "bottom"});
  dlg.SendMessage(WM_COMMAND, 1100, 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{"A layer set of that name exists already."}));
  EXPECT_TRUE(sets.HasLayerset(1, "bottom")) << "names differ by case";
  EXPECT_EQ(Selected(dlg.GetCombo()), "bottom");
  EXPECT_TRUE(dlg.GetDlgItem(1101)->IsWindowEnabled());

  // Deleting the selected set falls back to the user-defined entry, which leaves "Top only",
  // "Bottom" and that one.
  dlg.SendMessage(WM_COMMAND, 1101, 0);
  EXPECT_FALSE(sets.HasLayerset(1, "bottom"));
  EXPECT_EQ(Selected(dlg.GetCombo()), user);
  EXPECT_EQ(Entries(dlg.GetCombo()).size(), 3u);
  dlg.DestroyWindow();
}
