// The markup view's class: construction and teardown, its view-state proxy
// and the hooks of the main view it takes over.
#include <DOLVControl.h>
#include <MarkupView.h>
#include <txtextract/txtextract.h>
#include <win32/clipboard.h>

#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <UserDataMngr.h>
#include <UserDataSets.h>

// Lets the MFC framework create the view by its runtime class, which is why the class needs a
// constructor without parameters. The constructor readies what the base lacks, the engine
// callbacks keep the markup window in step with the drawing, and the manager getters at the end
// choose between the active markup's data and the base view's.
IMPLEMENT_DYNCREATE(CMarkupView, CNyxView)

// ---- the view-state proxy -------------------------------------------------------------------------

CNyxMrkViewStateProxy::CNyxMrkViewStateProxy(CMarkupView* view) : CNyxViewStateProxy(view), m_pMrkView(view) {}

// The typed pointer is handed out only while the base proxy still has a view. Each operation below
// goes through here, so once GetView() gives null they do nothing or answer 0.
CMarkupView* CNyxMrkViewStateProxy::View() const { return GetView() ? m_pMrkView : nullptr; }

void CNyxMrkViewStateProxy::SetMarkupRotation(int degrees, int scope) {
  if (CMarkupView* view = View()) view->SetMarkupRotation(degrees, scope);
}

void CNyxMrkViewStateProxy::SetMarkupFlip(int state, int scope) {
  if (CMarkupView* view = View()) view->SetMarkupMirror(state, scope);
}

int CNyxMrkViewStateProxy::GetMarkupFlip(int scope) {
  CMarkupView* view = View();
  CMarkupControl* markup = view ? view->GetMarkupControl() : nullptr;
  if (!markup) return 0;
  int32_t state = 0;
  // The state comes back through the pointer in lParam. It starts at 0, so a message that writes
  // nothing reads as not mirrored. A nonzero scope is reduced to 1 for wParam.
  markup->SendMsg(MRK_CTLM_GETMIRROR, scope ? 1 : 0, reinterpret_cast<LPARAM>(&state));
  return state;
}

int CNyxMrkViewStateProxy::GetMarkupRotation(int scope) {
  CMarkupView* view = View();
  CMarkupControl* markup = view ? view->GetMarkupControl() : nullptr;
  if (!markup) return 0;
  double angle = 0;
  markup->SendMsg(MRK_CTLM_GETROTATION, scope ? 1 : 0, reinterpret_cast<LPARAM>(&angle));
  // Adding a half before the cast rounds to the nearest whole degree: 89.6 becomes 90.1 and is cut
  // to 90, where a plain cast would give 89.
  return (int)(angle + 0.5);
}

void CNyxMrkViewStateProxy::SetMarkupTransform(const hmatrix& matrix) {
  CMarkupView* view = View();
  CMarkupControl* markup = view ? view->GetMarkupControl() : nullptr;
  // The message takes a plain pointer in lParam, so a local copy is sent and the caller's const
  // matrix cannot be written through it. The copy lives only until this method returns.
  hmatrix copy = matrix;
  if (markup) markup->SendMsg(MRK_CTLM_SETTRANSFORM, 0, reinterpret_cast<LPARAM>(&copy));
}

// ---- the view -------------------------------------------------------------------------------------

CMarkupView::CMarkupView() {
  // Registering a name that is already registered gives the same number again, so several views
  // share the formats. A result of 0 means failure; the paste rule skips a format that is 0.
  m_nMarkupClipFormat = ::RegisterClipboardFormatA("CF_ZEPHMARKUP");
  m_nRtfClipFormat = ::RegisterClipboardFormatA("Rich Text Format");
  // The base made a plain proxy; the markup view answers the markup
  // operations too. The base's destructor frees whichever proxy it holds.
  delete m_pViewStateProxy;
  // The old proxy must be deleted first, as this member is the only pointer to it here. From now
  // on the pointer refers to a proxy that knows the view as a CMarkupView.
  m_pViewStateProxy = new CNyxMrkViewStateProxy(this);
}

