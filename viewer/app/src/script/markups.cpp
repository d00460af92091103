// Script commands of markups, drawing add-ins, tools and exports: MARKUP,
// MARKUPSETACTIVE, MARKUPQUIT, DWGACC, TOOL, EXPORTEDABOM, EXPORTMASSPROP,
// EXPORT3DBOM and INTERNAL.
#include <DOLVControl.h>
#include <EcadBom.h>
#include <EcadLogic.h>
#include <MarkupView.h>
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxMarkupControl.h>
#include <NyxScript.h>
#include <NyxScriptTargets.h>
#include <NyxTools.h>
#include <baseio.h>
#include <notelib/mrkprotocol.h>
#include <stringutils.h>

#include <cstring>
#include <string>

#include "words.h"

// INTERNAL MEASURE3D (measure3d.cpp).
int RunInternalMeasure3D(CNyxScript& script, ScriptArgs& args, int first);
// INTERNAL TOOL3D (tools3d.cpp).
int RunInternalTool3D(CNyxScript& script, ScriptArgs& args, int first);

namespace {

// Turns script words into markup, add-in, tool and export work on the view a script targets. The
// Run functions read and check the words, then hand over to an operation that looks up the view
// and document itself and answers 0 when it cannot go on. Markup state lives in the document's
// markup control: while there is none, OpenMarkup starts markup mode, and once there is one it
// loads into it. The ECAD and mass property exports prefer a callback installed in the shared
// NyxScriptTargets and fall back to their built-in way when it is empty.
CNyxView* TargetView() { return dynamic_cast<CNyxView*>(GetScriptTargetView(1)); }

// The target view with an engine control and a file shown; null otherwise.
CNyxView* LoadedTargetView() {
  // Kind 0 counts as no file shown. The markup operations start from this stricter view, while the
  // add-in, tool and export operations take TargetView and make their own checks.
  CNyxView* view = TargetView();
  if (!view || !view->GetViewControl() || view->GetOpenFileKind() == 0) return nullptr;
  return view;
}

// Null goes in and comes out, also for a view without a document, because the cast of a null
// pointer is null. Callers can therefore test the document alone and have the view covered too.
CNyxDoc* DocOf(CView* view) { return view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr; }

// The control belongs to the document rather than the view. A null answer also stands for "no
// markup open", which QuitMarkup and SetActiveMarkupByName rely on.
CMarkupControl* MarkupControlOf(CView* view) {
  CNyxDoc* doc = DocOf(view);
  return doc ? doc->GetMarkupControl() : nullptr;
}

CNyxMainFrame* MainFrame() { return dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd()); }

// SendMessage returns only after the frame has handled the command, so a script's next step sees
// its effect. Without a frame window nothing is sent.
void SendFrameCommand(UINT id) {
  CNyxMainFrame* frame = MainFrame();
  if (frame && frame->GetSafeHwnd()) frame->SendMessage(WM_COMMAND, id);
}

// The markup path of a name: a document-management name or an existing file
// as it stands; a name with an extension in the markup folder; any other
// name is the extension of the document's base name there. Folder parts of
// the name never lead out of the markup folder.
CString MarkupPathOf(CNyxDoc* doc, LPCSTR name, bool* documentManaged) {
  *documentManaged = strncmp(name, "::ODMA", 6) == 0;
  // The flag is set before this return, so the caller can tell the two untouched cases apart: true
  // for a document-management name, false for an existing file.
  if (*documentManaged || direct_f(name) == 1) return name;
  char file[MAX_PATH] = {}, extension[MAX_PATH] = {}, out[MAX_PATH] = {};
  PANsplitpath(name, nullptr, nullptr, file, extension);
  CNyxApp* app = NyxGetApp();
  CString folder = app ? app->GetMarkupFolder(doc->GetFileFolder()) : doc->GetFileFolder() + "nyxred";
  // For a document with base name part, the name r1 has no extension and gives part with the
  // extension r1. The name check.r1 has both pieces and keeps its own base name. The drive and
  // folder were dropped by the null arguments of the split above.
  if (*file && *extension) PANmakepath(out, nullptr, folder, file, extension);
  else PANmakepath(out, nullptr, folder, doc->GetFileBaseName(), CString(file) + extension);
  return out;
}

