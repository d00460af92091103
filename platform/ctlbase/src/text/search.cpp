// Text search over the drawn texts of a document's pages: matching with or
// without case and as whole words, forward or backward, and the hit's
// quadrilaterals (one per line of text it covers).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "ctlbase/panmsgs.h"
#include "textops.h"

namespace ctlbase {

namespace {

constexpr size_t kNone = std::string::npos;

bool LayerShows(const Page& page, uint32_t id) {
  if (id == 0) return true;
  for (const Layer& l : page.layers)
    if (l.id == id) return l.visible && l.thawed;
  return true;
}

// Characters (not continuation bytes) of the first n bytes.
size_t Chars(const std::string& s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
  return count;
}

bool WordByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '_';
}

char Upper(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x80 ? char(std::toupper(u)) : c;
}

bool MatchesAt(const std::string& hay, const std::string& needle, size_t at, bool matchCase, bool whole) {
  if (at + needle.size() > hay.size()) return false;
  for (size_t i = 0; i < needle.size(); ++i) {
    char a = hay[at + i], b = needle[i];
    if (matchCase ? a != b : Upper(a) != Upper(b)) return false;
  }
  if (!whole) return true;
  if (at > 0 && WordByte(hay[at - 1])) return false;
  size_t end = at + needle.size();
  return end >= hay.size() || !WordByte(hay[end]);
}

// First match at or after `from`, or last match at or before `from`; kNone
// when there is none.
size_t Find(const std::string& hay, const std::string& needle, size_t from, bool down, bool matchCase,
            bool whole) {
  if (needle.size() > hay.size()) return kNone;
  size_t last = hay.size() - needle.size();
  if (down) {
    for (size_t at = from; at <= last; ++at)
      if (MatchesAt(hay, needle, at, matchCase, whole)) return at;
  } else {
    for (size_t at = std::min(from, last) + 1; at-- > 0;)
      if (MatchesAt(hay, needle, at, matchCase, whole)) return at;
  }
  return kNone;
}

}  // namespace

std::vector<PageText> SearchableTexts(const Page& page, const CellGrid* grid) {
  std::vector<PageText> out;
  uint32_t lastSource = 0;
  for (size_t i = 0; i < page.entities.size(); ++i) {
    const Entity& e = page.entities[i];
    if (e.type != EntityType::Text || e.points.empty() || e.hidden || !LayerShows(page, e.layer)) {
      lastSource = 0;
      continue;
    }
    if (e.source != 0 && e.source == lastSource && !out.empty()) {
      PageText& t = out.back();
      t.text += '\n';
      t.pieces.emplace_back(&e, t.text.size());
      t.text += e.Text().text;
    } else {
      const int64_t position = grid ? (i < grid->cells.size() ? grid->cells[i] : 0) : int64_t(out.size()) + 1;
      if (grid && position <= 0) continue;
      out.push_back({e.Text().text, {{&e, 0}}, position});
    }
    lastSource = e.source;
  }
  return out;
}

void TextQuad(const Entity& e, size_t from, size_t to, tagPAN_Point quad[4]) {
  const EntityText& t = e.Text();
  // The advance of a character and the text's axes, as the entity's extents
  // take them.
  bool askew = t.along.x != 0 || t.along.y != 0 || t.up.x != 0 || t.up.y != 0;
  double advance = t.height * 0.6 * (askew ? std::fabs(t.widthFactor) : 1.0);
  CPanPoint u, v;
  if (askew) {
    u = t.along, v = t.up;
  } else {
    double r = t.rotation * M_PI / 180;
    u = {std::cos(r), std::sin(r), 0};
    v = {-std::sin(r), std::cos(r), 0};
  }
  double width = advance * double(Chars(t.text, t.text.size()));
  double shiftX = -width * (t.hAlign == 1 ? 0.5 : t.hAlign == 2 ? 1.0 : 0.0);
  double shiftY = t.vAlign == 2 ? -t.height / 2 : t.vAlign == 3 ? -t.height : 0.0;
  double x0 = shiftX + advance * double(Chars(t.text, from));
  double x1 = shiftX + advance * double(Chars(t.text, to));
  // A text whose characters' places are known (a PDF page's) covers them.
  if (t.glyphEdges && t.glyphEdges->size() == Chars(t.text, t.text.size()) + 1) {
    x0 = (*t.glyphEdges)[Chars(t.text, from)];
    x1 = (*t.glyphEdges)[Chars(t.text, to)];
    shiftY = 0;
  }
  const CPanPoint& p = e.points[0];
  auto at = [&](double x, double y) {
    return tagPAN_Point{p.x + u.x * x + v.x * y, p.y + u.y * x + v.y * y, p.z};
  };
  quad[0] = at(x0, shiftY);
  quad[1] = at(x1, shiftY);
  quad[2] = at(x1, shiftY + t.height);
  quad[3] = at(x0, shiftY + t.height);
}

