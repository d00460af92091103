// A modeless tool window of a document view: made over the view's outside
// interface from a dialog template, it posts its close message to the view
// when its window goes, and the view deletes it.
#pragma once

#include <afxwin.h>
#include <viewcore/panview.h>

class CPanToolDialog : public CDialog {
 public:
  // closeMessage (with closeW) is posted to the view when the window has
  // gone, unless the view itself destroyed it quietly.
  CPanToolDialog(IPanConvertView* view, UINT templateId, UINT closeMessage, WPARAM closeW = 0)
      : m_pPanView(view), m_nTemplate(templateId), m_nCloseMessage(closeMessage), m_nCloseW(closeW) {}

  // Creates the window under parent; FALSE, with no window, when the
  // template is missing or the window cannot be made.
  virtual BOOL CreateTool(CWnd* parent) { return CDialog::Create(m_nTemplate, parent); }
  IPanConvertView* GetPanView() const { return m_pPanView; }
  UINT GetCloseMessage() const { return m_nCloseMessage; }
  // Destroys the window for the view, which already knows: no close message.
  void DestroyQuietly() {
    m_bQuiet = TRUE;
    if (GetSafeHwnd()) DestroyWindow();
    m_bQuiet = FALSE;
  }

 protected:
  void PostNcDestroy() override {
    if (!m_bQuiet && m_pPanView && m_nCloseMessage) m_pPanView->PostToView(m_nCloseMessage, m_nCloseW, 0);
  }

  IPanConvertView* m_pPanView;
  UINT m_nTemplate;
  UINT m_nCloseMessage;
  WPARAM m_nCloseW;
  BOOL m_bQuiet = FALSE;
};
