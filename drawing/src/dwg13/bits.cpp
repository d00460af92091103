/*
 * Unpacks file bytes into a window that holds one byte per bit, so that a field starting at any
 * bit can be read by plain indexing. BitCursor walks that window. With a RefillContext, the window
 * slides its unread bits to the front and loads more behind them, while origin_bit_ keeps track of
 * which file bit each position stands for. A read past the end sets the cursor's overrun flag,
 * which later steps test. The handle and text functions build on these reads, with text ending up
 * as UTF-8.
 */
#include "dwg13/bits.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <string>
#include <vector>

namespace dwgacc::dwg13 {
namespace {

// Zero bytes behind the window, so that the eight-byte packing reads below
// never leave the allocation.
constexpr int kGuard = 64;

// Gives the eight window bytes for each file byte, top bit first in memory on a little-endian
// processor. 0xA0 becomes 1, 0, 1, 0, 0, 0, 0, 0.
struct SpreadTable {
  uint64_t value[256];
  SpreadTable() {
    for (int v = 0; v < 256; ++v) {
      uint64_t x = 0;
      for (int i = 0; i < 8; ++i) x |= uint64_t((v >> (7 - i)) & 1) << (8 * i);
      value[v] = x;
    }
  }
};
const SpreadTable kSpread;

}  // namespace

// --- BitWindow ----------------------------------------------------------------

BitWindow::BitWindow() : bits_(new uint8_t[kSize + kGuard]()) {}
BitWindow::~BitWindow() = default;

// Loads nothing: the window counts as empty until a load follows. A negative limit means none, and
// load_at_bit is what applies it.
void BitWindow::attach(ByteSpan source, int64_t limit) {
  source_ = source;
  limit_ = limit;
  valid_end_ = 0;
  origin_bit_ = 0;
}

namespace {

#if defined(__x86_64__)
// Four bytes at a time on processors with 32-byte vectors: each byte copied
// to eight, each copy masked by its bit, set bits made 1. The bytes done.
__attribute__((target("avx2"))) int spread_wide(uint8_t* out, const uint8_t* in, int count) {
  // The shuffle works inside each 16-byte half, so the four input bytes are repeated across the
  // vector, and the lower half picks bytes 0 and 1, the upper half bytes 2 and 3.
  const __m256i copies = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                          2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  // The lowest byte of the constant is 0x80, so the first of the eight copies tests the top bit.
  const __m256i bit = _mm256_set1_epi64x(0x0102040810204080LL);
  const __m256i one = _mm256_set1_epi8(1);
  int i = 0;
  // Up to three bytes are left over, and spread finishes them from the table.
  for (; i + 4 <= count; i += 4) {
    uint32_t four;
    std::memcpy(&four, in + i, 4);
    const __m256i v = _mm256_shuffle_epi8(_mm256_set1_epi32(int(four)), copies);
    const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(v, bit), bit);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i), _mm256_and_si256(set, one));
  }
  return i;
}

bool have_wide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

}  // namespace

// Checks no bounds: the callers must make sure that the bytes lie in the source and that their
// bits fit behind start. Loading offset 100 at start 5 sets the origin to 795, so window position
// 5 stands for file bit 800.
int BitWindow::spread(int64_t offset, int count, int start) {
  uint8_t* out = bits_.get() + start;
  const uint8_t* in = source_.data + offset;
  int i = 0;
#if defined(__x86_64__)
  if (count >= 16 && have_wide()) i = spread_wide(out, in, count);
#endif
  for (; i < count; ++i) std::memcpy(out + 8 * i, &kSpread.value[in[i]], 8);
  valid_end_ = start + 8 * count;
  origin_bit_ = offset * 8 - start;
  return count;
}

