// Little-endian values in memory and in files, layout-driven record copies
// and bit spreading.
#include "baseio.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Host value <-> little-endian bytes, whatever the host order.
void copyLittle(void* destination, const void* source, int width) {
  // The width must be at most 8, the size of the scratch buffers here and in the callers. Both
  // branches cope with source and destination being the same memory: memmove allows overlap, and
  // the other branch builds the reversed bytes in tmp first.
  const unsigned char* s = static_cast<const unsigned char*>(source);
  unsigned char* d = static_cast<unsigned char*>(destination);
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    memmove(d, s, width);
  } else {
    unsigned char tmp[8];
    for (int i = 0; i < width; ++i) tmp[i] = s[width - 1 - i];
    memcpy(d, tmp, width);
  }
}

// Reads into a local buffer first, so a short read or an error returns 0 and leaves the
// destination as it was, though the file position may have moved.
int readLittle(void* destination, int width, int handle) {
  unsigned char buf[8];
  if (!destination || PanReadFile(buf, width, handle) != width) return 0;
  copyLittle(destination, buf, width);
  return 1;
}

int writeLittle(const void* value, int width, int handle) {
  unsigned char buf[8];
  copyLittle(buf, value, width);
  return PanWriteFile(buf, width, handle) == width ? 1 : 0;
}

struct LayoutItem {
  int width;  // 1, 2, 4 or 8
  int count;
  bool swap;  // false: bytes copied as stored
};

// sourceSize is the sum of the item bytes without gaps, as in the file; hostSize includes the
// alignment gaps of the struct in memory. For "C1,L1" they are 5 and 8.
struct Layout {
  int pack = 8;
  std::vector<LayoutItem> items;
  int sourceSize = 0;
  int hostSize = 0;
};

// Rounds up to a multiple of alignment, which must be positive: alignUp(5, 4) is 8 / 4 * 4 = 8.
int alignUp(int value, int alignment) { return (value + alignment - 1) / alignment * alignment; }

// Parses "P1,I4,L1,C68" (items separated by commas or blanks; counts default
// to 1). A leading P item sets the packing; false for anything malformed.
bool parseLayout(const char* text, Layout& out) {
  // Null is malformed, but an empty text is a valid layout with no items and both sizes 0.
  if (!text) return false;
  const char* p = text;
  bool first = true;
  while (true) {
    while (*p == ',' || isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    char letter = static_cast<char>(toupper(static_cast<unsigned char>(*p++)));
    long count = 1;
    if (isdigit(static_cast<unsigned char>(*p))) {
      count = 0;
      while (isdigit(static_cast<unsigned char>(*p))) {
        count = count * 10 + (*p++ - '0');
        // Checked at every digit, so a long run of digits is refused before count can overflow.
        if (count > (1 << 24)) return false;
      }
    }
    // An item has to end at a separator or at the end of the text, so "C4L1" is refused rather
    // than read as two items.
    if (*p && *p != ',' && !isspace(static_cast<unsigned char>(*p))) return false;
    if (letter == 'P') {
      // Packing affects the offset of every item, so P is accepted only in first place. A bare "P"
      // means P1, since the count defaults to 1.
      if (!first || (count != 1 && count != 2 && count != 4 && count != 8)) return false;
      out.pack = static_cast<int>(count);
    } else {
      int width;
      switch (letter) {
        case 'C': width = 1; break;
        case 'I': width = 2; break;
        case 'L': width = 4; break;
        case 'D': width = 8; break;
        default: return false;
      }
      out.items.push_back({width, static_cast<int>(count), letter == 'I' || letter == 'L'});
    }
    first = false;
  }
  long src = 0, host = 0;
  // An item aligns to its own width or to the packing, whichever is smaller. With "P2,C1,L1" the L
  // item starts at 2 and host ends at 6; without the P item it starts at 4 and host ends at 8. The
  // limit is tested after each item so that the next cast to int stays in range.
  for (const LayoutItem& it : out.items) {
    int align = it.width < out.pack ? it.width : out.pack;
    host = alignUp(static_cast<int>(host), align) + static_cast<long>(it.width) * it.count;
    src += static_cast<long>(it.width) * it.count;
    if (host > 0x3fffffff || src > 0x3fffffff) return false;
  }
  out.sourceSize = static_cast<int>(src);
  out.hostSize = alignUp(static_cast<int>(host), out.pack);
  return true;
}

// Copies field by field; false when a field would not fit in size.
bool copyStruct(unsigned char* dst, const unsigned char* src, int size, const Layout& layout) {
  // Clearing first gives the alignment gaps and any unused tail a fixed value of zero. It also
  // means that source and destination must not overlap here, unlike in copyLittle.
  memset(dst, 0, size);
  int host = 0;
  for (const LayoutItem& it : layout.items) {
    int align = it.width < layout.pack ? it.width : layout.pack;
    host = alignUp(host, align);
    for (int i = 0; i < it.count; ++i) {
      // Only the fields have to fit, not the padding after the last one: "L1,C1" succeeds with
      // size 5. On failure the fields already copied stay in dst.
      if (host + it.width > size) return false;
      if (it.swap)
        copyLittle(dst + host, src, it.width);
      else
        memcpy(dst + host, src, it.width);
      host += it.width;
      src += it.width;
    }
  }
  return true;
}

}  // namespace

