// Markup-mode commands of the markup view over a real markup window: their
// enable rules, new markups, saving and information; the More entity menu;
// the 3D attach-to choices; the entity under the mouse (cursor, tip, status
// text); the hyperlink history and the way back; the note list.
#include "gridpicture.h"
#include "markupviewfixture.h"

#include <MarkupEntityTip.h>

#include <MarkupAttachToDlg.h>
#include <MarkupFileDlgs.h>
#include <MarkupLinkDlgs.h>
#include <MarkupNoteListDlg.h>
#include <afxcmn.h>
#include <stringutils.h>
#include <uilang.h>

namespace {

// The tests drive the view as a menu would: Command runs a command and Enabled asks whether it is
// offered. The view, document, app and markup window, and the helpers that add entities and links,
// come from MarkupViewFixture.
class MarkupModeCmdsTest : public MarkupViewFixture {
 protected:
  // The plug-in kinds of the control, for the kind table.
  static void SetUpTestSuite() {
    // This runs once for the whole suite. A result of zero or less ends the setup at that plug-in,
    // so the later ones are not registered either.
    for (const char* name : {"rir_dist", "rir_cdis", "rir_area", "rir_rowk", "rir_pefs", "rir_tuzb", "rir_qoswen"})
      ASSERT_GT(MrkAddEntityPlugIn((std::string(NYX_MEASURE_PLUGINS) + "/" + name + ".so").c_str()), 0) << name;
  }
  // SendMessage returns only after the handler has run, modal dialogs included. A test must
  // therefore set its dialog and message box responders before it calls Command.
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  BOOL Enabled(UINT id) {
    // CTestCmdUI starts out enabled and OnCmdMsg's own result is ignored, so an id that no update
    // handler answers reads as enabled here.
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnabled;
  }
  CString Information() {
    // The zeroed buffer makes the result an empty string if nothing is written to it.
    char buffer[1024] = {};
    Markup()->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_INFORMATION, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
};

// A window that keeps the status messages the view sends to the main window.
class StatusWnd : public CWnd {
 public:
  // Kept in order of arrival. The text is copied because the sender's pointer need only be valid
  // during the send; a null pointer is kept as "".
  std::vector<std::pair<UINT, std::string>> sent;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == 1800 || message == 1801) sent.push_back({message, l ? reinterpret_cast<LPCSTR>(l) : ""});
    return CWnd::WindowProc(message, w, l);
  }
};

TEST_F(MarkupModeCmdsTest, ModeCommandsAreEnabledByTheirRules) {
  // One row per command, with the state expected at three moments in turn: one markup, two
  // markups, and two markups in a view that is not interactive.
  struct Case {
    UINT id;
    BOOL oneMarkup, twoMarkups, notInteractive;
  } cases[] = {
      {32048, TRUE, TRUE, FALSE},   // new
      {40038, TRUE, TRUE, FALSE},   // open
      {32046, TRUE, TRUE, FALSE},   // exit
      {32047, TRUE, TRUE, TRUE},    // information
      {32049, TRUE, TRUE, TRUE},    // save: untitled markups need saving
      {32050, TRUE, TRUE, TRUE},    // save as
      {32150, FALSE, TRUE, TRUE},   // consolidate: more than one file
      {32151, FALSE, TRUE, FALSE},  // set active: more than one markup
  };
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.oneMarkup) << c.id;

  // New adds a file as well as a markup, so this one step turns on both consolidate, which counts
  // files, and set active, which counts markups.
  Command(32048);
  ASSERT_EQ(Markup()->GetMarkupCount(), 2) << "new starts a second markup";
  ASSERT_EQ(Markup()->GetFileCount(), 2);
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.twoMarkups) << c.id;

  // New, open, exit and set active go off here, while information, both saves and consolidate stay
  // on. The two markups remain, so the change comes from the interactive flag alone.
  view->SetInteractive(FALSE);
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.notInteractive) << c.id;
  view->SetInteractive(TRUE);

  // The view's own disabled commands, and a locked markup for saving.
  view->DisableCommand(32047, FALSE);
  EXPECT_FALSE(Enabled(32047));
  // The property is passed by address, so the value needs a variable of its own.
  int32_t locked = 1;
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  EXPECT_FALSE(Enabled(32049));
  EXPECT_TRUE(Enabled(32050));
}