// Takes as many bytes as the source, kLoadBytes and the room behind start allow, and still returns
// 1 when that is fewer than count. With 20 bytes left, a request for 50 loads 20. An offset
// exactly at the end loads none and succeeds; one beyond it fails if any bytes were wanted.
int BitWindow::load(int64_t offset, int64_t count, int start) {
  if (count < 0 || offset < 0 || !source_.data || start < 0 || start >= kSize) return 0;
  int64_t n = std::min<int64_t>(count, kLoadBytes);
  n = std::min<int64_t>(n, (kSize - start) / 8);
  const int64_t available = source_.size - offset;
  const int64_t got = std::clamp<int64_t>(available, 0, n);
  // A load may stop short only exactly at the end of the bytes.
  if (got < n && got != available) return 0;
  spread(offset, static_cast<int>(got), start);
  return 1;
}

// Unlike load, this stops at limit_ as well as at the end of the source. The byte at offset lands
// at window position bit. An offset beyond the end makes n negative and fails.
int BitWindow::load_at_bit(int64_t offset, int64_t count, int bit) {
  if (count < 0 || offset < 0 || !source_.data || bit < 0 || bit >= kSize) return 0;
  const int64_t end = limit_ < 0 ? source_.size : std::min(limit_, source_.size);
  int64_t n = std::min<int64_t>({count, end - offset, kLoadBytes, (kSize - bit) / 8});
  if (n < 0 || offset + n > source_.size) return 0;
  spread(offset, static_cast<int>(n), bit);
  return 1;
}

// Moves the r unread bits to the front and loads behind them, then sets the cursor to
// displacement. The new origin counts r back from next_offset, so the bits carried over keep their
// file positions.
int BitWindow::refill_now(BitCursor& cursor, RefillContext& context, int displacement) {
  const int ahead = context.valid - cursor.pos;
  const int r = std::max(ahead, 0);
  if (r > 0) std::memmove(bits_.get(), bits_.get() + cursor.pos, static_cast<size_t>(r));
  // The unread bits take up room rounded to whole bytes: 13 of them shorten the load by 2 bytes.
  const int64_t want = std::min<int64_t>(context.bytes_left, kLoadBytes - (r + 7) / 8);
  if (!load(context.next_offset, want, r)) return 0;
  const int got = (valid_end_ - r) / 8;
  context.next_offset += got;
  // A load cut short by the end of the bytes ends the run.
  context.bytes_left = got < want ? 0 : context.bytes_left - got;
  context.valid = valid_end_;
  cursor.pos = displacement;
  return 1;
}

int BitWindow::skip(BitCursor& cursor, RefillContext* context, int count) {
  if (count <= 0) return 0;
  if (!context) {
    cursor.skip(count);
    return count;
  }
  int left = count;
  // Uses up the loaded stretch and refills until the rest fits. With 100 bits loaded, a skip of
  // 250 takes those 100, refills and goes on with 150. If a refill brings nothing, the count
  // actually skipped is returned.
  while (left > 0 && context->valid - cursor.pos <= left) {
    const int ahead = std::max(context->valid - cursor.pos, 0);
    cursor.pos = context->valid;
    left -= ahead;
    if (!refill(cursor, *context, 0) || (left > 0 && context->valid - cursor.pos <= 0)) {
      cursor.overrun = true;
      return count - left;
    }
  }
  cursor.pos += left;
  if (!refill(cursor, *context, 0)) cursor.overrun = true;
  return count;
}

// --- BitCursor ----------------------------------------------------------------

void BitCursor::seek_file_bit(int64_t bit) {
  if (!window) {
    overrun = true;
    return;
  }
  // A target inside the window only moves pos, forwards or backwards. Beyond it only a forward
  // seek can work, by skipping through refills, because bits behind the window have been dropped.
  const int64_t target = bit - window->origin_bit();
  if (target >= 0 && target <= window->valid_end()) {
    pos = static_cast<int>(target);
    return;
  }
  if (context && target > pos && target - pos <= INT32_MAX) {
    skip(static_cast<int>(target - pos));
    return;
  }
  overrun = true;
}

void BitCursor::skip(int count) {
  if (count <= 0) return;
  if (context && window) {
    window->skip(*this, context, count);
    return;
  }
  // Without refills a skip past the end is not done in part: the cursor goes to the end and is
  // marked as overrun.
  if (count > ahead()) {
    overrun = true;
    pos = window ? window->valid_end() : pos;
    return;
  }
  pos += count;
}

