// The compare document: creating and destroying the compare sides, opening a
// file into a side with its display settings, the colours of the sides and
// the compare kind a new file needs.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <profileutils.h>
#include <uilang.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

IMPLEMENT_DYNCREATE(CComDoc, CNyxBaseDoc)

namespace {

const RECT kOffScreen{-32768, -32768, -32668, -32668};

int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

void DropControl(CComControl*& control, CComView* view) {
  if (!control) return;
  if (view && view->GetActiveSide() == control) view->SetActiveSide(nullptr);
  control->SetClosing(TRUE);
  try {
    control->DestroyWindow();
  } catch (CDOLVException* e) {
    e->Delete();
  }
  delete control;
  control = nullptr;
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
    try {
      m_p3D = new C3DComControl;
      m_p3D->SetOwner(view);
      m_p3D->Create3D(kOffScreen, view, 100, nullptr, nullptr, FALSE);
      m_p3D->SetPassword(password);
    } catch (CDOLVException* e) {
      e->Delete();
      delete m_p3D;
      m_p3D = nullptr;
      return FALSE;
    }
    SetBackgroundColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLOR3DOPTION", COLORREF(ProfileInt("UI Colors", "BKCOLOR3DOPTION", 0xC0C0C0))));
    const char* titles[3] = {"IDS_COMPARE_FILE1", "IDS_COMPARE_FILE2", "IDS_COMPARE_RESULT"};
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    for (int i = 0; i < 3; ++i) {
      auto* w = new CComWnd;
      m_pWindows[i] = w;
      w->SetOwner(view);
      if (!w->Create(AFX_WND_CLASS, CTranslationUtils::sTranslate(titles[i]), style, CRect(kOffScreen), view, 100))
        return FALSE;
    }
    m_pWindows[2]->ShowWindow(SW_SHOW);
    return TRUE;
  }
  m_nKind = NYX_DOC_COMPARE_2D;
  try {
    const char* titles[2] = {"IDS_COMPARE_FILE1", "IDS_COMPARE_FILE2"};
    CComControl** sides[2] = {&m_pFirst, &m_pSecond};
    for (int i = 0; i < 2; ++i) {
      auto* c = new CComControl;
      *sides[i] = c;
      c->SetOwner(view);
      c->CreateSide(kOffScreen, nullptr, view, 100, nullptr, nullptr, FALSE);
      c->SetPassword(password);
      c->SetWindowText(CTranslationUtils::sTranslate(titles[i]));
    }
  } catch (CDOLVException* e) {
    e->Delete();
    return FALSE;
  }
  if (!RecreateResultControl()) return FALSE;
  SetBackgroundColor(CProfileUtils::GetProfileColor("UI Colors", "BKCOLORNOFILESET", COLORREF(ProfileInt("UI Colors", "BKCOLORNOFILESET", 0xC0C0C0))));
  BOOL highlight = ProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) != 0;
  for (CComControl* c : {m_pFirst, m_pSecond}) c->EnableModes(0x400000, highlight);
  return TRUE;
}

