// The compare document: creating and destroying the compare sides, opening a
// file into a side with its display settings, the colours of the sides and
// the compare kind a new file needs.
#include <ComDocSides.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <profileutils.h>
#include <uilang.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

IMPLEMENT_DYNCREATE(CComDoc, CNyxBaseDoc)

namespace {

int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

// The file hints of a path, read in a hidden engine window.
uint32_t ReadHints(LPCSTR path, int page, int* kind) {
  PAN_CtlRect r{0, 0, 1024, 1024};
  HWND h = PAN_CreateControl(nullptr, 0, &r, nullptr, nullptr);
  if (!h) return 0;
  if (LoadFileIntoControl(h, path) == 0) ::SendMessageA(h, PAN_CTLM_SETFILE, WPARAM(-1), LPARAM(path));
  if (page != 0) ::SendMessageA(h, PAN_CTLM_SETPAGE, WPARAM(page), 0);
  PAN_CtlFileInfo info{};
  ::SendMessageA(h, PAN_CTLM_GETFILE, 0, LPARAM(&info));
  ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(h);
  PAN_ClearCtlErrorCode();
  if (kind) *kind = info.nType;
  return info.dwHints;
}

}  // namespace

CComView* FindComViewOfDoc(CDocument* doc) {
  if (!doc) return nullptr;
  CComView* found = nullptr;
  for (POSITION p = doc->GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CComView*>(doc->GetNextView(p))) found = v;
  return found;
}

CComDoc::CComDoc() { m_nKind = NYX_DOC_COMPARE_2D; }

CComDoc::~CComDoc() {
  DestroyControls();
  CloseFileRecord(true);
  CloseFileRecord(false);
}

CComView* CComDoc::FindView() const { return FindComViewOfDoc(const_cast<CComDoc*>(this)); }

BOOL CComDoc::OnNewDocument() { return CNyxBaseDoc::OnNewDocument(); }

// A compare opens no file of its own: the view loads both sides. The view
// starts again with no model tree and fresh 3D tools.
BOOL CComDoc::OnOpenDocument(LPCSTR) {
  if (CComView* view = FindView()) {
    view->DestroyModelTreePane();
    view->Delete3DHelpers();
    view->Create3DHelpers();
  }
  return TRUE;
}

void CComDoc::OnCloseDocument() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pMainWnd || !app->m_pMainWnd->GetSafeHwnd()) return;
  RequestSideMetafiles();
  if (CComView* view = FindView()) {
    view->DestroyModelTreePane();
    view->Delete3DHelpers();
  }
  CNyxBaseDoc::OnCloseDocument();
  // The document is gone: the menu bar shows the main window's menu again.
  if (CNyxApp* nyx = NyxGetApp()) nyx->SetMainMenuHandle(nyx->GetMainMenuHandle());
}

// ---- sides ------------------------------------------------------------------------------------

BOOL CComDoc::CreateControls(CComView* view) {
  if (!view) return FALSE;
  CNyxApp* app = NyxGetApp();
  // The template's flag says how a new compare starts; a switch of the
  // compare type sets the document's own.
  if (m_n3DCompare < 0) m_n3DCompare = app && app->GetCompareTemplate() && app->GetCompareTemplate()->m_nOwnFlag;
  // Every side opens with the password last typed, so that the document
  // just unlocked opens in the compare without asking again.
  const CString password = app ? app->GetLastDocumentPassword() : CString();
  if (m_n3DCompare) {
    m_nKind = NYX_DOC_COMPARE_3D;
    if (!CreateCompareModelSide(m_p3D, view, nullptr, password)) return FALSE;
    SetBackgroundColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLOR3DOPTION", 0xC0C0C0));
    return CreateCompareCaptionWindows(m_pWindows, view, false);
  }
  m_nKind = NYX_DOC_COMPARE_2D;
  if (!CreateCompareFileSides(m_pFirst, m_pSecond, view, nullptr, password)) return FALSE;
  if (!RecreateResultControl()) return FALSE;
  SetBackgroundColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLORNOFILESET", 0xC0C0C0));
  BOOL highlight = ProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) != 0;
  for (CComControl* c : {m_pFirst, m_pSecond}) c->EnableModes(0x400000, highlight);
  return TRUE;
}

