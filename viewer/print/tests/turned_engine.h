// An engine window that answers as a turned model view: the page 4 x 2 x 1
// and a view transform of a quarter turn about z, then 5 along x; seen
// through that view the page spans (3, 0, 0) to (5, 4, 1). Every other
// message goes to the window's own procedure.
#pragma once

#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <gtest/gtest.h>
#include <viewcore/pangeom.h>
#include <windows.h>

class TurnedEngine {
 public:
  explicit TurnedEngine(HWND engine) : m_hEngine(engine) {
    s_previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(engine, GWLP_WNDPROC));
    ::SetWindowLongPtr(engine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
  }
  ~TurnedEngine() { ::SetWindowLongPtr(m_hEngine, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_previous)); }
  TurnedEngine(const TurnedEngine&) = delete;
  TurnedEngine& operator=(const TurnedEngine&) = delete;

  static constexpr tagPAN_Rect kPage{{0, 0, 0}, {4, 2, 1}};
  static constexpr tagPAN_Rect kViewed{{3, 0, 0}, {5, 4, 1}};

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == PAN_CTLM_GETPAGESIZE && l) {
      *reinterpret_cast<tagPAN_Rect*>(l) = kPage;
      return 0;
    }
    if (msg == PAN_CTLM_GETTRANSFORM && w == PAN_TRANSFORM_VIEW && l) {
      CPanTransform::RotationZ(90)
          .Then(CPanTransform::Translation(5, 0, 0))
          .ToHMatrix(reinterpret_cast<PAN_CtlTransform*>(l)->Matrix);
      return 0;
    }
    return ::CallWindowProc(s_previous, hwnd, msg, w, l);
  }
  HWND m_hEngine;
  static inline WNDPROC s_previous = nullptr;
};

// The two ranges are the same to within rounding.
inline void ExpectSameRange(const tagPAN_Rect& got, const tagPAN_Rect& want, const char* what) {
  EXPECT_NEAR(got.min.x, want.min.x, 1e-9) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 1e-9) << what;
  EXPECT_NEAR(got.min.z, want.min.z, 1e-9) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 1e-9) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 1e-9) << what;
  EXPECT_NEAR(got.max.z, want.max.z, 1e-9) << what;
}
