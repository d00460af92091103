// The main view's file properties of a document kept in a document-management
// system: its attributes page, shown only when the document has attributes.
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <afxresponder.h>

#include <map>
#include <memory>
#include <vector>

#include "FilePropPages.h"
#include "IPanDMS.h"
#include "NyxView.h"
#include "NyxViewFile.h"

namespace {

class CDmsDoc : public CDocument, public INyxViewDocument, public IPanDMS {
 public:
  CString names;
  std::map<CString, CString> values;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return nullptr; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return 1; }
  void SetDocType(int) override {}
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return "vault/part.json"; }
  BOOL QueryInfo6(CString&) override { return FALSE; }
  BOOL QueryInfo7(LPCSTR, CString&) override { return FALSE; }
  BOOL SetInfo31(LPCSTR, LPCSTR) override { return FALSE; }
  BOOL QueryInfo28(LPCSTR, CString&) override { return FALSE; }
  BOOL QueryInfo34(CString&) override { return FALSE; }
  BOOL QueryInfo34For(LPCSTR, CString&) override { return FALSE; }
  BOOL QueryInfo35() override { return FALSE; }
  BOOL GetAttributeNames(CString& out) override {
    out = names;
    return !names.IsEmpty();
  }
  BOOL GetAttributeValue(LPCSTR name, CString& value) override {
    auto it = values.find(name);
    if (it == values.end()) return FALSE;
    value = it->second;
    return TRUE;
  }
};

class CDmsHooks : public INyxViewFileHooks {
 public:
  BOOL plain = FALSE;
  BOOL IsPlainFile(CNyxView*) override { return plain; }
};

TEST(ViewDmsPropertiesTest, AttributesPageListsNamedValuesOfADocumentManagedFile) {
  CWinApp app("ViewDmsPropertiesTest");
  CDmsDoc doc;
  CNyxView view;
  view.m_pDocument = &doc;
  CDmsHooks hooks;
  INyxViewFileHooks* before = NyxGetViewFileHooks();
  NyxSetViewFileHooks(&hooks);
  auto pagesOf = [&](std::vector<std::unique_ptr<CPropertyPage>>& pages) {
    CPropertySheet sheet("props");
    view.BuildPropertyPages(sheet, pages);
  };

  // No attributes, or a plain file: no page.
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  pagesOf(pages);
  EXPECT_EQ(pages.size(), 1u);
  doc.names = "Project;;Rev;Gone";
  doc.values = {{"Project", "Alpha"}, {"Rev", "B"}};
  hooks.plain = TRUE;
  pages.clear();
  pagesOf(pages);
  EXPECT_EQ(pages.size(), 1u);

  hooks.plain = FALSE;
  CPropertySheet sheet("props");
  pages.clear();
  view.BuildPropertyPages(sheet, pages);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_NE(dynamic_cast<CDmsAttributeDlg*>(pages[1].get()), nullptr);
  std::vector<std::string> rows;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    auto* shown = static_cast<CPropertySheet*>(dlg);
    shown->SetActivePage(1);
    auto* tree = static_cast<CTreeCtrl*>(pages[1]->GetDlgItem(IDC_DMS_ATTRIBUTE_TREE));
    if (!tree) return IDCANCEL;
    HTREEITEM root = tree->GetRootItem();
    rows.push_back((LPCSTR)tree->GetItemText(root));
    for (HTREEITEM i = tree->GetChildItem(root); i; i = tree->GetNextSiblingItem(i))
      rows.push_back((LPCSTR)tree->GetItemText(i));
    return IDCANCEL;
  });
  sheet.DoModal();
  AfxSetModalResponder(nullptr);
  NyxSetViewFileHooks(before);
  view.m_pDocument = nullptr;
  EXPECT_EQ(rows, (std::vector<std::string>{"DMS Attributes", "Project = Alpha", "Rev = B"}));
}

}  // namespace