// Moves the cursor to the end of the valid bits, but never back, and returns false so that a
// failed check can pass the result straight on.
bool BitCursor::missed() {
  overrun = true;
  if (window) pos = std::max(pos, window->valid_end());
  return false;
}

// Two bits give the number of bytes, with 0 standing for 4, and the high byte comes first: count 2
// with 0x01, 0x2C gives 300. A shorter value is not sign-extended, so a single 0xFF is 255.
int32_t BitCursor::read_sized_long() {
  int count = static_cast<int>(read_bits(2));
  if (count == 0) count = 4;
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | read_raw_char();
  return static_cast<int32_t>(v);
}

// The first byte holds the code in its high half and the number of value bytes in its low half.
// The bytes 0x52, 0x1A, 0x2B give code 5 and handle 0x1A2B. Past the end, both code and handle are
// 0.
Handle64 BitCursor::read_handle(uint8_t* code) {
  ensure();
  if (!take(8)) {
    if (code) *code = 0;
    return {0, 0};
  }
  const uint8_t first = pack8(window->bits() + pos);
  const int counter = first & 0x0F;
  if (code) *code = static_cast<uint8_t>(first >> 4);
  if (counter > 8) {
    pos += 2;
    return {0, 0};
  }
  pos += 8;
  // The bytes in one go when they are all loaded, else one at a time
  // through the refills.
  uint64_t v = 0;
  // While bytes remain to be loaded, a handle ending within kRefillMargin of the valid end also
  // goes byte by byte, so that the refill takes place.
  if (counter * 8 <= ahead() && (!context || context->bytes_left <= 0 ||
                                 context->valid - pos - counter * 8 > BitWindow::kRefillMargin)) {
    const uint8_t* p = window->bits() + pos;
    for (int i = 0; i < counter; ++i) v = (v << 8) | pack8(p + 8 * i);
    pos += counter * 8;
    return make_handle(v);
  }
  uint8_t bytes[8];
  for (int i = 0; i < counter; ++i) bytes[i] = read_raw_char();
  return handle_from_bytes(bytes, counter);
}

// Turns the flag bits of an entry head into the flag byte of a table entry; kind sets how many
// bits the head takes and which of them count. For kind 1, the bits 1000 1001 give 0x40, 0x01 and
// 0x04, together 0x45. Only kind 1 can set layer_off.
uint8_t BitCursor::read_entry_flags(int kind, uint8_t* layer_off) {
  if (layer_off) *layer_off = 0;
  ensure();
  const int used = kind == 1 ? 8 : kind == 3 ? 6 : kind == 2 ? 8 : 4;
  if (!take(used)) return 0;
  const uint8_t* b = window->bits() + pos;
  uint8_t flags = b[0] ? 0x40 : 0;
  switch (kind) {
    case 1:
      if (b[4]) flags |= 0x01;
      if (b[6]) flags |= 0x02;
      if (b[7]) flags |= 0x04;
      if (layer_off) *layer_off = b[5] ? 1 : 0;
      pos += 8;
      break;
    case 2:
      if (b[1]) {
        if (b[4]) flags |= 0x01;
        if (b[5]) flags |= 0x02;
        if (b[6]) flags |= 0x04;
        pos += 8;
      } else {
        // Only 8 bits were checked so far, and this longer form takes 16.
        if (!take(16)) return 0;
        if (b[14]) flags |= 0x24;
        pos += 16;
      }
      break;
    case 3:
      if (b[4]) flags |= 0x01;
      if (b[5]) flags |= 0x04;
      pos += 6;
      break;
    default:
      pos += 4;
      break;
  }
  return flags;
}

uint8_t BitCursor::read_entry_flags15(int kind) {
  uint8_t flags = read_bit() ? 64 : 0;
  const int before = pos;
  read_bitshort();  // xref index + 1
  // A bitshort of 0 takes just its 2-bit code, so a longer one is taken to mean that an xref index
  // is present. Kind 2 needs this below to set flag 32.
  const bool long_index = pos - before > 2;
  read_bit();       // xref-dependent
  if (kind == 2) {
    if (read_bit()) flags |= 1;
    if (read_bit()) flags |= 2;
    if (read_bit()) {
      flags |= 4;
      if (long_index) flags |= 32;
    }
  }
  return flags;
}

