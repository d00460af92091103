// The main view's document-level commands: the file properties sheet with
// the pages of the file's kind, comparing with another file, entering markup
// mode, and bringing the frame's menus in line with the document type.
#include <DOLVException.h>
#include <DOLVPDFControl.h>
#include <FilePropPages.h>
#include <IPanApp.h>
#include <IPanDMS.h>
#include <MeasureSheet2D.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <NyxViewHooks.h>
#include <PackNGoDlgs.h>
#include <trapropsheet.h>
#include <uilang.h>

#include <filesystem>
#include <memory>
#include <vector>

// ---- file properties --------------------------------------------------------------------------

int CNyxView::BuildPropertyPages(CPropertySheet& sheet, std::vector<std::unique_ptr<CPropertyPage>>& pages) {
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  CDOLVControl* control = GetViewControl();
  std::string path = GetDocumentPath();
  CString title = hooks->HidePaths() ? CString(std::filesystem::path(path).filename().c_str()) : CString(path.c_str());
  CString folder;
  if (hooks->IsFromPackage(this)) folder = std::filesystem::path(path).parent_path().c_str();
  auto add = [&](CPropertyPage* page) {
    pages.emplace_back(page);
    sheet.AddPage(page);
  };
  AddFilePagesOfKind(m_fileInfo, control, title, folder, this, static_cast<IPanConvertView*>(this),
                     IsPdfViewerMode() != FALSE, add);
  if (auto* dms = dynamic_cast<IPanDMS*>(GetDocument()); dms && !hooks->IsPlainFile(this) &&
                                                         CDmsAttributeDlg::HasAttributes(dms))
    add(new CDmsAttributeDlg(dms, this));
  auto custom = std::make_unique<CCusPropDlg>(control, title, this);
  if (custom->HasProperties()) add(custom.release());
  return (int)pages.size();
}

void CNyxView::OnFileProperties() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateViewAnyFile, ID_FILE_PROPERTIES)) return;
  constexpr UINT kCaption = 10050;
  if (CString key; !key.LoadString(kCaption)) {
    AfxRegisterString(kCaption, "IDS_FILE_PROPERTIES");
    const std::pair<const char*, const char*> caption[] = {{"IDS_FILE_PROPERTIES", "File Properties"}};
    CTranslationUtils::AddEnglishDefaults(caption);
  }
  CTranslatablePropSheet sheet(kCaption, AfxGetMainWnd());
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  BuildPropertyPages(sheet, pages);
  sheet.DoModal();
}

// ---- compare ----------------------------------------------------------------------------------

void CNyxView::OnUpdateFileCompare(CCmdUI* ui) {
  int kind = m_fileInfo.nType;
  ui->Enable(IsCommandAllowed(ui->m_nID) && (kind == 1 || kind == 2) && !IsControlBusy() && !IsPdfViewerMode() &&
             !NyxGetViewFileHooks()->IsEmbedded(this));
}

void CNyxView::OnFileCompare() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileCompare, ID_FILE_COMPARE)) return;
  CString other;
  if (NyxGetViewFileHooks()->ChooseCompareFile(this, other) && !other.IsEmpty()) OpenCompare(other, 0);
}

BOOL CNyxView::OpenCompare(LPCSTR otherPath, int mode) {
  PushCursor(32514);
  BOOL made = FALSE;
  try {
    made = NyxGetViewFileHooks()->OpenCompare(this, GetDocumentPath().c_str(), otherPath, mode & 0xFF);
  } catch (CException* e) {
    e->Delete();
  }
  PopCursor();
  return made;
}

// ---- renditions ------------------------------------------------------------------------------

void CNyxView::OnUpdateCollabPngRendition(CCmdUI* ui) {
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  ui->Enable(IsCommandAllowed(ui->m_nID) && GetViewDocument() && !hooks->IsPlainFile(this) &&
             hooks->HasPngRendition(this));
}

void CNyxView::OnCollabPngRendition() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateCollabPngRendition, ID_COLLAB_PNG_RENDITION)) return;
  CString path;
  if (!NyxGetViewFileHooks()->GetPngRendition(this, path) || path.IsEmpty()) return;
  // The rendition opens in a document window of its own, marked as one.
  CString view;
  if (!MakeViewCommand(path, nullptr, view)) return;
  CWnd* main = AfxGetMainWnd();
  if (!main) return;
  for (const CString& command : {CString("CHILD NEW"), view, CString("INTERNAL SETDOCTYPE PNGRENDITION")})
    main->SendMessage(kQueueScriptMessage, 0, (LPARAM)(LPCSTR)command);
}

// ---- packages -------------------------------------------------------------------------------

void CNyxView::OnUpdateCollabCreatePng(CCmdUI* ui) {
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  ui->Enable(IsCommandAllowed(ui->m_nID) && !GetDocumentPath().empty() && !hooks->IsPngRendition(this) &&
             hooks->IsPlainFile(this));
}

void CNyxView::OnCollabCreatePng() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateCollabCreatePng, ID_COLLAB_CREATE_PNG)) return;
  CPackNGoManager manager(this);
  manager.m_markupFiles = [this](std::vector<std::string>& files) {
    return NyxGetViewFileHooks()->ListMarkupFiles(this, files) != FALSE;
  };
  CPacknGoCreatePSDlg sheet(CTranslationUtils::sTranslate("IDS_CREATEPNG_TITLE"), this, &manager);
  if (sheet.DoModal() != IDOK) return;
  CPackNGoRequest request = sheet.GetRequest();
  manager.CreatePackage(request, true);
}

void CNyxView::OnUpdateCollabSendPng(CCmdUI* ui) {
  ui->Enable(GetViewDocument() && !NyxGetViewFileHooks()->IsPlainFile(this));
}

