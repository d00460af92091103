// The compare view's dialog commands on the active side: layers, external
// references, blocks, named views, the viewpoint, the options sheet, mail and
// its options, file properties and the calibration of the 2D measurements.
#include <3DComControl.h>
#include <CfgAllDlgs.h>
#include <ComView.h>
#include <DOLVException.h>
#include <FilePropPages.h>
#include <IPanDMS.h>
#include <IPanApp.h>
#include <MeasureCalibrateDlg.h>
#include <MeasureDlg2D.h>
#include <NavigationDlgs.h>
#include <NyxMapi.h>
#include <NyxViewHooks.h>
#include <ViewHelpers.h>
#include <ViewOptions.h>
#include <profileutils.h>
#include <trapropsheet.h>
#include <uilang.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr DWORD kHintViewpoint = 0x200000;
constexpr UINT kFilePropertiesCaption = 10050;

// The direction the viewpoint dialog starts from, shared by every compare
// view of the process.
double g_comViewpoint[3] = {0, 0, 1};

CWnd* ParentOf(CWnd* view) { return view->GetSafeHwnd() ? view : nullptr; }

}  // namespace

void ResetCompareViewpoint() {
  g_comViewpoint[0] = 0;
  g_comViewpoint[1] = 0;
  g_comViewpoint[2] = 1;
}

CComControl* CComView::GetActiveVectorSide() {
  CComControl* side = m_pActiveSide;
  if (!IsSide(side) || !side->GetSafeHwnd() || side->FileInfo().nType != 2) return nullptr;
  return side;
}

void CComView::RefreshActiveSideUnsynchronised(CComControl* side, const std::function<void()>& change) {
  int sync1 = m_nSync1, sync2 = m_nSync2;
  m_nSync1 = m_nSync2 = 0;
  IgnoreDOLVError(change);
  m_nSync1 = sync1;
  m_nSync2 = sync2;
  RefreshView(side, side == GetFirstControl(), 0);
}

// ---- viewpoint --------------------------------------------------------------------------------

void CComView::OnUpdateViewpoint(CCmdUI* ui) {
  CComControl* side = GetActiveVectorSide();
  ui->Enable(side && (side->FileInfo().dwHints & kHintViewpoint));
}

void CComView::OnViewpoint() {
  if (!IsCommandEnabled(&CComView::OnUpdateViewpoint)) return;
  CVPointDlg dlg(g_comViewpoint[0], g_comViewpoint[1], g_comViewpoint[2], ParentOf(this));
  if (dlg.DoModal() != IDOK) return;
  g_comViewpoint[0] = dlg.m_x;
  g_comViewpoint[1] = dlg.m_y;
  g_comViewpoint[2] = dlg.m_z;
  SetViewDirection(dlg.m_x, dlg.m_y, dlg.m_z);
}

// ---- layers, external references, blocks, named views ----------------------------------------------

void CComView::OnUpdateXRefs(CCmdUI* ui) {
  CComControl* side = GetActiveVectorSide();
  bool on = side != nullptr;
  if (on) IgnoreDOLVError([&] { on = side->GetXRefState(nullptr, 0) != 0; });
  ui->Enable(on);
}

void CComView::OnXRefs() {
  if (!IsCommandEnabled(&CComView::OnUpdateXRefs)) return;
  CComControl* side = GetActiveVectorSide();
  CXRefDlg dlg(side, ParentOf(this));
  if (dlg.DoModal() != IDOK || dlg.m_nCount <= 0) return;
  RefreshActiveSideUnsynchronised(side, [&] { side->SetXRefState(dlg.m_xrefs.data(), dlg.m_nCount); });
}

void CComView::OnUpdateLayers(CCmdUI* ui) {
  CComControl* side = GetActiveVectorSide();
  bool on = side != nullptr;
  if (on) IgnoreDOLVError([&] { on = (side->GetLayerState(nullptr, 0, 0) & 0xFFFF) != 0; });
  ui->Enable(on);
}

void CComView::OnLayers() {
  if (!IsCommandEnabled(&CComView::OnUpdateLayers)) return;
  if (IsEcadDocument()) {
    ResetLayersetMngr();
    OnEcadLayers();
    return;
  }
  CComControl* side = GetActiveVectorSide();
  CLayerDlg dlg(side, ParentOf(this));
  if (dlg.DoModal() != IDOK || dlg.m_nCount <= 0) return;
  RefreshActiveSideUnsynchronised(side, [&] { side->SetLayerState(dlg.m_layers.data(), dlg.m_nCount, -1); });
}

