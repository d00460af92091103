// Cross-probing between ECAD views: the manager's broadcast of probe
// requests and the view's cross-probing window.
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <afxrescode.h>
#include <uilang.h>

#include <EcadLogic.h>
#include <ctlbase.h>

bool CCrossProbeManager::Probe(CView* from, CEntityAccess* access, int action) {
  if (!from || !access) return false;
  PAN_CtlFileInfo info{};
  access->GetFile(info);
  int page = access->GetPage();
  if (PAN_GetCtlErrorCode() != 0) return false;
  std::string pageName, design;
  int kind = 0;
  if (auto* logic = dynamic_cast<CEcadLogic*>(access)) logic->GetPageDesignInfo(page, pageName, design, kind);
  auto* request = new CCrossProbeRequest(action, info, design, kind);
  for (POSITION p = m_views.GetHeadPosition(); p;) {
    auto* view = static_cast<CView*>(m_views.GetNext(p));
    if (!view || view == from || !view->GetSafeHwnd()) continue;
    ++request->nReceivers;
    if (!::PostMessage(view->GetSafeHwnd(), WM_NYX_CROSSPROBE, 0, (LPARAM)request)) --request->nReceivers;
  }
  if (request->nReceivers == 0) delete request;
  return true;
}

CCrossProbingDlg::CCrossProbingDlg(CWnd* parentFrame, IPanConvertView* view, CView* owner,
                                   CCrossProbeManager* manager, const CString& partner, int value)
    : CPanToolDialog(view, IDD_CROSSPROBING, WM_NYX_CROSSPROBEEND),
      m_pParentFrame(parentFrame),
      m_pOwner(owner),
      m_pManager(manager),
      m_strPartner(partner),
      m_nValue(value) {}

BOOL CCrossProbingDlg::CreateTool(CWnd* parent) {
  if (!AfxFindDialogTemplate(IDD_CROSSPROBING))
    AfxRegisterDialogTemplate(IDD_CROSSPROBING,
                              CDialogTemplateDesc{std::string((LPCSTR)CTranslationUtils::sTranslate("IDS_CROSSPROBING", "Cross-Probing")),
                                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 160, 100, {}});
  return CPanToolDialog::CreateTool(parent);
}

void CCrossProbingDlg::OnProbeRequest(const CCrossProbeRequest* request) {
  if (!request || request->nAction != 0 || !m_pManager) return;
  ResetTarget();
  for (const auto& entity : m_pManager->GetProbeEntities()) m_matches.push_back(entity);
}
