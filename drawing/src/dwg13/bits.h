// The bit stream of DWG R13 and later drawings.
//
// Header variables, classes and objects are stored as bit fields that ignore
// byte boundaries. A BitWindow holds up to 8,192 bytes of the drawing spread
// into 65,536 window bytes, one per bit (0 or 1, the most significant bit of
// each file byte first), so that a bit position is an index into the window.
// A BitCursor is a position in a window; its readers take one field each,
// advance the cursor by the bits the field occupies, and never read past the
// bits the window holds: a read that would gives zeros and marks the cursor
// as overrun, and the caller fails the object it was reading.
//
// Long runs (a section, an object longer than one load) are read through a
// RefillContext: the next file offset to load, the bytes still to load and
// the window bytes valid from the window start. A cursor that carries a
// context refills the window itself before every field, whenever 144 or
// fewer valid window bytes lie ahead of it.
//
// Bits used per field (the caller's position arithmetic depends on them):
//   B 1, BB 2, RC 8, RS 16, RL 32, RD 64,
//   BS 18/10/2/2 for the codes 00/01/10/11 (11 gives 256),
//   BL 34/10/2/26 (11: three bytes, least significant first),
//   BD 66/2/2/2 (11 leaves the value as it was),
//   sized long 10/18/26/34 for 1/2/3/4 bytes (a 2-bit count, 00 meaning 4),
//   H 8 + 8 x counter (a counter above 8 gives handle 0 in 2 bits),
//   T the BS length and every character (8 bits, or 16 from version 15 on).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "base/states.h"
#include "dwgacc.h"

namespace dwgacc::dwg13 {

// Eight window bytes (the first the most significant bit) as one byte.
inline uint8_t pack8(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  x &= 0x0101010101010101ULL;
  return static_cast<uint8_t>((x * 0x8040201008040201ULL) >> 56);
}

// The bytes of a drawing (or of a section delivered by a container) that
// window loads read from.
struct ByteSpan {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

struct RefillContext {
  int64_t next_offset = 0;  // file offset of the next byte to load
  int64_t bytes_left = 0;   // bytes of the section or object still to load
  int valid = 0;            // valid window bytes, counted from the window start
};

class BitCursor;

class BitWindow {
 public:
  static constexpr int kLoadBytes = 8192;
  static constexpr int kSize = kLoadBytes * 8;
  static constexpr int kRefillMargin = 144;

  BitWindow();
  ~BitWindow();
  BitWindow(const BitWindow&) = delete;
  BitWindow& operator=(const BitWindow&) = delete;

  // The bytes that loads read from. limit bounds the loads of
  // load_at_bit (the end of the object data); -1 means the end of the bytes.
  void attach(ByteSpan source, int64_t limit = -1);
  ByteSpan source() const { return source_; }
  int64_t limit() const { return limit_; }

  // The version code of the drawing: 15 and above store 16-bit characters.
  int version_code = 0;
  // The Windows code page of 8-bit text (0: 1252).
  int code_page = 0;

  // Loads min(count, 8192) bytes at the offset and spreads them from window
  // byte start on. A short load succeeds only when it stops exactly at the
  // end of the bytes. 0 for a negative count or offset, no source, or a
  // short load elsewhere; the window is then left as it was.
  int load(int64_t offset, int64_t count, int start);
  // Loads exactly min(count, limit - offset, 8192) bytes and spreads them
  // from window byte bit on; 0 when that count is negative or there is no
  // source.
  int load_at_bit(int64_t offset, int64_t count, int bit);
  // The refill rule: nothing (1) when no bytes are left or more than 144
  // valid window bytes lie ahead of the cursor; otherwise the valid bytes
  // ahead of it move to the window start, min(bytes left, 8192 - ceil(r/8))
  // bytes are loaded behind them, and the cursor goes to the window start
  // plus the displacement. 0 when the load fails.
  // The test comes first, inline: a field read asks it every time.
  int refill(BitCursor& cursor, RefillContext& context, int displacement);
  // Moves the cursor by count bits, refilling on the way; the bits skipped.
  int skip(BitCursor& cursor, RefillContext* context, int count);

