// The pages an ECAD navigation command may go to: the parent pages of the
// current page (ascend hierarchy) or the other pages a net is found on (go
// to net instances). One candidate is the answer at once; several are
// offered in a small modal list of the pages' bookmarks.
#pragma once

#include <afxwin.h>
#include <viewcore/vecentity.h>

#include <string>
#include <vector>

class IPanConvertView;
class CEcadLogic;

enum : UINT { IDD_ECADHIERARCHY = 1566 };

class CEcadHierarchy : public CDialog {
 public:
  CEcadHierarchy(CWnd* parent, IPanConvertView* view);
  ~CEcadHierarchy() override = default;

  bool HasCandidates() { return CollectCandidatePages() > 0; }
  // The only candidate at once; with several, the page the user picks in
  // the dialog; -1 with none or when nothing was picked.
  int SelectPage();
  // Adds the pages of the candidate text other than the current page and
  // those found before; the number of candidates.
  int CollectCandidatePages();
  const std::vector<int>& GetCandidates() const { return m_candidates; }
  int GetChosenPage() const { return m_nChosen; }

  BOOL OnInitDialog() override;
  // Lists each candidate page once, by the first bookmark whose target
  // names it with "PAGE=".
  void FillPageList();

 protected:
  // The PARENTPAGES text of the design's first page entity.
  virtual std::string GetCandidatePagesText();
  IPanConvertView* GetView() const { return m_pView; }
  afx_msg void OnPageChosen();
  void OnOK() override { OnPageChosen(); }

 private:
  IPanConvertView* m_pView;
  CEcadLogic* m_pAccess;
  int m_nChosen = -1;
  std::vector<int> m_candidates;
  DECLARE_MESSAGE_MAP()
};

class CEcadGoToNet : public CEcadHierarchy {
 public:
  CEcadGoToNet(CWnd* parent, IPanConvertView* view, IVecEntityPtr net)
      : CEcadHierarchy(parent, view), m_net(std::move(net)) {}
  BOOL OnInitDialog() override;

 protected:
  // The net's FOUNDONPAGES text.
  std::string GetCandidatePagesText() override;

 private:
  IVecEntityPtr m_net;
};
