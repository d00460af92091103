// The C entry points: global memory blocks and files around the converters.
#include <rtfconv/rtfconv.h>

#include "export.h"
#include "import.h"
#include "layer.h"

#include <baseio.h>
#include <wingdi.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace rtfconv;

// The lists' counts are stored as WORDs, so 65535 entries is the most one can hold.
constexpr size_t kMaxList = 0xFFFF;
// Keeps each write within the int length PanWriteFile takes; 3 GiB of text would go out in three
// pieces.
constexpr int kChunk = 1 << 30;

// Copies bytes into a new movable block with `zeros` zero bytes after them.
HGLOBAL NewBlock(const void* bytes, size_t size, size_t zeros = 0) {
  // GMEM_ZEROINIT supplies the trailing zeros: 5 bytes with zeros = 1 make a 6-byte block that
  // ends as a C string.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + zeros);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  if (size) std::memcpy(p, bytes, size);
  GlobalUnlock(h);
  return h;
}

// Reads the whole of an open file; false when its size cannot be found or
// it cannot be read.
bool ReadWholeFile(int file, std::string& out) {
  // The seek to the end gives the size, and the seek back must report 0 before reading starts. An
  // empty file succeeds without a read.
  const LONG size = PanSeekFile(file, 0, 2);
  if (size < 0 || PanSeekFile(file, 0, 0) != 0) return false;
  out.assign(size_t(size), '\0');
  return size == 0 || PanReadFile(out.data(), int(size), file) == size;
}

bool WriteWholeFile(int file, std::string_view text) {
  while (!text.empty()) {
    const int n = int(std::min<size_t>(text.size(), kChunk));
    // A short write counts as a failure and is not continued.
    if (PanWriteFile(text.data(), n, file) != n) return false;
    text.remove_prefix(size_t(n));
  }
  return true;
}

bool ReadLinkedFile(const std::string& path, std::string& bytes) {
  int file = 0;
  if (!PanOpenFile(path.c_str(), &file, PAN_OPEN_READ)) return false;
  const bool ok = ReadWholeFile(file, bytes);
  PanCloseFile(file);
  return ok;
}

