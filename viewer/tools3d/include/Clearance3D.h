// The interference and clearance check: the engine's request object, the
// result records of the pairs it reports, the bar that runs the check over
// the whole model or over sets picked in the view or the model tree, lists
// the pairs, shows one (zoomed onto, the rest of the model see-through or
// hidden, its distance line drawn) and exports all of them as CSV, and the
// bar's options dialog.
#pragma once

#include "NyxDialogBar.h"

#include <afxcmn.h>

#include <viewcore/collision3d.h>

#include <memory>
#include <string>
#include <vector>

class C3DClearanceDlg;
class CSnapHolder;
class CViewState3D;

// One entity of a set: the node, 0 and its node class (3 part, 4 body).
using ClearanceSetItem = PAN_3DNodeRef;

// One reported pair, asked for its distance and crossing points once.
class ClearanceResult {
 public:
  explicit ClearanceResult(boost::shared_ptr<IVec3DCollisionResult> pair) : m_pair(std::move(pair)) {}
  // 0 for entities that touch or intersect.
  double GetMinimumDistance(CPanPoint& first, CPanPoint& second);
  void AppendIntersectionPoints(std::vector<CPanPoint>& target);
  IVec3DCollisionResult* GetPair() const { return m_pair.get(); }

 private:
  boost::shared_ptr<IVec3DCollisionResult> m_pair;
  bool m_bDistanceKnown = false, m_bIntersectionKnown = false;
  double m_dDistance = 0;
  CPanPoint m_first{0, 0, 0}, m_second{0, 0, 0};
  std::vector<CPanPoint> m_intersection;
};

class C3DCollisionDetectionRequest : public IVec3DCollisionDetectionRequest {
 public:
  C3DCollisionDetectionRequest(std::vector<std::unique_ptr<ClearanceResult>>* results,
                               const std::vector<ClearanceSetItem>* first, const std::vector<ClearanceSetItem>* second,
                               C3DClearanceDlg* owner, double clearance)
      : m_pResults(results), m_pFirst(first), m_pSecond(second), m_pOwner(owner), m_dClearance(clearance) {}
  const std::vector<ClearanceSetItem>& GetFirstNodeSet() override { return *m_pFirst; }
  const std::vector<ClearanceSetItem>& GetSecondNodeSet() override { return *m_pSecond; }
  double GetClearance() override { return m_dClearance; }
  bool OnCollision(boost::shared_ptr<IVec3DCollisionResult> pair) override;

 private:
  std::vector<std::unique_ptr<ClearanceResult>>* m_pResults;
  const std::vector<ClearanceSetItem>* m_pFirst;
  const std::vector<ClearanceSetItem>* m_pSecond;
  C3DClearanceDlg* m_pOwner;
  double m_dClearance;
};

#define IDD_CLEARANCE 1125
#define IDC_CLEARANCE_ALLTOALL 5439
#define IDC_CLEARANCE_ALLTOSEL 5440
#define IDC_CLEARANCE_WITHIN 5448
#define IDC_CLEARANCE_SETTOSET 5441
#define IDC_CLEARANCE_SET1 5442
#define IDC_CLEARANCE_SET2 5446
#define IDC_CLEARANCE_VALUE 5444
#define IDC_CLEARANCE_RESULTS 5445
#define IDC_CLEARANCE_TEXT 5459
#define IDC_CLEARANCE_UNITS 5461
#define IDC_CLEARANCE_RUN 5295
#define IDC_CLEARANCE_STOP 5296
#define IDC_CLEARANCE_RESET 5270
#define IDC_CLEARANCE_OPTIONS 5478
#define IDC_CLEARANCE_EXPORT 5479
#define IDC_CLEARANCE_CLOSE 5458
#define IDC_CLEARANCE_PICK1 5443
#define IDC_CLEARANCE_PICK2 5447
#define IDC_CLEARANCE_CLEAR1 5456
#define IDC_CLEARANCE_CLEAR2 5457
#define IDC_CLEARANCE_FRAME1 5449
#define IDC_CLEARANCE_FRAME2 5450

#define IDD_CLEARANCE_OPTIONS 1130
#define IDC_CLEARANCEOPT_ZOOMTO 5480
#define IDC_CLEARANCEOPT_SHOWINTERSEC 5481
#define IDC_CLEARANCEOPT_PAIROPAQUE 5482
#define IDC_CLEARANCEOPT_PAIRTRANSP 5483
#define IDC_CLEARANCEOPT_PAIRHIDE 5484
#define IDC_CLEARANCEOPT_RESTTRANSP 5485
#define IDC_CLEARANCEOPT_RESTHIDE 5486

// The bar's display options: zoom to the pair shown, draw its distance line
// or crossing, the pair opaque (0), see-through (1) or hidden (2), and the
// rest of the model see-through (1) or hidden (2).
class C3DClearanceOptions : public CDialog {
 public:
  explicit C3DClearanceOptions(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  int m_nZoomToPair = 1, m_nShowIntersections = 1, m_nPairDisplay = 1, m_nRestDisplay = 2;

 protected:
  void OnOK() override;
};

class C3DClearanceDlg : public CNyxDialogBar {
 public:
  explicit C3DClearanceDlg(IPanConvertView* view);
  ~C3DClearanceDlg() override;
  int CreateBar(CWnd* parentFrame, int flag) override;
  int InitBar() override { return 1; }
  // The model tree's selection becomes the active set.
  int OnSelectionChanged() override;
  BOOL OnInitDialog() override;

