// Control bars, static splitters and bitmap buttons.
#include "pch.h"

#include <afxrescode.h>

#include <climits>

#include "afximpl.h"

// Implements the bars around a frame's client area, the static splitter and the bitmap button.
// CreateBar registers a bar with its frame, and OnDestroy or the destructor takes it out again. On
// WM_SIZEPARENT a bar cuts its strip from a shared rectangle, with its size taken from
// CalcFixedLayout. On WM_IDLEUPDATECMDUI the tool and status bars run their items through small
// CCmdUI classes, which write the state back into item styles and texts for OnPaint to draw. The
// splitter finds its panes by control ID and places them from row and column sizes.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

// CControlBar ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() {
  // A bar deleted while its window is on its way out never sees its
  // WM_DESTROY: it leaves its dock bar and its frame here.
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
  // OnDestroy clears m_pDockSite, so after a normal WM_DESTROY the frame is not told a second
  // time.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  delete m_pDockContext;
}

// Common creation path of the tool, status and dialog bars. The CBRS bits are kept in m_dwStyle
// and taken out of the window style, where the same bits could mean something else. The window
// starts with an empty rectangle and gets its place from OnSizeParent.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszClass) {
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD wndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
  if (!CWnd::CreateEx(0, lpszClass ? lpszClass : AFX_WND_CLASS, "", wndStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
    return FALSE;
  CWnd* p = pParentWnd;
  // A parent that is itself a frame becomes the dock site; otherwise the frame above the parent
  // does. Without either, the bar still works but belongs to no frame's list.
  if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) m_pDockSite = static_cast<CFrameWnd*>(p);
  else if (p) m_pDockSite = p->GetParentFrame();
  if (m_pDockSite) m_pDockSite->AddControlBar(this);
  return TRUE;
}

void CControlBar::OnDestroy() {
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = nullptr;
  CWnd::OnDestroy();
}

// Gives commands from the bar's child controls to its own message map first and then to its owner.
// The test against `this` matters because a bar that owns itself would send itself the same
// message for ever.
LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    CWnd* owner = GetOwner();
    return owner && owner != this ? owner->SendMessage(message, wParam, lParam) : 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

UINT CControlBar::ToolHitTest(CPoint) const { return 0; }

// Works out the tooltip text for the tool under the mouse and keeps it in m_strToolTip. A press of
// a button or leaving the window clears it. Text is asked for only when the tool changes, not at
// each mouse move.
void CControlBar::FilterToolTipMessage(MSG* pMsg) {
  if (!pMsg || !m_hWnd || !(m_dwStyle & CBRS_TOOLTIPS)) return;
  auto hide = [this] {
    m_nToolTipTool = 0;
    m_strToolTip.Empty();
  };
  switch (pMsg->message) {
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      hide();
      return;
    case WM_MOUSEMOVE:
      break;
    default:
      return;
  }
  UINT tool = ToolHitTest(CPoint(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)));
  if (tool == m_nToolTipTool) return;
  hide();
  if (!tool) return;
  // Stored before the frame is asked, so a tool that gets no text is not asked about again until
  // the mouse has been elsewhere.
  m_nToolTipTool = tool;
  CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetParentFrame();
  if (!frame || !frame->m_hWnd) return;
  TOOLTIPTEXTA tip{};
  tip.hdr.hwndFrom = m_hWnd;
  tip.hdr.idFrom = tool;
  tip.hdr.code = TTN_NEEDTEXTA;
  frame->SendMessage(WM_NOTIFY, WPARAM(tool), LPARAM(&tip));
  // A handler may point lpszText at its own string or fill szText. The buffer gets a terminating
  // zero in its last byte because a handler can fill it completely; untouched, it is empty because
  // `tip` starts zeroed.
  if (tip.lpszText && tip.lpszText != tip.szText) {
    m_strToolTip = tip.lpszText;
  } else {
    tip.szText[sizeof tip.szText - 1] = '\0';
    m_strToolTip = tip.szText;
  }
}

void CControlBar::PostNcDestroy() {
  // Runs after the last window message. A bar with m_bAutoDelete must come from `new`, and nothing
  // may touch its members after this line.
  if (m_bAutoDelete) delete this;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
  // Made once and kept, so repeated calls change only the allowed sides. The destructor deletes
  // it.
  if (!m_pDockContext) m_pDockContext = new CDockContext(this);
}

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite; }

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, 0); }
CSize CControlBar::CalcDynamicLayout(int, DWORD) { return CalcFixedLayout(FALSE, (m_dwStyle & CBRS_ORIENT_HORZ) != 0); }

