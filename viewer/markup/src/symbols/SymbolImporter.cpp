// Symbol import: loading a file into the hidden engine window, choosing its
// items, rendering their previews and storing them in the symbol library.
#include <SymbolImporter.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <ole/object.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>

namespace {

constexpr char kCellLibrary[] = "MicroStation Cell Library";

int64_t ModifiedTime(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? int64_t(st.st_mtime) : 0;
}

std::string BaseName(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

template <size_t N>
std::string Get(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

int CSymbolImporter::GetPageCount() {
  int32_t pages = 1;
  ::SendMessage(m_hControl, PAN_CTLM_GETNUMPAGES, 0, (LPARAM)&pages);
  return pages == 0 ? 1 : pages;
}

void CSymbolImporter::GetBlocks(std::vector<PAN_BLOCK>& blocks) {
  blocks.clear();
  int count = int(::SendMessage(m_hControl, PAN_CTLM_GETBLOCKNAMES, 0, 0));
  if (count <= 0) return;
  blocks.assign(size_t(count), PAN_BLOCK{});
  ::SendMessage(m_hControl, PAN_CTLM_GETBLOCKNAMES, WPARAM(count), (LPARAM)blocks.data());
}

void CSymbolImporter::FitPage(SIZE box, double range[4], int& width, int& height) {
  ::SendMessage(m_hControl, PAN_CTLM_PAINT, 0, 0);
  uint16_t page = uint16_t(::SendMessage(m_hControl, PAN_CTLM_GETPAGE, 0, 0) & 0xFFFF);
  if (page == 0) page = 1;
  tagPAN_Rect r{};
  ::SendMessage(m_hControl, PAN_CTLM_GETPAGESIZE, page, (LPARAM)&r);
  if (!(r.max.x > r.min.x)) r.max.x = r.min.x + 1;
  if (!(r.max.y > r.min.y)) r.max.y = r.min.y + 1;
  range[0] = r.min.x, range[1] = r.min.y, range[2] = r.max.x, range[3] = r.max.y;
  const double ratio = (r.max.x - r.min.x) / (r.max.y - r.min.y);
  if (ratio > 1) {
    width = box.cx;
    height = int(box.cx / ratio);
  } else {
    width = int(ratio * box.cy);
    height = box.cy;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
}

namespace {

// The render request over the fitted page.
PAN_CtlRenderOptions RenderOptions(HDC dc, const double range[4], DWORD flags, RECT dest) {
  PAN_CtlRenderOptions ro{};
  ro.hDC = dc;
  ro.Range.min = {range[0], range[1], 0};
  ro.Range.max = {range[2], range[3], 0};
  ro.dwFlags = flags;
  ro.rcDest = dest;
  return ro;
}

struct Dib {
  std::vector<BYTE> info;  // header and colour table
  int depth = 24;
  int table = 0;
};

// The header and colour table of a bitmap of the engine's depth.
Dib MakeDib(HWND control, int width, int height, bool limitDepth) {
  Dib d;
  d.depth = int(::SendMessage(control, PAN_CTLM_GETPALETTE, 0, 0) & 0xFFFF);
  if (d.depth <= 0) d.depth = 24;
  if (limitDepth) d.depth = std::min(d.depth, 24);
  d.table = d.depth <= 23 ? 1 << d.depth : 0;
  d.info.assign(sizeof(BITMAPINFOHEADER) + size_t(d.table) * sizeof(RGBQUAD), 0);
  auto* quads = reinterpret_cast<RGBQUAD*>(d.info.data() + sizeof(BITMAPINFOHEADER));
  if (d.depth == 1) {
    quads[1] = RGBQUAD{255, 255, 255, 0};
  } else if (d.table > 0) {
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + size_t(d.table) * sizeof(PALETTEENTRY), 0);
    auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = WORD(d.table);
    int got = int(::SendMessage(control, PAN_CTLM_GETPALETTE, 0, (LPARAM)pal));
    got = std::clamp(got, 0, d.table);
    for (int i = 0; i < got; ++i)
      quads[i] = RGBQUAD{pal->palPalEntry[i].peBlue, pal->palPalEntry[i].peGreen, pal->palPalEntry[i].peRed, 0};
  }
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = WORD(d.depth);
  h->biCompression = BI_RGB;
  h->biSizeImage = DWORD(((d.depth * width + 31) / 32 * 4) * height);
  h->biClrUsed = h->biClrImportant = DWORD(d.table);
  return d;
}

// Renders the range into a DIB section of the header's size; its bits.
HBITMAP RenderDib(HWND control, Dib& d, const double range[4], HDC& memory, void** bits) {
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.info.data());
  HDC screen = ::GetDC(nullptr);
  HBITMAP bmp = screen ? ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(d.info.data()), DIB_RGB_COLORS,
                                            bits, nullptr, 0)
                       : nullptr;
  memory = bmp ? ::CreateCompatibleDC(screen) : nullptr;
  if (screen) ::ReleaseDC(nullptr, screen);
  if (!memory) {
    if (bmp) ::DeleteObject(bmp);
    return nullptr;
  }
  HGDIOBJ old = ::SelectObject(memory, bmp);
  PAN_CtlRenderOptions ro = RenderOptions(memory, range, 1, RECT{0, 0, LONG(h->biWidth + 1), LONG(h->biHeight + 1)});
  ::SendMessage(control, PAN_CTLM_RENDERONTODC, 0, (LPARAM)&ro);
  ::SelectObject(memory, old);
  return bmp;
}

}  // namespace

bool CSymbolImporter::RenderBitmap(SIZE box, std::vector<BYTE>& bytes) {
  double range[4];
  int width, height;
  FitPage(box, range, width, height);
  if (height % 2) ++height;
  Dib d = MakeDib(m_hControl, width, height, true);
  HDC memory = nullptr;
  void* bits = nullptr;
  HBITMAP bmp = RenderDib(m_hControl, d, range, memory, &bits);
  if (!bmp) return false;
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.info.data());
  std::vector<BYTE> info = d.info;
  int size = ::GetDIBits(memory, bmp, 0, UINT(height), nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
                         DIB_RGB_COLORS);
  size_t image = h->biSizeImage;
  const auto* asked = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  if (size != 0 && asked->biSizeImage > image) image = asked->biSizeImage;
  bytes = d.info;
  bytes.resize(d.info.size() + image);
  ::GetDIBits(memory, bmp, 0, UINT(height), bytes.data() + d.info.size(), reinterpret_cast<BITMAPINFO*>(bytes.data()),
              DIB_RGB_COLORS);
  // The header as computed, whatever the read-back wrote into it.
  std::memcpy(bytes.data(), d.info.data(), d.info.size());
  ::DeleteDC(memory);
  ::DeleteObject(bmp);
  return true;
}

