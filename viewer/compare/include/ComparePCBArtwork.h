// The PCB artwork compare dialog: one physical layer of the board is chosen,
// and the board then shows only the layers that belong to it.
#pragma once

#include <afxwin.h>
#include <viewcore/vecentity.h>

#include <string>

class CEcadLogic;

#define IDD_COMPARE_PCB_ARTWORK 170
#define IDC_PCB_PHYSICAL_LAYER 3039
#define IDC_PCB_ARTWORK_NAME 3041
#define IDC_PCB_DESIGN_NAME 3042

class CNyxComparePCBArtwork : public CDialog {
 public:
  // The logic of the board side is not owned.
  CNyxComparePCBArtwork(CEcadLogic* logic, LPCSTR designName, LPCSTR artworkName, CWnd* parent = nullptr);
  ~CNyxComparePCBArtwork() override;

  // Runs the dialog modally; true when it ended with OK.
  static BOOL Run(CEcadLogic* logic, LPCSTR designName, LPCSTR artworkName);
  BOOL Create(CWnd* parent);

  CComboBox& GetPhysicalLayers() { return m_combo; }
  const CVecEntityList& GetLayerEntities() const { return m_layers; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The physical-layer text of a LAYER entity (empty when it has none).
  static std::string PhysicalLayerOf(const IVecEntityPtr& layer);

  CComboBox m_combo;
  CVecEntityList m_layers;
  CString m_strDesign, m_strArtwork;
  CEcadLogic* m_pLogic;
};
