// The least pages of the file properties sheet: a template per page with
// its caption, registered on first use.
#include <FilePropPages.h>
#include <DOLVControl.h>
#include <IPanDMS.h>
#include <ctlbase/panprops.h>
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

// ---- custom properties -------------------------------------------------------------------------

CCusPropDlg::CCusPropDlg(CDOLVControl* control, LPCSTR title, CWnd* view)
    : CFilePropPage(IDD_FILEPROP_CUSTOM, control, title), m_pView(view), m_properties(ReadProperties(control)) {}

std::vector<CCusPropDlg::Property> CCusPropDlg::ReadProperties(CDOLVControl* control) {
  std::vector<Property> out;
  HWND engine = control ? control->GetHwnd() : nullptr;
  if (!engine || !::IsWindow(engine)) return out;
  PAN_CtlFileProperties request{};
  if (::SendMessage(engine, PAN_CTLM_GETFILE, PAN_GETFILE_PROPERTIES, (LPARAM)&request) != 0 || request.nCount == 0)
    return out;
  std::vector<PAN_CtlFileProperty> items(std::min<uint32_t>(request.nCount, 4096));
  request.nMax = (uint32_t)items.size();
  request.pItems = items.data();
  if (::SendMessage(engine, PAN_CTLM_GETFILE, PAN_GETFILE_PROPERTIES, (LPARAM)&request) != 0) return out;
  for (uint32_t i = 0; i < request.nMax && i < request.nCount; ++i) {
    auto text = [](const WCHAR* s, size_t room) {
      size_t n = 0;
      while (n < room && s[n]) ++n;
      return std::u16string(reinterpret_cast<const char16_t*>(s), n);
    };
    out.emplace_back(text(items[i].szName, 64), text(items[i].szValue, 256));
  }
  return out;
}

BOOL CCusPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (m_properties.empty()) return TRUE;
  CRect client;
  GetClientRect(&client);
  client.DeflateRect(8, 8);
  if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, client, this, IDC_CUSTOM_PROPERTY_LIST)) {
    m_properties.clear();
    return TRUE;
  }
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.InsertColumn(0, CTranslationUtils::sTranslate("IDS_FILE_CUSTOM_PROPS_NAME", "Name"), LVCFMT_LEFT, 100);
  m_list.InsertColumn(1, CTranslationUtils::sTranslate("IDS_FILE_CUSTOM_PROPS_VALUE", "Value"), LVCFMT_LEFT, 380);
  // Texts are shown as UTF-8, which holds every character of the names and
  // values.
  auto narrow = [](const std::u16string& s) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(s.c_str()), (int)s.size(), nullptr, 0,
                                  nullptr, nullptr);
    std::string out(size_t(std::max(n, 0)), '\0');
    if (n > 0)
      ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(s.c_str()), (int)s.size(), out.data(), n,
                            nullptr, nullptr);
    return CString(out.c_str());
  };
  for (size_t i = 0; i < m_properties.size(); ++i) {
    int row = m_list.InsertItem((int)i, narrow(m_properties[i].first));
    m_list.SetItemText(row, 1, narrow(m_properties[i].second));
  }
  return TRUE;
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