HMETAFILE CSymbolImporter::RenderMetafile(SIZE box) {
  double range[4];
  int width, height;
  FitPage(box, range, width, height);
  PAN_CtlFileInfo info{};
  ::SendMessage(m_hControl, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  if (info.nType == PAN_KIND_RASTER) {
    // A small image keeps its own size.
    const double iw = info.Coords.max.x, ih = info.Coords.max.y;
    if (iw < width || ih < height) {
      width = std::max(int(iw), 1);
      height = std::max(int(ih), 1);
    }
    if (height % 2) ++height;
    const int depth = int(::SendMessage(m_hControl, PAN_CTLM_GETPALETTE, 0, 0) & 0xFFFF);
    const int bits = depth > 0 ? depth : 24;
    const int perWord = std::max(32 / bits, 1);
    const int rowWidth = (width + perWord - 1) / perWord * perWord;
    Dib d = MakeDib(m_hControl, rowWidth, height, false);
    HDC memory = nullptr;
    void* pixels = nullptr;
    HBITMAP bmp = RenderDib(m_hControl, d, range, memory, &pixels);
    if (!bmp) return nullptr;
    HDC mf = ::CreateMetaFileA(nullptr);
    HMETAFILE result = nullptr;
    if (mf) {
      ::SetWindowOrgEx(mf, 0, 0, nullptr);
      ::SetWindowExtEx(mf, width, height, nullptr);
      ::StretchDIBits(mf, 0, 0, width, height, 0, 0, width, height, pixels,
                      reinterpret_cast<BITMAPINFO*>(d.info.data()), DIB_RGB_COLORS, SRCCOPY);
      result = ::CloseMetaFile(mf);
    }
    ::DeleteDC(memory);
    ::DeleteObject(bmp);
    return result;
  }
  if (info.nType == PAN_KIND_VECTOR) {
    HDC mf = ::CreateMetaFileA(nullptr);
    if (!mf) return nullptr;
    PAN_CtlRenderOptions ro = RenderOptions(mf, range, 0, RECT{0, 0, width, height});
    ::SendMessage(m_hControl, PAN_CTLM_RENDERONTODC, 0, (LPARAM)&ro);
    return ::CloseMetaFile(mf);
  }
  return nullptr;
}

bool CSymbolImporter::AddSymbolFromControl(SymInfoRecord& record, std::u16string& storage) {
  if (!storage.empty() && m_pLibrary->IsSymbolInGroup(storage, "")) return false;
  PAN_CtlFileInfo info{};
  ::SendMessage(m_hControl, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  if (info.nType != PAN_KIND_RASTER && info.nType != PAN_KIND_VECTOR) return false;
  std::vector<BYTE> bitmap, metafile;
  RenderBitmap(SIZE{50, 50}, bitmap);
  if (record.szGroup[0]) {
    if (HMETAFILE mf = RenderMetafile(SIZE{256, 256})) {
      UINT size = ::GetMetaFileBitsEx(mf, 0, nullptr);
      metafile.resize(size);
      if (size) ::GetMetaFileBitsEx(mf, size, metafile.data());
      ::DeleteMetaFile(mf);
    }
  }
  return m_pLibrary->AddSymbol(record, storage, bitmap, metafile);
}

int CSymbolImporter::ImportFile(const std::string& path, const std::string& name, const std::string& description,
                                const std::u16string& storage, const std::u16string& group) {
  if (path.empty() || !m_pLibrary || !m_pLibrary->IsOpen()) return 0;
  ::SendMessage(m_hControl, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)path.c_str());
  PAN_CtlFileInfo info{};
  ::SendMessage(m_hControl, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  if (info.nType != PAN_KIND_RASTER && info.nType != PAN_KIND_VECTOR) {
    ::SendMessage(m_hControl, PAN_CTLM_SETFILE, 0xFFFF, 0);
    return -1;
  }
  ::SendMessage(m_hControl, PAN_CTLM_PAINT, 0, 0);

  // Take over an earlier import of the file. Its symbols are deleted with
  // the commits held back, so that they come back whole when the new ones
  // cannot all be stored.
  std::string workingGroup = ole::Utf16ToUtf8(group);
  std::vector<SymInfoRecord> kept;
  std::vector<std::u16string> keptNames;
  std::string keptGroupName;
  const bool groupTaken = !workingGroup.empty() && m_pLibrary->GroupExists(group);
  const bool symbolTaken = !groupTaken && !storage.empty() && m_pLibrary->IsSymbolInGroup(storage, "");
  const bool reimport = groupTaken || symbolTaken;
  if (reimport) m_pLibrary->HoldCommits(true);
  if (groupTaken) {
    SymGroupRecord g;
    if (m_pLibrary->ReadGroupInfo(group, g)) keptGroupName = Get(g.szName);
    int count = m_pLibrary->CountSymbols(workingGroup);
    std::u16string n;
    for (int i = 0; i < count && !Stop(); ++i) {
      if (!m_pLibrary->NextSymbol(i > 0, workingGroup, n)) break;
      SymInfoRecord r;
      if (m_pLibrary->ReadSymbolInfo(n, r)) {
        kept.push_back(r);
        keptNames.push_back(n);
      }
    }
    m_pLibrary->DeleteGroup(workingGroup);
  } else if (symbolTaken) {
    SymInfoRecord r;
    if (m_pLibrary->ReadSymbolInfo(storage, r)) {
      kept.push_back(r);
      keptNames.push_back(storage);
    }
    m_pLibrary->DeleteSymbol(storage, true);
  }

  const int64_t sourceTime = ModifiedTime(path.c_str());
  std::vector<PAN_BLOCK> blocks;
  bool cells = false;
  int count;
  if (info.nType == PAN_KIND_VECTOR) {
    GetBlocks(blocks);
    cells = strncasecmp(info.szDesc, kCellLibrary, sizeof info.szDesc) == 0;
    count = cells ? int(blocks.size()) : int(blocks.size()) + 1;
  } else {
    count = GetPageCount();
  }

  bool stored = true;
  if (count > 1) {
    SymGroupRecord g{};
    Put(g.szSource, path);
    Put(g.szName, !keptGroupName.empty() ? keptGroupName : BaseName(path));
    g.tSource = sourceTime;
    std::u16string groupStorage = ole::Utf8ToUtf16(workingGroup);
    if ((!workingGroup.empty() && m_pLibrary->GroupExists(groupStorage)) || !m_pLibrary->CreateGroup(g, groupStorage)) {
      workingGroup.clear();
      stored = false;
    } else {
      workingGroup = ole::Utf16ToUtf8(groupStorage);
    }
  } else {
    workingGroup.clear();
  }

  int done = 0;
  for (int i = 0; i < count; ++i) {
    if (Stop()) break;
    SymInfoRecord r = size_t(i) < kept.size() ? kept[size_t(i)] : SymInfoRecord{};
    Put(r.szSource, path);
    if (!r.szName[0]) {
      std::string n = name.empty() ? BaseName(path) : name;
      if (count > 1) n += std::to_string(i + 1);
      Put(r.szName, n);
    }
    if (!r.szDescription[0] && !description.empty()) Put(r.szDescription, description);
    r.tSource = sourceTime;
    Put(r.szGroup, workingGroup);
    std::u16string n = size_t(i) < keptNames.size() ? keptNames[size_t(i)] : std::u16string();
    if (info.nType == PAN_KIND_RASTER) {
      ::SendMessage(m_hControl, PAN_CTLM_SETPAGE, WPARAM(i + 1), 0);
    } else {
      if (cells) {
        if (i >= int(blocks.size())) break;
        if (blocks[size_t(i)].szName[0]) Put(r.szName, Get(blocks[size_t(i)].szName));
        ::SendMessage(m_hControl, PAN_CTLM_SETBLOCK, WPARAM(i + 1), 0);
      } else {
        if (i > int(blocks.size())) break;
        if (i > 0 && blocks[size_t(i - 1)].szName[0]) Put(r.szName, Get(blocks[size_t(i - 1)].szName));
        ::SendMessage(m_hControl, PAN_CTLM_SETBLOCK, WPARAM(i), 0);
      }
      ::SendMessage(m_hControl, PAN_CTLM_REGEN, 8, 0);
    }
    if (AddSymbolFromControl(r, n)) ++done;
    else stored = false;
  }
  if (info.nType == PAN_KIND_VECTOR && !blocks.empty()) ::SendMessage(m_hControl, PAN_CTLM_SETBLOCK, 0, 0);
  ::SendMessage(m_hControl, PAN_CTLM_SETFILE, 0xFFFF, 0);

  if (reimport) {
    m_pLibrary->HoldCommits(false);
    if (stored && done == count) {
      m_pLibrary->Commit();
    } else {
      m_pLibrary->Revert();
      return 0;
    }
  }
  return 1;
}

int CSymbolImporter::ImportFile(const char* path, const char* name, const char* description, const char* storage,
                                const char* group) {
  if (!path) return 0;
  return ImportFile(path, name ? name : "", description ? description : "",
                    ole::Utf8ToUtf16(storage ? storage : ""), ole::Utf8ToUtf16(group ? group : ""));
}

bool CSymbolImporter::ReimportSymbol(const SymInfoRecord& record, const std::u16string& storage) {
  return ImportFile(Get(record.szSource), "", "", storage, ole::Utf8ToUtf16(Get(record.szGroup))) == 1;
}

bool CSymbolImporter::SourceChanged(const SymInfoRecord& record) {
  struct stat st;
  return ::stat(record.szSource, &st) == 0 && int64_t(st.st_mtime) > record.tSource;
}

bool CSymbolImporter::RefreshChanged() {
  std::map<std::string, std::pair<SymInfoRecord, std::u16string>> groups;
  std::vector<std::pair<SymInfoRecord, std::u16string>> single;
  const int count = m_pLibrary->CountSymbols("");
  std::u16string n;
  for (int i = 0; i < count; ++i) {
    if (!m_pLibrary->NextSymbol(i > 0, "", n)) break;
    SymInfoRecord r;
    if (!m_pLibrary->ReadSymbolInfo(n, r) || !SourceChanged(r)) continue;
    if (r.szGroup[0]) groups.emplace(Get(r.szGroup), std::make_pair(r, n));
    else single.emplace_back(r, n);
  }
  for (const auto& [group, entry] : groups) ReimportSymbol(entry.first, entry.second);
  for (const auto& entry : single) ReimportSymbol(entry.first, entry.second);
  return true;
}

bool CSymbolImporter::AllSourcesCurrent() {
  const int count = m_pLibrary->CountSymbols("");
  std::u16string n;
  for (int i = 0; i < count; ++i) {
    if (!m_pLibrary->NextSymbol(i > 0, "", n)) return false;
    SymInfoRecord r;
    if (!m_pLibrary->ReadSymbolInfo(n, r) || SourceChanged(r)) return false;
  }
  return true;
}