// The 2-bit code says how much of the fallback is replaced: nothing, the low four bytes, the low
// six, or all eight. For code 2, bytes 4 and 5 come first in the data. Sign and exponent stay
// those of the fallback for codes 1 and 2: fallback 1.0 with code 1 and bytes 0, 0, 0, 0x80 gives
// 1 + 2^-21.
double BitCursor::read_default_double(double fallback) {
  const uint32_t code = read_bits(2);
  if (code == 0) return fallback;
  if (code == 3) return read_raw_double();
  uint8_t bytes[8];
  std::memcpy(bytes, &fallback, 8);
  if (code == 2) {
    bytes[4] = read_raw_char();
    bytes[5] = read_raw_char();
  }
  for (int i = 0; i < 4; ++i) bytes[i] = read_raw_char();
  double v;
  std::memcpy(&v, bytes, 8);
  // A patched value that lies 1e15 or more from the fallback is dropped in its favour.
  return std::fabs(v - fallback) >= 1e15 ? fallback : v;
}

CE_Point BitCursor::read_2rd() {
  CE_Point p = {};
  p.x = read_raw_double();
  p.y = read_raw_double();
  return p;
}

CE_Point BitCursor::read_extrusion() {
  // A single set bit stands for the usual direction (0, 0, 1), and no coordinates follow it.
  if (read_bit()) return {0, 0, 1};
  return read_3bd();
}

double BitCursor::read_thickness() { return read_bit() ? 0.0 : read_bitdouble(); }

// Returns the bits used, length included, or 0 if the length can't be read. They are counted as
// file bits because a refill moves pos. Five 16-bit characters behind a 10-bit length give 90.
int BitCursor::read_text_wide(char16_t* out, int capacity, bool narrow) {
  ensure();
  const int64_t start = file_bit();
  const int n = read_bitshort();
  if (n < 0 || overrun) {
    if (out && capacity > 0) out[0] = 0;
    return 0;
  }
  const int width = (window->version_code >= 15 && !narrow) ? 16 : 8;
  if (!out || capacity <= 0) {
    skip(n * width);
  } else {
    // All n characters are read even when fewer are kept, so the cursor ends behind the text. An
    // overrun leaves the text empty.
    const int keep = std::min(n, capacity - 1);
    for (int i = 0; i < n && !overrun; ++i) {
      char16_t c;
      if (width == 16) {
        const uint8_t low = read_raw_char();
        c = static_cast<char16_t>(low | (read_raw_char() << 8));
      } else {
        c = read_raw_char();
      }
      if (i < keep) out[i] = c;
    }
    out[overrun ? 0 : keep] = 0;
  }
  return static_cast<int>(file_bit() - start);
}

int BitCursor::read_text(char* out, int capacity, bool narrow) {
  if (!out || capacity <= 0) return read_text_wide(nullptr, 0, narrow);
  std::vector<char16_t> wide(static_cast<size_t>(std::max(capacity, 1)) + 1);
  const int used = read_text_wide(wide.data(), capacity, narrow);
  // Ends at the first zero, so text behind a zero inside the string is lost.
  int length = 0;
  while (length < capacity && wide[length]) ++length;
  const int version = window ? window->version_code : 0;
  narrow_text(wide.data(), length, version >= 15 && !narrow, window ? window->code_page : 0, out,
              capacity);
  return used;
}

int BitCursor::read_unicode_text(char* out, int capacity) {
  if (out && capacity > 0) out[0] = 0;
  const int n = read_raw_short();
  const int version = window ? window->version_code : 0;
  if (version < 15) read_raw_char();  // the code page
  // Text that doesn't fit is refused, not cut as in read_text, and its characters stay unread. The
  // result here is 1 or 0, not a number of bits.
  if (n < 0 || n >= capacity || !out || overrun) return 0;
  std::vector<char16_t> wide(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) {
    char16_t c = read_raw_char();
    if (version >= 15) c = static_cast<char16_t>(c | (read_raw_char() << 8));
    wide[i] = c;
  }
  if (overrun) return 0;
  narrow_text(wide.data(), n, version >= 15, window ? window->code_page : 0, out, capacity);
  return 1;
}

