// The least pages of the file properties sheet: a template per page with
// its caption, registered on first use.
#include <FilePropPages.h>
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
