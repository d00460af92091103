// Type library files: the header, segment directory, GUID, name and string
// tables of the MSFT format, read with every offset checked.
#include "ole/typelib.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace ole {
namespace {

constexpr uint32_t kMagic = 0x5446534D;  // "MSFT"
constexpr size_t kHeader = 0x54;
// The values index the segment directory; kSegments is its entry count and sizes the arrays below.
enum Segment { kGuidTable = 5, kNameTable = 7, kStringTable = 8, kSegments = 15 };

struct Reader {
  const std::string& data;
  // Once cleared it stays cleared, so a caller can make a run of reads and test it once at the
  // end.
  bool ok = true;
  // A little-endian number at `at`; 0 (and ok cleared) past the end.
  template <class T>
  T Get(size_t at) {
    if (at + sizeof(T) > data.size()) {
      ok = false;
      return 0;
    }
    T v;
    // Copied rather than cast, since an offset from the file may not be aligned for T.
    std::memcpy(&v, data.data() + at, sizeof(T));
    return v;
  }
  uint32_t U32(size_t at) { return Get<uint32_t>(at); }
  uint16_t U16(size_t at) { return Get<uint16_t>(at); }
  std::string Bytes(size_t at, size_t n) {
    // The second test catches a sum that wraps round to a small number.
    if (at + n > data.size() || at + n < at) {
      ok = false;
      return "";
    }
    return data.substr(at, n);
  }
};

}  // namespace

HRESULT ReadTypeLibFile(const std::string& path, TypeLibFile& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return TYPE_E_CANTLOADLIBRARY;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader r{data};
  if (r.U32(0) != kMagic) return TYPE_E_INVDATAREAD;
  const uint32_t posGuid = r.U32(8), lcid = r.U32(12), varFlags = r.U32(20), version = r.U32(24);
  const int32_t helpString = static_cast<int32_t>(r.U32(36)), nameOffset = static_cast<int32_t>(r.U32(56)),
                helpFile = static_cast<int32_t>(r.U32(60));
  const uint32_t typeInfos = r.U32(32);
  // A type count takes four bytes per entry, so one above a quarter of the file size cannot be
  // real.
  if (!r.ok || typeInfos > data.size() / 4) return TYPE_E_INVDATAREAD;
  // With 3 type infos and the flag set, the directory starts at 84 + 12 + 4 = 100.
  const size_t directory = kHeader + 4 * size_t(typeInfos) + ((varFlags & 0x100) ? 4 : 0);
  uint32_t segOffset[kSegments], segLength[kSegments];
  for (int i = 0; i < kSegments; ++i) {
    segOffset[i] = r.U32(directory + 16 * size_t(i));
    segLength[i] = r.U32(directory + 16 * size_t(i) + 4);
  }
  if (!r.ok) return TYPE_E_INVDATAREAD;
  // An entry of a segment, `size` bytes at `offset` within it.
  auto inSegment = [&](int seg, uint32_t offset, size_t size) {
    // 0xFFFFFFFF marks an absent entry. The entry must lie in its segment, and the segment in the
    // file.
    return offset != 0xFFFFFFFF && size_t(offset) + size <= segLength[seg] &&
           size_t(segOffset[seg]) + segLength[seg] <= data.size();
  };
  // The GUID is required, while a missing name or string just stays empty. Nothing in `out` is
  // written before this test passes.
  if (!inSegment(kGuidTable, posGuid, 16)) return TYPE_E_INVDATAREAD;
  std::memcpy(&out.info.libid, data.data() + segOffset[kGuidTable] + posGuid, 16);
  // 0x00020001 gives major 1 and minor 2.
  out.info.major = static_cast<WORD>(version & 0xFFFF);
  out.info.minor = static_cast<WORD>(version >> 16);
  out.info.lcid = lcid;
  out.syskind = static_cast<SYSKIND>(varFlags & 0xF);
  out.info.path = path;
  if (nameOffset >= 0 && inSegment(kNameTable, uint32_t(nameOffset), 12)) {
    const size_t at = segOffset[kNameTable] + size_t(nameOffset);
    const size_t length = r.U32(at + 8) & 0xFF;
    // Checked again, because the length is known only after the 12 fixed bytes are read.
    if (inSegment(kNameTable, uint32_t(nameOffset), 12 + length)) out.name = r.Bytes(at + 12, length);
  }
  auto string = [&](int32_t offset) -> std::string {
    // A negative offset means no string; otherwise a 16-bit length precedes the text.
    if (offset < 0 || !inSegment(kStringTable, uint32_t(offset), 2)) return "";
    const size_t at = segOffset[kStringTable] + size_t(offset);
    const size_t length = r.U16(at);
    return inSegment(kStringTable, uint32_t(offset), 2 + length) ? r.Bytes(at + 2, length) : "";
  };
  const std::string help = string(helpString);
  out.info.helpString = help.empty() ? out.name : help;
  out.helpFile = string(helpFile);
  return r.ok ? S_OK : TYPE_E_INVDATAREAD;
}

}  // namespace ole
