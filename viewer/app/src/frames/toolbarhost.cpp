// The program's answers to what the toolbar builder asks about views and
// documents: kinds, ECAD and markup state, plug-in records, layer sets,
// markup files and coordinate systems.
#include <BaseView.h>
#include <ComView.h>
#include <MarkupView.h>
#include <NyxApp.h>
#include <NyxAppViewHooks.h>
#include <NyxMainFrm.h>
#include <NyxMarkupControl.h>
#include <NyxToolbarHost.h>
#include <NyxView.h>

int CNyxAppToolbarHost::GetDocType(CView* view) {
  if (auto* nyx = dynamic_cast<CNyxView*>(view))
    if (INyxViewDocument* doc = nyx->GetViewDocument()) return doc->GetDocType();
  if (auto* base = dynamic_cast<CBaseView*>(view); base && base->Is3DCompareDocument()) return 8;
  if (dynamic_cast<CComView*>(view) || dynamic_cast<CBaseView*>(view)) {
    CNyxApp* app = NyxGetApp();
    return app ? app->GetActiveDocType() : 0;
  }
  return 0;
}

BOOL CNyxAppToolbarHost::IsEcadDocument(CView* view) {
  auto* nyx = dynamic_cast<CNyxView*>(view);
  INyxViewDocument* doc = nyx ? nyx->GetViewDocument() : nullptr;
  return doc && doc->IsEcadDocument();
}

BOOL CNyxAppToolbarHost::IsMarkupView(CView* view) { return dynamic_cast<CMarkupView*>(view) != nullptr; }

BOOL CNyxAppToolbarHost::Is3DCompareView(CView* view) {
  if (auto* base = dynamic_cast<CBaseView*>(view)) return base->Is3DCompareDocument();
  return dynamic_cast<CComView*>(view) && GetDocType(view) == 8;
}

// The markup view keeps no plug-in entity list yet.
int CNyxAppToolbarHost::GetEntityPluginRecord(CView*, int, NyxEntityPluginRecord*) { return 0; }

// The view refills the combos (through its hook) and selects its active set.
void CNyxAppToolbarHost::UpdateLayerSetCombo(CView* view) {
  if (auto* nyx = dynamic_cast<CNyxView*>(view)) {
    CNyxView::UpdateLayerSetCombo(nyx);
    return;
  }
  CNyxMainFrame* frame = CNyxAppViewHooks::MainFrame();
  if (frame && frame->GetToolbars()) frame->GetToolbars()->FillLayerSetCombo(view);
}

// The document's layer sets, then the page's user sets.
BOOL CNyxAppToolbarHost::GetLayerSetNames(CView* view, CStringArray& names) {
  names.RemoveAll();
  auto* nyx = dynamic_cast<CNyxView*>(view);
  if (!nyx) return FALSE;
  std::vector<std::string> list;
  nyx->GetLayersetHelper().GetLayersetNames(list, 3, false, -1);
  for (const std::string& name : list) names.Add(name.c_str());
  return TRUE;
}

CWnd* CNyxAppToolbarHost::GetMarkupControl(CView* view) {
  auto* nyx = dynamic_cast<CNyxView*>(view);
  INyxViewDocument* doc = nyx ? nyx->GetViewDocument() : nullptr;
  CMarkupControl* control = doc ? doc->GetMarkupControl() : nullptr;
  return control && control->HasWindow() ? control : nullptr;
}

BOOL CNyxAppToolbarHost::GetMarkupFileName(CWnd* control, int i, CString& name) {
  auto* markups = dynamic_cast<CNyxMarkupControl*>(control);
  CNyxMarkupFile* file = markups ? markups->GetMarkupAt(i) : nullptr;
  if (!file) return FALSE;
  name = file->GetFileName();
  return TRUE;
}

BOOL CNyxAppToolbarHost::IsInteractive(CView* view) {
  auto* nyx = dynamic_cast<CNyxView*>(view);
  return nyx && nyx->IsInteractive(0);
}

// The views keep no named coordinate systems yet: the combo stays as it is.
BOOL CNyxAppToolbarHost::GetUcsEntries(CView*, std::vector<NyxUcsEntry>&, BOOL*) { return FALSE; }

BOOL CNyxAppToolbarHost::IsBusy() {
  CNyxApp* app = NyxGetApp();
  return app && app->IsBusy();
}

HMENU CNyxAppToolbarHost::GetToolbarPopupMenu(CFrameWnd* owner) {
  auto* frame = dynamic_cast<CNyxMainFrame*>(owner);
  return frame ? frame->GetContextMenu(259) : nullptr;
}

INyxGuiManager* CNyxAppToolbarHost::GetGuiManager() {
  CNyxApp* app = NyxGetApp();
  return app ? app->GetGuiManager() : nullptr;
}