// Updates through the frame that owns the bar (for an MDI frame's bars the
// frame routes to its active child first).
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // Hidden bars skip the work; their items catch up at the first idle update after they are shown.
  if (!IsWindowVisible()) return 0;
  CWnd* pOwner = GetOwner();
  CFrameWnd* pTarget = pOwner && pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pOwner)
                                                                           : GetParentFrame();
  if (pTarget) OnUpdateCmdUI(pTarget, (BOOL)wParam);
  return 0;
}

// Takes its strip of the parent's free client area on its side.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  AFX_SIZEPARENTPARAMS* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // Tests the bar's own style bit instead of IsWindowVisible, which would also fail while a parent
  // is hidden. A bar thus gets its room before the frame is first shown.
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CRect free(layout->rect);
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  // A bar with no side set counts as horizontal and ends up in the last branch below, at the top.
  bool horz = (align & CBRS_ORIENT_HORZ) || !align;
  CSize size = CalcFixedLayout(layout->bStretch, horz);
  CRect r = free;
  if (align & CBRS_ALIGN_BOTTOM) {
    // With a free area from 0 to 300 and a bar 20 high, the strip runs from 280 to 300 and the
    // shared bottom becomes 280, so the next bar stacks against it. The limit keeps a bar that is
    // too large inside the free area; the other sides do the same.
    r.top = std::max(free.top, (LONG)(free.bottom - size.cy));
    layout->rect.bottom = r.top;
  } else if (align & CBRS_ALIGN_LEFT) {
    r.right = std::min(free.right, (LONG)(free.left + size.cx));
    layout->rect.left = r.right;
  } else if (align & CBRS_ALIGN_RIGHT) {
    r.left = std::max(free.left, (LONG)(free.right - size.cx));
    layout->rect.right = r.left;
  } else {
    r.bottom = std::min(free.bottom, (LONG)(free.top + size.cy));
    layout->rect.top = r.bottom;
  }
  // With no hDWP the call only measures: the shared rectangle has shrunk, but the window stays
  // where it is.
  if (layout->hDWP) MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
  return 0;
}

// CToolBar ----------------------------------------------------------------------------------

struct CToolBar::Impl {
  struct Button {
    UINT nID;
    UINT nStyle;
    // Index into the image list, but for a separator its extent in pixels along the bar.
    int iImage;
    CString text;
  };
  std::vector<Button> buttons;
  CSize sizeButton{23, 22};
  CSize sizeImage{16, 15};
  // The pictures, made from the bitmap at the image size when first drawn.
  UINT nBitmapID = 0;
  std::unique_ptr<CImageList> images;
  bool imagesMade = false;
  CImageList* Images() {
    if (!imagesMade) {
      // Set before the attempt, so a bitmap that fails to load is not tried again at each paint.
      // LoadBitmap and SetSizes reset it to force a new attempt.
      imagesMade = true;
      images.reset();
      HBITMAP bmp = nBitmapID ? AfxLoadBitmap(nBitmapID, int(sizeImage.cy)) : nullptr;
      BITMAP bm{};
      // The list takes its height from the loaded bitmap, not from sizeImage, and cuts the strip
      // into pictures sizeImage.cx wide.
      if (bmp && ::GetObject(bmp, sizeof bm, &bm) && bm.bmHeight > 0 && sizeImage.cx > 0) {
        images = std::make_unique<CImageList>();
        if (!images->Create(int(sizeImage.cx), bm.bmHeight, ILC_COLOR32, 0, 4) || images->Add(bmp, CLR_NONE) < 0)
          images.reset();
      }
      if (bmp) ::DeleteObject(bmp);
    }
    return images.get();
  }
};

namespace {
// Carries the result of a command update to one button. OnUpdateCmdUI sets m_pOther to the toolbar
// and m_nIndex to the button before each DoUpdate; the casts here rely on that.
class CToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CToolBar* pBar = static_cast<CToolBar*>(m_pOther);
    UINT style = pBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
    if (!bOn) style |= TBBS_DISABLED;
    pBar->SetButtonStyle((int)m_nIndex, style);
  }
  void SetCheck(int nCheck) override {
    CToolBar* pBar = static_cast<CToolBar*>(m_pOther);
    // Checked and indeterminate exclude each other, so both bits are cleared before one is set.
    UINT style = pBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) style |= TBBS_CHECKED;
    else if (nCheck == 2) style |= TBBS_INDETERMINATE;
    // Any SetCheck call, even with 0, turns the button into a check box, and from then on
    // PressButton toggles it.
    pBar->SetButtonStyle((int)m_nIndex, style | TBBS_CHECKBOX);
  }
  // Texts set by update handlers are dropped; a button's text changes only through SetButtonText.
  void SetText(LPCSTR) override {}
};
}  // namespace

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CToolBar::CToolBar() : m_pImpl(new Impl) {}
CToolBar::~CToolBar() { delete m_pImpl; }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(pParentWnd, dwStyle, nID); }

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID) {
  // The borders are set before creation because they count in CalcFixedLayout, which a frame may
  // call as soon as the bar is registered.
  SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
  return CreateBar(pParentWnd, dwStyle, nID);
}

