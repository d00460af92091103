// A host frame that records what the panel sends it, answers the ECAD
// questions, and an application object whose profile is a scratch INI file.
#pragma once

#include <afxext.h>
#include <bcgp.h>
#include <gtest/gtest.h>
#include <sfttree.h>
#include <treecontainers.h>
#include <win32/testapi.h>

#include <map>
#include <string>
#include <vector>

// One message as the host saw it while it was being sent.
struct Note {
  UINT msg = 0;
  WPARAM w = 0;
  LPARAM l = 0;
  TreeRowRef ref{-1, -1};
  MRK_ItemInfo markup{-1, -1, -1, -1};
  int ecadKind = -1, ecadValue = -1;
  std::vector<std::string> texts;
};

template <class Base>
class CRecordingFrame : public Base {
 public:
  std::vector<Note> notes;
  int components = 0, nets = 0;
  std::map<int, std::vector<EcadColumnDesc>> columns;  // what the host answers, by TREEID
  std::map<int, std::vector<EcadColumnDesc>> stored;   // layouts the panel asked to store

  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m < WM_NYX_TREE_CHECK || m > WM_NYX_TREE_ECAD) return Base::WindowProc(m, w, l);
    Note n;
    n.msg = m;
    n.w = w;
    n.l = l;
    if (m == WM_NYX_TREE_CHECK && l) n.ref = *reinterpret_cast<TreeRowRef*>(l);
    if ((m == WM_NYX_TREE_MARKUPSEL || m == WM_NYX_TREE_MARKUPOPEN) && l) n.markup = *reinterpret_cast<MRK_ItemInfo*>(l);
    if (m == WM_NYX_TREE_ECAD && l) {
      auto* e = reinterpret_cast<ECAD_TreeMsg*>(l);
      n.ecadKind = e->kind;
      n.ecadValue = e->value;
      switch (e->kind) {
        case 0: *static_cast<int*>(e->data) = components; break;
        case 1: *static_cast<int*>(e->data) = nets; break;
        case 2: *static_cast<std::vector<EcadColumnDesc>*>(e->data) = columns[e->value]; break;
        case 7: stored[e->value] = *static_cast<std::vector<EcadColumnDesc>*>(e->data); break;
        default: n.texts = *static_cast<std::vector<std::string>*>(e->data); break;
      }
    }
    notes.push_back(n);
    return 0;
  }

  std::vector<UINT> Messages() const {
    std::vector<UINT> v;
    for (const Note& n : notes) v.push_back(n.msg);
    return v;
  }
  // The last note of a message, or null.
  const Note* Last(UINT m) const {
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
      if (it->msg == m) return &*it;
    return nullptr;
  }
};

using CHostFrame = CRecordingFrame<CFrameWnd>;
using CDockingHostFrame = CRecordingFrame<CBCGPFrameWnd>;

// A frame of 600 by 400 pixels at the screen's origin.
template <class Frame = CHostFrame>
Frame* NewHostFrame() {
  Frame* f = new Frame;
  f->Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400));
  return f;
}

// Puts the cursor over a point of a window's client area and sends it a mouse message.
inline void MouseAt(CWnd* w, UINT msg, CPoint client, UINT flags = 0) {
  CPoint screen = client;
  w->ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  w->SendMessage(msg, flags, MAKELPARAM(client.x, client.y));
}

// Client point in the content of a grid cell, `dx` from its left edge.
inline CPoint CellPoint(CSftTree* grid, int row, int column, int dx = 25) {
  CRect r;
  EXPECT_TRUE(grid->GetDisplayCellRect(row, column, TRUE, &r)) << row << "," << column;
  return CPoint(r.left + dx, r.top + 7);
}

// Exposes the protected grid and page lookups of a container.
template <class Container>
class Probe : public Container {
 public:
  using Container::Container;
  CSftTree* Grid(int id) { return this->GetTreeCtrl(id); }
  CTreeDlg* Page(int id) { return this->GetTreeDlg(id); }
};
