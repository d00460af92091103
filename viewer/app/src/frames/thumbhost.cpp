// The thumbnail browser's place in the program: toggled from a viewer
// window, its files opened, converted and printed in viewer windows, its
// item shown in the status bar.
#include <BatchPrint.h>
#include <CvtBatchDlg.h>
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxAppViewHooks.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <ThumbDoc.h>

namespace {

constexpr UINT kOpenDocument = 1797;

CThumbDoc* OpenThumbDoc() {
  CNyxApp* app = NyxGetApp();
  CDocTemplate* thumbs = app ? app->GetThumbTemplate() : nullptr;
  if (!thumbs) return nullptr;
  POSITION pos = thumbs->GetFirstDocPosition();
  while (pos)
    if (auto* doc = dynamic_cast<CThumbDoc*>(thumbs->GetNextDoc(pos))) return doc;
  return nullptr;
}

class CNyxAppThumbHost : public IThumbHost {
 public:
  CView* OpenInNewViewer(LPCSTR path) override {
    CNyxApp* app = NyxGetApp();
    CNyxMainFrame* frame = CNyxAppViewHooks::MainFrame();
    if (!app || !frame) return nullptr;
    app->OnNewChild();
    CMDIChildWnd* child = frame->MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    if (!view) return nullptr;
    frame->SendMessage(kOpenDocument, 0, reinterpret_cast<LPARAM>(path));
    return view;
  }

  void ConvertFiles(CView* view, const std::vector<CString>& files) override {
    auto* viewer = dynamic_cast<CNyxView*>(view);
    CDOLVControl* control = viewer ? viewer->GetViewControl() : nullptr;
    if (!control) return;
    CCvtBatchDlg dlg(view, control->GetSafeHwnd());
    for (const CString& file : files) dlg.AddFile(file, 1);
    dlg.DoModal();
  }

  int SetBatchPrintFiles(const std::vector<CString>& files) override {
    ClearBatchPrintList();
    for (const CString& file : files) AddBatchPrintFile(file);
    CStringList copy;
    return GetBatchPrintList(copy);
  }

  void SetStatusPane(int pane, LPCSTR text) override {
    CNyxMainFrame* frame = CNyxAppViewHooks::MainFrame();
    CNyxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (bar && pane < bar->GetCount()) bar->SetPaneText(pane, text);
  }

  void ReselectToolbarMode() override {
    CNyxMainFrame* frame = CNyxAppViewHooks::MainFrame();
    CNyxApp* app = NyxGetApp();
    if (frame && app) frame->ApplyModeToolbars(app->GetActiveDocType());
  }
};

CNyxAppThumbHost g_thumbHost;

}  // namespace

IThumbHost* NyxAppThumbHost() { return &g_thumbHost; }

BOOL CNyxAppViewHooks::HasThumbnailBrowser() { return OpenThumbDoc() != nullptr; }

void CNyxAppViewHooks::ToggleThumbnailBrowser(CNyxView*, LPCSTR folder) {
  if (CThumbDoc* open = OpenThumbDoc()) {
    open->OnCloseDocument();
    return;
  }
  CNyxApp* app = NyxGetApp();
  CDocTemplate* thumbs = app ? app->GetThumbTemplate() : nullptr;
  auto* doc = thumbs ? dynamic_cast<CThumbDoc*>(thumbs->OpenDocumentFile(nullptr)) : nullptr;
  if (doc && folder && *folder) doc->ShowPath(folder);
}
