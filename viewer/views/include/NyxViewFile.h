// The main view's search, copy, conversion, overlay, launch, print,
// properties, compare, package and markup-entry commands: their ids, what
// they ask of the program around the view, and their message map entries.
#pragma once

#include <TextSearch.h>
#include <afxwin.h>
#include <string>
#include <vector>

class CNyxView;
class CDocument;
class CPropertySheet;
class COverlays;
struct CPrintPreviewState;

#define ID_EDIT_SEARCH 32004
#define ID_EDIT_REPEATSEARCH 40032
#define ID_FILE_CONVERT 32022
#define ID_FILE_BATCH_CONVERT 32019
#define ID_FILE_OVERLAYS_SELECT 32030
#define ID_FILE_OVERLAYS_MODIFY 32029
#define ID_FILE_ASSOCIATE 32018
#define ID_FILE_LAUNCH 32024
#define ID_FILE_BATCH_PRINT 41158
#define ID_FILE_PROPERTIES 32032
#define ID_FILE_COMPARE 32021
#define ID_COLLAB_CREATE_PNG 41282
#define ID_COLLAB_SEND_PNG 41283
#define ID_COLLAB_PNG_RENDITION 41284
#define ID_FILE_MARKUP_VIEW 32027
#define ID_MARKUP_OPEN_VIEW 40038
#define ID_ENTER_MARKUP_VIEW 32434
#define ID_FILE_MAIL_VIEW 32025
#ifndef ID_FILE_PRINT_DIRECT
#define ID_FILE_PRINT_DIRECT 0xE108
#endif

// The main window's message that appends a script command (w 0, l the text).
constexpr UINT kQueueScriptMessage = 1799;

// The copy format bits of the engine's copy request.
enum : UINT {
  kCopyDib = 0x1,
  kCopyBitmap = 0x2,
  kCopyPalette = 0x4,
  kCopyMetafile = 0x8,
  kCopyText = 0x10,
  kCopyRichText = 0x20,
  kCopyInclude = 0x100,
};


