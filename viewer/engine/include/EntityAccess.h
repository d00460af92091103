// Entity access over one engine window: the part the engine-control wrapper
// owns and resets. The entity queries come with the entity tools.
#pragma once

#include <windows.h>

class CEntityAccess {
 public:
  explicit CEntityAccess(HWND hwndControl) : m_hWnd(hwndControl) {}
  virtual ~CEntityAccess() = default;

  HWND GetControlWindow() const { return m_hWnd; }
  // Drops the cached entity-type definitions; the next query reads them anew.
  virtual void ResetEntityDefinitions() { m_bHaveDefinitions = FALSE; ++m_nResets; }
  // The page the cached definitions belong to (-1: none cached).
  virtual int GetDefinitionPage() const { return -1; }
  int GetResetCount() const { return m_nResets; }

 protected:
  HWND m_hWnd;
  BOOL m_bHaveDefinitions = FALSE;
  int m_nResets = 0;
};
