// Opening documents: File Open with its dialog, opening by path (recent
// files, shell and DDE opens), the recent-file list and the last-file record.
#include <MarkupView.h>
#include <NyxApp.h>
#include <NyxBrowseDlg.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxFileDialog.h>
#include <NyxMainFrm.h>
#include <baseio.h>
#include <uilang.h>

#include "docs/docutil.h"

#include <cstring>
#include <vector>

namespace {

// One entry of the type list in the file dialog: the translation key of its label and its
// wildcards, separated by semicolons.
struct FileCategory {
  const char* key;
  const char* patterns;
};

// The order matters: an entry's position is the category number of GetFileFilterExtensions, and
// the position plus one is the dialog's filter index, which is kept in the profile as
// LastFileFilter. Moving an entry changes what a stored index selects.
const FileCategory kCategories[] = {
    {"IDS_ALLFILE_FILTER", "*.*"},
    {"IDS_2DCADFILE_FILTER",
     "*.dwg;*.dgn;*.prt;*.mi;*.dxf;*.dwf;*.drw;*.cel;*.dxb;*.slb;*.sld;*.gcd;*.cmp;*.igs;*.cgm;*.iges;*.dft;"
     "*.slddrw;*.step;*.spt;*.idw;*.frm;*.frm.*;*.drw.*;*.gcm;*.pcb;*.sch;*.edf;*.edif;*.kicad_pcb;*.kicad_sch"},
    {"IDS_3DCADFILE_FILTER",
     "*.dwg;*.jt;*.prt;*.sat;*.sab;*.igs;*.sldprt;*.sldasm;*.model;*.exp;*.sdpc;*.sdp;*.pkg;*.sda;*.sdac;*.asm;"
     "*.par;*.asm.*;*.prt.*;*.x_b;*.x_t;*.step;*.spt;*.stl;*.vda;*.wrl;*.ipt;*.iam;*.ide;*.idv"},
    {"IDS_VECGRAPHICFILE_FILTER",
     "*.pci;*.pcl;*.prn;*.plt;*.hgl;*.hpg;*.pic;*.ps;*.eps;*.pdf;*.sdw;*.vsd;*.wpg;*.wmf;*.emf;*.cmx;*.gbr"},
    {"IDS_RASGRAPHICFILE_FILTER",
     "*.a11;*.bmp;*.cut;*.dbx;*.gif;*.hrf;*.ico;*.img;*.rl?;*.c?t;*.rgb;*.tg4;*.jpg;*.lbm;*.mac;*.out;*.nrf;*.?cx;"
     "*.pic;*.png;*.ppm;*.pr;*.ras;*.cal;*.mil;*.tga;*.tif;*.g4;*.??4;*.tst;*.wpg;*.xwd"},
    {"IDS_OFFICEFILE_FILTER", "*.doc;*.xl?;*.ppt;*.wri;*.rtf;*.sam;*.wrd;*.wk?;*.wb?;*.dbf;*.dbm;*.mdb;*.db;*.px"},
};

// The VIEW that opens the record: the path of a local record, the reference
// of a fetched one, as a word that stands as it is (a name holding ";" or a
// quote stays a name).
std::vector<CString> ViewCommandFor(const CNyxFile& record) {
  return {"VIEW", record.m_nLocal ? record.m_strPath : record.m_strDMSRef};
}

// The document of the active document window; null without one.
CDocument* ActiveDocument(CWnd* main) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(main);
  CMDIChildWnd* child = frame && frame->GetSafeHwnd() ? frame->MDIGetActive() : nullptr;
  return child ? child->GetActiveDocument() : nullptr;
}

// The view's document already shows a file, or has no main view to show one.
bool ShowsFileOrHasNoView(CDocument* doc) {
  CNyxView* view = FindNyxViewOfDoc(doc);
  return !view || view->GetOpenFileKind() != 0;
}

// Pattern k (from 1) of a "name|pattern|..." filter.
CString FilterPattern(const CString& filter, DWORD index) {
  CString part;
  // Names and patterns alternate from field 0, so pattern k is field 2k - 1: in
  // "All|*.*|CAD|*.dwg" index 2 reads field 3, "*.dwg". Index 0 stands for the custom filter,
  // which is not in this string, and gives an empty result.
  return index > 0 && AfxExtractSubString(part, filter, (int)(2 * index - 1), '|') ? part : CString();
}

}  // namespace

