// The pages of the file properties sheet: each page is made with what it
// shows (the engine control, the file's title, the view), keeps it, and fills
// its fields when first shown.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>
#include <ctlbase.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDOLVControl;
class IPanConvertView;
class IPanDMS;

enum : UINT {
  IDD_FILEPROP_RASTER = 2026,
  IDD_FILEPROP_DOCUMENT = 2027,
  IDD_FILEPROP_GENERAL = 2028,
  IDD_FILEPROP_VECTOR = 2029,
  IDD_FILEPROP_PDFPLUGIN = 2030,
  IDD_FILEPROP_CUSTOM = 2031,
  IDD_FILEPROP_RESOURCES = 2032,
  IDD_FILEPROP_DMSATTRIBUTES = 6550,
};

class CFilePropPage : public CPropertyPage {
 public:
  CFilePropPage(UINT templateId, CDOLVControl* control, LPCSTR title);
  CDOLVControl* GetControl() const { return m_pControl; }
  const CString& GetFileTitle() const { return m_strTitle; }

 protected:
  CDOLVControl* m_pControl;
  CString m_strTitle;
};

// Name, format, size, date and page count of the file, and for a database or
// a spreadsheet its records and fields or rows and columns.
class CPropDlg : public CFilePropPage {
 public:
  CPropDlg(CDOLVControl* control, LPCSTR title) : CFilePropPage(IDD_FILEPROP_GENERAL, control, title) {}
  // The dimensions line of a document kind (3 database, 4 spreadsheet; empty
  // for the others), x and y each rounded.
  static CString FormatDimensions(int kind, double x, double y);

 protected:
  BOOL OnInitDialog() override;
};
class CDocPropDlg : public CFilePropPage {
 public:
  CDocPropDlg(CDOLVControl* control, LPCSTR title) : CFilePropPage(IDD_FILEPROP_DOCUMENT, control, title) {}

 protected:
  BOOL OnInitDialog() override;
};
// The file's fields and the image size, colour depth, tiles and resolution.
class CRasPropDlg : public CFilePropPage {
 public:
  CRasPropDlg(CDOLVControl* control, LPCSTR title) : CFilePropPage(IDD_FILEPROP_RASTER, control, title) {}

 protected:
  BOOL OnInitDialog() override;
};
// What the PDF viewer's document permits.
class CPDFPluginPropDlg : public CFilePropPage {
 public:
  CPDFPluginPropDlg(CDOLVControl* control, LPCSTR title) : CFilePropPage(IDD_FILEPROP_PDFPLUGIN, control, title) {}

 protected:
  BOOL OnInitDialog() override;
};
class CVecPropDlg : public CFilePropPage {
 public:
  CVecPropDlg(const PAN_CtlFileInfo& info, LPCSTR title, IPanConvertView* view)
      : CFilePropPage(IDD_FILEPROP_VECTOR, nullptr, title), m_info(info), m_pView(view) {}
  const PAN_CtlFileInfo& GetFileInfo() const { return m_info; }

 protected:
  BOOL OnInitDialog() override;

 private:
  PAN_CtlFileInfo m_info;
  IPanConvertView* m_pView;
};
// An owner-drawn list of resources: per entry (its record as item data) the
// found or not-found picture with the name, and below it the path picture
// with the path (or, without one, the text the document names it by).
class CResourceInfoListBox : public CListBox {
 public:
  CResourceInfoListBox();
  ~CResourceInfoListBox() override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // The widest text end so far (+ 6), the list's horizontal extent.
  int GetWidestExtent() const { return m_nWidest; }
  // One line's height: the system font's height less its descent, at least 15.
  int LineHeight() const;

 private:
  int m_nWidest = 0;
  int m_nTextHeight = 0, m_nCharWidth = 0;
  HBITMAP m_hFound, m_hMissing, m_hPath;  // 15 x 15, 15 x 15, 34 x 15
};

// The resources the document refers to, in four lists by kind: 6056 kind 0,
// 6057 kind 1, 6058 kind 2, 6059 kinds 3 and 4. A resource found in the
// document's own folder shows its file name only.
class CResourceInfoVC : public CFilePropPage {
 public:
  CResourceInfoVC(CDOLVControl* control, CWnd* view, LPCSTR folder);
  const CString& GetFolder() const { return m_strFolder; }
  const std::vector<PAN_RESOURCEINFO>& GetResources() const { return m_resources; }
  CResourceInfoListBox& GetList(int i) { return m_lists[i]; }

 protected:
  BOOL OnInitDialog() override;

 private:
  CWnd* m_pView;
  CString m_strFolder;
  std::vector<PAN_RESOURCEINFO> m_resources;
  CResourceInfoListBox m_lists[4];
};
// The document's attributes in its document-management system: a tree of
// "name = value" rows under one root.
#define IDC_DMS_ATTRIBUTE_TREE 7160
class CDmsAttributeDlg : public CPropertyPage {
 public:
  CDmsAttributeDlg(IPanDMS* dms, CWnd* view);
  // The document has attribute names to show.
  static BOOL HasAttributes(IPanDMS* dms);

 protected:
  BOOL OnInitDialog() override;

 private:
  IPanDMS* m_pDms;
  CWnd* m_pView;
  CTreeCtrl m_tree;
};

#define IDC_CUSTOM_PROPERTY_LIST 6055

// The custom properties stored in the file, read from the engine when the
// page is made; the sheet adds the page only when there are any. The list
// shows a row per property: name, value.
class CCusPropDlg : public CFilePropPage {
 public:
  using Property = std::pair<std::u16string, std::u16string>;
  CCusPropDlg(CDOLVControl* control, LPCSTR title, CWnd* view);
  BOOL HasProperties() const { return !m_properties.empty(); }
  const std::vector<Property>& GetProperties() const { return m_properties; }
  // The engine's custom properties of its file (none without a file).
  static std::vector<Property> ReadProperties(CDOLVControl* control);

 protected:
  BOOL OnInitDialog() override;

 private:
  CWnd* m_pView;
  std::vector<Property> m_properties;
  CListCtrl m_list;
};

// The pages of a file of info's kind, in the sheet's order, each handed to
// add: 1 raster; 2 vector and 3D, then the resources (the PDF page in their
// place with pdfPage); 4 general, then resources; 5 document, then
// resources; 6 document; any other kind general. The resources page lists
// what folder holds by file name.
void AddFilePagesOfKind(const PAN_CtlFileInfo& info, CDOLVControl* control, LPCSTR title, LPCSTR folder, CWnd* view,
                        IPanConvertView* panView, bool pdfPage, const std::function<void(CPropertyPage*)>& add);
