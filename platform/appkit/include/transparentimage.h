// A picture control that shows a bitmap resource blended over the dialog's
// face: the transparency is the picture's opacity, 0 (not seen) to 255
// (opaque); pixels the bitmap leaves transparent always show the face.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CTransparentImage : public CStatic {
 public:
  CTransparentImage() = default;
  // The bitmap resource shown, centred in the control; 0 shows none.
  void SetImage(UINT nIDBitmap);
  UINT GetImage() const { return m_nBitmap; }
  // Values outside 0..255 are taken as the nearest end.
  void SetTransparency(int alpha);
  int GetTransparency() const { return m_nAlpha; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  UINT m_nBitmap = 0;
  int m_nAlpha = 255;
};
