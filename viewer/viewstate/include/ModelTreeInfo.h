// The index of a 3D model's tree that a view keeps over its outside
// interface: node names by id, invalidated when the model changes. So far it
// records its validity; the index itself comes with the model tree.
#pragma once

#include <viewcore/panview.h>

#include <string>

class C3DModelTreeInfo {
 public:
  explicit C3DModelTreeInfo(IPanConvertView* view) : m_pView(view) {}
  void Invalidate() { m_bValid = false; }
  bool IsValid() const { return m_bValid; }
  // The node's name; empty while the index knows none.
  std::string GetNodeName(int) const { return std::string(); }

 private:
  IPanConvertView* m_pView;
  bool m_bValid = true;
};