// Fails without touching the bar when the resource is unknown. A missing bitmap does not make it
// fail: the buttons are still set and are drawn without pictures.
BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const std::vector<UINT>* ids = AfxFindToolBar(nIDResource);
  if (!ids) return FALSE;
  LoadBitmap(nIDResource);
  return SetButtons(ids->data(), (int)ids->size());
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  m_pImpl->nBitmapID = nIDResource;
  m_pImpl->imagesMade = false;
  // Loaded only to tell the caller whether the bitmap exists. Images() loads it again for drawing,
  // at the height set by then.
  HBITMAP bmp = AfxLoadBitmap(nIDResource);
  if (bmp) ::DeleteObject(bmp);
  return bmp != nullptr;
}

// Replaces all buttons. Pictures are numbered over the real buttons only: the IDs A, separator, B
// get picture 0, a gap of 8 pixels and picture 1. With a null array each ID is 0, which is
// ID_SEPARATOR, so the bar holds only separators until SetButtonInfo fills them.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_pImpl->buttons.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    UINT id = lpIDArray ? lpIDArray[i] : 0;
    if (id == ID_SEPARATOR) m_pImpl->buttons.push_back({0, TBBS_SEPARATOR, 8, CString()});
    else m_pImpl->buttons.push_back({id, TBBS_BUTTON, image++, CString()});
  }
  // The length of the bar follows from its buttons, so the frame has to divide its area anew.
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_pImpl->sizeButton = sizeButton;
  m_pImpl->sizeImage = sizeImage;
  // The pictures are cut by the image size, so the old list no longer fits.
  m_pImpl->imagesMade = false;
}

int CToolBar::GetCount() const { return (int)m_pImpl->buttons.size(); }

// Separators are passed over, as SetButtons gives them ID 0 and a search for 0 would otherwise
// find one.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_pImpl->buttons[i].nID == nIDFind && !(m_pImpl->buttons[i].nStyle & TBBS_SEPARATOR)) return i;
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_pImpl->buttons[nIndex].nID : 0;
}

// Returns the command ID under a client point, or 0 between buttons. Disabled buttons still count,
// so FilterToolTipMessage can explain them too.
UINT CToolBar::ToolHitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    const auto& b = m_pImpl->buttons[i];
    if (b.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) continue;
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return b.nID;
  }
  return 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  // Buttons follow each other across a horizontal bar and down a vertical
  // one (docked left or right); a separator takes its width either way.
  const bool vertical = (m_dwStyle & CBRS_ORIENT_VERT) != 0 && (m_dwStyle & CBRS_ORIENT_HORZ) == 0;
  auto extent = [&](const Impl::Button& b) {
    if (b.nStyle & TBBS_SEPARATOR) return b.iImage;
    return int(vertical ? m_pImpl->sizeButton.cy : m_pImpl->sizeButton.cx);
  };
  // With no left border and the default width of 23, the row button, separator of 8, button puts
  // the last one at 23 + 8 = 31, ending at 54. Hidden buttons add nothing, so later ones close up.
  // CalcFixedLayout must count the same way, or the bar's size and its buttons drift apart.
  int at = vertical ? m_cyTopBorder : m_cxLeftBorder;
  for (int i = 0; i < nIndex && i < GetCount(); ++i) {
    const auto& b = m_pImpl->buttons[i];
    if (!(b.nStyle & TBBS_HIDDEN)) at += extent(b);
  }
  // An index past the end gives the place just behind the last button, one button wide.
  int length = nIndex < GetCount() ? extent(m_pImpl->buttons[nIndex]) : int(m_pImpl->sizeButton.cx);
  if (vertical)
    *lpRect = CRect(m_cxLeftBorder, at, m_cxLeftBorder + m_pImpl->sizeButton.cx, at + length);
  else
    *lpRect = CRect(at, m_cyTopBorder, at + length, m_cyTopBorder + m_pImpl->sizeButton.cy);
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_pImpl->buttons[nIndex].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  // Idle updates write the same styles again and again; leaving early when nothing changed keeps
  // them from repainting the bar each time.
  if (nIndex < 0 || nIndex >= GetCount() || m_pImpl->buttons[nIndex].nStyle == nStyle) return;
  m_pImpl->buttons[nIndex].nStyle = nStyle;
  if (m_hWnd) {
    CRect r;
    GetItemRect(nIndex, &r);
    // Only this button is repainted, and without erasing, since OnPaint fills the background
    // itself.
    InvalidateRect(&r, FALSE);
  }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  if (nIndex < 0 || nIndex >= GetCount()) {
    nID = nStyle = 0;
    iImage = 0;
    return;
  }
  const auto& b = m_pImpl->buttons[nIndex];
  nID = b.nID;
  nStyle = b.nStyle;
  iImage = b.iImage;
}

