/*
 * Keeps the data of a thumbnail and converts it for the host: file times are packed into integers,
 * sizes become text, and strings are cut to fit fixed buffers. Each item owns its global image
 * blocks, so Clone duplicates them, while ToItemInfo only lends the handles. The cache in turn
 * owns the objects in its list and deletes them when cleared or destroyed.
 */
#include "thumbnail.h"

#include <cstring>

namespace thumb {

namespace {

// Cuts by bytes and always terminates. size must be at least 1, or size - 1 wraps around.
void CopyText(char* out, size_t size, const std::string& s) {
  size_t n = std::min(size - 1, s.size());
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

struct tm LocalTime(time_t t) {
  if (t < 0) t = 0;
  struct tm out {};
  localtime_r(&t, &out);
  return out;
}

}  // namespace

// Year, month and day go from high bits to low, so packed dates compare in calendar order: 5 March
// 2024 becomes 0x07E80305.
uint32_t PackDateWord(time_t t) {
  struct tm v = LocalTime(t);
  return uint32_t(v.tm_year + 1900) << 16 | uint32_t(v.tm_mon + 1) << 8 | uint32_t(v.tm_mday);
}

// Same ordering idea as the date word: 13:05:09 becomes 0x0D0509.
uint32_t PackTimeWord(time_t t) {
  struct tm v = LocalTime(t);
  return uint32_t(v.tm_hour) << 16 | uint32_t(v.tm_min) << 8 | uint32_t(v.tm_sec);
}

HGLOBAL CopyGlobal(HGLOBAL h) {
  if (!h) return nullptr;
  SIZE_T n = GlobalSize(h);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n);
  if (!copy) return nullptr;
  void* src = GlobalLock(h);
  void* dst = GlobalLock(copy);
  if (src && dst) std::memcpy(dst, src, n);
  GlobalUnlock(copy);
  GlobalUnlock(h);
  return copy;
}

CThumbnail::~CThumbnail() { FreeImages(); }

void CThumbnail::FreeImages() {
  for (HGLOBAL& h : images) {
    if (h) GlobalFree(h);
    // Nulling the handle lets Reset and the destructor both come through here without a double
    // free.
    h = nullptr;
  }
}

void CThumbnail::Reset() {
  std::memset(&fileInfo, 0, sizeof fileInfo);
  name.clear();
  path.clear();
  text.clear();
  codePage.clear();
  FreeImages();
  date = time = size = 0;
  mask = 0;
  icon = 0;
  std::memset(key, 0, sizeof key);
}

// The caller owns the result. Its images are separate blocks, so either item can be destroyed
// first.
CCacheObject* CThumbnail::Clone() const {
  auto* c = new CThumbnail;
  c->typeKey = typeKey;
  c->name = name;
  c->date = date;
  c->time = time;
  c->size = size;
  c->folder = folder;
  c->fileInfo = fileInfo;
  c->path = path;
  c->text = text;
  c->codePage = codePage;
  for (int i = 0; i < kImageSlots; ++i) c->images[i] = CopyGlobal(images[i]);
  c->mask = mask;
  c->icon = icon;
  std::memcpy(c->key, key, sizeof key);
  return c;
}

// key may fill all its bytes without a terminator, hence the bounded length.
CString CThumbnail::GetKey() const { return CString(key, int(strnlen(key, sizeof key))); }

void CThumbnail::ToItemInfo(THUMB_ItemInfo& info) const {
  std::memset(&info, 0, sizeof info);
  info.nFolder = int32_t(folder);
  CopyText(info.szName, sizeof info.szName, name);
  CopyText(info.szPath, sizeof info.szPath, path);
  CopyText(info.szText, sizeof info.szText, text);
  CopyText(info.szCodePage, sizeof info.szCodePage, codePage);
  CopyText(info.szFormat, sizeof info.szFormat,
           std::string(fileInfo.szDesc, strnlen(fileInfo.szDesc, sizeof fileInfo.szDesc)));
  info.hImage32 = images[0];
  info.hImage64 = images[1];
  info.hImage128 = images[2];
  info.nDate = date;
  info.nTime = time;
  info.nSize = size;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string SizeText(uint32_t size) {
  char buf[40];
  // Units are decimal and fractions are dropped: 12345678 gives t = 12 and u = 345, so "12,345
  // Kb".
  uint32_t t = size / 1000000, u = size % 1000000 / 1000;
  if (t > 0)
    snprintf(buf, sizeof buf, "%u,%03u Kb", t, u);
  else if (u > 0)
    snprintf(buf, sizeof buf, "%u Kb", u);
  else
    snprintf(buf, sizeof buf, "%u byte%s", size, size > 1 && size < 1000 ? "s" : "");
  return buf;
}

CCache::CCache(const char* name, int capacity) : m_name(name), m_capacity(capacity < 1 ? 1 : capacity) {}

CCache::~CCache() { Clear(); }

void CCache::Clear() {
  // The list is what frees the objects; the map's RemoveAll below only forgets its pointers. An
  // object must therefore be in the list exactly once.
  for (POSITION p = m_list.GetHeadPosition(); p;) delete m_list.GetNext(p);
  m_list.RemoveAll();
  RemoveAll();
  m_hits = m_misses = m_adds = m_drops = 0;
}

}  // namespace thumb
