// The mass-property page of the 3D entity property sheet, so far its
// computing part: the mass properties of the view's selection (the whole
// model without one) and their text report.
#pragma once

#include <DOLVEntityQueries.h>
#include <viewcore/panview.h>

#include <string>

// Asks the engine for the mass properties of the view's selected nodes (the
// whole model when none is selected and the caller allows it); `bodies` is
// the number of nodes asked for. False without a control, without a
// selection where one is needed, or on an engine error.
bool QuerySelectionMassProperties(IPanConvertView* view, int accuracy, bool needSelection,
                                  DOLV_MassPropsRequest& result, int& bodies);

class CNyxMassPropDlg {
 public:
  static constexpr int kDefaultAccuracy = 0;
  explicit CNyxMassPropDlg(IPanConvertView* view) : m_pView(view) {}
  virtual ~CNyxMassPropDlg() = default;
  // The document's length unit the report names.
  void LoadUnitSettings();
  // False without a control, on an engine error or for no geometry.
  bool Compute(int accuracy);
  const DOLV_MassPropsRequest& GetResults() const { return m_result; }
  // Written beside the path and renamed into place; false when it could
  // not be written (the path is then left as it was).
  bool SaveReport(const char* path) const;
  std::string FormatReport() const;

 private:
  IPanConvertView* m_pView;
  int m_nUnits = 0;
  int m_nBodies = 0;
  bool m_bComputed = false;
  DOLV_MassPropsRequest m_result{};
};
