// The tool tip of a 3D snap: one tool over the whole engine window, red on
// white, shown at a point with the text of what the snap hit.
#pragma once

#include <windows.h>

#include <string>

class CToolTipCtrl;
class CWnd;

class CSnapTip {
 public:
  // Without a window (or when the tip cannot be made) the tip does nothing.
  explicit CSnapTip(CWnd* engineWindow);
  ~CSnapTip();
  CSnapTip(const CSnapTip&) = delete;
  CSnapTip& operator=(const CSnapTip&) = delete;

  // Shows the text at a client point of the engine window.
  void Show(const std::string& text, POINT at);
  void Hide();
  bool IsShown() const;
  // The text last shown; empty once hidden.
  const std::string& GetText() const { return m_strText; }
  CToolTipCtrl* GetControl() const { return m_pTip; }

 private:
  CWnd* m_pWindow;
  CToolTipCtrl* m_pTip = nullptr;
  std::string m_strText;
};
