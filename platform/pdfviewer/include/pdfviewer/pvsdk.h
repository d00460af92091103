// The plug-in interface of the PDF viewer program: what a plug-in library
// exports (PlugInMain), the handshake records, and the function tables the
// viewer offers by name and version ("AcroSupport", "Cos", "PDModel",
// "AcroView", "Win"). Plain C layouts, so plug-ins need nothing else of the
// viewer. Coordinates of pages are points with y upwards; 16.16 fixed-point
// values are int32 with 65536 = 1.0.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

typedef int32_t PVFixed;
typedef uint32_t PVAtom;
typedef struct PVDocRec* PVDoc;          // a document shown by the viewer
typedef struct PVPDFDocRec* PVPDFDoc;    // the PDF file's content
typedef struct PVPageRec* PVPage;        // one page of a PDF document
typedef struct PVPageViewRec* PVPageView;
typedef struct PVFileRec* PVFile;
typedef struct PVPathRec* PVPath;
typedef struct PVWordFinderRec* PVWordFinder;
typedef struct PVWordListRec* PVWordList;
typedef struct PVTextSelectRec* PVTextSelect;
typedef struct PVToolRec* PVTool;
typedef struct PVMenuItemRec* PVMenuItem;
typedef void* PVCallback;

typedef struct {
  PVFixed left, top, right, bottom;
} PVFixedRect;
typedef struct {
  PVFixed h, v;
} PVFixedPoint;
typedef struct {
  int32_t left, top, right, bottom;
} PVDevRect;
typedef struct {
  int32_t h, v;
} PVDevPoint;
// Page space to device space: x' = a x + c y + h, y' = b x + d y + v.
typedef struct {
  double a, b, c, d, h, v;
} PVMatrix;

#define PV_HANDSHAKE_V0200 0x20000u

// ---- entry and handshake ---------------------------------------------------------

typedef struct PVCoreTable {
  uint32_t size;
  // The table of that name at that version; null when not offered.
  void* (*GetTable)(const char* name, uint32_t version);
} PVCoreTable;

// Filled by the plug-in's handshake callback.
typedef struct PVHandshakeData {
  uint32_t size;
  PVAtom extensionName;
  BOOL (*exportTables)(void);
  BOOL (*importReplaceAndRegister)(void);
  BOOL (*init)(void);    // start
  BOOL (*unload)(void);  // unload
} PVHandshakeData;

typedef BOOL (*PVHandshakeProc)(uint32_t handshakeVersion, PVHandshakeData* data);

// Given to the setup procedure; the plug-in keeps the core table and
// answers its handshake callback in it.
typedef struct PVSetupData {
  uint32_t handshakeVersion;  // of this record
  void* extensionId;
  const PVCoreTable* core;
  PVHandshakeProc handshakeCallback;  // out
} PVSetupData;

typedef BOOL (*PVSetupProc)(uint32_t handshakeVersion, void* handshakeData);
// sdkData: two words, the extension identity and the module handle.
typedef BOOL (*PVPlugInMainProc)(uint32_t appHandshakeVersion, uint32_t* handshakeVersion, PVSetupProc* setup,
                                 void* sdkData);

// ---- "AcroSupport" 0x20002 -------------------------------------------------------

typedef struct PVSupportTable {
  uint32_t size;
  PVAtom (*AtomFromString)(const char* text);
  const char* (*AtomGetString)(PVAtom atom);
  void (*Alert)(const char* text);
  PVPath (*PathFromPlatformPath)(const char* path);  // null when bad
  void (*PathRelease)(PVPath path);
  // The device-independent form: "/" separated, a drive letter as a first
  // component of its own; a new string freed with FreeText.
  char* (*PathToDIPath)(PVPath path);
  void (*FreeText)(char* text);
  int (*OpenFile)(PVPath path, const char* mode, PVFile* out);  // 0 on success
  void (*CloseFile)(PVFile file);
} PVSupportTable;

// ---- "Cos" 0x20002 -----------------------------------------------------------------

typedef struct PVCosTable {
  uint32_t size;
  // The object count of the document's cross-reference table.
  int32_t (*DocObjectCount)(PVPDFDoc doc);
} PVCosTable;

