// The compare control's engine-window registry, template and document: the
// engine windows of the 2D and 3D modes, opening a file into a side with its
// display settings, the 3D opens and the document password loop.
#include "CompareXView.h"

#include <ComDocSides.h>

#include <PasswordDlg.h>
#include <baseio.h>
#include <profileutils.h>
#include <uilang.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace nyxcomparex {

namespace {

// Built on first use and shared by all compare controls in the module. The entries sit in a
// vector, so adding or removing one can move the others.
std::vector<EngineWindowEntry>& Registry() {
  static std::vector<EngineWindowEntry> entries;
  return entries;
}

// Destroys and deletes an engine window of the document, dropping its entry.
void DropWindow(CComControl*& control, ::CComView* view) {
  // Done first, while the control still exists and can give its handle; afterwards the entry could
  // no longer be found by window.
  if (control) UnregisterEngineWindow(control->GetSafeHwnd());
  DropCompareSide(control, view);
}

// The engine shows nothing yet because the file wants its password (an open
// protected document keeps the hint).
bool NeedsPassword(const PAN_CtlFileInfo& info) { return (info.dwHints & PAN_HINT_PASSWORD) && info.nType == 0; }

// Only an existing regular file opens: anything else (a folder, a pipe, a
// device) would leave the engine waiting on it or fail inside it.
bool IsOpenableFile(LPCSTR path) {
  // The error_code form reports a failed lookup as false instead of throwing. Null and empty paths
  // are turned away before either file test sees them.
  std::error_code error;
  return path && *path && direct_f(path) == 1 && std::filesystem::is_regular_file(path, error);
}

}  // namespace

// ---- registry -------------------------------------------------------------------------------------

void RegisterEngineWindow(HWND window, CComView* view, ICompareXOwner* owner) {
  // Duplicates aren't checked: with two entries for one window FindEngineWindow would return the
  // older. CreateResultWindow therefore unregisters the old result before it registers the new
  // one.
  if (window) Registry().push_back({window, view, owner});
}

void UnregisterEngineWindow(HWND window) {
  if (!window) return;
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [window](const EngineWindowEntry& e) { return e.window == window; }),
          r.end());
}

void UnregisterOwner(ICompareXOwner* owner) {
  // Windows may be registered with a null owner, when the view has none. Without this return a
  // null argument would match and remove all of those.
  if (!owner) return;
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [owner](const EngineWindowEntry& e) { return e.owner == owner; }),
          r.end());
}

// The pointer leads into the registry's vector and holds until the next registration or removal,
// so use it at once and don't store it.
const EngineWindowEntry* FindEngineWindow(HWND window) {
  for (const EngineWindowEntry& e : Registry())
    if (e.window == window) return &e;
  return nullptr;
}

size_t EngineWindowCount() { return Registry().size(); }

LRESULT CALLBACK EngineWindowNotifyProc(HWND window, UINT code, WPARAM w, LPARAM l) {
  // The engine calls from inside its window procedure: nothing may escape.
  try {
    // The callback gets a bare handle. The permanent map gives the control object without making a
    // temporary one, and the registry gives the view to tell. Notifications sent while a window is
    // still being created find no entry yet, because CreateCompareWindows registers it afterwards,
    // and are dropped.
    auto* control = dynamic_cast<CComControl*>(CWnd::FromHandlePermanent(window));
    const EngineWindowEntry* entry = FindEngineWindow(window);
    if (control && entry && entry->view) entry->view->OnControlNotify(control, code, w, l);
  } catch (...) {
  }
  return 0;
}

// ---- template -------------------------------------------------------------------------------------

CCompareXDocTemplate::CCompareXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view,
                                           ICompareXOwner* owner)
    : CSingleDocTemplate(id, doc, frame, view), m_pOwner(owner) {}

