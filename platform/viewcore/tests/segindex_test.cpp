// Stroke distances and the clearance pair search, checked against a
// brute-force search on a random board.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "viewcore/segindex.h"

namespace {

// Builds strokes with S and checks the gap between two of them, then the search for pairs within a
// clearance. A stroke is a centre line with a width, an owner and a layer, and a zero-length one
// serves as a round pad. BruteForce compares strokes pair by pair and keeps the smallest gap of
// each owner pair, which is the answer PanFindStrokeHits has to match on a random board. A small
// fixed layout then covers two sets, layers, the group filter and stopping early.
PanStroke S(double x1, double y1, double x2, double y2, double w, size_t owner, uint16_t layer = 1) {
  PanStroke s;
  s.x1 = x1; s.y1 = y1; s.x2 = x2; s.y2 = y2; s.width = w; s.owner = owner; s.layer = layer;
  return s;
}

TEST(StrokeDistance, Cases) {
  struct Case {
    const char* what;
    PanStroke a, b;
    // The gap is the distance of the centre lines less half of each width. For widths 1 and 2 at
    // distance 3 that is 3 - 0.5 - 1 = 1.5; crossing lines of width 0.2 give 0 - 0.1 - 0.1 = -0.2.
    double gap;
  } cases[] = {
      {"parallel lines", S(0, 0, 10, 0, 0, 0), S(0, 3, 10, 3, 0, 1), 3},
      {"widths subtract", S(0, 0, 10, 0, 1, 0), S(0, 3, 10, 3, 2, 1), 1.5},
      {"end to middle", S(0, 0, 10, 0, 0, 0), S(5, 2, 5, 7, 0, 1), 2},
      {"crossing", S(0, 0, 10, 10, 0.2, 0), S(0, 10, 10, 0, 0.2, 1), -0.2},
      {"pads (zero length)", S(0, 0, 0, 0, 1, 0), S(3, 4, 3, 4, 1, 1), 4},
      {"pad beside a trace end", S(0, 0, 10, 0, 0, 0), S(13, 4, 13, 4, 0, 1), 5},
      {"collinear touching", S(0, 0, 5, 0, 0, 0), S(5, 0, 9, 0, 0, 1), 0},
  };
  for (const Case& c : cases) {
    PanStrokeGap g = PanStrokeDistance(c.a, c.b);
    EXPECT_NEAR(g.gap, c.gap, 1e-9) << c.what;
    // The two points can span the gap only when it is positive, as the distance between points is
    // never negative.
    if (c.gap > 0) {
      EXPECT_NEAR(std::hypot(g.p1.x - g.p2.x, g.p1.y - g.p2.y), c.gap, 1e-9) << c.what;
    }
  }
}

TEST(StrokeDistance, ClosestPointsLieOnTheOutlines) {
  // The centre lines are 5 apart and each half width is 1, so the closest points move inwards from
  // y = 0 and y = 5 to y = 1 and y = 4.
  PanStrokeGap g = PanStrokeDistance(S(0, 0, 10, 0, 2, 0), S(4, 5, 4, 5, 2, 1));
  EXPECT_NEAR(g.gap, 3, 1e-12);
  EXPECT_NEAR(g.p1.x, 4, 1e-12);
  EXPECT_NEAR(g.p1.y, 1, 1e-12);
  EXPECT_NEAR(g.p2.x, 4, 1e-12);
  EXPECT_NEAR(g.p2.y, 4, 1e-12);
}

typedef std::map<std::pair<size_t, size_t>, double> PairMap;

PairMap BruteForce(const std::vector<PanStroke>& v, double d) {
  PairMap m;
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j) {
      // Strokes of one owner, such as neighbours in a trace, are no pair. Layers are compared for
      // plain equality, which suits a board without PAN_STROKE_ALLLAYERS.
      if (v[i].owner == v[j].owner || v[i].layer != v[j].layer) continue;
      double g = PanStrokeDistance(v[i], v[j]).gap;
      if (g > d) continue;
      // Ordering the owners makes 3-7 and 7-3 the same entry. The key holds references into v,
      // which stays unchanged while the key is in use.
      auto key = std::minmax(v[i].owner, v[j].owner);
      auto it = m.find(key);
      if (it == m.end() || g < it->second) m[key] = g;
    }
  return m;
}

