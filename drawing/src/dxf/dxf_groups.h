// Reading the groups (code and value) of a DXF file, in the ASCII form and
// in the binary forms (one-byte codes of release 12, two-byte codes of the
// later releases), through a read-ahead buffer, with text values turned into
// UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/library.h"

namespace dwgacc {

constexpr int kDxfTextSize = 7169;  // the longest string value and its terminator
constexpr int kDxfLineSize = 260;   // an ASCII line keeps 259 characters

// The last group read. A group of one type leaves the values of the other
// types as they were. 32- and 64-bit integers (codes 90-99, 160-169,
// 420-429, 440-459, 1071) come as decimal text in every form.
struct DxfGroup {
  int code = 0;
  char text[kDxfTextSize] = {};
  int16_t integer = 0;
  double real = 0;
  int32_t start = 0;  // offset of the group's code
  int32_t end = 0;    // offset just behind its value
};

enum class DxfForm {
  kAscii,
  kBinary,      // one-byte codes, 255 escaping to a two-byte code (release 12)
  kBinaryWide,  // two-byte codes throughout (release 13 and later)
};

// The reader keeps a read offset of its own for every handle it reads
// through and never relies on the handle's file position: whoever moves
// where a handle reads does it with set_offset().
class DxfGroupReader {
 public:
  // Groups are read through whatever handle the referenced variable holds
  // at the time of the read.
  explicit DxfGroupReader(const FileHandle& handle);
  ~DxfGroupReader();
  DxfGroupReader(const DxfGroupReader&) = delete;
  DxfGroupReader& operator=(const DxfGroupReader&) = delete;

  void set_form(DxfForm form) { form_ = form; }
  DxfForm form() const { return form_; }
  void set_binary(bool binary) { form_ = binary ? DxfForm::kBinary : DxfForm::kAscii; }
  bool binary() const { return form_ != DxfForm::kAscii; }

  // The Windows code page text values are written in (65001 for UTF-8; 0
  // when the file declares none: UTF-8 when the text is valid UTF-8, else
  // Windows-1252). Text with bytes of 0x80 and above is turned into UTF-8,
  // and \U+XXXX escapes into the characters they stand for.
  void set_code_page(unsigned code_page) { code_page_ = code_page; }
  unsigned code_page() const { return code_page_; }

  // Reads one group: 1, or 0 at the end of the data (no error) or when a
  // value cannot be read (read_error() is then set).
  int read();
  const DxfGroup& group() const { return group_; }

  bool read_error() const { return error_; }
  void clear_error() { error_ = false; }

  // The read offset of the current handle, and setting it.
  int32_t tell();
  bool seek(int32_t offset);
  // The read offset of any handle, and setting it.
  int32_t offset(FileHandle handle);
  void set_offset(FileHandle handle, int32_t offset);
  // Bytes read as they stand, outside the group structure; the count read.
  int read_raw(void* buffer, int count);
  // Back to the start of the current group, so that the next read gives it again.
  bool seek_back() { return seek(group_.start); }
  // The size of the file behind the handle.
  int32_t file_size() const;

 private:
  struct Buffer;

  // Makes the buffer and read offset of the current handle current.
  void select() {
    if (!current_ || current_handle_ != handle_) switch_to(handle_);
  }
  void switch_to(FileHandle handle);
  Buffer& buffer_of(FileHandle handle);
  // Makes at least want bytes from the position on available when the file
  // has them; gives the count available.
  int32_t available(int32_t want);
  const char* here() const;
  int next_byte();
  bool take(void* out, int count);

  int read_ascii();
  int read_binary();
  bool read_line(const char** line, int* length);
  void read_binary_string();
  void store_text(const char* text, int length);

  const FileHandle& handle_;
  DxfForm form_ = DxfForm::kAscii;
  unsigned code_page_ = 0;
  bool error_ = false;
  // The read offset of the current handle while a group is read; it is kept
  // in the handle's buffer between reads.
  int32_t pos_ = 0;
  Buffer* current_ = nullptr;
  FileHandle current_handle_ = 0;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  char long_line_[kDxfLineSize] = {};
  DxfGroup group_;
};

// Text helpers of the reader.
// Compares without regard to the case of ASCII letters.
bool dxf_iequal(const char* a, const char* b);
// The hexadecimal number a string begins with; 0xFFFFFFFF when it exceeds 32 bits.
uint32_t dxf_hex_value(const char* text);
// The Windows code page of a $DWGCODEPAGE value ("ANSI_1252", "DOS850",
// "ISO8859-1", "UTF8", ...); 1252 for names it does not know.
unsigned dxf_code_page(const char* name);

}  // namespace dwgacc