// --- Handles and text -------------------------------------------------------------

Handle64 handle_from_bytes(const uint8_t* bytes, int count) {
  uint64_t v = 0;
  for (int i = 0; i < count && i < 8; ++i) v = (v << 8) | bytes[i];
  return make_handle(v);
}

// Works on the whole 64-bit value, so a carry or borrow passes between the two halves of the
// handle.
void offset_handle(Handle64& a, Handle64 b, bool add) {
  a = make_handle(add ? handle_value(a) + handle_value(b) : handle_value(a) - handle_value(b));
}

// With base 0x100, code 6 gives 0x101 and code 8 gives 0xFF, both ignoring value; with value 5,
// code 10 gives 0x105 and code 12 gives 0xFB. Under other codes the value is itself the handle.
Handle64 resolve_relative_handle(uint8_t code, Handle64 value, Handle64 base) {
  Handle64 result = base;
  switch (code) {
    case 6:
      offset_handle(result, {1, 0}, true);
      return result;
    case 8:
      offset_handle(result, {1, 0}, false);
      return result;
    case 10:
      offset_handle(result, value, true);
      return result;
    case 12:
      offset_handle(result, value, false);
      return result;
    default:
      return value;
  }
}

Handle64 read_relative_handle(BitCursor& cursor, Handle64 base) {
  uint8_t code = 0;
  const Handle64 value = cursor.read_handle(&code);
  return resolve_relative_handle(code, value, base);
}

void narrow_text(const char16_t* text, int length, bool wide, int code_page, char* out,
                 int capacity) {
  if (!out || capacity <= 0) return;
  // At most capacity - 1 bytes are written below, so this fill also ends the text, and an early
  // return leaves it empty.
  std::memset(out, 0, static_cast<size_t>(capacity));
  if (!text || length <= 0) return;
  // Plain ASCII, the common case, is copied as it stands.
  bool ascii = true;
  for (int i = 0; i < length && ascii; ++i) ascii = text[i] < 0x80;
  if (ascii) {
    const int count = std::min(length, capacity - 1);
    for (int i = 0; i < count; ++i) out[i] = static_cast<char>(text[i]);
    return;
  }
  std::u16string utf16;
  if (wide) {
    utf16.assign(text, static_cast<size_t>(length));
  } else {
    // Without wide, each element stands for one byte in the drawing's code page and has to pass
    // through UTF-16 to become UTF-8.
    std::string bytes(static_cast<size_t>(length), '\0');
    bool high = false;
    for (int i = 0; i < length; ++i) {
      bytes[static_cast<size_t>(i)] = static_cast<char>(text[i] & 0xFF);
      high = high || (text[i] & 0x80);
    }
    if (!high) {
      const int count = std::min(length, capacity - 1);
      std::memcpy(out, bytes.data(), static_cast<size_t>(count));
      return;
    }
    // Code page 1252 stands in when none is set.
    const UINT cp = static_cast<UINT>(code_page > 0 ? code_page : 1252);
    const int n = MultiByteToWideChar(cp, 0, bytes.data(), length, nullptr, 0);
    if (n <= 0) return;
    utf16.resize(static_cast<size_t>(n));
    MultiByteToWideChar(cp, 0, bytes.data(), length, reinterpret_cast<LPWSTR>(utf16.data()), n);
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(utf16.data()),
                                    static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(utf16.data()),
                      static_cast<int>(utf16.size()), utf8.data(), n, nullptr, nullptr);
  size_t keep = std::min(utf8.size(), static_cast<size_t>(capacity - 1));
  // Steps back to the start of a character so that a cut never leaves half of one. For the two
  // bytes 0xC3, 0xA9 and capacity 2, keep goes from 1 to 0.
  while (keep > 0 && keep < utf8.size() && (static_cast<unsigned char>(utf8[keep]) & 0xC0) == 0x80)
    --keep;
  std::memcpy(out, utf8.data(), keep);
}

}  // namespace dwgacc::dwg13
