// The control view's file properties sheet (the pages of the shown file's
// kind and its custom properties, without an Apply button) and its design
// import.
#include <FilePropPages.h>
#include <NyxImportDlgs.h>
#include <PartAlign3D.h>
#include <trapropsheet.h>
#include <uilang.h>

#include <memory>
#include <utility>
#include <vector>

#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr UINT kPropertiesCaption = 10248;

}  // namespace

void CNyxXView::OnProperties() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateHasDocument)) return;
  if (CString key; !key.LoadString(kPropertiesCaption)) {
    AfxRegisterString(kPropertiesCaption, "IDS_SORVANOX_FILEPROPERTIES");
    const std::pair<const char*, const char*> caption[] = {{"IDS_SORVANOX_FILEPROPERTIES", "File Properties"}};
    CTranslationUtils::AddEnglishDefaults(caption);
  }
  const std::string path = GetDisplayPath();
  CDOLVControl* engine = Engine();
  CTranslatablePropSheet sheet(kPropertiesCaption, AfxGetMainWnd());
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  auto add = [&](CPropertyPage* page) {
    pages.emplace_back(page);
    sheet.AddPage(page);
  };
  // The control lists resources by their full paths and has no PDF page.
  AddFilePagesOfKind(GetFileInfo(), engine, path.c_str(), "", this, static_cast<IPanConvertView*>(this), false, add);
  auto custom = std::make_unique<CCusPropDlg>(engine, path.c_str(), this);
  if (custom->HasProperties()) add(custom.release());
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.DoModal();
}

void CNyxXView::OnUpdateImportDesign(CCmdUI* ui) { ui->Enable(Is3D() && IsUserInputEnabled()); }

void CNyxXView::OnImportDesign() {
  CImportDesignDlg dialog(nullptr, static_cast<IPanConvertView*>(this));
  if (dialog.DoModal() != IDOK) return;
  if (m_pPartAlignDlg && m_pPartAlignDlg->GetSafeHwnd() && m_pPartAlignDlg->IsWindowVisible())
    m_pPartAlignDlg->RefreshParts();
}