// Opens the markup files in a view outside markup mode: the control is made
// and the files loaded, the first one active.
int OpenMarkupFiles(CMarkupView* view, CNyxMarkupFile* file) {
  // An existing control is reused. The later answer 1 means that there is a control and a load was
  // tried, not that a markup came in, so OpenMarkup counts the markups afterwards.
  if (!view->GetNyxMarkupControl() && !view->CreateMarkupControl()) return 0;
  view->LoadMarkupFile(file, TRUE);
  CNyxMarkupControl* markup = view->GetNyxMarkupControl();
  // Index 0 exists only when the load brought at least one markup, hence the count before it is
  // made active.
  if (markup && markup->GetMarkupCount() > 0) {
    markup->SetActiveMarkup(0);
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 1);
  }
  return 1;
}

// The toolbars and menus follow markup mode.
void RefreshModeBars() {
  // Call this after the mode has changed, since the bars are rebuilt from the state at the time of
  // the call. OpenMarkup needs it both after a successful start and after backing out of an empty
  // one.
  CNyxMainFrame* frame = MainFrame();
  CNyxApp* app = NyxGetApp();
  if (!frame || !app || !frame->GetSafeHwnd()) return;
  frame->ApplyModeToolbars(app->GetActiveDocType());
  frame->UpdateMenuState();
}

// The name of the active markup: its file's extension.
CString ActiveMarkupName(CMarkupControl* markup) {
  // A control of another class, or one with no active markup, gives an empty name. That can't
  // match in SetActiveMarkupByName, which turns empty names away first.
  auto* files = dynamic_cast<CNyxMarkupControl*>(markup);
  CNyxMarkupFile* active = files ? files->GetActiveMarkup() : nullptr;
  return active ? active->GetExtension() : CString();
}

// Numbers of the command from word first on; FALSE when there are fewer.
bool ReadPoints(ScriptArgs& args, int first, int count, double* values) {
  // The command word itself is counted: DWGACC LIST reads four numbers from word 3, so it needs
  // args.count of at least 7.
  if (args.count < first + count) return false;
  for (int i = 0; i < count; ++i) values[i] = PAN_atof(args.words[first + i]);
  return true;
}

// ---- the commands -----------------------------------------------------------------------------

int RunMarkup(CNyxScript& script, ScriptArgs& args) {
  // A missing name stays null, which OpenMarkup takes as a request for plain markup mode. The
  // flags become 1 only for a word that reads as 1, so "MARKUP r1 0 1" passes 0 and 1, and
  // left-out flags are 0.
  LPCSTR name = args.count >= 2 ? args.words[1] : nullptr;
  int first = args.count >= 3 && PAN_atoi(args.words[2]) == 1 ? 1 : 0;
  int second = args.count >= 4 && PAN_atoi(args.words[3]) == 1 ? 1 : 0;
  return script.OpenMarkup(name, first, second);
}

int RunMarkupSetActive(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("MARKUPSETACTIVE needs the markup's name");
  return script.SetActiveMarkupByName(args.words[1]);
}

int RunMarkupQuit(CNyxScript& script, ScriptArgs&) { return script.QuitMarkup(); }

int RunDwgAcc(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2) return script.Refuse("DWGACC needs ATT, INFO or LIST");
  const char* sub = args.words[1];
  // The number is an index into the library and procedure tables of RunDrawingAddIn, so the order
  // here and there must stay the same.
  int which = Is(sub, "ATT") ? 0 : Is(sub, "INFO") ? 1 : Is(sub, "LIST") ? 2 : -1;
  if (which < 0) return script.Refuse("DWGACC %.40s: not ATT, INFO or LIST", sub);
  LPCSTR entity = args.count >= 3 ? args.words[2] : nullptr;
  // The request holds two points of three numbers each. Elements 2 and 5, the third number of each
  // point, stay 0: "DWGACC LIST e 0 0 10 5" gives 0 0 0 10 5 0.
  double request[6] = {};
  bool withRequest;
  if (which == 2) {
    double p[4];
    withRequest = ReadPoints(args, 3, 4, p);
    request[0] = p[0], request[1] = p[1], request[3] = p[2], request[4] = p[3];
  } else {
    // ATT and INFO take a single point, which is written as both points of the request: 7 3
    // becomes 7 3 0 7 3 0.
    double p[2];
    withRequest = ReadPoints(args, 3, 2, p);
    request[0] = request[3] = p[0];
    request[1] = request[4] = p[1];
  }
  // Left-out points are passed as null, not as zeros, so that the add-in doesn't take them for a
  // request at the origin.
  return script.RunDrawingAddIn(which, entity, withRequest ? request : nullptr);
}

