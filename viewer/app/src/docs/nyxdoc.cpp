// The view document: its data and life, titles and colours, paths, markup
// files, closing, and the document-management and automation questions.
#include <CvtDlg.h>
#include <ExtractedFiles.h>
#include <MarkupControl.h>
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxOle.h>
#include <NyxView.h>
#include <NyxViewControl.h>
#include <Overlays.h>
#include <StreamGenLink.h>
#include <baseio.h>
#include <uilang.h>

#include <cmath>
#include <utility>

#include "docutil.h"

// Holds the view document from creation to close: it owns the engine control, the markup control
// and the overlays, and keeps the file record that paths, titles and library questions are
// answered from. SetFileRecord replaces the record, and DeleteContents closes it with its library
// and removes temporary copies. Colours, title and classification are worked out from the engine's
// file information each time they are needed. On closing, the view's tool windows go first, then
// overlays, engine control and markup control, and the base class last, because it may delete the
// document.
IMPLEMENT_DYNCREATE(CNyxDoc, CNyxBaseDoc)

BEGIN_MESSAGE_MAP(CNyxDoc, CNyxBaseDoc)
  ON_COMMAND(ID_FILE_CLOSE, &CNyxDoc::OnFileClose)
  ON_COMMAND(ID_EDIT_PASTE, &CNyxDoc::OnEditPaste)
  ON_COMMAND(ID_EDIT_PASTE_LINK, &CNyxDoc::OnEditPasteLink)
END_MESSAGE_MAP()

namespace {

// Deletes a file the document was told is a temporary copy.
void DeleteTemporaryFile(const CString& path) {
  // An empty path is ignored, which lets DeleteContents call this a second time after it has
  // cleared the record.
  if (path.IsEmpty()) return;
  PanUnlink(path);
  NyxForgetExtractedFile(path);
}

}  // namespace

