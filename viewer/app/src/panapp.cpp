// The application interface shared with the other front ends.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxGuiFactory.h>
#include <NyxView.h>
#include <NyxMainFrm.h>
#include <afxdlgs.h>
#include <bcgp.h>

int CNyxApp::GetPrinterOrientation(tagPDA* pd) {
  if (!pd) return 0;
  CPrintUtils utils(&pd->hDevMode, &pd->hDevNames);
  return utils.GetPrinterOrientation();
}

// The dialog's handles become the application's; the handles they replace
// are freed (unless the dialog handed the same ones back).
void CNyxApp::SetPrinterFromDialog(tagPDA* pd) {
  if (!pd) return;
  if (m_hDevMode && m_hDevMode != pd->hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames && m_hDevNames != pd->hDevNames) ::GlobalFree(m_hDevNames);
  m_hDevMode = pd->hDevMode;
  m_hDevNames = pd->hDevNames;
}

int CNyxApp::SetPrinterNumCopies(CPrintDialog* dlg, int copies) {
  if (!dlg) return 0;
  CPrintUtils utils(&dlg->m_pd.hDevMode, &dlg->m_pd.hDevNames);
  return utils.SetPrinterNumCopies(copies);
}

void CNyxApp::GetOpenDocumentPaths(CStringList& paths) {
  paths.RemoveAll();
  if (!m_pViewTemplate) return;
  for (POSITION p = m_pViewTemplate->GetFirstDocPosition(); p;)
    if (auto* doc = dynamic_cast<CNyxDoc*>(m_pViewTemplate->GetNextDoc(p))) paths.AddTail(doc->GetFilePath());
}

IPanConvertView* CNyxApp::FindOpenDocumentView(LPCSTR path) {
  if (!m_pViewTemplate || !path) return nullptr;
  for (POSITION p = m_pViewTemplate->GetFirstDocPosition(); p;) {
    auto* doc = dynamic_cast<CNyxDoc*>(m_pViewTemplate->GetNextDoc(p));
    if (!doc || doc->GetFilePath() != path) continue;
    if (CNyxView* view = FindNyxViewOfDoc(doc)) return static_cast<IPanConvertView*>(view);
  }
  return nullptr;
}

void CNyxApp::GetCrossProbeCandidates(std::vector<std::pair<CWnd*, std::string>>& out) {
  if (!m_pViewTemplate) return;
  for (POSITION p = m_pViewTemplate->GetFirstDocPosition(); p;) {
    auto* doc = dynamic_cast<CNyxDoc*>(m_pViewTemplate->GetNextDoc(p));
    CNyxView* view = doc ? FindNyxViewOfDoc(doc) : nullptr;
    if (!view || !view->IsCrossProbeCapable()) continue;
    const CNyxFile& file = doc->GetFileRecord();
    out.emplace_back(view, std::string(file.IsFromPackage() ? file.m_strDMSRef : doc->GetFilePath()));
  }
}

void CNyxApp::RefreshStatusBar(int clear) {
  if (auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd)) frame->UpdateStatusBar(clear);
}

void CNyxApp::ReapplyModeToolbars() {
  if (auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd)) frame->ShowModeToolbars(frame->GetModeToolbarsOn());
}

void CNyxApp::QueueScriptCommand(LPCSTR text) {
  if (text) QueueScriptCommands(text, nullptr, TRUE, NyxCmdSource::Internal);
}

BOOL CNyxApp::SetSystemTray(BOOL show, BOOL store) {
  if (store) {
    m_nSwitch[17] = show ? 0 : 1;
    WriteProfileInt("Disable", "SystemTray", show ? 0 : 1);
  }
  auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd);
  if (!frame || !frame->GetSafeHwnd()) return TRUE;
  bool active = frame->GetTrayIcon().GetIcon() != nullptr;
  // Without a task bar nothing is shown, and that is no failure.
  if (show && !active && ::FindWindowA("Shell_TrayWnd", nullptr) && !frame->AddTrayIcon()) return FALSE;
  if (!show && active) frame->RemoveTrayIcon();
  return TRUE;
}

int CNyxApp::TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) {
  INyxGuiManager* gui = GetGuiManager();
  return gui ? gui->TrackPopupMenu(menu, x, y, owner) : 0;
}

// The menu bar rebuilds itself from the menu; the frame's own menu follows,
// so that the framework's menu handling sees the same menu.
int CNyxApp::SetMainMenuHandle(HMENU menu) {
  auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd);
  if (!frame || !frame->GetSafeHwnd()) return 0;
  if (::GetMenu(frame->GetSafeHwnd()) != menu) ::SetMenu(frame->GetSafeHwnd(), menu);
  INyxMenuBar* bar = frame->GetNyxMenuBar();
  return bar ? bar->CreateFromMenu(menu, FALSE, TRUE) : 1;
}

HMENU CNyxApp::GetMainMenuHandle() {
  auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd);
  if (!frame || !frame->GetSafeHwnd()) return nullptr;
  INyxMenuBar* bar = frame->GetNyxMenuBar();
  HMENU shown = bar ? bar->GetMenu() : nullptr;
  return shown ? shown : ::GetMenu(frame->GetSafeHwnd());
}

HMENU CNyxApp::GetContextMenuHandle(UINT resource) {
  auto* frame = dynamic_cast<CNyxMainFrame*>(m_pMainWnd);
  return frame ? frame->GetContextMenu(resource) : nullptr;
}

BOOL CNyxApp::IsMenuTracked() { return CBCGPPopupMenu::GetActiveMenu() != nullptr; }

INyxGuiFactory* CNyxApp::GetGuiFactory() {
  if (!m_pGuiFactory) m_pGuiFactory = new CNyxBcgGuiFactory;
  return m_pGuiFactory;
}

INyxGuiManager* CNyxApp::GetGuiManager() {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!m_pGuiManager && m_pGuiFactory && frame) m_pGuiManager = m_pGuiFactory->CreateGuiManager(frame);
  return m_pGuiManager;
}