namespace {
// The framework's message when the control's document or frame cannot be
// made; the control then has no frame.
void ReportNoDocument() {
  CString text;
  // The literal stands in when the module has no such string resource, so the message box isn't
  // left empty.
  if (!text.LoadString(AFX_IDP_FAILED_TO_CREATE_DOC)) text = "Failed to create empty document.";
  AfxMessageBox(text, MB_OK);
}
}  // namespace

CDocument* CCompareXDocTemplate::CreateNewDocument() {
  // The base does the work; the override adds the message and still hands back null, so the caller
  // sees the failure as well.
  CDocument* doc = CSingleDocTemplate::CreateNewDocument();
  if (!doc) ReportNoDocument();
  return doc;
}

CFrameWnd* CCompareXDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CFrameWnd* frame = MakeFrame(doc, other);
  if (!frame) ReportNoDocument();
  return frame;
}

CFrameWnd* CCompareXDocTemplate::MakeFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CCompareXMainFrm*>(object);
  // An object of another class is deleted, as nothing else owns it yet; deleting null is harmless
  // when creation itself failed.
  if (!frame) {
    delete object;
    return nullptr;
  }
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  // Set before LoadFrame, since the window, its toolbars and its view are made inside that call
  // and may need the owner.
  frame->m_pOwnerCtrl = m_pOwner;
  CWnd* parent = m_pOwner ? m_pOwner->GetControlWindow() : nullptr;
  // A frame whose creation fails can delete itself inside LoadFrame. Its destructor then sets this
  // local through m_pGone, which tells the code below without touching the dead object.
  bool gone = false;
  frame->m_pGone = &gone;
  const BOOL loaded = frame->LoadFrame(m_nIDResource, WS_CHILD, parent, &context);
  if (gone) return nullptr;
  // The flag lives on this stack frame, so the pointer must be cleared before returning or the
  // destructor would later write to a dead local.
  frame->m_pGone = nullptr;
  if (!loaded) {
    // With a window, destroying it also ends the object; without one the object has to be deleted
    // directly.
    if (frame->m_hWnd)
      frame->DestroyWindow();
    else
      delete frame;
    return nullptr;
  }
  return frame;
}

// ---- document ---------------------------------------------------------------------------------------

CObject* CComDoc::CreateObject() { return new CComDoc; }
// Written out by hand so that the template can create the class through its runtime record. The
// name carries the namespace, which keeps it apart from the desktop class of the same name.
const CRuntimeClass CComDoc::classCComDoc = {"nyxcomparex::CComDoc", sizeof(CComDoc), 0xFFFF, &CComDoc::CreateObject,
                                             RUNTIME_CLASS(CDocument)};
CRuntimeClass* CComDoc::GetRuntimeClass() const { return const_cast<CRuntimeClass*>(&classCComDoc); }

CComDoc::CComDoc() = default;
// Covers controls still left when the document goes. GetComView may find no view by then, and
// DestroyControls passes on that null.
CComDoc::~CComDoc() { DestroyControls(); }

CComView* CComDoc::GetComView() const {
  CComView* found = nullptr;
  auto* self = const_cast<CComDoc*>(this);
  for (POSITION p = self->GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CComView*>(self->GetNextView(p))) found = v;
  return found;
}

BOOL CComDoc::Is3DMode() const {
  // The mode belongs to the template, not the document. A document without this kind of template
  // counts as 2D.
  auto* t = dynamic_cast<CCompareXDocTemplate*>(GetDocTemplate());
  return t && t->m_b3D;
}

ICompareXOwner* CComDoc::Owner() const {
  CComView* view = GetComView();
  return view ? view->GetOwner() : nullptr;
}

std::string CComDoc::NamePart(LPCSTR path) {
  if (!path || !*path) return std::string();
  std::string p = path;
  // Both separators are accepted. A folder path is cut first, then a bare drive prefix:
  // "C:\a\b.dwg" gives "b.dwg" and so does "C:b.dwg". A path ending in a separator gives an empty
  // name.
  size_t cut = p.find_last_of("/\\");
  if (cut != std::string::npos) p.erase(0, cut + 1);
  if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
  return p;
}

