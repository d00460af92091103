// The program's answers to the main view's file commands: registered
// applications, document windows for batch printing, the main frame's mode
// toolbars and the application's flags.
#include <NyxApp.h>
#include <NyxAppAssoc.h>
#include <NyxCompareFileDlg.h>
#include <NyxDMS.h>
#include <NyxDocs.h>
#include <NyxImportDlgs.h>
#include <NyxMainFrm.h>
#include <NyxOle.h>
#include <NyxOptionDlgs.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <uilang.h>

#include <utility>

namespace {

class CNyxAppViewFileHooks : public INyxViewFileHooks {
 public:
  // The clipboard options the user chose for this run in the main frame.
  UINT GetCopyFormats(int kind) override {
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
    CClipBoardOptDlg* options = frame ? frame->GetClipboardOptions() : nullptr;
    return options ? options->GetFormats(kind) : INyxViewFileHooks::GetCopyFormats(kind);
  }
  void SelectOverlays(CNyxView* view, COverlays* overlays) override {
    if (!overlays) return;
    CImportOverlayDlg dlg(view, overlays);
    dlg.DoModal();
  }
  int CountApplications(LPCSTR extension) override { return CAppAssociations().Count(extension); }
  void AssociateFile(CNyxView* view, LPCSTR path, LPCSTR extension) override {
    CAssociateDlg dlg(path, extension, view);
    dlg.DoModal();
  }
  void LaunchFile(CNyxView* view, LPCSTR path, LPCSTR extension, int applications) override {
    if (applications == 1) {
      CAppAssociations().Launch(extension, 0, path);
    } else if (applications > 1) {
      CLaunchDlg dlg(path, extension, view);
      dlg.DoModal();
    }
  }
  CDocument* NewBatchDocument() override {
    CNyxApp* app = NyxGetApp();
    if (!app) return nullptr;
    app->OnNewChild();
    auto* frame = dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd);
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? child->GetActiveDocument() : nullptr;
  }
  void GetOpenViewDocuments(CPtrList& documents) override {
    CWinApp* app = AfxGetApp();
    for (POSITION t = app ? app->GetFirstDocTemplatePosition() : nullptr; t;) {
      CDocTemplate* tmpl = app->GetNextDocTemplate(t);
      for (POSITION d = tmpl->GetFirstDocPosition(); d;)
        if (auto* doc = dynamic_cast<CNyxDoc*>(tmpl->GetNextDoc(d))) documents.AddTail(doc);
    }
  }
  int ShowModeToolbars(int setting) override {
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
    return frame && frame->GetSafeHwnd() ? frame->ShowModeToolbars(setting) : 0;
  }
  void SetPrintPreviewState(CPrintPreviewState* state) override {
    CWinApp* app = AfxGetApp();
    if (auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr) frame->m_pPrintPreviewState = state;
  }
  BOOL IsEmbedded(CNyxView* view) override {
    auto* doc = view ? dynamic_cast<CNyxBaseDoc*>(view->GetDocument()) : nullptr;
    return doc && (doc->IsEmbedded() || doc->IsInPlaceActive());
  }
  BOOL RefreshInPlaceMenus(CNyxView* view) override {
    auto* doc = view ? dynamic_cast<CNyxBaseDoc*>(view->GetDocument()) : nullptr;
    return doc && doc->RefreshInPlaceMenus();
  }
  // The compare chooser: the other open documents, or the file dialog.
  BOOL ChooseCompareFile(CNyxView* view, CString& path) override {
    CNyxFileCmprDialog dlg(TRUE, nullptr, "*.*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER"), view);
    CNyxDMS dms;
    if (dms.SelectFiles(&dlg, 3, nullptr, 0) != 0) return FALSE;
    CNyxFile* record = dms.GetFile(0);
    if (!record || dms.OpenFile(*record, 0) != 0) return FALSE;
    path = record->m_strPath;
    return TRUE;
  }
  // A new compare window of the view's file and the other.
  BOOL OpenCompare(CNyxView* view, LPCSTR path, LPCSTR otherPath, int mode) override {
    (void)view;
    CNyxApp* app = NyxGetApp();
    if (!app || !app->GetCompareTemplate() || !path || !otherPath) return FALSE;
    app->GetCompareTemplate()->m_nOwnFlag = mode & 0xFF;
    CDocument* doc = app->GetCompareTemplate()->OpenDocumentFile(nullptr);
    app->GetCompareTemplate()->m_nOwnFlag = 0;
    CComView* compare = FindComViewOfDoc(doc);
    if (!compare) {
      if (doc) doc->OnCloseDocument();
      return FALSE;
    }
    if (app->m_pMainWnd) app->m_pMainWnd->UpdateWindow();
    return compare->LoadFiles(path, otherPath, 0, 0);
  }
  BOOL IsPlainFile(CNyxView* view) override {
    auto* doc = view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr;
    return !doc || doc->GetFileRecord().m_nLocal != 0;
  }
  BOOL ListMarkupFiles(CNyxView* view, std::vector<std::string>& files) override {
    auto* doc = view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr;
    CStringList list;
    if (!doc || !doc->ListMarkupFiles(list, true)) return FALSE;
    for (POSITION p = list.GetHeadPosition(); p;) files.push_back((LPCSTR)list.GetNext(p));
    return !files.empty();
  }
  CString GetFileRecordName(CNyxView* view) override {
    auto* doc = view ? dynamic_cast<CNyxDoc*>(view->GetDocument()) : nullptr;
    if (!doc) return CString();
    const CNyxFile& record = doc->GetFileRecord();
    return record.m_strDMSRef.IsEmpty() ? record.m_strPath : record.m_strDMSRef;
  }
};

CNyxAppViewFileHooks g_fileHooks;

}  // namespace

void NyxInstallViewFileHooks(BOOL install) {
  if (install) NyxSetViewFileHooks(&g_fileHooks);
  else if (NyxGetViewFileHooks() == &g_fileHooks) NyxSetViewFileHooks(nullptr);
}
