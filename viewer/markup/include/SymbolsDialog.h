// The symbols sheet: choosing a symbol library, browsing its symbols as
// pictures, making, editing, updating and deleting symbols and libraries,
// and dragging a symbol onto the markup view, where it becomes a symbol
// entity of the markup control.
#pragma once

#include <SymbolLibFile.h>
#include <afxdlgs.h>
#include <afxwin.h>
#include <trapropsheet.h>

#include <memory>
#include <string>
#include <vector>

class IPanMrkView;
class CDOLVControl;
class CSymbolsDialog;

#define IDD_MARKUP_SYMBOLS_P1 4502
#define IDD_MARKUP_SYMBOLS_P2 4503
#define IDD_MARKUP_SYMBOL_NEW 4504
#define IDD_MARKUP_SYMLIB_NEW 4505
#define IDD_MARKUP_MESSAGE 4511
#define IDS_MRKPSTR_WAITUPDATE 4507
#define IDC_SYMBOL_LIST 6009
#define IDC_SYMBOL_LIBRARY 6010

// A small wait window with one text, shown while a long operation runs.
class CMessageDlg : public CDialog {
 public:
  // Made at once (not yet shown) with the translated text of the string.
  CMessageDlg(CWnd* parent, UINT stringId);
};

// The picture list of the symbols page: notices a drag.
class CMrkSymbolsDlgP1;
class CSymbolsListbox : public CListBox {
 public:
  CMrkSymbolsDlgP1* m_pPage = nullptr;
  CPoint m_ptDown{-1000, -1000};
  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The picture that follows the pointer during a drag.
class CDragAndDropWnd : public CWnd {
 public:
  explicit CDragAndDropWnd(std::vector<BYTE> picture) : m_picture(std::move(picture)) {}
  BOOL CreateDragWindow(int width, int height);

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<BYTE> m_picture;  // packed DIB
};

class CMrkSymbolsDlgP1 : public CPropertyPage {
 public:
  explicit CMrkSymbolsDlgP1(CSymbolsDialog* sheet);
  ~CMrkSymbolsDlgP1() override;
  // Lists the libraries and opens the chosen one.
  BOOL OnSetActive() override;

  void FillSymbolList(int select);
  // The size a packed bitmap drags at: its aspect fitted into 50 by 50.
  static CSize DragSize(const std::vector<BYTE>& dib);
  // The name under a picture: cut to 6 characters and "..." past 8.
  static CString ItemLabel(const CString& name);
  // Places the selected symbol with its centre at a point of this page's
  // client area; false when nothing is created.
  BOOL DropSymbol(CPoint point);
  void EndDrag();
  void StartDragArmed();

  CComboBox m_libraries;
  CSymbolsListbox m_list;
  std::vector<CString> m_names;
  std::vector<std::u16string> m_storages;
  BOOL m_bAnisotropic = FALSE;
  int m_nDragState = 0;
  CRect m_dragRect;
  std::unique_ptr<CDragAndDropWnd> m_pDragWnd;
  std::vector<BYTE> m_dragPicture;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnLibraryChange();
  afx_msg void OnListChange();
  afx_msg void OnNewSymbol();
  afx_msg void OnEditSymbol();
  afx_msg void OnUpdateSymbol();
  afx_msg void OnDeleteSymbol();
  afx_msg void OnAnisotropic();
  afx_msg void OnIsotropic();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateButtons();
  bool OverMarkup(CPoint point);
  CSymbolsDialog* m_pSheet;
};

class CMrkSymbolsDlgP2 : public CPropertyPage {
 public:
  explicit CMrkSymbolsDlgP2(CSymbolsDialog* sheet);
  void FillLibraryList();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  afx_msg void OnSelChange();
  afx_msg void OnNewLibrary();
  afx_msg void OnEditLibrary();
  afx_msg void OnUpdateLibrary();
  afx_msg void OnDeleteLibrary();
  DECLARE_MESSAGE_MAP()

 private:
  CSymbolsDialog* m_pSheet;
};

// Library properties and, for a new library, the files to import.
class CMrkSymLibNewDlg : public CDialog {
 public:
  CMrkSymLibNewDlg(CWnd* parent, BOOL edit);
  CString m_strName, m_strDescription, m_strAuthor, m_strKeywords;
  std::vector<CString> m_files;
  BOOL m_bEdit;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  virtual void UpdateRemove();
  virtual void UpdateOK();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()
};

// Symbol properties and its source file.
class CMrkSymbolNewDlg : public CDialog {
 public:
  CMrkSymbolNewDlg(CWnd* parent, BOOL edit);
  CString m_strSource, m_strName, m_strDescription;
  BOOL m_bEdit;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSourceChange();
  afx_msg void OnNameChange();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateOK();
  BOOL m_bFilling = FALSE;
};

class CSymbolsDialog : public CTranslatablePropSheet {
 public:
  CSymbolsDialog(LPCSTR caption, CWnd* parent, IPanMrkView* owner, UINT firstPage = 0);
  ~CSymbolsDialog() override;

  CDOLVControl* GetPreviewControl();
  BOOL ImportFile(const CString& path, const CString& name, const CString& description,
                  const std::u16string& storage, const std::u16string& group, BOOL quiet);
  BOOL UpdateSymbol(const SymInfoRecord& record, const std::u16string& storage);
  void ReloadLibraries();
  BOOL OpenLibrary(const CString& name);
  BOOL NewLibrary(SymLibHeader& header, BOOL reopen);
  void DeleteLibrary(const CString& name);
  BOOL IsLibraryCurrent(const CString& name);
  BOOL UpdateLibrary(const CString& name);
  CString MakeUniqueLibraryName(const CString& name) const;
  const SymLibHeader* FindLibrary(const CString& name) const;

  CString m_strCurrent;
  std::vector<SymLibHeader> m_libraries;
  CString m_strFolder;
  CSymbolLibFile m_library;
  BOOL m_bReadOnly = FALSE;
  IPanMrkView* m_pOwner;
  CMrkSymbolsDlgP1 m_symbols;
  CMrkSymbolsDlgP2 m_libraryPage;

 protected:
  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CDOLVControl> m_pPreview;
  std::unique_ptr<CMessageDlg> m_pWait;
  void ShowWait(BOOL show);
};
