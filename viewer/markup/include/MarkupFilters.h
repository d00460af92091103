// Markup filters: entities whose author, category, last-modified day, page
// or layer the user did not choose are marked hidden in the markup control.
// The view keeps the five choices while its control lives; the filter sheet
// edits them and runs the filters over every open markup.
#pragma once

#include <MarkupFilterSettings.h>
#include <afxcmn.h>
#include <notelib/mrkprotocol.h>
#include <trapropsheet.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class IPanMrkView;

// The category of an entity for rows and the type filter (1-29): built-in
// kinds, then plug-in kinds by their library's file name.
int GetEntityCategory(const MRK_CtlEntity* entity);
// The display name of a category.
CString GetEntityCategoryName(int category);

// A calendar day: midnight local time of the day of a time value.
class CMrkDateTime {
 public:
  explicit CMrkDateTime(int64_t time = 0);
  int64_t GetTime() const { return m_day; }
  auto operator<=>(const CMrkDateTime&) const = default;

 private:
  int64_t m_day;
};

// Operator 0 equal, 1 greater, 2 less, 3 between (inclusive), 4 always;
// anything else never.
template <class T>
class CMrkRangeFilterCriteria {
 public:
  virtual ~CMrkRangeFilterCriteria() = default;
  bool Matches(const T& v) const {
    switch (m_nOperator) {
      case 0: return v == m_first;
      case 1: return v > m_first;
      case 2: return v < m_first;
      case 3: return m_first <= v && v <= m_second;
      case 4: return true;
      default: return false;
    }
  }
  int m_nOperator = 4;
  T m_first{}, m_second{};
};

template <class T>
class CMrkSetFilterCriteria {
 public:
  virtual ~CMrkSetFilterCriteria() = default;
  bool Matches(const T& v) const { return m_values.count(v) != 0; }
  std::set<T> m_values;
};

class IMrkFilter {
 public:
  // True for a null record.
  virtual bool Accepts(const MRK_CtlEntity* entity) const = 0;
  virtual int GetFilterId() const = 0;
  virtual ~IMrkFilter() = default;
};

class CMrkAuthorFilter : public IMrkFilter {
 public:
  explicit CMrkAuthorFilter(const CMrkSetFilterCriteria<std::string>& criteria) : m_criteria(criteria) {}
  bool Accepts(const MRK_CtlEntity* entity) const override;
  int GetFilterId() const override { return 0; }

 private:
  CMrkSetFilterCriteria<std::string> m_criteria;
};

class CMrkTypeFilter : public IMrkFilter {
 public:
  explicit CMrkTypeFilter(const CMrkSetFilterCriteria<int>& criteria) : m_criteria(criteria) {}
  bool Accepts(const MRK_CtlEntity* entity) const override;
  int GetFilterId() const override { return 1; }

 private:
  CMrkSetFilterCriteria<int> m_criteria;
};

class CMrkModifiedTimeFilter : public IMrkFilter {
 public:
  explicit CMrkModifiedTimeFilter(const CMrkRangeFilterCriteria<CMrkDateTime>& criteria) : m_criteria(criteria) {}
  bool Accepts(const MRK_CtlEntity* entity) const override;
  int GetFilterId() const override { return 2; }

 private:
  CMrkRangeFilterCriteria<CMrkDateTime> m_criteria;
};

class CMrkPageIndexFilter : public IMrkFilter {
 public:
  explicit CMrkPageIndexFilter(const CMrkRangeFilterCriteria<int>& criteria) : m_criteria(criteria) {}
  bool Accepts(const MRK_CtlEntity* entity) const override;
  int GetFilterId() const override { return 3; }

 private:
  CMrkRangeFilterCriteria<int> m_criteria;
};

class CMrkLayerIndexFilter : public IMrkFilter {
 public:
  explicit CMrkLayerIndexFilter(const CMrkSetFilterCriteria<std::pair<int, int>>& criteria) : m_criteria(criteria) {}
  bool Accepts(const MRK_CtlEntity* entity) const override;
  int GetFilterId() const override { return 4; }

 private:
  CMrkSetFilterCriteria<std::pair<int, int>> m_criteria;
};

// Runs filters (kept alive by the caller) over every entity of every open
// markup and marks the rejected ones hidden (flag 0x8), the others shown. A
// group is hidden only when all its members are and it is rejected itself.
class CMrkFilterMngr {
 public:
  explicit CMrkFilterMngr(IPanMrkView* host) : m_pHost(host) {}
  virtual ~CMrkFilterMngr() = default;
  void AddFilter(IMrkFilter* filter) { m_filters.push_back(filter); }
  // False, doing nothing, without a host or markup control.
  bool Apply();
  bool IsRejected(const MRK_CtlEntity* entity) const;
  // (markup index, entity id) of every entity the last run hid.
  const std::set<std::pair<int, int32_t>>& GetHidden() const { return m_hidden; }

 private:
  void Test(int markupIndex, int32_t id);
  IPanMrkView* m_pHost;
  std::vector<IMrkFilter*> m_filters;
  std::set<std::pair<int, int32_t>> m_hidden;
};

// Shows every entity; the choices stay. False without host or control.
bool ShowAllMarkups(IPanMrkView* host);

// The pages of the filter sheet: each keeps a working copy of its choice,
// built from the entities and the stored choice, and read back on OK when
// it was shown.
class CMrkCheckListPage : public CPropertyPage {
 public:
  CMrkCheckListPage(UINT templateId, int listId, LPCSTR column, int width, LPCSTR secondColumn = nullptr,
                    int secondWidth = 0);
  std::vector<CString> m_rows;
  std::vector<CString> m_second;  // the texts of the second column, when the page has one
  std::vector<int> m_checks;
  BOOL m_bShown = FALSE;
  void ReadChecks();
  CListCtrl m_list;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int m_nListId;
  CString m_strColumn;
  int m_nWidth;
  CString m_strSecondColumn;
  int m_nSecondWidth;
};

class CMrkLastModifiedFilterPage : public CPropertyPage {
 public:
  CMrkLastModifiedFilterPage();
  int32_t m_nOperator = 4;
  int64_t m_nDate1 = 0, m_nDate2 = 0;
  BOOL m_bShown = FALSE;
  // Reads the operator and dates; false (with a message) for a date that
  // does not read.
  BOOL ReadControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  afx_msg void OnOperatorChange();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowControls();
};

class CMrkPageFilterPage : public CPropertyPage {
 public:
  CMrkPageFilterPage();
  int m_nChoice = 0, m_nFrom = 1, m_nTo = 1, m_nLowest = 1, m_nHighest = 1;
  BOOL m_bShown = FALSE;
  // Reads the choice, From and To; false (with the validation message) for
  // a range outside the pages of the entities.
  BOOL ReadControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  afx_msg void OnChoice();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowControls();
};

class CMrkFilterPropSheet : public CTranslatablePropSheet {
 public:
  CMrkFilterPropSheet(MrkFilterSettings& settings, CWnd* parent, IPanMrkView* host, int firstPage);
  ~CMrkFilterPropSheet() override;
  // Replaces the view's choices by the pages' and runs the filters; false
  // while the pages page does not read (nothing applied then).
  bool ApplyFilters();
  BOOL OnInitDialog() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  CMrkCheckListPage m_authors, m_types, m_layers;
  CMrkLastModifiedFilterPage m_modified;
  CMrkPageFilterPage m_pages;

 private:
  MrkFilterSettings& m_settings;
  IPanMrkView* m_pHost;
  std::vector<std::string> m_authorKeys;
  std::vector<int> m_typeKeys;
  std::vector<std::pair<int, int>> m_layerKeys;
};