  const uint8_t* bits() const { return bits_.get(); }
  uint8_t* bits() { return bits_.get(); }
  // Window bytes holding bits of the loads since the last load at byte 0.
  int valid_end() const { return valid_end_; }
  // The drawing bit address of window byte 0.
  int64_t origin_bit() const { return origin_bit_; }

 private:
  int spread(int64_t offset, int count, int start);
  int refill_now(BitCursor& cursor, RefillContext& context, int displacement);

  std::unique_ptr<uint8_t[]> bits_;
  ByteSpan source_;
  int64_t limit_ = -1;
  int valid_end_ = 0;
  int64_t origin_bit_ = 0;
};

class BitCursor {
 public:
  BitCursor() = default;
  explicit BitCursor(BitWindow& window, int pos = 0, RefillContext* context = nullptr)
      : window(&window), pos(pos), context(context) {}

  BitWindow* window = nullptr;
  int pos = 0;                        // the window byte of the next bit
  RefillContext* context = nullptr;   // refill before each field when set
  bool overrun = false;               // a read ran past the loaded bits

  bool ok() const { return !overrun; }
  // Valid window bytes ahead of the cursor.
  int ahead() const { return window ? window->valid_end() - pos : 0; }
  // The drawing bit address of the cursor, and a move to one: within the
  // loaded bits, or forwards through the context; any other move marks the
  // cursor overrun.
  int64_t file_bit() const { return window ? window->origin_bit() + pos : 0; }
  void seek_file_bit(int64_t bit);
  void skip(int count);  // through the context when there is one
  // Refills through the context now (nothing without one); false on a failed load.
  bool ensure();

  // The next count bits (at most 32) as a number, the first the most significant.
  uint32_t read_bits(int count);
  // The next count bits without moving.
  uint32_t peek_bits(int count);
  uint8_t read_bit() { return static_cast<uint8_t>(read_bits(1)); }
  uint8_t read_bits2() { return static_cast<uint8_t>(read_bits(2)); }
  uint8_t read_raw_char();
  int16_t read_raw_short();
  int32_t read_raw_long();
  double read_raw_double();
  int16_t read_bitshort();
  int32_t read_bitlong();
  // BD; code 11 gives unchanged.
  double read_bitdouble(double unchanged = 0.0);
  int32_t read_sized_long();
  // H: the handle; its code (upper nibble of the first byte) into code.
  Handle64 read_handle(uint8_t* code = nullptr);
  // The flag bits after a table entry's name in R13/R14 drawings (kinds: 0
  // plain, 1 layer, 2 block header, 3 text style); layer_off gets the layer's
  // off indicator. The flag byte has 0x40 for a referenced entry.
  uint8_t read_entry_flags(int kind, uint8_t* layer_off = nullptr);
  // The same fields in R2000 and later drawings (referenced B, xref index
  // BS, xref-dependent B, and for block headers kind 2 the anonymous, has
  // attributes and xref bits; 32 for an xref whose index took more than 2 bits).
  uint8_t read_entry_flags15(int kind);
  // DD: a double with a default.
  double read_default_double(double fallback);
  // 3BD and 2RD (z 0).
  CE_Point read_3bd();
  CE_Point read_2rd();
  // BE and BT.
  CE_Point read_extrusion();
  double read_thickness();
  // T: up to capacity - 1 characters and a terminator (out may be null: the
  // text is skipped); all characters are consumed. narrow forces 8-bit
  // characters. 0 when the length is negative.
  int read_text(char* out, int capacity, bool narrow = false);
  int read_text_wide(char16_t* out, int capacity, bool narrow = false);
  // An extended-data string: RS length, a code-page byte below version 15,
  // the characters. 0 (nothing read past the length) when the length is
  // negative or not below the capacity.
  int read_unicode_text(char* out, int capacity);

