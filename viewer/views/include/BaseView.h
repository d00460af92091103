// The base classes of every document view: CBaseView (what frames, toolbars
// and tools ask of any view) and CBaseRegView (a view over one engine control:
// its file information, per-page blocks and file units).
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDOLVControl;
class CNavigationPanel;
class COverlays;
class C2DLayersetMngr;
class CEcadLogic;
class C3DSelector;
class IPanView;
class IPanConvertView;
class CEcadEntitySVDlg;
class CEcadBomDlg;
class CEntityPropDlg;
class CNyx3DEntityPropertySheet;
class C3DMeasurePropSheetDlg;
class C3DReCenterDlg;
class CUserCoordinateSysDlg;
class C3DSearchPropSheetDlg;
class C3DViewToolsDlg2;
class C3DLightToolsDlg;
class C3DClearanceDlg;
class C3DBomDlg;
class CNyxSecDlgBar;
class C3DViewTranpDlg;
class CNyxHealDlg;
class CPartAlignDlg;
class C3DExplodeDlg;
class CManipulatorMngr;
class CMagnifyWnd;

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
  // The switch that makes a print show its options first; null for a view
  // that prints without options.
  virtual int* PrintOptionsSwitch() { return nullptr; }

  // The rotation a rotate command asks for from the current rotation and
  // flip state (0 none, 1 horizontal axis, 2 vertical axis, 3 both): a flip
  // on one axis turns the direction round. The answer lies in 0..359.
  static int RotateCommandAngle(int rotation, int flip, BOOL clockwise);
  // The flip state after flipping about the horizontal or the vertical axis.
  static int FlipCommandState(int flip, BOOL horizontalAxis);

  // ---- modeless tool dialogs -----------------------------------------
  // Create answers 1 when the tool exists with a window or was made and
  // shown, 0 when it could not be (no parent frame, no outside interface, no
  // window); the entity, BOM and SV dialogs answer 1 once the object exists.
  // Show takes a ShowWindow command. Destroy destroys the window and, with
  // the delete flag, the object too; without it the next Create reuses it.
  virtual int CreateEcadEntitySVDlg();
  virtual int ShowEcadEntitySVDlg(int show);
  virtual int DestroyEcadEntitySVDlg(BOOL del);
  // The bill of materials of the attribute columns, for the current page
  // (wholeDesign 0) or the whole design (1); nothing while one exists.
  virtual int CreateEcadBomDlg(const std::vector<std::string>& names, int wholeDesign);
  virtual int ShowEcadBomDlg(int show);
  // The column dialog over the access, then the bill of materials of the
  // chosen columns for the page or the whole design, shown; 0 on Cancel.
  int RunEcadBomDialogs(CEcadLogic* access);
  virtual int DestroyEcadBomDlg(BOOL del);
  virtual int CreateEntityPropDlg();
  virtual int ShowEntityPropDlg(int show);
  virtual int DestroyEntityPropDlg(BOOL del);
  virtual C3DReCenterDlg* GetReCenterDlg() const { return m_p3DReCenterDlg; }
  virtual C3DMeasurePropSheetDlg* Get3DMeasureSheet() const { return m_p3DMeasureSheet; }
  virtual CUserCoordinateSysDlg* GetUserCoordinateSysDlg() const { return m_pUserCoordSysDlg; }
  // Selection mode -1: the pages take the whole 3D selection, 0 its first node.
  virtual int Create3DEntityPropertySheet(int selectionMode);
  // Fails for a view that is not 3D; a markup sheet needs the three markup
  // entity plug-ins; a sheet of the other kind is replaced.
  virtual int Create3DMeasureSheet(int page, BOOL markup);
  virtual int Create3DReCenterDlg();
  virtual int CreateUserCoordinateSysDlg();
  virtual int Show3DEntityPropertySheet(int show);
  virtual int Show3DMeasureSheet(int show);
  virtual int Show3DReCenterDlg(int show);
  virtual int ShowUserCoordinateSysDlg(int show);
  virtual int Destroy3DEntityPropertySheet(BOOL del);
  // Marks the sheet aborted when asked and stops the view's measure timer.
  virtual int Destroy3DMeasureSheet(BOOL del, BOOL abort);
  // The measurement commands' toggle: a sheet of the other markup flag goes
  // first; a shown sheet closes on its page (its object deleted with
  // deleteOnClose) or turns to the page. FALSE when no sheet shows: the
  // command opens one.
  BOOL ToggleShown3DMeasureSheet(int page, BOOL markup, BOOL deleteOnClose);
  virtual int Destroy3DReCenterDlg(BOOL del);
  virtual int DestroyUserCoordinateSysDlg(BOOL del);
  virtual int Create3DSearchSheet();
  virtual int Destroy3DSearchSheet(BOOL del = TRUE);
  virtual int Show3DSearchSheet(int show);
  // Clears the pending refresh of a visible 3D entity property sheet.
  virtual void Clear3DEntityPropertyFlag();
  // The outside interface as the tools take it; null without one.
  IPanConvertView* GetConvertView();

  CEcadEntitySVDlg* m_pEcadEntitySVDlg = nullptr;
  CEcadBomDlg* m_pEcadBomDlg = nullptr;
  CEntityPropDlg* m_pEntityPropDlg = nullptr;
  CNyx3DEntityPropertySheet* m_p3DEntityPropSheet = nullptr;
  C3DMeasurePropSheetDlg* m_p3DMeasureSheet = nullptr;
  C3DReCenterDlg* m_p3DReCenterDlg = nullptr;
  CUserCoordinateSysDlg* m_pUserCoordSysDlg = nullptr;
  C3DSearchPropSheetDlg* m_p3DSearchSheet = nullptr;
  // Destroys every tool window and deletes its object.
  virtual void DeleteToolObjects();
  // ---- end of modeless tool dialogs ----------------------------------

  CNavigationPanel* m_pNavigationPanel = nullptr;  // an ECAD view's, with its selector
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

  // ---- 3D tool bars and dialogs ----------------------------------------
  virtual int Create3DViewToolsDlg();
  virtual int Create3DLightToolsDlg();
  virtual int Create3DClearanceDlg();
  // Toggles: a visible bar is destroyed, a hidden one shown, else one made.
  virtual int CreateSectionDlgBar();
  virtual int Create3DTransparencyDlg();
  virtual int CreateHealDlg();
  virtual int CreatePartAlignDlg();
  virtual int Create3DExplodeDlg();
  virtual int Create3DBomDlg();
  int ShowSectionDlgBar(int show);
  int Show3DExplodeDlg(int show);
  int ShowPartAlignDlg(int show);
  int Show3DLightToolsDlg(int show);
  int Show3DClearanceDlg(int show);
  int Show3DBomDlg(int show);
  int Show3DTransparencyDlg(int show);
  int Show3DViewToolsDlg(int show);
  int DestroyHealDlg(BOOL del);
  int DestroySectionDlgBar(BOOL del);
  int Destroy3DViewToolsDlg(BOOL del);
  int Destroy3DExplodeDlg(BOOL del);
  int Destroy3DTransparencyDlg(BOOL del);
  int Destroy3DLightToolsDlg(BOOL del);
  int Destroy3DClearanceDlg(BOOL del);
  int DestroyPartAlignDlg(BOOL del);
  int Destroy3DBomDlg(BOOL del);
  // A 3D tool window's close message (1892-1907): the window it names is
  // destroyed and deleted; the section bar's also repaints the engine
  // window without erasing. False for any other message.
  BOOL CloseTool3DOnMessage(UINT message);

  C3DViewToolsDlg2* m_p3DViewToolsDlg = nullptr;
  C3DLightToolsDlg* m_p3DLightToolsDlg = nullptr;
  C3DClearanceDlg* m_p3DClearanceDlg = nullptr;
  C3DBomDlg* m_p3DBomDlg = nullptr;
  CNyxSecDlgBar* m_pSectionDlgBar = nullptr;
  C3DViewTranpDlg* m_p3DTransparencyDlg = nullptr;
  CNyxHealDlg* m_pHealDlg = nullptr;
  CPartAlignDlg* m_pPartAlignDlg = nullptr;
  C3DExplodeDlg* m_p3DExplodeDlg = nullptr;
  CManipulatorMngr* m_pManipulatorMngr = nullptr;
  void DeleteToolObjects() override;
  // After the view changed: the manipulators are applied again (with
  // manipulators and a manipulator manager) and a visible 3D view tools
  // dialog reads its values again (with viewTools).
  void RefreshViewTools(BOOL manipulators, BOOL viewTools);
  // The model's mesh came from faceted data (the faceted flag of the view's
  // file information); true without an engine control.
  BOOL IsMeshFromFacets() const;
  // The section commands' shaded cut faces: [Options] SHADEDSECTIONFACE of
  // the application's profile (0 without an application).
  static BOOL ShadedSectionFaces();
  // ---- end of 3D tool bars and dialogs ---------------------------------

  COverlays* m_pOverlays = nullptr;  // owned by the document

  // ---- cursor stack and modal picks -------------------------------------
  // The cursor stack: 0 the arrow, 32001..65535 a system cursor, any other
  // identifier a cursor resource of the module. Push and pop show the new
  // top at once.
  void PushCursor(UINT id);
  void PopCursor();
  UINT GetTopCursor() const { return m_cursorStack.empty() ? 0 : m_cursorStack.front(); }
  BOOL HasCursorStack() const { return !m_cursorStack.empty(); }
  static HCURSOR LoadViewCursor(UINT id);
  // The engine's left button does `action` (2 zoom box, 3 rotate, 5 zoom
  // in and out, 6 spin) with capability bit 0x80 on: that mouse mode is on.
  // False without a live engine control; whether the view shows a model is
  // the caller's test.
  BOOL IsEngineMouseMode(WORD action) const;
  // The cursor resource of the 3D mouse mode that is on, the held form
  // while the left button is down (rotate 1110/1019, spin 1108/1100, zoom
  // in and out 1107/1101, zoom box 1102); 0 when none is.
  UINT MouseModeCursorId(BOOL pressed) const;
  // Modal rectangle (focus rectangle) or line (XOR line) pick on the view
  // window: the mouse is captured and only paints are dispatched until a
  // second press or a release 3 pixels or more away from the first press
  // ends it (true), or a right-button release cancels it; losing the
  // capture or the window cancels it too. The control's capability bit
  // 0x80 is off meanwhile. Texts go to the view as message 1800 before
  // and after the first press; out gets the normalised rectangle.
  BOOL TrackRectOrLine(RECT* out, BOOL rectangle, BOOL keepCursor, LPCSTR before, LPCSTR after);

  // ---- the magnifier ----------------------------------------------------
  CMagnifyWnd* GetMagnifier() const { return m_pMagnifier; }
  HCURSOR GetMagnifierCursor() const { return m_hMagnifierCursor; }
  // Makes a magnifier of a kind (0 a glass that the first click places,
  // 1 a window shown at once), 200 x 160, three times larger, with the
  // window style and oversampling step given, for the outside view
  // interface of the view. While it lives the engine's left button does
  // nothing and bit 0x20 of mode word 0 is off; its cursor is shown.
  // False when it cannot be made.
  BOOL OpenMagnifier(IPanConvertView* owner, int kind, DWORD style, int step);
  // Ends it: the left-button action saved and mode bit 0x20 come back and
  // the arrow is shown. Nothing without one.
  void CloseMagnifier();
  // A left click while the magnifier lives: a window takes the point (the
  // cursor's own when it lies exactly there) as its source centre; a glass
  // is centred on it and shown, and the cursor hidden.
  void MagnifierClick(int x, int y);

 protected:
  // The current page of the control, or -1 without one.
  int CurrentBlockPage();
  BYTE* GetPageBlock(std::map<int16_t, BYTE*>& table);
  void SetPageBlock(std::map<int16_t, BYTE*>& table, BYTE* block);

  PAN_CtlFileInfo m_fileInfo{};
  std::map<int16_t, BYTE*> m_pageBlocks1;
  std::map<int16_t, BYTE*> m_pageBlocks2;
  std::vector<UINT> m_cursorStack;  // the top at index 0
  CMagnifyWnd* m_pMagnifier = nullptr;
  HCURSOR m_hMagnifierCursor = nullptr;
  WORD m_wMagnifierSavedAction = 0;
  DWORD m_dwMagnifierSavedMode = 0;
};
