// The ECAD entity search: the sheet with its two pages (entities of a type
// with their attributes and filters; entities carrying an attribute, found
// by owner and value patterns), the machinery both pages share (the pages a
// search covers, stepping the engine through them and back, result records,
// showing chosen rows in the view, export, closing, widening), and the
// small progress window with its Cancel button.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>
#include <trapropsheet.h>
#include <ctlbase/panrecords.h>
#include <panlistctrl.h>
#include <viewcore/vecentity.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class CEcadLogic;
class IPanConvertView;

#define WM_NYX_CLOSEENTITYSEARCH 2092

enum {
  IDD_ENTTYPESEARCH = 1503,
  IDD_ATTRSEARCH = 1505,
  IDD_SEARCHPROGRESS = 1597,
  IDC_SEARCHPROGRESS_BAR = 1271,
  // type page
  IDC_TYPESEARCH_LABEL = 7139,
  IDC_TYPESEARCH_TYPES = 6036,
  IDC_TYPESEARCH_FRAME = 6042,
  IDC_TYPESEARCH_RESULTS = 6037,
  IDC_TYPESEARCH_ATTRIBUTE_LABEL = 1027,
  IDC_TYPESEARCH_ATTRIBUTES = 6040,
  IDC_TYPESEARCH_VALUE_LABEL = 1028,
  IDC_TYPESEARCH_VALUES = 6038,
  IDC_TYPESEARCH_ADDFILTER = 6039,
  IDC_TYPESEARCH_REMOVEFILTER = 6043,
  IDC_TYPESEARCH_FILTERS = 6041,
  IDC_TYPESEARCH_EXPORT = 1051,
  IDC_TYPESEARCH_APPLY = 6059,
  IDC_TYPESEARCH_CLOSE = 1095,
  // attribute page
  IDC_ATTRSEARCH_FRAME = 7135,
  IDC_ATTRSEARCH_LABEL = 7136,
  IDC_ATTRSEARCH_ATTRIBUTES = 6034,
  IDC_ATTRSEARCH_RESULTS = 6035,
  IDC_ATTRSEARCH_OWNER_FRAME = 7137,
  IDC_ATTRSEARCH_OWNER = 1065,
  IDC_ATTRSEARCH_VALUE_FRAME = 7138,
  IDC_ATTRSEARCH_VALUE = 1066,
  IDC_ATTRSEARCH_EXPORT = 1050,
  IDC_ATTRSEARCH_APPLY = 6060,
  IDC_ATTRSEARCH_CLOSE = 1096,
  IDC_SEARCH_HELP = 57670,
};

// One result row: the page it was found on and what finds the entity again.
class CSearchResultRecord {
 public:
  CSearchResultRecord(int page, std::string type, std::string name)
      : m_nPage(page), m_strType(std::move(type)), m_strName(std::move(name)) {}
  int GetPage() const { return m_nPage; }
  const std::string& GetType() const { return m_strType; }
  const std::string& GetName() const { return m_strName; }
  const std::string& GetPinText() const { return m_strPinText; }
  void SetPinText(const std::string& text) { m_strPinText = text; }

 private:
  int m_nPage;
  std::string m_strType, m_strName, m_strPinText;
};

// The progress of a long scan, with a Cancel button that the scan's checks
// notice. Cancelling is for good.
class CProgressSearchDlg : public CDialog {
 public:
  CProgressSearchDlg(CWnd* parent, unsigned short range);
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void SetRange(unsigned short range);
  bool SetPos(int pos);
  bool Step();
  // Handles the window's own pending messages; true once cancelled.
  bool PumpMessages();
  bool IsCancelled() const { return m_bCancelled; }
  int GetPos();

 protected:
  void OnCancel() override { m_bCancelled = true; }

 private:
  void Refresh();
  bool m_bCancelled = false;
  unsigned short m_nRange;
  bool m_bInitialised = false;
};

// What both search pages do around their own searches.
class CEntitySearchPage : public CPropertyPage {
 public:
  CEntitySearchPage(UINT templateId, IPanConvertView* view, int resultsId);
  // The pages the search covers: the current page, or the design's pages
  // when [ECAD] EDASCHSCOPE asks for the whole design (never on a board).
  const std::vector<int>& GetScope() const { return m_scope; }
  bool IsMultiPage() const { return m_scope.size() >= 2; }
  const std::vector<CSearchResultRecord>& GetResults() const { return m_results; }
  CPanListCtrl& GetResultList() { return m_results_list; }
  BYTE CanClose() const { return m_bMayClose; }
  // Makes the engine show a page for scanning.
  int GoToPage(int page);
  // Selects and shows the entities of the selected rows in the view.
  void ShowResultItems();
  // Moves and widens the controls by a width change.
  void ResizeControls(int delta, int unused);
  void AddPendingWidth(int delta) { m_nPendingWidth += delta; }
  BOOL OnSetActive() override;
  // Writes the result list to a file the user chooses.
  afx_msg void OnExport();
  // Writes the result list to a path; false (reported) when it cannot.
  bool ExportTo(const std::string& path);
  afx_msg void OnCloseSheet();

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The control that drives the page's searches is empty.
  virtual bool IsDrivingListEmpty() = 0;
  virtual void GetResizeIds(std::vector<int>& widen, std::vector<int>& shift) = 0;
  void SaveEngineState(bool extents);
  void RestoreEngineState(bool extents);
  // Appends the record; its index (the row's item data).
  size_t AddRecord(const std::string& type, const std::string& name);
  CEcadLogic* Access() const;
  int CurrentPage() const;

