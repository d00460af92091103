// Markups laid over a render or a conversion: the server's wrapper of a
// markup-control window (every operation one message) and the short-lived
// object that sets one up over a document's engine window, loads markup
// files into it and draws them onto the render's device context.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ctlbase/panrecords.h"
#include "quor/zephwnd.h"
#include "viewcore/mbstring.h"

namespace quor {

class CDOLVControl;

class CMarkupControl : public zeph::CWnd {
 public:
  CMarkupControl() = default;
  virtual LRESULT OnNotification(UINT, WPARAM, LPARAM) { return 0; }
  virtual int OnEvent() { return 0; }
  virtual ~CMarkupControl();
  // Closes the control (once) and destroys its window.
  virtual BOOL DestroyWindow();

  // A markup-control window over rect, child of parent; false when none.
  bool Create(const RECT& rect, HWND parent, CDOLVControl* control);
  // A blocking send; 1 without a window.
  unsigned SendMsg(UINT msg, WPARAM w, LPARAM l);
  bool SetExtents(const tagPAN_Rect& rect);
  void SetViewExtents(const tagPAN_Rect& rect, WPARAM w);
  void DrawMarkups(const PAN_CtlRenderOptions& options);

  uint8_t m_bClosed = 0;
  uint8_t m_bForceToBlack = 0;
  int32_t m_bCreated = 0;
};

class CMarkup {
 public:
  // Throws ZEPHException for a null wrapper.
  explicit CMarkup(CDOLVControl* control);
  virtual ~CMarkup();
  CMarkup(const CMarkup&) = delete;
  CMarkup& operator=(const CMarkup&) = delete;

  void LoadMarkups(const std::vector<MBString>& paths);
  // rotationFlip: rotation in degrees and flip code, or null.
  void Draw(const PAN_CtlRenderOptions& options, const int32_t* rotationFlip);
  HWND GetMarkupWindow() const;

 private:
  void SetDocumentInfo();
  void SetViewExtents();
  bool Exists() const;

  CDOLVControl* m_pControl;
  std::shared_ptr<CMarkupControl> m_pMarkupControl;
  bool m_bOleInitialised = false;
};

// The markup library is loaded on first use (LoadMarkupLibrary, true when it
// is loaded) and freed at application exit when it was loaded.
bool LoadMarkupLibrary();
bool MarkupLibraryLoaded();
void FreeMarkupLibrary();

}  // namespace quor