// For a separator iImage is its width, so a new value also shifts the buttons behind it.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  auto& b = m_pImpl->buttons[nIndex];
  b.nID = nID;
  b.nStyle = nStyle;
  b.iImage = iImage;
}

BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_pImpl->buttons[nIndex].text = lpszText;
  return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_pImpl->buttons[nIndex].text : CString();
}

// Acts as a click on the button. Separators, disabled buttons and bad indexes are refused;
// GetButtonStyle gives 0 for a bad index, so reading the style before the range check does no
// harm.
BOOL CToolBar::PressButton(int nIndex) {
  UINT style = GetButtonStyle(nIndex);
  if (nIndex < 0 || nIndex >= GetCount() || (style & (TBBS_SEPARATOR | TBBS_DISABLED))) return FALSE;
  // Toggled before the command goes out, so a handler that reads the style sees the new state.
  if (style & TBBS_CHECKBOX) SetButtonStyle(nIndex, style ^ TBBS_CHECKED);
  CWnd* pOwner = GetOwner();
  if (!pOwner) return FALSE;
  pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(GetItemID(nIndex), BN_CLICKED), (LPARAM)m_hWnd);
  return TRUE;
}

// Offers each button's command to the target. The handlers answer through CToolCmdUI, which ends
// in SetButtonStyle. Separators have no command and are left out.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)GetCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    const auto& b = m_pImpl->buttons[state.m_nIndex];
    if (b.nStyle & TBBS_SEPARATOR) continue;
    state.m_nID = b.nID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// Adds up the visible extents along the bar and puts the borders around them. Two default buttons
