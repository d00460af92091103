// The ECAD selection of a view: the entities the user picked, shown as a
// highlight, and what the view's commands ask of them (their number, the
// page a single linked entity leads to).
#pragma once

#include <viewcore/vecentity.h>

class CEntityAccess;

class CEcadSelector {
 public:
  explicit CEcadSelector(CEntityAccess* access) : m_pAccess(access) {}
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
  // nothing is highlighted for an empty selection.
  void ShowSelection();
  // Exactly one entity is selected and it carries a link to a page.
  bool CanDescend() const;
  // The page that link names; -1 without one or when it is not a number.
  int GetLinkedPage() const;

 private:
  void EndHighlight();

  CEntityAccess* m_pAccess;
  CVecEntityList m_selection;
  int m_nHighlight = -1;
};
