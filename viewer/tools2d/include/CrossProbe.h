// The cross-probing window of an ECAD view: the partner it probes with and
// the entities the partners' probes asked for. It posts WM_NYX_CROSSPROBEEND
// to its view when its window goes.
#pragma once

#include <PanToolDialog.h>

#include <string>
#include <utility>
#include <vector>

class CCrossProbeManager;
struct CCrossProbeRequest;

enum { IDD_CROSSPROBING = 1581 };

class CCrossProbingDlg : public CPanToolDialog {
 public:
  CCrossProbingDlg(CWnd* parentFrame, IPanConvertView* view, CView* owner, CCrossProbeManager* manager,
                   const CString& partner, int value);
  BOOL CreateTool(CWnd* parent) override;
  // A partner's probe: the entity is noted as a match.
  void OnProbeRequest(const CCrossProbeRequest* request);
  void ResetTarget() { ++m_nResets; }
  // Off while a probe's own selection is made, so it is not sent back.
  BOOL m_bForwardSelection = TRUE;
  const std::vector<std::pair<std::string, std::string>>& GetMatches() const { return m_matches; }
  const CString& GetPartner() const { return m_strPartner; }
  int GetPartnerValue() const { return m_nValue; }
  int GetResetCount() const { return m_nResets; }

 private:
  CWnd* m_pParentFrame;
  CView* m_pOwner;
  CCrossProbeManager* m_pManager;
  CString m_strPartner;
  int m_nValue;
  int m_nResets = 0;
  std::vector<std::pair<std::string, std::string>> m_matches;
};
