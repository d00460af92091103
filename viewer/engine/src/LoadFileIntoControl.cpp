// Opening a file in an engine window from its streaming metafile, when it is
// one or the metafile cache holds one for it.
#include <cstring>
#include <filesystem>
#include <string>

#include "DOLVControl.h"
#include "StreamingMetafile.h"

namespace {
StreamingMetafileServices g_services;
}

void SetStreamingMetafileServices(const StreamingMetafileServices& services) { g_services = services; }

BOOL ResolveStreamingMetafile(LPCSTR path, std::string& file) {
  file = path ? path : "";
  if (!path) return FALSE;
  CWinApp* app = AfxGetApp();
  bool enabled = g_services.isCacheEnabled ? g_services.isCacheEnabled() != 0
                                           : app && app->GetProfileInt("Metafiles", "Enabled", 0) != 0;
  if (enabled && g_services.findCachedMetafile) {
    std::string cached;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && g_services.findCachedMetafile(file.c_str(), cached)) file = cached;
  }
  return g_services.isStreamingMetafile && g_services.isStreamingMetafile(file.c_str());
}

int LoadFileIntoControl(HWND hwnd, LPCSTR path) {
  std::string file;
  if (!ResolveStreamingMetafile(path, file)) return 0;

  PAN_CtlSetMetafile record;
  std::memset(&record, 0, sizeof record);
  // The whole path or nothing: a cut path would open another file.
  int n = MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, nullptr, 0);
  if (n <= 0 || n > int(std::size(record.szFile))) ThrowDOLVException(PAN_ERR_PATHTOOLONG);
  MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, record.szFile, n);
  return ::SendMessageA(hwnd, PAN_CTLM_SETMETAFILE, 0, reinterpret_cast<LPARAM>(&record)) == 0 ? 1 : 0;
}
