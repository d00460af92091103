// Script commands that move through the pages of the current document: by
// number, next and previous, and by the title of a bookmark.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <baseio.h>

#include <strings.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "words.h"

namespace {

// The target view when it shows a file.
CNyxView* ViewWithFile() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() && view->GetOpenFileKind() != 0 ? view : nullptr;
}

// Direction 0 goes to the given page; 1 and -1 step forward and back, and callers then pass page
// 0. The report asks the control after the move, so it tells the page really shown.
int GoToPage(CNyxView* view, int direction, int page, BOOL reload) {
  view->SetPage(direction, page, reload, TRUE);
  CDOLVControl* control = view->GetViewControl();
  CNyxApp::Report("page: %u of %d", control->GetPage(), control->GetNumPages());
  return 1;
}

int GoToPage(int direction, int page) {
  CNyxView* view = ViewWithFile();
  return view ? GoToPage(view, direction, page, FALSE) : 0;
}

int RunPage(CNyxScript& script, ScriptArgs& args) {
  int page = 0;
  if (args.count < 2 || !ScriptInt(args.words[1], &page)) return script.Refuse("PAGE takes a page number");
  CNyxView* view = ViewWithFile();
  if (!view) return 0;
  // The number is checked against the document before the view moves: in a document of 7 pages
  // both PAGE 0 and PAGE 8 fail with a message. When the count cannot be had, the view stays where
  // it is.
  int count = 0;
  try {
    count = view->GetViewControl()->GetNumPages();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return script.Fail("the document does not tell its pages");
  }
  if (page < 1 || page > count)
    return script.Fail("there is no page %d: the document has %d page%s", page, count, count == 1 ? "" : "s");
  return GoToPage(view, 0, page, FALSE);
}
int RunPageNext(CNyxScript&, ScriptArgs&) { return GoToPage(1, 0); }
int RunPagePrevious(CNyxScript&, ScriptArgs&) { return GoToPage(-1, 0); }

// The first bookmark with the title decides: only a page target is followed.
int RunPageTitle(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("PAGETITLE takes a bookmark title");
  CNyxView* view = ViewWithFile();
  if (!view) return 0;
  CDOLVControl* control = view->GetViewControl();
  std::vector<PAN_BOOKMARK> marks;
  try {
    // The first call, without a buffer, only asks for the number of bookmarks; the second fills a
    // buffer of that size.
    int count = (int)control->GetBookmarks(nullptr, 0);
    if (count <= 0) return 0;
    marks.resize((size_t)count);
    control->GetBookmarks(marks.data(), count);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 0;
  } catch (std::bad_alloc&) {
    return 0;
  }
  for (const PAN_BOOKMARK& mark : marks) {
    char title[260] = {};
    // Script words are compared as ANSI text. A title that cannot be converted, such as one too
    // long for the buffer, is passed over and the search goes on.
    if (!::WideCharToMultiByte(CP_ACP, 0, mark.szName, -1, title, sizeof title, nullptr, nullptr)) continue;
    title[sizeof title - 1] = 0;
    if (strcasecmp(title, args.words[1]) != 0) continue;
    // The length is bounded by the field, so a target that fills it without a closing zero is
    // still read correctly.
    std::string target(mark.szTarget, strnlen(mark.szTarget, sizeof mark.szTarget));
    size_t equals = target.find('=');
    // The target has the form name=value: with "PAGE=12" the name ends at index 4 and the view
    // goes to page 12. Another name, or no "=", ends the command with 0.
    if (equals == std::string::npos || strcasecmp(target.substr(0, equals).c_str(), "PAGE") != 0) return 0;
    return GoToPage(view, 0, std::atoi(target.c_str() + equals + 1), TRUE);
  }
  return 0;
}

}  // namespace

NYX_SCRIPT_COMMAND("PAGE", RunPage);
NYX_SCRIPT_COMMAND("PAGE-NEXT", RunPageNext);
NYX_SCRIPT_COMMAND("PAGE-PREV", RunPagePrevious);
NYX_SCRIPT_COMMAND("PAGETITLE", RunPageTitle);
