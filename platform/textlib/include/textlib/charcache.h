// zeph::CPan2DCharCache: the character glyphs (font and character) that 2D
// pictures have used, and the part of them a receiver does not have yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class CPanStorage;

namespace zeph {

class CPan2DCharCache {
 public:
  struct Glyph {
    std::string face;   // font face name
    int32_t height = 0;  // character height in logical units (negative: cell height)
    int32_t weight = 400;
    bool italic = false;
    char32_t code = 0;  // the character
    bool operator<(const Glyph& o) const {
      return std::tie(face, height, weight, italic, code) < std::tie(o.face, o.height, o.weight, o.italic, o.code);
    }
    bool operator==(const Glyph& o) const {
      return std::tie(face, height, weight, italic, code) == std::tie(o.face, o.height, o.weight, o.italic, o.code);
    }
  };

  CPan2DCharCache() = default;

  // Records a glyph; true when the cache did not hold it yet.
  bool Add(const Glyph& glyph);
  bool Contains(const Glyph& glyph) const;
  size_t GetCount() const { return m_Glyphs.size(); }
  bool IsEmpty() const { return m_Glyphs.empty(); }
  void Clear() { m_Glyphs.clear(); }

  // The glyphs of this cache that sent does not hold, in the cache's order;
  // they are recorded in sent, so that the next delta leaves them out.
  std::vector<Glyph> TakeDelta(CPan2DCharCache& sent) const;
  // Writes the glyphs of this cache that against does not hold (against
  // stays as it is): their count, then per glyph the face's length and
  // bytes, height, weight, italic and the character, 32-bit each. The bytes
  // written.
  long SaveDelta(CPanStorage& storage, const CPan2DCharCache& against) const;

 private:
  std::set<Glyph> m_Glyphs;
};

}  // namespace zeph