// ---- "PDModel" 0x20003 ---------------------------------------------------------------

#define PV_PERM_PRINT 0x04
#define PV_PERM_EDIT 0x08
#define PV_PERM_COPY 0x10
#define PV_PERM_EDIT_NOTES 0x20

typedef struct PVModelTable {
  uint32_t size;
  int32_t (*DocNumPages)(PVPDFDoc doc);
  uint32_t (*DocPermissions)(PVPDFDoc doc);
  void (*DocVersion)(PVPDFDoc doc, int16_t* major, int16_t* minor);
  PVPage (*DocAcquirePage)(PVPDFDoc doc, int32_t page);  // 0-based
  void (*PageRelease)(PVPage page);
  void (*PageMediaBox)(PVPage page, PVFixedRect* box);
  int32_t (*PageRotate)(PVPage page);
  void (*PageSetRotate)(PVPage page, int32_t angle);
  // Draws the page's contents into the DC through the matrix, only inside
  // the update rectangle (device units).
  void (*PageDrawContentsToDC)(PVPage page, HDC dc, const PVMatrix* matrix, const PVDevRect* update);
  PVWordFinder (*DocCreateWordFinder)(PVPDFDoc doc);
  void (*WordFinderDestroy)(PVWordFinder finder);
  // The words of a page (0-based), or null when the page cannot be read.
  PVWordList (*WordFinderAcquireWordList)(PVWordFinder finder, int32_t page, int32_t* count);
  void (*WordFinderReleaseWordList)(PVWordFinder finder, PVWordList list);
  // The text of word n, cut to the buffer (NUL-terminated).
  void (*WordGetString)(PVWordList list, int32_t n, char* buffer, int32_t length);
  int32_t (*WordGetCharOffset)(PVWordList list, int32_t n);
  PVTextSelect (*TextSelectCreateRange)(PVPDFDoc doc, int32_t page, int32_t start, int32_t length);
  void (*TextSelectDestroy)(PVTextSelect selection);
} PVModelTable;

// ---- "AcroView" 0x20003 ----------------------------------------------------------------

// Zoom types of PageViewZoomTo: 0 the factor given, 1 fit the page, 2 fit
// the width, 3 fit the height, 4 fit the visible content.
// Page layouts: 1 single page, 2 one column, 3 two columns, 4 two columns
// continuous; 0 the viewer's default. View modes of a document: 1 no side
// panel, 2 page thumbnails, 3 bookmarks.
#define PV_NOTIFY_DOC_WILL_CLOSE 7
#define PV_NOTIFY_PAGE_VIEW_CHANGED 14

typedef void (*PVNotifyProc)(int32_t kind, void* subject, void* data);
typedef void (*PVPageViewDrawProc)(PVPageView view, const PVDevRect* drawn, void* data);
typedef BOOL (*PVCursorProc)(PVPageView view, int32_t x, int32_t y, void* data);
typedef BOOL (*PVCanQuitProc)(void);
// Called when a document asks for another file to be opened.
typedef BOOL (*PVOpenLinkProc)(PVPath path, void* data);

// What the external view needs: its parent window and the open-link hook.
typedef struct PVExternalViewParams {
  uint32_t size;  // 40
  HWND parent;
  PVOpenLinkProc openLink;
  void* openLinkData;
  uint32_t reserved[4];
} PVExternalViewParams;

typedef struct PVOpenParams {
  uint32_t size;  // 56
  PVAtom serverType;  // "EXTERNAL"
  PVAtom viewType;    // "AVDocView"
  const PVExternalViewParams* server;
  uint32_t reserved[8];
} PVOpenParams;

typedef struct PVPrintParams {
  uint8_t bytes[72];
} PVPrintParams;

