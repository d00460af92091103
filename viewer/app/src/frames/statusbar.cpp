// The main window's status bar: its buttons, the message pane, status
// message keys and the pane font.
#include <NyxDocs.h>
#include <NyxStatusBar.h>
#include <uilang.h>

IMPLEMENT_DYNAMIC(CNyxStatusBar, CBCGPStatusBar)

BEGIN_MESSAGE_MAP(CNyxStatusBar, CBCGPStatusBar)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_UPDATE_COMMAND_UI(CNyxStatusBar::kMarkupButton, &CNyxStatusBar::OnUpdateMarkupButton)
  ON_UPDATE_COMMAND_UI(CNyxStatusBar::kReferencesButton, &CNyxStatusBar::OnUpdateReferencesButton)
  ON_COMMAND(CNyxStatusBar::kMarkupButton, &CNyxStatusBar::OnMarkupButton)
  ON_COMMAND(CNyxStatusBar::kReferencesButton, &CNyxStatusBar::OnReferencesButton)
END_MESSAGE_MAP()

CNyxStatusBar::CNyxStatusBar() = default;

CNyxStatusBar::~CNyxStatusBar() { delete m_pPaneFont; }

BOOL CNyxStatusBar::CreateForFrame(CFrameWnd* frame) {
  static const UINT separators[kInitialPanes] = {};
  if (!frame || !Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR)) return FALSE;
  if (!SetIndicators(separators, kInitialPanes)) return FALSE;
  // Plain panes without widths until the frame sets a layout.
  for (int i = 0; i < kInitialPanes; ++i) SetPaneInfo(i, ID_SEPARATOR, SBPS_NORMAL, 0);
  return CreateButtons();
}

BOOL CNyxStatusBar::CreateButtons() {
  if (!m_hWnd) return FALSE;
  const CRect outOfSight(2048, 2048, 2064, 2064);
  const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
  if (!m_btnMarkup.Create(nullptr, style, outOfSight, this, kMarkupButton) || !m_btnMarkup.LoadBitmaps(21, 22))
    return FALSE;
  if (!m_btnReferences.Create(nullptr, style, outOfSight, this, kReferencesButton) ||
      !m_btnReferences.LoadBitmaps(101, 115))
    return FALSE;
  return TRUE;
}

void CNyxStatusBar::PlaceButtons() {
  struct {
    CBitmapButton& button;
    int pane;
  } places[] = {{m_btnReferences, 0}, {m_btnMarkup, 1}};
  for (auto& p : places) {
    if (!p.button.GetSafeHwnd() || p.pane >= GetCount()) continue;
    CRect r;
    GetItemRect(p.pane, &r);
    r.DeflateRect(1, 1);
    if (r.IsRectEmpty()) continue;
    p.button.MoveWindow(&r);
  }
}

void CNyxStatusBar::OnSize(UINT nType, int cx, int cy) {
  CBCGPStatusBar::OnSize(nType, cx, cy);
  PlaceButtons();
}

void CNyxStatusBar::OnDestroy() {
  CBCGPStatusBar::OnDestroy();
  delete m_pPaneFont;
  m_pPaneFont = nullptr;
}

// ---- message pane ---------------------------------------------------------------------------

void CNyxStatusBar::SetMessageText(LPCSTR text) {
  int count = GetCount();
  if (count < 2 || !text) return;
  int last = count - 1;
  bool shown = *text && strcmp(text, " ") != 0;
  SetPaneInfo(last, GetItemID(last), SBPS_STRETCH | (shown ? SBPS_POPOUT : 0), 2048);
  SetPaneText(last, text, TRUE);
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

CString CNyxStatusBar::GetMessageText() const { return GetCount() > 0 ? GetPaneText(GetCount() - 1) : CString(); }

CString CNyxStatusBar::PrepareMessageText(LPCSTR text) {
  if (!text) return CString();
  bool key = strncmp(text, "ID_", 3) == 0 || strncmp(text, "IDS_", 4) == 0 || strncmp(text, "AFX_", 4) == 0;
  if (!key) return text;
  CString translated = CTranslationUtils::sTranslate(text);
  int newline = translated.Find('\n');
  if (newline > 0) translated = translated.Left(newline);
  return translated;
}

LRESULT CNyxStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      SetMessageText(PrepareMessageText(reinterpret_cast<LPCSTR>(lParam)));
      return 1;
    case WM_GETTEXTLENGTH:
      return GetMessageText().GetLength();
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || (int)wParam <= 0) return 0;
      CString text = GetMessageText();
      int n = std::min((int)wParam - 1, text.GetLength());
      memcpy(buffer, (LPCSTR)text, (size_t)n);
      buffer[n] = 0;
      return n;
    }
  }
  return CBCGPStatusBar::WindowProc(message, wParam, lParam);
}

