// The start-up picture: a borderless window in the middle of the screen that
// closes after 5 seconds or at the first key press or click.
#pragma once

#include <afxwin.h>

class CPalette;

class CNyxSplashWnd : public CWnd {
 public:
  static void EnableSplashScreen(bool enable);
  static void ShowSplashScreen(CWnd* parent);
  // A key or button press while the picture is shown closes it and is
  // swallowed (true).
  static bool PreTranslateAppMessage(MSG* msg);
  // The window shown; null when none.
  static CNyxSplashWnd* GetShown();
  // The bitmap resources of the pictures: by the screen's colour depth.
  static constexpr UINT kPicture256 = 1252;
  static constexpr UINT kPicture16 = 126;
  static constexpr UINT kTimer = 1;

  ~CNyxSplashWnd() override;

 protected:
  CNyxSplashWnd() = default;
  BOOL Create(CWnd* parent);
  void HideSplashScreen();
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

  const BITMAPINFOHEADER* m_pBitmapInfo = nullptr;
  HGLOBAL m_hResource = nullptr;
  CPalette* m_pPalette = nullptr;
};

// Registers the program's own cursor pictures (the bookmark pane's 141 to
// 143) once.
void NyxRegisterAppCursors();
