// The section container of R2004 drawings and their decompressor.
#pragma once

#include <cstdint>
#include <vector>

#include "dwg13/container/section_file.h"

namespace dwgacc::dwg13 {

// The R2004 decompression: each operation copies bytes from earlier
// output, then literal bytes from the input.
class Dwg16Decompressor {
 public:
  // Output beyond this many bytes makes a stream malformed.
  static constexpr int64_t kOutputLimit = 1 << 20;

  // Makes the output hold at least n bytes (and never less than 33280).
  bool PrepareOutput(int64_t n);
  // Decompresses the input; the output stays available until the next
  // call. The bytes past those produced are zero up to the prepared size.
  // 0 for a malformed stream: a copy from before the start of the output,
  // literals past the input or output past the limit.
  int Decompress(const uint8_t* input, int64_t length);

  const uint8_t* output() const { return output_.data(); }
  int64_t output_length() const { return produced_; }
  int64_t capacity() const { return static_cast<int64_t>(output_.size()); }

 private:
  // Decodes the operation at the input position; false at the end of the
  // stream (0x11 or no byte left).
  bool NextOp();
  int64_t ExtensionRun();
  int Byte();

  std::vector<uint8_t> output_;
  int64_t produced_ = 0;
  const uint8_t* input_ = nullptr;
  int64_t length_ = 0;
  int64_t position_ = 0;
  int64_t copy_length_ = 0;
  int64_t copy_offset_ = 0;
  int64_t literal_count_ = 0;
};

struct Dwg16PageEntry {
  int32_t number = 0;
  int32_t size = 0;
  int64_t address = 0;
};

struct Dwg16SectionPage {
  int32_t number = 0;
  int32_t data_size = 0;
  uint32_t start_low = 0;
  uint32_t start_high = 0;
};

struct Dwg16SectionInfo {
  uint32_t size_low = 0;
  uint32_t size_high = 0;
  uint32_t page_count = 0;
  uint32_t stored[5] = {};
  char name[65] = {};
  std::vector<Dwg16SectionPage> pages;

  int GetKind() const { return section_kind_from_name(name); }
  // The decompressed length of page i: with one page the section size, for
  // the last page the section size minus its start, otherwise the distance
  // to the next page's start.
  int64_t GetPageLength(size_t i) const;
};

class CDwg16File : public CDBaseFile {
 public:
  CDwg16File(DwgHostServices* services, void* context, int is_protected, DrawingSource& file,
             const char* path);

  int Open() override;
  int ReadSection(int kind) override;
  int GetGeneration() override { return 1; }

  // The file address of the page map's system page, -1 when unreadable.
  int64_t GetPageMapAddress();
  // The mask of the scrambled page-map field of the file header.
  static uint32_t HeaderMask();
  int ReadSystemPage(int64_t address, int64_t* length);
  int ReadPageMap();
  int64_t FindSectionMapPage();
  int ReadSectionMap();
  int FindPage(int32_t number, size_t* index) const;
  const Dwg16SectionInfo* FindSectionInfo(int kind) const;

  const std::vector<Dwg16PageEntry>& pages() const { return pages_; }
  const std::vector<Dwg16SectionInfo>& sections() const { return sections_; }
  const Dwg16Decompressor& decompressor() const { return decompressor_; }

 private:
  bool PreparePageBuffer(int64_t n);

  Dwg16Decompressor decompressor_;
  std::vector<Dwg16SectionInfo> sections_;
  std::vector<Dwg16PageEntry> pages_;
  std::vector<uint8_t> page_;
};

}  // namespace dwgacc::dwg13
