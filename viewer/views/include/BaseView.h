// The base classes of every document view: CBaseView (what frames, toolbars
// and tools ask of any view) and CBaseRegView (a view over one engine control:
// its file information, per-page blocks and file units).
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <cstdint>
#include <map>

class CDOLVControl;
class CNavigationPanel;
class COverlays;
class C2DLayersetMngr;
class CEcadLogic;
class C3DSelector;
class IPanView;

class CBaseView : public CView {
  DECLARE_DYNAMIC(CBaseView)
 public:
  CBaseView();
  ~CBaseView() override;

  // The view's outside-library view interface; null in the base.
  virtual IPanView* GetPanView();
  // The view's engine control; null in the base.
  virtual CDOLVControl* GetViewControl() const;
  virtual void Rotate(int angle, int spare);
  virtual void Flip(int mode, int spare);
  virtual BOOL Is3DView() const;
  virtual BOOL Is3DCompareDocument() const;
  virtual BOOL IsEcad2DView() const;
  // Inverts the ECAD highlight-selection bit of the control's mode word and
  // remembers it in the profile.
  virtual void ToggleEcadHighlightSelection();
  virtual CNavigationPanel* GetNavigationPanel() const;
  virtual void GetMinimumViewSize(SIZE& size) const;
  // True keeps the child frame's caption active.
  virtual BOOL LocksFrameActivation() const;
  // Whether the markup entity plug-in library of that name lies beside the
  // program; false in the base.
  virtual BOOL HasEntityPlugIn(LPCSTR fileName) const;
  virtual int EndMarkupTool();
  virtual C3DSelector* Get3DSelector() const;
  virtual int OnSelectionChanged3D();

  // The rotation a rotate command asks for from the current rotation and
  // flip state (0 none, 1 horizontal axis, 2 vertical axis, 3 both): a flip
  // on one axis turns the direction round. The answer lies in 0..359.
  static int RotateCommandAngle(int rotation, int flip, BOOL clockwise);
  // The flip state after flipping about the horizontal or the vertical axis.
  static int FlipCommandState(int flip, BOOL horizontalAxis);

  CNavigationPanel* m_pNavigationPanel = nullptr;  // set only by the compare view
  UINT_PTR m_n3DMeasureTimer = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CBaseRegView : public CBaseView {
  DECLARE_DYNAMIC(CBaseRegView)
 public:
  CBaseRegView();
  ~CBaseRegView() override;

  // Frees every per-page block of both tables.
  virtual void ClearPageBlocks();
  // The blocks kept for the current page of the engine control; null when
  // there is no control or no entry. Set frees the block it replaces; a
  // block is an array allocated with new[].
  virtual BYTE* GetPageBlock1();
  virtual void SetPageBlock1(BYTE* block);
  virtual BYTE* GetPageBlock2();
  virtual void SetPageBlock2(BYTE* block);
  virtual C2DLayersetMngr* GetLayersetMngr();
  virtual CEcadLogic* GetEcadLogic();
  virtual void SetLayerStates(PAN_LAYER* layers, int count, int flags);
  // A unit below 16 as given; otherwise the document's unit code when it is
  // 15 or less, else [Options] DEFAULTFILEUNITS (1).
  virtual int GetFileUnits(int unit);
  virtual int GetDocumentUnits();

  const PAN_CtlFileInfo& GetFileInfo() const { return m_fileInfo; }

  COverlays* m_pOverlays = nullptr;  // owned by the document

 protected:
  // The current page of the control, or -1 without one.
  int CurrentBlockPage();
  BYTE* GetPageBlock(std::map<int16_t, BYTE*>& table);
  void SetPageBlock(std::map<int16_t, BYTE*>& table, BYTE* block);

  PAN_CtlFileInfo m_fileInfo{};
  std::map<int16_t, BYTE*> m_pageBlocks1;
  std::map<int16_t, BYTE*> m_pageBlocks2;
};
