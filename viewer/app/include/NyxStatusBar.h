// The main window's status bar: separator panes whose layout and texts the
// main frame sets, a message pane (the last pane), and two picture buttons
// over the first panes: markup files (opens markup mode) and unresolved
// external references (opens the file properties).
#pragma once

#include <bcgp.h>

// Records whether an update handler enabled its command; touches nothing.
class CNyxStatusBarDummyCmdUI : public CCmdUI {
 public:
  CNyxStatusBarDummyCmdUI() { m_bEnabled = FALSE; }
  void Enable(BOOL bOn = TRUE) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCSTR) override {}
  BOOL m_bEnabled;
};

class CNyxStatusBar : public CBCGPStatusBar {
  DECLARE_DYNAMIC(CNyxStatusBar)
 public:
  // Commands of the two buttons and what they send to the parent frame.
  enum : UINT {
    kMarkupButton = 21,       // pictures 21 (up) and 22 (down)
    kReferencesButton = 101,  // pictures 101 (up) and 115 (down)
    kEnterMarkupMode = 32434,
    kFileProperties = 32032,  // ID_FILE_PROPERTIES
  };
  // Panes the bar is created with, before the frame chooses a layout.
  static constexpr int kInitialPanes = 10;

  CNyxStatusBar();
  ~CNyxStatusBar() override;

  // Creates the bar as the frame's bottom bar (MFC's status-bar id) with ten
  // separator panes and its two buttons; FALSE when any part fails.
  BOOL CreateForFrame(CFrameWnd* frame);
  // The two buttons as child windows of the bar, out of sight until placed,
  // with their pictures; FALSE when either fails.
  BOOL CreateButtons();
  // The references button over pane 0 and the markup button over pane 1,
  // each filling its pane shrunk by a pixel; a button whose rectangle would
  // be empty stays where it is. Run after every layout or size change.
  void PlaceButtons();
  // Writes the message pane (the last one) and repaints at once: it
  // stretches (width 2048) and, unless the text is empty or a single blank,
  // is raised. Nothing with fewer than two panes or a null text.
  void SetMessageText(LPCSTR text);
  CString GetMessageText() const;
  // A font made from the description replaces the bar's font; FALSE for a
  // null description or a font that cannot be made.
  BOOL SetPaneFont(const LOGFONT* font);
  // The text of a status message: keys ("ID_", "IDS_", "AFX_") are
  // translated and cut before their first line break (unless the text
  // begins with it); other texts stay as they are.
  static CString PrepareMessageText(LPCSTR text);
  // Shows or hides each button by the active document of the parent frame:
  // markup files, unresolved external references.
  void RefreshButtonVisibility();
  CBitmapButton& GetMarkupButton() { return m_btnMarkup; }
  CBitmapButton& GetReferencesButton() { return m_btnReferences; }

  // Button updates join the bar's idle update.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnUpdateMarkupButton(CCmdUI* pCmdUI);
  afx_msg void OnUpdateReferencesButton(CCmdUI* pCmdUI);
  afx_msg void OnMarkupButton();
  afx_msg void OnReferencesButton();
  DECLARE_MESSAGE_MAP()

  // Runs the button's update rule against a dummy command object.
  BOOL IsButtonCommandAllowed(UINT id);
  // Hides the button, loads its up picture again and shows it, so that it
  // does not stay pressed.
  void ResetButton(CBitmapButton& button, UINT upPicture, UINT downPicture);
  void SendToParentFrame(UINT command);

  CBitmapButton m_btnMarkup;
  CBitmapButton m_btnReferences;
  CFont* m_pPaneFont = nullptr;
};
