// The control view's engine window, which passes its mouse messages on to
// the view.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <PanMode2D.h>
#include <barext.h>
#include <baseio.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>

#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

// ---- the engine window -------------------------------------------------------------------------------

BOOL CNyxXEngine::Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc, PAN_NOTIFYPROC notifyProc) {
  if (!CDOLVControl::Create(rect, parent, id, eventProc, notifyProc)) return FALSE;
  HWND h = Detach();
  if (!SubclassWindow(h)) Attach(h);
  return TRUE;
}

LRESULT CNyxXEngine::WindowProc(UINT message, WPARAM w, LPARAM l) {
  LRESULT result = CDOLVControl::WindowProc(message, w, l);
  // The engine acts on the mouse as its own, then the view hears of it
  // (the engine window lies at the view's origin: the points are the
  // view's).
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK && m_hWnd && !IsDead())
    if (HWND view = ::GetParent(m_hWnd)) ::SendMessageA(view, message, w, l);
  return result;
}