BOOL CComDoc::OnOpenDocument(LPCSTR) {
  // The path is ignored because files reach the sides through OpenSideFile and the two 3D opens.
  // This call just renews the view's 3D helpers, dropping the old ones before making new ones.
  if (CComView* view = GetComView()) {
    view->DestroyModelTreePane();
    view->Delete3DHelpers();
    view->Create3DHelpers();
  }
  return TRUE;
}

void CComDoc::OnCloseDocument() {
  // Must come before the base call, which closes the frames and their views and may delete this
  // document.
  if (CComView* view = GetComView()) {
    view->DestroyModelTreePane();
    view->Delete3DHelpers();
  }
  CDocument::OnCloseDocument();
}

BOOL CComDoc::CreateControls(::CComView* view) {
  auto* own = dynamic_cast<CComView*>(view);
  return own ? CreateCompareWindows(own) : FALSE;
}

BOOL CComDoc::CreateCompareWindows(CComView* view) {
  if (!view || !GetDocTemplate()) return FALSE;
  ICompareXOwner* owner = view->GetOwner();
  if (Is3DMode()) {
    // One control holds both models in 3D, so there is no second side and no result window; m_p3D
    // is the one window to register.
    if (!CreateCompareModelSide(m_p3D, view, EngineWindowNotifyProc, nullptr)) return FALSE;
    RegisterEngineWindow(m_p3D->GetSafeHwnd(), view, owner);
    SetBackgroundColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLOR3DOPTION", 0xC0C0C0));
    return CreateCompareCaptionWindows(m_pWindows, view, true);
  }
  if (!CreateCompareFileSides(m_pFirst, m_pSecond, view, EngineWindowNotifyProc, nullptr)) return FALSE;
  // Needs m_pFirst, so it follows the two file sides. It registers its own window, which is why
  // only those two are registered below.
  if (!CreateResultWindow()) return FALSE;
  RegisterEngineWindow(m_pFirst->GetSafeHwnd(), view, owner);
  RegisterEngineWindow(m_pSecond->GetSafeHwnd(), view, owner);
  SetBackgroundColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLOR", 0xC0C0C0));
  const BOOL highlight = CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) != 0;
  for (CComControl* c : {m_pFirst, m_pSecond, m_pResult}) c->EnableModes(kModeHighlightSelection, highlight);
  return TRUE;
}

BOOL CComDoc::CreateResultWindow() {
  CComView* view = GetComView();
  if (!view || !m_pFirst) return FALSE;
  // On a rebuild the old window's entry goes first, while m_pResult still has the old handle.
  if (m_pResult) UnregisterEngineWindow(m_pResult->GetSafeHwnd());
  if (!RebuildResultSide(m_pResult, m_pFirst, view, EngineWindowNotifyProc)) return FALSE;
  RegisterEngineWindow(m_pResult->GetSafeHwnd(), view, view->GetOwner());
  return TRUE;
}

BOOL CComDoc::DestroyControls() {
  // DropWindow is passed in so that a side is also taken out of the registry when it is destroyed.
  DestroyCompareSides(GetComView(), m_pResult, m_pFirst, m_pSecond, m_p3D, m_pWindows, DropWindow);
  return TRUE;
}

// ---- colours ------------------------------------------------------------------------------------------

void CComDoc::ApplyColours(CComControl* window, COLORREF colour) { SetCompareSideColours(window, colour, Is3DMode()); }

void CComDoc::SetBackgroundColor(COLORREF colour) {
  if (Is3DMode()) {
    ApplyColours(m_p3D, colour);
  } else {
    for (CComControl* c : {m_pFirst, m_pSecond, m_pResult}) ApplyColours(c, colour);
  }
  // Kept for ApplyFileSettings, which hands it to the side again after a file is opened.
  m_crBackground = colour;
}