namespace {
// The new item attaches itself to the document when it is constructed, so on success the document
// keeps it. On failure it must be deleted here, or an empty item would remain in the document.
void PasteItem(CNyxDoc* doc, bool link) {
  auto* item = new CNyxCntrItem(doc);
  if (!(link ? item->CreateLinkFromClipboard() : item->CreateFromClipboard())) {
    delete item;
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_PASTE_FAILED", "The object on the clipboard could not be inserted."),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  doc->SetModifiedFlag(TRUE);
  doc->UpdateAllViews(nullptr);
}
}  // namespace

void CNyxDoc::OnEditPaste() { PasteItem(this, false); }
void CNyxDoc::OnEditPasteLink() { PasteItem(this, true); }

CNyxDoc::CNyxDoc() {
  m_nKind = NYX_DOC_2D;
  EnableAutomation();
  // Keeps the application running while the document exists; the destructor holds the matching
  // unlock.
  AfxOleLockApp();
}

CNyxDoc::~CNyxDoc() {
  ClearHyperlinkHistory();
  delete m_pOverlays;
  m_pOverlays = nullptr;
  // Still set only if OnCloseDocument did not already destroy the control, since that method
  // clears the pointer. The window goes before the object that wraps it.
  if (m_pViewControl) {
    try {
      m_pViewControl->DestroyWindow();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    delete m_pViewControl;
    m_pViewControl = nullptr;
  }
  AfxOleUnlockApp();
}

CDOLVControl* CNyxDoc::GetViewControl() const { return m_pViewControl; }
CMarkupControl* CNyxDoc::GetMarkupControl() const { return m_pMarkupControl; }

void CNyxDoc::AdoptMarkupControl(CMarkupControl* control) {
  // A control of another class gives null, and the document then has no markup control.
  m_pMarkupControl = dynamic_cast<CNyxMarkupControl*>(control);
}

HWND CNyxDoc::GetMarkupWindow() const { return m_pMarkupControl ? m_pMarkupControl->GetHwnd() : nullptr; }

// With several views the last one in the document's list is returned; null means no document or no
// view of this class.
CNyxView* FindNyxViewOfDoc(CDocument* doc) {
  if (!doc) return nullptr;
  CNyxView* last = nullptr;
  for (POSITION p = doc->GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CNyxView*>(doc->GetNextView(p))) last = v;
  return last;
}

void RefreshViewFileInfo(CNyxView* view) {
  if (view) view->RefreshFileInfo();
}

// ---- paths ---------------------------------------------------------------------------------

CString CNyxDoc::GetFileFolder() const {
  // The folder comes from the record's path, not from the source path in the library. Callers
  // append a file name straight to the result.
  char drive[3] = {}, dir[256] = {}, out[MAX_PATH] = {};
  PANsplitpath(m_file.m_strPath, drive, dir, nullptr, nullptr);
  PANmakepath(out, drive, dir, nullptr, nullptr);
  return out;
}

CString CNyxDoc::GetFileName() const {
  // The title override comes before the path, so a file opened under a temporary name can show
  // another one. Only name and extension are kept.
  CString source = m_strTitleOverride.IsEmpty() ? GetSourcePath() : m_strTitleOverride;
  char name[256] = {}, ext[256] = {}, out[MAX_PATH] = {};
  PANsplitpath(source, nullptr, nullptr, name, ext);
  PANmakepath(out, nullptr, nullptr, name, ext);
  return out;
}

CString CNyxDoc::GetFileBaseName() const {
  char name[256] = {};
  PANsplitpath(m_file.m_strPath, nullptr, nullptr, name, nullptr);
  return name;
}

CString CNyxDoc::GetFileExtension() const {
  char ext[256] = {};
  PANsplitpath(m_file.m_strPath, nullptr, nullptr, nullptr, ext);
  return ext;
}

// For a file that is not local this asks the library on each call.
CString CNyxDoc::GetSourcePath() const { return m_file.m_nLocal ? m_file.m_strPath : m_file.QueryDMSPath(); }

CString CNyxDoc::GetDMSItem6Text() const { return m_file.m_nLocal ? CString() : m_file.QueryDMSItem6(); }

CString CNyxDoc::GetDMSItem7Text(LPCSTR key) const {
  return m_file.m_nLocal ? CString() : m_file.QueryDMSItem7(key);
}

void CNyxDoc::SetFileRecord(const CNyxFile& record) {
  record.CopyTo(m_file);
  // Kept in step with the record: 0 for a local file, 1 for one from a library. The cached text
  // belonged to the previous record and must be dropped with it.
  m_nDMS = m_file.m_nLocal ? 0 : 1;
  m_strDMSTextCache.Empty();
}

// Makes the record, path and title follow what the engine actually shows. If the engine cannot be
// asked, that counts as showing nothing.
void CNyxDoc::TakeShownFile() {
  PAN_CtlFileInfo info;
  try {
    ReadFileInfo(m_pViewControl, info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    std::memset(&info, 0, sizeof info);
  }
  CString shown = info.nType != PAN_KIND_NONE ? CString(info.szFile) : CString();
  CNyxFile record;
  record.m_strPath = record.m_strDMSRef = shown;
  SetFileRecord(record);
  if (shown.IsEmpty()) {
    // With no file shown the path is cleared and the template supplies its default title, or the
    // title is emptied if there is no template.
    ClearPathName();
    if (CDocTemplate* t = GetDocTemplate()) t->SetDefaultTitle(this);
    else CNyxBaseDoc::SetTitle("");
  } else {
    // FALSE keeps the file out of the recent file list. SetPathName also sets a title from the
    // path, so SetTitle must come after it.
    SetPathName(shown, FALSE);
    SetTitle(shown);
  }
}

// ---- colours ----------------------------------------------------------------------------------

COLORREF CNyxDoc::GetBackgroundColorFor(const PAN_CtlFileInfo& info) {
  // Picks the settings key and the fallback colour by file type; a stored value under "UI Colors"
  // wins over the fallback. For example, a raster of depth 1 reads BKCOLORMONORASTER and is white
  // if nothing is stored, while a vector file falls back to 0xC0C0C0.
  const char* key = "BKCOLORNOFILESET";
  COLORREF fallback = 0xC0C0C0;
  switch (info.nType) {
    case PAN_KIND_RASTER:
      key = info.nColorDepth > 1 ? "BKCOLORCOLORRASTER" : "BKCOLORMONORASTER";
      fallback = 0xFFFFFF;
      break;
    case PAN_KIND_VECTOR:
      // The 3D hint is tested first, so a model that also carries one of the other bits still
      // takes the 3D colour.
      key = (info.dwHints & PAN_HINT_3DMODEL) ? "BKCOLOR3DOPTION"
            : (info.dwHints & 0x180000)      ? "BKCOLOREDA"
                                             : "BKCOLORVECTOR";
      break;
    case PAN_KIND_DATABASE:
      key = "BKCOLORDATABASE";
      fallback = 0xFFFFFF;
      break;
    case PAN_KIND_SPREADSHEET:
      key = "BKCOLORSPREADSHEET";
      fallback = 0xFFFFFF;
      break;
    case PAN_KIND_DOCUMENT:
      key = "BKCOLORDOCUMENT";
      fallback = 0xFFFFFF;
      break;
    case PAN_KIND_ARCHIVE:
      key = "BKCOLORARCHIVE";
      fallback = 0xFFFFFF;
      break;
    default:
      break;
  }
  CWinApp* app = AfxGetApp();
  return app ? (COLORREF)app->GetProfileInt("UI Colors", key, (int)fallback) : fallback;
}

void CNyxDoc::SetBackgroundColor(COLORREF colour) {
  // Remembers the colour as requested; the adjustments below change only what the engine is given.
  m_crBackground = colour;
  if (!m_pViewControl) return;
  PAN_CtlFileInfo info;
  ReadFileInfo(m_pViewControl, info);
  // A two-colour raster with image setting 1 on gets pure white or black: 0xC0C0C0 has channels of
  // at least 0x80 and becomes white.
  if (info.nType == PAN_KIND_RASTER && info.nColorDepth == 1 && m_pViewControl->GetImageEx(1))
    colour = IsLightColor(colour) ? 0xFFFFFF : 0x000000;
  // Relies on the kinds from database to archive having consecutive values. A dark background such
  // as 0x400000 is replaced by light grey for them.
  if (info.nType >= PAN_KIND_DATABASE && info.nType <= PAN_KIND_ARCHIVE && !IsLightColor(colour)) colour = 0xC0C0C0;
  CNyxView* view = FindNyxViewOfDoc(this);
  COLORREF foreground;
  if (view && view->Is3D()) {
    CWinApp* app = AfxGetApp();
    foreground = app ? (COLORREF)app->GetProfileInt("Options", "ENTITYDEFAULTCOLOR", 0x808040) : 0x808040;
  } else {
    // Chosen from the adjusted colour, so that the foreground contrasts with what is really drawn.
    foreground = IsLightColor(colour) ? 0x000000 : 0xFFFFFF;
  }
  m_pViewControl->SetFgBgColor(0, foreground);
  m_pViewControl->SetFgBgColor(1, colour);
  if (view) view->Invalidate(FALSE);
}

// ---- title and classification ----------------------------------------------------------------

void CNyxDoc::SetTitle(LPCSTR text) {
  // Without a control there is no file information to build a title from, so the text is used as
  // it is.
  if (!m_pViewControl) {
    CNyxBaseDoc::SetTitle(text);
    return;
  }
  // For a shown file the title is built from this name and the text argument is not used. The
  // override wins, then the bare file name of a local file, then the library's path.
  CString name = !m_strTitleOverride.IsEmpty() ? m_strTitleOverride
                 : m_file.m_nLocal             ? GetFileName()
                                               : GetSourcePath();
  PAN_CtlFileInfo info;
  try {
    ReadFileInfo(m_pViewControl, info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    std::memset(&info, 0, sizeof info);
  }
  CString title;
  CWinApp* app = AfxGetApp();
  if (info.nType == PAN_KIND_NONE) {
    // The caller's text counts only while no file is shown.
    title = text ? text : "";
  } else if (info.nType == PAN_KIND_RASTER && (!app || app->GetProfileInt("Options", "ShowRasterInfoInTitle", 1))) {
    // Adding 0.5 before the cast rounds to the nearest pixel: an extent of 1699.6 gives 1700.
    int width = (int)(info.Coords.max.x - info.Coords.min.x + 0.5);
    int height = (int)(info.Coords.max.y - info.Coords.min.y + 0.5);
    int depth = info.nColorDepth;
    // Depths up to 8 bits are shown as a number of colours: depth 8 gives "plan.tif 1700x2200 x
    // 256". Other depths, such as 24, are shown as Truecolor.
    if (depth >= 1 && depth <= 8) title.Format("%s %dx%d x %d", (LPCSTR)name, width, height, 1 << depth);
    else title.Format("%s %dx%d Truecolor", (LPCSTR)name, width, height);
  } else {
    title = name;
  }
  CNyxBaseDoc::SetTitle(title);
}

// TRUE means that the flags were worked out again, not that the file is of a certain type;
// OnFileLoaded lays the frame out again on it. Documents of a 3D kind are left alone.
BOOL CNyxDoc::ClassifyOpenFile() {
  if ((m_nKind != NYX_DOC_2D && m_nKind != NYX_DOC_2D_MARKUP) || !m_pViewControl) return FALSE;
  PAN_CtlFileInfo info;
  ReadFileInfo(m_pViewControl, info);
  if (info.nType != PAN_KIND_VECTOR) {
    m_nEcad = 0;
    m_nNot2DVector = 1;
  } else if (info.dwHints & PAN_HINT_3DMODEL) {
    m_nNot2DVector = 1;
  } else {
    m_nNot2DVector = 0;
    m_nEcad = (info.dwHints & 0x180000) ? 1 : 0;
  }
  return TRUE;
}

void CNyxDoc::OnPageKindChanged(const PAN_CtlFileInfo& info, BOOL now3D) {
  // The display settings are applied only on a page that is now 3D. The background is chosen again
  // because its key depends on the page's type and hints.
  if (now3D && m_pViewControl) ApplyDisplaySettings3D();
  SetBackgroundColor(GetBackgroundColorFor(info));
  m_nEcad = !now3D && (info.dwHints & 0x180000) ? 1 : 0;
  m_nNot2DVector = now3D ? 1 : 0;
}

// ---- markup files and resources ----------------------------------------------------------------

BOOL CNyxDoc::IsMarkupAllowedHere() {
  CNyxView* view = FindNyxViewOfDoc(this);
  if (!view) return TRUE;
  // Only the kinds from database to archive are restricted. They need EnableOfficeMarkups, which
  // is off unless stored; without a view there is nothing to restrict.
  int kind = view->GetOpenFileKind();
  if (kind < PAN_KIND_DATABASE || kind > PAN_KIND_ARCHIVE) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->GetProfileInt("Options", "EnableOfficeMarkups", 0) != 0;
}

BOOL CNyxDoc::CollectMarkupFiles(CStringList& names) {
  // FALSE means that markups do not apply here; TRUE with no names means that none were found.
  if (m_file.m_strPath.IsEmpty() || !IsMarkupAllowedHere()) return FALSE;
  CNyxApp* app = NyxGetApp();
  CString folder = GetFileFolder();
  CString markups = app ? app->GetMarkupFolder(folder) : folder + "nyxred";
  CString base = GetFileBaseName();
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA(markups + "/" + base + ".*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // The pattern matches the base name with any extension, so plan.dwg finds plan.001 but also
      // folders, which are skipped.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.AddTail(fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  // Removes the first name that begins with prefix, ignoring case.
  auto dropFirst = [&names](const CString& prefix) {
    for (POSITION p = names.GetHeadPosition(); p;) {
      // GetNext moves p on, so the position of the name being tested is saved for RemoveAt.
      POSITION at = p;
      if (names.GetNext(p).Left(prefix.GetLength()).CompareNoCase(prefix) == 0) {
        names.RemoveAt(at);
        return;
      }
    }
  };
  dropFirst(base + ".BAK");
  CString separated = markups + "/";
  // When markups live in the document's own folder, the pattern also finds the document itself,
  // which is not a markup. The folder is compared without a separator and with either kind.
  if (folder.CompareNoCase(markups) == 0 || folder.CompareNoCase(separated) == 0 ||
      folder.CompareNoCase(markups + "\\") == 0)
    dropFirst(GetFileName());
  return TRUE;
}

int CNyxDoc::GetMarkupFileCount(bool useCached) {
  if (m_file.m_strPath.IsEmpty() || !IsMarkupAllowedHere()) return 0;
  // -1 stands for not counted yet, so a cached 0 is a valid answer.
  if (useCached && m_nMarkupFileCount != -1) return m_nMarkupFileCount;
  int fromLibrary = QueryDMSItem1(&m_file);
  // The library's answer takes precedence, even when it is 0; files on disk are counted only after
  // a negative one.
  if (fromLibrary >= 0) return m_nMarkupFileCount = fromLibrary;
  CStringList names;
  CollectMarkupFiles(names);
  return m_nMarkupFileCount = (int)names.GetCount();
}

// Names are added to whatever the list already holds, and a FALSE result leaves it unchanged.
BOOL CNyxDoc::ListMarkupFiles(CStringList& list, bool fullPaths) {
  CStringList names;
  if (!CollectMarkupFiles(names)) return FALSE;
  CNyxApp* app = NyxGetApp();
  CString markups = app ? app->GetMarkupFolder(GetFileFolder()) : GetFileFolder() + "nyxred";
  for (POSITION p = names.GetHeadPosition(); p;) {
    const CString& name = names.GetNext(p);
    list.AddTail(fullPaths ? markups + "/" + name : name);
  }
  return TRUE;
}

int CNyxDoc::GetMissingResourceCount(bool useCached) {
  if (m_file.m_strPath.IsEmpty()) return 0;
  // The cached form never starts a count: if none has been made, the negative marker is returned
  // as 0.
  if (useCached) return std::max(m_nMissingResourceCount, 0);
  int count = 0;
  if (m_pViewControl) {
    try {
      // The first call, without a buffer, gives the number of entries; the second fills an array
      // of that size.
      int n = (int)m_pViewControl->GetResourceInfoState(nullptr, 0);
      if (n > 0) {
        std::vector<PAN_RESOURCEINFO> list((size_t)n);
        m_pViewControl->GetResourceInfoState(list.data(), n);
        for (const PAN_RESOURCEINFO& r : list)
          if (r.nType >= 0 && r.nType <= 4 && r.nFound == 0) ++count;
      }
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  // After an engine error the count reached so far, normally 0, is stored and returned.
  return m_nMissingResourceCount = count;
}

// ---- closing ------------------------------------------------------------------------------------

BOOL CNyxDoc::PromptClose() {
  // FALSE keeps the document open. With no prompt pending the close may go ahead at once and
  // nothing is deleted here.
  if (!m_nPromptOnClose) return TRUE;
  int answer = AfxMessageBox(CTranslationUtils::sTranslate("IDS_SAVE_MODIFIED", "Save changes?"), MB_YESNOCANCEL);
  if (answer == IDCANCEL) return FALSE;
  if (answer == IDYES) {
    // Only a saved result may go: a cancelled or failed save keeps the file
    // and the window.
    CCvtDlg dlg(AfxGetMainWnd(), m_pViewControl, CVTDLG_MODE_SAVE);
    if (dlg.DoModal() != IDOK) return FALSE;
  }
  // Reached after a completed save or an answer of No. Clearing both flags stops a second prompt
  // and keeps DeleteContents from deleting the file again.
  DeleteTemporaryFile(m_file.m_strPath);
  m_nTempFile = 0;
  m_nPromptOnClose = 0;
  return TRUE;
}

void CNyxDoc::OnFileClose() {
  CNyxView* view = FindNyxViewOfDoc(this);
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  // While there is link history, closing means going back to the previous document. The command is
  // posted, so it runs after this handler has returned.
  if (HasHyperlinkHistory() && frame) {
    frame->PostMessage(WM_COMMAND, ID_HYPERLINK_GO_BACK);
    return;
  }
  if (auto* child = dynamic_cast<CNyxMDIChildWnd*>(frame)) {
    child->CloseChild();
    if (CNyxApp* app = NyxGetApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
    return;
  }
  CNyxBaseDoc::OnFileClose();
}

void CNyxDoc::DeleteContents() {
  CNyxApp* app = NyxGetApp();
  CStreamGenLink* link = app ? app->GetStreamGenLink() : nullptr;
  // The metafile request needs the path, which is erased further down, so it has to come first.
  if (link && !m_file.m_strPath.IsEmpty() && link->IsWriteEnabled() && !IsMetafileCacheSkipped())
    link->RequestMetafile(m_file.m_strPath);
  CNyxBaseDoc::DeleteContents();
  if (!m_file.m_strDMSRef.IsEmpty()) {
    CNyxDMS dms;
    // The library closes the file while the record is still complete; only then are the temporary
    // copy deleted and the record reset to a local, empty one.
    dms.CloseFile(m_file);
    if (m_nTempFile) DeleteTemporaryFile(m_file.m_strPath);
    m_file.m_strDMSRef.Empty();
    m_file.m_strPath.Empty();
    m_file.m_nLocal = 1;
    m_file.m_nDMSMode = 1;
    m_file.m_pDMSContext = nullptr;
  }
  m_strTitleOverride.Empty();
  // Covers a temporary file without a library reference. For a library file the path is already
  // empty here, so nothing is deleted twice.
  if (m_nTempFile) DeleteTemporaryFile(m_file.m_strPath);
  m_nPngRendition = 0;
  m_nTempFile = 0;
  m_strPassword.Empty();
}

void CNyxDoc::OnCloseDocument() {
  CWnd* main = AfxGetMainWnd();
  // Once the main window is gone, nothing below runs, the base class's close included.
  if (!main || !::IsWindow(main->GetSafeHwnd())) return;
  // The view keeps its tree panel's visibility, and its tool windows go
  // while the engine window they work on still stands.
  CNyxView* view = FindNyxViewOfDoc(this);
  if (view) {
    view->SaveTreeVisibility();
    view->SaveTreeState();
    view->DestroyToolDialogs();
    view->DestroyModelessWindows();
  }
  if (m_pViewControl) {
    // The overlays are attached to the view's control, so they go before that control is
    // destroyed.
    DropOverlays(view);
    try {
      m_pViewControl->DestroyWindow();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    delete m_pViewControl;
    // Cleared so that the destructor, which may run inside the base call below, does not delete it
    // again.
    m_pViewControl = nullptr;
  }
  if (m_pMarkupControl) {
    m_pMarkupControl->Close();
    delete m_pMarkupControl;
    m_pMarkupControl = nullptr;
  }
  // Set before the base call, after which the document may no longer exist.
  m_nClosed = 1;
  CNyxBaseDoc::OnCloseDocument();
}

void CNyxDoc::NotifyDmsAction(int item, LPCSTR action) {
  // Local files have no library to tell.
  if (m_file.m_nLocal == 0) NotifyDMSAction(m_file, item, action);
}

// ---- overlays -------------------------------------------------------------------------------------

namespace {

// The overlays go; no view of the document keeps them (a second view, such
// as the one of an in-place frame, makes a new set while the first lives).
void DeleteOverlays(CDocument* doc, COverlays* old) {
  if (!old) return;
  // Each view that still points at the old set is cleared before the delete, so no view keeps a
  // dangling pointer.
  for (POSITION p = doc->GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CNyxView*>(doc->GetNextView(p)); v && v->m_pOverlays == old) v->m_pOverlays = nullptr;
  delete old;
}

}  // namespace

void CNyxDoc::CreateOverlays(CNyxView* view) {
  // The member is emptied before the old set is deleted, so the document never points at a set
  // that is being destroyed.
  DeleteOverlays(this, std::exchange(m_pOverlays, nullptr));
  // The base control is always the view's (the document's control).
  m_pOverlays = new COverlays(view ? static_cast<IPanConvertView*>(view) : nullptr);
  if (view) view->m_pOverlays = m_pOverlays;
}

void CNyxDoc::DropOverlays(CNyxView* view) {
  DeleteOverlays(this, std::exchange(m_pOverlays, nullptr));
  // Clears the given view too, even if it is no longer in the document's view list or held another
  // set.
  if (view) view->m_pOverlays = nullptr;
}

// ---- document-management questions -------------------------------------------------------------------

BOOL CNyxDoc::QueryInfo6(CString& text) {
  if (m_file.m_nLocal) return FALSE;
  // TRUE says only that the file belongs to a library. A failed query also gives TRUE, with an
  // empty text.
  text = m_file.QueryDMSItem6();
  return TRUE;
}

BOOL CNyxDoc::QueryInfo7(LPCSTR key, CString& text) {
  if (m_file.m_nLocal) return FALSE;
  text = m_file.QueryDMSItem7(key);
  return TRUE;
}

BOOL CNyxDoc::SetInfo31(LPCSTR key, LPCSTR value) {
  if (m_file.m_nLocal) return FALSE;
  SetDMSItem31(&m_file, key, value);
  return TRUE;
}

BOOL CNyxDoc::QueryInfo28(LPCSTR key, CString& text) {
  if (m_file.m_nLocal) return FALSE;
  text = QueryDMSItem28(&m_file, key);
  return TRUE;
}

BOOL CNyxDoc::QueryInfo34(CString& text) {
  if (m_file.m_nLocal) return FALSE;
  // The library is asked only while the cache is empty, so an empty answer is not remembered and
  // is asked for again next time. SetFileRecord drops the cache when the record changes.
  if (m_strDMSTextCache.IsEmpty() && !QueryDMSItem34(&m_file, m_strDMSTextCache)) {
    m_strDMSTextCache.Empty();
    return FALSE;
  }
  text = m_strDMSTextCache;
  return TRUE;
}

BOOL CNyxDoc::QueryInfo34For(LPCSTR key, CString& text) {
  if (m_file.m_nLocal) return FALSE;
  return QueryDMSItem34For(&m_file, key, text);
}

BOOL CNyxDoc::QueryInfo35() { return !m_file.m_nLocal && QueryDMSItem35(&m_file); }

BOOL GetRecordDMSAttributeNames(const CNyxFile& file, CString& names) {
  CNyxDMS dms;
  CString text;
  // The answer is collected in a local string, so the caller's names change only on success.
  if (file.m_nLocal || !dms.HasLibrary(&file) || !dms.QueryInfo6(file, text)) return FALSE;
  names = text;
  return TRUE;
}

BOOL GetRecordDMSAttributeValue(const CNyxFile& file, LPCSTR name, CString& value) {
  CNyxDMS dms;
  CString text;
  // A null or empty name is refused before the library is asked; value changes only on success.
  if (file.m_nLocal || !name || !*name || !dms.HasLibrary(&file) || !dms.QueryInfo7(file, name, text)) return FALSE;
  value = text;
  return TRUE;
}

BOOL CNyxDoc::GetAttributeNames(CString& names) { return GetRecordDMSAttributeNames(m_file, names); }

BOOL CNyxDoc::GetAttributeValue(LPCSTR name, CString& value) { return GetRecordDMSAttributeValue(m_file, name, value); }

// ---- automation ----------------------------------------------------------------------------------------

void CNyxDoc::TransmitCommand(LPCSTR text) {
  // The commands are queued with this document and marked as coming from automation; nothing waits
  // here for their result.
  if (CNyxApp* app = NyxGetApp()) app->QueueScriptCommands(text, this, TRUE, NyxCmdSource::Automation);
}

void CNyxDoc::QuikFileView(LPCSTR text) {
  if (CNyxApp* app = NyxGetApp()) app->QueueQuickFileView(text, this, NyxCmdSource::Automation);
}

LONG CNyxDoc::GetProperty(LPCSTR name, CString* text) {
  CNyxApp* app = NyxGetApp();
  if (!app) return 0;
  char buffer[520] = {};
  int result = app->GetAutomationProperty(name, buffer, sizeof buffer);
  // IsIdle is answered by the return value alone, and text stays as it was.
  if (name && strcasecmp(name, "IsIdle") == 0) return result;
  // A result of 0 leaves text unchanged, so callers must check the result before reading it.
  if (result && text) *text = buffer;
  return result;
}

BOOL CNyxDoc::ResolveDmsPath(CString& path, DWORD flags) {
  // A temporary record carries the path as both file path and library reference, so the document's
  // own record is not touched.
  CNyxFile record;
  record.m_strPath = path;
  record.m_strDMSRef = path;
  record.m_nDMSMode = (int)flags;
  CNyxDMS dms;
  dms.LoadPackageDms(&record);
  if (dms.OpenFile(record, 0) != 0) return FALSE;  // cancelled: the path stays
  // An open that succeeds without giving a path keeps the caller's path and still returns TRUE.
  if (!record.m_strPath.IsEmpty()) path = record.m_strPath;
  return TRUE;
}
