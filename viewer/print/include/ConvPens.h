// The pen tables of conversion: the pen mapping of vector output (source
// pen to output pen, thickness and a third value, kept in [Pen Mapping])
// and the pen thickness tables of raster output (widths in pixels, ".cpt"
// files in the pen folder).
#pragma once

#include <afxdlgs.h>

#include <array>
#include <cstdint>
#include <vector>

#include "PrintPensDlg.h"

// The thickness dialog of the conversion pens: the same as the print pens'.
class CModifyCVTPens : public CModifyPens {
 public:
  CModifyCVTPens(CWnd* parent, double width) : CModifyPens(parent, width) {}
};

class CPens : public CDialog {
 public:
  enum { IDD = 6509 };
  // units 2: thicknesses shown in millimetres; anything else inches.
  CPens(CWnd* parent, int units);
  void LoadFromProfile();
  void SaveToProfile();

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSourcePen();
  void OnOutputPen();
  // The fields into the selected source pen.
  void StoreThird();
  void StoreThickness();

  std::array<short, 256> m_outPen{};
  std::array<double, 256> m_thickness{};  // inches
  // Edited from 1 to 64000, so kept without sign.
  std::array<uint16_t, 256> m_third{};
  int m_nUnits;
  int m_nThirdField = 36;
  double m_dThicknessField = 0.1;

 protected:
  int SourcePen() const;
};

class CCvtPenThickness : public CDialog {
 public:
  enum { IDD = 6510 };
  static constexpr unsigned short kNotSet = 0xFFFF;
  explicit CCvtPenThickness(CWnd* parent = nullptr);

  // The working table when the override is on and some entry is set; else
  // empty, and inUse false.
  std::vector<unsigned short> GetPenTable(bool& inUse);
  bool LoadTable(bool readName, bool readFile);
  bool SaveTable(bool writeName, bool writeFile);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void FillNames();
  void FillList();
  void OnName();
  void OnSaveAs();
  void OnDelete();
  void OnModify();
  void SetSelected(unsigned short width);

  CString m_strName, m_strSavedName;
  std::array<unsigned short, 256> m_committed{}, m_working{};
  bool m_bLoaded = false;
  bool m_bOverride = true;
};