TEST(StrokeHits, SelfSearchFindsWhatBruteForceFinds) {
  // The fixed seed repeats the same board on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0, 100), step(-4, 4), width(0.1, 0.6);
  std::vector<PanStroke> v;
  for (size_t owner = 0; owner < 150; ++owner) {
    double x = pos(rng), y = pos(rng);
    for (int k = 0; k < 3; ++k) {  // a trace of three strokes
      double nx = x + step(rng), ny = y + step(rng);
      v.push_back(S(x, y, nx, ny, width(rng), owner, uint16_t(owner % 2)));
      x = nx;
      y = ny;
    }
  }
  PairMap want = BruteForce(v, 0.5);
  // Without enough pairs on the board, a search that finds nothing could pass.
  ASSERT_GT(want.size(), 20u);
  PairMap got;
  size_t n = PanFindStrokeHits(v, nullptr, 0.5, nullptr, [&](const PanStrokeHit& h) {
    got[std::minmax(h.owner1, h.owner2)] = h.gap.gap;
    return true;
  });
  // The count equals the number of owner pairs, so a pair is reported once, with its smallest gap,
  // however many of its strokes lie close.
  EXPECT_EQ(n, want.size());
  ASSERT_EQ(got.size(), want.size());
  for (auto& [k, g] : want) EXPECT_NEAR(got[k], g, 1e-9) << k.first << "-" << k.second;
}

TEST(StrokeHits, TwoSetsGroupsLayersAndStop) {
  std::vector<PanStroke> traces = {S(0, 0, 10, 0, 0.2, 0), S(0, 5, 10, 5, 0.2, 1, 2)};
  // Each pad centre is 0.5 from its trace, and 0.5 - 0.1 - 0.2 leaves a gap of 0.2, inside the 0.3
  // asked for. Pads 10 and 12 meet trace 0, pad 11 meets trace 1.
  std::vector<PanStroke> pads = {S(5, 0.5, 5, 0.5, 0.4, 10), S(5, 5.5, 5, 5.5, 0.4, 11, PAN_STROKE_ALLLAYERS),
                                 S(9, 0.5, 9, 0.5, 0.4, 12)};
  std::vector<PanStrokeHit> hits;
  auto all = [&](const PanStrokeHit& h) { hits.push_back(h); return true; };
  EXPECT_EQ(PanFindStrokeHits(traces, &pads, 0.3, nullptr, all), 3u);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2].owner1, 1u);
  EXPECT_EQ(hits[2].owner2, 11u);
  EXPECT_EQ(hits[2].layer, 2);  // a through-hole pad meets the trace on the trace's layer
  EXPECT_NEAR(hits[0].gap.gap, 0.2, 1e-12);

  // Pairs of one group (one net) are left out.
  hits.clear();
  EXPECT_EQ(PanFindStrokeHits(traces, &pads, 0.3, [](size_t a, size_t b) { return a == 0 && b == 12; }, all), 2u);
  // A report answering false ends the search.
  size_t calls = 0;
  // The first call raises the counter to 1 and answers false at once, so a second call would show
  // in the count.
  PanFindStrokeHits(traces, &pads, 0.3, nullptr, [&](const PanStrokeHit&) { return ++calls < 1; });
  EXPECT_EQ(calls, 1u);
  // Distance 0 finds only what touches.
  pads.push_back(S(2, 0.3, 2, 0.3, 0.4, 13));
  hits.clear();
  EXPECT_EQ(PanFindStrokeHits(traces, &pads, 0, nullptr, all), 1u);
  EXPECT_EQ(hits[0].owner2, 13u);
}

}  // namespace
