// The per-node display state a 3D view state keeps (visibility, user
// transform, translucency, colour, display mode, section records), keyed by
// model-tree index, and the remapper that moves those indices.
#pragma once

#include <viewcore/panuserdata.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// Ranges of model-tree indices, first match wins: removed, or shifted.
class C3DNodeIndexRemapper {
 public:
  void Add(uint32_t first, uint32_t last, bool remove, int shift = 0) { m_ranges.push_back({first, last, remove, shift}); }
  // True when the index is removed; otherwise the index is shifted in place.
  bool Map(uint32_t& index) const;
  bool IsIdentity() const;

 private:
  struct Range {
    uint32_t first, last;
    bool remove;
    int shift;
  };
  std::vector<Range> m_ranges;
};

// A section plane as the state keeps it: node index, the control's mode and
// flags words, a further word and the plane's two points.
struct ModelTreeSection {
  uint32_t node = 0;
  uint32_t mode = 0;
  uint32_t flags = 0;
  uint32_t further = 0;
  std::array<double, 3> first{}, second{};
};

class IPanViewStateProxy;

class CModelTreeState {
 public:
  static constexpr short kFormat = 6;
  // The view's nodes that depart from their file values (or, below a stored
  // node, from their parent's) and the model's section planes, keyed by
  // model-tree index; false without a control or a model tree.
  bool Capture(IPanViewStateProxy* proxy);
  // Stored values go back on their nodes, the others take their parent's or
  // their file value; the planes are replaced by the stored ones.
  bool Apply(IPanViewStateProxy* proxy);
  int Write(CPanStorage& storage) const;
  // Reads a record of format 6; 0, with the state unchanged, for another
  // format or a record the bytes left do not hold.
  int Read(CPanStorage& storage);
  bool IsSame(const CModelTreeState& other) const;
  void Remap(const C3DNodeIndexRemapper& remapper);

  // The section code stored for a record, and a record rebuilt from a code.
  static int SectionCode(uint32_t flags, uint32_t mode);
  static void DecodeSection(int code, uint32_t& flags, uint32_t& mode);

  std::map<uint32_t, int> visibility;
  std::map<uint32_t, std::array<double, 16>> transforms;
  std::map<uint32_t, double> translucency;
  std::map<uint32_t, uint32_t> colours;
  std::map<uint32_t, uint32_t> displayModes;  // bits 0xC03F
  std::vector<ModelTreeSection> sections;
};
