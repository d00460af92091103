// Which documents may go into the streaming-metafile cache: the format test and
// the engine's own say (METAFILE_CACHING).
#include <DOLVControl.h>
#include <MetafileCache.h>
#include <StreamGenLink.h>
#include <viewcore/globalattrib.h>

#include <cstring>

int IsFormatExcludedFromMetafileCache(int kind, DWORD hints, LPCSTR formatName) {
  if (kind != PAN_KIND_VECTOR && kind != PAN_KIND_DOCUMENT) return 1;
  if (hints & 0x80000000u) return 1;
  const char* name = formatName ? formatName : "";
  for (const char* prefix : {"Unknown Format", "ASCII Text", "PostScript"})
    if (strncmp(name, prefix, strlen(prefix)) == 0) return 1;
  if (strncmp(name, "Adobe PDF", 9) == 0 && !IsPdfMetafileWriteEnabled()) return 1;
  return 0;
}

int IsExcludedFromMetafileCache(const PAN_CtlFileInfo* info) {
  if (!info) return 1;
  return IsFormatExcludedFromMetafileCache(info->nType, info->dwHints, info->szDesc);
}

BOOL IsControlMetafileCachingOff(HWND control) {
  if (!control || !::IsWindow(control)) return FALSE;
  CPanGlobalAttributeQuery query(METAFILE_CACHING);
  if (auto* wrapper = dynamic_cast<CDOLVControl*>(CWnd::FromHandlePermanent(control))) {
    try {
      wrapper->GetGlobalAttributeInfo(&query);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      return FALSE;  // the process-wide exception object is never deleted
    }
  } else {
    ::SendMessageA(control, PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_GLOBAL, reinterpret_cast<LPARAM>(&query));
  }
  const bool* caching = boost::any_cast<bool>(&query.Value());
  return caching && !*caching ? TRUE : FALSE;
}

int IsDocExcludedFromMetafileCache(HWND control, const PAN_CtlFileInfo* info) {
  PAN_CtlFileInfo own{};
  if (!info) {
    if (!control || !::IsWindow(control)) return 1;
    if (::SendMessageA(control, PAN_CTLM_GETFILE, 0, reinterpret_cast<LPARAM>(&own)) != 0 || !own.szFile[0]) return 1;
    info = &own;
  }
  if (IsExcludedFromMetafileCache(info)) return 1;
  return IsControlMetafileCachingOff(control) ? 1 : 0;
}
