// The 3D option pages: rendering, model loading, the PMI filter, the 3D
// colours and miscellaneous 3D settings.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <map>
#include <memory>
#include <vector>

#include "ColorPicker.h"
#include <separator.h>

class CView;
class CMCCListCtrl;

// The PMI kind code that the engine and the model tree use for a PMI type
// index of the pages (0 to 16); 0 for any other index, 8 included.
int ToEnginePmiType(int pmiType);
inline int PmiTypeIndexToKindCode(int pmiType) { return ToEnginePmiType(pmiType); }

class CCfg3DDlg : public CPropertyPage {
 public:
  enum { IDD = 6518 };
  explicit CCfg3DDlg(CView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The entries of the dynamic-display list: translation key and the engine
  // display-mode bits stored for it.
  static int DynamicDisplayCount();
  static DWORD DynamicDisplayValue(int index);

  int m_bSmoothShading = 1;
  int m_bPreciseHiddenLine = 0;
  int m_bCullBackFaces = 0;
  DWORD m_dwDynamicDisplay = 0x200000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The group headings, drawn as separators.
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

class CCfg3DModelDlg : public CPropertyPage {
 public:
  enum { IDD = 6516 };
  explicit CCfg3DModelDlg(CView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Slider positions low, medium, high and the stored resolutions 1, 0, 2.
  static int PositionOfResolution(int stored);
  static int ResolutionOfPosition(int position);

  int m_bLoadFaceted = 1;
  int m_nMeshPosition = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  CSliderCtrl m_slider;
  // The group headings, drawn as separators.
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

class CCfg3DColorsDlg : public CPropertyPage {
 public:
  enum { IDD = 6529 };
  explicit CCfg3DColorsDlg(CView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  enum Picker {
    kBackground, kSelection, kMeasurement, kMinDist1, kMinDist2, kEntityDefault, kVertex, kEdge, kFace,
    kSectionEdge, kSectionFill, kSectionHatch, kPickerCount
  };
  CColorPicker m_pickers[kPickerCount];

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The group headings, drawn as separators.
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

class CCfg3DMiscDlg : public CPropertyPage {
 public:
  enum { IDD = 6520 };
  explicit CCfg3DMiscDlg(CView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bShowAxes = 1;
  int m_nAxesSize = 100;
  int m_bAlignManipulator = 0;
  int m_nHighlight = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnShowAxes();
  DECLARE_MESSAGE_MAP()
  CSliderCtrl m_slider;
  // The group headings, drawn as separators.
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

// The PMI filter: per PMI type whether it is listed in the model tree and
// how it shows in the view, and the text rendering style. The view that
// opened the sheet reads the changed flag and both filters afterwards.
class CCfg3DPMIDlg : public CPropertyPage {
 public:
  enum { IDD = 6519 };
  // View states of a type.
  enum { kViewHidden = 0, kViewShown = 1, kViewAsModel = 2 };
  explicit CCfg3DPMIDlg(CView* view = nullptr);
  ~CCfg3DPMIDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The filters keyed by the engine's PMI kind codes.
  void GetTreeFilter(std::map<int, BYTE>& filter) const;
  void GetViewFilter(std::map<int, int>& filter) const;
  // Whether a type has a view key (types 14 to 16 have none).
  static bool HasViewKey(int pmiType);
  // The types the page lists, in order, and their profile key suffixes.
  static int TypeCount();
  static int TypeAt(int index);

  std::map<int, BYTE> m_treeMap;
  std::map<int, int> m_viewMap;
  std::map<int, BYTE> m_treeLoaded;
  std::map<int, int> m_viewLoaded;
  BYTE m_bPmiChanged = 0;
  int m_nTextStyle = 0;
  CMCCListCtrl& GetList() { return *m_pList; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LoadSettings();
  void WriteFilterKeys() const;
  CMCCListCtrl* m_pList;
  // A stored key was not a value the page can show; OK writes the keys back.
  bool m_bUnsoundKeys = false;
  // The group headings, drawn as separators.
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};
