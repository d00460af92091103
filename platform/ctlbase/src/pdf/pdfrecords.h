// What the PDF scan finds in a file (its pages, their sizes, labels and
// lines of text with where each character stands) and how the scan's helper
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

struct ScannedPage {
  double width = 0, height = 0;  // points, the page as it is shown
  std::string label;             // the page's label ("iv", "A-1"), empty none
  std::vector<ScannedLine> lines;
};

struct ScannedPdf {
  std::vector<ScannedPage> pages;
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
// and one more, finite positions.
inline bool Unpack(const std::string& bytes, ScannedPdf& d) {
  helper::Unpacker in(bytes);
  uint32_t encrypted = 0, pages = 0;
  if (!in.U32(encrypted) || !in.U32(pages) || pages > kMaxPages || pages > in.Left() / 24) return false;
  d.encrypted = encrypted != 0;
  d.pages.resize(pages);
  auto finite = [](double v) { return v == v && v - v == 0; };
  size_t chars = 0;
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
  }
  return in.Left() == 0;
}

}  // namespace ctlbase::pdf
