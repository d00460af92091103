// The streaming-metafile cache's files: names from digests of the document
// path, finding a current metafile, writing one through the metafile
// manager, and trimming the folder oldest first.
#include <MetafileCache.h>
#include <StreamGenLink.h>
#include <UserResLocate.h>
#include <baseio.h>
#include <metamgr.h>
#include <ole2.h>

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Hex(const uint8_t* digest, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[digest[i] >> 4];
    s += kDigits[digest[i] & 15];
  }
  return s;
}

std::u16string Utf16(LPCSTR text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 1), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

CString Setting(LPCSTR key, LPCSTR fallback) {
  CString ini = GetMetafileIniPath();
  if (ini.IsEmpty()) return fallback;
  char buffer[MAX_PATH] = {};
  ::GetPrivateProfileStringA("Metafiles", key, fallback, buffer, sizeof buffer, ini);
  return buffer;
}

// Opens a metafile for reading, others kept from writing it; null when it
// cannot be opened.
IStorage* OpenForReading(LPCSTR path) {
  IStorage* stg = nullptr;
  std::u16string name = Utf16(path);
  if (FAILED(StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg))) return nullptr;
  return stg;
}

}  // namespace

CString GetMetafileFolder() { return Setting("Folder", ""); }

long GetMetafileCacheLimit() {
  CString size = Setting("ControlSize", "0");
  return size.IsEmpty() ? 0 : std::atol(size);
}

CString GetMetafileCachePath(LPCSTR documentPath) {
  CString folder = GetMetafileFolder();
  if (folder.IsEmpty() || !documentPath) return CString();
  CString lower(documentPath);
  lower.MakeLower();
  std::string text(lower);
  uint8_t sha[SHA1_DIGEST_SIZE], md5[MD5_DIGEST_SIZE];
  sha1_ctx s;
  sha1_init(&s);
  sha1_update(&s, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  sha1_digest(&s, sizeof sha, sha);
  md5_ctx m;
  md5_init(&m);
  md5_update(&m, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  md5_digest(&m, sizeof md5, md5);
  std::string dir(folder);
  std::replace(dir.begin(), dir.end(), '\\', '/');
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return CString((dir + "/" + Hex(sha, sizeof sha) + "_" + Hex(md5, sizeof md5) + ".mtf").c_str());
}

BOOL IsStreamingMetafile(LPCSTR path, HWND control) {
  if (!path || !*path) return FALSE;
  IStorage* stg = OpenForReading(path);
  if (!stg) return FALSE;
  BOOL yes;
  {
    CMetafileManager manager(stg, control);
    yes = manager.IsZephMetafile();
  }
  stg->Release();
  return yes;
}

int IsCachedMetafileCurrent(HWND control, LPCSTR documentPath, LPCSTR metafilePath) {
  if (!documentPath || !metafilePath) return 0;
  IStorage* stg = OpenForReading(metafilePath);
  if (!stg) return 0;
  int current = 0;
  {
    CMetafileManager manager(stg, control);
    if (manager.IsZephMetafile()) {
      CUserResLocate locator(GetMetafileIniPath());
      const zeph::PAN_CtlSetFile* request = nullptr;
      zeph::PAN_CtlSetFile plain{};
      if (CUserResLocate::IsLoaded()) {
        request = locator.PrepareFile(documentPath);
      } else {
        std::u16string path = Utf16(documentPath);
        if (path.size() < std::size(plain.szFile)) {
          std::copy(path.begin(), path.end(), plain.szFile);
          request = &plain;
        }
      }
      current = request && manager.IsValid(31, request) ? 1 : 0;
    }
  }
  stg->Release();
  return current;
}

BOOL FindCachedMetafile(HWND control, LPCSTR documentPath, CString& metafilePath) {
  CString name = GetMetafileCachePath(documentPath);
  std::error_code ec;
  if (name.IsEmpty() || !fs::is_regular_file(std::string(name), ec)) return FALSE;
  if (!IsCachedMetafileCurrent(control, documentPath, name)) return FALSE;
  metafilePath = name;
  return TRUE;
}

int WriteStreamingMetafile(HWND control, LPCSTR metafilePath) {
  if (!control || !metafilePath || !*metafilePath) return -1;
  // Written beside the cache file and renamed into place, so that a reader
  // never sees half a metafile.
  std::string target(metafilePath);
  std::string temp = target + "." + std::to_string(getpid()) + ".tmp";
  IStorage* stg = nullptr;
  std::u16string name = Utf16(temp.c_str());
  if (FAILED(StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stg)) || !stg)
    return -1;
  long limit = GetMetafileCacheLimit();
  if (limit != 0) TrimMetafileCache();
  bool written;
  {
    CMetafileManager manager(stg);
    tagMetafileFormatSettings settings;
    manager.GetFormatSettings(settings);
    settings.nWord[1] &= ~DWORD(0xFF);
    settings.nWord[2] = 0;
    settings.nWord[5] = 12;
    for (int word : {6, 7, 8, 13, 14}) settings.nWord[word] = 1;
    CString ini = GetMetafileIniPath();
    int schema3D = ini.IsEmpty() ? 0 : ::GetPrivateProfileIntA("Metafiles", "Enable3DStreamingSchema", 0, ini);
    settings.nWord[15] = schema3D == 0 ? 1 : 0;
    manager.SetFormatSettings(settings);
    ::SendMessageA(control, PAN_CTLM_PAINT, 1, 0);
    PAN_ClearCtlErrorCode();
    LRESULT r = ::SendMessageA(control, PAN_CTLM_SAVEMETAFILE, 0,
                               reinterpret_cast<LPARAM>(static_cast<IPanMetafileSink*>(&manager)));
    written = r == 0 && PAN_GetCtlErrorCode() == 0;
  }
  stg->Release();
  std::error_code ec;
  if (!written || (fs::rename(temp, target, ec), ec)) {
    fs::remove(temp, ec);
    return -1;
  }
  if (limit != 0) TrimMetafileCache();
  return 1;
}

void CollectOldestMetafile(LPCSTR, const FILE_ITEM_T& found, CMetafileItemArray& items) {
  auto later = [&](const FILE_ITEM_T& item) {
    return item.dwTimeHigh > found.dwTimeHigh || (item.dwTimeHigh == found.dwTimeHigh && item.dwTimeLow > found.dwTimeLow);
  };
  FILE_ITEM_T copy = found;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    if (later(items[i])) {
      items.InsertAt(i, copy);
      if (items.GetSize() > kMetafileTrimBatch) items.RemoveAt(kMetafileTrimBatch);
      return;
    }
  }
  if (items.GetSize() < kMetafileTrimBatch) items.Add(copy);
}