void CComView::OnUpdateBlocks(CCmdUI* ui) {
  CComControl* side = GetActiveVectorSide();
  bool on = side != nullptr;
  if (on) IgnoreDOLVError([&] { on = side->GetBlockNames(nullptr, 0) != 0; });
  ui->Enable(on);
}

void CComView::OnBlocks() {
  if (!IsCommandEnabled(&CComView::OnUpdateBlocks)) return;
  CComControl* side = GetActiveVectorSide();
  CBlocksDlg dlg(side, ParentOf(this));
  if (dlg.DoModal() != IDOK) return;
  RefreshActiveSideUnsynchronised(side, [&] {
    side->ReloadFileInfo();
    side->SetBlock(dlg.m_nBlock);
    if (!(side->FileInfo().dwHints & 0x1180000)) side->Regen(24);
  });
}

void CComView::OnUpdateViews(CCmdUI* ui) {
  CComControl* side = GetActiveVectorSide();
  bool on = side != nullptr;
  if (on) IgnoreDOLVError([&] { on = side->GetViewNames(nullptr, 0) != 0; });
  ui->Enable(on);
}

void CComView::OnViews() {
  if (!IsCommandEnabled(&CComView::OnUpdateViews)) return;
  CComControl* side = GetActiveVectorSide();
  CViewsDlg dlg(side, ParentOf(this));
  if (dlg.DoModal() != IDOK) return;
  RefreshActiveSideUnsynchronised(side, [&] {
    side->SetView(dlg.m_nView, &dlg.m_view);
    side->Regen(9);
  });
}

// ---- options ----------------------------------------------------------------------------------

void CComView::OnOptions() {
  CComControl* side = m_pActiveSide;
  IComDocument* doc = GetComDocument();
  if (!side || !side->GetSafeHwnd()) return;
  const COLORREF before = doc ? doc->GetBackgroundColor() : COLORREF(-1);
  {
    CCfgAllDlgs sheet(nyxcfg::kIdsConfiguration, nullptr, 0);
    sheet.AddPages(this, side, FALSE);
    if (sheet.DoModal() != IDOK) return;
  }
  UpdateWindow();
  COLORREF wanted = COLORREF(-1);
  IgnoreDOLVError([&] { wanted = GetDocBackgroundColor(side); });
  if (doc && wanted != COLORREF(-1) && wanted != before) doc->SetBackgroundColor(wanted);
  int sync1 = m_nSync1, sync2 = m_nSync2;
  auto apply = [&](CComControl* control) {
    if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { ApplyViewOptions(this, control); });
  };
  m_nSync1 = m_nSync2 = 0;
  apply(GetSecondControl());
  m_nSync1 = sync1, m_nSync2 = sync2;
  if (GetSecondControl()) RefreshView(GetSecondControl(), 0, 0);
  m_nSync1 = m_nSync2 = 0;
  apply(GetFirstControl());
  apply(GetResultControl());
  m_nSync1 = sync1, m_nSync2 = sync2;
  if (GetFirstControl()) RefreshView(GetFirstControl(), 1, 0);
}

// ---- mail ---------------------------------------------------------------------------------

void CComView::OnMailOptions() { NyxGetViewHooks()->ShowMailOptionsDlg(this); }

void CComView::OnUpdateMail(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  CNYXMapi* mail = app ? app->GetMailer() : nullptr;
  ui->Enable(mail && mail->IsAvailable() && app->IsCommandEnabled(ui->m_nID));
}

void CComView::OnMail() {
  if (!IsCommandEnabled(&CComView::OnUpdateMail) || !m_pActiveSide) return;
  CNYXMapi* mail = GetPanApp()->GetMailer();
  std::string path = GetControlFilePath(m_pActiveSide);
  int option = CProfileUtils::GetProfileIntA("Mail", "Document Options", 2);
  if (path.empty() || option == 0) mail->SendAttachment("", "", "");
  else mail->SendDocuments("", path.c_str(), "", nullptr, nullptr, option != 2);
}