TEST_F(MarkupModeCmdsTest, SaveAsksForANameOnlyForAnUntitledMarkup) {
  int dialogs = 0;
  AfxSetModalResponder([&](CWnd* w) {
    if (dynamic_cast<CMarkupSaveAsDlg*>(w)) ++dialogs;
    return (INT_PTR)IDCANCEL;
  });
  // The responder below cancels, so this markup must still be untitled after the first save
  // command.
  Add(MRK_KIND_LINE, {{10, 10, 0}, {20, 20, 0}});
  Command(32049);
  EXPECT_EQ(dialogs, 1) << "an untitled markup is saved as";
  EXPECT_TRUE(Markup()->GetActiveMarkup()->IsUntitled());

  // Accepting the dialog untouched takes the name it proposes, which gives plan.001 in the folder
  // below.
  AfxSetModalResponder([](CWnd*) { return (INT_PTR)IDOK; });
  ASSERT_EQ(view->SaveMarkupAs(TRUE), 1);
  const std::filesystem::path saved = dir / "docs" / "nyxred" / "plan.001";
  // The size is taken between the two saves, so the second line has to make the file grow. A save
  // command that did nothing would leave both sizes equal.
  const auto before = std::filesystem::file_size(saved);
  EXPECT_FALSE(Enabled(32049)) << "nothing changed since";
  Add(MRK_KIND_LINE, {{30, 10, 0}, {40, 20, 0}});
  // Unlike the first responder this one counts every modal dialog, so a count still at 1 shows
  // that none was opened.
  AfxSetModalResponder([&](CWnd*) {
    ++dialogs;
    return (INT_PTR)IDCANCEL;
  });
  Command(32049);
  EXPECT_EQ(dialogs, 1) << "a named markup is saved without asking";
  EXPECT_GT(std::filesystem::file_size(saved), before);
  EXPECT_FALSE(Enabled(32049));
}

TEST_F(MarkupModeCmdsTest, InformationShowsAndWritesBackTheActiveMarkupsFields) {
  // The fields are separated by line breaks and an empty one is a single blank. Here the 6th is
  // "Ann", the 7th "Design" and the 10th "555". The first edit field shows the 6th, so the one two
  // further on is the 8th, and "Works" must land there with all the others unchanged.
  Markup()->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION,
                    reinterpret_cast<LPARAM>(" \n \n \n \n \nAnn\nDesign\n \n \n555"));
  CString shown;
  AfxSetModalResponder([&](CWnd* w) {
    w->GetDlgItem(IDC_MARKUP_INFO1)->GetWindowText(shown);
    w->GetDlgItem(IDC_MARKUP_INFO1 + 2)->SetWindowText("Works");
    // Sending IDOK runs the dialog's own OK handling while its edit fields still exist.
    static_cast<CDialog*>(w)->SendMessage(WM_COMMAND, IDOK, 0);
    return (INT_PTR)IDOK;
  });
  Command(32047);
  EXPECT_EQ(shown, "Ann");
  EXPECT_EQ(Information(), " \n \n \n \n \nAnn\nDesign\nWorks\n \n555");
}