int RunTool(CNyxScript& script, ScriptArgs& args) {
  if (args.count < 2 || !Is(args.words[1], "RUN")) return script.Refuse("TOOL knows only RUN");
  if (args.count != 3) return script.Refuse("TOOL RUN takes one library name");
  return script.RunToolByName(args.words[2]);
}

int RunExportEcadBom(CNyxScript& script, ScriptArgs& args) {
  // "=" separates words: the options come back whole by joining the words
  // after the file with it ("FORMAT=csv|Scope=ED" is cut into three).
  CString options;
  for (int i = 2; i < args.count; ++i) options += CString(i > 2 ? "=" : "") + args.words[i];
  return script.ExportEcadBom(args.count >= 2 ? args.words[1] : nullptr, options);
}

int RunExportMassProperties(CNyxScript& script, ScriptArgs& args) {
  if (args.count != 2) return script.Refuse("EXPORTMASSPROP takes one file name");
  return script.ExportMassProperties(args.words[1]);
}

int RunExport3DBom(CNyxScript&, ScriptArgs& args) {
  return args.count >= 2 ? ExportActive3DBom(args.words[1]) : 0;
}

// MEASURE3D and TOOL3D are tested before the word count because they take varying numbers of
// words. The 1 passed on is the index of their own word, from which the handler counts its words.
int RunInternal(CNyxScript& script, ScriptArgs& args) {
  if (args.count >= 2 && Is(args.words[1], "MEASURE3D")) return RunInternalMeasure3D(script, args, 1);
  if (args.count >= 2 && Is(args.words[1], "TOOL3D")) return RunInternalTool3D(script, args, 1);
  if (args.count != 3 || !Is(args.words[1], "SETDOCTYPE"))
    return script.Refuse("INTERNAL knows only SETDOCTYPE with one type, MEASURE3D and TOOL3D");
  return script.SetDocumentType(args.words[2]);
}

}  // namespace

// ---- operations -------------------------------------------------------------------------------

int CNyxScript::OpenMarkup(LPCSTR name, int firstFlag, int secondFlag) {
  CNyxView* view = LoadedTargetView();
  CNyxDoc* doc = DocOf(view);
  // A null view has already given a null document, so IsMarkupAllowed is reached only with a view.
  if (!doc || !view->IsMarkupAllowed()) return 0;
  CMarkupControl* markup = doc->GetMarkupControl();
  auto* markupView = dynamic_cast<CMarkupView*>(view);
  if (!name || !*name) {
    // Without a name the command can only start markup mode. When a markup control is already
    // there, nothing is left to do and the answer is 0.
    if (markup) return 0;
    SendFrameCommand(ID_MARKUP_ENTER);
    return 1;
  }

  bool documentManaged = false;
  CString path = MarkupPathOf(doc, name, &documentManaged);
  const CNyxFile& own = doc->GetFileRecord();
  CNyxMarkupFile file;
  file.m_strDMSLibrary = own.m_strDMSLibrary;
  file.m_strPath = path;
  file.m_nPlainFile = documentManaged ? 0 : 1;
  file.m_nKind = CNyxMarkupFile::kMarkupKind;
  // This points at the document's own record, so the document must outlive the use of this entry.
  file.m_pDocFile = &own;

  if (!own.m_nLocal) {
    // A fetched document: its markup is fetched through the same library.
    CNyxFile record;
    record.m_strDMSLibrary = own.m_strDMSLibrary;
    record.m_strDMSRef = path;
    // A plain path marks the record as local; a document-management name marks it as one that is
    // not.
    record.m_nLocal = file.m_nPlainFile;
    record.m_nDMSMode = CNyxMarkupFile::kMarkupKind;
    record.m_pDMSContext = const_cast<CNyxFile*>(&own);
    CNyxDMS dms;
    // The open works on the record itself, whose path is read afterwards as the place of the local
    // copy. A failure leaves here before any control is made, so the markup state stays as it was.
    if (dms.OpenFile(record, 0) != 0) return 0;
    file.m_strLocalPath = record.m_strPath;
    dms.SetInfo36(own);
  }

  if (!markup) {
    if (!markupView || !OpenMarkupFiles(markupView, &file)) return 0;
    CMarkupControl* opened = doc->GetMarkupControl();
    if (opened && opened->GetMarkupCount() == 0) {
      // The markup could not be read (its load says why): no empty markup
      // mode stays behind.
      markupView->EndMarkupMode(FALSE);
      RefreshModeBars();
      return 0;
    }
    RefreshModeBars();
  } else if (markupView) {
    // The second flag counts only here, where markups may already be loaded. The first load in
    // OpenMarkupFiles passes TRUE whatever the script said.
    markupView->LoadMarkupFile(&file, secondFlag);
    markupView->Invalidate(TRUE);
  }
  // Fetched again because the pointer from the start is still null when this call created the
  // control.
  markup = doc->GetMarkupControl();
  if (firstFlag && markup) {
    int32_t locked = 1;
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
  }
  return 1;
}

