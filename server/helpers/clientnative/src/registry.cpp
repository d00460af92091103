// Registry reads of the Java client over the registry stand-in, through a
// table of the keys it opened.
#include "registry.h"

#include <cstring>
#include <map>
#include <mutex>

namespace jniprint {

namespace {

// Guards the table and g_nextKey. It is held for table work alone and released around
// RegOpenKeyExA and RegCloseKey.
std::mutex g_keysMu;
std::map<int, HKEY>& keys() {
  // Allocated once and not freed, so the table outlives static destruction at exit.
  static auto* table = new std::map<int, HKEY>;
  return *table;
}
int g_nextKey = 1;

// Java passes roots as negative ints: HKEY_CURRENT_USER, 0x80000001, arrives as -2147483647.
bool IsRoot(int key) { return (UINT)key >= 0x80000000u && (UINT)key <= 0x80000006u; }

HKEY Resolve(int key) {
  // Going through LONG extends the sign, which is how 64-bit Windows headers define the roots.
  if (IsRoot(key)) return (HKEY)(ULONG_PTR)(LONG)key;
  std::lock_guard<std::mutex> lock(g_keysMu);
  auto it = keys().find(key);
  return it == keys().end() ? nullptr : it->second;
}

}  // namespace

std::string NameOf(const char* bytes, size_t length) { return std::string(bytes, strnlen(bytes, length)); }

LONG OpenKey(int key, const char* subKey, REGSAM access, int* opened) {
  *opened = 0;
  HKEY parent = Resolve(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  HKEY result = nullptr;
  LONG r = RegOpenKeyExA(parent, subKey, 0, access, &result);
  if (r != ERROR_SUCCESS) return r;
  // Ids still in the table are skipped, and the positive range keeps an id distinct from a root
  // and from 0.
  std::lock_guard<std::mutex> lock(g_keysMu);
  while (keys().count(g_nextKey) || g_nextKey <= 0) g_nextKey = g_nextKey <= 0 ? 1 : g_nextKey + 1;
  *opened = g_nextKey++;
  keys()[*opened] = result;
  return ERROR_SUCCESS;
}

LONG CloseKey(int key) {
  if (IsRoot(key)) return RegCloseKey((HKEY)(ULONG_PTR)(LONG)key);
  HKEY handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_keysMu);
    auto it = keys().find(key);
    if (it == keys().end()) return ERROR_INVALID_HANDLE;
    handle = it->second;
    // Taken out before the handle is closed, so another thread cannot look up a dying handle.
    keys().erase(it);
  }
  return RegCloseKey(handle);
}

std::optional<std::vector<BYTE>> QueryText(int key, const char* valueName) {
  HKEY handle = Resolve(key);
  if (!handle) return std::nullopt;
  std::vector<BYTE> buffer(4096);
  // Capacity going in, byte count coming out; a longer value makes the query fail.
  DWORD type = 0, size = (DWORD)buffer.size();
  if (RegQueryValueExA(handle, valueName, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS || !size ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  buffer.resize(size);
  return buffer;
}

}  // namespace jniprint