// A category outside the table falls back to entry 0, which matches all files.
CString CNyxApp::GetFileFilterExtensions(int category) {
  if (category < 0 || category >= (int)std::size(kCategories)) category = 0;
  return kCategories[category].patterns;
}

// Each pair closes with a bar, and the extra one at the end makes the double bar that terminates
// an MFC filter string.
CString CNyxApp::BuildFileFilter() {
  CString filter;
  for (const FileCategory& c : kCategories) filter += CTranslationUtils::sTranslate(c.key) + "|" + c.patterns + "|";
  return filter + "|";
}

// With REDAUTOPATH on, or no user folder set, the result is the given folder with "nyxred"
// appended. No separator is added, so the folder must bring its own: "C:\jobs\" becomes
// "C:\jobs\nyxred". Without a given folder the user's setting is returned, even if empty. With
// REDAUTOPATH off the user's folder wins, except that "." means the given folder itself.
CString CNyxApp::GetMarkupFolder(LPCSTR folder) {
  CString user = GetProfileString("Markup Options", "USERREDLINEPATH", "");
  CString given = folder ? folder : "";
  if (GetProfileInt("Markup Options", "REDAUTOPATH", 1) != 0 || user.IsEmpty())
    return given.IsEmpty() ? user : given + "nyxred";
  return user == "." ? given : user;
}

CDocument* CNyxApp::NewEmptyChild() {
  // The base call creates the document and its window; the new child is then picked up as the
  // active MDI child, so nothing that changes the activation may come between.
  CWinApp::OnFileNew();
  BuildToolsMenuOnce(TRUE);
  auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
  CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
  if (!child) return nullptr;
  ::SendMessageA(frame->m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)child->m_hWnd, 0);
  return child->GetActiveDocument();
}

// Decides whether a file may go into doc or needs a fresh child window. No document, a thumbnail
// document and a 2D document with m_nPromptOnClose set lead to a new child. OnFileOpen passes
// false for markupModeToo because it ends markup mode itself afterwards; OpenDocumentFile passes
// true, which leaves a document in markup mode untouched. The result is null when no child could
// be made.
CDocument* CNyxApp::TakeDocumentForOpen(CDocument* doc, bool markupModeToo) {
  int kind = NyxDocKindOf(doc);
  auto* nyxDoc = dynamic_cast<CNyxDoc*>(doc);
  if (!doc || kind == NYX_DOC_THUMBNAILS || (kind == NYX_DOC_2D && nyxDoc && nyxDoc->m_nPromptOnClose) ||
      (markupModeToo && (kind == NYX_DOC_2D_MARKUP || kind == NYX_DOC_3D_MARKUP)))
    return NewEmptyChild();
  return doc;
}

// TRUE means the caller may go on, also when there was no markup mode to leave; FALSE means that
// it must stop and keep the document as it is.
BOOL CNyxApp::LeaveMarkupModeOf(CDocument* doc) {
  int kind = NyxDocKindOf(doc);
  if (kind != NYX_DOC_2D_MARKUP && kind != NYX_DOC_3D_MARKUP) return TRUE;
  auto* view = dynamic_cast<CMarkupView*>(FindNyxViewOfDoc(doc));
  if (!view) return TRUE;
  // One prompt for the modified markups (cancel offered), then markup mode ends.
  return view->EndMarkupMode(TRUE) != 0;
}