int CNyxScript::SetActiveMarkupByName(LPCSTR name) {
  CNyxView* view = LoadedTargetView();
  CMarkupControl* markup = MarkupControlOf(view);
  if (!markup || !name || !*name) return 0;
  // Only the active markup's name can be read, so the search has to activate each one in turn. The
  // index is kept to put the user's choice back when no name matches; on a match the found markup
  // simply stays active.
  int before = markup->GetActiveMarkupIndex();
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    markup->SetActiveMarkup(i);
    if (ActiveMarkupName(markup).CompareNoCase(name) == 0) return 1;
  }
  markup->SetActiveMarkup(before);
  return 0;
}

int CNyxScript::QuitMarkup() {
  CNyxView* view = LoadedTargetView();
  if (!MarkupControlOf(view)) return 0;
  SendFrameCommand(ID_MARKUP_EXIT);
  return 1;
}

int CNyxScript::RunDrawingAddIn(int which, LPCSTR entity, const double* request) {
  static const char* const kLibraries[] = {"blockattr.dll", "entinfo.dll", "entlister.dll"};
  static const char* const kProcedures[] = {"GET_BLOCK_ATTRIBUTE", "GET_ENTITY_INFO", "LIST_ENTITIES"};
  // Both tables are indexed by the same number, so this check guards both lookups.
  if (which < 0 || which > 2) return 0;
  CNyxView* view = TargetView();
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  CNyxDoc* doc = DocOf(view);
  if (!control || !doc) return 0;
  // The view's own operation, as its menu commands use it: the library is
  // taken from the program's folder only, never from a search path.
  int answer = view->RunDrawingInfoAddIn(kLibraries[which], kProcedures[which], reinterpret_cast<LPARAM>(entity),
                                         reinterpret_cast<LPARAM>(request));
  // Only -1 counts as failure. Other answers of the add-in, 0 included, make the command succeed.
  return answer == -1 ? 0 : 1;
}

int CNyxScript::RunToolByName(LPCSTR library) {
  CNyxView* view = TargetView();
  if (!view) return 0;
  // A negative index means that no tool has this name. Otherwise the tool's own answer becomes the
  // command's answer.
  int index = FindToolDLLByName(library);
  if (index < 0) return 0;
  // Plain files have no document-management information to pass on.
  return RunToolDLLByIndex(index);
}