int AnswerSearch(EngineWindow* w, PAN_CtlSearchInfo& info) {
  // The record's old block goes back to the caller, who frees it.
  info.hPrevHits = info.hHits;
  info.hHits = nullptr;
  info.nFound = 0;
  info.nHits = 0;
  info.Hit = {0, 0, 0};
  std::memset(info.Corners, 0, sizeof info.Corners);
  if (!info.pszText) return PAN_ERR_BADPARAM;
  // Read no further than one byte past the longest text taken.
  size_t length = strnlen(info.pszText, PAN_SEARCH_MAXTEXT + 1);
  if (length == 0 || length > PAN_SEARCH_MAXTEXT) return PAN_ERR_BADPARAM;
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  const std::string needle(info.pszText, length);
  const int pages = int(w->doc->pages.size());
  int page = info.Start.nPage == 0 ? w->page : info.Start.nPage;
  if (page < 1 || page > pages) return PAN_ERR_NOPAGE;
  int row = std::max(info.Start.nRow, 1);
  size_t col = size_t(std::max(info.Start.nCol, 0));
  const bool down = info.bDown != 0, matchCase = info.bMatchCase != 0, whole = info.bWholeWord != 0;
  // Started at the hit it reported last: that hit is passed over.
  const bool fromLastHit = w->lastSearchDoc == w->doc.get() && w->lastSearchHit.nPage == page &&
                           w->lastSearchHit.nRow == row && w->lastSearchHit.nCol == int32_t(col);

  int asked = 0;
  for (int p = page; p >= 1 && p <= pages; p += down ? 1 : -1) {
    const Page& pageTexts = w->doc->pages[size_t(p - 1)];
    std::vector<PageText> texts = SearchableTexts(pageTexts, TableGridOf(w->doc.get(), pageTexts.entities));
    // The first text to look at: on the start page the first at or after the
    // start (down) or the last at or before it (up).
    const auto after = std::partition_point(texts.begin(), texts.end(),
                                            [&](const PageText& t) { return t.position < row + !down; });
    const ptrdiff_t count = ptrdiff_t(texts.size());
    ptrdiff_t first = p != page ? (down ? 0 : count - 1) : down ? after - texts.begin() : after - texts.begin() - 1;
    for (ptrdiff_t k = first; k >= 0 && k < count; k += down ? 1 : -1) {
      if (++asked % 256 == 0 && w->eventProc && w->eventProc(w->hwnd) == 1) {
        info.nFound = -1;
        return PAN_ERR_NONE;
      }
      const PageText& t = texts[size_t(k)];
      const int64_t r = t.position;
      size_t from = p == page && r == row ? col : down ? 0 : t.text.size();
      size_t at = Find(t.text, needle, from, down, matchCase, whole);
      if (at != kNone && fromLastHit && p == page && r == row && at == col)
        at = down ? Find(t.text, needle, at + 1, true, matchCase, whole)
                  : at == 0 ? kNone : Find(t.text, needle, at - 1, false, matchCase, whole);
      if (at == kNone) continue;

      std::vector<tagPAN_Point> quads;
      size_t end = at + needle.size();
      for (const auto& [e, start] : t.pieces) {
        size_t a = std::max(at, start), b = std::min(end, start + e->Text().text.size());
        if (a >= b) continue;
        quads.resize(quads.size() + 4);
        TextQuad(*e, a - start, b - start, &quads[quads.size() - 4]);
      }
      if (quads.empty()) continue;  // only line breaks matched
      size_t hits = std::min<size_t>(quads.size() / 4, 0x7FFF);
      std::memcpy(info.Corners, quads.data(), sizeof info.Corners);
      if (hits >= 2) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, hits * 4 * sizeof(tagPAN_Point));
        void* mem = block ? GlobalLock(block) : nullptr;
        if (mem) {
          std::memcpy(mem, quads.data(), hits * 4 * sizeof(tagPAN_Point));
          GlobalUnlock(block);
          info.hHits = block;
        } else {
          if (block) GlobalFree(block);
          hits = 1;  // the first quadrilateral is in the record
        }
      }
      info.nFound = 1;
      info.nHits = int16_t(hits);
      info.Hit = {p, int32_t(r), int32_t(at)};
      w->lastSearchHit = info.Hit;
      w->lastSearchDoc = w->doc.get();
      return PAN_ERR_NONE;
    }
  }
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