// Replaces the contents of doc with the record's file. The old contents go first, and the record
// and path are set before OnOpenDocument runs. A document that is not a CNyxDoc is refused before
// anything is changed.
BOOL CNyxApp::ReuseDocument(CDocument* doc, const CNyxFile& record) {
  auto* nyxDoc = dynamic_cast<CNyxDoc*>(doc);
  if (!nyxDoc) return FALSE;
  nyxDoc->DeleteContents();
  nyxDoc->SetFileRecord(record);
  nyxDoc->SetPathName(record.m_strPath, FALSE);  // the recent files get it once it opened
  BOOL opened = nyxDoc->OnOpenDocument(record.m_strPath);
  CString reason;
  int error = NyxLastOpenError(nyxDoc->GetViewControl(), &reason);
  // The return value of OnOpenDocument is not enough: after a cancelled password prompt it can be
  // nonzero while the engine still holds an error. Such an open counts as Failed, and an
  // interruption is recognised before either of the other outcomes.
  OpenOutcome outcome = error == PAN_ERR_INTERRUPTED ? OpenOutcome::Interrupted
                        : opened && error == 0       ? OpenOutcome::Opened
                                                     : OpenOutcome::Failed;
  if (outcome == OpenOutcome::Failed && reason.IsEmpty()) reason = "it cannot be read";
  if (outcome != OpenOutcome::Opened) nyxDoc->TakeShownFile();
  CNyxView* view = FindNyxViewOfDoc(nyxDoc);
  // The frame gets its initial update after a failed or interrupted open too, so the views match
  // what the document holds now.
  if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
    if (CDocTemplate* t = nyxDoc->GetDocTemplate()) t->InitialUpdateFrame(frame, nyxDoc, TRUE);
  // AddToRecentFileList consults the active document's file record, so this must come after
  // SetFileRecord.
  if (outcome == OpenOutcome::Opened) AddToRecentFileList(record.m_strPath);
  ReportOpenOutcome(record.m_strPath, outcome, reason);
  return outcome == OpenOutcome::Opened;
}

void CNyxApp::ReportOpenOutcome(LPCSTR path, OpenOutcome outcome, LPCSTR reason) {
  SetLastOpenOutcome(outcome, reason);
  // Stays empty for an opened file, so the message sent at the end blanks the status bar.
  // SendMessage returns only after the text was handled, which lets a local string carry it.
  CString status;
  switch (outcome) {
    case OpenOutcome::Opened:
      Report("open: %s opened", path);
      break;
    case OpenOutcome::Interrupted:
      Report("open: %s interrupted", path);
      status.Format("Opening %s was interrupted", path);
      break;
    default:
      Report("open: %s failed: %s", path, reason);
      status.Format("Cannot open %s: %s", path, reason);
      break;
  }
  // The status bar tells why; the next open clears it.
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
    m_pMainWnd->SendMessage(WM_NYX_SETSTATUSTEXT, 0, (LPARAM)(LPCSTR)status);
}

void CNyxApp::OnFileOpen() {
  // A browser filled from a list file ("-f") is the place to choose from.
  if (auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd)) {
    CBrowseDlg* browser = frame->GetBrowseDlg();
    if (browser && browser->m_nFileListMode) {
      frame->SendMessage(WM_COMMAND, ID_FILE_BROWSE);
      return;
    }
  }
  // The target is settled before the dialog appears, because its kind decides whether several
  // files may be chosen.
  CDocument* doc = TakeDocumentForOpen(ActiveDocument(m_pMainWnd), false);
  if (!doc) return;
  if (!LeaveMarkupModeOf(doc)) return;
  int kind = NyxDocKindOf(doc);

  DWORD flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  if (kind == NYX_DOC_2D || kind == NYX_DOC_3D) flags |= OFN_ALLOWMULTISELECT;
  CString filter = BuildFileFilter();
  CNyxFileDialog dlg(TRUE, nullptr, nullptr, flags, filter, m_pMainWnd);
  // The dialog structure only points at these two buffers. They must outlive SelectFiles, and
  // SetupFileDialog relies on initialDir holding MAX_PATH characters.
  char initialDir[MAX_PATH] = {};
  char customFilter[512] = {};
  dlg.m_ofn.lpstrInitialDir = initialDir;
  dlg.m_ofn.lpstrCustomFilter = customFilter;
  dlg.m_ofn.nMaxCustFilter = sizeof customFilter;
  SetupFileDialog(&dlg);

  CNyxDMS dms;
  if (dms.SelectFiles(&dlg, 1, nullptr, 0) != 0) return;
  // Runs only after a successful selection, so a cancelled dialog leaves the remembered folder and
  // filter alone.
  StoreFileDialogChoice(&dlg);
  int count = dms.GetFileCount();

  if (count == 1 || kind != NYX_DOC_2D) {
    CNyxFile* record = dms.GetFile(0);
    if (!record || dms.OpenFile(*record, 0) != 0) return;
    if (kind == NYX_DOC_COMPARE_2D || kind == NYX_DOC_COMPARE_3D) {
      OpenInCompareDocument(doc, record);
    } else if (GetProfileInt("Options", "NEWCHILD", 0) != 0 && ShowsFileOrHasNoView(doc)) {
      // Queued ahead of VIEW, so that the new child is there when the file is opened. With
      // NEWCHILD off, or with an empty view in the document, the file goes straight into the
      // present one.
      QueueScriptCommands("CHILD NEW", nullptr, TRUE);
      QueueScriptWords(ViewCommandFor(*record), nullptr, TRUE);
    } else {
      ReuseDocument(doc, *record);
    }
    return;
  }
  // Read once before the loop, since the loop only queues commands. For files a, b and c, an empty
  // view gives VIEW a, CHILD NEW, VIEW b, CHILD NEW, VIEW c; a view that shows a file gets a CHILD
  // NEW before a as well.
  bool firstNeedsChild = ShowsFileOrHasNoView(doc);
  for (int i = 0; i < count; ++i) {
    CNyxFile* record = dms.GetFile(i);
    // A file that cannot be fetched is passed over and the rest still open.
    if (!record || dms.OpenFile(*record, 0) != 0) continue;
    if (i > 0 || firstNeedsChild) QueueScriptCommands("CHILD NEW", nullptr, TRUE);
    QueueScriptWords(ViewCommandFor(*record), nullptr, TRUE);
  }
}

