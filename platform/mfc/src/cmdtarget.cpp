// Command targets: message-map search and command dispatch.
#include "pch.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

// Root of every map chain: the lone end entry matches nothing, and the null base getter stops the
// walks.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

static const AFX_MSGMAP* BaseMap(const AFX_MSGMAP* pMap) {
  return pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr;
}

// Searches the most derived map first, so a derived entry hides a base one for the same message.
// Command and notify entries are left to OnCmdMsg.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg) {
  for (; pMap; pMap = BaseMap(pMap)) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage == WM_COMMAND || e->nMessage == WM_NOTIFY) continue;
      // A registered message gets its number at run time, so it is read through the pointer; while
      // that is still 0 it matches nothing.
      UINT m = e->pnRegisteredMessage ? *e->pnRegisteredMessage : e->nMessage;
      if (m == nMsg && m != 0) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry,
                                void* pExtra) {
  AFX_MSGCALL call{WM_COMMAND, 0, 0, nID, pExtra};
  switch (pEntry->nSig) {
    case AfxSig_cmdui: {
      CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
      // Cleared before the call, so a handler counts as having handled the update unless it sets
      // the flag again.
      pCmdUI->m_bContinueRouting = FALSE;
      pEntry->pfn(pTarget, call);
      return !pCmdUI->m_bContinueRouting;
    }
    case AfxSig_cmdex:
    case AfxSig_notifyex:
      return pEntry->pfn(pTarget, call) != 0;
    default:
      (void)nCode;
      pEntry->pfn(pTarget, call);
      return TRUE;
  }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nMsg = WM_COMMAND;
  UINT code = (UINT)nCode;
  // A notification carries its message in the high word: 0x004E0005 becomes WM_NOTIFY with code 5.
  // The two excluded codes are negative values whose high word is not a message.
  if (code != CN_UPDATE_COMMAND_UI && code != CN_EVENT) {
    UINT hi = HIWORD(code);
    code = LOWORD(code);
    if (hi != 0) nMsg = hi;
  }
  for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = BaseMap(pMap)) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != nMsg || e->nCode != code || nID < e->nID || nID > e->nLastID) continue;
      // With pHandlerInfo the search only reports the match; no handler runs.
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
      }
      // The first match ends the search, even if its handler returns FALSE.
      return DispatchCmdMsg(this, nID, nCode, e, pExtra);
    }
  }
  return FALSE;
}

void CCmdTarget::BeginWaitCursor() {}
void CCmdTarget::EndWaitCursor() {}
void CCmdTarget::RestoreWaitCursor() {}

// CCmdUI routing ----------------------------------------------------------------------

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pParentMenu(nullptr),
      m_pOther(nullptr), m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0) {}

// An item with id 0 or no target counts as done.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || !pTarget) return TRUE;
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // No update handler: enabled exactly when a command handler exists.
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
  }
  return bResult;
}