// ---- opening ------------------------------------------------------------------------------------------

BOOL CComDoc::OpenFileIntoSide(LPCSTR path, CComControl* control, BOOL synchronise, BOOL reset, int) {
  return OpenSideFile(path, control, nullptr, synchronise, reset);
}

BOOL CComDoc::OpenSideFile(LPCSTR path, CComControl* target, CComControl* source, BOOL align, BOOL refresh) {
  CComView* view = GetComView();
  // A null target means the active side; with no view or no active side the open fails.
  if (!target && view) target = view->GetActiveSide();
  if (!target) return FALSE;
  try {
    {
      // Page synchronisation is held off until the end of this block, also when an exception
      // leaves it, so changes to the target don't drive the other side. The refresh further down
      // runs with the hold released.
      CComSyncOff hold(view);
      if (source) {
        // Rotation and flip are taken over before the open, the page only after it, when the new
        // file's pages exist.
        target->Rotate(source->GetRotation());
        target->Flip(source->GetFlip());
      }
      // A path that can't be opened becomes an empty one: the side is then opened with no file,
      // and the remembered path stays as it was.
      const CString shown = IsOpenableFile(path) ? CString(path) : CString();
      if (OpenFileInControl(target, shown, NamePart(shown).c_str())) {
        if (target == m_pFirst && !shown.IsEmpty()) m_strFirst = shown;
        if (target == m_pSecond && !shown.IsEmpty()) m_strSecond = shown;
      }
      if (source && source->GetPage() != 1) target->SetPage(source->GetPage(), FALSE);
      target->ReloadFileInfo();
      if (target->IsWindowVisible()) {
        // A visible window is repainted at once. A hidden one gets no paint message, so the other
        // branch draws it directly.
        target->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      } else {
        target->Paint();
      }
      // Stays null when the target is neither file side, and the alignment is then skipped.
      CComControl* other = target == m_pFirst ? m_pSecond : target == m_pSecond ? m_pFirst : nullptr;
      if (align && view && other && view->AreComparableFiles()) AlignSideToOther(other, target);
    }
    if (refresh) {
      target->ResetState();
      if (view) view->RefreshView(target, TRUE, TRUE);
    }
  } catch (CDOLVException* e) {
    // Framework exceptions are thrown by pointer and must be deleted by whoever catches them. The
    // caller just sees FALSE; other exception types pass through.
    e->Delete();
    TRACE("\nCComDoc::OnOpenDocument()\n\tGot DOLV exception\n");
    return FALSE;
  } catch (CMemoryException* e) {
    e->Delete();
    TRACE("\nCComDoc::OnOpenDocument()\n\tGot memory exception\n");
    return FALSE;
  }
  return TRUE;
}

BOOL CComDoc::OnSideFileOpened(CComControl* control, ::CComView* view) {
  return ApplyFileSettings(control, dynamic_cast<CComView*>(view));
}

BOOL CComDoc::ApplyFileSettings(CComControl* window, CComView* view) {
  if (!window) return FALSE;
  try {
    if (view) {
      // A drawing side's state drop closes the tools too.
      if (view->Is3DCompare()) view->CloseTools(FALSE, FALSE);
      view->DropSideFileState(window);
    }
    // Asked before the settings, so they are applied to the file once it has been unlocked. The
    // answer isn't tested: after a cancel they are applied all the same.
    AskPassword(window);
    ApplySideKindSettings(window, view, m_crBackground, Is3DMode(), false);
  } catch (CDOLVException* e) {
    e->Delete();
    TRACE("\nCNyxDoc::OnOpenDocument()\n\tGot DOLV exception\n");
    return FALSE;
  } catch (CMemoryException* e) {
    e->Delete();
    TRACE("\nCNyxDoc::OnOpenDocument()\n\tGot memory exception\n");
    return FALSE;
  }
  return TRUE;
}