// Fills the dialog from the profile; StoreFileDialogChoice writes the same entries back after a
// choice. The caller supplies the buffers, and a missing one simply skips its part.
void CNyxApp::SetupFileDialog(CFileDialog* dlg) {
  if (!dlg) return;
  OPENFILENAME& ofn = dlg->m_ofn;
  int startIn = GetProfileInt("Options", "StartInDir", 0);
  if (startIn & 0xFFFF) {
    // Static because the dialog reads the pointer after this function has returned.
    static char current[MAX_PATH];
    current[0] = 0;
    ::GetCurrentDirectoryA(sizeof current, current);
    ofn.lpstrInitialDir = current;
  } else if (ofn.lpstrInitialDir) {
    PanStrncpy(const_cast<char*>(ofn.lpstrInitialDir), GetProfileString("Options", "LastOpenPath", ""), MAX_PATH);
  }
  int index = (int)GetProfileInt("Options", "LastFileFilter", -1);
  // The default of -1 means that no index was stored and leaves the dialog's own. A stored 0 is
  // valid and selects the custom filter.
  if (index >= 0) ofn.nFilterIndex = (DWORD)index;
  if (ofn.lpstrCustomFilter && ofn.nMaxCustFilter > 0) {
    CString pattern = GetProfileString("Options", "CustomFileFilter", "");
    while (!pattern.IsEmpty() && pattern.Right(1) == ";") pattern = pattern.Left(pattern.GetLength() - 1);
    if (pattern.IsEmpty() || pattern == "*.*") {
      pattern = "*.*";
      // A custom pattern of "*.*" adds nothing of its own, so the first regular filter is selected
      // in its place.
      if (ofn.nFilterIndex == 0) ofn.nFilterIndex = 1;
    }
    CString label = CTranslationUtils::sTranslate("IDS_CUSTOMFILE_FILTER") + " (" + pattern + ")";
    std::memset(ofn.lpstrCustomFilter, 0, ofn.nMaxCustFilter);
    // The buffer holds label, null, pattern and two closing nulls: a 14-character label with
    // "*.dwg" needs 14 + 1 + 5 + 2 = 22 bytes. The memset has already supplied the nulls. A pair
    // that does not fit is left out whole, never cut.
    size_t need = (size_t)label.GetLength() + 1 + (size_t)pattern.GetLength() + 2;
    if (need <= ofn.nMaxCustFilter) {
      std::memcpy(ofn.lpstrCustomFilter, (LPCSTR)label, (size_t)label.GetLength());
      std::memcpy(ofn.lpstrCustomFilter + label.GetLength() + 1, (LPCSTR)pattern, (size_t)pattern.GetLength());
    }
  }
}