void CNyxView::OnCollabSendPng() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateCollabSendPng, ID_COLLAB_SEND_PNG)) return;
  CPackNGoManager manager(this);
  SendPackageByMail((LPCSTR)NyxGetViewFileHooks()->GetFileRecordName(this));
}

// ---- markup mode ------------------------------------------------------------------------------

BOOL CNyxView::DmsMarkupTest() const {
  auto* dms = dynamic_cast<IPanDMS*>(GetViewDocument());
  return dms && dms->QueryInfo35();
}

BOOL CNyxView::CanMarkup(UINT id) {
  IPanApp* app = GetPanApp();
  INyxViewDocument* doc = GetViewDocument();
  return IsCommandAllowed(ID_FILE_MARKUP_VIEW) && m_fileInfo.nType != 0 && !IsControlBusy() && IsMarkupAllowed() &&
         (id == ID_MARKUP_OPEN_VIEW || !DmsMarkupTest()) && doc && !doc->GetMarkupControl() &&
         (!app || (app->IsCommandEnabled(id) && !app->IsFeatureDisabled("Markup"))) && IsInteractive(0) &&
         !m_bExplodeDialogVisible;
}

void CNyxView::OnUpdateFileMarkup(CCmdUI* ui) {
  // Also the rule by which the markup view starts markups from its open
  // commands; opening existing markups is that command's own.
  const UINT id = ui->m_nID == ID_MARKUP_OPEN_VIEW ? ID_MARKUP_OPEN_VIEW : ID_FILE_MARKUP_VIEW;
  ui->Enable(CanMarkup(id) && !NyxGetViewFileHooks()->IsPngRendition(this));
}

void CNyxView::OnFileMarkup() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateFileMarkup, ID_FILE_MARKUP_VIEW)) return;
  CWinApp* app = AfxGetApp();
  OpenMarkupMode(app ? app->GetProfileInt("Options", "EnableOldMarkupOpen", 0) : 0);
}

BOOL CNyxView::OpenMarkupMode(BOOL oldOpen) {
  if (!IsMarkupAllowed()) return FALSE;
  StartMarkupWithFile(nullptr, TRUE, oldOpen);
  return TRUE;
}

void CNyxView::StartMarkupWithFile(LPCSTR markup, BOOL listGiven, BOOL oldOpen) {
  std::vector<CString> markups;
  if (markup && *markup) markups.emplace_back(markup);
  StartMarkup(markups, listGiven, oldOpen);
}

void CNyxView::StartMarkup(const std::vector<CString>& markups, BOOL listGiven, BOOL oldOpen) {
  // The PDF viewer shows one page at a time while markups lie over it.
  if (IsPdfViewerMode())
    if (auto* pdf = dynamic_cast<CDOLVPDFControl*>(GetViewControl()))
      IgnoreDOLVError([&] { pdf->PDFCommand1528(1); });
  const BOOL was3D = Is3D();
  const BOOL on = !markups.empty() && !listGiven ? OpenListedMarkups(markups) : EnterMarkup(oldOpen);
  INyxViewDocument* doc = GetViewDocument();
  if (on) {
    if (doc) doc->SetDocType(was3D ? 7 : 3);
    MarkupTabHook(TRUE);
    UpdateFrameLayout(0);
    UpdateMarkupToolbars(FALSE);
    RefreshViewTreeTabs(TRUE, FALSE, FALSE, TRUE, 0, FALSE);
  } else {
    // Nothing was opened: a markup control left over ends, and the document
    // is shown as before markup mode.
    if (doc && doc->GetMarkupControl()) EndMarkupControl();
    if (doc && !doc->GetMarkupControl()) doc->SetDocType(was3D ? 6 : 1);
    MarkupTabHook(FALSE);
    UpdateFrameLayout(0);
  }
  NyxGetViewHooks()->RebuildMenusAfterMarkupEntry(this);
  EndToolsBeforeMarkup();
  if (IPanApp* app = GetPanApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
}

void CNyxView::OnEnterMarkupCommand() {
  if (IsMarkupMode() && EnterFurtherMarkups()) return;
  OpenMarkupMode(TRUE);
}

void CNyxView::EndToolsBeforeMarkup() {
  // A 2D measurement that draws on the drawing (the cumulative distance,
  // or any page but the first) ends with its sheet.
  if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd() && m_p2DMeasureSheet->IsWindowVisible()) {
    int page = m_p2DMeasureSheet->GetActiveIndex();
    if ((page == 0 && m_p2DMeasureSheet->IsCumulativeDistance()) || (page >= 1 && page <= 4))
      EndEcadMeasurement(TRUE);
  }
  // The 3D snap and the manipulators end, and the tool windows close.
  if (Is3DView() && IsSnapActive()) {
    EndManipulateMode(TRUE);
    CloseToolDialogs(nullptr);
  }
}

// ---- the frame's menus ------------------------------------------------------------------------

void CNyxView::UpdateFrameLayout(int menuBar) {
  INyxViewFileHooks* hooks = NyxGetViewFileHooks();
  auto rebuildMainMenu = [] {
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); main && main->GetSafeHwnd())
      main->OnUpdateFrameMenu((HMENU) nullptr);
  };
  if (!hooks->IsEmbedded(this)) {
    rebuildMainMenu();
    RefreshLayerSets(FALSE);
    if (Is3D()) UpdateViewsMenus(TRUE, FALSE);
  } else if (!hooks->RefreshInPlaceMenus(this)) {
    rebuildMainMenu();  // embedded, shown in a window of the program's own
  }
  if (menuBar) {
    if (IPanApp* app = GetPanApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
  }
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
}
