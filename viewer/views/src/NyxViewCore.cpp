// The main view's command filter, cursor stack, palette, minimum size and
// per-page view ranges.
#include <DOLVControl.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <afxcmd.h>

#include <algorithm>
#include <cfloat>

namespace {

// What stays enabled while the user picks the area to print: flip, rotate,
// zoom fit/full/in/out and the previous view.
bool EnabledDuringPrintRegion(UINT id) {
  return id == 32084 || id == 32085 || id == 32100 || id == 32101 || (id >= 32110 && id <= 32115) || id == 40030;
}

}  // namespace

// The view's own list comes first: an id in it stays disabled whatever the application says.
// Without an application, the other ids are allowed.
BOOL CNyxView::IsCommandAllowed(UINT id) {
  WORD value;
  if (m_disabledCommands.Lookup((void*)(UINT_PTR)id, value)) return FALSE;
  IPanApp* app = GetPanApp();
  return app ? app->IsCommandEnabled(id) : TRUE;
}

// With remove set, the id is enabled again. The result tells whether the id was missing from the
// list before the call: disabling 32100 twice gives TRUE, then FALSE. Only the presence of the key
// counts, not the stored 1.
BOOL CNyxView::DisableCommand(UINT id, BOOL remove) {
  WORD value;
  BOOL absent = !m_disabledCommands.Lookup((void*)(UINT_PTR)id, value);
  if (remove) m_disabledCommands.RemoveKey((void*)(UINT_PTR)id);
  else m_disabledCommands.SetAt((void*)(UINT_PTR)id, 1);
  return absent;
}

// The update handler runs against a test object instead of a menu item, so a command and its menu
// entry obey one and the same rule.
BOOL CNyxView::IsCommandEnabled(void (CNyxView::*update)(CCmdUI*), UINT id) {
  if (!update) return FALSE;
  CTestCmdUI ui;
  ui.m_nID = id;
  (this->*update)(&ui);
  return ui.m_bEnabled;
}

BOOL CNyxView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Only real update requests are caught; a call with pHandlerInfo merely looks for a handler and
  // goes on to the base class. Returning TRUE ends the routing, so no later handler enables the
  // item again.
  if (m_nPrintRegionSelection > 0 && nCode == (int)CN_UPDATE_COMMAND_UI && pExtra && !pHandlerInfo) {
    bool print = nID == ID_FILE_PRINT || nID == ID_FILE_PRINT_PREVIEW;
    if (!EnabledDuringPrintRegion(nID) && !(print && m_bPrintDuringSelection)) {
      static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
      return TRUE;
    }
  }
  return CBaseRegView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CNyxView::EndPrintRegionSelection() {
  CDOLVControl* control = GetViewControl();
  if (!control) return FALSE;
  // The mode ends before the engine is called, so an error while restoring the capabilities cannot
  // leave the commands disabled.
  m_nPrintRegionSelection = 0;
  if (m_dwSavedCaps) {
    try {
      if (control->GetSafeHwnd()) control->SetCaps(0, m_dwSavedCaps);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    // Zero means that nothing is saved. Clearing the value keeps a second call from restoring old
    // capabilities over newer ones.
    m_dwSavedCaps = 0;
  }
  return TRUE;
}

void CNyxView::GetMinimumViewSize(SIZE& size) const {
  size.cx = ::GetSystemMetrics(SM_CXVSCROLL) + 10;
  size.cy = ::GetSystemMetrics(SM_CYHSCROLL) + 10;
}

BOOL CNyxView::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT) return FALSE;
  // The cursor of the current mode goes before the one on top of the stack.
  HCURSOR cursor = GetModeCursor();
  ::SetCursor(cursor ? cursor : LoadViewCursor(GetTopCursor()));
  return TRUE;
}

BOOL CNyxView::OnQueryNewPalette() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || m_fileInfo.nType == 0) return FALSE;
  try {
    control->QueryNewPalette(control);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  return TRUE;
}

void CNyxView::SavePageViewRange() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  try {
    tagPAN_Rect range{};
    control->GetViewExtents(range);
    // There is one range for each page, and saving a page again replaces it. If the engine throws
    // before this, the earlier range stays.
    m_pageViewRanges[(int)control->GetPage()] = range;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

// The pointer leads into the view's own map: the caller must not free it, and saving the same page
// again changes what it points to.
const tagPAN_Rect* CNyxView::GetPageViewRange() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return nullptr;
  int page;
  try {
    page = (int)control->GetPage();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return nullptr;
  }
  // A lookup with find adds no entry, so a page that was never saved gives null and not an empty
  // range.
  auto it = m_pageViewRanges.find(page);
  return it == m_pageViewRanges.end() ? nullptr : &it->second;
}

BOOL CNyxView::IsMarkupAllowed() {
  // File types 3 to 6 accept markups only if the option is set, and a missing setting counts as
  // off. Other types are not restricted here.
  if (m_fileInfo.nType < 3 || m_fileInfo.nType > 6) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->GetProfileInt("Options", "EnableOfficeMarkups", 0) != 0;
}

int CNyxView::Get3DSelectionRange(tagPAN_Rect& range) {
  // The box is inverted, with its minimum above its maximum on each axis, which marks it as empty.
  range.min.x = range.min.y = range.min.z = FLT_MAX;
  range.max.x = range.max.y = range.max.z = -FLT_MAX;
  return 0;
}
