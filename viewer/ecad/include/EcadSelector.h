// The ECAD selection of a view: the entities the user picked, shown as a
// highlight, and what the view's commands ask of them (their number, the
// page a single linked entity leads to).
#pragma once

#include <viewcore/vecentity.h>
#include <windows.h>

class CEntityAccess;

class CEcadSelector {
 public:
  // view: the window the highlight timer runs on (a thread timer without).
  explicit CEcadSelector(CEntityAccess* access, HWND view = nullptr);
  virtual ~CEcadSelector();
  CEcadSelector(const CEcadSelector&) = delete;
  CEcadSelector& operator=(const CEcadSelector&) = delete;

  // The selection becomes these entities (empty references are left out).
  void Select(const CVecEntityList& entities);
  const CVecEntityList& GetSelection() const { return m_selection; }
  int GetCount() const { return (int)m_selection.size(); }
  // Empties the selection; endHighlight also ends its highlight at once.
  void Clear(int endHighlight, int unused);
  // Highlights the selection in place of what it highlighted before;
  // nothing is highlighted for an empty selection. A shown highlight starts
  // the highlight timer (50 ms), whose ticks flash shrinking frames around
  // entities too small to notice.
  void ShowSelection();
  // One tick of the highlight timer: margins 24, 18, 12 and 6 pixels, each
  // drawn on one tick and erased (XOR) on the next; after eight ticks the
  // timer stops and the engine window is repainted.
  void OnHighlightTimer();
  void StopHighlightTimer();
  UINT_PTR GetTimerId() const { return m_nTimerId; }
  int GetTimerStep() const { return m_nTimerStep; }
  int GetFrameMargin() const { return m_nMargin; }
  // Exactly one entity is selected and it carries a link to a page.
  bool CanDescend() const;
  // The page that link names; -1 without one or when it is not a number.
  int GetLinkedPage() const;

 private:
  void EndHighlight();

  CEntityAccess* m_pAccess;
  CVecEntityList m_selection;
  int m_nHighlight = -1;
  HWND m_hView = nullptr;
  UINT_PTR m_nTimerId;
  UINT_PTR m_nThreadTimer = 0;  // the timer's id when it runs without a view
  int m_nTimerStep = 0;
  int m_nMargin = 0;
};
