#include <MetafileCache.h>
#include <StreamGenLink.h>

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