// with a separator of 8 give 23 + 8 + 23 = 54 by 22 before borders when horizontal. Button texts
// do not widen a button.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  int length = 0;
  for (const auto& b : m_pImpl->buttons)
    if (!(b.nStyle & TBBS_HIDDEN))
      length += (b.nStyle & TBBS_SEPARATOR) ? b.iImage : bHorz ? m_pImpl->sizeButton.cx : m_pImpl->sizeButton.cy;
  if (bHorz) return CSize(length + m_cxLeftBorder + m_cxRightBorder, m_pImpl->sizeButton.cy + m_cyTopBorder + m_cyBottomBorder);
  return CSize(m_pImpl->sizeButton.cx + m_cxLeftBorder + m_cxRightBorder, length + m_cyTopBorder + m_cyBottomBorder);
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  // The previous font is selected back at the end, before `dc` is destroyed.
  HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
  CImageList* images = m_pImpl->Images();
  for (int i = 0; i < GetCount(); ++i) {
    const auto& b = m_pImpl->buttons[i];
    if (b.nStyle & (TBBS_HIDDEN | TBBS_SEPARATOR)) continue;
    CRect r;
    GetItemRect(i, &r);
    // One pixel off each side leaves a gap of two between neighbouring faces.
    r.DeflateRect(1, 1);
    bool checked = (b.nStyle & TBBS_CHECKED) != 0;
    // Swapping the edge colours makes a checked button look pressed in; its picture also moves one
    // pixel right and down.
    dc.Draw3dRect(&r, checked ? dark : light, checked ? light : dark);
    CRect t = r;
    // A button whose index lies outside the list gets no picture, and its text then uses the whole
    // face.
    if (images && b.iImage >= 0 && b.iImage < images->GetImageCount()) {
      const CSize size = images->GetIconSize();
      // Centred, or at the top with the text below it.
      const int x = r.left + (r.Width() - size.cx) / 2 + (checked ? 1 : 0);
      const int y = (b.text.IsEmpty() ? r.top + (r.Height() - size.cy) / 2 : r.top + 2) + (checked ? 1 : 0);
      images->Draw(&dc, b.iImage, CPoint(x, y), (b.nStyle & TBBS_DISABLED) ? ILD_BLEND50 : ILD_NORMAL);
      // The text gets only the space below the picture.
      t.top = y + size.cy;
    }
    if (b.text.IsEmpty()) continue;
    t.DeflateRect(2, 1);
    dc.SetTextColor(::GetSysColor((b.nStyle & TBBS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    dc.DrawText(b.text, &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ::SelectObject(dc.m_hDC, oldFont);
}

// CStatusBar ----------------------------------------------------------------------------------

struct CStatusBar::Impl {
  struct Pane {
    UINT nID;
    UINT nStyle;
    // Width for the text alone; GetItemRect adds 4 pixels for the borders.
    int cxText;
    CString text;
  };
  std::vector<Pane> panes;
  HFONT hFont = nullptr;  // WM_SETFONT; not owned
};

namespace {
// The same bridge as CToolCmdUI, for status panes: m_pOther must be the status bar and m_nIndex
// the pane. A check is shown as a raised pane, and any nonzero value counts as checked.
class CStatusCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
    UINT style = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
    if (!bOn) style |= SBPS_DISABLED;
    pBar->SetPaneStyle((int)m_nIndex, style);
  }
  void SetCheck(int nCheck) override {
    CStatusBar* pBar = static_cast<CStatusBar*>(m_pOther);
    UINT style = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
    if (nCheck) style |= SBPS_POPOUT;
    pBar->SetPaneStyle((int)m_nIndex, style);
  }
  void SetText(LPCSTR lpszText) override { static_cast<CStatusBar*>(m_pOther)->SetPaneText((int)m_nIndex, lpszText); }
};
}  // namespace

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_pImpl(new Impl) {}
CStatusBar::~CStatusBar() { delete m_pImpl; }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(pParentWnd, dwStyle, nID); }
BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) { return CreateBar(pParentWnd, dwStyle, nID); }

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_pImpl->panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    // The first pane is the message pane: no border, and it stretches. All panes start 60 pixels
    // wide, whatever their text.
    Impl::Pane p{lpIDArray ? lpIDArray[i] : 0, i == 0 ? (UINT)(SBPS_NOBORDERS | SBPS_STRETCH) : 0u, 60, CString()};
    // Other panes take their first text from the string resource with the pane's ID; a separator
    // has none and stays empty.
    if (p.nID != ID_SEPARATOR) p.text.LoadString(p.nID);
    m_pImpl->panes.push_back(p);
  }
  return TRUE;
}

int CStatusBar::GetCount() const { return (int)m_pImpl->panes.size(); }

// Separators are not passed over here, so looking for ID_SEPARATOR finds the first such pane,
// often the message pane at 0.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_pImpl->panes[i].nID == nIDFind) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_pImpl->panes[nIndex].nID : 0;
}

// Panes lie left to right, each as wide as its text width and borders; the
// first stretching pane also takes the room that is left.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = CRect();
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  // With a client width of 400 and three panes of 60, extra is 400 - 3 * 64 = 208. A stretching
  // first pane becomes 64 + 208 = 272 wide, and the others start at 272 and 336. When extra is
  // negative, panes keep their widths and the last ones run off the right edge.
  int extra = client.Width();
  for (const auto& p : m_pImpl->panes) extra -= p.cxText + 4;
  bool stretched = false;
  int x = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const auto& p = m_pImpl->panes[i];
    int w = p.cxText + 4;
    if ((p.nStyle & SBPS_STRETCH) && !stretched) {
      stretched = true;
      w += std::max(0, extra);
    }
    if (i == nIndex) {
      *lpRect = CRect(x, 0, x + w, client.Height());
      return;
    }
    x += w;
  }
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_pImpl->panes[nIndex].text : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  CString text = lpszNewText;
  // Handlers set the same text at each idle update, so an unchanged text returns before the
  // repaint.
  if (m_pImpl->panes[nIndex].text == text) return TRUE;
  m_pImpl->panes[nIndex].text = text;
  if (bUpdate && m_hWnd) Invalidate(FALSE);
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= GetCount()) {
    nID = nStyle = 0;
    cxWidth = 0;
    return;
  }
  nID = m_pImpl->panes[nIndex].nID;
  nStyle = m_pImpl->panes[nIndex].nStyle;
  cxWidth = m_pImpl->panes[nIndex].cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  auto& p = m_pImpl->panes[nIndex];
  p.nID = nID;
  p.nStyle = nStyle;
  p.cxText = cxWidth;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_pImpl->panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex >= 0 && nIndex < GetCount()) m_pImpl->panes[nIndex].nStyle = nStyle;
}

