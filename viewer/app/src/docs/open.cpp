// Opening a file in the view document: the engine control of the main view
// and the road from a path to the engine.
#include <NyxPreviewPane.h>
#include <CrossProbeManager.h>
#include <NyxApp.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxView.h>
#include <NyxViewControl.h>
#include <Overlays.h>
#include <baseio.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "docutil.h"

void CNyxDoc::CreateViewControl(CWnd* parent, const RECT& rect) {
  CWinApp* app = AfxGetApp();
  auto profileInt = [app](LPCSTR section, LPCSTR key, int fallback) {
    return app ? (int)app->GetProfileInt(section, key, fallback) : fallback;
  };
  auto* control = new CNyxViewControl;
  try {
    control->Create(rect, parent, 1);
    control->EnableModes(4, FALSE);
    control->EnableModes(0x11, TRUE);
    control->EnableModes(32, profileInt("Options", "INTERRUPTIBLE", 1) != 0);
    if (profileInt("Options", "ResetRotateAndFlip", 1) == 0) {
      int rotate = profileInt("Options", "Rotate", 0);
      if (rotate == 90 || rotate == 180 || rotate == 270) control->Rotate((WORD)rotate);
      int flip = profileInt("Options", "Flip", 0);
      if (flip >= 1 && flip <= 3) control->Flip((WORD)flip);
    }
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = profileInt("BaseFont", "Size", -10);
    font.lfWeight = profileInt("BaseFont", "Weight", 400);
    font.lfItalic = (BYTE)profileInt("BaseFont", "IsItalic", 0);
    font.lfUnderline = (BYTE)profileInt("BaseFont", "IsUnderLine", 0);
    font.lfStrikeOut = (BYTE)profileInt("BaseFont", "IsStrikeOut", 0);
    CString face = app ? app->GetProfileString("BaseFont", "Face", "Arial") : CString("Arial");
    PanStrncpy(font.lfFaceName, face, sizeof font.lfFaceName);
    control->SetBaseFont(font);
    // The document's own password, if it has one; no other document's.
    control->SetPassword(m_strPassword);
  } catch (CDOLVException*) {
    delete control;
    throw;
  }
  m_pViewControl = control;
  SetBackgroundColor((COLORREF)profileInt("UI Colors", "BKCOLORNOFILESET", 0xC0C0C0));
  if (profileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 0) == 1) control->EnableModes(0x400000, TRUE);
  control->ShowWindow(SW_SHOW);
}

