// The 3D property tools a view owns: the entity property sheet with its
// attributes, bounding-box, mass-properties and file-properties pages, and
// the bill-of-materials dialog.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <PanToolDialog.h>
#include <TabSheet3D.h>
#include <PropScope3D.h>
#include <panlistctrl.h>
#include <settingutils.h>

#include <memory>
#include <string>
#include <vector>

class C3DBom;
class CNyxMassPropDlg;

// Templates of the pages (the file-properties page and the sheet itself
// have ids of their own here: the ids their originals had are taken by
// other tools of this program).
enum : UINT {
  IDD_3DATTRPROPS = 1108,
  IDD_3DBBOXPROPS = 1119,
  IDD_3DFILEPROPS = 1156,
};

// Applies the sheet's selection mode: -1 keeps the list, 0 keeps its first node.
void ApplySelectionMode(std::vector<PanNodeRef>& nodes, int mode);

// The data-type word of an attribute's value format.
std::string AttributeTypeWord(const std::string& format);

// A page of the sheet that lists rows for the first selected entity; its
// list is laid out again when the page shows.
class C3DListPropPage : public CPropertyPage {
 public:
  C3DListPropPage(UINT templateId, IPanConvertView* view) : CPropertyPage(templateId), m_pView(view) {}
  BOOL OnSetActive() override;
  void SetSelectionMode(int mode) { m_scope.mode = mode; }
  void SetModelFilter(const std::function<void(std::vector<PanNodeRef>&)>& filter) { m_scope.model = filter; }
  CPanListCtrl m_list;
  int m_nPendingWidth = 0;

 protected:
  // The page's texts translated, its list control `listId` taken over with
  // the grid style and the headings ("Name,150;...").
  void InitList(UINT templateId, int listId, const CString& headings);
  IPanConvertView* m_pView;
  C3DPropScope m_scope;
};

class CNyxAttrPropDlg : public C3DListPropPage {
 public:
  CNyxAttrPropDlg(CWnd* parent, IPanConvertView* view);
  BOOL OnInitDialog() override;
  void Update();
};

class CNyxPropertieFileDlg : public C3DListPropPage {
 public:
  CNyxPropertieFileDlg(CWnd* parent, IPanConvertView* view);
  BOOL OnInitDialog() override;
  void Update();
};

// The box of the selection (the whole model without one): 0 axis-aligned, 1
// axis-aligned without the nodes' placements, 2 oriented; in the unit
// chosen on the page.
class CNyxBBoxPropDlg : public CPropertyPage {
 public:
  CNyxBBoxPropDlg(CWnd* parent, IPanConvertView* view);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void Update();
  void ApplyUnitChoice();
  void SetSelectionMode(int mode) { m_scope.mode = mode; }
  void SetModelFilter(const std::function<void(std::vector<PanNodeRef>&)>& filter) { m_scope.model = filter; }
  int m_nBoxKind = 0;
  // What the ten fields show: centre, extents, axes.
  std::string GetFieldText(int control) const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnRadio();
  afx_msg void OnUnits();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  IPanConvertView* m_pView;
  int m_nDocUnit = 0;
  int m_nDisplayUnit = 0;
  double m_dUnitFactor = 1.0;
  C3DPropScope m_scope;
  CSettingUtils m_settings;
};

// The sheet: tab 0 attributes, 1 bounding box, 2 mass properties, 3 file
// properties, chosen on its tab control in the tool window. Only its width
// can change; a wider sheet widens the list of the attributes or file page
// at once when it shows, else when it next shows.
class CNyx3DEntityPropertySheet : public C3DTabSheet {
 public:
  CNyx3DEntityPropertySheet(LPCSTR caption, IPanConvertView* view, int selectionMode);
  ~CNyx3DEntityPropertySheet() override;
  BOOL CreateTool(CWnd* parent) override;
  void SetSelectionMode(int mode);
  int GetSelectionMode() const { return m_nSelectionMode; }
  // Keeps the pages to the nodes of one model of a compare (null: all).
  void SetModelFilter(const std::function<void(std::vector<PanNodeRef>&)>& filter);
  int RefreshActivePage();
  CNyxAttrPropDlg* GetAttributesPage() const { return m_pAttr.get(); }
  CNyxBBoxPropDlg* GetBoxPage() const { return m_pBox.get(); }
  CNyxMassPropDlg* GetMassPage() const { return m_pMass.get(); }
  CNyxPropertieFileDlg* GetFilePage() const { return m_pFile.get(); }
  int m_nPendingRefresh = 0;

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnDestroy();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg LRESULT OnSizing(WPARAM edge, LPARAM rect);
  DECLARE_MESSAGE_MAP()

 private:
  CPropertyPage* Page(int tab) const override;
  UINT PageTemplate(int tab) const override;
  CString m_strCaption;
  int m_nSelectionMode;
  std::function<void(std::vector<PanNodeRef>&)> m_modelFilter;
  // The client width at the last resize step, and the first one (-1 before).
  int m_nLastWidth = 0;
  int m_nMinWidth = -1;
  std::unique_ptr<CNyxAttrPropDlg> m_pAttr;
  std::unique_ptr<CNyxBBoxPropDlg> m_pBox;
  std::unique_ptr<CNyxMassPropDlg> m_pMass;
  std::unique_ptr<CNyxPropertieFileDlg> m_pFile;
};

// The bill-of-materials dialog: a row per group of identical parts; chosen
// rows are highlighted (a double click zooms to them); Export writes the CSV.
class C3DBomDlg : public CPanToolDialog {
 public:
  explicit C3DBomDlg(IPanConvertView* view);
  ~C3DBomDlg() override;
  BOOL CreateTool(CWnd* parent) override;
  C3DBom* GetBom() const { return m_pBom.get(); }
  // The list's chosen rows were changed (zoom: by a double click).
  void OnSelectionChange(bool zoom);
  CPanListCtrl m_list;

 protected:
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  afx_msg void OnExport();
  afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<C3DBom> m_pBom;
};