void CNyxApp::StoreFileDialogChoice(CFileDialog* dlg) {
  if (!dlg) return;
  OPENFILENAME& ofn = dlg->m_ofn;
  POSITION p = dlg->GetStartPosition();
  CString first = p ? dlg->GetNextPathName(p) : CString();
  if (!first.IsEmpty() && direct_f(first) == 1) {
    char drive[3] = {}, dir[256] = {}, folder[MAX_PATH] = {};
    PANsplitpath(first, drive, dir, nullptr, nullptr);
    PANmakepath(folder, drive, dir, nullptr, nullptr);
    WriteProfileString("Options", "LastOpenPath", folder);
  }
  DWORD index = ofn.nFilterIndex;
  if (ofn.lpstrCustomFilter && ofn.nMaxCustFilter > 0 && GetProfileInt("Options", "CustomFilterReadOnly", 0) == 0) {
    const char* buffer = ofn.lpstrCustomFilter;
    // Bounded by the buffer size, so a label without a terminating null cannot run the scan past
    // the end; the pattern is then taken as empty.
    size_t labelLength = strnlen(buffer, ofn.nMaxCustFilter);
    CString pattern;
    if (labelLength + 1 < ofn.nMaxCustFilter)
      pattern = CString(buffer + labelLength + 1, (int)strnlen(buffer + labelLength + 1, ofn.nMaxCustFilter - labelLength - 1));
    // A pattern typed with a file name after ";" keeps only the pattern.
    for (int i = 0; i < pattern.GetLength(); ++i)
      if (pattern[i] == ';' && (i + 1 >= pattern.GetLength() || pattern[i + 1] != '*')) {
        // "*.dwg;*.dxf" stays whole because a star follows the semicolon, while "*.dwg;plan" is
        // cut to "*.dwg". A semicolon at the very end is dropped too.
        pattern = pattern.Left(i);
        break;
      }
    if (!pattern.IsEmpty()) {
      if (index > 0) {
        if (pattern != FilterPattern(dlg->m_strFilter, index)) {
          WriteProfileString("Options", "CustomFileFilter", pattern);
          // Index 0 makes the next dialog start on the custom filter that was just stored.
          index = 0;
        }
      } else {
        WriteProfileString("Options", "CustomFileFilter", pattern);
      }
    }
  }
  CString value;
  value.Format("%lu", (unsigned long)index);
  WriteProfileString("Options", "LastFileFilter", value);
}

// Opens a path that comes without a dialog. Null means that no document could be had or the file
// was not fetched. A load that fails later still returns the document, and ReuseDocument reports
// the reason; CWinApp::OnOpenRecentFile removes a list entry on null, so such an entry stays.
CDocument* CNyxApp::OpenDocumentFile(LPCSTR path) {
  if (!path) return nullptr;
  CDocument* doc = TakeDocumentForOpen(ActiveDocument(m_pMainWnd), true);
  if (!doc) return nullptr;
  CNyxFile record;
  record.m_strDMSRef = path;
  // The path starts out as a reference, not as a local file, so packages and plain files take the
  // same way through OpenFile.
  record.m_nLocal = 0;
  CNyxDMS dms;
  dms.LoadPackageDms(&record);
  int fetched = dms.OpenFile(record, 0);
  if (fetched != 0 && fetched != 2) return nullptr;
  int kind = NyxDocKindOf(doc);
  if (kind == NYX_DOC_COMPARE_2D || kind == NYX_DOC_COMPARE_3D) {
    OpenInCompareDocument(doc, &record);
    return doc;
  }
  // NEWCHILD counts here only for a choice from the recent files, which m_nRecentMenuOpen marks.
  // The open is merely queued, so the document returned is the present one and not the one that
  // will show the file.
  if (m_nRecentMenuOpen && GetProfileInt("Options", "NEWCHILD", 0) != 0 && ShowsFileOrHasNoView(doc)) {
    QueueScriptCommands("CHILD NEW", nullptr, TRUE);
    QueueScriptWords(ViewCommandFor(record), nullptr, TRUE);
    m_nRecentMenuOpen = 0;
    return doc;
  }
  ReuseDocument(doc, record);
  m_nRecentMenuOpen = 0;
  return doc;
}

BOOL CNyxApp::OnOpenRecentFile(UINT id) {
  CDocument* doc = ActiveDocument(m_pMainWnd);
  if (!LeaveMarkupModeOf(doc)) return FALSE;
  // Tells OpenDocumentFile, which the base call reaches, where the path came from. It is cleared
  // again afterwards because OpenDocumentFile has returns that leave it set.
  m_nRecentMenuOpen = 1;
  BOOL result = CWinApp::OnOpenRecentFile(id);
  m_nRecentMenuOpen = 0;
  return result;
}

void CNyxApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  CWinApp::OnUpdateRecentFileMenu(pCmdUI);
  // Comes after the base update, which would otherwise set the item's state last.
  if (!IsRecentFileEnabled()) pCmdUI->Enable(FALSE);
}

