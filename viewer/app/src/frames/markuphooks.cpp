// The program's view hooks of markup mode: the markup toolbars follow the
// markup control, engine shapes become markup entities, and the markups
// follow the page shown; the application's commands that enter and leave
// markup mode.
#include <MarkupToolbarHooks.h>
#include <MarkupView.h>
#include <NyxApp.h>
#include <NyxAppViewHooks.h>
#include <NyxMainFrm.h>
#include <NyxToolbars.h>

#include <algorithm>

// Takes all values from the view's own markup control; the window handle passed in is ignored. The
// mode toolbars are switched first, so the bars filled afterwards belong to the active document
// type, and the menu state comes last.
void CNyxAppViewHooks::RefreshMarkupToolbar(CNyxView* view, HWND) {
  CNyxMainFrame* frame = MainFrame();
  CNyxApp* app = NyxGetApp();
  if (!frame || !app) return;
  frame->ApplyModeToolbars(app->GetActiveDocType());
  if (CNyxToolbars* bars = frame->GetToolbars()) {
    auto* markupView = dynamic_cast<CMarkupView*>(view);
    CMarkupControl* control = markupView ? markupView->GetMarkupControl() : nullptr;
    // A view without a live markup window still gets its mode toolbars and menu, but the values
    // shown in the bars are left as they were.
    if (control && control->HasWindow()) bars->UpdateFromMarkup(control, view);
  }
  frame->UpdateMenuState();
}

// The record must hold at least six doubles. For example {0, 0, 0, 5, 2, 0} becomes a line from
// (0, 0, 0) to (5, 2, 0).
BOOL CNyxAppViewHooks::CreateMarkupEntity(CNyxView* view, const double* record) {
  auto* markupView = dynamic_cast<CMarkupView*>(view);
  CMarkupControl* markup = markupView ? markupView->GetMarkupControl() : nullptr;
  if (!markup || !record || !markup->HasWindow()) return FALSE;
  // The shape's two corners (x, y, z each) become a line in the current
  // drawing attributes.
  MRK_CtlEntity entity{};
  entity.nKind = MRK_KIND_LINE;
  entity.crColor = (int32_t)markup->GetCurrentColor();
  // The pixel width is stored negated and never below one pixel: 0 gives -1.0 and 3 gives -3.0.
  entity.dLineWidth = -double(std::max(1, markup->GetLineWidthPixels()));
  entity.nLayer = markup->GetCurrentLayer();
  entity.nPoints = 2;
  entity.points[0] = {record[0], record[1], record[2]};
  entity.points[1] = {record[3], record[4], record[5]};
  return markup->AddEntity(&entity) != 0;
}

// A null view, or one that is not a markup view, fails the cast and is ignored, so the page is
// read only from a valid view.
void CNyxAppViewHooks::ResyncMarkupPage(CNyxView* view) {
  if (auto* markupView = dynamic_cast<CMarkupView*>(view)) markupView->SetMarkupPage(view->m_nLastPdfPage);
}

namespace {

// The markup view of the active view document; null otherwise.
CMarkupView* ActiveMarkupView() { return dynamic_cast<CMarkupView*>(GetScriptTargetView(1)); }

void RefreshModeBars() {
  CNyxMainFrame* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd());
  CNyxApp* app = NyxGetApp();
  // The main window object can outlive its window, hence the handle test as well as the null test.
  if (!frame || !app || !frame->GetSafeHwnd()) return;
  frame->ApplyModeToolbars(app->GetActiveDocType());
  frame->UpdateMenuState();
}

}  // namespace

void CNyxApp::OnMarkupEnter() {
  CMarkupView* view = ActiveMarkupView();
  // An existing markup control means the mode is already on. Entering also needs a view control
  // and an open file.
  if (!view || view->GetMarkupControl() || !view->GetViewControl() || view->GetOpenFileKind() == 0) return;
  if (view->EnterMarkupMode(TRUE)) RefreshModeBars();
}

void CNyxApp::OnMarkupExit() {
  CMarkupView* view = ActiveMarkupView();
  if (!view || !view->GetMarkupControl()) return;
  // The bars change only after the view reports success, so a refused exit leaves the markup
  // toolbars in place.
  if (view->EndMarkupMode(TRUE)) RefreshModeBars();
}

// ---- the markup toolbars --------------------------------------------------------------------------

namespace {

// Looked up anew on each call instead of cached. Null means no usable frame, and the hooks below
// then do nothing or return their neutral result.
CNyxToolbars* Bars() {
  CNyxMainFrame* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd());
  return frame && frame->GetSafeHwnd() ? frame->GetToolbars() : nullptr;
}

}  // namespace

int CNyxAppMarkupToolbarHooks::GetComboSelection(UINT id) {
  // -1 stands for no selection and is also the answer when there are no toolbars.
  int selection = -1;
  if (CNyxToolbars* bars = Bars()) bars->GetComboBox(id, &selection);
  return selection;
}

void CNyxAppMarkupToolbarHooks::SelectComboItem(UINT id, int index) {
  if (CNyxToolbars* bars = Bars()) bars->SetComboText(index, id, nullptr);
}

BOOL CNyxAppMarkupToolbarHooks::GetComboFontName(int index, CString& face) {
  CNyxToolbars* bars = Bars();
  if (!bars) return FALSE;
  char name[LF_FACESIZE] = {};
  bars->GetFontName(index, name, sizeof name);
  // Without toolbars the caller's string is untouched; with them it is overwritten, even by an
  // empty name, which is reported as FALSE.
  face = name;
  return !face.IsEmpty();
}

int CNyxAppMarkupToolbarHooks::GetComboFontSize() {
  int size = 0;
  if (CNyxToolbars* bars = Bars()) bars->GetFontSize(&size);
  return size;
}

void CNyxAppMarkupToolbarHooks::SetFontCombos(const LOGFONTA& font, BOOL mixed) {
  if (CNyxToolbars* bars = Bars()) bars->SetFontCombos(&font, FALSE, mixed);
}

void CNyxAppMarkupToolbarHooks::SelectActiveMarkup(HWND control, int index) {
  // FromHandle may return a temporary wrapper, so the pointer is good for this call only and must
  // not be stored.
  if (CNyxToolbars* bars = Bars()) bars->FillActiveLayerCombo(CWnd::FromHandle(control), index);
}

void CNyxAppMarkupToolbarHooks::RefreshFromMarkup(CNyxView* view, HWND control) {
  NyxGetViewHooks()->RefreshMarkupToolbar(view, control);
}
