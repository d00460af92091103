// The thumbnail control library: a window that shows the files of one folder
// (or of a list file) as a scrolling grid of thumbnails, backed by a
// thumbnail database per folder. The host loads the library, creates a
// control, points it at a folder and drives it with the THUMB_CTLM_
// messages; the control reports to its owner with the THUMB_CTLN_
// notifications (sent, not posted). Messages answer 0 for success and 1 for
// failure unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

// ---- Window classes -----------------------------------------------------------
#define THUMB_TOPLEVEL_CLASS "VEREZORORODURI"  // made when no parent is given
#define THUMB_CHILD_CLASS "ZEPHCTHUMBCLASS"    // made as a child of the host's window

// ---- Style bits (THUMB_CTLM_GETSTYLE / THUMB_CTLM_SETSTYLE) -----------------
#define THUMB_STYLE_ROWS 0x20       // cells in rows across the window
#define THUMB_STYLE_SCROLL 0x40     // the grid scrolls vertically
#define THUMB_STYLE_KEYBOARD 0x100  // keyboard navigation

// ---- Control messages -----------------------------------------------------------
#define THUMB_CTLM_GETFOLDERCOUNT 1056    // l int32*: sections of the catalogue
#define THUMB_CTLM_GETFOLDERENTRY 1057    // w section (1-based), l THUMB_FolderEntry*
#define THUMB_CTLM_GETCOUNT 1058          // l int32*: items shown
#define THUMB_CTLM_SHOWFOLDER 1059        // w THUMB_SHOW_* flags, l folder or list-file path
#define THUMB_CTLM_GETITEM 1061           // w item (0-based; -n-1: item n with its images), l THUMB_ItemInfo*
#define THUMB_CTLM_GETITEMFILEINFO 1062   // w item, l PAN_CtlFileInfo* (568 bytes)
#define THUMB_CTLM_GETSTYLE 1063          // l uint32*
#define THUMB_CTLM_SETSTYLE 1064          // l the style
#define THUMB_CTLM_GETUSERWORD 1065       // l uint32*
#define THUMB_CTLM_SETUSERWORD 1066       // l the value
#define THUMB_CTLM_PAINTRECT 1069         // l RECT*
#define THUMB_CTLM_RENDERITEM 1071        // w item, l PAN_CtlRenderOptions*
#define THUMB_CTLM_GETROWPITCH 1072       // l int16*
#define THUMB_CTLM_GETCOLPITCH 1073       // l int16*
#define THUMB_CTLM_SIZE 1074              // l MAKELONG(width, height)
#define THUMB_CTLM_VSCROLL 1076           // w SB_ request, l thumb position (low 16 bits)
#define THUMB_CTLM_GETSELCOUNT 1077       // l int16*
#define THUMB_CTLM_GETSELRANGES 1078      // l THUMB_SelRanges*
#define THUMB_CTLM_SELECTRANGE 1079       // w low word non-zero: select, zero: clear; l THUMB_RangeRequest*
#define THUMB_CTLM_CLEARSELECTION 1080
#define THUMB_CTLM_GETFONT 1083           // l LOGFONTA*
#define THUMB_CTLM_SETFONT 1084           // l LOGFONTA*
#define THUMB_CTLM_CLIENTTODOC 1085       // l three doubles
#define THUMB_CTLM_DOCTOCLIENT 1086       // l one double (y)
#define THUMB_CTLM_GETITEMPOS 1087        // l THUMB_ItemPosRequest* -> pointer to two doubles or 0
#define THUMB_CTLM_HITTEST 1088           // w non-zero: twips; l three doubles -> item number or 0
#define THUMB_CTLM_GETEXTENTS 1089        // l six doubles
#define THUMB_CTLM_GETCOLOR 1091          // w low word 0: cell fill, else background; l COLORREF*
#define THUMB_CTLM_SETCOLOR 1092          // as THUMB_CTLM_GETCOLOR
#define THUMB_CTLM_DESTROY 1098           // releases the control; the owner destroys the window
#define THUMB_CTLM_GETCURRENT 1099        // l THUMB_Current*
#define THUMB_CTLM_SETCURRENT 1100        // l THUMB_Current*
#define THUMB_CTLM_GETGRIDSIZE 1101       // l three doubles: used columns, rows, 0
#define THUMB_CTLM_SORT 1102              // w THUMB_SORT_* key | THUMB_SORT_DESCENDING
#define THUMB_CTLM_REFRESH 1104           // w low word 0: whole folder, else the selection; l THUMB_REFRESH_*
#define THUMB_CTLM_ABORT 1105             // stops a running scan
#define THUMB_CTLM_GETPROPERTY 1106       // w THUMB_PROP_*, l int32* (or a buffer)
#define THUMB_CTLM_SETPROPERTY 1107       // w THUMB_PROP_*, l int32* (or the value itself)

