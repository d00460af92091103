// The least pages of the file properties sheet: a template per page with
// its caption, registered on first use.
#include <FilePropPages.h>
#include <IPanDMS.h>
#include <afxrescode.h>
#include <uilang.h>

namespace {

void RegisterTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  struct Page {
    UINT id;
    const char* key;
    const char* caption;
  };
  static const Page kPages[] = {{IDD_FILEPROP_RASTER, "IDS_FILEPROP_IMAGE", "Image"},
                                {IDD_FILEPROP_DOCUMENT, "IDS_FILEPROP_DOCUMENT", "Document"},
                                {IDD_FILEPROP_GENERAL, "IDS_FILEPROP_GENERAL", "General"},
                                {IDD_FILEPROP_VECTOR, "IDS_FILEPROP_DRAWING", "Drawing"},
                                {IDD_FILEPROP_PDFPLUGIN, "IDS_FILEPROP_PDF", "PDF"},
                                {IDD_FILEPROP_CUSTOM, "IDS_FILEPROP_CUSTOM", "Custom"},
                                {IDD_FILEPROP_RESOURCES, "IDS_FILEPROP_RESOURCES", "Resources"},
                                {IDD_FILEPROP_DMSATTRIBUTES, "IDS_FILEPROP_DMS", "Attributes"}};
  for (const Page& p : kPages) {
    CDialogTemplateDesc desc;
    desc.caption = (LPCSTR)CTranslationUtils::sTranslate(p.key, p.caption);
    desc.dwStyle = WS_CHILD;
    desc.cx = 360;
    desc.cy = 260;
    AfxRegisterDialogTemplate(p.id, desc);
  }
}

}  // namespace

CFilePropPage::CFilePropPage(UINT templateId, CDOLVControl* control, LPCSTR title)
    : m_pControl(control), m_strTitle(title ? title : "") {
  RegisterTemplates();
  Construct(templateId);
}

// ---- document-management attributes ------------------------------------------------------------

CDmsAttributeDlg::CDmsAttributeDlg(IPanDMS* dms, CWnd* view) : m_pDms(dms), m_pView(view) {
  RegisterTemplates();
  Construct(IDD_FILEPROP_DMSATTRIBUTES);
}

BOOL CDmsAttributeDlg::HasAttributes(IPanDMS* dms) {
  CString names;
  return dms && dms->GetAttributeNames(names) && !names.IsEmpty();
}

BOOL CDmsAttributeDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CTreeCtrl* tree = &m_tree;
  CRect client;
  GetClientRect(&client);
  client.DeflateRect(8, 8);
  if (!tree->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, client, this,
                    IDC_DMS_ATTRIBUTE_TREE))
    return TRUE;
  HTREEITEM root = tree->InsertItem(CTranslationUtils::sTranslate("IDS_DMS_ATTRIBUTES", "DMS Attributes"));
  CString names;
  if (m_pDms && m_pDms->GetAttributeNames(names)) {
    int at = 0;
    while (at >= 0 && at <= names.GetLength()) {
      int end = names.Find(';', at);
      CString name = end < 0 ? names.Mid(at) : names.Mid(at, end - at);
      at = end < 0 ? -1 : end + 1;
      CString value;
      if (!name.IsEmpty() && m_pDms->GetAttributeValue(name, value)) tree->InsertItem(name + " = " + value, root);
    }
  }
  tree->Expand(root, TVE_EXPAND);
  return TRUE;
}
