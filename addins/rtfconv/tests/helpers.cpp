/*
 * Carries test data across the C interface: strings and records go into global memory blocks, the
 * import or export function is called, and the blocks it returns are copied into C++ values and
 * freed. Import parses the returned record into a TextLayer, while Export serializes a layer and
 * passes the bytes to ExportRecord. The remaining functions build fonts, formats and layers with
 * plain defaults that the tests then alter. Handles are owned by whoever holds them last, and
 * BlockBytes ends a handle's life.
 */
#include "helpers.h"

#include <baseio.h>
#include <gtest/gtest.h>

#include <cstring>

namespace rtftest {

HGLOBAL MakeBlock(std::string_view bytes, size_t zeros) {
  // GMEM_ZEROINIT supplies the zeros behind the copied bytes, so with the default of one zero the
  // text is terminated. The caller has to free the block.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + zeros);
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string BlockBytes(HGLOBAL h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string out(p, GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  return out;
}

std::string Imported::Text() const {
  std::string all;
  for (const rtfconv::Block& b : layer.blocks) all += b.text;
  return all;
}

std::string Imported::Utf8() const {
  std::string all;
  for (const rtfconv::Block& b : layer.blocks) {
    for (const TextRun& r : b.runs) {
      // MultiByteToWideChar treats a length of 0 as an error, so empty runs are left out.
      if (r.count == 0) continue;
      const UINT cp = PanCharset2Codepage(b.fonts.at(r.font - 1).charSet);
      // Run positions count from 1: first = 3 with count = 2 reads the bytes at offsets 2 and 3.
      const std::string bytes = b.text.substr(r.first - 1, r.count);
      std::u16string wide(bytes.size() * 2, u'\0');
      wide.resize(size_t(MultiByteToWideChar(cp, 0, bytes.data(), int(bytes.size()), wide.data(), int(wide.size()))));
      // One UTF-16 unit needs at most three bytes in UTF-8, a surrogate pair four for its two
      // units, so the buffer is large enough before it is cut to the length returned.
      std::string utf8(wide.size() * 3, '\0');
      utf8.resize(size_t(
          WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), int(utf8.size()), nullptr, nullptr)));
      all += utf8;
    }
  }
  return all;
}

namespace {

// Copies instead of casting because the values lie unaligned in the block. A read past the end
// gives zero but still advances `at`, so list counts end their loops and the mismatch shows in
// ReadExtended's final check.
template <typename T>
T Take(const std::string& s, size_t& at) {
  T v{};
  if (at + sizeof(T) <= s.size()) std::memcpy(&v, s.data() + at, sizeof(T));
  at += sizeof(T);
  return v;
}

Extended ReadExtended(HGLOBAL h) {
  const std::string s = BlockBytes(h);
  Extended e;
  size_t at = 0;
  for (WORD n = Take<WORD>(s, at); n; --n) e.ranges.push_back(Take<TxRangeEntry>(s, at));
  for (WORD n = Take<WORD>(s, at); n; --n) {
    const TxLinkEntry l = Take<TxLinkEntry>(s, at);
    // The entry holds a handle to a block of its own, which BlockBytes frees; c_str() cuts the
    // copy at its first zero.
    e.textLinks.emplace_back(l.type, BlockBytes(l.data).c_str());
  }
  for (WORD n = Take<WORD>(s, at); n; --n) {
    const TxPlacedLinkEntry l = Take<TxPlacedLinkEntry>(s, at);
    e.placedLinks.push_back({l.type, l.offset, BlockBytes(l.data).c_str()});
  }
  for (WORD n = Take<WORD>(s, at); n; --n) e.sections.push_back(Take<DWORD>(s, at));
  // The four counted lists must fill the block exactly, with neither missing nor surplus bytes.
  EXPECT_EQ(at, s.size());
  return e;
}

}  // namespace

ImportOptions Options(WORD linkMode, const char* folder) {
  ImportOptions o{};
  o.version = TX_FORMAT_VERSION;
  o.linkMode = linkMode;
  // The struct starts zeroed and its last byte is never written, so a folder that is too long is
  // cut but stays terminated.
  std::strncpy(o.pictureFolder, folder, sizeof(o.pictureFolder) - 1);
  return o;
}

Imported Import(std::string_view rtf, const ImportOptions* options) {
  Imported r;
  HGLOBAL in = MakeBlock(rtf);
  // The handle variable goes in holding the format version as a number and comes back holding the
  // layer's block.
  HGLOBAL layer = reinterpret_cast<HGLOBAL>(uintptr_t(TX_FORMAT_VERSION));
  HGLOBAL ext = nullptr;
  r.status = options ? TX_ImportEx(in, 0, &layer, options, &ext) : TX_Import(in, 0, &layer);
  GlobalFree(in);
  if (r.status != TX_OK) return r;
  r.record = BlockBytes(layer);
  EXPECT_EQ(rtfconv::ParseTextLayer(reinterpret_cast<const uint8_t*>(r.record.data()), r.record.size(),
                                    r.layer),
            rtfconv::ParseResult::Ok);
  if (ext) r.ext = ReadExtended(ext);
  return r;
}

Exported ExportRecord(const std::vector<uint8_t>& record) {
  Exported r;
  // No zeros are added, so a truncated record reaches the export at its exact cut length.
  HGLOBAL in = MakeBlock(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()), 0);
  HGLOBAL out = nullptr;
  r.status = TX_Export(in, TX_TO_MEMORY, &out);
  GlobalFree(in);
  // Tested on the handle, not the status, because a failed export may still hand over the text
  // written so far.
  if (out) {
    r.rtf = BlockBytes(out);
    EXPECT_EQ(r.rtf.back(), '\0');
    // Cuts at the first zero, which drops the terminator and anything the block holds behind it.
    r.rtf.resize(std::strlen(r.rtf.c_str()));
  }
  return r;
}

