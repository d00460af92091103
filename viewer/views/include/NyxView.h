// The main 2D/3D view of a document. So far the class that start-up and the
// script language test for: it has no engine control and shows no file yet.
#pragma once

#include <afxwin.h>

class CDOLVControl;

class CNyxView : public CView {
  DECLARE_DYNCREATE(CNyxView)
 public:
  // The view's engine control; null while it has none.
  virtual CDOLVControl* GetViewControl() const { return m_pViewControl; }
  // The open-file kind: 0 while no file is shown, 1 raster, 2 vector, 3 to
  // 6 the other kinds.
  int GetOpenFileKind() const { return m_nOpenFileKind; }
  virtual BOOL Is3D() const { return FALSE; }

 protected:
  CDOLVControl* m_pViewControl = nullptr;
  int m_nOpenFileKind = 0;
};
