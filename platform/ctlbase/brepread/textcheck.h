// Checks of a STEP or IGES file's text before the kernel sees it: what would
// make the kernel's own reader crash or run for ever (parameters nested
// without end, an entity that names itself, numbers out of range) refuses
// the file, and what it would leave out without a word (references to
// entities the file lacks, entities whose data the file cut short) becomes a
// note for the log.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace brepread {

// Parameters nest at most this deep (real files: 4 or 5).
constexpr int kMaxNesting = 32;
// Numbers of greater magnitude (or not finite) are out of range.
constexpr double kMaxMagnitude = 1e100;

struct TextCheck {
  std::string refusal;             // non-empty: why the file is refused
  std::vector<std::string> notes;  // what the read will leave out
  size_t tessellated = 0;          // STEP: tessellated geometry items
  std::unordered_map<long, std::string> types;  // STEP: the type of each entity
};

TextCheck CheckStepText(const std::string& text);
TextCheck CheckIgesText(const std::string& text);

// A number of the file's text: false when it is not finite, out of range or
// (integers) wider than 32 bits. `text` is the number as written.
bool NumberInRange(const std::string& text, bool integer);

// Lists at most a few of the items, then how many more there are.
std::string FewOf(const std::vector<std::string>& items, size_t shown = 5);

}  // namespace brepread
