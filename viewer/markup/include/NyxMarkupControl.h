// The markup control of a view document in markup mode: the document's path,
// its markup folder and the records of the markup files open in the control,
// in the control's order; the values the selection's entities share.
#pragma once

#include <MarkupControl.h>
#include <NyxMarkupFile.h>

#include <functional>
#include <vector>

class CNyxView;

class CNyxMarkupControl : public CMarkupControl {
 public:
  CNyxMarkupControl() = default;
  explicit CNyxMarkupControl(HWND window) : CMarkupControl(window) {}
  // An empty folder gives the document's folder followed by "nyxred/".
  CNyxMarkupControl(const CString& documentPath, const CString& markupFolder);
  ~CNyxMarkupControl() override;

  // The document closes: tell the control, mark it closed, destroy its window.
  void Close();

  const CString& GetDocumentPath() const { return m_strDocPath; }
  const CString& GetMarkupFolder() const { return m_strMarkupFolder; }

  // The records, element i describing markup i. The list owns them.
  int GetFileCount() const { return (int)m_files.size(); }
  // Null when i is out of range.
  CNyxMarkupFile* GetMarkupAt(int i) const;
  // The invalid-argument error when i is out of range.
  CNyxMarkupFile* GetMarkupAtChecked(int i) const;
  // The record of the active markup (the last one when the list is shorter
  // than the control's index); null for an empty list.
  CNyxMarkupFile* GetActiveMarkup();
  // The index of a record of this list; -1 for another.
  int IndexOf(const CNyxMarkupFile* file) const;
  // Appends a record for the markup the control just opened or created.
  void AddMarkupFile(CNyxMarkupFile* file);
  // Deletes record i and closes markup i; later markups move down by one
  // (listeners hear the index). The invalid-argument error past the end.
  void CloseMarkup(int i);
  // Closes every markup, last first, and deletes every record.
  void CloseAllMarkups();
  // Called with the index of each markup closed through this object, and
  // with -1 when the object is destroyed.
  using CloseListener = std::function<void(int index)>;
  int AddCloseListener(CloseListener listener);
  void RemoveCloseListener(int id);

  // The name the control shows for markup i: its title reduced to file name
  // and extension (the answer to the control's markup-name request).
  CString GetMarkupName(int i) const;
  LRESULT OnGetMarkupName(WPARAM index, LPARAM name);

  // What the selected entities share, else the current attribute.
  COLORREF GetSelectionColor();
  int GetSelectionFillColor();
  int GetSelectionFillType();
  int GetSelectionLineStyle();
  int GetSelectionLineWidth();
  int GetSelectionArrowState();
  int GetSelectionLeaderAlign();
  int GetSelectionTextBox();
  // The font of the selection: the current font (attribute 1) without one,
  // else the font of the last selected entity; an empty face name becomes
  // the default face (ApplyDefaultFace with the system's double-byte support).
  void GetSelectionFont(MRK_CtlFont& font);
  // The default face of a font without one: "Arial", or with double-byte
  // character support the Japanese Gothic system face in Shift-JIS.
  static void ApplyDefaultFace(MRK_CtlFont& font, BOOL doubleByte);

 private:
  // Walks the selected entities (read and handed back unchanged) with value;
  // the shared value, or fallback when none is selected or two differ.
  template <class F>
  int CommonValue(F value, int fallback, bool fillOnly);
  std::vector<CNyxMarkupFile*> m_files;
  CString m_strDocPath;
  CString m_strMarkupFolder;
  std::vector<std::pair<int, CloseListener>> m_listeners;
  int m_nNextListener = 1;
};

// Loads the markup library once, until FreeMarkupLibrary frees it (the
// application's exit); IsMarkupLibraryLoaded tells whether it is loaded.
BOOL LoadMarkupLibrary();
BOOL IsMarkupLibraryLoaded();
void FreeMarkupLibrary();
// The markup control of the view's document; null without a document.
CNyxMarkupControl* GetActiveMarkupControl(CNyxView* view);