CMarkupView::~CMarkupView() {
  // Markup mode ends first, while the user data sets and the dialogs torn down below still exist.
  EndMarkupMode(FALSE);
  delete m_pUserDataSets;
  DestroyEntityTip();
  DestroyAttachToDialog();
  DestroySymbolsDialog();
  // One TermTxtExtract() for each use still counted, so the text extraction library is released as
  // often as this view took it.
  for (; m_nTxtExtractUses > 0; --m_nTxtExtractUses) TermTxtExtract();
}

CMarkupControl* CMarkupView::GetMarkupControl() const {
  INyxViewDocument* doc = GetViewDocument();
  return doc ? doc->GetMarkupControl() : nullptr;
}

BOOL CMarkupView::HasVisibleMarkups() const {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !markup->GetHwnd() || !::IsWindowVisible(markup->GetHwnd())) return FALSE;
  // The control's window must exist and be visible before the count matters; a loaded but hidden
  // set of markups gives FALSE.
  return markup->SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0) > 0;
}

void CMarkupView::OnDraw(CDC*) {}

void CMarkupView::OnPageSwitch(int page) {
  // The base switches the page first, so the markup side is told about a page that the view has
  // already taken over.
  CNyxView::OnPageSwitch(page);
  OnMarkupPageChanged(page);
}

void CMarkupView::OnEngineViewChanged() { SyncMarkupViewRect(); }

void CMarkupView::OnEngineExtentsChanged() {
  // The extents go first, then the window's place, and the visible rectangle last. A plain resize
  // leaves out the extents, and a zoom or pan needs just the rectangle.
  SyncMarkupExtents();
  PositionMarkupWindow();
  SyncMarkupViewRect();
}

void CMarkupView::OnEngineResized() {
  PositionMarkupWindow();
  SyncMarkupViewRect();
}

// ---- user data ------------------------------------------------------------------------------------

CMrkUserDataMngr* CMarkupView::GetActiveUserDataMngr() const {
  CMarkupControl* markup = GetMarkupControl();
  // The sets must belong to the control now in use. After the document has got another control,
  // the old sets would answer for the wrong markups, so null is returned and callers fall back on
  // the base view.
  if (!m_pUserDataSets || !markup || m_pUserDataSets->GetControl() != markup || !markup->HasWindow()) return nullptr;
  if (markup->GetMarkupCount() <= 0) return nullptr;
  return m_pUserDataSets->FindManager(markup->GetActiveMarkupIndex());
}

CViewStateMngr* CMarkupView::GetViewStateMngr() {
  // This getter and the three after it share one rule: with a manager for the active markup its
  // own data is used, otherwise the base view's. The answer can change whenever the active markup
  // changes, so the pointer should not be kept across a switch.
  CMrkUserDataMngr* mngr = GetActiveUserDataMngr();
  return mngr ? mngr->GetViewStateMngr() : CNyxView::GetViewStateMngr();
}

C2DLayersetMngr* CMarkupView::GetLayersetMngr() {
  CMrkUserDataMngr* mngr = GetActiveUserDataMngr();
  return mngr ? mngr->GetLayersetMngr() : CNyxView::GetLayersetMngr();
}

CUserCoordSysMngr* CMarkupView::GetUserCoordSysMngr() {
  CMrkUserDataMngr* mngr = GetActiveUserDataMngr();
  return mngr ? mngr->GetUserCoordSysMngr() : CNyxView::GetUserCoordSysMngr();
}

CUserViewMngr* CMarkupView::GetUserViewMngr() {
  CMrkUserDataMngr* mngr = GetActiveUserDataMngr();
  return mngr ? mngr->GetUserViewMngr() : CNyxView::GetUserViewMngr();
}

void CMarkupView::ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) {
  // The replacement goes to the same place that GetUserCoordSysMngr() reads from, so the next read
  // sees the new manager.
  if (CMrkUserDataMngr* mngr = GetActiveUserDataMngr()) mngr->ReplaceCoordSystems(manager);
  else CNyxView::ReplaceUserCoordSysMngr(manager);
}
