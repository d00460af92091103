/*
 * Collects text, runs, fonts, paragraphs and objects into a Block and turns reader states into
 * paragraph records. Text enters through Append, EndParagraph or AddObject, which share AddRun;
 * Finish closes the open paragraph and converts the collected states. Positions and the font and
 * format indices count from 1.
 */
#include "rtf_blocks.h"

#include <cstring>

namespace rtfconv {

namespace {

// The raw bytes are the key, so even bytes behind the zero of a face name make two fonts differ.
template <typename T>
std::string KeyOf(const T& v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof(T));
}

// Keeps a paragraph end of 65536 at 65535 where a plain cast would wrap to 0.
uint16_t ClampU16(int64_t v) { return v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : uint16_t(v); }

}  // namespace

ParagraphFormat MakeParagraphFormat(const ParaState& s, int32_t defaultTab) {
  ParagraphFormat f{};
  f.alignment = uint16_t(s.alignment);
  f.leftIndent = s.leftIndent;
  f.rightIndent = s.rightIndent;
  f.firstIndent = s.firstIndent;
  f.spaceBefore = s.spaceBefore;
  f.spaceAfter = s.spaceAfter;
  f.lineSpacing = uint16_t(s.lineSpacing);
  if (s.borderSides) f.borders = uint16_t(s.borderSides | (s.borderDouble ? TX_BORDER_DOUBLE : TX_BORDER_SINGLE));
  for (int i = 0; i < 4; ++i) {
    f.borderWidth[i] = uint16_t(s.borderWidth);
    f.borderSpace[i] = uint16_t(s.borderSpace);
  }
  f.borderColor = TX_COLOR_AUTO;

  ParaState::Tab tabs[kReaderTabs];
  std::memcpy(tabs, s.tabs, sizeof(tabs));
  int firstEmpty = 0;
  while (firstEmpty < kReaderTabs && tabs[firstEmpty].position != kEmptyTab) ++firstEmpty;
  // From the first empty stop on, all entries are replaced by default stops, even if a later one
  // was set.
  if (firstEmpty < kReaderTabs) {
    const int64_t width = defaultTab > 0 ? defaultTab : 720;
    const int64_t before = firstEmpty == 0 ? 0 : tabs[firstEmpty - 1].position;
    // A default stop 288 or less past the last set one is skipped. With a width of 720, a last
    // stop at 1000 continues at 1440, but one at 1200 continues at 2160.
    int64_t pos = ((before + 288) / width + 1) * width;
    for (int i = firstEmpty; i < kReaderTabs; ++i, pos += width)
      tabs[i] = {TX_TAB_LEFT, pos > TX_TAB_END ? kEmptyTab : int32_t(pos)};
  }
  int n = 0;
  for (; n < kReaderTabs; ++n) {
    const int32_t type = tabs[n].type;
    f.tabs[n].type = uint8_t(type >= TX_TAB_LEFT && type <= TX_TAB_DECIMAL ? type : 0);
    f.tabs[n].position = uint16_t(tabs[n].position);
  }
  f.tabs[n].position = 0xFFFF;  // end of the list
  return f;
}

void BlockBuilder::Append(std::string_view bytes, const RunStyle& style, const ParaState& para) {
  if (bytes.empty()) return;
  AddRun(bytes, style);
  paraHasText_ = true;
  paraOfText_ = para;
}

void BlockBuilder::AddRun(std::string_view bytes, const RunStyle& style) {
  const std::string fontKey = KeyOf(style.font);
  auto found = fontIndex_.find(fontKey);
  uint16_t font;
  if (found == fontIndex_.end()) {
    block_.fonts.push_back(style.font);
    font = uint16_t(block_.fonts.size());
    fontIndex_.emplace(fontKey, font);
  } else {
    font = found->second;
  }
  // Must be taken before the text is appended.
  const uint16_t first = uint16_t(block_.text.size() + 1);
  block_.text.append(bytes);
  // A run with first 1 and count 3 is extended only by text that starts at 4 in the same style.
  if (!block_.runs.empty()) {
    TextRun& last = block_.runs.back();
    if (last.font == font && last.first + last.count == first && last.baseline == style.baseline &&
        last.color == style.color && last.background == style.background && last.link == style.link) {
      last.count = uint16_t(last.count + bytes.size());
      return;
    }
  }
  TextRun run{};
  run.font = font;
  run.first = first;
  run.count = uint16_t(bytes.size());
  run.baseline = style.baseline;
  run.color = style.color;
  run.link = style.link;
  run.background = style.background;
  block_.runs.push_back(run);
}

void BlockBuilder::EndParagraph(const RunStyle& style, const ParaState& para) {
  AddRun("\n", style);
  const uint16_t last = uint16_t(block_.text.size());
  block_.paragraphs.push_back({FormatIndex(para), paraStart_, last});
  paraStart_ = uint16_t(last + 1);
  paraHasText_ = false;
}

void BlockBuilder::AddObject(Picture pic, const RunStyle& style, const ParaState& para) {
  // Objects are stored in the order of their characters 1, which is how the writer pairs them up
  // again.
  block_.objects.push_back(std::move(pic));
  Append("\x01", style, para);
}

uint16_t BlockBuilder::FormatIndex(const ParaState& s) {
  const std::string key = KeyOf(s);
  auto found = formatIndex_.find(key);
  if (found != formatIndex_.end()) return found->second;
  // Kept as a state, since the default tab width is known only in Finish.
  states_.push_back(s);
  const uint16_t index = uint16_t(states_.size());
  formatIndex_.emplace(key, index);
  return index;
}

Block BlockBuilder::Finish(const ParaState& current, int32_t defaultTab) {
  // A state change after the open paragraph's last text does not affect that paragraph.
  const ParaState& last = paraHasText_ ? paraOfText_ : current;
  block_.paragraphs.push_back(
      {FormatIndex(last), paraStart_, ClampU16(int64_t(block_.text.size()) + 1)});
  for (const ParaState& s : states_) block_.formats.push_back(MakeParagraphFormat(s, defaultTab));
  // The reset also clears both index maps, so the next block numbers its fonts and formats from 1
  // again.
  Block done = std::move(block_);
  *this = BlockBuilder();
  return done;
}

}  // namespace rtfconv