// Copies the raw bytes of the value, so T must be packed: padding would shift everything after it
// in the list.
template <typename T>
void Append(std::vector<uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

void FreeLinks(std::vector<HGLOBAL>& blocks) {
  for (HGLOBAL h : blocks) GlobalFree(h);
  blocks.clear();
}

// The extended data block of link mode; its link blocks go to `links`.
WORD MakeExtended(const ImportResult& r, HGLOBAL* out, std::vector<HGLOBAL>& links) {
  // Checked before the first block is allocated. Without it, 65536 entries would be written as a
  // count of 0.
  if (r.backgroundRanges.size() > kMaxList || r.textLinks.size() > kMaxList ||
      r.placedLinks.size() > kMaxList || r.sectionBreaks.size() > kMaxList)
    return TX_FAILED;
  std::vector<uint8_t> ext;
  Append(ext, WORD(r.backgroundRanges.size()));
  for (const auto& [first, end] : r.backgroundRanges) Append(ext, TxRangeEntry{first, end});
  Append(ext, WORD(r.textLinks.size()));
  for (const LinkEntry& l : r.textLinks) {
    HGLOBAL h = NewBlock(l.data.data(), l.data.size(), 1);
    // The link blocks made so far stay in links, and the caller frees them.
    if (!h) return TX_NO_MEMORY;
    links.push_back(h);
    Append(ext, TxLinkEntry{l.type, h});
  }
  Append(ext, WORD(r.placedLinks.size()));
  for (const LinkEntry& l : r.placedLinks) {
    HGLOBAL h = NewBlock(l.data.data(), l.data.size(), 1);
    if (!h) return TX_NO_MEMORY;
    links.push_back(h);
    Append(ext, TxPlacedLinkEntry{l.type, l.offset, h});
  }
  Append(ext, WORD(r.sectionBreaks.size()));
  for (DWORD offset : r.sectionBreaks) Append(ext, offset);
  *out = NewBlock(ext.data(), ext.size());
  return *out ? TX_OK : TX_NO_MEMORY;
}

// Shows the wait cursor while it lives.
class WaitCursor {
 public:
  // The destructor puts the old cursor back on every return and also when an exception passes
  // through.
  WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

WORD ImportEx(HGLOBAL rtf, int file, HGLOBAL* textLayer, const ImportOptions* options,
              HGLOBAL* extended) {
  if (!options || options->version != TX_FORMAT_VERSION) return TX_BAD_VERSION;
  WaitCursor wait;
  if (!textLayer || (options->linkMode == 1 && !extended)) return TX_FAILED;

  ImportSettings settings;
  settings.linkMode = options->linkMode == 1;
  if (options->linkMode > 1) settings.maxBlocks = 1;
  // A folder name that fills the whole array has no closing zero, so the length is bounded by the
  // array.
  settings.pictureFolder.assign(options->pictureFolder,
                                strnlen(options->pictureFolder, sizeof(options->pictureFolder)));

  ImportResult result;
  int status;
  if (rtf) {
    char* text = static_cast<char*>(GlobalLock(rtf));
    if (!text) return TX_NO_INPUT;
    // The block need not end in a zero, so its size limits the search.
    const size_t length = strnlen(text, GlobalSize(rtf));
    const size_t end = RtfExtent(std::string_view(text, length));
    // For "{\rtf1 a}xyz" the extent is 9 and the last three bytes are cleared in the caller's own
    // block.
    std::memset(text + end, 0, length - end);
    status = ImportRtf(std::string_view(text, end), settings, result);
    GlobalUnlock(rtf);
  } else {
    std::string text;
    if (!ReadWholeFile(file, text)) return TX_NO_INPUT;
    // Stops at the first zero byte, as the memory branch does.
    text.resize(strnlen(text.c_str(), text.size()));
    status = ImportRtf(text, settings, result);
  }
  if (status != kImportOk) return WORD(status);
  // Comes after the status check, so an error from the reader itself is reported in preference to
  // TX_FAILED.
  if (options->linkMode > 1) return TX_FAILED;

  std::vector<uint8_t> record;
  if (!SerializeTextLayer(result.layer, record)) return TX_FAILED;
  HGLOBAL layer = NewBlock(record.data(), record.size());
  if (!layer) return TX_NO_MEMORY;
  if (settings.linkMode) {
    std::vector<HGLOBAL> links;
    HGLOBAL ext = nullptr;
    const WORD made = MakeExtended(result, &ext, links);
    // Nothing has been handed to the caller yet, so all blocks are freed here. Both output handles
    // are set only once everything has succeeded.
    if (made != TX_OK) {
      FreeLinks(links);
      GlobalFree(layer);
      return made;
    }
    *extended = ext;
  }
  *textLayer = layer;
  return TX_OK;
}

WORD Export(HGLOBAL textLayer, int file, HGLOBAL* rtf) {
  const auto* record = textLayer ? static_cast<const uint8_t*>(GlobalLock(textLayer)) : nullptr;
  if (!record) return TX_FAILED;
  ExportSettings settings;
  settings.windowTextColor = GetSysColor(COLOR_WINDOWTEXT);
  settings.windowColor = GetSysColor(COLOR_WINDOW);
  settings.readFile = ReadLinkedFile;
  std::string text;
  // The text is a copy of its own, so the record can be unlocked before anything is written.
  WORD status = WORD(ExportRtf(record, GlobalSize(textLayer), settings, text));
  GlobalUnlock(textLayer);
  // With no text there is nothing to hand over, and *rtf keeps its old value.
  if (text.empty()) return status;
  // Partial text is written even after a failed conversion. A write error then replaces the
  // converter's status.
  if (file != TX_TO_MEMORY) return WriteWholeFile(file, text) ? status : WORD(TX_NO_MEMORY);
  if (!rtf) return TX_FAILED;
  HGLOBAL h = NewBlock(text.data(), text.size(), 1);
  if (!h) return TX_NO_MEMORY;
  *rtf = h;
  return status;
}

}  // namespace

extern "C" {

WORD TX_ImportEx(HGLOBAL rtf, int file, HGLOBAL* textLayer, const ImportOptions* options,
                 HGLOBAL* extended) {
  // No exception may cross the C interface. Whatever is thrown becomes TX_NO_MEMORY.
  try {
    return ImportEx(rtf, file, textLayer, options, extended);
  } catch (...) {
    return TX_NO_MEMORY;
  }
}

WORD TX_Import(HGLOBAL rtf, int file, HGLOBAL* textLayer) {
  if (!textLayer) return TX_FAILED;
  ImportOptions options{};
  // The handle's value is read as a number, not as a block: a caller that stores 430 in it passes
  // the version check. The other options stay zero, so link mode is off and the null extended
  // pointer is accepted.
  options.version = LOWORD(reinterpret_cast<uintptr_t>(*textLayer));
  return TX_ImportEx(rtf, file, textLayer, &options, nullptr);
}

WORD TX_Export(HGLOBAL textLayer, int file, HGLOBAL* rtf) {
  try {
    return Export(textLayer, file, rtf);
  } catch (...) {
    return TX_NO_MEMORY;
  }
}

}  // extern "C"
