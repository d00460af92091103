// Cross-probing between ECAD views: the manager's broadcast of probe
// requests and the view's cross-probing window.
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstring>

int CCrossProbeManager::Probe(CView* from, CEntityAccess*, int) {
  std::vector<HWND> receivers;
  for (POSITION p = m_views.GetHeadPosition(); p;) {
    auto* view = static_cast<CView*>(m_views.GetNext(p));
    if (view != from && view && view->GetSafeHwnd()) receivers.push_back(view->GetSafeHwnd());
  }
  if (receivers.empty()) return 0;
  int posted = 0;
  for (const auto& [type, name] : m_probe) {
    auto* request = new CCrossProbeRequest;
    request->strEntityType = type;
    request->pszEntityName = new char[name.size() + 1];
    std::memcpy(request->pszEntityName, name.c_str(), name.size() + 1);
    request->pSource = from;
    request->nReceivers = int(receivers.size());
    for (HWND window : receivers)
      if (::PostMessage(window, WM_NYX_CROSSPROBE, 0, (LPARAM)request)) ++posted;
      else --request->nReceivers;
    if (request->nReceivers <= 0) {
      delete[] request->pszEntityName;
      delete request;
    }
  }
  return posted;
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
  if (!request || !request->pszEntityName) return;
  m_matches.emplace_back(request->strEntityType, request->pszEntityName);
}