TEST_F(MarkupModeCmdsTest, TheMoreMenuListsThePlugInKindsOfA2DViewOrGoes) {
  view->LoadEntityKindTable();
  // The control's plug-ins are all kinds the view knows by name (not shown):
  // offer three of them, one for 3D views only.
  auto& kinds = const_cast<std::vector<MarkupEntityKind>&>(view->GetEntityKinds());
  ASSERT_GE(kinds.size(), 3u);
  for (auto& k : kinds) k.bShown = 0;
  // By the results below, kinds with flags 0x0 and 0x3 are offered in a 2D view, and the one with
  // 0x2 alone is left out.
  const int32_t flags[3] = {0x0, 0x2, 0x3};
  for (int i = 0; i < 3; ++i) {
    kinds[(size_t)i].bShown = 1;
    kinds[(size_t)i].nMenuPosition = i;
    kinds[(size_t)i].dwFlags = flags[i];
  }
  CMenu bar;
  bar.CreateMenu();
  // Appending this popup to the bar hands it over: it is destroyed with the bar and needs no
  // DestroyMenu of its own. The popup made further down has no parent and does need one.
  HMENU entities = ::CreatePopupMenu();
  ::AppendMenuA(entities, MF_STRING, 32134, "Line");
  ::AppendMenuA(entities, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(entities, MF_STRING, 32179, "More");
  ::AppendMenuA(bar.GetSafeHmenu(), MF_POPUP, (UINT_PTR)entities, "Entities");

  // Nothing changes under an open menu.
  CMarkupTestApp shell;
  shell.tracked = TRUE;
  view->BuildEntityMenu(bar.GetSafeHmenu());
  ASSERT_EQ(::GetMenuItemCount(entities), 3);
  EXPECT_EQ(::GetSubMenu(entities, 2), nullptr);
  // GetMenuItemID gives -1 for an item that opens a popup, so getting the command id back proves
  // the item is still a plain one.
  EXPECT_EQ(::GetMenuItemID(entities, 2), 32179u);

  shell.tracked = FALSE;
  view->BuildEntityMenu(bar.GetSafeHmenu());
  ASSERT_EQ(::GetMenuItemCount(entities), 3);
  HMENU more = ::GetSubMenu(entities, 2);
  ASSERT_TRUE(more) << "the item became a popup";
  char text[81] = {};
  ::GetMenuStringA(entities, 2, text, 80, MF_BYPOSITION);
  EXPECT_STREQ(text, "More");
  ASSERT_EQ(::GetMenuItemCount(more), 2) << "the 3D-only kind is left out of a 2D view";
  EXPECT_EQ(::GetMenuItemID(more, 0), 32180u);
  // The ids count from 32180 by the kind's position in the table, not by its place in the popup:
  // position 2 gives 32182 although it is the second item. Closing the gap would make the id name
  // another kind.
  EXPECT_EQ(::GetMenuItemID(more, 1), 32182u) << "the others keep their positions";
  ::GetMenuStringA(more, 1, text, 80, MF_BYPOSITION);
  EXPECT_EQ(CString(text), kinds[2].strDisplayName);

  // Without a kind to offer the item and the separator before it go.
  for (auto& k : kinds) k.bShown = 0;
  // A fresh menu is needed because More in the first one has already become a popup. This one is
  // passed directly, not under a bar, so the item must also be found at the top level.
  HMENU plain = ::CreatePopupMenu();
  ::AppendMenuA(plain, MF_STRING, 32134, "Line");
  ::AppendMenuA(plain, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(plain, MF_STRING, 32179, "More");
  view->BuildEntityMenu(plain);
  ASSERT_EQ(::GetMenuItemCount(plain), 1);
  EXPECT_EQ(::GetMenuItemID(plain, 0), 32134u);
  ::DestroyMenu(plain);
}

TEST_F(MarkupModeCmdsTest, TheAttachToChoicesFollowTheAllowedModes) {
  // stored is the mode in the profile and allowed a mask of modes. mode, count and shown are what
  // the dialog must then report. For {1, 32 | 16 | 8}, mode 1 is not in the mask, and neither are
  // 2 and 4, so 32 is taken, with a count of 3.
  struct Case {
    int stored, allowed;
    int mode, count;
    BOOL shown;
  } cases[] = {
      {2, 2 | 4, 2, 2, TRUE},      // the stored mode is allowed
      {32, 2 | 4, 2, 2, TRUE},     // else the first in the order 1, 2, 4, 32, 8, 16
      {1, 8 | 16, 8, 2, TRUE},
      {4, 4, 4, 1, FALSE},         // no choice: hidden
      {2, 0, 1, 0, FALSE},         // nothing allowed: none
      {64, 63, 1, 6, TRUE},        // a stored value outside the table
      {16, 32 | 16 | 8, 16, 3, TRUE},
      {1, 32 | 16 | 8, 32, 3, TRUE},  // face comes before mid-edge and arc centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The profile has to be written before the dialog is made, since the dialog takes its first
    // mode from there. It takes the value unchecked, even 64; only SetAllowedModes brings it into
    // range.
    app.WriteProfileInt("3D Markup Options", "ATTACHTO", c.stored);
    CMrkAttachToDlg dlg(view, view);
    ASSERT_TRUE(dlg.Create(IDD_MARKUP_ATTACHTO, view));
    EXPECT_EQ(dlg.GetMode(), c.stored);
    EXPECT_EQ(dlg.SetAllowedModes(c.allowed), c.count);
    EXPECT_EQ(dlg.GetMode(), c.mode);
    // The choices show only when there are at least two, so a mask of 4 alone hides the dialog and
    // still sets mode 4.
    EXPECT_EQ(::IsWindowVisible(dlg.GetSafeHwnd()) != 0, c.shown != 0);
    // The bits in button order, which is also the fallback order. It is not numeric: button 6004
    // stands for 32, and 6005 and 6006 for 8 and 16.
    const int bits[] = {1, 2, 4, 32, 8, 16};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(dlg.GetDlgItem(6001 + i)->IsWindowEnabled() != 0, (c.allowed & bits[i]) != 0) << 6001 + i;
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // What is stored is the mode in force, not the one read at the start: the second row begins
    // with 32 and leaves 2 in the profile.
    EXPECT_EQ((int)app.GetProfileInt("3D Markup Options", "ATTACHTO", -1), c.mode) << "OK keeps the mode";
  }
}

TEST_F(MarkupModeCmdsTest, In3DMarkupsToolsAndTheControlChooseTheAttachChoices) {
  EXPECT_EQ(view->GetAttachToDialog(TRUE), nullptr) << "a 2D markup has no attach-to dialog";
  // Only the type number changes and no model is loaded. It is set back to 1 at the end of the
  // test.
  doc.type = 7;  // a 3D model with markups
  app.WriteProfileInt("3D Markup Options", "ATTACHTO", 1);
  ASSERT_TRUE(view->StartEntityTool(MRK_KIND_TEXT, 0, -1));
  // FALSE asks only for a dialog that already exists, so this shows that starting the tool made
  // it. TRUE makes one when needed.
  CMrkAttachToDlg* dlg = view->GetAttachToDialog(FALSE);
  ASSERT_TRUE(dlg && dlg->GetSafeHwnd()) << "made when a tool first needs it";
  EXPECT_EQ(dlg->GetAllowedModes(), 63) << "texts and notes attach every way";
  EXPECT_TRUE(::IsWindowVisible(dlg->GetSafeHwnd()));

  // The control announces what the entity being placed accepts.
  view->SendMessage(MRK_CTLN_ATTACHTOMASK, 2 | 4, 0);
  EXPECT_EQ(dlg->GetAllowedModes(), 6);
  EXPECT_EQ(dlg->GetMode(), 2);

  // A plug-in kind: the choices of its kind record.
  view->LoadEntityKindTable();
  const MarkupEntityKind* leader = nullptr;
  for (const MarkupEntityKind& k : view->GetEntityKinds())
    if (k.nViewCode == 1040) leader = &k;
  ASSERT_TRUE(leader);
  view->EndMarkupTool();
  // The dialog is hidden and not destroyed: the next tool uses it again through the same pointer.
  EXPECT_FALSE(::IsWindowVisible(dlg->GetSafeHwnd())) << "ending the tool hides the choices";
  ASSERT_TRUE(view->StartEntityTool(1040, -1, -1));
  // The low six bits of a kind's flags are its attach mask, in the same bits as the dialog's
  // modes.
  EXPECT_EQ(dlg->GetAllowedModes(), leader->dwFlags & 63);
  view->EndMarkupTool();
  doc.type = 1;
}

TEST_F(MarkupModeCmdsTest, In3DMarkupsTextsAndNotesWaitForTheAttachChoices) {
  doc.type = 7;
  app.WriteProfileInt("3D Markup Options", "ATTACHTO", 1);
  auto toolKind = [&] { return (int)Markup()->SendMsg(MRK_CTLM_GETTOOLKIND, 0, 0); };
  // Markup mode began in 2D here, so there are no attach choices yet.
  for (UINT id : {32017u, 32002u, 32014u}) EXPECT_FALSE(Enabled(id)) << id;
  Command(32017);
  EXPECT_EQ(toolKind(), 0) << "no tool without the choices";

  ASSERT_TRUE(view->GetAttachToDialog(TRUE));
  for (UINT id : {32017u, 32002u, 32014u}) EXPECT_TRUE(Enabled(id)) << id;
  view->SetInteractive(FALSE);
  EXPECT_FALSE(Enabled(32014)) << "nor while the view is not interactive";
  view->SetInteractive(TRUE);
  Command(32014);
  EXPECT_EQ(toolKind(), MRK_KIND_NOTE) << "attach mode 1: a plain note";
  view->EndMarkupTool();
  // The choice made in the dialog counts before it is stored.
  view->GetAttachToDialog(FALSE)->SendMessage(WM_COMMAND, 6002, 0);
  Command(32014);
  EXPECT_NE(toolKind(), MRK_KIND_NOTE) << "attached to a vertex, a note is drawn by the 3D leader";
  view->EndMarkupTool();
  view->GetAttachToDialog(FALSE)->SendMessage(WM_COMMAND, 6001, 0);

  // Leaving markup mode takes the choices away and keeps the mode; a 3D
  // markup mode begins with them.
  app.WriteProfileInt("3D Markup Options", "ATTACHTO", 32);
  CMrkAttachToDlg* dlg = view->GetAttachToDialog(FALSE);
  dlg->SendMessage(WM_COMMAND, 6002, 0);
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  // Only the window goes; the dialog object stays and may still be asked. Test the handle, not the
  // pointer, to learn whether there are choices.
  EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);
  EXPECT_EQ((int)app.GetProfileInt("3D Markup Options", "ATTACHTO", -1), 2);
  // Leaving markup mode turns type 7 into 6, and entering it turns 6 back into 7.
  ASSERT_EQ(doc.type, 6);
  ASSERT_EQ(view->EnterMarkupMode(FALSE), 1);
  ASSERT_EQ(doc.type, 7);
  EXPECT_TRUE(view->GetAttachToDialog(FALSE)->GetSafeHwnd());
  EXPECT_TRUE(Enabled(32017));
  ASSERT_EQ(view->EndMarkupMode(FALSE), 1);
  doc.type = 1;
}

TEST_F(MarkupModeCmdsTest, TheEntityUnderTheMouseSetsCursorTipAndStatusText) {
  StatusWnd main;
  ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = &main;
  int32_t box = Add(MRK_KIND_BOX, {{10, 10, 0}, {30, 30, 0}});
  {
    // GetEntity fills the record for the id set here, and PutEntity writes it back whole, so
    // everything but the character set keeps its value.
    MRK_CtlEntity r{};
    r.nId = box;
    ASSERT_TRUE(Markup()->GetEntity(&r));
    r.font.lf.lfCharSet = 128;  // its texts are Shift-JIS
    Markup()->PutEntity(&r, 1);
  }
  int32_t link = AddLink(box, "to the plan");
  int32_t text = Add(MRK_KIND_TEXT, {{50, 50, 0}});
  int32_t other = Add(MRK_KIND_BOX, {{60, 10, 0}, {70, 20, 0}});
  int32_t attached = Add(MRK_KIND_BOX, {{80, 10, 0}, {90, 20, 0}});
  int32_t attachment = AddLink(attached, "drawing", MRK_LINK_ATTACHMENT);
  ASSERT_TRUE(link && text && other && attachment);
  HWND window = Markup()->GetHwnd();
  // Sends what the control sends when the mouse moves over an entity: the id in lParam, 0 for
  // none, and in wParam 1 over a link's active spot. The result is the cursor to show, and null
  // leaves the choice to the control.
  auto hover = [&](int32_t id, WPARAM spot = 0) {
    return (HCURSOR)::SendMessageA(view->GetSafeHwnd(), MRK_CTLN_ATTACHMENT, spot, (LPARAM)id);
  };
  // What the tip shows: the body above the caption; its tool text is a
  // blank that only sizes it.
  CMrkEntityTip* parts = view->GetEntityTipWindows();
  ASSERT_TRUE(parts && view->GetEntityTip());
  // Joins the visible parts, body first, with a line break between them. A hidden body is skipped,
  // so text left in it from an earlier entity does not count.
  auto tip = [&] {
    CString tool, body, caption;
    view->GetEntityTip()->GetText(tool, CWnd::FromHandle(window), 0);
    EXPECT_EQ(tool, " ");
    if (parts->GetBody() && parts->GetBody()->IsWindowVisible()) parts->GetBody()->GetWindowText(body);
    if (parts->GetCaption()) parts->GetCaption()->GetWindowText(caption);
    return body.IsEmpty() ? caption : body + "\r\n" + caption;
  };
  // Slow to come up and to come back.
  CToolTipCtrl plain;
  // Compared with a plain tip and not with fixed times, because the default delays depend on the
  // system's double-click time.
  EXPECT_EQ(view->GetEntityTip()->GetDelayTime(TTDT_INITIAL), 10 * plain.GetDelayTime(TTDT_INITIAL));
  EXPECT_EQ(view->GetEntityTip()->GetDelayTime(TTDT_RESHOW), 100 * plain.GetDelayTime(TTDT_RESHOW));

  EXPECT_EQ(hover(box), CNyxView::LoadViewCursor(534)) << "an entity with a link counts as the link";
  EXPECT_EQ(hover(box, 1), CNyxView::LoadViewCursor(554)) << "over the link's active spot";
  EXPECT_EQ(tip().Find("Link to:target"), 0) << (LPCSTR)tip();
  EXPECT_NE(tip().Find("Author: "), -1);
  ASSERT_GE(main.sent.size(), 2u);
  EXPECT_EQ(main.sent[0], (std::pair<UINT, std::string>{1801, ""}));
  EXPECT_EQ(main.sent[1], (std::pair<UINT, std::string>{1800, "to the plan"}));

  // The body: a rich edit in the tip's colour above the caption, its text
  // starting where the caption's does; the tip grows by both.
  CRichEditCtrl* body = parts->GetBody();
  ASSERT_TRUE(body && parts->GetCaption());
  EXPECT_EQ(body->GetParent(), view->GetEntityTip());
  EXPECT_EQ(body->GetDlgCtrlID(), 1);
  EXPECT_EQ(parts->GetCaption()->GetDlgCtrlID(), 2);
  EXPECT_EQ(body->GetStyle() & 0x804, 0x804u) << "multi-line, read-only";
  EXPECT_EQ(view->GetEntityTip()->GetTipTextColor(), view->GetEntityTip()->GetTipBkColor());
  CRect margin, bodyBox, captionBox, bodyFormat, captionFormat;
  view->GetEntityTip()->GetMargin(&margin);
  body->GetWindowRect(&bodyBox);
  parts->GetCaption()->GetWindowRect(&captionBox);
  EXPECT_GT(margin.right, 0);
  // The bottom margin makes room for the body plus a quarter of its height less one, in whole
  // numbers: a body 41 high gives 41 + 40 / 4 = 51.
  EXPECT_EQ(margin.bottom, bodyBox.Height() + (bodyBox.Height() - 1) / 4);
  EXPECT_EQ(captionBox.top, bodyBox.bottom);
  body->GetRect(&bodyFormat);
  parts->GetCaption()->GetRect(&captionFormat);
  EXPECT_EQ(bodyFormat.left, captionFormat.left);
  LOGFONTA bodyFont{};
  ::GetObject((HFONT)body->SendMessage(WM_GETFONT), sizeof bodyFont, &bodyFont);
  EXPECT_EQ(bodyFont.lfCharSet, 128) << "the font of the entity's character set";

  hover(attached);
  EXPECT_EQ(tip().Find("Attachment from:target"), 0) << (LPCSTR)tip();

  EXPECT_EQ(hover(text), nullptr) << "a text keeps the control's cursor";
  EXPECT_EQ(tip().Find("text\r\n"), 0) << (LPCSTR)tip();
  EXPECT_EQ(main.sent.back(), (std::pair<UINT, std::string>{1800, ""})) << "leaving the link clears the status text";
  // Cleared so that the count below covers this one move. The text entity before it has already
  // sent the empty status text.
  main.sent.clear();
  hover(other);
  EXPECT_EQ(main.sent.size(), 1u) << "no link again: the empty text is not sent twice";
  EXPECT_FALSE(body->IsWindowVisible()) << "nothing to say: author and date alone";
  EXPECT_EQ(tip().Find("Author: "), 0);

  EXPECT_EQ(hover(0), view->GetModeCursor()) << "over nothing: the view's cursor";

  // While a link is being picked: one cursor over links, another elsewhere, no tip.
  view->StartEntityTool(MRK_KIND_HYPERLINK, 0, 1);
  EXPECT_EQ(hover(box), CNyxView::LoadViewCursor(534));
  EXPECT_EQ(hover(other), CNyxView::LoadViewCursor(535));
  view->EndMarkupTool();
  // The app must let go of the window before it is destroyed, as it is a local object of this
  // test.
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(MarkupModeCmdsTest, HistoryDropsNewerEntriesAndGoingBackLeavesMarkupModeFirst) {
  EXPECT_FALSE(Enabled(32041));
  // Added oldest first, so the entry with the empty name is the oldest and comes last in the
  // dialog, at index 2.
  for (const char* name : {"", "second", "newest"}) doc.AddLinkHistory(1, FALSE, name, nullptr, nullptr);
  EXPECT_TRUE(Enabled(32041));

  // The dialog lists the entries newest first; jumping to the oldest drops the
  // two newer ones and goes back along it.
  std::vector<CString> listed;
  AfxSetModalResponder([&](CWnd* w) {
    if (auto* history = dynamic_cast<CHyperHistoryDlg*>(w)) {
      listed = history->m_entries;
      static_cast<CListBox*>(w->GetDlgItem(IDC_HYPERLINK_HISTORYLIST))->SetCurSel(2);
      w->SendMessage(WM_COMMAND, IDC_HYPERLINK_JUMPTO, 0);
    }
    return (INT_PTR)IDCANCEL;
  });
  // Answers No to any question on the way out, so leaving markup mode is not held up.
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDNO; });
  Command(32041);
  EXPECT_EQ(listed, (std::vector<CString>{"newest", "second", ""}));
  // The entry jumped to is used up as well, so nothing is left of the three.
  EXPECT_TRUE(doc.history.empty());
  EXPECT_EQ(doc.GetMarkupControl(), nullptr) << "going back to another place ends markup mode";
}

