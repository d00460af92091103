// The markup view's answers to notifications of its markup control that ask
// something of the program: the author's name, world points of a 3D view
// and the names of the markups; and the measurements handed to it to become
// markups.
#include <DOLVControl.h>
#include <MarkupView.h>
#include <Measure2DMessages.h>
#include <NyxMarkupControl.h>

LRESULT CMarkupView::OnFrameNotify(WPARAM w, LPARAM l) {
  CWnd* main = AfxGetMainWnd();
  return main && main->GetSafeHwnd() ? main->SendMessage(1807, w, l) : 0;
}

LRESULT CMarkupView::OnConvertPoint(WPARAM w, LPARAM l) {
  CDOLVControl* engine = GetViewControl();
  if (!engine || !l) return 0;
  auto* point = reinterpret_cast<tagPAN_Point*>(l);
  tagPAN_Point copy = *point;
  if (w == 1) copy.z = 0.5;
  BOOL converted = TRUE;
  try {
    engine->ClientToWorld(copy);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    converted = FALSE;
  }
  if (!converted) return 0;
  *point = copy;
  return 1;
}

LRESULT CMarkupView::OnGetMarkupNameNotify(WPARAM w, LPARAM l) {
  if (CNyxMarkupControl* markup = GetNyxMarkupControl()) markup->OnGetMarkupName(w, l);
  return 0;
}