// Passes FALSE whatever the caller asked for, so a pane whose command has no handler is not
// greyed. Separator panes are skipped; their text comes from SetPaneText or the window text.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  CStatusCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)GetCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_pImpl->panes[state.m_nIndex].nID;
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, FALSE);
  }
}

// The width is larger than any usual frame and means the whole row. OnSizeParent uses only the
// height of 20 for a bar at the top or bottom.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, 20); }

// Sunken panes (raised with SBPS_POPOUT, none with SBPS_NOBORDERS) with
// their texts, on the button face.
void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ font = m_pImpl->hFont ? (HGDIOBJ)m_pImpl->hFont : ::GetStockObject(DEFAULT_GUI_FONT);
  HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, font);
  dc.SetBkMode(TRANSPARENT);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
  for (int i = 0; i < GetCount(); ++i) {
    const auto& p = m_pImpl->panes[i];
    CRect r;
    GetItemRect(i, &r);
    r.DeflateRect(1, 2);
    // Deflating can leave nothing of a narrow pane, or of any pane before the bar has a size.
    if (r.IsRectEmpty()) continue;
    if (!(p.nStyle & SBPS_NOBORDERS)) {
      bool raised = (p.nStyle & SBPS_POPOUT) != 0;
      dc.Draw3dRect(&r, raised ? light : dark, raised ? dark : light);
    }
    if (p.text.IsEmpty()) continue;
    CRect t = r;
    t.DeflateRect(3, 1);
    dc.SetTextColor(::GetSysColor((p.nStyle & SBPS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    dc.DrawText(p.text, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ::SelectObject(dc.m_hDC, oldFont);
}

// The bar's window text is the text of its first pane (the message pane).
LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFONT) {
    // Only the handle is kept, so the sender must keep the font alive while the bar uses it. A
    // null handle brings back the default GUI font in OnPaint.
    m_pImpl->hFont = (HFONT)wParam;
    if (lParam && m_hWnd) Invalidate(FALSE);
    return 0;
  }
  if (message == WM_GETFONT) return (LRESULT)m_pImpl->hFont;
  // Without panes the message falls through, and the window text is handled as for any other
  // window.
  if (message == WM_SETTEXT && GetCount() > 0) {
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
  }
  if ((message == WM_GETTEXT || message == WM_GETTEXTLENGTH) && GetCount() > 0) {
    const CString& t = m_pImpl->panes[0].text;
    if (message == WM_GETTEXTLENGTH) return t.GetLength();
    if (!lParam || wParam == 0) return 0;
    // wParam counts the terminating zero: a buffer of 10 with a text of 20 gets 9 characters and
    // the zero, and 9 is returned.
    int n = std::min((int)wParam - 1, t.GetLength());
    memcpy(reinterpret_cast<char*>(lParam), (LPCSTR)t, n);
    reinterpret_cast<char*>(lParam)[n] = 0;
    return n;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

// CDialogBar ------------------------------------------------------------------------------------

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(nIDTemplate);
  if (!t) return FALSE;
  // Stored before CreateBar registers the bar, because CalcFixedLayout answers with it as soon as
  // the frame does its layout.
  m_sizeDefault = CSize(t->cx, t->cy);
  if (!CreateBar(pParentWnd, nStyle | WS_CHILD, nID)) return FALSE;
  if (!AfxCreateDialogControls(m_hWnd, *t)) {
    // Leaves no half-filled bar behind; OnDestroy takes it off the frame's list.
    DestroyWindow();
    return FALSE;
  }
  // Moves the values of the members into the new controls, which must exist by now.
  UpdateData(FALSE);
  return TRUE;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Stretching applies along the bar only; OnSizeParent uses just the thickness for a docked bar.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

// CSplitterWnd -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // The limit of 16 belongs to the pane IDs, which hold the row and column as row * 16 + column. A
  // 17th column would share its ID with the next row.
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  // Set before the window is created, because OnSize can already arrive during creation and
  // RecalcLayout reads the counts.
  m_nRows = nRows;
  m_nCols = nCols;
  CRect r;
  pParentWnd->GetClientRect(&r);
  return CWnd::CreateEx(0, AFX_WND_CLASS, "", dwStyle | WS_CHILD, r, pParentWnd, nID);
}

// Creates a view in an empty cell; an occupied one is refused. The given size becomes the ideal
// size of the whole row and column, so the last view created there decides.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (!pViewClass || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || GetPane(row, col)) return FALSE;
  m_rows[row].nIdealSize = sizeInit.cy;
  m_cols[col].nIdealSize = sizeInit.cx;
  CCreateContext ctx;
  // Worked on as a copy, so the caller's context keeps its own view class.
  if (pContext) ctx = *pContext;
  ctx.m_pNewViewClass = pViewClass;
  CWnd* pWnd = static_cast<CWnd*>(pViewClass->CreateObject());
  if (!pWnd) return FALSE;
  if (!pWnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                    IdFromRowCol(row, col), &ctx))
    return FALSE;
  RecalcLayout();
  return TRUE;
}

// Panes are not stored but looked up by ID, so a destroyed pane gives null with no bookkeeping.
// Only windows with a permanent C++ object are returned.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return FromHandlePermanent(h);
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  // An offset of 18 from the first pane ID means row 1, column 2.
  int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

// Only stores the sizes; RecalcLayout puts them into effect.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[row].nIdealSize = cyIdeal;
  m_rows[row].nMinSize = cyMin;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_cols[col].nIdealSize = cxIdeal;
  m_cols[col].nMinSize = cxMin;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = row >= 0 && row < m_nRows ? m_rows[row].nCurSize : 0;
  cyMin = row >= 0 && row < m_nRows ? m_rows[row].nMinSize : 0;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = col >= 0 && col < m_nCols ? m_cols[col].nCurSize : 0;
  cxMin = col >= 0 && col < m_nCols ? m_cols[col].nMinSize : 0;
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Hands out `total` from the first entry on, and the last one takes what remains: with 400, a
  // gap of 5 and a first ideal of 100, the sizes are 100 and 295. Once the room is used up, the
  // rest get 0.
  auto distribute = [](Info* info, int n, int total, int gap) {
    for (int i = 0; i < n - 1; ++i) {
      // The zero is written back to the ideal size, so an entry that has collapsed stays closed
      // when the splitter grows, until it is given a new ideal size.
      if (info[i].nIdealSize < info[i].nMinSize) info[i].nIdealSize = 0;  // too small to be seen
      info[i].nCurSize = std::max(0, info[i].nIdealSize);
    }
    // INT_MAX stands for all that is left; it is cut down to `left` below before it is subtracted,
    // so the sum does not overflow.
    info[n - 1].nCurSize = INT_MAX;
    int left = std::max(0, total);
    for (int i = 0; i < n; ++i) {
      if (left <= 0) {
        info[i].nCurSize = 0;
        continue;
      }
      if (left < info[i].nCurSize) info[i].nCurSize = left;
      left -= info[i].nCurSize + gap;
    }
  };
  distribute(m_rows, m_nRows, client.Height(), m_cySplitterGap);
  distribute(m_cols, m_nCols, client.Width(), m_cxSplitterGap);
  int y = 0;
  for (int r = 0; r < m_nRows; ++r) {
    int x = 0;
    for (int c = 0; c < m_nCols; ++c) {
      if (CWnd* p = GetPane(r, c)) {
        // A pane squeezed to nothing ahead of the last row or column is hidden.
        BOOL shown = (m_cols[c].nCurSize > 0 || c == m_nCols - 1) && (m_rows[r].nCurSize > 0 || r == m_nRows - 1);
        p->MoveWindow(x, y, m_cols[c].nCurSize, m_rows[r].nCurSize, TRUE);
        // ShowWindow is called only on a change, and SW_SHOWNA brings a pane back without
        // activating it.
        if (shown != ((p->GetStyle() & WS_VISIBLE) != 0)) p->ShowWindow(shown ? SW_SHOWNA : SW_HIDE);
      }
      x += m_cols[c].nCurSize + m_cxSplitterGap;
    }
    y += m_rows[r].nCurSize + m_cySplitterGap;
  }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

// Inverts the pixels, so drawing the same rectangle a second time restores the screen. Each call
// that draws the bar needs exactly one matching call to remove it.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
  if (!m_hWnd || rect.IsRectEmpty()) return;
  CDC* dc = GetDC();
  if (!dc) return;
  dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
  ReleaseDC(dc);
}

