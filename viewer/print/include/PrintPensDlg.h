// The pens page of the print sheet: a pen thickness table chosen from the
// pen folder, shown entry by entry, edited and saved; and the two small
// dialogs it shares with the conversion pens (thickness, save as).
#pragma once

#include <afxdlgs.h>

#include <vector>

#include "PenFiles.h"

// Enter a thickness: an initial value of 0 or less leaves the edit empty.
class CModifyPens : public CDialog {
 public:
  enum { IDD = 6553 };
  CModifyPens(CWnd* parent, double thickness);
  BOOL OnInitDialog() override;
  void OnOK() override;
  double m_dThickness;
};

// Enter a file name; the edit keeps the focus.
class CPenSaveAsDlg : public CDialog {
 public:
  enum { IDD = 6511 };
  explicit CPenSaveAsDlg(CWnd* parent, LPCSTR initial = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CString m_strFileName;
};

class CNyxPrintPensDlg : public CPropertyPage {
 public:
  enum { IDD = 6505 };
  explicit CNyxPrintPensDlg(CWnd* parent = nullptr);

  // The table of the chosen file (loaded first); empty when no entry is set.
  const std::vector<double>& GetPenTable();
  // Reads the file name and unit from the profile and/or the table from
  // the file; false when there is no file to read.
  BOOL LoadPenSettings(BOOL readProfile, BOOL readTable);
  BOOL SavePenSettings(BOOL writeProfile, BOOL writeTable);
  // The chosen file: its base name in the pen folder; false without one.
  BOOL GetPenFilePath(CString& path) const;
  // Reads a valid ".pcp" file into the table.
  BOOL ReadPcpFile(const CString& path);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnReset() override;
  void FillPenFileCombo();
  void FillPenList();
  // Sets every selected entry to value (display unit; 0 or less: not set).
  void SetSelectedThickness(double value);
  void OnFileChange();
  void OnUnitsChange();
  void OnSave();
  void OnSaveAs();
  void OnDelete();
  void OnModify();
  void UpdateCommands();
  // The text a pen line shows after its tab.
  CString EntryText(double inches) const;

  CString m_strPenFileName;
  NyxPenTable m_table;
  std::vector<double> m_handed;
  bool m_bLoaded = false;
  int m_nPenUnits = 0;  // 0 inches, 1 millimetres
  bool m_bFromPcp = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