 private:
  bool take(int count) {
    if (window && count <= window->valid_end() - pos) return true;
    return missed();
  }
  bool missed();
};

// The small readers every field goes through, inline: they are most of a
// walk's time.

inline int BitWindow::refill(BitCursor& cursor, RefillContext& context, int displacement) {
  if (context.bytes_left <= 0 || context.valid - cursor.pos > kRefillMargin) return 1;
  return refill_now(cursor, context, displacement);
}

inline bool BitCursor::ensure() {
  if (!context || !window) return true;
  if (!window->refill(*this, *context, 0)) {
    overrun = true;
    return false;
  }
  return true;
}

inline uint32_t BitCursor::peek_bits(int count) {
  ensure();
  if (!window || count > ahead()) return 0;
  uint32_t v = 0;
  const uint8_t* p = window->bits() + pos;
  for (int i = 0; i < count; ++i) v = (v << 1) | (p[i] ? 1u : 0u);
  return v;
}

inline uint32_t BitCursor::read_bits(int count) {
  ensure();
  if (!take(count)) return 0;
  uint32_t v = 0;
  const uint8_t* p = window->bits() + pos;
  for (int i = 0; i < count; ++i) v = (v << 1) | (p[i] ? 1u : 0u);
  pos += count;
  return v;
}

inline uint8_t BitCursor::read_raw_char() {
  ensure();
  if (!take(8)) return 0;
  const uint8_t v = pack8(window->bits() + pos);
  pos += 8;
  return v;
}

inline int16_t BitCursor::read_raw_short() {
  ensure();
  if (!take(16)) return 0;
  const uint8_t* p = window->bits() + pos;
  pos += 16;
  return static_cast<int16_t>(pack8(p) | (pack8(p + 8) << 8));
}

inline int32_t BitCursor::read_raw_long() {
  ensure();
  if (!take(32)) return 0;
  const uint8_t* p = window->bits() + pos;
  pos += 32;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | pack8(p + 8 * i);
  return static_cast<int32_t>(v);
}

inline double BitCursor::read_raw_double() {
  ensure();
  if (!take(64)) return 0.0;
  const uint8_t* p = window->bits() + pos;
  pos += 64;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | pack8(p + 8 * i);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

inline int16_t BitCursor::read_bitshort() {
  switch (read_bits(2)) {
    case 0:
      return read_raw_short();
    case 1:
      return read_raw_char();
    case 2:
      return 0;
    default:
      return 256;
  }
}

inline int32_t BitCursor::read_bitlong() {
  switch (read_bits(2)) {
    case 0:
      return read_raw_long();
    case 1:
      return read_raw_char();
    case 2:
      return 0;
    default: {
      uint32_t v = read_raw_char();
      v |= uint32_t{read_raw_char()} << 8;
      v |= uint32_t{read_raw_char()} << 16;
      return static_cast<int32_t>(v);
    }
  }
}

inline double BitCursor::read_bitdouble(double unchanged) {
  switch (read_bits(2)) {
    case 0:
      return read_raw_double();
    case 1:
      return 1.0;
    case 2:
      return 0.0;
    default:
      return unchanged;
  }
}

inline CE_Point BitCursor::read_3bd() {
  CE_Point p;
  p.x = read_bitdouble();
  p.y = read_bitdouble();
  p.z = read_bitdouble();
  return p;
}

// Turns up to 8 bytes of a handle, most significant first, into a handle.
Handle64 handle_from_bytes(const uint8_t* bytes, int count);
inline uint64_t handle_value(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }
inline Handle64 make_handle(uint64_t v) {
  return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
}
inline bool same_handle(Handle64 a, Handle64 b) { return a.low == b.low && a.high == b.high; }
inline bool null_handle(Handle64 h) { return h.low == 0 && h.high == 0; }

// a + b (add) or a - b, with the carry or borrow between the halves.
void offset_handle(Handle64& a, Handle64 b, bool add);
// A relative handle reference of R2000 and later resolved against the base:
// code 6 base + 1, 8 base - 1, 10 base + value, 12 base - value, else value.
Handle64 resolve_relative_handle(uint8_t code, Handle64 value, Handle64 base);
Handle64 read_relative_handle(BitCursor& cursor, Handle64 base);

// UTF-8 text of a text as read: UTF-16 characters when wide (version 15 and
// on), else bytes (the low bytes of the characters) in the drawing's Windows
// code page (0 taken as 1252). out receives at most capacity - 1 bytes and a
// terminator; a cut never splits a character.
void narrow_text(const char16_t* text, int length, bool wide, int code_page, char* out,
                 int capacity);

}  // namespace dwgacc::dwg13