  // 1 all to all, 2 all to selected, 3 within a set, 4 set to set.
  void SetScope(int scope);
  // Makes set 1 or 2 the one that picks take; the first set takes the
  // view's selection with it.
  void ActivateSet(int set);
  // Adds a picked entity to the active set unless an item of the set
  // already covers it (an item covering itself is removed when remove is
  // set); items below it leave the set. False without a model tree or an
  // engine control.
  bool ToggleSetItem(const ClearanceSetItem& item, bool remove);
  // Empties set 1 or 2.
  void ClearSet(int set);
  void RunCheck();
  void OnRun();
  void Stop() { m_bIdle = 1; }
  void OnReset();
  // Writes the results as CSV; false when the file cannot be written.
  bool ExportResults(const char* path);
  void ShowResultPair(int index);
  // Ends the highlight of the pair shown.
  void ResetShownPair();
  void RefreshResultText();
  void DrawMinDistance();
  // The ancestor (0 the node itself) of the last covered pick replaces the
  // item that covered it.
  void SelectAncestorLevel(int level);
  int GetAncestorLevel() const { return m_nAncestorLevel; }
  void Recompute() { RefreshResultText(); }
  // The display unit shown becomes the unit code given; the clearance
  // shown is converted into it.
  void ChangeDisplayUnit(int unit);
  // The options dialog; on OK the options are stored and the selected
  // result shown again with them.
  void OnOptions();

  bool IsIdle() const { return m_bIdle != 0; }
  int GetScope() const { return m_nScope; }
  int GetDisplayUnit() const { return m_nDisplayUnit; }
  const std::vector<std::unique_ptr<ClearanceResult>>& GetResults() const { return m_results; }
  // The distance line (two points) and the crossing points of the pair shown.
  const std::vector<CPanPoint>& GetOverlay() const { return m_overlay; }
  const std::vector<CPanPoint>& GetCrossings() const { return m_crossings; }
  const std::vector<ClearanceSetItem>& GetShownPair() const { return m_shownPair; }
  CViewState3D* GetSavedViewState() const { return m_pSavedState.get(); }
  std::vector<ClearanceSetItem> m_set[2];
  double m_dClearance = 0;  // in the display unit
  int m_nActiveSet = 0;
  int m_nZoomToPair = 1, m_nShowIntersections = 1, m_nPairDisplay = 1, m_nRestDisplay = 2;
  COLORREF m_crFirst = 0xFF0000, m_crSecond = 0xFFFF00;
  // Adds a result row as the engine reports it (from the request).
  void AddResultRow(size_t index);

 protected:
  void OnOK() override { OnCloseRequest(); }
  void OnCancel() override { OnCloseRequest(); }
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnCloseRequest();
  afx_msg void OnDestroy();
  afx_msg void OnScope1() { SetScope(1); }
  afx_msg void OnScope2() { SetScope(2); }
  afx_msg void OnScope3() { SetScope(3); }
  afx_msg void OnScope4() { SetScope(4); }
  afx_msg void OnActivate1() { ActivateSet(1); }
  afx_msg void OnActivate2() { ActivateSet(2); }
  afx_msg void OnClear1() { ClearSet(1); }
  afx_msg void OnClear2() { ClearSet(2); }
  afx_msg void OnStop() { Stop(); }
  afx_msg void OnExport();
  afx_msg void OnUnitChanged();
  afx_msg void OnResultChanged(NMHDR* hdr, LRESULT* result);
  afx_msg int OnVKeyToItem(UINT key, CListBox* list, UINT caret);
  afx_msg LRESULT OnSnap3D(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<ClearanceSetItem> WholeModel();
  void RestoreSavedView();
  void EnableViewSelection(bool on);
  double DisplayFactor() const;
  CPanPoint DisplayPoint(const CPanPoint& p) const;
  double ClearanceInDocumentUnit() const;
  void UpdateRunButton();
  void UpdateSetControls();
  void UpdatePickButtons();
  void RefreshSetList(int set);
  void RemoveFromActiveSet(const std::vector<uint32_t>& ids);
  void Highlight(const ClearanceSetItem& item, int action, COLORREF colour);
  void HighlightSet(int set, int action);
  // The set item of the active set that is the node or one of its
  // ancestors; -1 for none.
  int FindCoveringItem(uint32_t node);
  uint32_t NodeClass(uint32_t node);
  std::vector<uint32_t> RestNodes(const ClearanceSetItem& a, const ClearanceSetItem& b);
  void ZoomToPair(const ClearanceSetItem& a, const ClearanceSetItem& b);
  void ShowSelectedResults();
  void WriteOptions();
  void Enable(UINT id, bool on);
  void Show(UINT id, bool on);
  std::string FormatNumber(double v) const;

  CListCtrl m_resultList;
  std::vector<std::unique_ptr<ClearanceResult>> m_results;
  std::vector<CPanPoint> m_overlay, m_crossings;
  std::vector<ClearanceSetItem> m_shownPair;
  std::vector<uint32_t> m_restCandidates;
  std::unique_ptr<CSnapHolder> m_pSnapHolder;
  // The pick buttons' pictures: the active set's and the other's.
  CBitmap m_pickBitmaps[2];
  std::unique_ptr<CViewState3D> m_pSavedState;
  CString m_strInfo;
  short m_nDocumentUnit = 1, m_nDisplayUnit = 1;
  int m_nScope = 1;
  int m_bIdle = 1;
  bool m_bViewSelectionOff = false;
  int m_bNotImporting = 1;
  int m_nAncestorLevel = 0;
  uint32_t m_nAncestorPick = 0;
  int m_nShown = -1;
};