Exported Export(const rtfconv::TextLayer& layer) {
  std::vector<uint8_t> record;
  EXPECT_TRUE(rtfconv::SerializeTextLayer(layer, record));
  return ExportRecord(record);
}

TextFont Font(const char* face, uint8_t pitchAndFamily, uint8_t charset) {
  TextFont f{};
  f.height = -240;
  f.weight = 400;
  f.charSet = charset;
  f.pitchAndFamily = pitchAndFamily;
  std::strncpy(f.faceName, face, sizeof(f.faceName) - 1);
  return f;
}

ParagraphFormat PlainFormat() {
  ParagraphFormat f{};
  f.lineSpacing = 100;
  f.borderColor = TX_COLOR_AUTO;
  for (int i = 0; i < 14; ++i) f.tabs[i] = {TX_TAB_LEFT, 0, uint16_t(720 * (i + 1))};
  f.tabs[14].position = 0xFFFF;
  return f;
}

rtfconv::TextLayer SimpleLayer(std::string_view text, uint8_t charset) {
  rtfconv::Block b;
  b.text = text;
  b.fonts.push_back(Font("Times New Roman", 0x12, charset));
  b.formats.push_back(PlainFormat());
  TextRun run{};
  run.font = 1;
  run.first = 1;
  run.count = uint16_t(text.size());
  run.color = TX_COLOR_AUTO;
  run.background = TX_COLOR_AUTO;
  b.runs.push_back(run);
  uint16_t first = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    // For "a\nb" this adds {1, 1, 2}: format 1, positions 1 to 2 with the line feed included. The
    // next paragraph then starts at 3.
    b.paragraphs.push_back({1, first, uint16_t(i + 1)});
    first = uint16_t(i + 2);
  }
  // The last paragraph has no line feed, so its end lies one past the text: {1, 3, 4} for "a\nb",
  // and {1, 1, 1} for an empty text.
  b.paragraphs.push_back({1, first, uint16_t(text.size() + 1)});
  rtfconv::TextLayer layer;
  layer.blocks.push_back(std::move(b));
  return layer;
}

}  // namespace rtftest