// ---- Notifications to the owner (the notify window, else the parent) --------
#define THUMB_CTLN_OPENITEM 1108     // w item number (1-based), l THUMB_ItemInfo*
#define THUMB_CTLN_PROGRESS 1109     // w THUMB_PROGRESS_* or the n-th entry, l see below
#define THUMB_CTLN_SELCHANGED 1110   // w 0, l 0
#define THUMB_CTLN_CLICKED 1111      // w 0, l 0

// Progress of a scan: w -1 with l int32* (entries to do), -2 with l the name
// of the next entry, n >= 1 with l the THUMB_ItemInfo* of the n-th entry
// stored, -3 with l 0 when a full rebuild walked every entry.
#define THUMB_PROGRESS_COUNT (-1)
#define THUMB_PROGRESS_NAME (-2)
#define THUMB_PROGRESS_WALKED (-3)

// ---- Flags and keys -------------------------------------------------------------
// THUMB_CTLM_SHOWFOLDER
#define THUMB_SHOW_CREATE 0x10       // make the folder's database when it has none
#define THUMB_SHOW_EXISTING 0x20     // show only a database that exists
#define THUMB_SHOW_BYNAME 0x100      // sort by name, ascending
// THUMB_CTLM_REFRESH (l)
#define THUMB_REFRESH_NOSUBFOLDERS 0x4
// THUMB_CTLM_SORT
#define THUMB_SORT_NAME 1
#define THUMB_SORT_EXTENSION 2
#define THUMB_SORT_TYPE 3
#define THUMB_SORT_SIZE 4
#define THUMB_SORT_DATE 5
#define THUMB_SORT_DESCENDING 0x8000

// Property indexes of THUMB_CTLM_SETPROPERTY / THUMB_CTLM_GETPROPERTY.
#define THUMB_PROP_CATALOGUE 1       // set: path of the folder catalogue ("folders.cfg")
#define THUMB_PROP_IMAGEWIDTH 2
#define THUMB_PROP_IMAGEHEIGHT 3
#define THUMB_PROP_VMARGIN 4
#define THUMB_PROP_HMARGIN 5
#define THUMB_PROP_CAPTIONGAP 6
#define THUMB_PROP_CELLWIDTH 7       // get only
#define THUMB_PROP_CELLHEIGHT 8      // get only
#define THUMB_PROP_ARRANGEMENT 9     // 1 plain, 2 rows, 3 scrolling grid
#define THUMB_PROP_FRAME 12          // 1 none, 2 around the image, 3 around the cell
#define THUMB_PROP_DETAILS 13        // set, l itself: 1 no caption, 2 name, 3 name and details
#define THUMB_PROP_VSPACING 14
#define THUMB_PROP_HSPACING 15
#define THUMB_PROP_FOLDERPATH 16     // get: copied into a buffer of 260 characters
#define THUMB_PROP_EXTENDSHIFT 17    // set, l itself: Shift-click selects a range
#define THUMB_PROP_NOTIFYWINDOW 18   // set, l the window that receives the notifications

