// The compare document's 3D road (both models in the one 3D control), the
// compare type a page of the second file needs, and handing the side files
// back to their library and to the metafile cache.
#include <ComDocSides.h>
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <StreamGenLink.h>

#include <filesystem>

namespace {

int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

// The file information of a path's page, read in a hidden engine window.
PAN_CtlFileInfo ReadPageInfo(LPCSTR path, int page) {
  PAN_CtlFileInfo info{};
  PAN_CtlRect r{0, 0, 1024, 1024};
  HWND h = PAN_CreateControl(nullptr, 0, &r, nullptr, nullptr);
  if (!h) return info;
  ::ShowWindow(h, SW_HIDE);
  if (LoadFileIntoControl(h, path) == 0) ::SendMessageA(h, PAN_CTLM_SETFILE, WPARAM(-1), LPARAM(path));
  if (page != 0) ::SendMessageA(h, PAN_CTLM_SETPAGE, WPARAM(page), 0);
  ::SendMessageA(h, PAN_CTLM_GETFILE, 0, LPARAM(&info));
  ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(h);
  PAN_ClearCtlErrorCode();
  return info;
}

void MakePlainRecord(CNyxFile& record, LPCSTR path) {
  record.m_strPath = path;
  record.m_strDMSRef = path;
}

}  // namespace

BOOL CComDoc::OpenFirst3DFile(LPCSTR path, int page) {
  if (!path || !*path) return FALSE;
  CNyxFile record;
  MakePlainRecord(record, path);
  return Open3DFirst(&record, nullptr, page);
}

BOOL CComDoc::OpenSecond3DFile(LPCSTR path, int page) {
  if (!path || !*path) return FALSE;
  CNyxFile record;
  MakePlainRecord(record, path);
  return Open3DSecond(&record, page);
}

BOOL CComDoc::Open3DCompareFile(CNyxFile* file, int page) {
  if (!m_p3D || !file) return FALSE;
  CComView* view = FindView();
  if (!view) return TRUE;
  CComSyncOff hold(view);
  if (view->GetActiveCompareSide() == 0) {
    Open3DFirst(file, nullptr, page);
    // The second model goes with the first one's document: load it again.
    CNyxFile second;
    m_second.CopyTo(second);
    Open3DSecond(&second, 0);
  } else if (view->GetActiveCompareSide() == 1) {
    Open3DSecond(file, page);
  }
  view->RefreshCompareSides();
  return TRUE;
}

BOOL CComDoc::Open3DFirst(CNyxFile* file, CDOLVControl* source, int page) {
  CComView* view = FindView();
  if (!m_p3D || !view || !file) return FALSE;
  CWinApp* app = AfxGetApp();
  int backBuffer = ProfileInt("Options", "DIBBackBuffer", 0);
  if (app) app->WriteProfileInt("Options", "DIBBackBuffer", 1);
  BOOL taken = FALSE;
  try {
    CComSyncOff hold(view);
    CString path = GetRecordSourcePath(file);
    std::string name = std::filesystem::path((LPCSTR)path).filename().string();
    m_p3D->ResetCompareState();
    OpenFileInControl(m_p3D, path, name.c_str());
    m_p3D->ReloadFileInfo();
    taken = m_p3D->FileInfo().nType > 0;
    if (taken) {
      CloseFileRecord(true);
      CopyFileRecord(*file, true);
    }
    SetFirstModelPage(m_p3D, source, page);
    m_p3D->ReloadFileInfo();
    m_p3D->SendMessageA(PAN_CTLM_PAINT, 1, 0);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    taken = FALSE;
  }
  if (app) app->WriteProfileInt("Options", "DIBBackBuffer", backBuffer);
  return taken;
}

BOOL CComDoc::Open3DSecond(CNyxFile* file, int page) {
  if (!m_p3D || !file) return FALSE;
  CString path = GetRecordSourcePath(file);
  if (path.IsEmpty()) return FALSE;
  BOOL taken = FALSE;
  try {
    m_p3D->ResetCompareState();
    taken = m_p3D->OpenCompareFile(path, UINT(page));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    taken = FALSE;
  }
  m_nSecondCached = m_p3D->IsCachedRendition();
  if (taken) {
    CloseFileRecord(false);
    CopyFileRecord(*file, false);
  }
  return taken;
}

CString CComDoc::GetSideFilePath(BOOL first) const { return GetRecordSourcePath(first ? &m_first : &m_second); }

void CComDoc::SetCompareDocType(int type) {
  if (type != NYX_DOC_COMPARE_2D && type != NYX_DOC_COMPARE_3D) return;
  m_n3DCompare = type == NYX_DOC_COMPARE_3D ? 1 : 0;
  SetDocType(type);
}

int CComDoc::DetectPageCompareType(LPCSTR secondPath, CString& firstOut, CString& secondOut, int page) {
  CComView* view = FindView();
  if (!view || !secondPath || !*secondPath) return 0;
  const PAN_CtlFileInfo info = ReadPageInfo(secondPath, page);
  const bool page3D = (info.dwHints & 0x400) != 0;
  firstOut = GetSideFilePath(TRUE);
  secondOut = GetSideFilePath(FALSE);
  if (m_nKind == NYX_DOC_COMPARE_3D) return page3D ? NYX_DOC_COMPARE_3D : NYX_DOC_COMPARE_2D;
  CComControl* active = view->GetActiveSide();
  if (!active || active == m_pResult || !m_pFirst || !m_pSecond) return 0;
  if (!page3D) return NYX_DOC_COMPARE_2D;
  CComControl* other = active == m_pFirst ? m_pSecond : m_pFirst;
  return (other->FileInfo().dwHints & 0x400) ? NYX_DOC_COMPARE_3D : NYX_DOC_COMPARE_2D;
}

void CComDoc::CloseFileRecord(bool first) {
  CNyxFile& record = first ? m_first : m_second;
  if (record.m_strDMSRef.IsEmpty() && record.m_strPath.IsEmpty()) return;
  CNyxDMS dms;
  dms.CloseFile(record);
}

// ---- metafile cache -------------------------------------------------------------------------------

void CComDoc::RequestSideMetafiles() {
  CNyxApp* app = NyxGetApp();
  CStreamGenLink* link = app ? app->GetStreamGenLink() : nullptr;
  if (!link) return;
  if (m_nKind == NYX_DOC_COMPARE_3D) {
    if (!m_p3D || !m_p3D->GetSafeHwnd()) return;
    try {
      if (m_p3D->GetStatus() != 0) return;
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return;
    }
    PAN_CtlFileInfo first{}, second{};
    m_p3D->GetFirstFileInfo(first);
    if (first.nType > 0) link->RequestMetafileForRecord(&first);
    m_p3D->GetSecondFileInfo(second);
    if (second.nType > 0 && second.szFile[0]) link->RequestMetafileForRecord(&second);
    return;
  }
  if (m_pSecond && m_pSecond->GetSafeHwnd() && !m_nSecondCached && m_pSecond->FileInfo().nType > 0)
    link->RequestMetafileForDoc(m_pSecond->GetSafeHwnd(), &m_pSecond->FileInfo());
  if (m_pFirst && m_pFirst->GetSafeHwnd() && !m_nFirstCached && m_pFirst->FileInfo().nType > 0)
    link->RequestMetafileForDoc(m_pFirst->GetSafeHwnd(), &m_pFirst->FileInfo());
}

void CComDoc::DeleteContents() {
  RequestSideMetafiles();
  CNyxBaseDoc::DeleteContents();
}
