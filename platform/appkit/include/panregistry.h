// A registry key opened by path, with its values and the removal of
// everything below it.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CPanRegistry {
 public:
  CPanRegistry() = default;
  ~CPanRegistry();
  CPanRegistry(const CPanRegistry&) = delete;
  CPanRegistry& operator=(const CPanRegistry&) = delete;

  // Opens root\path (creating it with `create`); closes any key held before.
  BOOL OpenKey(HKEY root, LPCSTR path, BOOL create = FALSE);
  void Close();
  BOOL IsOpen() const { return m_hKey != nullptr; }
  HKEY GetKey() const { return m_hKey; }
  // FALSE when the value is missing or of another type.
  BOOL GetValue(LPCSTR name, CString& value) const;
  BOOL GetValue(LPCSTR name, DWORD& value) const;
  BOOL SetValue(LPCSTR name, LPCSTR value);
  BOOL SetValue(LPCSTR name, DWORD value);
  // Deletes every subkey (with its subkeys) of the open key; its own values
  // stay. TRUE when none is left.
  BOOL DelNodeChildren();

 private:
  HKEY m_hKey = nullptr;
};
