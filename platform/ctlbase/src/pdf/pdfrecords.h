// What the PDF scan finds in a file (its pages, their sizes, labels, lines
// of text with where each character stands and links, and the outline) and
// how the scan's helper
// program hands it to the engine: the frames of helper/frames.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helper/frames.h"

namespace ctlbase::pdf {

// A line of a page's text, in the page's own space: points, y running down
// from the top-left corner of the page as it is shown (its turn applied).
struct ScannedLine {
  std::string text;  // UTF-8, without line breaks
  // The direction the line reads in, in degrees counter-clockwise on the
  // page seen with y up: 0, 90 (upwards), 180 or 270 (downwards).
  uint32_t rotation = 0;
  double x = 0, y = 0;  // where the line starts on its base side
  double height = 0;    // across the line
  // Where each character starts along the line from (x, y), and where the
  // last one ends: one more than the line's characters.
  std::vector<float> edges;
};

// A link of a page: the area a click follows it in (points, y running up
// from the lower-left corner of the page as it is shown) and its target.
struct ScannedLink {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string target;  // a link target (see IsLinkTarget)
};

struct ScannedPage {
  double width = 0, height = 0;  // points, the page as it is shown
  std::string label;             // the page's label ("iv", "A-1"), empty none
  std::vector<ScannedLine> lines;
  std::vector<ScannedLink> links;
};

// An entry of the document's outline, in the outline's order (a parent
// before its children).
struct ScannedMark {
  uint32_t level = 0;  // 0 at the top
  uint32_t open = 0;   // its children are shown
  std::string title;   // UTF-8
  std::string target;  // a link target, empty when the entry leads nowhere
};

struct ScannedPdf {
  std::vector<ScannedPage> pages;
  std::vector<ScannedMark> marks;
  bool encrypted = false;  // opened with a password
};

// How a scan ends.
enum ScanStatus : uint32_t {
  kScanned = 0,
  kNeedsPassword = 1,  // the file wants a password, or another one
  kUnreadable = 2,     // damaged, not a PDF, or more than the engine takes
  kStopped = 3,        // the caller asked to stop
};

// Frames the helper writes besides progress: a refusal (a scan status and
// the reason) or the document.
inline constexpr char kRefusal = 'E';
inline constexpr char kDocument = 'D';

// Pages a document may have, and characters all its pages together.
constexpr size_t kMaxPages = 100000;
constexpr size_t kMaxChars = size_t(1) << 26;
// Outline entries and links a document may have, how deep the outline
// nests, and the longest title or file a target names.
constexpr size_t kMaxMarks = 100000;
constexpr size_t kMaxLinks = 1000000;
constexpr uint32_t kMaxMarkLevel = 64;
constexpr size_t kMaxTargetText = 1000;

// A target the scan writes: "PAGE=n" with a page of the document, or a
// "DOC=" line naming a file or an address (without control characters),
// alone or followed by a "PAGE=n" line for a page of that file.
inline bool IsLinkTarget(const std::string& t, size_t pages) {
  auto page = [&](const std::string& line, size_t most) {
    if (line.compare(0, 5, "PAGE=") != 0 || line.size() < 6 || line.size() > 11 || line[5] == '0') return false;
    size_t n = 0;
    for (size_t i = 5; i < line.size(); ++i) {
      if (line[i] < '0' || line[i] > '9') return false;
      n = n * 10 + size_t(line[i] - '0');
    }
    return n <= most;
  };
  if (t.compare(0, 4, "DOC=") != 0) return page(t, pages);
  const size_t end = t.find('\n');
  const std::string doc = t.substr(4, end == std::string::npos ? std::string::npos : end - 4);
  if (doc.empty() || doc.size() > kMaxTargetText) return false;
  for (unsigned char c : doc)
    if (c < 0x20 || c == 0x7F) return false;
  return end == std::string::npos || page(t.substr(end + 1), 99999);
}

inline std::string Pack(const ScannedPdf& d) {
  helper::Packer o;
  o.U32(d.encrypted ? 1 : 0);
  o.U32(uint32_t(d.pages.size()));
  for (const ScannedPage& p : d.pages) {
    o.F64(p.width);
    o.F64(p.height);
    o.Text(p.label);
    o.U32(uint32_t(p.lines.size()));
    for (const ScannedLine& l : p.lines) {
      o.Text(l.text);
      o.U32(l.rotation);
      o.F64(l.x);
      o.F64(l.y);
      o.F64(l.height);
      o.List(l.edges);
    }
    o.U32(uint32_t(p.links.size()));
    for (const ScannedLink& k : p.links) {
      o.F64(k.x0);
      o.F64(k.y0);
      o.F64(k.x1);
      o.F64(k.y1);
      o.Text(k.target);
    }
  }
  o.U32(uint32_t(d.marks.size()));
  for (const ScannedMark& m : d.marks) {
    o.U32(m.level);
    o.U32(m.open);
    o.Text(m.title);
    o.Text(m.target);
  }
  return std::move(o.bytes);
}

inline std::string PackRefusal(ScanStatus status, const std::string& reason) {
  helper::Packer o;
  o.U32(status);
  o.Text(reason);
  return std::move(o.bytes);
}

// The UTF-8 characters of a text (bytes that do not continue one).
inline size_t Utf8Chars(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Reads the records back and checks that they hold together: sizes that are
// positive finite numbers, a turn of a quarter, an edge for every character
// and one more, finite positions, link areas on their page, targets the scan
// writes, outline levels that go down one at a time.
inline bool Unpack(const std::string& bytes, ScannedPdf& d) {
  helper::Unpacker in(bytes);
  uint32_t encrypted = 0, pages = 0;
  if (!in.U32(encrypted) || !in.U32(pages) || pages > kMaxPages || pages > in.Left() / 24) return false;
  d.encrypted = encrypted != 0;
  d.pages.resize(pages);
  auto finite = [](double v) { return v == v && v - v == 0; };
  size_t chars = 0, linkCount = 0;
  for (ScannedPage& p : d.pages) {
    uint32_t lines = 0;
    if (!in.F64(p.width) || !in.F64(p.height) || !in.Text(p.label) || !in.U32(lines)) return false;
    if (!(p.width > 0) || !(p.height > 0) || !finite(p.width) || !finite(p.height)) return false;
    if (lines > in.Left() / 36) return false;
    p.lines.resize(lines);
    for (ScannedLine& l : p.lines) {
      if (!in.Text(l.text) || !in.U32(l.rotation) || !in.F64(l.x) || !in.F64(l.y) || !in.F64(l.height) ||
          !in.List(l.edges))
        return false;
      if (l.rotation % 90 || l.rotation > 270 || !finite(l.x) || !finite(l.y) || !finite(l.height)) return false;
      const size_t n = Utf8Chars(l.text);
      if (l.edges.size() != n + 1 || (chars += n) > kMaxChars) return false;
      for (float e : l.edges)
        if (!finite(e)) return false;
    }
    uint32_t links = 0;
    if (!in.U32(links) || links > in.Left() / 36 || (linkCount += links) > kMaxLinks) return false;
    p.links.resize(links);
    for (ScannedLink& k : p.links) {
      if (!in.F64(k.x0) || !in.F64(k.y0) || !in.F64(k.x1) || !in.F64(k.y1) || !in.Text(k.target)) return false;
      if (!(k.x0 >= 0 && k.x0 <= k.x1 && k.x1 <= p.width && k.y0 >= 0 && k.y0 <= k.y1 && k.y1 <= p.height))
        return false;
      if (!IsLinkTarget(k.target, pages)) return false;
    }
  }
  uint32_t marks = 0;
  if (!in.U32(marks) || marks > kMaxMarks || marks > in.Left() / 16) return false;
  d.marks.resize(marks);
  uint32_t deepest = 0;  // the level an entry may have: one below the one before it at most
  for (ScannedMark& m : d.marks) {
    if (!in.U32(m.level) || !in.U32(m.open) || !in.Text(m.title) || !in.Text(m.target)) return false;
    if (m.level > deepest || m.level > kMaxMarkLevel || m.open > 1 || m.title.size() > kMaxTargetText) return false;
    if (!m.target.empty() && !IsLinkTarget(m.target, pages)) return false;
    deepest = m.level + 1;
  }
  return in.Left() == 0;
}

}  // namespace ctlbase::pdf
