// The section container of R2007 drawings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dwg13/container/r2007_pages.h"
#include "dwg13/container/section_file.h"

namespace dwgacc::dwg13 {

// The file header of one layout: the 32-byte prefix (16 bytes and four
// values) and the 57 values of the decompressed header data.
struct Dwg17Header {
  uint8_t prefix[16] = {};
  uint32_t prefix_values[4] = {};
  uint32_t values[57] = {};
  // The low 32 bits of the header value at byte offset o.
  uint32_t at(int o) const { return o >= 0 && o / 4 < 57 ? values[o / 4] : 0; }
};

struct Dwg17PageInfo {
  int64_t id = 0;
  int64_t position = 0;
  int64_t size = 0;
};

struct Dwg17SectionPage {
  uint32_t values[7][2] = {};  // offset, -, page id, uncompressed size, compressed size, -, -
  int64_t offset() const { return values[0][0]; }
  int64_t id() const { return static_cast<int32_t>(values[2][0]); }
  int64_t uncompressed() const { return values[3][0]; }
  int64_t compressed() const { return values[4][0]; }
};

struct Dwg17SectionInfo {
  uint32_t head[8][2] = {};  // data size, -, -, -, name length, -, encoding, page count
  std::u16string name;
  int kind = 0;
  std::vector<Dwg17SectionPage> pages;
  int64_t data_size() const { return head[0][0]; }
  int64_t encoding() const { return head[6][0]; }
};

class CDwg17File : public CDBaseFile {
 public:
  CDwg17File(DwgHostServices* services, void* context, int is_protected, DrawingSource& file,
             const char* path);

  int Open() override;
  int ReadSection(int kind) override;
  int GetGeneration() override { return 2; }

  static int SectionKindFromName(const std::u16string& name);

  int layout() const { return layout_; }
  const Dwg17Header& header() const { return layout_ == 1 ? header1_ : header4_; }
  const std::map<int64_t, Dwg17PageInfo>& page_map() const { return page_map_; }
  const std::vector<Dwg17SectionInfo>& sections() const { return sections_; }
  bool plain_header() const { return plain_header_ != 0; }

 private:
  int ReadHeader();
  int ReadPageMap();
  int ReadSectionMap();
  // Reads a system page of stored size at the position, de-interleaves it
  // with data length factor × (compressed size rounded up to 8) and
  // decompresses it into out.
  bool ReadSystemPage(int64_t position, int64_t stored, uint32_t factor, uint32_t compressed,
                      int type, std::vector<uint8_t>& out);

  Dwg17Decompressor decompressor_;
  char version_[7] = {};
  int layout_ = -1;
  Dwg17Header header1_, header4_;
  uint8_t plain_header_ = 0;
  std::map<int64_t, Dwg17PageInfo> page_map_;
  std::vector<Dwg17SectionInfo> sections_;
};

}  // namespace dwgacc::dwg13
