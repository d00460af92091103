// Assembly of one text block while RTF is read.
#pragma once

#include "layer.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace rtfconv {

constexpr int kReaderTabs = 14;
constexpr uint16_t kEmptyTab = 65535;

// Paragraph properties as the reader keeps them. Only 32-bit fields, so two
// states compare by their bytes.
struct ParaState {
  int32_t alignment = 0;
  int32_t leftIndent = 0;
  int32_t rightIndent = 0;
  int32_t firstIndent = 0;
  int32_t spaceBefore = 0;
  int32_t spaceAfter = 0;
  int32_t lineSpacing = 100;
  int32_t borderSides = 0;
  int32_t borderDouble = 0;
  int32_t borderWidth = 0;
  int32_t borderSpace = 0;
  struct Tab {
    int32_t type = TX_TAB_LEFT;
    int32_t position = kEmptyTab;
  } tabs[kReaderTabs];
};

// Character properties of a run.
struct RunStyle {
  TextFont font{};
  uint32_t color = TX_COLOR_AUTO;
  uint32_t background = TX_COLOR_AUTO;
  int32_t baseline = 0;
  uint16_t link = 0;
};

// The record of a paragraph state; empty tab stops are filled with default
// stops `defaultTab` apart.
ParagraphFormat MakeParagraphFormat(const ParaState& s, int32_t defaultTab);

class BlockBuilder {
 public:
  size_t Length() const { return block_.text.size(); }
  bool Fits(size_t more) const { return Length() + more <= TX_MAX_BLOCK_TEXT; }
  bool Empty() const { return block_.text.empty(); }

  // Appends text under one run style (merged with the previous run when the
  // style is the same). The caller makes sure it fits.
  void Append(std::string_view bytes, const RunStyle& style, const ParaState& para);
  // Appends a character 10 and records the paragraph it ends.
  void EndParagraph(const RunStyle& style, const ParaState& para);
  // Appends a character 1 standing for the object.
  void AddObject(Picture pic, const RunStyle& style, const ParaState& para);

  // Records the last paragraph (ending at L + 1), builds the paragraph
  // formats and hands the block over; the builder starts empty again.
  Block Finish(const ParaState& current, int32_t defaultTab);

 private:
  void AddRun(std::string_view bytes, const RunStyle& style);
  uint16_t FormatIndex(const ParaState& s);

  Block block_;
  std::map<std::string, uint16_t> fontIndex_;
  std::map<std::string, uint16_t> formatIndex_;
  std::vector<ParaState> states_;
  uint16_t paraStart_ = 1;
  bool paraHasText_ = false;
  ParaState paraOfText_;  // state in force at the open paragraph's last text
};

}  // namespace rtfconv