BOOL CComDoc::RecreateResultControl() {
  CComView* view = FindView();
  if (!RebuildResultSide(m_pResult, m_pFirst, view, nullptr)) return FALSE;
  // The result draws in the first side's coordinates.
  const PAN_CtlFileInfo& first = m_pFirst->FileInfo();
  m_pResult->FileInfo().Insert.nUnits = first.Insert.nUnits;
  m_pResult->FileInfo().Insert.Offset = first.Insert.Offset;
  m_pResult->FileInfo().Insert.Scale = first.Insert.Scale;
  return TRUE;
}

BOOL CComDoc::DestroyControls() {
  DestroyCompareSides(FindView(), m_pResult, m_pFirst, m_pSecond, m_p3D, m_pWindows);
  return TRUE;
}

// ---- colours ----------------------------------------------------------------------------------

void CComDoc::SetBackgroundColor(COLORREF colour) {
  if (m_nKind == NYX_DOC_COMPARE_3D) {
    if (m_p3D) SetControlColors(m_p3D, colour);
  } else {
    for (CComControl* c : {m_pFirst, m_pSecond, m_pResult})
      if (c) SetControlColors(c, colour);
  }
  m_crBackground = colour;
}

void CComDoc::SetControlColors(CComControl* control, COLORREF colour) {
  SetCompareSideColours(control, colour, m_nKind == NYX_DOC_COMPARE_3D);
}

// ---- opening --------------------------------------------------------------------------------------

