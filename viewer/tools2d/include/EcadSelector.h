// The ECAD selection of a view: the entities the user picked, shown as an
// engine highlight with shrinking frames around entities too small to see,
// the zoom to them, what the view's commands ask of them, the navigation
// panel's feed and the probes that let the partner views follow.
#pragma once

#include <viewcore/vecentity.h>
#include <afxwin.h>

#include <map>
#include <string>
#include <vector>

class CDOLVControl;
class CEcadLogic;
class CCrossProbeMngrBase;
class CNavigationPanel;
class IPanConvertView;

class CEcadSelector {
 public:
  // The highlight timer's id on the view's window: fixed and apart from the
  // view's own timers (5000, 5100, 5200).
  static constexpr UINT_PTR kHighlightTimer = 5300;

  // manager and viewInterface may be null. Writes the default highlight
  // colour to the profile when it has none.
  CEcadSelector(CEcadLogic* access, CWnd* view, CCrossProbeMngrBase* manager, IPanConvertView* viewInterface);
  virtual ~CEcadSelector();
  CEcadSelector(const CEcadSelector&) = delete;
  CEcadSelector& operator=(const CEcadSelector&) = delete;

  // Type name, "#" and name.
  static std::string MakeEntityKey(const IVecEntityPtr& entity);
  bool IsSelected(const IVecEntityPtr& entity) const;
  unsigned GetCount() const { return unsigned(m_selection.size()); }
  const CVecEntityList& GetSelection() const { return m_selection; }

  // Empties the selection, telling nobody.
  void ClearEntities();
  // Empties the selection; while the view takes part in cross-probing,
  // resetProbes empties the manager's probe entities and notify sends the
  // partners a selection probe of the empty selection.
  void Clear(bool resetProbes, bool notify);
  // Appends an entity not yet selected. While the view takes part in
  // cross-probing, addProbe adds its cross-probe key to the probe entities
  // and notify probes the partners at once.
  void AddEntity(const IVecEntityPtr& entity, bool addProbe, bool notify);
  // The selection becomes these entities, telling nobody.
  void Select(const CVecEntityList& entities) {
    ClearEntities();
    for (const IVecEntityPtr& entity : entities) AddEntity(entity, false, false);
  }
  // The click selection at a client point of the access's engine window:
  // an entity within 3 pixels of the searchable types the flags allow (all
  // without flags); Ctrl (MK_CONTROL) toggles it, Shift (MK_SHIFT) adds
  // it, a plain click makes it the selection. A click on nothing, or with
  // no type to pick, clears the selection unless Ctrl or Shift is held
  // (on nothing, notifyClear tells the partners; with no type to pick they
  // are always told). False when no type may be picked.
  bool PickAt(CDOLVControl* control, UINT flags, int x, int y, const std::vector<int>* selectableTypes,
              bool notifyClear);
  // Hit-tests the design's pickable geometry (points, polylines, polygons,
  // arcs, text boxes, lines, rectangles) within tolerance of a world point,
  // of the given entity types (all without them): false when nothing was
  // hit, else true with the first hit's entity (null when it has none).
  static bool HitEntityAt(CEcadLogic* access, const CPanPoint& at, double tolerance,
                          const std::vector<std::string>* types, IVecEntityPtr& entity);
  // Replaces the one selected entity by the nets it is connected to; 0 when
  // that is not possible, else 1.
  int SelectNetConnectivity(bool probe);

  bool CanShowNetConnectivity() const;
  bool CanDescend() const;
  int GetLinkedPage() const;

  // Ends the shown highlight and highlights the selection; a highlight that
  // can be seen starts the 50 ms frame timer. False without an access.
  bool HighlightSelection();
  // HighlightSelection, then the entity properties follow; true with a view
  // interface.
  bool ShowSelection();
  // The view shows the selection at twice its size; probePartners makes the
  // partner views zoom to theirs.
  bool ZoomToSelection(bool probePartners);
  // One tick of the frame timer: margins 24, 18, 12 and 6 pixels, each drawn
  // on one tick and erased (XOR) on the next; the ninth tick stops the timer
  // and repaints the engine window.
  void OnHighlightTimer();
  void StopHighlightTimer();
  bool FillNavigationPanel(CNavigationPanel* panel);

  UINT_PTR GetTimerId() const { return kHighlightTimer; }
  int GetTimerStep() const { return m_nTimerStep; }
  int GetFrameMargin() const { return m_nMargin; }
  int GetHighlightId() const { return m_nHighlight; }
  CEcadLogic* GetEntityAccess() const { return m_pAccess; }

 private:
  bool IsProbing() const;
  // The entities to draw for the selection and the union of their extents.
  bool SelectionRange(CVecEntityList& shown, CPanRange& range);
  void KillHighlightTimer();
  void ShowInvisibleMessage();

  CWnd* m_pView;
  IPanConvertView* m_pViewInterface;
  CEcadLogic* m_pAccess;
  CCrossProbeMngrBase* m_pManager;
  CVecEntityList m_selection;
  std::map<std::string, IVecEntityPtr> m_index;
  int m_nHighlight = -1;
  int m_nMargin = 0;
  int m_nTimerStep = 0;
  UINT_PTR m_nThreadTimer = 0;  // the timer's id when it runs without a view
  bool m_bTimerRunning = false;
};
