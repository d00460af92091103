// The pick-filter highlights of the whole model that the point-picking
// tools show while their snap is active: its vertices, its edges or its
// circular edges, each sent once and then shown again or hidden.
#pragma once

#include <viewcore/panview.h>

class C3DPickFilters {
 public:
  enum Filter { kVertices = 0, kEdges = 1, kArcEdges = 2 };
  explicit C3DPickFilters(IPanConvertView* view) : m_pView(view) {}

  // Shows or hides one highlight: a highlight already in that state sends
  // nothing; the first show sends it (action 1), a later one shows it again
  // (4), a hide hides it (5).
  void Show(int filter, bool show);
  // Shows exactly the highlights flagged.
  void ShowOnly(bool vertices, bool edges, bool arcEdges);
  // Removes every highlight that was sent (action 2).
  void RemoveAll();
  bool IsShown(int filter) const { return m_state[filter].shown; }
  bool IsOn(int filter) const { return m_state[filter].on; }

 private:
  void Send(int filter, int action);
  IPanConvertView* m_pView;
  struct State {
    bool on = false, shown = false;
  } m_state[3];
};
