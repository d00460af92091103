// Shared helpers of the rtfconv tests: calls through the C exports with
// global memory blocks, and text layers built or read through the record
// codec.
#pragma once

#include <rtfconv/rtfconv.h>

#include "layer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtftest {

HGLOBAL MakeBlock(std::string_view bytes, size_t zeros = 1);  // bytes and zeros after them
std::string BlockBytes(HGLOBAL h);  // the whole block, then freed

struct Extended {
  std::vector<TxRangeEntry> ranges;
  std::vector<std::pair<WORD, std::string>> textLinks;
  struct Placed {
    WORD type;
    DWORD offset;
    std::string data;
  };
  std::vector<Placed> placedLinks;
  std::vector<DWORD> sections;
};

struct Imported {
  WORD status = 0xFFFF;
  std::string record;  // the text layer block as made
  rtfconv::TextLayer layer;
  Extended ext;
  std::string Text() const;  // all blocks' text joined
  // All blocks' text in UTF-8, each run read in the code page of its font's
  // character set.
  std::string Utf8() const;
};

// Imports through TX_ImportEx (or TX_Import when options is null).
Imported Import(std::string_view rtf, const ImportOptions* options = nullptr);
ImportOptions Options(WORD linkMode = 0, const char* folder = "");

struct Exported {
  WORD status = 0xFFFF;
  std::string rtf;
};
Exported Export(const rtfconv::TextLayer& layer);
Exported ExportRecord(const std::vector<uint8_t>& record);

// A one-block layer: the text in one run of the default font, one paragraph
// per line with left stops only; extra runs are added by the tests.
rtfconv::TextLayer SimpleLayer(std::string_view text, uint8_t charset = 0);
TextFont Font(const char* face, uint8_t pitchAndFamily = 0x12, uint8_t charset = 0);
ParagraphFormat PlainFormat();

}  // namespace rtftest