BOOL CComDoc::OnSideFileOpened(CComControl* control, CComView* view) {
  if (!control) return FALSE;
  try {
    // The tools of the side's old document go first. A protected document
    // asks for its password; cancelled, the side stays empty.
    if (view) view->DropSideFileState(control);
    PromptDocumentPassword(control);
    ApplySideKindSettings(control, view, m_crBackground, m_nKind == NYX_DOC_COMPARE_3D, true);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  return TRUE;
}

BOOL CComDoc::OpenFileIntoSide(LPCSTR path, CComControl* control, BOOL synchronise, BOOL reset, int page) {
  if (!path || !*path) return FALSE;
  if (m_nKind == NYX_DOC_COMPARE_3D) {
    CNyxFile record;
    record.m_strPath = path;
    record.m_strDMSRef = path;
    return Open3DCompareFile(&record, page);
  }
  CComView* view = FindView();
  if (!control && view) control = view->GetActiveSide();
  if (!control || control == m_pResult) return FALSE;
  // The side's document changes: its layer sets were the old document's.
  if (view) view->DeleteLayersetMngrOf(control);
  int saved = view ? view->m_nSync1 : 1;
  if (view) view->m_nSync1 = 0;
  BOOL ok = TRUE;
  try {
    std::string name = std::filesystem::path(path).filename().string();
    BOOL cached = FALSE;
    OpenFileInControl(control, path, name.c_str(), &cached);
    (control == m_pFirst ? m_nFirstCached : m_nSecondCached) = cached ? 1 : 0;
    CNyxFile record;
    record.m_strPath = path;
    record.m_strDMSRef = path;
    CloseFileRecord(control == m_pFirst);
    CopyFileRecord(record, control == m_pFirst);
    if (page != 0) control->SetPage(UINT(page & 0xFFFF), FALSE);
    control->ReloadFileInfo();
    control->Paint();
    CComControl* other = control == m_pFirst ? m_pSecond : m_pFirst;
    if (synchronise && view && other && view->AreComparableFiles()) AlignSideToOther(other, control);
    if (CNyxApp* app = NyxGetApp()) app->AddToRecentFileList(path);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    ok = FALSE;
  }
  if (view) view->m_nSync1 = saved;
  if (ok && reset) {
    control->ResetState();
    if (view) view->RefreshView(control, TRUE, TRUE);
  }
  return ok && control->FileInfo().nType > 0;
}

CString CComDoc::GetSideDisplayName(BOOL first) const {
  const CNyxFile& record = first ? m_first : m_second;
  return record.m_nLocal ? record.m_strPath : record.QueryDMSPath();
}

void CComDoc::CopyFileRecord(const CNyxFile& source, bool first) { source.CopyTo(first ? m_first : m_second); }

BOOL CComDoc::IsActiveSideFromPackage() {
  CNyxFile* record = GetShownFileRecord();
  return record && record->IsFromPackage();
}

BOOL CComDoc::QueryInfo6(CString& text) {
  CNyxFile* record = GetShownFileRecord();
  if (!record || record->m_nLocal) return FALSE;
  text = record->QueryDMSItem6();
  return TRUE;
}

BOOL CComDoc::QueryInfo7(LPCSTR key, CString& text) {
  CNyxFile* record = GetShownFileRecord();
  if (!record || record->m_nLocal) return FALSE;
  text = record->QueryDMSItem7(key);
  return TRUE;
}

BOOL CComDoc::GetAttributeNames(CString& names) {
  CNyxFile* record = GetShownFileRecord();
  return record && GetRecordDMSAttributeNames(*record, names);
}

BOOL CComDoc::GetAttributeValue(LPCSTR name, CString& value) {
  CNyxFile* record = GetShownFileRecord();
  return record && GetRecordDMSAttributeValue(*record, name, value);
}

// ---- questions of the open commands ------------------------------------------------------------

int CComDoc::DetermineCompareKind(const CNyxFile& newFile, CNyxFile& outFirst, CNyxFile& outSecond, int page) {
  CComView* view = FindView();
  if (!view) return 0;
  if (m_nKind == NYX_DOC_COMPARE_3D) {
    uint32_t hints = ReadHints(GetRecordSourcePath(&newFile), page, nullptr);
    int answer = (hints & 0x400) ? NYX_DOC_COMPARE_3D : NYX_DOC_COMPARE_2D;
    if (!m_p3D) return answer;
    CWnd* window = view->GetActive3DWindow();
    if (window == view->GetFirstWindow()) {
      newFile.CopyTo(outFirst);
      m_second.CopyTo(outSecond);
    } else if (window == view->GetSecondWindow()) {
      m_first.CopyTo(outFirst);
      newFile.CopyTo(outSecond);
    }
    return answer;
  }
  CComControl* active = view->GetActiveSide();
  if (!active || (active != m_pFirst && active != m_pSecond)) return 0;
  int kind = 0;
  uint32_t hints = ReadHints(GetRecordSourcePath(&newFile), page, &kind);
  bool new3D = (hints & 0x400) != 0;
  CComControl* other = active == m_pFirst ? m_pSecond : m_pFirst;
  bool other3D = other && (other->FileInfo().dwHints & 0x400);
  int answer = new3D && other3D ? NYX_DOC_COMPARE_3D : NYX_DOC_COMPARE_2D;
  if (active == m_pFirst) {
    newFile.CopyTo(outFirst);
    m_second.CopyTo(outSecond);
  } else {
    m_first.CopyTo(outFirst);
    newFile.CopyTo(outSecond);
  }
  return answer;
}

BOOL CComDoc::IsViewOnCompareFile() {
  CComView* view = FindView();
  if (m_nKind == NYX_DOC_COMPARE_3D)
    return m_p3D && view && view->GetActiveCompareSide() != 2 && !view->HasBothNodeSets();
  CComControl* active = view ? view->GetActiveSide() : nullptr;
  return active && (active == m_pFirst || active == m_pSecond);
}

CNyxFile* CComDoc::GetShownFileRecord() {
  CComView* view = FindView();
  if (m_nKind == NYX_DOC_COMPARE_3D && m_p3D) {
    int side = view ? view->GetActiveCompareSide() : 0;
    return side == 0 ? &m_first : side == 1 ? &m_second : nullptr;
  }
  CComControl* active = view ? view->GetActiveSide() : nullptr;
  if (active && active == m_pFirst) return &m_first;
  if (active && active == m_pSecond) return &m_second;
  return nullptr;
}