typedef struct PVViewTable {
  uint32_t size;
  void (*AppGetVersion)(int16_t* major, int16_t* minor);
  BOOL (*AppRegisterNotification)(int32_t kind, PVNotifyProc proc, void* data);
  BOOL (*AppUnregisterNotification)(int32_t kind, PVNotifyProc proc, void* data);
  BOOL (*AppRegisterDrawProc)(PVPageViewDrawProc proc, void* data);
  BOOL (*AppUnregisterDrawProc)(PVPageViewDrawProc proc, void* data);
  BOOL (*AppRegisterCursorProc)(PVCursorProc proc, void* data);
  BOOL (*AppUnregisterCursorProc)(PVCursorProc proc, void* data);
  int32_t (*AppDocCount)(void);
  PVDoc (*AppDocByIndex)(int32_t n);
  void (*AppAlert)(const char* text);
  // Entry 11: whether the application may quit; a plug-in may replace it.
  PVCanQuitProc AppCanQuit;
  PVDoc (*DocOpenFromFileWithParams)(PVFile file, PVPath path, const char* tempTitle, const PVOpenParams* params);
  BOOL (*DocClose)(PVDoc doc, BOOL noSave);  // false when it stays open
  BOOL (*DocIsOpen)(PVDoc doc);
  PVPDFDoc (*DocGetPDFDoc)(PVDoc doc);
  PVPageView (*DocGetPageView)(PVDoc doc);
  int32_t (*DocGetViewMode)(PVDoc doc);
  void (*DocSetViewMode)(PVDoc doc, int32_t mode);
  BOOL (*DocHasSelection)(PVDoc doc);
  BOOL (*DocCopySelection)(PVDoc doc);
  BOOL (*DocSetSelection)(PVDoc doc, PVAtom type, void* data);  // takes a text selection
  void (*DocShowSelection)(PVDoc doc);
  // With a zero-filled record the viewer prints nothing; see the record's
  // fields in the viewer's documentation (size, interactive, pages).
  BOOL (*DocPrintPagesWithParams)(PVDoc doc, const PVPrintParams* params);
  PVPage (*PageViewGetPage)(PVPageView view);
  int32_t (*PageViewGetPageNum)(PVPageView view);
  void (*PageViewGoTo)(PVPageView view, int32_t page);
  PVFixed (*PageViewGetZoom)(PVPageView view);
  void (*PageViewZoomTo)(PVPageView view, int32_t type, PVFixed zoom);
  void (*PageViewScrollToRect)(PVPageView view, const PVDevRect* rect, BOOL favorLeft, BOOL favorTop, int32_t margin);
  void (*PageViewGoBack)(PVPageView view);
  void (*PageViewGoForward)(PVPageView view);
  void (*PageViewDrawNow)(PVPageView view);
  void (*PageViewGetAperture)(PVPageView view, PVDevRect* rect);
  void (*PageViewDevicePointToPage)(PVPageView view, int32_t x, int32_t y, PVFixedPoint* out);
  void (*PageViewPointToDevice)(PVPageView view, const PVFixedPoint* p, int32_t* x, int32_t* y);
  void (*PageViewDeviceRectToPage)(PVPageView view, const PVDevRect* r, PVFixedRect* out);
  void (*PageViewRectToDevice)(PVPageView view, const PVFixedRect* r, PVDevRect* out);
  int32_t (*PageViewGetLayoutMode)(PVPageView view);
  void (*PageViewSetLayoutMode)(PVPageView view, int32_t mode);
  PVDoc (*PageViewGetDoc)(PVPageView view);
  PVTool (*AppGetToolByName)(PVAtom name);
  void (*AppSetActiveTool)(PVTool tool, BOOL persistent);
  PVTool (*AppGetActiveTool)(void);
  PVMenuItem (*MenubarAcquireItemByName)(const char* name);
  BOOL (*MenuItemIsEnabled)(PVMenuItem item);
  void (*MenuItemExecute)(PVMenuItem item);
  void (*MenuItemRelease)(PVMenuItem item);
  HCURSOR (*GetStdCursor)(int32_t id);
  void (*SetCursor)(HCURSOR cursor);
} PVViewTable;

// ---- "Win" 0x20002 -------------------------------------------------------------------

typedef struct PVWinTable {
  uint32_t size;
  // The window a page view draws into.
  HWND (*PageViewGetWindow)(PVPageView view);
} PVWinTable;

}  // extern "C"
