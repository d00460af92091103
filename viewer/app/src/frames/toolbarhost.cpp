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
#include <UserCoordSys.h>

#include <cstring>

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

// Record n (from 1) of the markup view's plug-in entity kinds: its picture
// and the plug-in library that carries it, whether the entity menu offers
// it, its place among the offered kinds (the command offset) and its 2D/3D
// flags.
int CNyxAppToolbarHost::GetEntityPluginRecord(CView* view, int n, NyxEntityPluginRecord* record) {
  auto* markup = dynamic_cast<CMarkupView*>(view);
  if (!markup || !record || n < 1) return 0;
  const std::vector<MarkupEntityKind>& kinds = markup->GetEntityKinds();
  if (n > (int)kinds.size()) return 0;
  const MarkupEntityKind& kind = kinds[n - 1];
  *record = NyxEntityPluginRecord{};
  // A file name that does not fit stays empty rather than naming another file.
  if (kind.strImageFile.GetLength() < (int)sizeof record->imageFile)
    std::memcpy(record->imageFile, (LPCSTR)kind.strImageFile, (size_t)kind.strImageFile.GetLength() + 1);
  record->imageRef = kind.nBitmap;
  record->present = kind.bShown;
  record->index = kind.nMenuPosition;
  record->flags = kind.dwFlags;
  return 1;
}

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

// The coordinate systems of a main view or of a 3D compare view, each with
// whether it exists and is the current one; the user may choose while the
// view shows 3D and has no coordinate-systems dialog open.
BOOL CNyxAppToolbarHost::GetUcsEntries(CView* view, std::vector<NyxUcsEntry>& entries, BOOL* enabled) {
  CUserCoordSysMngr* systems = nullptr;
  BOOL choose = FALSE;
  if (auto* nyx = dynamic_cast<CNyxView*>(view)) {
    systems = nyx->GetUserCoordSysMngr();
    choose = nyx->CanChooseActiveUcs();
  } else if (auto* compare = dynamic_cast<CComView*>(view)) {
    systems = compare->GetUserCoordSysMngr();
    choose = compare->Is3DCompareDocument() && !compare->GetUserCoordinateSysDlg();
  }
  if (!systems) return FALSE;
  std::vector<int> ids;
  systems->GetIDs(ids);
  entries.clear();
  for (int id : ids) {
    NyxUcsEntry entry;
    entry.id = id;
    CUserCoordSystem* system = systems->Find(id);
    entry.exists = system != nullptr;
    if (system) {
      entry.name = system->m_strName;
      entry.current = system->m_bCurrent != 0;
    }
    entries.push_back(entry);
  }
  if (enabled) *enabled = choose;
  return TRUE;
}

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