BOOL CComDoc::RecreateResultControl() {
  CComView* view = FindView();
  if (!view || !m_pFirst) return FALSE;
  int saved = view->m_nSync1;
  view->m_nSync1 = 0;
  RECT place = kOffScreen;
  bool wasActive = false;
  if (m_pResult) {
    if (m_pResult->GetSafeHwnd()) {
      CRect r;
      m_pResult->GetWindowRect(&r);
      view->ScreenToClient(&r);
      place = r;
      m_pResult->SetWindowPos(nullptr, -32768, -32768, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    }
    wasActive = view->GetActiveSide() == m_pResult;
    DropControl(m_pResult, view);
  }
  auto* result = new CComControl;
  result->SetOwner(view);
  try {
    if (view->AreComparableFiles()) {
      result->CreateSide(place, m_pFirst, view, 100, nullptr, nullptr, TRUE);
      result->EnableModes(16, FALSE);
    } else {
      result->CreateSide(place, nullptr, view, 100, nullptr, nullptr, TRUE);
      result->EnableModes(0x34, FALSE);
      result->EnableCaps(0x1E0, FALSE);
    }
  } catch (CDOLVException* e) {
    e->Delete();
    delete result;
    view->InvalidateRect(&place, TRUE);
    view->m_nSync1 = saved;
    return FALSE;
  }
  m_pResult = result;
  // The result draws in the first side's coordinates.
  const PAN_CtlFileInfo& first = m_pFirst->FileInfo();
  result->FileInfo().Insert.nUnits = first.Insert.nUnits;
  result->FileInfo().Insert.Offset = first.Insert.Offset;
  result->FileInfo().Insert.Scale = first.Insert.Scale;
  result->SetWindowText(CTranslationUtils::sTranslate("IDS_COMPARE_RESULT"));
  if (wasActive) view->SetActiveSide(result);
  view->m_nSync1 = saved;
  return TRUE;
}

BOOL CComDoc::DestroyControls() {
  CComView* view = FindView();
  DropControl(m_pResult, view);
  DropControl(m_pFirst, view);
  DropControl(m_pSecond, view);
  if (m_p3D) {
    CComControl* control = m_p3D;
    m_p3D = nullptr;
    DropControl(control, nullptr);
  }
  for (CComWnd*& w : m_pWindows) {
    if (!w) continue;
    if (view && view->GetActive3DWindow() == w) view->SetActive3DWindow(nullptr);
    if (w->GetSafeHwnd()) w->DestroyWindow();
    delete w;
    w = nullptr;
  }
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
  if (!control || !control->GetSafeHwnd()) return;
  int kind = control->FileInfo().nType;
  bool light = (colour & 0x808080) != 0;
  if (kind >= 3 && kind <= 6 && !light) {
    colour = 0xC0C0C0;
    light = true;
  }
  COLORREF fg = light ? 0x000000 : 0xFFFFFF;
  if (m_nKind == NYX_DOC_COMPARE_3D) fg = (COLORREF)ProfileInt("Options", "ENTITYDEFAULTCOLOR", 0x808040);
  control->SetFgBgColor(0, fg);
  control->SetFgBgColor(1, colour);
}

// ---- opening --------------------------------------------------------------------------------------

BOOL CComDoc::OnSideFileOpened(CComControl* control, CComView* view) {
  if (!control) return FALSE;
  try {
    // The tools of the side's old document go first. A protected document
    // asks for its password; cancelled, the side stays empty.
    if (view) view->DropSideFileState(control);
    PromptDocumentPassword(control);
    control->ReloadFileInfo();
    const PAN_CtlFileInfo& f = control->FileInfo();
    WORD rotation = control->GetRotation(), flip = control->GetFlip();
    if (f.nType == 1 || f.nType == 2) {
      control->EnableModes(0x20, FALSE);
      control->EnableModes(0x4, TRUE);
      control->SetLMBAction(2);
      control->SetRMBAction(0);
      SetControlColors(control, m_crBackground);
      if (f.nType == 1) {
        if (view) {
          CComControl* active = view->GetActiveSide();
          view->SetActiveSide(control);
          view->Zoom(ProfileInt("Options", "RASTERFIT", 1) ? 3 : 4, 1.0);
          view->SetActiveSide(active);
        }
        control->Rotate(rotation);
        control->Flip(flip);
        if (f.nColorDepth == 1) {
          control->SetImageEx(1, ProfileInt("Options", "AntiAlias", 1));
          control->SetImageEx(2, ProfileInt("Options", "Invert", 0));
          control->SetImageEx(0, ProfileInt("Options", "Contrast", 0));
        }
      } else {
        if (f.Insert.nPage > 0 && f.Insert.nPage != int(control->GetPage())) control->SetPage(UINT(f.Insert.nPage), FALSE);
        control->Rotate(rotation);
        control->Flip(flip);
      }
    } else if (f.nType >= 3 && f.nType <= 6) {
      control->EnableModes(0x24, FALSE);
      control->SetLMBAction(1);
      control->SetRMBAction(0);
      SetControlColors(control, m_crBackground);
    } else {
      control->SetLMBAction(0);
      control->SetRMBAction(0);
    }
  } catch (CDOLVException* e) {
    e->Delete();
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
    if (synchronise && view && other && view->AreComparableFiles()) {
      tagPAN_Rect r{};
      other->GetViewExtents(r);
      MapRangeToControl(other, r, FALSE, 1.0);
      MapRangeBetweenControls(other, control, r, TRUE);
      MapRangeToControl(control, r, TRUE, 1.0);
      control->SetViewExtents(r);
    }
    if (CNyxApp* app = NyxGetApp()) app->AddToRecentFileList(path);
  } catch (CDOLVException* e) {
    e->Delete();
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
