// The markup view's tool and formatting commands over a real markup window:
// tools switched on and off by their commands, cloud styles only where they
// apply, colours and font sizes for the selection and the defaults, saving
// all, and closing the view with changed markups.
#include "markupviewfixture.h"

#include <MarkupFileDlgs.h>
#include <afxcmn.h>

namespace {

class MarkupToolsTest : public MarkupViewFixture {
 protected:
  // The plug-in kinds of the control, for the kind table.
  static void SetUpTestSuite() {
    for (const char* name : {"rir_dist", "rir_cdis", "rir_area", "rir_rowk", "rir_pefs", "rir_tuzb", "rir_qoswen"})
      ASSERT_GT(MrkAddEntityPlugIn((std::string(NYX_MEASURE_PLUGINS) + "/" + name + ".so").c_str()), 0) << name;
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  CTestCmdUI Update(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  int Attribute(int item) {
    int32_t v = 0;
    Markup()->SendMsg(MRK_CTLM_GETATTRIBUTE, (WPARAM)item, reinterpret_cast<LPARAM>(&v));
    return v;
  }
  MRK_CtlEntity Read(int32_t id) {
    MRK_CtlEntity e{};
    e.nId = id;
    Markup()->GetEntity(&e);
    MRK_CtlEntity copy = CEntityInfo(e).m_entity;
    copy.font = e.font;
    Markup()->PutEntity(&e, 0);
    return copy;
  }
  int Mode() { return (int)Markup()->SendMsg(MRK_CTLM_GETMODE, 0, 0); }
  int Tool() { return (int)Markup()->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0); }
};

TEST_F(MarkupToolsTest, AToolCommandStartsItsToolAndASecondClickEndsIt) {
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLTYPE, 2);
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LINESTYLE, 6);
  Command(32010);  // filled box
  EXPECT_EQ(Mode(), MRK_MODE_CREATE);
  EXPECT_EQ(Tool(), 7);
  EXPECT_EQ(Attribute(MRK_ATTR_FILLTYPE), 1) << "the filled box forces a solid fill";
  EXPECT_EQ(Attribute(MRK_ATTR_LINESTYLE), 6) << "a box keeps the cloud style";
  EXPECT_EQ(Update(32010).m_nCheck, 1);
  EXPECT_EQ(Update(32012).m_nCheck, 0) << "the highlight shares the kind but not the sub-kind";
  EXPECT_EQ(Update(32007).m_nCheck, 1) << "the box is checked for every box variant";

  Command(32010);
  EXPECT_EQ(Mode(), MRK_MODE_IDLE);
  EXPECT_EQ(Tool(), 0);
  EXPECT_EQ(Attribute(MRK_ATTR_FILLTYPE), 2) << "the saved fill type is back";

  Command(32134);  // line
  EXPECT_EQ(Tool(), 2);
  EXPECT_EQ(Attribute(MRK_ATTR_LINESTYLE), 0) << "a line resets the cloud style to solid";
  EXPECT_EQ(Update(32135).m_bEnabled, FALSE) << "kind 1029 has no name";

  // A hidden markup takes no new entities: its tools wait until it shows again.
  Command(32134);
  ASSERT_EQ(Tool(), 0);
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 0);
  EXPECT_FALSE(Update(32134).m_bEnabled);
  EXPECT_FALSE(Update(32016).m_bEnabled) << "the symbols sheet places entities too";
  Command(32134);
  EXPECT_EQ(Tool(), 0) << "the disabled command starts nothing";
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 1);
  EXPECT_TRUE(Update(32134).m_bEnabled);

  // A locked markup disables every tool.
  int32_t locked = 1;
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  CTestCmdUI ui = Update(32134);
  EXPECT_FALSE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 0);
}