// Starts a drag when the point lies in a gap between two columns. Rows have no such test, so only
// columns can be dragged.
void CSplitterWnd::OnLButtonDown(UINT, CPoint pt) {
  if (m_bTracking) return;
  CRect client;
  GetClientRect(&client);
  int x = 0;
  for (int c = 0; c < m_nCols - 1; ++c) {
    x += m_cols[c].nCurSize;
    // With a first column of 100 and a gap of 7, the points 100 to 106 hit. A gap of 0 still
    // leaves one pixel to grab.
    if (pt.x >= x && pt.x < x + std::max(1, m_cxSplitterGap)) {
      m_bTracking = TRUE;
      m_nTrackCol = c;
      // With the capture, moves and the release arrive even when the mouse leaves the splitter.
      SetCapture();
      m_rectTracker = CRect(x, 0, x + std::max(1, m_cxSplitter), client.Height());
      OnInvertTracker(m_rectTracker);
      return;
    }
    x += m_cxSplitterGap;
  }
}

void CSplitterWnd::OnMouseMove(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // The bar must be erased at its old place before the rectangle moves; the other order would
  // leave a stripe on the screen.
  OnInvertTracker(m_rectTracker);
  m_rectTracker.OffsetRect(pt.x - m_rectTracker.left, 0);
  OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // Removes the bar while m_rectTracker still holds its last place.
  OnInvertTracker(m_rectTracker);
  m_bTracking = FALSE;
  ReleaseCapture();
  // The left edge of the dragged column. If column 0 is 100 wide with a gap of 7, column 1 starts
  // at 107, and a release at 250 gives it 143. A release left of the edge gives 0, and a size
  // below the minimum collapses in RecalcLayout.
  int start = 0;
  for (int c = 0; c < m_nTrackCol; ++c) start += m_cols[c].nCurSize + m_cxSplitterGap;
  m_cols[m_nTrackCol].nIdealSize = std::max(0, (int)pt.x - start);
  m_nTrackCol = -1;
  m_rectTracker.SetRectEmpty();
  RecalcLayout();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* pFrame = GetParentFrame();
  CWnd* pView = pFrame ? pFrame->GetActiveView() : nullptr;
  // Also handles a null view. Only direct children count, so a view inside a nested splitter is no
  // pane of the outer one.
  if (!IsChildPane(pView, pRow, pCol)) return nullptr;
  return pView;
}

