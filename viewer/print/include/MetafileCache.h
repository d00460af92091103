// The streaming-metafile cache: which documents may be cached, the cache file
// of a document, finding a current one, writing one, and keeping the cache
// folder under its size limit. Settings come from [Metafiles] of the INI file
// given to InitMetafileSettings.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <cstdint>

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
// The format test on the record, or on the window's own file information
// when there is none; then the engine's METAFILE_CACHING. Non-zero: excluded.
int IsDocExcludedFromMetafileCache(HWND control, const PAN_CtlFileInfo* info);

// [Metafiles] Folder, or empty.
CString GetMetafileFolder();
// [Metafiles] ControlSize in megabytes; 0: no limit.
long GetMetafileCacheLimit();
// "<Folder>/<SHA-1>_<MD5>.mtf" of the lower-cased document path (digests in
// lower-case hexadecimal); empty when no folder is set.
CString GetMetafileCachePath(LPCSTR documentPath);

// True when the file is a streaming metafile of this system.
BOOL IsStreamingMetafile(LPCSTR path, HWND control);
// 1 when the metafile was made of this document as it is now.
int IsCachedMetafileCurrent(HWND control, LPCSTR documentPath, LPCSTR metafilePath);
// True, with the cache file's name, when a current metafile of the document
// is in the cache; the name is left alone otherwise.
BOOL FindCachedMetafile(HWND control, LPCSTR documentPath, CString& metafilePath);
// Writes the streaming metafile of the document the engine window shows:
// 1 written, -1 when it could not be (nothing is left at the path then).
int WriteStreamingMetafile(HWND control, LPCSTR metafilePath);

// One file of the cache: path, size in kilobytes, last write (two halves of
// a 64-bit time).
struct FILE_ITEM_T {
  CString strPath;
  uint64_t nSizeKB = 0;
  DWORD dwTimeLow = 0;
  DWORD dwTimeHigh = 0;
};
// The ten oldest files of the folder seen so far, oldest first.
constexpr int kMetafileTrimBatch = 10;
typedef CArray<FILE_ITEM_T, FILE_ITEM_T&> CMetafileItemArray;

// Applies ControlSize to Folder.
void TrimMetafileCache();
// Deletes the oldest metafiles of the folder, quietly, until less than the
// limit (megabytes) remain; nothing for an empty folder name or limit 0.
void TrimMetafileFolder(LPCSTR folder, long limitMB);
// Collects the oldest files into the list; the folder's total in megabytes.
uint64_t ScanMetafileCache(LPCSTR folder, CMetafileItemArray& items);
void CollectOldestMetafile(LPCSTR folder, const FILE_ITEM_T& found, CMetafileItemArray& items);
