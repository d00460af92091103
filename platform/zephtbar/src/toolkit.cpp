// The toolbar toolkit's process state: started or not, shared palette or not.
#include <zephtbar.h>

#include <atomic>

namespace {
std::atomic<bool> g_ready{false};
std::atomic<bool> g_sharedPalette{true};
}  // namespace

BOOL InitToolbarToolkit() {
  g_ready = true;
  return TRUE;
}

BOOL IsToolbarToolkitReady() { return g_ready ? TRUE : FALSE; }

void CXPalette::DisableSharedPaletteUse() { g_sharedPalette = false; }

BOOL CXPalette::IsSharedPaletteUsed() { return g_sharedPalette ? TRUE : FALSE; }
