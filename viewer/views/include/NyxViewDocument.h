// What the main view asks of its document: the engine control, the load
// step, the document kind and markup control, the link history and the
// document-management hooks (the view document implements it).
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <memory>
#include <vector>

class CDOLVControl;
class CMarkupControl;
class CNyxView;
class CViewState;

// The markups a link's way back opens again: the markup files that were
// open, each with its visibility word (markup property 5), the active
// markup and the markup property word then.
struct CLinkMarkups {
  std::vector<CString> files;
  std::vector<int> words;
  int active = 0;
  int property = 0;
};

// What the main view asks of its document (implemented by the view document).
class INyxViewDocument {
 public:
  // Makes, configures and shows the engine control of the view (a
  // CDOLVException* passes on).
  virtual void CreateViewControl(CWnd* parent, const RECT& rect) = 0;
  virtual CDOLVControl* GetViewControl() const = 0;
  // A new, empty overlay set for the view.
  virtual void CreateOverlays(CNyxView* view) = 0;
  // The document's load step for the file the engine reports as opened.
  virtual BOOL OnFileLoaded(LPCSTR path, CNyxView* view) = 0;
  // Lets the document-management library make a local copy of a file the
  // view was given; the path becomes that copy. False when the library
  // cancelled (the path stays).
  virtual BOOL ResolveDmsPath(CString& path, DWORD flags) {
    (void)path;
    (void)flags;
    return TRUE;
  }
  // An OLE embedding or in-place active.
  virtual BOOL IsEmbedded() const { return FALSE; }
  // An ECAD design: a document flag of 2D documents.
  virtual BOOL IsEcadDocument() const { return FALSE; }
  // Set unless the open file is a 2D vector drawing.
  virtual BOOL IsNot2DVectorDocument() const { return FALSE; }
  // The document's background colour for its kind: the view's control
  // shows it (and the document keeps it).
  virtual void SetBackgroundColor(COLORREF colour) { (void)colour; }
  // Set while the engine reloads a new file in place; opens are refused then.
  virtual void SetInPlaceUpdate(BOOL on) = 0;
  // Document kind: 1 2D, 3 2D markup, 6 3D, 7 3D markup.
  virtual int GetDocType() const = 0;
  virtual void SetDocType(int kind) = 0;
  virtual CMarkupControl* GetMarkupControl() const = 0;
  // Markup mode: the document keeps the markup control the view made
  // (and owns it from then on), and forgets it when markup mode ends.
  virtual void AdoptMarkupControl(CMarkupControl* control) { (void)control; }
  virtual void ForgetMarkupControl() = 0;
  // The number of markup files of the document is counted again.
  virtual void RefreshMarkupFileCount() {}
  virtual CString GetFilePath() const = 0;
  // The document's file record (owner of its markup file records); null
  // when the document keeps none.
  virtual const CObject* GetDocumentFileRecord() const { return nullptr; }
  // The window of the document's markup control; null without one.
  virtual HWND GetMarkupWindow() const { return nullptr; }
  // Recounts the engine's resource records that are not missing (flag 0),
  // or answers the kept count (flag 1).
  virtual int CountEngineResources(int flag) { (void)flag; return 0; }
  // The document's metafile-caching word: 0 until the view learnt whether
  // the engine caches metafiles for the file, 1 when it does not.
  virtual int GetMetafileCachingWord() const { return 0; }
  virtual void SetMetafileCachingWord(int word) { (void)word; }
  // The path the document came from (a document-management library's own
  // path for its documents), the file name with its extension, and an
  // attribute the library keeps (empty for a plain file); printed headers
  // and footers show them.
  virtual CString GetSourcePath() const { return GetFilePath(); }
  virtual CString GetFileName() const;
  virtual CString GetDMSAttribute(LPCSTR name) const {
    (void)name;
    return CString();
  }
  // Passes a document-management action (item 11 "WINDOW_ACTIVATED", ...)
  // to the library of a document it manages; nothing for a plain file.
  virtual void NotifyDmsAction(int item, LPCSTR action) {
    (void)item;
    (void)action;
  }
  // The hyperlink back history the document keeps: an entry is the
  // document identity that was left, whether it was in markup mode and the
  // view state then (owned by the entry; may be null).
  // With markup mode the entry also keeps the markups then open (may be
  // null).
  virtual BOOL HasLinkHistory() const { return FALSE; }
  virtual void AddLinkHistory(int kind, BOOL markupMode, LPCSTR name, CViewState* state,
                              const CLinkMarkups* markups);
  // Takes the newest entry out of the history; false when there is none.
  virtual BOOL TakeLinkHistory(int& kind, BOOL& markupMode, CString& name, std::unique_ptr<CViewState>& state,
                               CLinkMarkups& markups) {
    (void)kind;
    (void)markupMode;
    (void)name;
    (void)state;
    (void)markups;
    return FALSE;
  }
  // The name the history knows the document by (the full path of a file).
  virtual CString GetLinkIdentity() const { return GetFilePath(); }
  // The document shows a temporary file of its own (a conversion or scan
  // result); clearing forgets it after the file was removed.
  virtual BOOL HoldsTemporaryFile() const { return FALSE; }
  virtual void ClearTemporaryFile() {}
  // After the engine loaded the model's exact geometry the document takes
  // its view state (tree visibility, views) again; FALSE when it cannot.
  virtual BOOL ReloadViewState() { return TRUE; }
  // A page switch turned the view between 2D and 3D: the document takes the
  // new page's file information (its 3D settings when it became 3D, its
  // background colour, its ECAD flags).
  virtual void OnPageKindChanged(const PAN_CtlFileInfo& info, BOOL now3D) { (void)info, (void)now3D; }

 protected:
  ~INyxViewDocument() = default;
};
