// Finding and showing markup entities: picks by click, the selected link
// with its chooser, searches over the open markups, showing an entity at
// the right zoom, opening a group's note, editing a link, and a markup box
// turned and mirrored into the drawing's orientation.
#include "markupviewfixture.h"

#include <cmath>

namespace {

// Drives the view as a user would, through posted mouse messages and direct calls, and checks what
// it returns, selects and shows. The tests build entities with the fixture's helpers, keep the ids
// they get back and compare later answers with those ids. Questions the view would put to the user
// are answered by members set beforehand: choose for the link chooser, linkDialog for the link
// editor. Those answers, and each queued click, must be in place before the call that uses them.
class MarkupEntitiesTest : public MarkupViewFixture {
 protected:
  // Posts the message instead of sending it, so it waits in the queue until the PickEntity call
  // that follows takes it. A click must therefore be posted before each pick.
  void Click(UINT message, POINT at) {
    ::PostMessageA(view->GetSafeHwnd(), message, 0, MAKELPARAM(at.x, at.y));
  }
  int Selected() { return Markup()->GetSelectedCount(); }
};

TEST_F(MarkupEntitiesTest, APickTakesTheClickedEntityOrItsMemberAndAMissBeeps) {
  int32_t line = Add(MRK_KIND_LINE, {{20, 50, 0}, {180, 50, 0}});
  int32_t note = Add(MRK_KIND_NOTE, {{100, 50, 0}}, line);
  ASSERT_TRUE(line && note);
  // x = 60 lies on the line, which runs from 20 to 180, but 40 units away from the note at 100, so
  // the hit is the line itself.
  POINT onLine = Client({60, 50, 0});

  MRK_CtlEntity out{};
  Click(WM_LBUTTONDOWN, onLine);
  ASSERT_EQ(view->PickEntity(out, 0), 1);
  EXPECT_EQ(out.nId, line);
  EXPECT_EQ(out.nKind, MRK_KIND_LINE);

  // Asking for a note takes the note attached to the clicked line.
  out = {};
  Click(WM_LBUTTONDOWN, onLine);
  ASSERT_EQ(view->PickEntity(out, MRK_KIND_NOTE), 1);
  EXPECT_EQ(out.nId, note);

  // A kind the entity neither is nor holds: no pick, selection cleared.
  Click(WM_LBUTTONDOWN, onLine);
  EXPECT_EQ(view->PickEntity(out, MRK_KIND_TEXT), 0);
  EXPECT_EQ(Selected(), 0);

  // Counted beforehand because earlier steps may have beeped; the miss and the right click must
  // add one each.
  size_t beeps = NyxTest_MessageBeeps().size();
  Click(WM_LBUTTONDOWN, Client({100, 10, 0}));
  EXPECT_EQ(view->PickEntity(out, 0), 0) << "a miss";
  EXPECT_EQ(Selected(), 0);
  Click(WM_RBUTTONDOWN, onLine);
  // Queued behind the right click. This click would hit the line, so a result of 0 shows that the
  // pick stopped at the first message.
  Click(WM_LBUTTONDOWN, onLine);
  EXPECT_EQ(view->PickEntity(out, 0), 0) << "a right click ends the pick";
  EXPECT_EQ(NyxTest_MessageBeeps().size(), beeps + 2);
  // The ended pick leaves the second click in the queue; it is removed so that it cannot reach
  // later code.
  MSG left;
  ::PeekMessageA(&left, view->GetSafeHwnd(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
}

TEST_F(MarkupEntitiesTest, TheSelectedLinkIsTakenAloneOrChosenAmongSeveral) {
  int32_t a = Add(MRK_KIND_LINE, {{20, 20, 0}, {180, 20, 0}});
  int32_t b = Add(MRK_KIND_LINE, {{20, 60, 0}, {180, 60, 0}});
  int32_t first = AddLink(a, "first");
  int32_t second = AddLink(b, "second");
  AddLink(b, "attached", MRK_LINK_ATTACHMENT);
  ASSERT_TRUE(first && second);

  MRK_CtlEntity out{};
  Select({a});
  ASSERT_EQ(view->FindSelectedLink(out), 1);
  EXPECT_EQ(out.nId, first);
  EXPECT_TRUE(view->chooserLists.empty()) << "one link is taken without asking";

  Select({a, b});
  // The index counts from zero, so 1 takes "second" from the two candidates.
  view->choose = 1;
  ASSERT_EQ(view->FindSelectedLink(out), 1);
  ASSERT_EQ(view->chooserLists.size(), 1u);
  EXPECT_EQ(view->chooserLists[0], (std::vector<CString>{"first", "second"})) << "attachments are no candidates";
  EXPECT_EQ(out.nId, second);
  view->choose = -1;
  EXPECT_EQ(view->FindSelectedLink(out), 0) << "the chooser cancelled";
}

TEST_F(MarkupEntitiesTest, SearchesLookIntoMembersAndOtherMarkupsAndKeepTheActiveOne) {
  int32_t line = Add(MRK_KIND_LINE, {{20, 20, 0}, {180, 20, 0}});
  // Checked before the note exists, so the 1 found below can only come from the attached note.
  EXPECT_EQ(view->HasEntityOfKind(MRK_KIND_NOTE, FALSE), 0);
  Add(MRK_KIND_NOTE, {{50, 20, 0}}, line);
  EXPECT_EQ(view->HasEntityOfKind(MRK_KIND_NOTE, FALSE), 1) << "a note attached to a line";
  EXPECT_EQ(view->HasEntityOfKind(MRK_KIND_TEXT, FALSE), 0);

  CNyxMarkupFile other;
  other.MakeUntitled();
  view->LoadMarkups({&other}, FALSE);
  Markup()->SetActiveMarkup(1);
  Add(MRK_KIND_TEXT, {{10, 10, 0}});
  // Back to the first markup, so the text now lies in one that is not active: FALSE misses it and
  // TRUE finds it.
  Markup()->SetActiveMarkup(0);
  EXPECT_EQ(view->HasEntityOfKind(MRK_KIND_TEXT, FALSE), 0);
  EXPECT_EQ(view->HasEntityOfKind(MRK_KIND_TEXT, TRUE), 1);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);
  EXPECT_EQ(view->HasEntityOfKind(1031, TRUE), 0) << "a view code without a plug-in kind";
  EXPECT_EQ(view->HasMeasurements(TRUE), 0);
}

TEST_F(MarkupEntitiesTest, ShowingATinyEntityZoomsToFourTimesItsBoxAndALargeOneOnlyCentres) {
  int32_t tiny = Add(MRK_KIND_LINE, {{100, 40, 0}, {102, 41, 0}});
  tagPAN_Rect box{};
  // The expected values follow the box the control reports, not the 2 by 1 span of the line's
  // points.
  ASSERT_TRUE(MrkGetEntityBoundingBox(Markup()->GetHwnd(), tiny, &box));
  ASSERT_EQ(view->ShowEntity(tiny), 1);
  tagPAN_Rect shown{};
  control.GetViewExtents(shown);
  double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
  double cx = (box.min.x + box.max.x) / 2, cy = (box.min.y + box.max.y) / 2;
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, cx, 0.05 * w + 1e-6);
  EXPECT_NEAR((shown.min.y + shown.max.y) / 2, cy, 0.05 * h + 1e-6);
  EXPECT_NEAR(shown.max.x - shown.min.x, 4 * w, 0.25 * w) << "four times the box";

  // Half the view's width: the zoom stays, the view centres on the box.
  tagPAN_Rect before{};
  // Read again because showing the tiny entity has changed the zoom.
  control.GetViewExtents(before);
  double W = before.max.x - before.min.x;
  // Runs from W/8 to 5W/8, so with W = 8 it goes from 1 to 5: 4 wide, with its middle at 3 and not
  // at the view's 4.
  int32_t half = Add(MRK_KIND_LINE, {{before.min.x + W / 8, before.min.y + 1, 0}, {before.min.x + W * 5 / 8, before.min.y + 2, 0}});
  ASSERT_EQ(view->ShowEntity(half), 1);
  control.GetViewExtents(shown);
  EXPECT_NEAR(shown.max.x - shown.min.x, W, W * 0.02) << "the zoom is kept";
  EXPECT_EQ(view->ShowEntity(987654), 0) << "no such entity";
}

TEST_F(MarkupEntitiesTest, OpeningAGroupEditsItsNoteAndALinkGoesThroughTheDialog) {
  int32_t line = Add(MRK_KIND_LINE, {{20, 20, 0}, {180, 20, 0}});
  int32_t link = AddLink(line, "old");
  ASSERT_TRUE(link);
  int dialogs = 0;
  // Receives the link's present values, changes them in place and returns TRUE to accept them.
  view->linkDialog = [&](MarkupLinkFields& f, BOOL editing) {
    ++dialogs;
    EXPECT_TRUE(editing);
    EXPECT_EQ(f.strText, CString("old"));
    f.strText = "new";
    f.nKind = MRK_LINK_PROGRAM;
    f.strTarget = "/bin/true";
    f.strSecond = "-x";
    return TRUE;
  };
  // The line's id is passed, not the link's, so the view has to find the link among the line's
  // members.
  view->OpenEntity(line);
  EXPECT_EQ(dialogs, 1);
  MRK_CtlEntity e{};
  e.nId = link;
  ASSERT_TRUE(Markup()->GetEntity(&e));
  EXPECT_STREQ(e.link.pszText, "new");
  EXPECT_EQ(e.nLinkKind, MRK_LINK_PROGRAM);
  EXPECT_STREQ(e.link.pszSecond, "-x");
  // Comes after the string checks, as e is handed back here.
  Markup()->PutEntity(&e, 0);

  // A note member wins over the link.
  int32_t note = Add(MRK_KIND_NOTE, {{40, 20, 0}}, line);
  ASSERT_TRUE(note);
  view->OpenEntity(line);
  EXPECT_EQ(dialogs, 1) << "the note's editor opens, not the link dialog";
}

TEST_F(MarkupEntitiesTest, ABoxFollowsTheMarkupsTurnWithRealTrigonometryAndTheMirrorTable) {
  tagPAN_Rect extents{};
  control.GetViewExtents(extents);
  double cx = (extents.min.x + extents.max.x) / 2, cy = (extents.min.y + extents.max.y) / 2;
  // Sets both frames' angle and mirror on every call, so no case inherits state from the one
  // before. The box has no size, which makes box.min the mapped point itself, starting 10 to the
  // right of the view's centre.
  auto mapped = [&](double angle, int markupMirror, int drawingMirror) {
    double zero = 0;
    Markup()->SendMsg(MRK_CTLM_SETROTATION, MRK_FRAME_MARKUP, reinterpret_cast<LPARAM>(&angle));
    Markup()->SendMsg(MRK_CTLM_SETROTATION, MRK_FRAME_DRAWING, reinterpret_cast<LPARAM>(&zero));
    Markup()->SendMsg(MRK_CTLM_SETMIRROR, MRK_FRAME_MARKUP, markupMirror);
    Markup()->SendMsg(MRK_CTLM_SETMIRROR, MRK_FRAME_DRAWING, drawingMirror);
    tagPAN_Rect box{{cx + 10, cy, 0}, {cx + 10, cy, 0}};
    view->MapBoxToView(box);
    return box.min;
  };
  tagPAN_Point p = mapped(45, 0, 0);
  // Both offsets come to about 7.07.
  EXPECT_NEAR(p.x, cx + 10 * std::cos(M_PI / 4), 1e-6) << "a truncated cosine would give cx";
  EXPECT_NEAR(p.y, cy + 10 * std::sin(M_PI / 4), 1e-6);
  p = mapped(90, 0, 0);
  EXPECT_DOUBLE_EQ(p.x, cx);
  EXPECT_DOUBLE_EQ(p.y, cy + 10);
  // The mirror: the drawing's alone, and combined with the markup's.
  const struct {
    int m, d;
    bool mirroredX;
  } mirrors[] = {{0, 1, true}, {0, 0, false}, {1, 0, true}, {1, 1, false}, {3, 3, false}, {2, 2, false}};
  // Equal mirror values cancel out: 1/1 leaves the point at cx + 10, while 0/1 and 1/0 move it to
  // cx - 10.
  for (const auto& c : mirrors) {
    p = mapped(0, c.m, c.d);
    EXPECT_NEAR(p.x, c.mirroredX ? cx - 10 : cx + 10, 1e-9) << c.m << "/" << c.d;
  }
}

}  // namespace
