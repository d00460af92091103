// Model-tree state of a 3D view state: its stored record, comparison and
// index remapping.
#include <ModelTreeState.h>

#include <cmath>

// Holds the stored form of a model-tree state and the operations that need no control: comparing
// and renumbering. Write and Read go through the same fixed order of counted lists, so a change to
// one must be made in the other. Map moves an index by the first range that holds it, both ends
// included, and returns true if the node is removed, leaving the index as it was; a range 5 to 9
// with shift -2 turns 7 into 5. Remap drops the removed entries and files the rest under their new
// indices.
bool C3DNodeIndexRemapper::Map(uint32_t& index) const {
  for (const Range& r : m_ranges) {
    if (index < r.first || index > r.last) continue;
    if (r.remove) return true;
    index = uint32_t(int64_t(index) + r.shift);
    return false;
  }
  return false;
}

bool C3DNodeIndexRemapper::IsIdentity() const {
  for (const Range& r : m_ranges)
    if (r.remove || r.shift != 0) return false;
  return true;
}

int CModelTreeState::SectionCode(uint32_t flags, uint32_t mode) {
  // The low two bits hold one choice, tested in the order 0x1, 0x8, 0x2, so 0x1 wins where several
  // are set. Flags 0x25 with mode 3 give 2 + 4 + 8 + 16 = 30, which DecodeSection turns back into
  // the same pair.
  int code = (flags & 0x1) ? 2 : (flags & 0x8) ? 3 : !(flags & 0x2) ? 1 : 0;
  code |= 0x4;
  if (mode & 0x3) code |= 0x8;
  if (flags & 0x20) code |= 0x10;
  return code;
}

void CModelTreeState::DecodeSection(int code, uint32_t& flags, uint32_t& mode) {
  flags = 0;
  mode = 0;
  switch (code & 3) {
    case 2: flags |= 0x1; break;
    case 3: flags |= 0x8; break;
    case 0: flags |= 0x2; break;
    default: break;
  }
  // Low bits 0 stand for flag 0x2, which keeps 0x4 off although SectionCode sets that bit in every
  // code.
  if ((code & 0x4) && !(flags & 0x2)) flags |= 0x4;
  if (code & 0x10) flags |= 0x20;
  if (code & 0x8) mode = 3;
}

int CModelTreeState::Write(CPanStorage& s) const {
  if (!s.IsUsable()) return 0;
  int n = s.Write(kFormat);
  n += s.Write(long(visibility.size()));
  for (const auto& [i, v] : visibility) n += s.Write((unsigned long)i) + s.Write(v);
  n += s.Write(long(transforms.size()));
  for (const auto& [i, m] : transforms) {
    n += s.Write((unsigned long)i);
    for (double d : m) n += s.Write(d);
  }
  n += s.Write(long(translucency.size()));
  for (const auto& [i, v] : translucency) n += s.Write((unsigned long)i) + s.Write(v);
  n += s.Write(long(colours.size()));
  for (const auto& [i, v] : colours) n += s.Write((unsigned long)i) + s.Write((unsigned long)v);
  n += s.Write(long(displayModes.size()));
  for (const auto& [i, v] : displayModes) n += s.Write((unsigned long)i) + s.Write((unsigned long)v);
  n += s.Write(int(sections.size()));
  for (const ModelTreeSection& r : sections) {
    n += s.Write((unsigned long)r.node) + s.Write(SectionCode(r.flags, r.mode));
    for (double d : r.first) n += s.Write(d);
    for (double d : r.second) n += s.Write(d);
  }
  return n;
}

namespace {

// A count that is not negative and whose entries of entrySize bytes fit in
// what is left.
bool ReadCount(CPanStorage& s, long& count, long entrySize) {
  if (!s.Read(count)) return false;
  // Dividing instead of multiplying keeps a huge count from overflowing; with 100 bytes left and
  // entries of 12, at most 8 pass.
  return count >= 0 && count <= s.GetRemaining() / entrySize;
}

}  // namespace