// ---- file properties -------------------------------------------------------------------------

void CComView::OnUpdateFileProperties(CCmdUI* ui) {
  if (Is3DCompare()) ui->Enable(Get3DControl() && GetActiveCompareSide() != 2 && !HasBothNodeSets());
  else ui->Enable(IsSide(m_pActiveSide));
}

// The document-management attributes of the active side's file, when its
// library knows it.
static void AddDmsAttributesPage(IComDocument* doc, CWnd* view, const std::function<void(CPropertyPage*)>& add) {
  auto* dms = dynamic_cast<IPanDMS*>(doc);
  CString id;
  if (dms && dms->QueryInfo6(id) && !id.IsEmpty()) add(new CDmsAttributeDlg(dms, view));
}

int CComView::BuildPropertyPages(CPropertySheet& sheet, std::vector<std::unique_ptr<CPropertyPage>>& pages) {
  auto add = [&](CPropertyPage* page) {
    pages.emplace_back(page);
    sheet.AddPage(page);
  };
  IComDocument* doc = GetComDocument();
  if (Is3DCompare()) {
    // The model of the active window: its record and the path it came from.
    C3DComControl* model = Get3DControl();
    const int active = GetActiveCompareSide();
    if (!model || active == 2) return 0;
    PAN_CtlFileInfo record{};
    CString name;
    if (active == 1) {
      model->GetSecondFileInfo(record);
      name = record.szFile;
    } else {
      record = Get3DFileInfo();
      name = GetControlFilePath(model).c_str();
    }
    add(new CVecPropDlg(record, name, static_cast<IPanConvertView*>(this)));
    AddDmsAttributesPage(doc, this, add);
    return int(pages.size());
  }
  CComControl* side = m_pActiveSide;
  std::string path = GetControlFilePath(side);
  CString title(path.c_str());
  CString folder;
  if (doc && doc->IsActiveSideFromPackage()) folder = std::filesystem::path(path).parent_path().c_str();
  const PAN_CtlFileInfo& info = GetActiveFileInfo();
  switch (info.nType) {
    case 1: add(new CRasPropDlg(side, title)); break;
    case 2:
      add(new CVecPropDlg(info, title, static_cast<IPanConvertView*>(this)));
      add(new CResourceInfoVC(side, this, folder));
      break;
    case 5:
    case 6: add(new CDocPropDlg(side, title)); break;
    default: add(new CPropDlg(side, title)); break;
  }
  AddDmsAttributesPage(doc, this, add);
  auto custom = std::make_unique<CCusPropDlg>(side, title, this);
  if (custom->HasProperties()) add(custom.release());
  return int(pages.size());
}

void CComView::OnFileProperties() {
  if (!IsCommandEnabled(&CComView::OnUpdateFileProperties)) return;
  if (CString key; !key.LoadString(kFilePropertiesCaption)) {
    AfxRegisterString(kFilePropertiesCaption, "IDS_FILE_PROPERTIES");
    const std::pair<const char*, const char*> caption[] = {{"IDS_FILE_PROPERTIES", "File Properties"}};
    CTranslationUtils::AddEnglishDefaults(caption);
  }
  CTranslatablePropSheet sheet(kFilePropertiesCaption, AfxGetMainWnd());
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  BuildPropertyPages(sheet, pages);
  sheet.DoModal();
}

// ---- calibration ----------------------------------------------------------------------------

double CComView::GetStoredCalibration(CComControl* side) {
  double stored = GetProfileReal2D("Calibrate", side->FileInfo().szDesc, 1.0);
  return stored < 0.001 ? 1.0 : stored;
}

// The true distance typed over the measured one scales the stored factor.
void CComView::Calibrate(CComControl* side, double distance) {
  const PAN_CtlFileInfo& f = side->FileInfo();
  int units = uint16_t(f.Insert.nUnits);
  if (units > 15) units = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  CViewMeasureCalibrateDlg dlg(distance, WORD(units), side, ParentOf(this));
  if (dlg.DoModal() != IDOK) return;
  const double calibration = dlg.GetFactor() * GetStoredCalibration(side);
  char text[64];
  std::snprintf(text, sizeof text, "%.10lf", calibration);
  CProfileUtils::WriteProfileStringA("Calibrate", f.szDesc, text);
}
