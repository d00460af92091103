// The program's view hooks: what the main view asks of the main frame.
#include <NyxApp.h>
#include <NyxAppViewHooks.h>
#include <NyxDMS.h>
#include <NyxFile.h>
#include <NyxImportDlgs.h>
#include <MetafileCache.h>
#include <NyxMainFrm.h>
#include <NyxOptionDlgs.h>
#include <NyxUserTools.h>
#include <NyxToolbars.h>
#include <NyxTools.h>
#include <NyxView.h>
#include <ThumbConfigDlg.h>
#include <afxole.h>

CNyxMainFrame* CNyxAppViewHooks::MainFrame() {
  CWinApp* app = AfxGetApp();
  auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
  return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

namespace {
COleServerDoc* OleDocOf(CNyxView* view) { return view ? dynamic_cast<COleServerDoc*>(view->GetDocument()) : nullptr; }
}  // namespace

BOOL CNyxAppViewHooks::HasOleItems(CNyxView* view) {
  COleServerDoc* doc = OleDocOf(view);
  if (!doc) return FALSE;
  POSITION pos = doc->GetStartPosition();
  return doc->GetNextClientItem(pos) != nullptr;
}

void CNyxAppViewHooks::UpdateOleItems(CNyxView* view, BOOL notifyServers) {
  COleServerDoc* doc = OleDocOf(view);
  if (!doc) return;
  doc->SetModifiedFlag(TRUE);
  if (notifyServers) doc->UpdateAllItems(nullptr);
}

void* CNyxAppViewHooks::DrawFirstOleItem(CNyxView* view, CDC* dc, const RECT& rect) {
  COleServerDoc* doc = OleDocOf(view);
  if (!doc) return nullptr;
  POSITION pos = doc->GetStartPosition();
  COleClientItem* item = doc->GetNextClientItem(pos);
  if (item) item->Draw(dc, &rect);
  return item;
}

void CNyxAppViewHooks::RefreshStatusBar(CNyxView*) {
  if (CNyxMainFrame* frame = MainFrame()) frame->UpdateStatusBar(0);
}

void CNyxAppViewHooks::RefreshStatusBarAfterView(BOOL viewStillActive) {
  if (CNyxMainFrame* frame = MainFrame()) frame->UpdateStatusBar(viewStillActive ? 0 : 1);
}

void CNyxAppViewHooks::RefreshMenus(CNyxView*) {
  if (CNyxMainFrame* frame = MainFrame()) frame->UpdateMenuState();
}

void CNyxAppViewHooks::FillLayerSetCombo(CNyxView* view) {
  CNyxMainFrame* frame = MainFrame();
  if (frame && frame->GetToolbars()) frame->GetToolbars()->FillLayerSetCombo(view);
}

int CNyxAppViewHooks::GetActiveUcsChoice(CNyxView*) {
  CNyxMainFrame* frame = MainFrame();
  return frame && frame->GetToolbars() ? frame->GetToolbars()->OnActiveUcsCombo() : -1;
}

INT_PTR CNyxAppViewHooks::RunImportDesign(CNyxView* view) {
  if (!view) return IDCANCEL;
  CImportDesignDlg dlg(view, view);
  return dlg.DoModal();
}

BOOL CNyxAppViewHooks::SelectImportFiles(CFileDialog* dialog, int dmsMode, BOOL open, std::vector<std::string>& files) {
  files.clear();
  CNyxDMS dms;
  if (dms.SelectFiles(dialog, dmsMode, nullptr, 0) != 0) return FALSE;
  for (int i = 0; i < dms.GetFileCount(); ++i) {
    CNyxFile* file = dms.GetFile(i);
    if (!file || (open && dms.OpenFile(*file, 0) != 0)) continue;
    files.emplace_back((LPCSTR)(file->m_nLocal == 0 ? file->m_strDMSRef : file->m_strPath));
  }
  return TRUE;
}

void CNyxAppViewHooks::ReselectToolbarMode(CNyxView*) {
  CNyxMainFrame* frame = MainFrame();
  CNyxApp* app = NyxGetApp();
  if (frame && app) frame->ApplyModeToolbars(app->GetActiveDocType());
}

void CNyxAppViewHooks::RebuildMenusAfterMarkupEntry(CNyxView* view) {
  CNyxApp* app = NyxGetApp();
  if (!app || !view) return;
  if (!app->m_nEntityMenuSwitch) view->BuildEntityMenu(0);
  if (!app->m_nToolsMenuLock) {
    BuildToolsMenu(FALSE);
    BuildToolDLLMenu(FALSE);
  }
}

BOOL CNyxAppViewHooks::IsControlMetafileCachingOff(HWND control) { return ::IsControlMetafileCachingOff(control); }

int CNyxAppViewHooks::RunToolDll(int index) { return RunToolDLLByIndex(index); }

BOOL CNyxAppViewHooks::IsToolDllEnabled(int index) { return IsToolDLLEnabledByIndex(index); }

int CNyxAppViewHooks::RunScriptFile(CNyxView*, LPCSTR path) {
  CNyxApp* app = NyxGetApp();
  return app && path && *path ? app->RunScriptFile(path) : 0;
}

BOOL CNyxAppViewHooks::RunUserTool(CNyxView*, int index) { return CToolEntry().Run(index) != 0; }

INT_PTR CNyxAppViewHooks::ShowListToolsDlg(CNyxView* view) {
  CListToolsDlg dlg(view);
  return dlg.DoModal();
}

INT_PTR CNyxAppViewHooks::ShowMailOptionsDlg(CWnd* view) {
  CMailOptionsDlg dlg(view);
  return dlg.DoModal();
}

BOOL CNyxAppViewHooks::ShowThumbnailSettings(CNyxView* view) {
  CThumbConfigDlg dlg(view);
  dlg.LoadSettings();
  if (dlg.DoModal() != IDOK) return FALSE;
  dlg.SaveSettings();
  return TRUE;
}