// ---- Records ------------------------------------------------------------------
// One thumbnail as the control hands it out. Image handles are packed
// device-independent bitmaps in global memory owned by the control.
struct THUMB_ItemInfo {
  int32_t nFolder;           // 0 1 for a folder
  char szName[260];          // 4 file name, ".." for the parent folder
  char szPath[260];          // 264 full path
  char szText[260];          // 524 third text (kept through storage)
  char szCodePage[260];      // 784 code page of the name in decimal, "" or "0": the system's
  char szFormat[64];         // 1044 format name as the engine lists it
  HGLOBAL hImage32;          // image for sizes up to 32 pixels
  HGLOBAL hImage64;          // 33 to 64 (in scan progress: the icon when there is no image)
  HGLOBAL hImage128;         // above 64
  uint32_t nDate;            // year << 16 | month << 8 | day
  uint32_t nTime;            // hour << 16 | minute << 8 | second
  uint32_t nSize;            // bytes
};
static_assert(offsetof(THUMB_ItemInfo, szName) == 4 && offsetof(THUMB_ItemInfo, szPath) == 264 &&
              offsetof(THUMB_ItemInfo, szText) == 524 && offsetof(THUMB_ItemInfo, szCodePage) == 784 &&
              offsetof(THUMB_ItemInfo, szFormat) == 1044 && offsetof(THUMB_ItemInfo, hImage32) >= 1108);

// One folder of the catalogue (THUMB_CTLM_GETFOLDERENTRY).
struct THUMB_FolderEntry {
  int16_t nReserved;
  char szFolder[260];        // 2 the folder path as the catalogue names it
  char szReserved[260];      // 262
  char szDescription[260];   // 522
  char szDatabase[260];      // 782 path of the folder's database
  int32_t nCount;            // 1044 thumbnails in that database
};
static_assert(sizeof(THUMB_FolderEntry) == 1048 && offsetof(THUMB_FolderEntry, szFolder) == 2 &&
              offsetof(THUMB_FolderEntry, szDescription) == 522 && offsetof(THUMB_FolderEntry, szDatabase) == 782 &&
              offsetof(THUMB_FolderEntry, nCount) == 1044);

// THUMB_CTLM_GETSELRANGES: the number of selected items and, when not 0, a new
// movable global block of THUMB_SelRange entries that the caller frees.
struct THUMB_SelRanges {
  int16_t nCount;
  HGLOBAL hRanges;
};
struct THUMB_SelRange {
  BYTE bReserved1[16];
  int32_t nFirst;            // 16 first item of the run (1-based)
  BYTE bReserved2[8];
  int32_t nLast;             // 28 last item of the run (1-based)
  BYTE bReserved3[24];
};
static_assert(sizeof(THUMB_SelRange) == 56 && offsetof(THUMB_SelRange, nFirst) == 16 &&
              offsetof(THUMB_SelRange, nLast) == 28);

// THUMB_CTLM_SELECTRANGE: items nFirst to nLast (1-based).
struct THUMB_RangeRequest {
  BYTE bReserved1[8];
  int32_t nFirst;            // 8
  BYTE bReserved2[8];
  int32_t nLast;             // 20
};
static_assert(sizeof(THUMB_RangeRequest) == 24 && offsetof(THUMB_RangeRequest, nLast) == 20);

// THUMB_CTLM_GETITEMPOS: the item (1-based).
struct THUMB_ItemPosRequest {
  BYTE bReserved[8];
  int32_t nItem;             // 8
};

// THUMB_CTLM_GETCURRENT / THUMB_CTLM_SETCURRENT.
struct THUMB_Current {
  int32_t nReserved1;        // 1 on reading
  int32_t nReserved2;        // 1 on reading
  int32_t nItem;             // the current item (0-based)
};

// Placement of PAN_CreateThumbControl.
struct THUMB_Placement {
  int32_t x, y, cx, cy;
};

// ---- Exports ------------------------------------------------------------------
extern "C" {
// Loads the library for the process: the first load loads the engine
// (PAN_LoadControls with both arguments) and registers the window classes;
// later loads count. iniPath names the profile whose [Options] the image
// maker adjusts (null: "ctlbase.ini"). 1 on success, 0 when the engine or the
// classes could not be set up (the engine's code stays in PAN_GetCtlErrorCode).
int WINAPI PAN_LoadThumbControls(const char* iniPath, const char* loaderArgument);
// Undoes one load; the last one frees the engine and the classes. Always 1.
int WINAPI PAN_FreeThumbControls(void);
// A hidden control: a child of parent when parent is a window and the low
// word of flags is not 0, a top-level window when parent is null. Null when
// nothing was made.
HWND WINAPI PAN_CreateThumbControl(HWND parent, int flags, const THUMB_Placement* placement, int reserved1,
                                   int reserved2);
LRESULT CALLBACK THUMB_CtlWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
}
