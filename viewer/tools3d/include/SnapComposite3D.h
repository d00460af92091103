// The measurement snap of a 3D view: one snap that hits vertices, edges,
// edge middles, arc centres, points on faces and whole bodies through the
// engine's ray trace, prefers vertices over edges over faces and posts
// WM_NYX_SNAP3D to its tool window on a click; the snap holder through
// which a measurement page switches snap kinds; and the list of entities a
// page keeps highlighted in the engine view.
#pragma once

#include <string>
#include <vector>

#include <viewcore/pansnaphit.h>
#include <viewcore/panview.h>

#include "Snap3D.h"
#include "SnapTip3D.h"

class CDOLVControl;
class CToolTipCtrl;

// Snap kinds (the masks a page passes to CSnapHolder::SetSnapKind).
enum : int {
  SNAP3D_MIDDLE = 0x02,      // middle of an edge, centre of an arc edge
  SNAP3D_ARCEDGE = 0x04,
  SNAP3D_FACEPOINT = 0x08,   // any point on a face
  SNAP3D_ARCCENTRE = 0x10,
  SNAP3D_VERTEX = 0x20,
  SNAP3D_EDGE = 0x40,
  SNAP3D_FACE = 0x80,
  SNAP3D_BODY = 0x100,
  SNAP3D_PART = 0x200,
  SNAP3D_ASSEMBLY = 0x400,
  SNAP3D_FILTERED = 0x800,
};

// The hit kinds and sub-kinds of a ray trace for a kind mask (added to
// what the outputs hold; masks 0 and 0x800 add nothing).
void SnapKindToTrace(int mask, uint32_t& hitKinds, uint32_t& subKinds);

// Entities a measurement page highlights in the engine view, and the
// highlight of what the current snap may hit.
class C3DHighlightList {
 public:
  explicit C3DHighlightList(CDOLVControl* control) : m_pControl(control) {}
  ~C3DHighlightList();
  C3DHighlightList(const C3DHighlightList&) = delete;
  C3DHighlightList& operator=(const C3DHighlightList&) = delete;

  void Add(uint32_t node, uint32_t sub, COLORREF colour);
  // The first pick equal in all three values.
  void Remove(uint32_t node, uint32_t sub, COLORREF colour);
  // Every pick of that colour; (COLORREF)-1 every pick.
  void RemoveAll(COLORREF colour);
  void ShowFilter(int action);
  void HideFilter() { ShowFilter(2); }
  void SetFilter(int kindMask, const std::vector<PanNodeRef>* nodes, COLORREF colour);
  void Reapply();

  struct Pick {
    uint32_t node, sub;
    COLORREF colour;
  };
  const std::vector<Pick>& GetPicks() const { return m_picks; }

 private:
  void Send(uint32_t node, uint32_t sub, int action, uint32_t topology, uint32_t geometry, COLORREF colour);
  CDOLVControl* m_pControl;
  std::vector<Pick> m_picks;
  uint32_t m_dwFilterTopology = 0, m_dwFilterGeometry = 0;
  COLORREF m_filterColour = 0;
  std::vector<PanNodeRef> m_filterNodes;
};

class CSnapComposite : public CSnap {
 public:
  // hitKinds and subKinds are used for kind 0x800 only; with passThrough a
  // click on empty space goes on to the view.
  CSnapComposite(CDOLVControl* control, HWND owner, IPanConvertView* view, const std::vector<PanNodeRef>& nodes,
                 int kindMask, uint32_t hitKinds = 0, uint32_t subKinds = 0, bool passThrough = false);
  ~CSnapComposite() override;

  bool HitTest(int x, int y, UINT keys) override;
  // With a current hit: posts WM_NYX_SNAP3D (l = this snap) to the owner;
  // a part or assembly snap first takes the hit's owning part or assembly
  // (none: a message, nothing posted). 1 when posted.
  int Accept() override;
  bool PassesClick() override { return m_bPassThrough && !m_pHit; }
  // Shows the tip at its anchor when it is hidden: the caption of the
  // current hit, red on white. Always 1.
  int ShowTip() override;
  CPanSnapHit* GetCurrentHit() const override { return m_pHit; }
  // Draws the current hit on the engine window: in XOR (drawing it twice
  // erases it) while hovering, in copy mode once it is accepted. Face
  // outlines are always XOR-drawn.
  void DrawHighlight(bool xorToggle);
  bool IsHighlighted() const { return m_bHighlighted; }
  // The tip control on the engine window (null without one) and its anchor.
  CToolTipCtrl* GetTipControl() const { return m_tip.GetControl(); }
  POINT GetTipAnchor() const { return m_anchor; }

  int GetKindMask() const { return m_nKindMask; }
  // What the tip names: the entity under the cursor, with its point where
  // the kind snaps to one (in the active coordinate system, the display
  // unit and the file's calibration).
  std::string GetCaption() const;
  const std::string& GetTipText() const { return m_tip.GetText(); }

 private:
  bool Refused(const CPanSnapHit& hit) const;
  std::string PointText(const CPanPoint& p) const;
  void HideTip() { m_tip.Hide(); }
  // Traces the outline of the current face hit unless it is the face whose
  // outline is stored.
  void OutlinePass();

  CDOLVControl* m_pControl;
  HWND m_hOwner;
  IPanConvertView* m_pView;
  std::vector<PanNodeRef> m_nodes;
  int m_nKindMask;
  uint32_t m_dwHitKinds = 0, m_dwSubKinds = 0;
  bool m_bPassThrough;
  CPanSnapHit* m_pHit = nullptr;
  POINT m_anchor{-1000, -1000};
  POINT m_hover{0, 0};
  bool m_bHighlighted = false;
  // The next hit is drawn (set at start and whenever the entity changed).
  bool m_bRedrawPending = true;
  // The face whose outline loops are stored (points, and points per loop).
  PanSnapRef m_outlineFace;
  std::vector<CPanPoint> m_outline;
  std::vector<uint32_t> m_loops;
  CSnapTip m_tip;
};

// What a measurement page (or the clearance bar) uses to switch the view's
// snap.
class CSnapHolder {
 public:
  CSnapHolder(IPanConvertView* view, HWND dialog, C3DHighlightList* highlights)
      : m_pView(view), m_hDialog(dialog), m_pHighlights(highlights) {}
  // Makes the view snap with a new snap of that kind; true only when it
  // already snaps with that very kind (nothing changes then).
  bool SetSnapKind(int kind, const std::vector<PanNodeRef>* nodes = nullptr);
  bool Stop();
  int GetKind() const { return m_nKind; }
  void SetDialog(HWND dialog) { m_hDialog = dialog; }

 private:
  IPanConvertView* m_pView;
  HWND m_hDialog;
  C3DHighlightList* m_pHighlights;
  int m_nKind = 0;
};
