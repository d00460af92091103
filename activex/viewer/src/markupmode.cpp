// Markup mode of the control view: the markup control made over the engine
// window and removed with its consent, the markup file commands, the tree
// commands that go to and edit a markup entity, the active markup, and the
// markup notifications passed on to the markup control.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <DummyCmdUI.h>
#include <UserDataMngr.h>
#include <ViewStateMngr.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>
#include <uilang.h>

#include <cmath>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// The markup tab of the tree panels.
constexpr TREEID kMarkupTab = TREEID(4);

bool IsOfficeKind(int kind) { return kind >= PAN_KIND_DATABASE && kind <= PAN_KIND_ARCHIVE; }

int ProfileValue(LPCSTR section, LPCSTR key, int fallback) {
  return int(GetPrivateProfileIntA(section, key, fallback, SorvanoXApp().ProfileName()));
}

}  // namespace

// ---- entering and leaving ---------------------------------------------------------------------------

BOOL CNyxXView::StartMarkupControl(const std::string& location) {
  CSorvanoXCtrl* ctrl = OwnerControl();
  // The control keeps markup off when the profile disables it or the
  // markup control is not there.
  if (m_pMarkup || (ctrl && !ctrl->MarkupEnabled())) return FALSE;
  HWND engine = EngineWindow();
  if (!engine) return FALSE;
  auto markup = std::make_unique<CNyxMarkupX>();
  if (!markup->Create(m_hWnd, RECT{0, 0, 1, 1}, 1)) return FALSE;
  markup->SetMarkupFolder(location);
  BOOL answer = markup->StartMarkup(engine);
  if (!answer) {
    markup->Destroy();
    return FALSE;
  }
  m_pMarkup = std::move(markup);
  return answer;
}

void CNyxXView::OnMarkupModeChanged(bool on) {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (!frame) return;
  if (on) frame->ShowMarkupToolBars();
  else frame->ResetToolBars();
  if (frame->m_pOwnerCtrl)
    frame->m_pOwnerCtrl->FireEvent(SORVANOX_EVENT_MODECHANGED,
                                   {ole::Variant(short(on ? 0 : 1)), ole::Variant(short(on ? 1 : 0))});
}

BOOL CNyxXView::BeginMarkup() {
  if (m_pMarkup) return FALSE;
  if (IsOfficeKind(GetFileInfo().nType) && ProfileValue("Options", "EnableOfficeMarkups", 0) == 0) return FALSE;
  CSorvanoXCtrl* ctrl = OwnerControl();
  BOOL answer = StartMarkupControl(ctrl ? ctrl->Props().mrkFileLocation : std::string());
  if (!answer) return FALSE;
  CloseMeasureSheet(TRUE);
  OnMarkupModeChanged(true);
  LinkTreeToMarkup(TRUE);
  return answer;
}

BOOL CNyxXView::BeginMarkupAt(const std::string& location) {
  BOOL answer = StartMarkupControl(location);
  if (!answer) return FALSE;
  CloseMeasureSheet(TRUE);
  OnMarkupModeChanged(true);
  LinkTreeToMarkup(TRUE);
  return answer;
}

BOOL CNyxXView::EndMarkup() {
  if (!m_pMarkup) return TRUE;
  if (!m_pMarkup->CanQuit()) return FALSE;
  CloseMeasureSheet(TRUE);
  EndPickKindSnap();
  LinkTreeToMarkup(FALSE);
  m_pMarkup->Destroy();
  m_pMarkup.reset();
  OnMarkupModeChanged(false);
  return TRUE;
}

void CNyxXView::OnUpdateMarkupMode(CCmdUI* ui) {
  CSorvanoXCtrl* ctrl = OwnerControl();
  int kind = GetFileInfo().nType;
  ui->Enable(!m_pMarkup && kind != 0 && ctrl && ctrl->MarkupEnabled() && IsUserInputEnabled() &&
             (!IsOfficeKind(kind) || ProfileValue("Options", "EnableOfficeMarkups", 0) != 0));
}

// ---- the active markup's user data ------------------------------------------------------------------

CUserDataMngr* CNyxXView::GetActiveUserDataMngr() {
  if (m_pMarkup && m_pMarkup->GetSafeHwnd()) {
    CUserDataMngr* markupData = nullptr;
    LONG active = m_pMarkup->GetActiveMarkup();
    m_pMarkup->SendMarkupMessage(3196, active, reinterpret_cast<LONG_PTR>(&markupData));
    if (markupData) return markupData;
  }
  if (!m_pUserData) m_pUserData = std::make_unique<CUserDataMngr>(StateProxy());
  return m_pUserData.get();
}

CViewStateMngr* CNyxXView::ActiveViewStates() {
  if (m_pMarkup && m_pMarkup->GetSafeHwnd()) {
    CUserDataMngr* data = GetActiveUserDataMngr();
    if (data != m_pUserData.get() && data->GetViewStateMngr()) return data->GetViewStateMngr();
  }
  return ViewStates();
}

// ---- the markup tab of the tree panel -----------------------------------------------------------------

// A 3D model's markups are in its model tree panel, others in the 2D one.
INyxTree* CNyxXView::MarkupTreePanel() { return Is3D() ? GetModelTreePanel() : ShownTreePanel(); }

int CNyxXView::GetTreeMarkupIndex() {
  INyxTree* tree = MarkupTreePanel();
  if (!tree) return -1;
  return int(tree->GetItemDataFromIndex(kMarkupTab, tree->GetSelectedItem(kMarkupTab)));
}

