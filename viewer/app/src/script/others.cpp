// Script commands that bring other texts and files to the current view:
// SEARCH finds a text, OVERLAY lays another file over the drawing and
// COMPARE compares the document with another file.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxFile.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <TextSearch.h>
#include <Overlays.h>
#include <ViewHelpers.h>
#include <baseio.h>

#include <cstring>
#include <string>

#include "words.h"

namespace {

CNyxView* FileView() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() && view->GetOpenFileKind() != 0 ? view : nullptr;
}

// A raster or vector drawing.
CNyxView* DrawingView() {
  CNyxView* view = FileView();
  int kind = view ? view->GetOpenFileKind() : 0;
  return kind == 1 || kind == 2 ? view : nullptr;
}

// The path made absolute; false when it cannot be one.
bool FullPath(const char* word, std::string* out) {
  char full[MAX_PATH] = {};
  if (!word || !*word || !PAN_GetNormalizedFName(word, full, sizeof full)) return false;
  *out = full;
  return true;
}

// The text is searched from the current place with the view's own search
// settings (direction, case and whole words), as its find dialog leaves them.
int RunSearch(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2 || !*args.words[1]) return script.Refuse("SEARCH takes a text");
  if (strlen(args.words[1]) > PAN_SEARCH_MAXTEXT)
    return script.Refuse("the search text is longer than %d characters", PAN_SEARCH_MAXTEXT);
  CNyxView* view = FileView();
  if (!view) return 0;
  int kind = view->GetOpenFileKind();
  if (kind < 2 || kind > 6) return 0;
  // Drawings turn to the hit's page and frame it; tables and documents move
  // their caret to it.
  // Not found is said here, in the script's words, not in a message box.
  view->SearchText(args.words[1], view->GetFindFlags() | kFindQuiet);
  const PAN_CtlSearchInfo& record = view->GetSearchRecord();
  if (record.nFound == 1)
    CNyxApp::Report("search: \"%s\" found on page %d", args.words[1], (int)record.Hit.nPage);
  else
    script.Tell("the text was not found");
  return 1;
}

// OVERLAY path: placed by the drawings' own data; with numbers at x, y and
// scale (0, 0 and 1 for those left out).
int RunOverlay(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2 || args.count > 5) return script.Refuse("OVERLAY takes a path and x y scale at most");
  double v[3] = {0, 0, 1};
  for (int i = 2; i < args.count; ++i)
    if (!ScriptReal(args.words[i], &v[i - 2])) return script.Refuse("\"%s\" is not a number", args.words[i]);
  if (!(v[2] > 0)) return script.Refuse("the overlay scale must be above 0");
  std::string path;
  if (!FullPath(args.words[1], &path)) return script.Refuse("\"%s\" is no usable path", args.words[1]);
  CNyxView* view = DrawingView();
  if (!view || !view->m_pOverlays) return 0;
  int placeFlag = args.count == 2 ? 1 : 0;
  if (!view->m_pOverlays->AddOverlays(path.c_str(), placeFlag, v[0], v[1], v[2], 0)) {
    CNyxApp::Report("overlay: %s not added", path.c_str());
    return 0;
  }
  CNyxApp::Report("overlay: %s added", path.c_str());
  return 1;
}

// COMPARE path: a compare window of the drawing and the file (two models:
// a 3D compare).
int RunCompare(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("COMPARE takes a path");
  std::string path;
  if (!FullPath(args.words[1], &path)) return script.Refuse("\"%s\" is no usable path", args.words[1]);
  CNyxView* view = DrawingView();
  int kind = view ? view->GetFileInfo().nType : 0;
  if (kind != 1 && kind != 2) return script.Refuse("COMPARE needs an open drawing or image in front");
  CNyxFile record;
  record.m_strDMSRef = path.c_str();
  record.m_nLocal = 0;
  CNyxDMS dms;
  int fetched = dms.OpenFile(record, 0);
  if (fetched != 0 && fetched != 2) return script.Refuse("\"%.200s\" cannot be opened to compare", path.c_str());
  LPCSTR other = record.m_strPath.IsEmpty() ? path.c_str() : (LPCSTR)record.m_strPath;
  // Two models are compared in 3D.
  int mode = view->Is3D() && IsModelFile(other) ? 1 : 0;
  if (!view->OpenCompare(other, mode)) {
    CNyxApp::Report("compare: %s: no compare window", path.c_str());
    return 0;
  }
  CNyxApp::Report("compare: %s", path.c_str());
  return 1;
}

}  // namespace

NYX_SCRIPT_COMMAND("SEARCH", RunSearch);
NYX_SCRIPT_COMMAND("OVERLAY", RunOverlay);
NYX_SCRIPT_COMMAND("COMPARE", RunCompare);