// A given window takes precedence over row and column. Panes that are not views, such as a nested
// splitter, are ignored.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame && pPane && pPane->IsKindOf(RUNTIME_CLASS(CView))) pFrame->SetActiveView(static_cast<CView*>(pPane));
}

// Empties the cell, after which CreateView accepts it again.
void CSplitterWnd::DeleteView(int row, int col) {
  if (CWnd* p = GetPane(row, col)) p->DestroyWindow();
}

BOOL CSplitterWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// CBitmapButton ----------------------------------------------------------------------------------

BOOL CBitmapButton::LoadBitmaps(UINT a, UINT b, UINT c, UINT d) {
  // Only the IDs are stored, so the result says nothing about whether the bitmaps exist; DrawItem
  // finds that out.
  m_nIDBitmaps[0] = a;
  m_nIDBitmaps[1] = b;
  m_nIDBitmaps[2] = c;
  m_nIDBitmaps[3] = d;
  return TRUE;
}

// The control's ID also serves as the ID of its normal picture. Nothing is stored when the control
// cannot be subclassed.
BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  return SubclassDlgItem(nID, pParent) && LoadBitmaps(nID);
}

// The picture of the state: pressed, focused or disabled when one was given,
// else the normal one; a plain raised face when none loads.
void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  UINT id = m_nIDBitmaps[0];
  // The order decides when several states hold: a button that is pressed and focused shows the
  // pressed picture. A state with no picture of its own passes to the next test.
  if ((lpDIS->itemState & ODS_SELECTED) && m_nIDBitmaps[1]) id = m_nIDBitmaps[1];
  else if ((lpDIS->itemState & ODS_FOCUS) && m_nIDBitmaps[2]) id = m_nIDBitmaps[2];
  else if ((lpDIS->itemState & ODS_DISABLED) && m_nIDBitmaps[3]) id = m_nIDBitmaps[3];
  RECT rc = lpDIS->rcItem;
  HBITMAP bmp = id ? AfxLoadBitmap(id) : nullptr;
  if (!bmp) {
    ::FillRect(lpDIS->hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    ::Draw3dRect(lpDIS->hDC, &rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  // The bitmap is copied from its top left corner without scaling, so a larger picture is cut off
  // at the item's edge.
  HDC mem = ::CreateCompatibleDC(lpDIS->hDC);
  // The old bitmap is kept to be selected back, because GDI does not delete a bitmap that is still
  // selected into a device context.
  HGDIOBJ old = ::SelectObject(mem, bmp);
  ::BitBlt(lpDIS->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(bmp);
}
