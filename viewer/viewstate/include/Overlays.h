// The overlay set of a 2D view: other files laid over the document, each in
// an engine window of its own over the base engine window, kept showing the
// part of its drawing that its placement puts under the base's visible area.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <memory>
#include <vector>

class CDOLVControl;
class IPanConvertView;

// What the open step and the script hand to COverlays::AddOverlayRequest.
struct COverlayRequest {
  CString path;
  int automatic = 0;  // place by the drawings' own data
  double x = 0, y = 0, scale = 1;
  int silent = 0;     // no message boxes
};

class COverlays;

// Mouse tracking on a window with the mouse captured, drawn with XOR or
// inversion so that drawing twice erases. The mouse messages are taken from
// the queue while tracking; other messages stay queued.
class CDraw : public CObject {
 public:
  // Waits for a left-button press; false when the window lost the capture.
  static bool WaitLeftPress(HWND wnd, CPoint* at);
  // A dotted line from start follows the mouse (kept inside the client
  // area) until the left or the right button is released; with keep the
  // last line stays drawn.
  static void TrackLine(HWND wnd, CPoint start, CPoint* end, bool keep);
  static void DrawTrackLine(HWND wnd, CPoint from, CPoint to);
  // Inverts the four one-pixel edges of a non-empty rectangle.
  static void InvertRect(HDC dc, const CRect& rect);
  // The rectangle follows the mouse by its bottom-left corner; a right
  // press cancels (false), a left press ends the move and, unless moveOnly,
  // starts the proportional resize.
  static bool TrackMove(HWND wnd, CRect& rect, CPoint reference, bool moveOnly);
  // The bottom-left corner stays; the opposite corner follows the mouse with
  // the rectangle's proportions kept. Left press accepts, right cancels.
  static bool TrackProportionalResize(HWND wnd, CRect& rect, CPoint reference);
};

class COverlay : public CDraw {
 public:
  COverlay(COverlays* set, int number, LPCSTR path);
  ~COverlay() override;

  CString GetPath() const { return m_strPath; }
  // The placement: a point Q of the overlay lies over the base world point
  // (x + scale * Q.x, y +- scale * Q.y), minus when the two kinds differ
  // (raster and vector drawings run y in opposite directions). The fourth
  // value is always 0.
  void GetPlacement(double* scale, double* x, double* y, double* fourth) const;
  int GetNumber() const { return m_nNumber; }
  // The overlay's own engine control; null until it was loaded.
  CDOLVControl* GetControl() const { return m_pControl; }
  // Gives the overlay another engine window (the one it replaces is
  // destroyed and deleted); the overlay owns it.
  void SetControl(CDOLVControl* control);

  // Sets the placement and shows in the overlay window the part that lies
  // under the base window's visible area.
  void ApplyPlacement(double scale, double x, double y);
  // Applies the placement again after the base view changed.
  void UpdatePlacement();
  // Gives the overlay window the base engine window's size, then re-places.
  void Resize();
  // The base control's colours on the overlay control.
  void SyncColors();
  // Makes the overlay's engine window over the base engine window, opens the
  // file in it and places it (automatic: by the drawings' data).
  void Load(BOOL automatic, double x, double y, double scale);
  void AutoPlace();
  // Two-line placement (overlay window pixels): the first line runs from a
  // point A of the overlay to where it belongs on the base (A2); the second
  // line's length against the distance A-B scales. The angle is not used.
  void PlaceByTwoLines(CPoint a, CPoint a2, CPoint b, CPoint b2);
  // Window placement: the overlay page shown in oldRect is fitted into
  // newRect (overlay window pixels).
  void FitIntoRect(const CRect& oldRect, const CRect& newRect);
  // The overlay's page in overlay window pixels (normalised), and the pixel
  // of its world origin.
  CRect GetPageOnScreen(CPoint* origin) const;
  // The interactive placements: they follow the mouse on the overlay
  // window. False when the window placement was cancelled.
  bool RunTwoLinePlacement();
  bool RunWindowPlacement();

 private:
  CDOLVControl* BaseControl() const;
  int BaseKind() const;
  int OwnKind() const;

  COverlays* m_pSet;
  int m_nNumber;
  CString m_strPath;
  CDOLVControl* m_pControl = nullptr;
  double m_dScale = 1.0, m_dX = 0.0, m_dY = 0.0;
};

class COverlays : public CObject {
 public:
  explicit COverlays(IPanConvertView* owner);
  // A set over a window that is not a view: its base control comes with
  // SetBaseControl.
  explicit COverlays(CWnd* view);
  ~COverlays() override;
  COverlays(const COverlays&) = delete;
  COverlays& operator=(const COverlays&) = delete;

  // The open step's and the script's form: path, place flag (1 when no
  // position was given: automatic placement), x, y, scale. 1 when added.
  int AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int);
  int AddOverlayRequest(const COverlayRequest& request);
  // The new overlay's number, or -1 (base neither raster nor vector, a 3D
  // file, no engine window).
  int AddOverlay(LPCSTR path, BOOL automatic, double x, double y, double scale, BOOL silent);
  // Removes and deletes the overlay with exactly that path; 1 when one was
  // removed. After the last one the base renders interruptibly again when
  // [Options] INTERRUPTIBLE says so.
  int RemoveOverlay(LPCSTR path);
  // Removes and deletes the overlay with that number; 1 when one was removed.
  int RemoveOverlayNumber(int number);
  void RemoveAll();
  COverlay* FindByPath(LPCSTR path) const;
  // The overlay dialog over the view (the owner's window); on OK the chosen
  // overlay is placed again as chosen and the set keeps the choice of
  // placement. 1 when an overlay was placed again.
  int ModifyOverlays(IPanConvertView* view);

  int GetCount() const { return (int)m_list.size(); }
  COverlay* GetOverlay(int index) const { return m_list.at((size_t)index).get(); }
  IPanConvertView* GetOwner() const { return m_pOwner; }
  int GetModifyMode() const { return m_nModifyMode; }

  // The engine control of the base drawing: the one set here, else the
  // owner view's.
  void SetBaseControl(CDOLVControl* base) { m_pBase = base; }
  // The owner view ends: the set keeps its base control and forgets it.
  void DetachOwner();
  CDOLVControl* GetBaseControl() const;
  // Gives overlay index another engine window (see COverlay::SetControl);
  // false for an index out of range.
  BOOL SetControl(int index, CDOLVControl* control);
  CDOLVControl* GetControl(int index) const;

  // Re-places every overlay after a view change.
  void UpdateAll();
  // Resizes every overlay window to the base engine window.
  void ResizeAll();
  // A rectangle of the base engine window repainted (null: all of it): the
  // same area of every overlay window is invalidated, without erasing.
  void InvalidateRect(const RECT* rect);
  void ShowAll(BOOL show);
  void Rotate(int angle);
  void Flip(int mode);
  void SyncColors();
  // Draws every overlay into a render request of the base drawing (its
  // world range taken through the base's and each overlay's windows).
  void RenderInto(const PAN_CtlRenderOptions& request) const;
  // Widens a base range by every overlay's placed page (base kind: the
  // base document's kind).
  void UnionExtents(tagPAN_Rect& range, int baseKind) const;

 private:
  void RestoreBaseModes();
  int RemoveAt(std::vector<std::unique_ptr<COverlay>>::iterator it);

  IPanConvertView* m_pOwner;
  CDOLVControl* m_pBase = nullptr;
  std::vector<std::unique_ptr<COverlay>> m_list;
  int m_nModifyMode = 6021;
  int m_nLastNumber = 0;
};