int CNyxScript::ExportEcadBom(LPCSTR file, LPCSTR options) {
  CNyxView* view = TargetView();
  if (!view) return 0;
  NyxEcadBomExport request;
  request.file = file ? file : "";
  bool format = false, scope = false, attributes = false;
  CStringArray items;
  CStringUtils::SplitString(options ? options : "", "|", items);
  for (int i = 0; i < items.GetSize(); ++i) {
    CString item = items[i];
    CString lower = item;
    lower.MakeLower();
    // Keys are compared in lower case, but values are cut from the original text so that attribute
    // names keep their case. The first use of a key wins, and unknown items are passed over.
    // "FORMAT=csv|Scope=ED" gives format CSV and scope 1; a scope other than ed gives 0.
    if (!format && lower.Left(7) == "format=") {
      format = true;
      request.format = item.Mid(7);
      request.format.MakeUpper();
    } else if (!scope && lower.Left(6) == "scope=") {
      scope = true;
      request.scope = lower.Mid(6) == "ed" ? 1 : 0;
    } else if (!attributes && lower.Left(11) == "attributes=") {
      attributes = true;
      request.attributes = item.Mid(11);
    }
  }
  // An installed exporter gets the request even when the file name is empty; the check for a name
  // applies to the built-in export only.
  auto& exporter = GetNyxScriptTargets().exportEcadBom;
  if (exporter) return exporter(view, request) ? 1 : 0;
  CEcadLogic* logic = view->GetEcadLogic();
  if (!logic || request.file.IsEmpty()) {
    CNyxApp::Report("script: EXPORTEDABOM needs an ECAD view and a file");
    return 0;
  }
  if (ExportEcadBomPdx(logic, (LPCSTR)request.file, (LPCSTR)request.format, request.scope == 1,
                       (LPCSTR)request.attributes))
    return 1;
  CNyxApp::Report("script: EXPORTEDABOM could not write \"%s\"", (LPCSTR)request.file);
  return 0;
}

int CNyxScript::ExportMassProperties(LPCSTR file) {
  CNyxView* view = TargetView();
  if (!view || !view->Is3D()) return 0;
  auto& exporter = GetNyxScriptTargets().exportMassProperties;
  // With a callback installed the reason text below is not used: its answer is just reduced to 1
  // or 0.
  if (exporter) return exporter(view, file) ? 1 : 0;
  CString why;
  if (view->SaveMassPropertiesReport(file, &why)) return 1;
  return Fail("the mass properties were not written: %s", (LPCSTR)why);
}

int ExportActive3DBom(LPCSTR path) {
  // The view of the view document in the active child window.
  CMDIChildWnd* child = GetScriptActiveChild();
  // This goes by the active child window instead of the script's target view, and the view is then
  // looked up from the document. A missing child, document or view gives 0.
  auto* doc = child ? dynamic_cast<CNyxDoc*>(child->GetActiveDocument()) : nullptr;
  CNyxView* view = doc ? FindNyxViewOfDoc(doc) : nullptr;
  return view ? view->Export3DBom(path) : 0;
}

int CNyxScript::SetDocumentType(LPCSTR type) {
  CNyxDoc* doc = DocOf(TargetView());
  // PNGRENDITION is the one type accepted. It sets a mark on the document, and nothing in this
  // operation clears it.
  if (!doc || !Is(type, "PNGRENDITION")) return 0;
  doc->m_nPngRendition = 1;
  return 1;
}

// ---- requests that wait for their subsystem ---------------------------------------------------

NyxScriptTargets& GetNyxScriptTargets() {
  // A local static is made on the first call, so the function can be used during the start-up of
  // other static objects. The reference lets a subsystem install its callbacks in the one shared
  // object.
  static NyxScriptTargets targets;
  return targets;
}

std::vector<CString>& GetNyxWaitingRequests() {
  static std::vector<CString> requests;
  return requests;
}

void NyxKeepWaitingRequest(LPCSTR request, LPCSTR waitsFor) {
  // The request is stored before it is reported, in order of arrival, and a null one is kept as an
  // empty string.
  GetNyxWaitingRequests().push_back(request ? request : "");
  CNyxApp::Report("script: %s kept: it waits for %s", request ? request : "", waitsFor ? waitsFor : "?");
}

// The handlers sit in the unnamed namespace and can be named only in this source, so they are tied
// to their command words here.
NYX_SCRIPT_COMMAND("MARKUP", RunMarkup);
NYX_SCRIPT_COMMAND("MARKUPSETACTIVE", RunMarkupSetActive);
NYX_SCRIPT_COMMAND("MARKUPQUIT", RunMarkupQuit);
NYX_SCRIPT_COMMAND("DWGACC", RunDwgAcc);
NYX_SCRIPT_COMMAND("TOOL", RunTool);
NYX_SCRIPT_COMMAND("EXPORTEDABOM", RunExportEcadBom);
NYX_SCRIPT_COMMAND("EXPORTMASSPROP", RunExportMassProperties);
NYX_SCRIPT_COMMAND("EXPORT3DBOM", RunExport3DBom);
NYX_SCRIPT_COMMAND("INTERNAL", RunInternal);