int CModelTreeState::Read(CPanStorage& s) {
  if (!s.IsUsable()) return 0;
  long start = s.GetPosition();
  auto refuse = [&] {
    s.Seek(0, start);
    return 0;
  };
  short format = 0;
  if (!s.Read(format) || format != kFormat) return refuse();
  // Filled apart from this object, so a refused record leaves the present state as it was.
  CModelTreeState read;
  long count;
  unsigned long index, value;
  if (!ReadCount(s, count, 8)) return refuse();
  for (long k = 0; k < count; ++k) {
    int v = 0;
    s.Read(index);
    s.Read(v);
    read.visibility[uint32_t(index)] = v;
  }
  if (!ReadCount(s, count, 4 + 16 * 8)) return refuse();
  for (long k = 0; k < count; ++k) {
    s.Read(index);
    std::array<double, 16> m{};
    for (double& d : m) s.Read(d);
    read.transforms[uint32_t(index)] = m;
  }
  if (!ReadCount(s, count, 12)) return refuse();
  for (long k = 0; k < count; ++k) {
    double v = 0;
    s.Read(index);
    s.Read(v);
    read.translucency[uint32_t(index)] = v;
  }
  for (auto* map : {&read.colours, &read.displayModes}) {
    if (!ReadCount(s, count, 8)) return refuse();
    for (long k = 0; k < count; ++k) {
      s.Read(index);
      s.Read(value);
      (*map)[uint32_t(index)] = uint32_t(value);
    }
  }
  int sectionCount = 0;
  // 56 is a 4-byte node index, a 4-byte code and six 8-byte doubles.
  if (!s.Read(sectionCount) || sectionCount < 0 || sectionCount > s.GetRemaining() / 56) return refuse();
  for (int k = 0; k < sectionCount; ++k) {
    ModelTreeSection r;
    int code = 0;
    s.Read(index);
    s.Read(code);
    r.node = uint32_t(index);
    DecodeSection(code, r.flags, r.mode);
    for (double& d : r.first) s.Read(d);
    for (double& d : r.second) s.Read(d);
    read.sections.push_back(r);
  }
  // The single reads above are not tested one by one; a failure among them is caught here, before
  // the state is replaced.
  if (s.HasFailed()) return refuse();
  *this = std::move(read);
  return int(s.GetPosition() - start);
}

bool CModelTreeState::IsSame(const CModelTreeState& o) const {
  if (visibility != o.visibility || transforms != o.transforms || translucency != o.translucency ||
      colours != o.colours || displayModes != o.displayModes)
    return false;
  if (sections.empty()) return o.sections.empty();
  // Plane coordinates may differ by up to 1e-9 each, while the maps above must match exactly.
  auto near = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(a[size_t(i)] - b[size_t(i)]) > 1e-9) return false;
    return true;
  };
  for (const ModelTreeSection& r : sections) {
    bool found = false;
    for (const ModelTreeSection& q : o.sections)
      if (q.node == r.node && q.mode == r.mode && q.flags == r.flags && q.further == r.further &&
          near(q.first, r.first) && near(q.second, r.second)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

namespace {

template <class V>
void RemapMap(std::map<uint32_t, V>& map, const C3DNodeIndexRemapper& remapper) {
  // A new map is needed because a shifted index can equal one not yet visited, which writing in
  // place would overwrite.
  std::map<uint32_t, V> out;
  for (auto& [index, value] : map) {
    uint32_t i = index;
    if (!remapper.Map(i)) out[i] = value;
  }
  map = std::move(out);
}

}  // namespace

void CModelTreeState::Remap(const C3DNodeIndexRemapper& remapper) {
  RemapMap(visibility, remapper);
  RemapMap(transforms, remapper);
  RemapMap(translucency, remapper);
  RemapMap(colours, remapper);
  RemapMap(displayModes, remapper);
  std::vector<ModelTreeSection> kept;
  for (ModelTreeSection r : sections)
    if (!remapper.Map(r.node)) kept.push_back(r);
  sections = std::move(kept);
}
