// The design-rule check dialog of an ECAD view: the rule grid with a tick
// and a value per rule, the violation limit and display unit, Verify/Stop,
// the violations as they arrive, their details and their entities in the
// view, Reset and Export.
#pragma once

#include <DesignError.h>
#include <DesignErrorRepository.h>
#include <PanToolDialog.h>
#include <afxcmn.h>
#include <mcclist.h>

#include <memory>
#include <string>
#include <vector>

class CEntityAccess;
class CEcadSelector;
class CEcadDrcChecker;

#define WM_NYX_VERIFYDESIGN_CLOSED 2098

enum : UINT { IDD_ECADVERIFY = 1567 };


// The dialog's working copy of one rule.
struct DRCRuleRecord {
  enum Kind { KIND_NONE = 0, KIND_INTEGER = 1, KIND_REAL = 2 };
  std::string description;
  int id = 0;
  int kind = KIND_NONE;
  bool ticked = false;
  double real = 0;
  int integer = 0;
  std::string checkKey;
  std::string valueKey;
  bool hasValue = false;

  std::string GetValueText() const;
  void SetValueText(const std::string& text);
  // Decimal digits, a sign first in a text of two or more characters; the
  // real form also one "." in such a text. The empty text passes.
  static bool IsIntegerText(const std::string& text);
  static bool IsRealText(const std::string& text);
};

class CEcadVuvVerifyDlg : public CPanToolDialog, public IDesignErrorObserver {
 public:
  enum State { STATE_READY = 1, STATE_RUNNING = 2, STATE_FINISHED = 3, STATE_STOPPED = 4 };

  CEcadVuvVerifyDlg(CWnd* parentFrame, IPanConvertView* view);
  ~CEcadVuvVerifyDlg() override;
  CWnd* GetParentFrameWnd() const { return m_pParentFrame; }

  BOOL CreateTool(CWnd* parent) override;
  // Enter and Escape: closing without validating or saving, refused while
  // the check runs.
  void OnOK() override;
  void OnCancel() override;

  void OnIdle() override;
  void OnDesignError(IDesignError* record, int index) override;

  // -1 when the rule is not ticked; lengths converted from the display unit
  // to the document unit with convert.
  double GetRealValue(int id, bool convert) const;
  int GetIntValue(int id) const;
  bool IsTicked(int id) const;
  // Reads the grid into the records (row -1: every row).
  void ReadGridRows(int row);
  // True when a value is bad (after its message).
  bool ValidateValues(int row);

  int GetState() const { return m_nState; }
  int GetDisplayUnit() const { return m_nDisplayUnit; }
  UINT GetMaxViolations() const { return m_nMaxViolations; }
  const DRCRuleRecord& GetRule(int id) const { return m_rules.at(size_t(RuleIndex(id))); }
  const DRCReportContext& GetReportContext() const { return m_context; }
  CDesignErrorRepository* GetRepository() const { return m_pRepository.get(); }
  CPanGridCtrl& GetGrid() { return m_grid; }
  CComboBox& GetUnits() { return m_units; }
  CListBox& GetViolations() { return m_violations; }

 protected:
  afx_msg void OnVerifyOrStop();
  afx_msg void OnCloseButton();
  afx_msg void OnClose();
  afx_msg void OnExport();
  afx_msg void OnViolationPicked();
  afx_msg void OnUnitChange();
  afx_msg void OnReset();
  afx_msg void OnLimitKillFocus();
  afx_msg LRESULT OnGridTick(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGridBeginEdit(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGridEndEdit(WPARAM w, LPARAM l);

 private:
  int RuleIndex(int id) const;
  void BuildRules();
  void LoadSettings();
  void SaveSettings();
  void FillGrid();
  void UpdateReportContext();
  void RefreshControls();
  void RefreshAnyTicked();
  void Verify();
  void Stop();
  void FillChecker();
  void SetStatus(const CString& text);
  void EndRunStatus();
  // Reads edit 1185 into the limit; false when it is not a number in 1..1000.
  bool ReadLimit();
  void Close(bool validateAndSave);
  void PumpWaitingMessages();

  CWnd* m_pParentFrame;
  UINT m_nMaxViolations = 500;
  CPanGridCtrl m_grid;
  CComboBox m_units;
  CListBox m_violations;
  CEntityAccess* m_pAccess = nullptr;
  CEcadSelector* m_pSelector = nullptr;
  std::unique_ptr<CDesignErrorRepository> m_pRepository;
  std::unique_ptr<CEcadDrcChecker> m_pChecker;
  std::vector<DRCRuleRecord> m_rules;
  DRCReportContext m_context;
  int m_nState = STATE_READY;
  int m_nDisplayUnit = 0;
  int m_nDocumentUnit = 0;
  int m_bNestedInvalid = 0;
  int m_bAnyTicked = 0;
  std::string m_savedValue = "0";
  int m_nExtent = 0;
  DECLARE_MESSAGE_MAP()
};