TEST_F(MarkupModeCmdsTest, GoingBackKeepsTheEntryWhenLeavingMarkupModeIsCancelled) {
  doc.AddLinkHistory(1, FALSE, "", nullptr, nullptr);
  // The new line gives leaving markup mode something to ask about. Both responders cancel, so the
  // way back stops whether a dialog or a message box asks.
  Add(MRK_KIND_LINE, {{10, 10, 0}, {20, 20, 0}});
  AfxSetModalResponder([](CWnd*) { return (INT_PTR)IDCANCEL; });
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDCANCEL; });
  Command(32040);
  EXPECT_NE(doc.GetMarkupControl(), nullptr);
  EXPECT_EQ(doc.history.size(), 1u);
}

// The note list's grid: markup, note, author (the second further text),
// layer and the layer's state, under five titled columns fitted to their
// texts of which only the last may expand.
TEST_F(MarkupModeCmdsTest, TheNoteListShowsEachNoteInFiveColumns) {
  // These texts are made up for the test, so a title that shows one must have come through the
  // translation table. The first and fourth titles are string resources instead.
  CTranslationUtils::AddTexts(CTranslationUtils::sGetCurLangAbbr(),
                              {{"IDS__NOTE", "Note (tr)"}, {"IDS_AUTHOR", "Author (tr)"}, {"IDS__STATUS", "Status (tr)"}});
  CNoteEntryInfo shown, hidden;
  shown.m_strMarkup = "plan.001";
  shown.m_strText = "Check the clearance of the north stair against the revised section";
  // The date is filled in but must not appear in the grid: the author column takes the third text,
  // not this one.
  shown.m_strText2 = "12/31/2026 10:00:00 AM";
  shown.m_strText3 = "alice";
  shown.m_strLayer = "Review";
  shown.m_bLayerShown = 1;
  hidden.m_strMarkup = "plan.002";
  hidden.m_strText = "Door swing";
  hidden.m_strText2 = "01/01/2027 09:00:00 AM";
  hidden.m_strText3 = "bob";
  hidden.m_strLayer = "Old";
  // The dialog works on pointers to these records, so they must outlive it.
  std::vector<CNoteEntryInfo*> rows{&shown, &hidden};
  GridPicture grid;
  bool titleHidden = false, manyRows = false;
  CNoteListDlg dlg(rows, view);
  AfxSetModalResponder([&](CWnd* w) {
    // The grid can be read only while the dialog runs, so everything to be checked later is copied
    // out here. This name hides the note record of the same name inside the responder.
    CSftCtl& shown = static_cast<CNoteListDlg*>(w)->GetGrid();
    manyRows = (shown.GetStyle() & SFTTREESTYLE_EXTENDEDSEL) != 0;
    titleHidden = !w->GetDlgItem(IDC_NOTE_LIST_TITLE)->IsWindowVisible();
    grid = ReadGrid(shown);
    return (INT_PTR)IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(titleHidden);
  EXPECT_TRUE(manyRows) << "several notes can be selected at once";
  EXPECT_EQ(grid.titles, (std::vector<CString>{CStringUtils::LoadStringA(52), "Note (tr)", "Author (tr)",
                                               CStringUtils::LoadStringA(53), "Status (tr)"}));
  EXPECT_EQ(grid.flags,
            (std::vector<WORD>{SFTCTL_COLNOEXPAND, SFTCTL_COLNOEXPAND, SFTCTL_COLNOEXPAND, SFTCTL_COLNOEXPAND, 0}));
  ASSERT_EQ(grid.widths.size(), 5u);
  for (size_t j = 0; j < 5; ++j) EXPECT_GE(grid.widths[j], grid.contentWidths[j]) << "column " << j << " fits its texts";
  EXPECT_GT(grid.widths[1], 64) << "the long note widened its column";
  ASSERT_EQ(grid.cells.size(), 2u);
  EXPECT_EQ(grid.cells[0],
            (std::vector<CString>{"plan.001", shown.m_strText, "alice", "Review", CStringUtils::LoadStringA(55)}));
  EXPECT_EQ(grid.cells[1], (std::vector<CString>{"plan.002", "Door swing", "bob", "Old", CStringUtils::LoadStringA(56)}));
}

TEST_F(MarkupModeCmdsTest, TheNoteListEndsWithTheSelectedRows) {
  // The test owns these rows and frees them after the last of the three dialogs. Each dialog gets
  // the same rows and reports its selection through m_bSelected.
  std::vector<CNoteEntryInfo*> rows;
  for (const char* text : {"one", "two", "three"}) {
    auto* row = new CNoteEntryInfo;
    row->m_strText = text;
    row->m_strMarkup = "plan.001";
    rows.push_back(row);
  }
  auto enabled = [](CWnd* w, int id) { return w->GetDlgItem(id)->IsWindowEnabled() != 0; };
  auto grid = [](CWnd* w) -> CSftCtl& { return static_cast<CNoteListDlg*>(w)->GetGrid(); };
  // Replaces the selection: -1 clears all rows, then the given ones are set. The change notice is
  // sent by hand so that the dialog brings its buttons up to date.
  auto select = [&](CWnd* w, std::initializer_list<int> which) {
    CSftCtl& g = grid(w);
    g.SetSel(-1, FALSE);
    for (int i : which) g.SetSel(i, TRUE);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTE_LIST_GRIDCTL, SFTTREEN_SELCHANGE), (LPARAM)g.GetSafeHwnd());
  };
  {
    CNoteListDlg dlg(rows, view);
    AfxSetModalResponder([&](CWnd* w) {
      EXPECT_TRUE(enabled(w, IDC_NOTE_LIST_SELECTALL));
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_UNSELECTALL));
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_GOTO));
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_PRINT));
      w->SendMessage(WM_COMMAND, IDC_NOTE_LIST_SELECTALL, 0);
      EXPECT_EQ(grid(w).GetSelCount(), 3);
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_SELECTALL));
      EXPECT_TRUE(enabled(w, IDC_NOTE_LIST_UNSELECTALL));
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_GOTO)) << "go to needs exactly one";
      EXPECT_TRUE(enabled(w, IDC_NOTE_LIST_PRINT));
      w->SendMessage(WM_COMMAND, IDC_NOTE_LIST_UNSELECTALL, 0);
      EXPECT_EQ(grid(w).GetSelCount(), 0);
      EXPECT_TRUE(enabled(w, IDC_NOTE_LIST_SELECTALL));
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_UNSELECTALL));
      EXPECT_FALSE(enabled(w, IDC_NOTE_LIST_PRINT));
      w->SendMessage(WM_COMMAND, IDC_NOTE_LIST_GOTO, 0);
      EXPECT_TRUE(::IsWindow(w->GetSafeHwnd()) && w->IsWindowVisible()) << "go to without a row does nothing";
      select(w, {1});
      EXPECT_TRUE(enabled(w, IDC_NOTE_LIST_GOTO));
      EXPECT_TRUE(enabled(w, IDC_NOTE_LIST_SELECTALL));
      w->SendMessage(WM_COMMAND, IDC_NOTE_LIST_GOTO, 0);
      // This value counts only if the dialog has not ended itself. Go to has already done so, and
      // DoModal returns its id instead of IDCANCEL.
      return (INT_PTR)IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDC_NOTE_LIST_GOTO);
    EXPECT_EQ(rows[0]->m_bSelected, 0);
    EXPECT_EQ(rows[1]->m_bSelected, 1);
    EXPECT_EQ(rows[2]->m_bSelected, 0);
  }
  {
    CNoteListDlg dlg(rows, view);
    AfxSetModalResponder([&](CWnd* w) {
      select(w, {0, 2});
      w->SendMessage(WM_COMMAND, IDC_NOTE_LIST_PRINT, 0);
      return (INT_PTR)IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDC_NOTE_LIST_PRINT);
    // Each row is one bit: rows 0 and 2 give 1 + 4 = 5. Row 1 is still marked from the dialog
    // before, so a dialog that only set marks and never cleared them would give 7.
    EXPECT_EQ(rows[0]->m_bSelected + rows[1]->m_bSelected * 2 + rows[2]->m_bSelected * 4, 5);
  }
  {
    // The site lock on printing keeps Print off whatever is selected.
    struct PrintLockedApp : CMarkupTestApp {
      // Only the feature named "Print" is disabled, so Go to must still follow the selection.
      int IsFeatureDisabled(LPCSTR name) override { return strcmp(name, "Print") == 0; }
    } locked;
    CNoteListDlg dlg(rows, view);
    bool printOff = false, goToOn = false;
    AfxSetModalResponder([&](CWnd* w) {
      select(w, {2});
      printOff = !enabled(w, IDC_NOTE_LIST_PRINT);
      goToOn = enabled(w, IDC_NOTE_LIST_GOTO);
      // With printing locked the command must do nothing, so the dialog is still open when the
      // responder returns and ends with IDCANCEL.
      w->SendMessage(WM_COMMAND, IDC_NOTE_LIST_PRINT, 0);
      return (INT_PTR)IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(printOff);
    EXPECT_TRUE(goToOn);
  }
  for (CNoteEntryInfo* row : rows) delete row;

  // The note list command runs the dialog over the view's notes.
  Add(MRK_KIND_NOTE, {{40, 40, 0}});
  // -1 would mean that the command never opened the note list, which differs from a list with no
  // rows.
  int listed = -1;
  AfxSetModalResponder([&](CWnd* w) {
    if (auto* dlg = dynamic_cast<CNoteListDlg*>(w)) listed = dlg->GetGrid().GetCount();
    return (INT_PTR)IDCANCEL;
  });
  Command(40027);
  EXPECT_EQ(listed, 1);
}

}  // namespace
