// The control's property page (an empty page in the user's language), its
// string and dialog resources, and the about box.
#include "NyxPrintXCtrl.h"

#include <afxrescode.h>
#include <uilang.h>

namespace {

constexpr UINT kAboutBox = 1;

// The about box in the user's language.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent) : CDialog(kAboutBox, parent) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Runs after the base call, when the dialog's controls are all in place to be translated.
    CDialogTranslate::TranslateDlg(this, kAboutBox);
    return TRUE;
  }
};

}  // namespace

void NyxRegisterPrintXResources() {
  // The static initializer runs the registration on the first call and never again, so each user
  // of the templates can call this without checking.
  static const bool done = [] {
    AfxRegisterString(IDS_NYXPRINTX_PPG_CAPTION, "General");
    CDialogTemplateDesc page;
    page.dwStyle = WS_CHILD;
    page.cx = 375;
    page.cy = 150;
    AfxRegisterDialogTemplate(IDD_PROPPAGE_NYXPRINTX, page);
    CDialogTemplateDesc about;
    about.caption = "About NyxPrintX";
    about.cx = 330;
    about.cy = 90;
    about.items.push_back({"Static", "NyxPrintX ActiveX Control Module", -1, SS_LEFT, 60, 15, 180, 15});
    about.items.push_back({"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 255, 15, 60, 22});
    AfxRegisterDialogTemplate(kAboutBox, about);
    return true;
  }();
  (void)done;
}

CNyxPrintXPropPage::CNyxPrintXPropPage() : COlePropertyPage(IDD_PROPPAGE_NYXPRINTX, IDS_NYXPRINTX_PPG_CAPTION) {
  // The base constructor receives just the ids. The template itself must be registered before the
  // page's window is created.
  NyxRegisterPrintXResources();
}

BOOL CNyxPrintXPropPage::OnInitDialog() {
  COlePropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PROPPAGE_NYXPRINTX, 0);
  // The sheet around the page is reached through the top-level parent, as the page holds no
  // pointer to it.
  CDialogTranslate::TranslatePropSheet(GetTopLevelParent(), 1);
  return TRUE;
}

void CNyxPrintXPropPage::DoDataExchange(CDataExchange* pDX) { DDP_PostProcessing(pDX); }

void CNyxPrintXCtrl::AboutBox() {
  // The host can open the about box without a property page ever having been built, so the
  // template is registered here too.
  NyxRegisterPrintXResources();
  CAboutDlg about(this);
  // The two modal state calls must stay paired, or the control remains in its modal state after
  // the box closes.
  BeginModalState();
  about.DoModal();
  EndModalState();
}