int PanReadIntelChar(void* destination, int handle) { return readLittle(destination, 1, handle); }
int PanReadIntelInt(void* destination, int handle) { return readLittle(destination, 2, handle); }
int PanReadIntelLong(void* destination, int handle) { return readLittle(destination, 4, handle); }
int PanReadIntelDouble(void* destination, int handle) { return readLittle(destination, 8, handle); }
int PanWriteIntelInt(int handle, SHORT value) { return writeLittle(&value, 2, handle); }
int PanWriteIntelLong(int handle, LONG value) { return writeLittle(&value, 4, handle); }
int PanWriteIntelDouble(int handle, double value) { return writeLittle(&value, 8, handle); }

void memcpyIntelChar(void* destination, const void* source) { copyLittle(destination, source, 1); }
void memcpyIntelInt(void* destination, const void* source) { copyLittle(destination, source, 2); }
void memcpyIntelLong(void* destination, const void* source) { copyLittle(destination, source, 4); }
void memcpyIntelDouble(void* destination, const void* source) { copyLittle(destination, source, 8); }

int PanIntelStructSourceSize(const char* layout) {
  Layout l;
  return parseLayout(layout, l) ? l.sourceSize : 0;
}

int PanIntelStructHostSize(const char* layout) {
  Layout l;
  return parseLayout(layout, l) ? l.hostSize : 0;
}

// Returns the number of source bytes used, so a caller can step to the next record; 0 means
// failure or an empty layout. The source must hold that many bytes, because size limits only the
// destination.
int memcpyIntelStruct(void* destination, const void* source, int size, const char* layout) {
  Layout l;
  if (!destination || !source || size < 0 || !parseLayout(layout, l)) return 0;
  if (!copyStruct(static_cast<unsigned char*>(destination), static_cast<const unsigned char*>(source),
                  size, l))
    return 0;
  return l.sourceSize;
}

int PanReadIntelStruct(void* destination, int size, int handle, const char* layout) {
  Layout l;
  if (!destination || size < 0 || !parseLayout(layout, l)) return 0;
  // The whole packed record is read before any field is placed, so a short read leaves the
  // destination untouched.
  std::vector<unsigned char> buf(l.sourceSize);
  if (PanReadFile(buf.data(), l.sourceSize, handle) != l.sourceSize) return 0;
  return copyStruct(static_cast<unsigned char*>(destination), buf.data(), size, l) ? 1 : 0;
}

// n counts byte pairs, not bytes: 2 * n bytes of the buffer are changed.
void swabbytes(void* buffer, int n) {
  if (!buffer) return;
  unsigned char* b = static_cast<unsigned char*>(buffer);
  for (int i = 0; i < n; ++i) {
    unsigned char t = b[2 * i];
    b[2 * i] = b[2 * i + 1];
    b[2 * i + 1] = t;
  }
}

// Writes one byte of 0 or 1 per bit, highest bit first: 0xA0 becomes 1,0,1,0,0,0,0,0. The capacity
// is counted from destination, not from offset, so offset 6 with capacity 8 stores two bits and
// returns 2.
int spread_byte(int value, int offset, void* destination, int capacity) {
  if (!destination || offset < 0) return 0;
  unsigned char* d = static_cast<unsigned char*>(destination);
  int written = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (offset + bit >= capacity) break;
    d[offset + bit] = static_cast<unsigned char>((value >> (7 - bit)) & 1);
    ++written;
  }
  return written;
}
