// The registry side of control setup: pair lists, associating and taking
// back MIME types and extensions, the category test and control files.
#include <baseio.h>
#include <uilang.h>
#include <windows.h>

#include <cstring>

#include "nyxxsetup.h"

namespace nyxxsetup {

const char* const kViewerClassId = "{6A1E0D54-3B7C-4D8E-9F21-5C0B7A4E3D10}";

const Category kCategories[kCategoryCount] = {
    {"CAD", 1002, "D_SELECT_DIALOG_CAD", 1, 2, "IDS_DESC_CAD"},
    {"VG", 1005, "D_SELECT_DIALOG_VG", 3, 4, "IDS_DESC_VG"},
    {"RS", 1006, "D_SELECT_DIALOG_RS", 5, 6, "IDS_DESC_RS"},
    {"SM", 1007, "D_SELECT_DIALOG_SM", 7, 8, "IDS_DESC_SM"},
    {"PDF", 1008, "D_SELECT_DIALOG_PDF", 9, 10, "IDS_DESC_PDF"},
    {"DS", 1009, "D_SELECT_DIALOG_DS", 11, 12, "IDS_DESC_DS"},
    {"WP", 1010, "D_SELECT_DIALOG_WP", 13, 14, "IDS_DESC_WP"},
    {"MSO", 1011, "D_SELECT_DIALOG_MSO", 15, 16, "IDS_DESC_MSO"}};

namespace {

const std::string kMimeBase = "MIME\\DataBase\\Content Type\\";

// A text value as REG_SZ, its terminating zero included.
LONG SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

// A text value of at most 1023 bytes; false when it cannot be read.
bool GetText(HKEY key, const char* name, std::string& text) {
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  text = buffer;
  return true;
}

// Deletes the key when it holds no subkey and exactly `values` values, else
// only the value `name`.
void DeleteKeyOrValue(const std::string& path, HKEY key, const char* name, DWORD values) {
  DWORD subkeys = 0, count = 0;
  const bool known = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &count, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  if (known && subkeys == 0 && count == values) {
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
    return;
  }
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Pairs(const std::string& mimes, const std::string& exts) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t m = 0, e = 0;
  for (;;) {
    const size_t mb = mimes.find('|', m), eb = exts.find('|', e);
    if (mb == std::string::npos || eb == std::string::npos) break;
    out.emplace_back(mimes.substr(m, mb - m), exts.substr(e, eb - e));
    m = mb + 1;
    e = eb + 1;
  }
  return out;
}

bool Associate(const std::string& mimes, const std::string& exts) {
  for (const auto& [mime, ext] : Pairs(mimes, exts)) {
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, ("." + ext).c_str(), &key) != ERROR_SUCCESS) return false;
    LONG st = SetText(key, "Content Type", mime);
    RegCloseKey(key);
    if (st != ERROR_SUCCESS) return false;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, (kMimeBase + mime).c_str(), &key) != ERROR_SUCCESS) return false;
    st = SetText(key, "Extension", "." + ext);
    if (st == ERROR_SUCCESS) st = SetText(key, "CLSID", kViewerClassId);
    RegCloseKey(key);
    if (st != ERROR_SUCCESS) return false;
    HKEY control = nullptr, page = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kViewerClassId).c_str(), 0, KEY_ALL_ACCESS,
                      &control) != ERROR_SUCCESS)
      return false;
    st = RegCreateKeyA(control, ("EnableFullPage\\." + ext).c_str(), &page);
    if (st == ERROR_SUCCESS) RegCloseKey(page);
    RegCloseKey(control);
    if (st != ERROR_SUCCESS) return false;
  }
  return true;
}

void Dissociate(const std::string& mimes, const std::string& exts) {
  for (const auto& [mime, ext] : Pairs(mimes, exts)) {
    const std::string mimePath = kMimeBase + mime;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, mimePath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
    std::string clsid;
    if (!GetText(key, "CLSID", clsid) || clsid != kViewerClassId) {
      RegCloseKey(key);
      continue;
    }
    DeleteKeyOrValue(mimePath, key, "CLSID", 2);
    const std::string extPath = "." + ext;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
    std::string type;
    if (GetText(key, "Content Type", type) && type == mime) DeleteKeyOrValue(extPath, key, "Content Type", 1);
    else RegCloseKey(key);
  }
}

bool IsCategoryAssociated(int category) {
  CString mimes;
  if (category < 0 || category >= kCategoryCount || !mimes.LoadString(kCategories[category].mimeId)) return false;
  for (const auto& pair : Pairs((LPCSTR)mimes, (LPCSTR)mimes)) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (kMimeBase + pair.first).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      continue;
    std::string clsid;
    const bool ours = GetText(key, "CLSID", clsid) && clsid == kViewerClassId;
    RegCloseKey(key);
    if (ours) return true;
  }
  return false;
}

bool ReadCustomLists(std::string& mimes, std::string& exts) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + kViewerClassId + "\\CustomMimeTypes").c_str(), 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  std::string m, e;
  const bool ok = GetText(key, "MimeTypes", m) && GetText(key, "Extensions", e);
  RegCloseKey(key);
  if (ok) {
    mimes = m;
    exts = e;
  }
  return ok;
}

bool RegisterControl(const std::string& path, bool reg, CWnd* owner) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    char text[512] = {};
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text, nullptr))
      std::strcpy(text, "The specified module could not be found.");
    ::MessageBoxA(owner ? owner->m_hWnd : nullptr, text, CTranslationUtils::sTranslate("IDS_SORVANOX_SETUP"),
                  MB_OK | MB_ICONINFORMATION);
    return false;
  }
  using Entry = LONG (*)();
  auto entry = reinterpret_cast<Entry>(GetProcAddress(module, reg ? "DllRegisterServer" : "DllUnregisterServer"));
  const bool ok = entry && entry() == 0;
  FreeLibrary(module);
  return ok;
}

}  // namespace nyxxsetup
