// Registry key helper.
#include <panregistry.h>

#include <string>

CPanRegistry::~CPanRegistry() { Close(); }

void CPanRegistry::Close() {
  if (m_hKey) RegCloseKey(m_hKey);
  m_hKey = nullptr;
}

BOOL CPanRegistry::OpenKey(HKEY root, LPCSTR path, BOOL create) {
  Close();
  HKEY key = nullptr;
  LONG r = create ? RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                  : RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return FALSE;
  m_hKey = key;
  return TRUE;
}

BOOL CPanRegistry::GetValue(LPCSTR name, CString& value) const {
  DWORD type = 0, size = 0;
  if (!m_hKey || RegQueryValueExA(m_hKey, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return FALSE;
  std::string buf(size + 1, '\0');
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, (LPBYTE)buf.data(), &size) != ERROR_SUCCESS) return FALSE;
  value = buf.c_str();
  return TRUE;
}

BOOL CPanRegistry::GetValue(LPCSTR name, DWORD& value) const {
  DWORD type = 0, v = 0, size = sizeof v;
  if (!m_hKey || RegQueryValueExA(m_hKey, name, nullptr, &type, (LPBYTE)&v, &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return FALSE;
  value = v;
  return TRUE;
}

BOOL CPanRegistry::SetValue(LPCSTR name, LPCSTR value) {
  if (!m_hKey || !value) return FALSE;
  return RegSetValueExA(m_hKey, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1) == ERROR_SUCCESS;
}

BOOL CPanRegistry::SetValue(LPCSTR name, DWORD value) {
  if (!m_hKey) return FALSE;
  return RegSetValueExA(m_hKey, name, 0, REG_DWORD, (const BYTE*)&value, sizeof value) == ERROR_SUCCESS;
}

namespace {

LONG DeleteTree(HKEY parent, LPCSTR name) {
  HKEY key = nullptr;
  LONG r = RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) return r;
  for (;;) {
    char sub[256];
    DWORD n = sizeof sub;
    if (RegEnumKeyExA(key, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (DeleteTree(key, sub) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyA(parent, name);
}

}  // namespace

BOOL CPanRegistry::DelNodeChildren() {
  if (!m_hKey) return FALSE;
  for (;;) {
    char sub[256];
    DWORD n = sizeof sub;
    if (RegEnumKeyExA(m_hKey, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return TRUE;
    if (DeleteTree(m_hKey, sub) != ERROR_SUCCESS) return FALSE;
  }
}