  IPanConvertView* m_pView;
  int m_nResultsId;
  CPanListCtrl m_results_list;
  std::vector<int> m_scope;
  std::vector<CSearchResultRecord> m_results;
  BYTE m_bMayClose = 1;
  int m_nKeyboard = 0;
  int m_nPendingWidth = 0;
  int m_nSavedPage = 0;
  DWORD m_dwSavedMode = 0;
  tagPAN_Rect m_savedExtents{};
};

class CEntTypeSearchPage : public CEntitySearchPage {
 public:
  CEntTypeSearchPage(CWnd* parent, IPanConvertView* view);
  ~CEntTypeSearchPage() override;
  BOOL OnInitDialog() override;
  afx_msg void OnTypeChanged();
  afx_msg void OnAttributeChanged();
  afx_msg void OnAddFilter();
  afx_msg void OnRemoveFilter();
  // The Apply button (the page's own: not the sheet's Apply).
  afx_msg void OnApplySearch();
  // True when the user cancelled the running scan (the engine is put back).
  bool CheckCancel();
  std::string GetPinListText(const std::string& net);
  CComboBox* TypeList() { return static_cast<CComboBox*>(GetDlgItem(IDC_TYPESEARCH_TYPES)); }
  CComboBox* AttributeList() { return static_cast<CComboBox*>(GetDlgItem(IDC_TYPESEARCH_ATTRIBUTES)); }
  CComboBox* ValueList() { return static_cast<CComboBox*>(GetDlgItem(IDC_TYPESEARCH_VALUES)); }
  CPanListCtrl& GetFilterList() { return m_filters; }
  CProgressSearchDlg* GetProgress() const { return m_pProgress; }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  bool IsDrivingListEmpty() override;
  void GetResizeIds(std::vector<int>& widen, std::vector<int>& shift) override;
  DECLARE_MESSAGE_MAP()

 private:
  bool FillEntityTypes();
  void SetupResultColumns(const std::string& type);
  void ListTypeEntities();
  void FillValueList();
  void AddResultRow(const IVecEntityPtr& entity);
  void BuildPinIndex();
  bool HasFilter(const std::string& attribute, const std::string& value);
  std::string ChosenType();
  std::vector<std::string>* ChosenAttributes();

  CWnd* m_pParent;
  CPanListCtrl m_filters;
  BYTE m_bFiltersChanged = 0;
  std::vector<std::vector<std::string>> m_attributeLists;
  std::map<std::string, std::set<std::string>> m_valueSets;
  std::map<std::string, std::vector<CSearchResultRecord>> m_pinIndex;
  CProgressSearchDlg* m_pProgress = nullptr;
};

class CAttrSearchPage : public CEntitySearchPage {
 public:
  CAttrSearchPage(CWnd* parent, IPanConvertView* view);
  BOOL OnInitDialog() override;
  afx_msg void OnAttributeChanged();
  // The Apply button (the page's own: not the sheet's Apply).
  afx_msg void OnApplySearch();
  void Search(bool filtered);
  CComboBox* AttributeList() { return static_cast<CComboBox*>(GetDlgItem(IDC_ATTRSEARCH_ATTRIBUTES)); }
  CComboBox* OwnerFilter() { return static_cast<CComboBox*>(GetDlgItem(IDC_ATTRSEARCH_OWNER)); }
  CComboBox* ValueFilter() { return static_cast<CComboBox*>(GetDlgItem(IDC_ATTRSEARCH_VALUE)); }

 protected:
  bool IsDrivingListEmpty() override;
  void GetResizeIds(std::vector<int>& widen, std::vector<int>& shift) override;
  DECLARE_MESSAGE_MAP()

 private:
  void FillAttributeNames();
  void FillFilterLists();
};

#define WM_NYX_CLOSEPOPUPMENU 1591

// The entity browser of a view, a sizable sheet: the type page first, the
// attribute page second. It opens where it was last closed, may grow wider
// than it opened but never narrower, and keeps its height.
class CEntitySearchDlg : public CTranslatablePropSheet {
 public:
  CEntitySearchDlg(CWnd* parent, IPanConvertView* view);
  ~CEntitySearchDlg() override;
  CEntTypeSearchPage& GetTypePage() { return m_typePage; }
  CAttrSearchPage& GetAttrPage() { return m_attrPage; }
  // A width change: the active page and the tabs follow at once, the other
  // page when shown.
  void OnWidthChanged(int delta);
  bool MayClose() const { return m_typePage.CanClose() && m_attrPage.CanClose(); }
  int GetMinimumWidth() const { return m_nMinWidth; }
  // Destroys the window for the view, which already knows: no close message.
  void DestroyQuietly() {
    m_bQuiet = true;
    if (GetSafeHwnd()) DestroyWindow();
    m_bQuiet = false;
  }
  // Esc goes to the view and ends the sheet; a left press in the sheet
  // closes the toolbars' open popup menu.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  IPanConvertView* m_pView;
  CEntTypeSearchPage m_typePage;
  CAttrSearchPage m_attrPage;
  int m_nLastWidth = 0;
  int m_nMinWidth = -1;
  bool m_bQuiet = false;
};
