// zeph::GlyphCacheState: the glyphs (font and glyph index) that have been sent
// to one receiver, so that later blocks carry only new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zeph {

class GlyphCacheState {
 public:
  using GlyphId = std::pair<std::string, uint32_t>;  // font name, glyph index

  GlyphCacheState() = default;

  bool IsSent(const std::string& font, uint32_t glyph) const;
  // Of the glyphs a block uses, those not sent yet, in the order given
  // without repeats; they count as sent from now on.
  std::vector<GlyphId> MarkSent(const std::vector<GlyphId>& used);
  size_t GetCount() const { return m_Sent.size(); }

 private:
  std::set<GlyphId> m_Sent;
};

}  // namespace zeph
