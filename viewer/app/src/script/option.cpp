// The script command OPTION: display options kept in the profile, toolbars
// and status bar, menu bar and menu entries, the commands switched off, the
// base font and the background colour.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <NyxViewNav.h>
#include <NyxGuiFactory.h>
#include <baseio.h>
#include <unitutils.h>

#include <strings.h>

#include <cstring>

#include "words.h"

namespace {

// Gives null both when the main window is of another class and when its window handle is already
// gone, so a caller needs just one null test before it sends messages.
CNyxMainFrame* MainFrame() {
  auto* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd());
  return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

// The target view counts only when it already holds a view control, so callers use
// GetViewControl() on the result without testing it again.
CNyxView* ControlView() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() ? view : nullptr;
}

// RDW_UPDATENOW paints before the call returns, and RDW_ALLCHILDREN takes in the child windows, so
// the change shows before the next script line runs.
void RepaintFrame(CNyxMainFrame* frame) {
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ON or OFF: 1 or 0; -1 for another word.
int OnOff(const char* word) { return Is(word, "ON") ? 1 : Is(word, "OFF") ? 0 : -1; }

// The [Options] keys of the display switches.
struct Switch {
  const char* word;
  // The key under [Options]. It is not always the word with SHOW in front: FILLING is kept as
  // SHOWFILL and LINESTYLES as SHOWLINESTYLE.
  const char* key;
};
constexpr Switch kSwitches[] = {{"TEXT", "SHOWTEXT"},           {"FONTS", "SHOWFONTS"},
                                {"LINESTYLES", "SHOWLINESTYLE"}, {"DIMENSIONS", "SHOWDIMENSION"},
                                {"FILLING", "SHOWFILL"},         {"XREF", "SHOWXREFS"}};

// Without a main frame nothing is stored and the result is 0. With one, the value is stored, the
// frame repainted and the drawing regenerated, in that order. The view is optional: with no view
// the switch is still kept in the profile and the result is 1.
int SetDisplaySwitch(const char* key, int on) {
  CNyxMainFrame* frame = MainFrame();
  if (!frame) return 0;
  AfxGetApp()->WriteProfileInt("Options", key, on);
  RepaintFrame(frame);
  if (CNyxView* view = ControlView()) {
    try {
      // An exception from the regeneration is only logged. The setting is in the profile by then,
      // so the command still counts as done.
      view->GetViewControl()->Regen(0);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  return 1;
}

// FIT stores 1 and zooms to fit both ways; FULL stores 0 and zooms to full resolution. SendMessage
// returns only when the frame has handled the command, so the zoom is not left waiting in the
// queue when the script goes on.
int SetRasterDisplay(bool fit) {
  CNyxMainFrame* frame = MainFrame();
  if (!frame) return 0;
  AfxGetApp()->WriteProfileInt("Options", "RASTERFIT", fit ? 1 : 0);
  frame->SendMessage(WM_COMMAND, fit ? ID_VIEW_ZOOM_FIT_BOTH : ID_VIEW_ZOOM_FULL_RES);
  return 1;
}

// The face is cut to the font record's 31 characters.
int SetBaseFont(const char* face, const char* style, int points) {
  // Zeroed first, so the fields not set below stay 0, and strncpy, which fills at most 31
  // characters, leaves the closing zero of the face in place.
  LOGFONTA font{};
  strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
  HDC dc = ::GetDC(nullptr);
  if (!dc) return 0;
  // A point is 1/72 inch: a size of 36 enters the conversion as 0.5. The screen's dots per inch go
  // in with it, which is why a screen device context is fetched first.
  double point[3] = {points / 72.0, points / 72.0, 0};
  CUnitUtils::ConvertPhysPoints(point, 1, 1, 0, ::GetDeviceCaps(dc, LOGPIXELSX));
  ::ReleaseDC(nullptr, dc);
  // In a LOGFONT a negative height means the height of the characters, a positive one that of the
  // whole cell. The cast drops the fraction before the sign is set: 14.67 gives -14.
  font.lfHeight = -(LONG)point[0];
  // BOLD-ITALIC passes both this test and the next, while NORMAL passes neither and keeps weight 0
  // and italic 0.
  if (Is(style, "BOLD") || Is(style, "BOLD-ITALIC")) font.lfWeight = FW_BOLD;
  if (Is(style, "ITALIC") || Is(style, "BOLD-ITALIC")) font.lfItalic = 1;
  CWinApp* app = AfxGetApp();
  app->WriteProfileString("BaseFont", "Face", font.lfFaceName);
  // Size holds the negative font height worked out above, not the points given in the script, so
  // code that reads this key must not take it for a point size.
  app->WriteProfileInt("BaseFont", "Size", font.lfHeight);
  app->WriteProfileInt("BaseFont", "Weight", font.lfWeight);
  app->WriteProfileInt("BaseFont", "IsStrikeOut", 0);
  app->WriteProfileInt("BaseFont", "IsUnderLine", 0);
  app->WriteProfileInt("BaseFont", "IsItalic", font.lfItalic);
  if (CNyxView* view = ControlView()) {
    try {
      // The profile is complete before the control is asked, so a control that throws costs only
      // the immediate display: the error is logged and the result stays 1.
      view->GetViewControl()->SetBaseFont(font);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  return 1;
}

// A colour value: red in the low byte, blue in the third.
int SetBackgroundColor(int r, int g, int b) {
  COLORREF colour = RGB(r & 0xFF, g & 0xFF, b & 0xFF);
  CString text;
  // Kept as decimal text: red 255, green 128, blue 0 make 255 + 128 * 256 = 33023, and "33023" is
  // written.
  text.Format("%ld", (long)colour);
  AfxGetApp()->WriteProfileString("UI Colors", "BKCOLOR", text);
  // Only a target view with a CNyxDoc takes the colour at once. Without one the profile alone is
  // changed and the result is still 1.
  if (auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1)))
    if (auto* doc = dynamic_cast<CNyxDoc*>(view->GetDocument())) doc->SetBackgroundColor(colour);
  return 1;
}

// The menu taken off the menu bar by MENU OFF, for MENU ON.
HMENU g_hiddenMenu = nullptr;

// ON and OFF ignore the position; the other actions work on the entry at that position of the menu
// bar. A word that is none of ON, OFF, DELETE and DISABLE ends up as ENABLE, so the caller must
// check the word first.
int SetMenuBar(const char* action, int position) {
  CNyxMainFrame* frame = MainFrame();
  CNyxApp* app = NyxGetApp();
  if (!frame || !app) return 0;
  HMENU menu = app->GetMainMenuHandle();
  if (Is(action, "ON")) {
    app->SetScriptMode(1);
    frame->OnUpdateFrameMenu(nullptr);
    // The handle is looked for in three places in turn: the one the application held on entry, the
    // one now on the frame window, and last the one kept by OFF. The kept one is then forgotten,
    // whichever was used, so a later ON cannot bring back an old handle.
    if (!menu) menu = ::GetMenu(frame->GetSafeHwnd());
    if (!menu) menu = g_hiddenMenu;
    g_hiddenMenu = nullptr;
    app->SetMainMenuHandle(menu);
    RepaintFrame(frame);
    return 1;
  }
  if (Is(action, "OFF")) {
    // A maximised MDI child puts its system menu and window buttons into the frame's menu bar, so
    // the child is restored before that bar is taken away.
    if (CMDIChildWnd* child = frame->MDIGetActive()) child->MDIRestore();
    app->SetScriptMode(0);
    // Kept only when there is a handle, so an OFF that finds none does not wipe out the one kept
    // earlier. SetMenu does not destroy the menu it replaces, so the handle stays valid for ON.
    if (menu) g_hiddenMenu = menu;
    ::SetMenu(frame->GetSafeHwnd(), nullptr);
    if (INyxMenuBar* bar = frame->GetNyxMenuBar()) bar->CreateFromMenu(nullptr, FALSE, TRUE);
    RepaintFrame(frame);
    return 1;
  }
  // Positions count from 0: a bar of 5 entries takes 0 to 4. GetMenuItemCount gives -1 on failure,
  // and every position that is not negative is then turned away here too.
  if (!menu || position < 0 || position >= ::GetMenuItemCount(menu)) return 0;
  // Deleting by position moves the later entries down: once 2 is gone, the former 3 is the new 2.
  // A script that deletes several entries should therefore start with the highest. DeleteMenu also
  // destroys the drop-down menu of the entry.
  if (Is(action, "DELETE")) ::DeleteMenu(menu, (UINT)position, MF_BYPOSITION);
  else if (Is(action, "DISABLE")) ::EnableMenuItem(menu, (UINT)position, MF_BYPOSITION | MF_GRAYED);
  else ::EnableMenuItem(menu, (UINT)position, MF_BYPOSITION | MF_ENABLED);
  app->SetMainMenuHandle(menu);
  RepaintFrame(frame);
  return 1;
}

// Removes (DELETE) an entry of a drop-down menu; DISABLE and ENABLE grey or
// enable it.
int SetMenuEntry(const char* action, int position, int subposition) {
  // The position picks the entry on the menu bar and the subposition the entry in its drop-down
  // menu, both from 0. As in SetMenuBar, a word other than DELETE and DISABLE acts as ENABLE.
  CNyxMainFrame* frame = MainFrame();
  CNyxApp* app = NyxGetApp();
  if (!frame || !app) return 0;
  HMENU menu = app->GetMainMenuHandle();
  if (!menu || position < 0 || position >= ::GetMenuItemCount(menu)) return 0;
  // GetSubMenu gives null for a bar entry that is a plain command without a drop-down menu; there
  // is nothing to change then and the result is 0.
  HMENU sub = ::GetSubMenu(menu, position);
  if (!sub || subposition < 0 || subposition >= ::GetMenuItemCount(sub)) return 0;
  if (Is(action, "DELETE")) ::DeleteMenu(sub, (UINT)subposition, MF_BYPOSITION);
  else if (Is(action, "DISABLE")) ::EnableMenuItem(sub, (UINT)subposition, MF_BYPOSITION | MF_GRAYED);
  else ::EnableMenuItem(sub, (UINT)subposition, MF_BYPOSITION | MF_ENABLED);
  app->SetMainMenuHandle(menu);
  RepaintFrame(frame);
  return 1;
}

// One row of the table that LookupScriptCommandId searches; names are matched there without regard
// to case.
struct CommandName {
  const char* name;
  // Must not be 0 in a row with a name, because the lookup returns 0 for a word that names no
  // command.
  UINT id;
};
// The commands a script may name; the last row ends the table.
constexpr CommandName kCommandNames[] = {
    {"ID_FILE_ASSOCIATE", 32018}, {"ID_FILE_BATCHCONVERSION", 32019}, {"ID_FILE_BROWSE", 32020},
    {"ID_FILE_COMPARE", 32021}, {"ID_FILE_CONVERT", 32022}, {"ID_FILE_EXIT", 32023}, {"ID_FILE_LAUNCH", 32024},
    {"ID_FILE_MAIL", 32025}, {"ID_FILE_MAIL_ROUTE", 32026}, {"ID_FILE_MARKUP", 32027}, {"ID_FILE_NEW", 57600},
    {"ID_FILE_NEXT", 32028}, {"ID_FILE_OPEN", 57601}, {"ID_FILE_OVERLAYS_MODIFY", 32029},
    {"ID_FILE_OVERLAYS_SELECT", 32030}, {"ID_FILE_PDF_PRINT", 40081}, {"ID_FILE_PREVIOUS", 32031},
    {"ID_FILE_PRINT", 57607}, {"ID_FILE_PRINT_PREVIEW", 57609}, {"ID_FILE_BATCH_PRINT", 41158},
    {"ID_FILE_PRINT_SETUP", 57606}, {"ID_FILE_PROPERTIES", 32032}, {"ID_FILE_SAVEALL", 32147},
    {"ID_FILE_SCAN_ACQUIRE", 40004}, {"ID_FILE_SCAN_SELECTSOURCE", 40003}, {"ID_HYPERLINK_BREAK", 32036},
    {"ID_HYPERLINK_EDIT", 32037}, {"ID_HYPERLINK_ESTABLISH", 32038}, {"ID_HYPERLINK_FIRE", 32039},
    {"ID_HYPERLINK_GO_BACK", 32040}, {"ID_HYPERLINK_HISTORY", 32041}, {"ID_HYPERLINK_LIST", 32042},
    {"ID_MARKUP_CONSOLIDATE", 32150}, {"ID_MARKUP_DISTANCE", 32045}, {"ID_MARKUP_EDITDIMENSION", 41091},
    {"ID_MARKUP_EDITNOTE", 40036}, {"ID_MARKUP_EDITTEXT", 40035}, {"ID_MARKUP_EXIT", 32046},
    {"ID_MARKUP_FIREHYPERLINK", 40037}, {"ID_MARKUP_INFO", 32047}, {"ID_MARKUP_LISTNOTES", 40027},
    {"ID_MARKUP_NEW", 32048}, {"ID_MARKUP_OPEN", 40038}, {"ID_MARKUP_SAVE", 32049}, {"ID_MARKUP_SAVE_AS", 32050},
    {"ID_MARKUP_SETACTIVE", 32151}, {"ID_OPTION_CFG_MAIL", 32060}, {"ID_OPTION_CFG_SCANNER", 32061},
    {"ID_OPTION_CFG_THUMBNAILS", 32062}, {"ID_OPTIONS_ALLWAYSONTOP", 32063}, {"ID_OPTIONS_CLIPBOARD", 32064},
    {"ID_OPTIONS_GENERAL", 32067}, {"ID_OPTIONS_THUMBNAILS", 32068}, {"ID_OPTIONS_TOOLBARS", 32069},
    {"ID_OPTIONS_TOOLS", 32070}, {"ID_OPTIONS3D_GENERAL", 41033}, {"ID_OPTIONS3D_TOOLS", 41032},
    {"ID_VIEW_BIRDS_EYE", 32082}, {"ID_VIEW_BLOCKS", 32083}, {"ID_VIEW_CONTENT_NEXT", 40039},
    {"ID_VIEW_CONTENT_NUMBER", 40041}, {"ID_VIEW_CONTENT_PREVIOUS", 40040}, {"ID_VIEW_DELETIONS", 40044},
    {"ID_VIEW_DRAWING_INFO_ATTS", 32118}, {"ID_VIEW_DRAWING_INFO_ENTITY", 32117},
    {"ID_VIEW_DRAWING_INFO_ENTS", 32119}, {"ID_VIEW_FLIP_HORZ_AXIS", 32084}, {"ID_VIEW_FLIP_VERT_AXIS", 32085},
    {"ID_VIEW_IMAGE_ANTIALIAS", 32088}, {"ID_VIEW_IMAGE_CONTRAST_DARK", 32089},
    {"ID_VIEW_IMAGE_CONTRAST_DARKEST", 32090}, {"ID_VIEW_IMAGE_CONTRAST_LIGHT", 32091},
    {"ID_VIEW_IMAGE_CONTRAST_NORMAL", 32092}, {"ID_VIEW_IMAGE_INVERT", 32093}, {"ID_VIEW_LAYERS", 32094},
    {"ID_VIEW_MAGNIFY", 40001}, {"ID_VIEW_MAGNIFYWND", 40002}, {"ID_VIEW_PAGE_NEXT", 32095},
    {"ID_VIEW_PAGE_NUMBER", 32096}, {"ID_VIEW_PAGE_PREVIOUS", 32097}, {"ID_VIEW_PAN", 32098},
    {"ID_VIEW_PDF_DISPLAY_BOOKMARKS", 40064}, {"ID_VIEW_PDF_DISPLAY_PAGEONLY", 40063},
    {"ID_VIEW_PDF_DISPLAY_THUMBNAILS", 40065}, {"ID_VIEW_PDF_NEXT_VIEW", 40077}, {"ID_VIEW_PDF_PAGE_FIRST", 40072},
    {"ID_VIEW_PDF_PAGE_LAST", 40075}, {"ID_VIEW_PDF_PAGE_NEXT", 40074}, {"ID_VIEW_PDF_PAGE_PREVIOUS", 40073},
    {"ID_VIEW_PDF_PAN", 40066}, {"ID_VIEW_PDF_PREVIOUS_VIEW", 40076}, {"ID_VIEW_PDF_ZOOM_FIT_BOTH", 40070},
    {"ID_VIEW_PDF_ZOOM_FIT_HORZ", 40071}, {"ID_VIEW_PDF_ZOOM_FULL_RES", 40069}, {"ID_VIEW_PDF_ZOOM_IN", 40067},
    {"ID_VIEW_PDF_ZOOM_OUT", 40068}, {"ID_VIEW_REFRESH", 32099}, {"ID_VIEW_ROTATE_CW", 32100},
    {"ID_VIEW_ROTATE_CCW", 32101}, {"ID_VIEW_VIEWPOINT", 32107}, {"ID_VIEW_VIEWS", 32108}, {"ID_VIEW_XREFS", 40034},
    {"ID_VIEW_ZOOM_BOX", 32109}, {"ID_VIEW_ZOOM_FIT_BOTH", 32110}, {"ID_VIEW_ZOOM_FIT_HORZ", 32111},
    {"ID_VIEW_ZOOM_FIT_VERT", 32112}, {"ID_VIEW_ZOOM_FULL_RES", 32113}, {"ID_VIEW_ZOOM_IN", 32114},
    {"ID_VIEW_ZOOM_OUT", 32115}, {"ID_VIEW_ZOOM_PGWIDTH", 40031}, {"ID_VIEW_ZOOM_PREVIOUS", 40030},
    {"ID_WINDOW_NEW", 57648}, {"ID_COLLAB_CREATE_PNG", 41282},
    {nullptr, 0},
};

// ALL switches the command for the whole application; another scope word switches it in the target
// view only, and gives 0 when there is no such view.
int SetCommandState(const char* action, const char* scope, UINT id) {
  // Only ENABLE switches on. DELETE therefore does the same as DISABLE here: a command is switched
  // off, and no menu entry is removed.
  BOOL enable = Is(action, "ENABLE");
  if (Is(scope, "ALL")) {
    CNyxApp* app = NyxGetApp();
    if (!app) return 0;
    app->SetCommandEnabled(id, enable);
    return 1;
  }
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  if (!view) return 0;
  view->DisableCommand(id, enable);
  return 1;
}

// Guards SetMenuBar, SetMenuEntry and SetCommandState, none of which reports an unknown action
// itself.
bool IsMenuAction(const char* word) { return Is(word, "DELETE") || Is(word, "DISABLE") || Is(word, "ENABLE"); }

// Word 0 is the command, word 1 the option and word 2 its first value, so the count of 3 makes all
// of them readable; branches that need more words check the count again. Wrong words are refused
// with a message, while a missing window, view or menu entry gives a plain 0.
int RunOption(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 3) return script.Refuse("OPTION takes a name and its values");
  const char* sub = args.words[1];
  for (const Switch& s : kSwitches)
    if (Is(sub, s.word)) {
      int on = OnOff(args.words[2]);
      if (on < 0) return script.Refuse("OPTION %s takes ON or OFF, not \"%s\"", s.word, args.words[2]);
      return SetDisplaySwitch(s.key, on);
    }
  if (Is(sub, "RASTERDISPLAY")) {
    if (!Is(args.words[2], "FIT") && !Is(args.words[2], "FULL"))
      return script.Refuse("OPTION RASTERDISPLAY takes FIT or FULL, not \"%s\"", args.words[2]);
    // Other words were refused just above, so a word that is not FIT must be FULL here.
    return SetRasterDisplay(Is(args.words[2], "FIT"));
  }
  if (Is(sub, "TOOLBAR") || Is(sub, "STATUSBAR") || Is(sub, "FLOATINGTOOLBAR")) {
    int on = OnOff(args.words[2]);
    if (on < 0) return script.Refuse("OPTION %s takes ON or OFF, not \"%s\"", sub, args.words[2]);
    CNyxMainFrame* frame = MainFrame();
    if (!frame) return 0;
    if (Is(sub, "TOOLBAR")) frame->ShowModeToolbars(on);
    else if (Is(sub, "STATUSBAR")) frame->ShowStatusBar(on != 0);
    RepaintFrame(frame);
    return 1;
  }
  if (Is(sub, "BASEFONT")) {
    // The count takes in the command and the option: OPTION BASEFONT Courier BOLD 12 has five
    // words.
    if (args.count < 5) return script.Refuse("OPTION BASEFONT takes a face, a style and a size");
    const char* style = args.words[3];
    if (!Is(style, "NORMAL") && !Is(style, "BOLD") && !Is(style, "ITALIC") && !Is(style, "BOLD-ITALIC"))
      return script.Refuse("unknown font style \"%s\"", style);
    // The range starts at 1 because GDI reads a font height of 0 as a wish for its default height.
    int size = 0;
    if (!ScriptInt(args.words[4], &size) || size < 1 || size > 1000)
      return script.Refuse("the font size must be a whole number of points from 1 to 1000");
    // With an empty face name GDI would pick some font by the other fields, so the script has to
    // name one.
    if (!*args.words[2]) return script.Refuse("no font face");
    return SetBaseFont(args.words[2], style, size);
  }
  if (Is(sub, "BGCOLOR") || Is(sub, "BGCOLOUR")) {
    int rgb[3];
    if (args.count < 5) return script.Refuse("OPTION %s takes red, green and blue", sub);
    // The three components are words 2 to 4. All are checked before anything is stored, so a bad
    // blue value does not leave a half-changed colour.
    for (int i = 0; i < 3; ++i)
      if (!ScriptInt(args.words[2 + i], &rgb[i]) || rgb[i] < 0 || rgb[i] > 255)
        return script.Refuse("colour components are whole numbers from 0 to 255, not \"%s\"", args.words[2 + i]);
    return SetBackgroundColor(rgb[0], rgb[1], rgb[2]);
  }
  if (Is(sub, "MENU")) {
    const char* action = args.words[2];
    // These two need no position; the 0 is only there to fill the argument.
    if (Is(action, "ON") || Is(action, "OFF")) return SetMenuBar(action, 0);
    if (!IsMenuAction(action)) return script.Refuse("unknown OPTION MENU word \"%s\"", action);
    // Only the form of the number is checked here. Whether the entry exists is decided in
    // SetMenuBar against the real menu, and a position out of range gives 0 rather than a refusal.
    int position = 0;
    if (args.count < 4 || !ScriptInt(args.words[3], &position))
      return script.Refuse("OPTION MENU %s takes a menu position", action);
    return SetMenuBar(action, position);
  }
  if (Is(sub, "MENUITEM")) {
    if (args.count < 5) return script.Refuse("OPTION MENUITEM takes an action and two more words");
    const char* action = args.words[2];
    if (!IsMenuAction(action)) return script.Refuse("unknown OPTION MENUITEM word \"%s\"", action);
    // The fourth word chooses between two forms. OPTION MENUITEM DISABLE ALL ID_FILE_OPEN switches
    // off command 57601, while OPTION MENUITEM DELETE 0 2 removes the third entry of the first
    // drop-down menu.
    if (Is(args.words[3], "ALL") || Is(args.words[3], "VIEW")) {
      UINT id = LookupScriptCommandId(args.words[4]);
      if (!id) return script.Refuse("\"%s\" names no command", args.words[4]);
      return SetCommandState(action, args.words[3], id);
    }
    int position = 0, subposition = 0;
    if (!ScriptInt(args.words[3], &position) || !ScriptInt(args.words[4], &subposition))
      return script.Refuse("OPTION MENUITEM takes ALL or VIEW and a command, or two menu positions");
    return SetMenuEntry(action, position, subposition);
  }
  return script.Refuse("unknown OPTION word \"%s\"", sub);
}

}  // namespace

// Names come first, then plain numbers from 1 to 31999. "id_file_open" gives 57601 and "500" gives
// 500, but "32018" gives 0: that command can be reached only by its name. A null word gives 0 as
// well, the value for "no command".
UINT LookupScriptCommandId(const char* word) {
  if (!word) return 0;
  // The walk stops at the row whose name is null, so new rows must go above it.
  for (const CommandName* row = kCommandNames; row->name; ++row)
    if (strcasecmp(row->name, word) == 0) return row->id;
  int number = 0;
  return ScriptInt(word, &number) && number > 0 && number < 32000 ? (UINT)number : 0;
}

NYX_SCRIPT_COMMAND("OPTION", RunOption);