TEST_F(MarkupToolsTest, EachBuiltInToolCommandDrawsAnEntityOfItsCode) {
  struct Case {
    UINT command;
    int kind;
    int fillType;  // -1: whatever the defaults give
    int points;
  } cases[] = {
      {32134, 2, -1, 2},  // line
      {32017, 3, -1, 1},  // text
      {40042, 4, -1, 3},  // filled polyline
      {32008, 5, -1, 2},  // circle
      {32006, 6, -1, 3},  // arc
      {32007, 7, -1, 2},  // box
      {32010, 7, 1, 2},   // filled box
      {32012, 7, 2, 2},   // highlight: a box with a transparent fill
      {32011, 8, -1, 4},  // freehand sketch
      {32014, 9, -1, 1},  // note
      {32015, 11, -1, 3}, // polyline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(view->MapEntityCode(c.kind), c.kind);
    Command(c.command);
    ASSERT_EQ(Tool(), c.kind);
    for (int i = 0; i < c.points; ++i) {
      tagPAN_Point p{10.0 + 10 * i, 20.0 + 5 * (i % 2), 0};
      Markup()->SendMsg(i + 1 < c.points ? MRK_CTLM_ADDPOINT : MRK_CTLM_ADDLASTPOINT, 0, reinterpret_cast<LPARAM>(&p));
    }
    EXPECT_EQ(Mode(), MRK_MODE_IDLE) << "the finished entity ends the tool";
    MRK_CtlQuery q{0, 0, 0, nullptr};
    int n = (int)Markup()->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MARKUP, reinterpret_cast<LPARAM>(&q));
    ASSERT_GT(n, 0);
    std::vector<int32_t> ids((size_t)n);
    q.nCapacity = n;
    q.pIds = ids.data();
    Markup()->SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MARKUP, reinterpret_cast<LPARAM>(&q));
    MRK_CtlEntity e = Read(ids.back());
    EXPECT_EQ(e.nKind, c.kind);
    if (c.fillType >= 0) EXPECT_EQ(e.nFillType, c.fillType);
  }

  // Every kind of the view's table is the control's kind of that name.
  ASSERT_FALSE(view->GetEntityKinds().empty());
  for (const MarkupEntityKind& k : view->GetEntityKinds()) {
    MRK_CtlEntityKind record{};
    ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_GETENTITYKIND, (WPARAM)k.nKind, reinterpret_cast<LPARAM>(&record)));
    EXPECT_EQ(CString(record.szName), k.strKindName);
    EXPECT_EQ(CString(record.szImageFile), k.strImageFile);
    const std::filesystem::path library((LPCSTR)k.strImageFile);
    EXPECT_TRUE(std::filesystem::is_regular_file(library)) << "the picture's library of " << (LPCSTR)k.strKindName;
    EXPECT_EQ(library.filename().string().rfind("rir_", 0), 0u) << library;
    if (k.nViewCode) EXPECT_EQ(view->MapEntityCode(k.nViewCode), k.nKind) << k.nViewCode;
  }
}

TEST_F(MarkupToolsTest, CloudStyleReachesOnlyTextsFilledPolylinesCirclesAndBoxes) {
  int32_t ids[5];
  const int kinds[5] = {2, 3, 4, 5, 7};
  for (int i = 0; i < 5; ++i) ids[i] = Add(kinds[i], {{10.0 + i * 20, 10, 0}, {20.0 + i * 20, 30, 0}});
  Select({ids[0], ids[1], ids[2], ids[3], ids[4]});
  EXPECT_FALSE(Update(41095).m_bEnabled) << "a line among the selection disables the cloud style";
  EXPECT_EQ(view->ApplyToSelection(6, 6), 1);
  EXPECT_EQ(Read(ids[0]).nLineStyle, 0);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Read(ids[i]).nLineStyle, 6) << kinds[i];
  Select({ids[1], ids[4]});
  EXPECT_TRUE(Update(41095).m_bEnabled);
  Command(61282);
  EXPECT_EQ(Read(ids[4]).nLineStyle, 7);
  EXPECT_EQ(Attribute(MRK_ATTR_LINESTYLE), 7) << "and the default";
  EXPECT_EQ(Update(61282).m_nCheck, 1) << "with two selected the default style decides";
}

