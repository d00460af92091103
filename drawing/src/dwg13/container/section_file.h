// Section containers of R2004 and R2007 drawings.
//
// Such drawings keep their sections (header variables, classes, object
// map, objects, ...) as pages spread through the file, compressed and, in
// protected drawings, encrypted. A container reads the page and section
// maps when it opens; afterwards the reader asks for a section by its kind
// and receives the section's plain bytes. Every section is assembled once
// and kept in memory until the container is destroyed: plain sections of a
// protected drawing never reach the disk.
//
// CDBaseFile owns what both generations share: the section buffer, the
// assembled sections, the password, the decryptor and the last error text.
// CDwg16File reads R2004 files, CDwg17File R2007 files, CDecryptor checks
// the password and decrypts pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dwg13/bits.h"
#include "dwg13/container/source.h"

namespace dwgacc::dwg13 {

class CDecryptor;

// Section kinds, the same in both generations; 0 for any other name.
enum SectionKind : int {
  kSectionHeader = 1,
  kSectionAuxHeader = 2,
  kSectionClasses = 3,
  kSectionHandles = 4,
  kSectionTemplate = 5,
  kSectionObjFreeSpace = 6,
  kSectionObjects = 7,
  kSectionRevHistory = 8,
  kSectionPreview = 9,
  kSectionFileDepList = 10,
  kSectionSecurity = 11,
  kSectionSignature = 12,
  kSectionSummaryInfo = 13,
  kSectionAppInfo = 14,
};

// The kind of a section name (exact comparison of the whole name).
int section_kind_from_name(const char* name);

// Section flags (CDBaseFile::GetSectionFlags).
enum : uint32_t {
  kSectionHandedOut = 0x1,
  kSectionDecrypted = 0x100,
  kSectionDecompressed = 0x10000,
};

// Host callbacks of the file parser: a profile-string reader (context,
// section, key, default, buffer size, buffer, 0) → characters of the value,
// 0 when none; and a profile-integer reader (context, section, key,
// default, 0) → the value. Either may be null.
struct DwgHostServices {
  int (*read_profile_string)(void* context, const char* section, const char* key,
                             const char* default_text, int size, char* buffer, int reserved) = nullptr;
  int (*read_profile_int)(void* context, const char* section, const char* key, int default_value,
                          int reserved) = nullptr;
};

// One assembled section.
struct SectionFile {
  int kind = 0;
  std::vector<uint8_t> bytes;
};

class CDBaseFile {
 public:
  CDBaseFile(DwgHostServices* services, void* context, int is_protected, DrawingSource& file,
             const char* path);
  virtual ~CDBaseFile();
  CDBaseFile(const CDBaseFile&) = delete;
  CDBaseFile& operator=(const CDBaseFile&) = delete;

  // 1 when the file's maps were read and, for a protected drawing, the
  // password was accepted.
  virtual int Open() = 0;
  // 1 when the section of that kind was assembled completely into the
  // section buffer: exactly the section's declared number of bytes.
  virtual int ReadSection(int kind) = 0;
  // 1 for R2004, 2 for R2007.
  virtual int GetGeneration() = 0;

  // The section of the kind: assembled on the first request and kept. 1
  // with its bytes in *out (left alone for a kind that is not handed out),
  // 0 when it cannot be assembled.
  int GetSectionFile(ByteSpan* out, int kind);
  int FindSectionFile(ByteSpan* out, int kind) const;
  uint32_t GetSectionFlags(int kind) const;
  void SetError(uint32_t code);
  void ReadSecurityFlags();
  int GetPassword();
  int CheckPassword();

  const char* last_error() const { return last_error_.c_str(); }
  bool is_protected() const { return protected_ != 0; }
  bool summary_encrypted() const { return summary_encrypted_ != 0; }
  // The password as it reaches the key derivation (upper case, UTF-16LE).
  const std::vector<uint8_t>& password() const { return password_; }
  const std::vector<uint8_t>& section_buffer() const { return section_; }

 protected:
  // Starts a section of declared size n (0 counts as 33280): empties the
  // section buffer; memory is taken as the pages arrive.
  int PrepareSectionBuffer(int64_t n);
  // False for a declared section size no drawing of this file's size can
  // fill: more than 1024 times the file, or 16 MiB for smaller files.
  bool PlausibleSectionSize(int64_t n) const;
  // Appends n bytes to the section buffer; false when the section would
  // grow past its declared size.
  bool AppendSection(const uint8_t* bytes, size_t n);
  bool AppendZeros(size_t n);
  int64_t section_size() const { return section_size_; }
  CDecryptor* decryptor() { return decryptor_.get(); }

  DrawingSource& file_;

 private:
  DwgHostServices* services_;
  void* context_;
  int protected_;
  int summary_encrypted_ = 0;
  std::vector<uint8_t> password_;
  std::vector<uint8_t> section_;
  int64_t section_size_ = 0;
  std::string path_;
  std::unique_ptr<CDecryptor> decryptor_;
  std::string last_error_;
  std::vector<std::unique_ptr<SectionFile>> section_files_;
};

// Entry functions. Version codes 12 and 13 make an R2004 container, 15 and
// 16 an R2007 one; *out receives it when it opens (1), else stays null (0).
int dwg16_create_section_container(CDBaseFile** out, DwgHostServices* services, void* context,
                                   int is_protected, int version_code, DrawingSource& file,
                                   const char* path);
int dwg16_get_section_file(CDBaseFile* container, ByteSpan* out, int kind);
int dwg16_destroy_section_container(CDBaseFile** container);

}  // namespace dwgacc::dwg13
