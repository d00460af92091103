// The mass-properties page of the 3D entity property sheet: the mass
// properties of the selection (the whole model without one) in the display
// units, the active user coordinate system and the document's calibration,
// the list of what could not be computed, the text report, the options and
// error-list dialogs; built without a window it serves the script export.
#pragma once

#include <afxdlgs.h>

#include <DOLVEntityQueries.h>
#include <PropScope3D.h>
#include <viewcore/panview.h>

#include <memory>
#include <string>
#include <vector>

class C3DBaseTreeInfo;
class CUserCoordSysMngr;

// The page's copy of the last request and answer.
struct MassPropsResult {
  double dDensity = 0;
  double dAccuracy = -1.0;
  int32_t nMassUnit = 0;
  int32_t nLengthUnit = 0;
  uint32_t nRequested = 0;
  double dVolume = 0;
  double dArea = 0;
  double dLength = 0;
  double gravity[3] = {0, 0, 0};
  double tensor[3][3] = {};  // about the origin
  uint16_t nComputed = 0;
  double dMass = 0;
  double moments[3] = {0, 0, 0};
  double axes[3][3] = {};
};

// Principal moments and axes of a tensor about the centre of mass by Jacobi
// rotations: false when it is not symmetric, has a zero diagonal or does not
// converge in 100 rotations. A zero tensor gives zero moments and axes.
bool PrincipalMomentsOfTensor(const double tensor[3][3], double moments[3], double axes[3][3]);
// The result expressed in a coordinate system given by its transform (points
// of the result mapped by it); the properties the flags mark as computed
// only, the principal ones computed again (flag 0x10 cleared when that
// fails). Nothing for the identity.
void TransformMassProps(MassPropsResult& result, const CPanTransform& transform);
// The tensor about the origin moved to the centre of mass.
void TensorAtCentreOfMass(const MassPropsResult& result, double out[3][3]);

// Result fields of the page (edit controls).
enum MassPropField {
  kMassArea, kMassMass, kMassVolume, kMassCogX, kMassCogY, kMassCogZ,
  kMassTxx, kMassTyy, kMassTzz, kMassTxy, kMassTxz, kMassTyz,
  kMassAxis1, kMassAxis2, kMassAxis3, kMassMoment2, kMassMoment3, kMassMoment1,
  kMassFieldCount
};

class CNyxMassPropDlg : public CPropertyPage {
 public:
  enum { IDD = 1040 };
  CNyxMassPropDlg(CWnd* parent, IPanConvertView* view);
  ~CNyxMassPropDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void LoadSettings(BOOL interactive);
  // 1 when every requested property was computed, else 0 (also without an
  // engine control or with invalid settings). With both factors non-zero
  // only the stored result is shown again with them.
  int Compute(double massFactor, double lengthFactor);
  virtual int RefreshSelection();
  // Writes the report beside the path and renames it into place; false
  // (nothing changed at the path) when it cannot be written.
  bool SaveReport(LPCSTR path);
  std::string FormatReport() const;
  void UpdateUnitLabels(int lengthUnit, int massUnit);
  void ShowResults(double massFactor, double lengthFactor);
  // The options dialog was accepted with these settings (already in the
  // profile): recompute, or show the stored result in the new units.
  void ApplyOptions();

  void SetSelectionMode(int mode) { m_scope.mode = mode; }
  int GetSelectionMode() const { return m_scope.mode; }
  void SetModelFilter(const std::function<void(std::vector<PanNodeRef>&)>& filter) { m_scope.model = filter; }
  const MassPropsResult* GetResult() const { return m_pResult.get(); }
  const std::string& GetText(MassPropField field) const { return m_texts[field]; }
  const std::vector<std::string>& GetErrors() const { return m_errors; }
  int GetStatus() const { return m_nStatus; }
  const std::vector<PanNodeRef>& GetSelectedNodes() const { return m_nodes; }
  int GetSheetBehavior() const { return m_nSheetBehavior; }
  int GetMeshBehavior() const { return m_nMeshBehavior; }
  int GetRequestCount() const { return m_nRequests; }
  double GetDisplayDensity() const { return m_dDisplayDensity; }
  int GetDisplayMassUnit() const { return m_nDisplayMassUnit; }
  int GetDisplayLengthUnit() const { return m_nDisplayLengthUnit; }

 protected:
  afx_msg void OnRecalculate();
  afx_msg void OnOptions();
  afx_msg void OnErrorReport();
  afx_msg void OnSaveAs();
  afx_msg void OnDestroy();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
  DECLARE_MESSAGE_MAP()

 private:
  void ReadSettings();
  void RunComputation();
  void CollectBodies(std::vector<uint32_t>& bodies, bool& allSheets);
  bool IsSheetBody(uint32_t id);
  bool IsMeshBody(uint32_t id);
  void MarkField(int control, bool error);

  struct StoredDensity {
    double density = 1.0;
    int mass = 0, length = 1;
    bool operator==(const StoredDensity&) const = default;
  };
  IPanConvertView* m_pView;
  std::vector<PanNodeRef> m_nodes;
  StoredDensity m_stored;
  int16_t m_nComputedMassUnit = 0;
  BOOL m_bInteractive = TRUE;
  std::unique_ptr<MassPropsResult> m_pResult;
  int16_t m_nDocUnit = 0;
  double m_dCalibration = 1.0;
  double m_dDisplayDensity = 1.0;
  int16_t m_nDisplayLengthUnit = -1;
  int16_t m_nDisplayMassUnit = -1;
  int16_t m_nAccuracy = -1;
  int32_t m_nApplyToAll = -1;
  int32_t m_nTensorPosition = -1;
  bool m_bTreeBuilt = false;
  C3DPropScope m_scope;
  std::unique_ptr<C3DBaseTreeInfo> m_pTree;
  int32_t m_nSheetBehavior = 2;
  int32_t m_nMeshBehavior = 1;
  std::vector<std::string> m_errors;
  int32_t m_nStatus = 0;
  std::string m_texts[kMassFieldCount];
  int m_nRequests = 0;
};

// The options dialog of the mass page: density and its units, display units,
// accuracy, whether the density applies to every part, tensor position.
class CNyxMassPropOptions : public CDialog {
 public:
  enum { IDD = 1044 };
  CNyxMassPropOptions(CWnd* parent, IPanConvertView* view);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_dDensity = 1.0;
  int m_nApply = 0;
  int m_nAccuracy = 2;
  int m_nTensor = 0;

 private:
  IPanConvertView* m_pView;
};

// The list of properties that could not be computed.
class CNyxMassPropErrorDlg : public CDialog {
 public:
  enum { IDD = 1237 };
  CNyxMassPropErrorDlg(CWnd* parent, const std::vector<std::string>& errors);
  BOOL OnInitDialog() override;

 private:
  const std::vector<std::string>& m_errors;
};

// Writes text to a file beside the path and renames it over the path. A
// folder, the open document itself or a name that cannot be written is
// refused and leaves the path as it was; `why` then says why.
bool WriteReplacingFile(const std::string& path, const std::string& text, const std::string& document,
                        std::string* why = nullptr);
