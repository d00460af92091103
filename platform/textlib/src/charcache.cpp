// The character glyph cache: recording glyphs and the delta against what a
// receiver has.
#include "textlib/charcache.h"

namespace zeph {

bool CPan2DCharCache::Add(const Glyph& glyph) { return m_Glyphs.insert(glyph).second; }

bool CPan2DCharCache::Contains(const Glyph& glyph) const { return m_Glyphs.count(glyph) != 0; }

std::vector<CPan2DCharCache::Glyph> CPan2DCharCache::TakeDelta(CPan2DCharCache& sent) const {
  std::vector<Glyph> delta;
  for (const Glyph& g : m_Glyphs)
    if (sent.Add(g)) delta.push_back(g);
  return delta;
}

}  // namespace zeph
