// The control's three property pages (general, markup, view) with their
// string and dialog resources, and the about box.
#include "SorvanoXCtrl.h"

#include <afxrescode.h>
#include <uilang.h>

namespace {

// The about box in the user's language.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX_SORVANOX, parent) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CDialogTranslate::TranslateDlg(this, IDD_ABOUTBOX_SORVANOX);
    return TRUE;
  }
};

void RegisterPage(UINT id, UINT caption, const char* text) {
  AfxRegisterString(caption, text);
  CDialogTemplateDesc page;
  page.dwStyle = WS_CHILD;
  page.cx = 375;
  page.cy = 150;
  AfxRegisterDialogTemplate(id, page);
}

// Each page's dialog in the user's language.
void TranslatePage(COlePropertyPage* page, UINT id) {
  CDialogTranslate::TranslateDlg(page, id, 0);
  CDialogTranslate::TranslatePropSheet(page->GetTopLevelParent(), 1);
}

}  // namespace

void SorvanoXRegisterResources() {
  static const bool done = [] {
    AfxRegisterString(IDS_SORVANOX_TYPENAME, "SorvanoX Control");
    RegisterPage(IDD_PROPPAGE_SORVANOX, IDS_SORVANOX_PPG_CAPTION, "General");
    RegisterPage(IDD_PROPPAGE_SORVANOX_MARKUP, IDS_SORVANOX_MARKUPPAGE_CAPTION, "Markup");
    RegisterPage(IDD_PROPPAGE_SORVANOX_VIEW, IDS_SORVANOX_VIEWPAGE_CAPTION, "View");
    CDialogTemplateDesc about;
    about.caption = "About SorvanoX";
    about.cx = 330;
    about.cy = 90;
    about.items.push_back({"Static", "SorvanoX ActiveX Control Module", -1, SS_LEFT, 60, 15, 180, 15});
    about.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 255, 15, 60, 22});
    AfxRegisterDialogTemplate(IDD_ABOUTBOX_SORVANOX, about);
    return true;
  }();
  (void)done;
}

CSorvanoXPropPage::CSorvanoXPropPage() : COlePropertyPage(IDD_PROPPAGE_SORVANOX, IDS_SORVANOX_PPG_CAPTION) {
  SorvanoXRegisterResources();
}
BOOL CSorvanoXPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  TranslatePage(this, IDD_PROPPAGE_SORVANOX);
  return TRUE;
}

CMarkupPropPage::CMarkupPropPage() : COlePropertyPage(IDD_PROPPAGE_SORVANOX_MARKUP, IDS_SORVANOX_MARKUPPAGE_CAPTION) {
  SorvanoXRegisterResources();
}
BOOL CMarkupPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  TranslatePage(this, IDD_PROPPAGE_SORVANOX_MARKUP);
  return TRUE;
}

CViewPropPage::CViewPropPage() : COlePropertyPage(IDD_PROPPAGE_SORVANOX_VIEW, IDS_SORVANOX_VIEWPAGE_CAPTION) {
  SorvanoXRegisterResources();
}
BOOL CViewPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  TranslatePage(this, IDD_PROPPAGE_SORVANOX_VIEW);
  return TRUE;
}

void CSorvanoXCtrl::AboutBox() {
  SorvanoXRegisterResources();
  CAboutDlg about(this);
  BeginModalState();
  about.DoModal();
  EndModalState();
}
