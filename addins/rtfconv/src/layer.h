// In-memory form of the text layer record and its reading and writing.
#pragma once

#include <rtfconv/textlayer.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rtfconv {

struct Picture {
  PictureObject head{};
  std::vector<uint8_t> data;  // head.dataSize bytes, starting with a PictureHead
};

struct Block {
  std::string text;  // without the terminating zero
  std::vector<TextRun> runs;
  std::vector<TextFont> fonts;
  std::vector<ParagraphSpan> paragraphs;
  std::vector<ParagraphFormat> formats;
  std::vector<Picture> objects;
};

struct TextLayer {
  std::vector<Block> blocks;
  std::vector<std::string> fixedObjects;  // each the 52-byte head and its payload
};

enum class ParseResult { Ok, BadVersion, Malformed };

// Reads a record. Every count, offset and size is checked against `size`;
// a record that does not hold together gives Malformed.
ParseResult ParseTextLayer(const uint8_t* bytes, size_t size, TextLayer& out);

// Writes a record. False when a count or size does not fit its field.
bool SerializeTextLayer(const TextLayer& layer, std::vector<uint8_t>& out);

// Length of a well-formed fixed object at the start of `bytes`, or 0.
size_t FixedObjectLength(const uint8_t* bytes, size_t size);

}  // namespace rtfconv
