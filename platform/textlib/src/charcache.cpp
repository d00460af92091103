// The character glyph cache: recording glyphs and the delta against what a
// receiver has.
#include "textlib/charcache.h"

#include <algorithm>

#include "viewcore/panstorage.h"

namespace zeph {

// Keeps a set of distinct glyphs and works out which of them a receiver, itself held as a cache,
// still lacks. TakeDelta hands those back and records them in the receiver's cache, while
// SaveDelta writes them to a storage and leaves that cache alone.
bool CPan2DCharCache::Add(const Glyph& glyph) { return m_Glyphs.insert(glyph).second; }

bool CPan2DCharCache::Contains(const Glyph& glyph) const { return m_Glyphs.count(glyph) != 0; }

std::vector<CPan2DCharCache::Glyph> CPan2DCharCache::TakeDelta(CPan2DCharCache& sent) const {
  std::vector<Glyph> delta;
  for (const Glyph& g : m_Glyphs)
    if (sent.Add(g)) delta.push_back(g);
  return delta;
}

long CPan2DCharCache::SaveDelta(CPanStorage& storage, const CPan2DCharCache& against) const {
  // The missing glyphs are gathered first because their count is written ahead of them; the
  // pointers stay good since the set is not changed meanwhile.
  std::vector<const Glyph*> delta;
  for (const Glyph& g : m_Glyphs)
    if (!against.Contains(g)) delta.push_back(&g);
  long n = storage.Write(int(delta.size()));
  for (const Glyph* g : delta) {
    n += storage.Write(int(g->face.size()));
    if (!g->face.empty()) n += storage.WriteBytes(g->face.data(), uint16_t(std::min<size_t>(g->face.size(), 0xFFFF)));
    n += storage.Write(int(g->height));
    n += storage.Write(int(g->weight));
    n += storage.Write(g->italic ? 1 : 0);
    n += storage.Write(int(g->code));
  }
  return n;
}

}  // namespace zeph