int CNyxXView::GetTreeMarkupEntity() {
  INyxTree* tree = MarkupTreePanel();
  if (!tree) return 0;
  int rows[2] = {-1, -1};
  if (tree->GetSels(kMarkupTab, nullptr) != 1 || tree->GetSels(kMarkupTab, rows) != 1) return 0;
  return int(tree->GetItemDataFromIndex(kMarkupTab, rows[0]));
}

void CNyxXView::SwitchActiveMarkup(int oldIndex, int newIndex) {
  CDOLVControl* engine = Engine();
  if (oldIndex == newIndex || !m_pMarkup || !engine || newIndex < 0) return;
  m_pMarkup->SetActiveMarkup(oldIndex);
  int page = 0;
  IgnoreDOLVError([&] { page = int(engine->GetPage()); });
  if (CViewStateMngr* states = ActiveViewStates()) states->CaptureForKey(page, Is3D() != FALSE);
  m_pMarkup->SetActiveMarkup(newIndex);
  m_pMarkup->SendMarkupMessage(3199, (LONG_PTR(newIndex) << 16) | (oldIndex & 0xFFFF), 0);
}

int CNyxXView::SetShowHideMenuText(CMenu* menu) {
  if (!menu || !menu->GetSafeHmenu() || !m_pMarkup || menu->GetMenuItemCount() <= 0) return 0;
  bool shown = m_pMarkup->IsMarkupVisible(GetTreeMarkupIndex()) != FALSE;
  CString text = shown ? CTranslationUtils::sTranslate("MS_NYXMARKUP_MARKUP_HIDE", "Hide")
                      : CTranslationUtils::sTranslate("MS_NYXMARKUP_MARKUP_SHOW", "Show");
  UINT id = menu->GetMenuItemID(0);
  menu->ModifyMenu(0, MF_BYPOSITION | MF_STRING, id, text);
  return 1;
}

// ---- going to and editing a markup entity -------------------------------------------------------------

void CNyxXView::GoToTreeMarkupEntity() {
  int entity = GetTreeMarkupEntity();
  CDOLVControl* engine = Engine();
  if (!m_pMarkup || entity == 0) return;
  // A view stored with the entity is shown as it was.
  CUserDataMngr* data = nullptr;
  m_pMarkup->SendMarkupMessage(3196, m_pMarkup->GetEntityMarkup(entity), reinterpret_cast<LONG_PTR>(&data));
  if (data && data->GetViewStateMngr()) {
    LONG view = m_pMarkup->GetEntityView(entity);
    if (view != -1 && data->GetViewStateMngr()->ApplyViewState(int(view))) {
      if (Is3D()) SyncModelTreeNodeStates();
      return;
    }
  }
  if (!engine) return;
  // Otherwise its page, with the entity in sight.
  const PAN_CtlFileInfo& info = GetFileInfo();
  int flag = info.nType == PAN_KIND_RASTER || (info.nType == PAN_KIND_VECTOR && (info.dwHints & 0x800)) ? 1 : 0;
  SelectPage(0, int(m_pMarkup->GetEntityPage(entity)) + 1, flag, 1);
  double box[4] = {};
  if (!m_pMarkup->GetEntityExtents(entity, box)) return;
  IgnoreDOLVError([&] {
    tagPAN_Rect shown{};
    engine->GetViewExtents(shown);
    engine->SetViewExtents(ViewShowingEntity(shown, box));
  });
}

tagPAN_Rect CNyxXView::ViewShowingEntity(const tagPAN_Rect& shown, const double box[4]) {
  double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
  double w = std::abs(box[2] - box[0]), h = std::abs(box[3] - box[1]);
  double W = shown.max.x - shown.min.x, H = shown.max.y - shown.min.y;
  auto within = [](double ratio) { return ratio >= 1 && ratio <= 4; };
  // An entity without width or height (a point, a level line) keeps the
  // zoom: four times nothing is no view.
  bool keep = w <= 0 || h <= 0 || within(W / w) || within(H / h);
  double nw = keep ? W : 4 * w, nh = keep ? H : 4 * h;
  tagPAN_Rect target = shown;
  target.min.x = cx - nw / 2;
  target.max.x = cx + nw / 2;
  target.min.y = cy - nh / 2;
  target.max.y = cy + nh / 2;
  return target;
}

void CNyxXView::EditTreeItem(const int32_t* record) {
  if (!m_pMarkup) return;
  GoToTreeMarkupEntity();
  if (record && m_pMarkup) m_pMarkup->EditEntity(record[2]);
}

// ---- messages for the markup control ---------------------------------------------------------------------

BOOL CNyxXView::OnWndMsg(UINT message, WPARAM w, LPARAM l, LRESULT* result) {
  // The view's messages come from the host's message loop: the viewer code
  // they run (profile settings, dialogs) works with the control module's
  // application, as the control window's own messages do.
  CAfxModuleScope module(&SorvanoXApp());
  if (CBaseRegView::OnWndMsg(message, w, l, result)) return TRUE;
  if (message >= 6145 && message <= 6159 && m_pMarkup && m_pMarkup->GetSafeHwnd()) {
    LRESULT answer = m_pMarkup->SendMarkupMessage(LONG(message), LONG_PTR(w), LONG_PTR(l));
    if (result) *result = answer;
    return TRUE;
  }
  return FALSE;
}