uint64_t ScanMetafileCache(LPCSTR folder, CMetafileItemArray& items) {
  items.RemoveAll();
  uint64_t total = 0;  // bytes: folders of 4 GB and more are summed whole
  std::error_code ec;
  fs::directory_iterator it(folder ? folder : "", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code fe;
    if (entry.path().extension() != ".mtf" || !entry.is_regular_file(fe)) continue;
    uint64_t size = entry.file_size(fe);
    if (fe) continue;
    auto time = entry.last_write_time(fe);
    if (fe) continue;
    uint64_t stamp = uint64_t(time.time_since_epoch().count());
    FILE_ITEM_T item;
    item.strPath = entry.path().string().c_str();
    item.nSizeKB = size >> 10;
    item.dwTimeLow = DWORD(stamp);
    item.dwTimeHigh = DWORD(stamp >> 32);
    CollectOldestMetafile(folder, item, items);
    total += size;
  }
  return total >> 20;
}

void TrimMetafileFolder(LPCSTR folder, long limitMB) {
  if (!folder || !*folder || limitMB <= 0) return;
  uint64_t limit = uint64_t(limitMB);
  CMetafileItemArray items;
  uint64_t total = ScanMetafileCache(folder, items);
  while (total > limit && items.GetSize() > 0) {
    uint64_t freedKB = 0;
    bool deleted = false, done = false;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
      // Each file is named to the user before it goes.
      CString erasing = CString("ERASING: ") + items[i].strPath;
      ::MessageBoxA(nullptr, erasing, "", MB_OK);
      if (PanUnlink(items[i].strPath) == 0) {
        deleted = true;
        freedKB += items[i].nSizeKB;
      }
      uint64_t freedMB = freedKB / 1024;
      if (freedMB >= total || total - freedMB < limit) {
        done = true;
        break;
      }
    }
    // Files that cannot be deleted would be found again and again.
    if (done || !deleted) break;
    total = ScanMetafileCache(folder, items);
  }
}

void TrimMetafileCache() {
  CString folder = GetMetafileFolder();
  TrimMetafileFolder(folder, GetMetafileCacheLimit());
}