BOOL CNyxStatusBar::SetPaneFont(const LOGFONT* font) {
  if (!font) return FALSE;
  auto* made = new CFont;
  if (!made->CreateFontIndirect(font)) {
    delete made;
    return FALSE;
  }
  delete m_pPaneFont;
  m_pPaneFont = made;
  if (m_hWnd) SendMessage(WM_SETFONT, (WPARAM)made->GetSafeHandle(), TRUE);
  return TRUE;
}

// ---- buttons --------------------------------------------------------------------------------

void CNyxStatusBar::RefreshButtonVisibility() {
  CFrameWnd* frame = GetParentFrame();
  auto* doc = frame ? dynamic_cast<CNyxDoc*>(frame->GetActiveDocument()) : nullptr;
  BOOL markups = doc && doc->GetMarkupFileCount(true) != 0;
  BOOL references = doc && doc->GetMissingResourceCount(true) > 0;
  if (m_btnMarkup.GetSafeHwnd()) m_btnMarkup.ShowWindow(markups ? SW_SHOWNA : SW_HIDE);
  if (m_btnReferences.GetSafeHwnd()) m_btnReferences.ShowWindow(references ? SW_SHOWNA : SW_HIDE);
}

void CNyxStatusBar::OnUpdateMarkupButton(CCmdUI* pCmdUI) {
  RefreshButtonVisibility();
  pCmdUI->Enable(m_btnMarkup.GetSafeHwnd() && (m_btnMarkup.GetStyle() & WS_VISIBLE));
}

void CNyxStatusBar::OnUpdateReferencesButton(CCmdUI* pCmdUI) {
  RefreshButtonVisibility();
  pCmdUI->Enable(m_btnReferences.GetSafeHwnd() && (m_btnReferences.GetStyle() & WS_VISIBLE));
}

void CNyxStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CBCGPStatusBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  for (CBitmapButton* button : {&m_btnMarkup, &m_btnReferences}) {
    if (!button->GetSafeHwnd()) continue;
    CCmdUI state;
    state.m_nID = (UINT)button->GetDlgCtrlID();
    state.m_pOther = button;
    state.DoUpdate(this, FALSE);
  }
}

BOOL CNyxStatusBar::IsButtonCommandAllowed(UINT id) {
  CNyxStatusBarDummyCmdUI state;
  state.m_nID = id;
  OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
  return state.m_bEnabled;
}

void CNyxStatusBar::SendToParentFrame(UINT command) {
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, command);
}

void CNyxStatusBar::ResetButton(CBitmapButton& button, UINT upPicture, UINT downPicture) {
  if (!button.GetSafeHwnd()) return;
  button.ShowWindow(SW_HIDE);
  button.LoadBitmaps(upPicture, downPicture);
  button.ShowWindow(SW_SHOWNA);
}

void CNyxStatusBar::OnMarkupButton() {
  if (!IsButtonCommandAllowed(kMarkupButton)) return;
  SendToParentFrame(kEnterMarkupMode);
  ResetButton(m_btnMarkup, 21, 22);
}

void CNyxStatusBar::OnReferencesButton() {
  if (!IsButtonCommandAllowed(kReferencesButton)) return;
  SendToParentFrame(kFileProperties);
  ResetButton(m_btnReferences, 101, 115);
}