// Returns TRUE when no password is wanted or one was accepted, FALSE when the user cancels. The
// mode switched on here is switched off again after the loop and before the rethrow.
BOOL CComDoc::AskPassword(CComControl* window) {
  if (!window) return FALSE;
  PAN_CtlFileInfo info{};
  window->GetFile(info);
  if (!NeedsPassword(info)) return TRUE;
  window->EnableModes(0x2, TRUE);
  BOOL open = FALSE;
  // Copied out because the loop closes the file and clears the record that holds the name.
  const CString path = info.szFile;
  for (;;) {
    CPasswordDlg dlg;
    if (dlg.DoModal() != IDOK) break;
    // The file is closed first so that the reopen below starts with the new password in place.
    window->SetFile(nullptr, 0xFFFF);
    window->SetPassword(dlg.m_strPassword);
    try {
      window->SetFile(path, 0xFFFF);
    } catch (CDOLVException* e) {
      // A wrong password: the record still asks for one.
      if (e->m_nErrorCode != PAN_ERR_PASSWORD) {
        // Any other engine error ends the loop and goes up to ApplyFileSettings, which turns it
        // into FALSE.
        window->EnableModes(0x2, FALSE);
        throw;
      }
      e->Delete();
    }
    // Cleared so that the test below sees nothing left over from the previous attempt.
    std::memset(&info, 0, sizeof info);
    window->GetFile(info);
    if (!NeedsPassword(info)) {
      // Remembered only once the file has opened; a wrong password goes round the loop and asks
      // again.
      m_strPassword = dlg.m_strPassword;
      open = TRUE;
      break;
    }
  }
  window->EnableModes(0x2, FALSE);
  return open;
}

BOOL CComDoc::Open3DFirstFile(LPCSTR path, CDOLVControl* source, int page) {
  CComView* view = GetComView();
  if (!m_p3D || !view) return FALSE;
  CWinApp* app = AfxGetApp();
  // The 3D open needs the engine's back buffer; a profile that had it off
  // gets it back off on every way out.
  struct BackBuffer {
    CWinApp* app;
    bool forced = false;
    ~BackBuffer() {
      // forced is set only where app was found, so the pointer is good here. The destructor also
      // runs when the open throws or returns early.
      if (forced) app->WriteProfileInt("Options", "DIBBackBuffer", 0);
    }
  } backBuffer{app};
  // A missing setting reads as 0 and is treated as off, so it ends up stored as an explicit 0.
  if (app && app->GetProfileInt("Options", "DIBBackBuffer", 0) == 0) {
    app->WriteProfileInt("Options", "DIBBackBuffer", 1);
    backBuffer.forced = true;
  }
  const CString shown = IsOpenableFile(path) ? CString(path) : CString();
  try {
    // An unusable path opens the control empty and leaves m_strFirst unchanged.
    if (OpenFileInControl(m_p3D, shown, NamePart(shown).c_str()) && !shown.IsEmpty()) m_strFirst = shown;
    {
      CComSyncOff hold(view);
      SetFirstModelPage(m_p3D, source, page);
    }
    m_p3D->ReloadFileInfo();
    m_p3D->SendMessageA(PAN_CTLM_PAINT, 1, 0);
  } catch (CDOLVException* e) {
    e->Delete();
    return FALSE;
  } catch (CMemoryException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CComDoc::Open3DSecondFile(LPCSTR path) {
  if (!m_p3D) return FALSE;
  // Tested before the compare state is reset, so a bad path leaves the present comparison as it
  // is. Open3DFirstFile differs: it opens empty in that case.
  if (!IsOpenableFile(path)) return FALSE;
  try {
    m_p3D->ResetCompareState();
    if (!m_p3D->OpenCompareFile(path, 0xFFFF)) return FALSE;
  } catch (CDOLVException* e) {
    e->Delete();
    return FALSE;
  }
  // Reached only after the engine took the file, so a failed open keeps the earlier name.
  m_strSecond = path;
  return TRUE;
}

}  // namespace nyxcomparex
