// The main view's conversion, overlay, association, launch and batch-print
// commands: their enabling rules and what they hand the dialogs.
#include <BatchPrint.h>
#include <ConvPens.h>
#include <convcore.h>
#include <CvtDlg.h>
#include <CvtOutputOptions.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <Overlays.h>
#include <baseio.h>

#include <filesystem>

namespace {

INyxViewFileHooks g_defaultFileHooks;
INyxViewFileHooks* g_pFileHooks = nullptr;

bool FeatureOff(LPCSTR name) {
  IPanApp* app = GetPanApp();
  return app && app->IsFeatureDisabled(name);
}

}  // namespace

INyxViewFileHooks* NyxGetViewFileHooks() { return g_pFileHooks ? g_pFileHooks : &g_defaultFileHooks; }
void NyxSetViewFileHooks(INyxViewFileHooks* hooks) { g_pFileHooks = hooks; }

CString CNyxView::GetFileExtension() {
  std::string path = GetDocumentPath();
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext.c_str();
}

void CNyxView::OnUpdateNotBusy(CCmdUI* ui) { ui->Enable(IsCommandAllowed(ui->m_nID) && !IsControlBusy()); }

// ---- conversion -------------------------------------------------------------------------------

void CNyxView::OnUpdateFileConvert(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && !FeatureOff("Convert") && m_fileInfo.nType != 0 && !IsControlBusy() &&
             !Is3D() && NyxGetViewFileHooks()->GetConversionBlock() == 0 && !IsPdfViewerMode());
}

void CNyxView::OnFileConvert() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileConvert, ID_FILE_CONVERT)) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  if (hooks->GetConversionBlock() != 0 || m_fileInfo.nType == 0) return;
  if (IPanApp* app = GetPanApp(); app && app->IsAppBusy()) return;
  tagPAN_Rect range{};
  GetPageRange(range, FALSE);
  std::vector<std::string> markups;
  GetMarkupNames(markups);
  CDOLVControl* control = GetViewControl();
  HWND window = control ? control->GetSafeHwnd() : nullptr;
  CObject* overlays = m_pOverlays;
  auto* dlg = new CCvtDlg(this, window, &range, overlays, GetMarkupControlWindow(), markups, 0, 102);
  INT_PTR answer = dlg->DoModal();
  CString output = dlg->GetOutputPath();
  delete dlg;
  INyxViewDocument* doc = GetViewDocument();
  if (answer != IDOK || !doc || !doc->HoldsTemporaryFile() || output.IsEmpty() || direct_f(output) != 1) return;
  PanUnlink(doc->GetFilePath());
  doc->ClearTemporaryFile();
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(output);
}

void CNyxView::OnFileBatchConvert() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateNotBusy, ID_FILE_BATCH_CONVERT)) return;
  if (NyxGetViewFileHooks()->GetConversionBlock() != 0) return;
  if (IPanApp* app = GetPanApp(); app && app->IsAppBusy()) return;
  CDOLVControl* control = GetViewControl();
  auto* dlg = new CCvtBatchDlg(this, control ? control->GetSafeHwnd() : nullptr);
  if (m_fileInfo.szFile[0]) dlg->AddFile(m_fileInfo.szFile, 1);
  dlg->DoModal();
  delete dlg;
}

// What the conversion from the output options asks of the view.
void CNyxView::GetConversionPenTable(bool& inUse, std::vector<unsigned short>& table) {
  CCvtPenThickness pens(nullptr);
  table = pens.GetPenTable(inUse);
}

void CNyxView::AddOverlaysToCvtOptions(CCvtOptions* options) {
  if (options) ::AddOverlaysToCvtOptions(m_pOverlays, *options);
}

void CNyxView::AddMarkupsToCvtOptions(CCvtOptions* options) {
  if (!options || !GetMarkupControlWindow()) return;
  std::vector<std::string> names;
  GetMarkupNames(names);
  options->markupFiles = names;
}

void CNyxView::GetExportSelection(CCvtOptions3D* options) { SelectViewNodes(this, options); }

// ---- overlays ---------------------------------------------------------------------------------

void CNyxView::OnUpdateFileOverlaysSelect(CCmdUI* ui) {
  int kind = m_fileInfo.nType;
  ui->Enable(IsCommandAllowed(ui->m_nID) && (kind == 1 || kind == 2) && !IsControlBusy() && !IsPdfViewerMode());
}

void CNyxView::OnFileOverlaysSelect() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileOverlaysSelect, ID_FILE_OVERLAYS_SELECT) || !m_pOverlays) return;
  NyxGetViewFileHooks()->SelectOverlays(this, m_pOverlays);
}

void CNyxView::OnUpdateFileOverlaysModify(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && m_pOverlays && m_pOverlays->GetCount() > 0 && !IsControlBusy() &&
             !IsPdfViewerMode());
}

void CNyxView::OnFileOverlaysModify() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileOverlaysModify, ID_FILE_OVERLAYS_MODIFY)) return;
  m_pOverlays->ModifyOverlays(static_cast<IPanConvertView*>(this));
}

// ---- association and launch -------------------------------------------------------------------

void CNyxView::OnUpdateFileAssociate(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && !GetDocumentPath().empty() && !FeatureOff("Launch"));
}

void CNyxView::OnFileAssociate() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileAssociate, ID_FILE_ASSOCIATE)) return;
  NyxGetViewFileHooks()->AssociateFile(this, GetDocumentPath().c_str(), GetFileExtension());
}

void CNyxView::OnUpdateFileLaunch(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  ui->Enable(IsCommandAllowed(ui->m_nID) && !FeatureOff("Launch") && (!app || app->IsCommandEnabled(ui->m_nID)) &&
             !GetDocumentPath().empty() && !IsControlBusy() &&
             NyxGetViewFileHooks()->CountApplications(GetFileExtension()) > 0);
}

void CNyxView::OnFileLaunch() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileLaunch, ID_FILE_LAUNCH)) return;
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  CString ext = GetFileExtension();
  hooks->LaunchFile(this, GetDocumentPath().c_str(), ext, hooks->CountApplications(ext));
}

// ---- batch print ------------------------------------------------------------------------------

void CNyxView::OnFileBatchPrint() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateNotBusy, ID_FILE_BATCH_PRINT)) return;
  CBatchPrintDlg dlg(this, GetViewControl());
  if (dlg.DoModal() == IDOK) {
    CStringList files;
    if (GetBatchPrintList(files) > 0) {
      m_bBatchPrint = TRUE;
      OnFilePrint();
    }
  }
  m_bBatchPrint = FALSE;
}