// A compare document takes a recent file only while its view is on a compare file; other
// documents, or none, leave the list enabled.
BOOL CNyxApp::IsRecentFileEnabled() {
  CDocument* doc = ActiveDocument(m_pMainWnd);
  int kind = NyxDocKindOf(doc);
  if (kind == NYX_DOC_COMPARE_2D || kind == NYX_DOC_COMPARE_3D) {
    auto* compare = dynamic_cast<CComDoc*>(doc);
    return compare && compare->IsViewOnCompareFile();
  }
  return TRUE;
}

void CNyxApp::AddToRecentFileList(LPCSTR path) {
  if (!path || strncmp(path, "::ODMA", 6) == 0 || m_nNoRecording) return;
  if (auto* doc = dynamic_cast<CNyxDoc*>(ActiveDocument(m_pMainWnd))) {
    const CNyxFile& record = doc->GetFileRecord();
    if (!record.m_nLocal) {
      // A package is listed by its reference, because the fetched path is not what the user
      // opened. Other fetched files are not listed at all.
      if (record.IsFromPackage()) CWinApp::AddToRecentFileList(record.m_strDMSRef);
      return;
    }
    if (doc->m_nPromptOnClose) return;
  }
  CWinApp::AddToRecentFileList(path);
}

// Keeps the path in a small file, if one is configured, and in the profile. A failure to write the
// file is swallowed and the profile entry is still made; the answer is 1 in each case, also for an
// empty path, which records nothing.
int CNyxApp::RecordLastFile(LPCSTR path) {
  if (!path || !*path) return 1;
  if (!m_strLastFile.IsEmpty()) {
    try {
      CFile file(m_strLastFile, CFile::modeCreate | CFile::modeWrite);
      file.Write(path, (UINT)strlen(path));
      file.Close();
    } catch (CFileException* e) {
      e->Delete();
    }
  }
  WriteProfileString("Recent File List", "LASTFILE", path);
  char drive[3] = {}, dir[256] = {}, folder[MAX_PATH] = {};
  PANsplitpath(path, drive, dir, nullptr, nullptr);
  PANmakepath(folder, drive, dir, nullptr, nullptr);
  // The same entry the file dialog starts from, so a file opened by any route through
  // OnOpenDocument moves the dialog's folder as well.
  WriteProfileString("Options", "LastOpenPath", folder);
  return 1;
}

BOOL CNyxApp::OpenInCompareDocument(CDocument* doc, CNyxFile* record) {
  auto* compare = dynamic_cast<CComDoc*>(doc);
  if (!compare || !record) return 0;
  // The compare document names the side the file goes to; while its view
  // has no side to replace (answer 0) nothing is opened.
  CNyxFile first, second;
  int kind = compare->DetermineCompareKind(*record, first, second, 0);
  if (kind == 0) return 0;
  // The document type is fixed when the document is created, so a pair of another kind needs a new
  // compare document; otherwise only one side is replaced.
  if (kind != compare->GetDocType()) return ReopenAsCompare(doc, kind, &first, &second, 0, 0);
  compare->OpenFileIntoSide(GetRecordSourcePath(record), nullptr, TRUE, TRUE, 0);
  return 1;
}

BOOL CNyxApp::ReopenAsCompare(CDocument* doc, int kind, CNyxFile* first, CNyxFile* second, int a, int b) {
  if (!doc || !first || !second || !m_pCompareTemplate) return 0;
  // The paths outlive the document that is closed.
  const CString firstPath = GetRecordSourcePath(first), secondPath = GetRecordSourcePath(second);
  doc->OnCloseDocument();
  // Set only around the creation of the document, and reset even when that fails, so that the
  // template's next document does not inherit the 3D choice.
  m_pCompareTemplate->m_nOwnFlag = kind == NYX_DOC_COMPARE_3D ? 1 : 0;
  CDocument* made = m_pCompareTemplate->OpenDocumentFile(nullptr);
  m_pCompareTemplate->m_nOwnFlag = 0;
  if (!made) return 0;
  made->OnOpenDocument(nullptr);
  // The files are loaded through the view, so this has to wait until the template has made the
  // document and its window.
  if (CComView* view = FindComViewOfDoc(made)) view->LoadFiles(firstPath, secondPath, a, b);
  return 1;
}