TEST_F(MarkupToolsTest, AColourWithNothingSelectedChangesOnlyTheDefaultColour) {
  int32_t box = Add(7, {{10, 10, 0}, {40, 40, 0}});
  Markup()->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_FILLCOLOR, 0x123456);
  Markup()->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  Command(32302);  // red
  EXPECT_EQ(Attribute(MRK_ATTR_COLOR), 0x0000FF);
  EXPECT_EQ(Attribute(MRK_ATTR_FILLCOLOR), 0x123456);
  EXPECT_EQ(Read(box).crColor, int32_t(RGB(255, 0, 0)));
  EXPECT_EQ(Update(32302).m_nCheck, 1);

  // With the box selected it takes the colour too; a fill colour skips
  // entities without a fill.
  Select({box});
  Command(32308);  // blue
  EXPECT_EQ(Read(box).crColor, 0xFF0000);
  int32_t fillBefore = Read(box).crFill;
  Command(32318);  // fill red
  EXPECT_EQ(Read(box).crFill, fillBefore) << "no fill flag, no fill colour";
  EXPECT_EQ(Attribute(MRK_ATTR_FILLCOLOR), 0x0000FF);
}

TEST_F(MarkupToolsTest, AFontSizeOnAGroupChangesItsTextMember) {
  int32_t line = Add(2, {{10, 10, 0}, {60, 10, 0}});
  int32_t text = Add(3, {{70, 10, 0}});
  int32_t pair[2] = {line, text};
  ASSERT_EQ(Markup()->SendMsg(MRK_CTLM_GROUP, 2, reinterpret_cast<LPARAM>(pair)) != 0, true);
  std::vector<int32_t> top(1);
  ASSERT_EQ(Markup()->GetEntityIds(0, top.data(), 1), 1);
  int32_t group = top[0];
  LONG groupHeight = Read(group).font.lf.lfHeight;
  Select({group});
  view->ApplyFontSize(24);
  MRK_CtlEntity member = Read(text);
  EXPECT_EQ(member.font.lf.lfHeight, 24);
  EXPECT_EQ(member.font.dValues[1], 24.0);
  EXPECT_EQ(member.font.dValues[0], 0.0);
  EXPECT_EQ(Read(group).font.lf.lfHeight, groupHeight) << "the group itself keeps its font";
  MRK_CtlFont font{};
  Markup()->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
  EXPECT_EQ(font.lf.lfHeight, 24) << "the default font too";

  // Bold goes to the member and the default switches on its own.
  Command(32401);
  EXPECT_EQ(Read(text).font.lf.lfWeight, 700);
}

TEST_F(MarkupToolsTest, SavingAllAsksOnlyWhenSomethingNeedsSavingAndClosingOffersToSave) {
  // A new markup is untitled: it needs saving.
  EXPECT_TRUE(view->HasUnsavedMarkup());
  int asked = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) {
    ++asked;
    return IDCANCEL;
  });
  EXPECT_EQ(view->PromptSaveAllMarkups(), IDCANCEL);
  EXPECT_EQ(asked, 1);

  // Closing the view with a changed markup offers it for saving; a cancel
  // keeps the markups and the view.
  Add(2, {{10, 10, 0}, {60, 10, 0}});
  int prompts = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* prompt = dynamic_cast<CMarkupSaveDlg*>(w)) {
      ++prompts;
      prompt->GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK);
    }
    return IDCANCEL;
  });
  view->SendMessage(WM_CLOSE);
  EXPECT_EQ(prompts, 1);
  ASSERT_NE(view->GetMarkupControl(), nullptr) << "cancelled: markup mode goes on";
}

}  // namespace
