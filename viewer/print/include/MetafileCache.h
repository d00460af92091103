// Which documents may go into the streaming-metafile cache.
#pragma once

#include <ctlbase.h>

// 0 when a document of this kind, hint word and format name may be cached:
// vector and text documents that want no password, except unknown formats,
// ASCII text, PostScript and (unless [Metafiles] WriteEnabledPDF) PDF.
int IsFormatExcludedFromMetafileCache(int kind, DWORD hints, LPCSTR formatName);
// The same test on a file-information record; 1 for none.
int IsExcludedFromMetafileCache(const PAN_CtlFileInfo* info);
// True when the engine window reports its METAFILE_CACHING global attribute
// as false; false when it reports true, reports nothing or fails. Asked
// through the window's wrapper when it has one.
BOOL IsControlMetafileCachingOff(HWND control);
