// The modeless ECAD tool windows a view owns: the entity visibility and
// selectability dialog, the bill of materials and the design verification
// dialog. The first two post their close message (2094, 2096) to the view
// when the user closes it. So far they are windows of their templates; their
// lists and the verification grid come with the ECAD tools.
#pragma once

#include <PanToolDialog.h>

#include <utility>

#define WM_NYX_ECADENTITYSV_CLOSED 2094
#define WM_NYX_ECADBOM_CLOSED 2096

enum : UINT {
  IDD_ECADENTITYSV = 1160,
  IDD_ECADBOM = 1161,
  IDD_ECADVERIFY = 1567,
};

class CEcadEntitySVDlg : public CPanToolDialog {
 public:
  explicit CEcadEntitySVDlg(IPanConvertView* view)
      : CPanToolDialog(view, IDD_ECADENTITYSV, WM_NYX_ECADENTITYSV_CLOSED) {}
};

// Shows the entities of a list (global memory, owned by the caller until
// the dialog takes it) with the flags given.
class CEcadBomDlg : public CPanToolDialog {
 public:
  CEcadBomDlg(IPanConvertView* view, HGLOBAL entities, DWORD flags)
      : CPanToolDialog(view, IDD_ECADBOM, WM_NYX_ECADBOM_CLOSED), m_hEntities(entities), m_dwFlags(flags) {}
  HGLOBAL GetEntities() const { return m_hEntities; }
  DWORD GetFlags() const { return m_dwFlags; }

 private:
  HGLOBAL m_hEntities;
  DWORD m_dwFlags;
};

// One attribute the bill of materials offers as a column in its column
// configuration: whether it is chosen, and its name (the record's own copy).
class CEcadBomAttribute {
 public:
  CEcadBomAttribute(CString name, BYTE chosen) : m_bChosen(chosen), m_strName(std::move(name)) {}
  BYTE m_bChosen;
  CString m_strName;
};

// The design-rule check of the view's design; the view keeps it while its
// window exists and destroys it before making another.
class CEcadVuvVerifyDlg : public CPanToolDialog {
 public:
  CEcadVuvVerifyDlg(CWnd* parentFrame, IPanConvertView* view)
      : CPanToolDialog(view, IDD_ECADVERIFY, 0), m_pParentFrame(parentFrame) {}
  CWnd* GetParentFrameWnd() const { return m_pParentFrame; }

 private:
  CWnd* m_pParentFrame;
};
