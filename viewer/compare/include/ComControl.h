// The compare sides: the engine control of one compared file or of the result
// (CComControl, with its alignment, view history and per-page values), the
// caption window of a 3D compare side (CComWnd), and helpers over any engine
// control that the compare code opens files with.
#pragma once

#include <DOLVControl.h>
#include <ViewHistory.h>
#include <afxwin.h>
#include <ctlbase.h>

#include <cstdint>
#include <map>
#include <string>

class IPanCompareView;

class CComControl : public CDOLVControl {
  DECLARE_DYNCREATE(CComControl)
 public:
  CComControl();
  ~CComControl() override;

  // Creates (or, with a clone source, clones) the engine window with a
  // caption, as a tool window; throws CDOLVException 24 when no window
  // results. The rect is left, top, right, bottom.
  BOOL CreateSide(const RECT& rect, CComControl* cloneSource, CWnd* parent, UINT id,
                  PAN_NOTIFYPROC notifyProc, PAN_EVENTPROC eventProc, BOOL paintByView);
  BOOL DestroyWindow() override;
  LRESULT OnNotification(UINT code, WPARAM w, LPARAM l) override;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;

  void SetOwner(IPanCompareView* owner) { m_pOwner = owner; }
  IPanCompareView* GetOwner() const { return m_pOwner; }
  void SetClosing(BOOL closing) { m_bClosing = closing; }
  BOOL IsPaintByView() const { return m_bPaintByView; }
  void SetPaintByView(BOOL on) { m_bPaintByView = on; }

  // common = own x scale + offset.
  void SetAlignment(double x, double y, double scale);
  void GetAlignment(double& x, double& y, double& scale) const;
  // Re-places the current view for a new alignment, without the other side
  // following.
  void ApplyAlignment();
  void ResetState();

  void ClearViewHistory() { m_history.count = 0; }
  int RecordView();
  BOOL CanGoBack() const { return m_history.count > 1; }
  BOOL GoBack();
  const CViewHistory& GetHistory() const { return m_history; }

  BYTE* GetPageValue1();
  BYTE* GetPageValue2();
  void SetPageValue1(BYTE* value);
  void SetPageValue2(BYTE* value);

  // The copy of the engine's file information, read again.
  void ReloadFileInfo();
  PAN_CtlFileInfo& FileInfo() { return m_fileInfo; }
  const PAN_CtlFileInfo& FileInfo() const { return m_fileInfo; }

 private:
  BYTE* ReadPage(std::map<uint16_t, BYTE*>& table);
  void WritePage(std::map<uint16_t, BYTE*>& table, BYTE* value);
  static void Empty(std::map<uint16_t, BYTE*>& table);

  IPanCompareView* m_pOwner = nullptr;
  BOOL m_bPaintByView = FALSE;
  BOOL m_bClosing = FALSE;
  PAN_CtlFileInfo m_fileInfo{};
  CViewHistory m_history;
  double m_dOffsetX = 0, m_dOffsetY = 0, m_dScale = 1.0;
  double m_dPrevScale = 1.0, m_dPrevOffsetX = 0, m_dPrevOffsetY = 0;
  std::map<uint16_t, BYTE*> m_pages1;
  std::map<uint16_t, BYTE*> m_pages2;
};

// The caption window of one side of a 3D compare; the view paints its face.
class CComWnd : public CWnd {
  DECLARE_DYNCREATE(CComWnd)
 public:
  void SetOwner(IPanCompareView* owner) { m_pOwner = owner; }
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;

 private:
  IPanCompareView* m_pOwner = nullptr;
};

// Opens the file in the control and reports it to the control as the engine
// would (PAN_CTLN_FILEOPENED), also when the engine wants the document's
// password first (the file record then says so); false for a null path.
// cached tells whether the streaming-metafile cache served the file.
BOOL OpenFileInControl(CDOLVControl* control, LPCSTR path, LPCSTR caption, BOOL* cached = nullptr);
std::string GetControlFilePath(CComControl* control);
// The file name with its extension.
std::string GetControlFileName(CComControl* control);