BOOL CNyxDoc::OnOpenDocument(LPCSTR path) {
  if (m_nInPlaceUpdate || m_pMarkupControl) return FALSE;
  m_nMarkupFileCount = -1;
  m_nMissingResourceCount = -1;
  if (!path) return CNyxBaseDoc::OnNewDocument();
  try {
    m_file.m_strPath = path;
    CNyxView* view = FindNyxViewOfDoc(this);
    if (view) {
      view->DropFileWindows();
      CNyxApp* app = NyxGetApp();
      CCrossProbeManager* probes = app ? app->GetCrossProbeManager() : nullptr;
      if (probes && probes->IsRegistered(view)) probes->UnregisterView(view);
    }
    // A package is a document of the package library, which fetches the
    // file to show.
    CNyxFile package;
    package.m_strDMSRef = path;
    CNyxDMS dms;
    if (dms.LoadPackageDms(&package)) {
      m_file.m_nLocal = 0;
      m_file.m_strDMSRef = path;
      m_file.m_strPath.Empty();
      m_file.m_strDMSLibrary = NYX_PACKAGE_DMS;
      if (dms.OpenFile(m_file, 0) == 1) return FALSE;
    }
    CString file = m_file.m_strPath;
    // Whether the PDF viewer's window showed the file before.
    BOOL wasPdfViewer = view && view->IsPdfViewerMode();
    // The 2D tree panel of the file shown before goes; the new file gets
    // one for its own bookmarks. (A 3D view keeps its model-tree panel.)
    if (view && !view->Is3D()) view->SaveTreeState();
    if (m_pViewControl) {
      m_nCachedMetafile = LoadFileIntoControl(m_pViewControl->GetHwnd(), file) ? 1 : 0;
      if (!m_nCachedMetafile) NyxSetFileWantingPassword(m_pViewControl, file, 0xFFFF);
    }
    // (Into or out of the PDF viewer's window the frame's menus and bars
    // follow with the load step's layout.) A view that leaves that window
    // takes the keyboard again.
    RefreshViewFileInfo(view);
    if (view) view->m_nPaintPending = 0;
    if (view && wasPdfViewer && !view->IsPdfViewerMode() && view->GetSafeHwnd()) view->SetFocus();
    DropOverlays(view);
    CreateOverlays(view);
    CNyxApp* app = NyxGetApp();
    if (app) app->ReadFeatureSwitches();
    if (view) view->CreateDocumentHelpers();
    BOOL loaded = OnFileLoaded(file, view);
    // The preview pane collapses with every file and lists its bookmarks.
    if (CPreviewWnd* pane = CPreviewWnd::FindOfView(view)) {
      pane->ShowPane(FALSE);
      pane->LoadBookmarks(m_pViewControl);
    }
    // The tree panels of the new file: the model tab of a 3D document, the
    // bookmarks of a 2D one.
    if (loaded && view) view->SetUpTreePanels();
    // Only a file the engine now shows is the last file: one that failed,
    // whose password was not given or whose load was interrupted is not.
    CString reason;
    int openError = m_pViewControl ? NyxLastOpenError(m_pViewControl, &reason) : 0;
    if (openError != 0) {
      CNyxApp::Report("load: %s: %s", (LPCSTR)file, reason.IsEmpty() ? "not opened" : (LPCSTR)reason);
      // A password prompt the user cancelled ends the open as asked; the
      // window then shows nothing.
      return openError == PAN_ERR_PASSWORD ? loaded : FALSE;
    }
    if (app && !app->m_nNoRecording) app->RecordLastFile(file);
    // What the reader left out of the file: in the log and on standard error.
    if (HWND engine = m_pViewControl ? m_pViewControl->GetHwnd() : nullptr) {
      std::string notes(size_t(std::max(0, PAN_GetCtlLoadNotes(engine, nullptr, 0))) + 1, '\0');
      PAN_GetCtlLoadNotes(engine, notes.data(), int(notes.size()));
      notes.resize(std::strlen(notes.c_str()));
      for (size_t at = 0; at < notes.size();) {
        size_t end = notes.find('\n', at);
        if (end == std::string::npos) end = notes.size();
        CNyxApp::ReportError("load: %s: %s", (LPCSTR)file, notes.substr(at, end - at).c_str());
        at = end + 1;
      }
    }
    if (loaded && view) view->RefreshTreePanel();
    if (loaded && m_pViewControl) {
      PAN_CtlFileInfo info;
      ReadFileInfo(m_pViewControl, info);
      CNyxApp::Report("load: %s: type %d, document kind %d, %d pages, %d layers, rotation %u, flip %u, "
                      "units %d, background %06X, title \"%s\"",
                      (LPCSTR)file, info.nType, m_nKind, info.nPages, m_pViewControl->GetLayerState(nullptr, 0, 0),
                      m_pViewControl->GetRotation(),
                      m_pViewControl->GetFlip(), info.Insert.nUnits, (unsigned)m_crBackground, (LPCSTR)GetTitle());
    }
    return loaded;
  } catch (CMemoryException* e) {
    e->Delete();
    Info("\nCNyxDoc::OnOpenDocument()\n\tGot memory exception\n");
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    Info("\nCNyxDoc::OnOpenDocument()\n\tGot DOLV exception\n");
  }
  return FALSE;
}