// What the view's file commands ask of the program around it: the main
// frame's clipboard options, the applications kept for file types, new
// documents for batch printing and comparing, the document-management
// library. The program sets one object for the run; without one the
// defaults below answer.
class INyxViewFileHooks {
 public:
  virtual ~INyxViewFileHooks() = default;
  // The copy formats the clipboard options choose for an open-file kind:
  // rasters and drawings DIB, bitmap and metafile (no palette),
  // spreadsheets and databases text, rich text and the include option,
  // documents text and rich text.
  virtual UINT GetCopyFormats(int kind);
  // The main window is the OLE in-place frame.
  virtual BOOL IsInPlaceMain() { return FALSE; }
  // The overlay files dialog over the view's overlays: on OK the overlays
  // are those its list names.
  virtual void SelectOverlays(CNyxView* view, COverlays* overlays) { (void)view, (void)overlays; }
  // The applications associated with an extension, the association dialog
  // and launching (with the one application, or after the user chose).
  virtual int CountApplications(LPCSTR extension) {
    (void)extension;
    return 0;
  }
  virtual void AssociateFile(CNyxView* view, LPCSTR path, LPCSTR extension) { (void)view, (void)path, (void)extension; }
  virtual void LaunchFile(CNyxView* view, LPCSTR path, LPCSTR extension, int applications) {
    (void)view, (void)path, (void)extension, (void)applications;
  }
  // A new document window for a batch print (null when none can be made),
  // and the open view documents.
  virtual CDocument* NewBatchDocument() { return nullptr; }
  virtual void GetOpenViewDocuments(CPtrList& documents) { (void)documents; }
  // The user chooses the file to compare with; false when cancelled.
  virtual BOOL ChooseCompareFile(CNyxView* view, CString& path) {
    (void)view, (void)path;
    return FALSE;
  }
  // A compare document of the two files in the mode (low byte); false when
  // none was made.
  virtual BOOL OpenCompare(CNyxView* view, LPCSTR path, LPCSTR otherPath, int mode) {
    (void)view, (void)path, (void)otherPath, (void)mode;
    return FALSE;
  }
  // Document-management renditions: whether the document has one, and its
  // local path (false when there is none).
  virtual BOOL HasPngRendition(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  virtual BOOL GetPngRendition(CNyxView* view, CString& path) {
    (void)view, (void)path;
    return FALSE;
  }
  // The document is a plain file (not one of a document-management system),
  // a PNG rendition, or embedded.
  virtual BOOL IsPlainFile(CNyxView* view) {
    (void)view;
    return TRUE;
  }
  virtual BOOL IsPngRendition(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  virtual BOOL IsEmbedded(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  // The document is in place in a container: its in-place frame rebuilds
  // the shared menu from the document's current menu. FALSE when the
  // document has no in-place frame.
  virtual BOOL RefreshInPlaceMenus(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  // The markup files of the view's document, full paths in order; FALSE
  // when it has none.
  virtual BOOL ListMarkupFiles(CNyxView* view, std::vector<std::string>& files) {
    (void)view, (void)files;
    return FALSE;
  }
  // The name the document's file record holds: the package a package's
  // document came from, else the file itself.
  virtual CString GetFileRecordName(CNyxView* view) {
    (void)view;
    return CString();
  }
  // The document came from a package; its folder holds the references.
  virtual BOOL IsFromPackage(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  // The main frame's mode toolbars: shown (setting) and the previous one.
  virtual int ShowModeToolbars(int setting) {
    (void)setting;
    return 0;
  }
  // The main frame's preview state while a preview starts; null clears it.
  virtual void SetPrintPreviewState(CPrintPreviewState* state) { (void)state; }
  // The application's hide-paths flag.
  virtual BOOL HidePaths() { return FALSE; }
  // The application's conversion-blocking word.
  virtual int GetConversionBlock() { return 0; }
};

INyxViewFileHooks* NyxGetViewFileHooks();
void NyxSetViewFileHooks(INyxViewFileHooks* hooks);

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_FILE_MESSAGE_ENTRIES                                                             \
  ON_COMMAND(ID_EDIT_SEARCH, &CNyxView::OnEditSearch)                                            \
  ON_UPDATE_COMMAND_UI(ID_EDIT_SEARCH, &CNyxView::OnUpdateEditSearch)                            \
  ON_COMMAND(ID_EDIT_REPEATSEARCH, &CNyxView::OnEditRepeatSearch)                                \
  ON_UPDATE_COMMAND_UI(ID_EDIT_REPEATSEARCH, &CNyxView::OnUpdateEditRepeatSearch)                \
  ON_REGISTERED_MESSAGE(CNyxView::s_nFindReplaceMessage, &CNyxView::OnFindReplace)              \
  ON_COMMAND(ID_EDIT_COPY, &CNyxView::OnEditCopy)                                                \
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CNyxView::OnUpdateEditCopy)                                \
  ON_COMMAND(ID_FILE_CONVERT, &CNyxView::OnFileConvert)                                          \
  ON_UPDATE_COMMAND_UI(ID_FILE_CONVERT, &CNyxView::OnUpdateFileConvert)                          \
  ON_COMMAND(ID_FILE_BATCH_CONVERT, &CNyxView::OnFileBatchConvert)                               \
  ON_UPDATE_COMMAND_UI(ID_FILE_BATCH_CONVERT, &CNyxView::OnUpdateNotBusy)                        \
  ON_COMMAND(ID_FILE_OVERLAYS_SELECT, &CNyxView::OnFileOverlaysSelect)                           \
  ON_UPDATE_COMMAND_UI(ID_FILE_OVERLAYS_SELECT, &CNyxView::OnUpdateFileOverlaysSelect)           \
  ON_COMMAND(ID_FILE_OVERLAYS_MODIFY, &CNyxView::OnFileOverlaysModify)                           \
  ON_UPDATE_COMMAND_UI(ID_FILE_OVERLAYS_MODIFY, &CNyxView::OnUpdateFileOverlaysModify)           \
  ON_COMMAND(ID_FILE_ASSOCIATE, &CNyxView::OnFileAssociate)                                      \
  ON_UPDATE_COMMAND_UI(ID_FILE_ASSOCIATE, &CNyxView::OnUpdateFileAssociate)                      \
  ON_COMMAND(ID_FILE_LAUNCH, &CNyxView::OnFileLaunch)                                            \
  ON_UPDATE_COMMAND_UI(ID_FILE_LAUNCH, &CNyxView::OnUpdateFileLaunch)                            \
  ON_COMMAND(ID_FILE_BATCH_PRINT, &CNyxView::OnFileBatchPrint)                                   \
  ON_UPDATE_COMMAND_UI(ID_FILE_BATCH_PRINT, &CNyxView::OnUpdateNotBusy)                          \
  ON_COMMAND(ID_FILE_PRINT, &CNyxView::OnFilePrint)                                              \
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, &CNyxView::OnUpdateFilePrint)                              \
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CNyxView::OnFilePrintDirect)                                 \
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CNyxView::OnFilePrintPreview)                               \
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, &CNyxView::OnUpdateFilePrintPreview)              \
  ON_COMMAND(ID_FILE_PROPERTIES, &CNyxView::OnFileProperties)                                    \
  ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTIES, &CNyxView::OnUpdateViewAnyFile)                       \
  ON_COMMAND(ID_COLLAB_PNG_RENDITION, &CNyxView::OnCollabPngRendition)                           \
  ON_COMMAND(ID_COLLAB_CREATE_PNG, &CNyxView::OnCollabCreatePng)                                 \
  ON_UPDATE_COMMAND_UI(ID_COLLAB_CREATE_PNG, &CNyxView::OnUpdateCollabCreatePng)                 \
  ON_COMMAND(ID_COLLAB_SEND_PNG, &CNyxView::OnCollabSendPng)                                     \
  ON_UPDATE_COMMAND_UI(ID_COLLAB_SEND_PNG, &CNyxView::OnUpdateCollabSendPng)                     \
  ON_UPDATE_COMMAND_UI(ID_COLLAB_PNG_RENDITION, &CNyxView::OnUpdateCollabPngRendition)           \
  ON_COMMAND(ID_FILE_COMPARE, &CNyxView::OnFileCompare)                                          \
  ON_UPDATE_COMMAND_UI(ID_FILE_COMPARE, &CNyxView::OnUpdateFileCompare)                          \
  ON_COMMAND(ID_FILE_MARKUP_VIEW, &CNyxView::OnFileMarkup)                                       \
  ON_COMMAND(ID_ENTER_MARKUP_VIEW, &CNyxView::OnEnterMarkupCommand)                              \
  ON_UPDATE_COMMAND_UI(ID_FILE_MARKUP_VIEW, &CNyxView::OnUpdateFileMarkup)
