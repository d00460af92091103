// The pages an ECAD navigation command may go to: the parent pages of the
// current page (ascend hierarchy) or the other pages a net is found on (go
// to net instances). One candidate is the answer at once.
#pragma once

#include <afxwin.h>
#include <viewcore/vecentity.h>

#include <string>
#include <vector>

class IPanConvertView;

class CEcadHierarchy {
 public:
  CEcadHierarchy(CWnd* parent, IPanConvertView* view) : m_pParent(parent), m_pView(view) {}
  virtual ~CEcadHierarchy() = default;

  bool HasCandidates() { return CollectCandidatePages() > 0; }
  // The only candidate; -1 with none. Several candidates need the choice
  // of the user, which this class does not offer yet: -1 too.
  int SelectPage();
  // Adds the pages of the candidate text other than the current page and
  // those found before; the number of candidates.
  int CollectCandidatePages();
  const std::vector<int>& GetCandidates() const { return m_candidates; }

 protected:
  // The PARENTPAGES text of the design's first page entity.
  virtual std::string GetCandidatePagesText();
  IPanConvertView* GetView() const { return m_pView; }

 private:
  CWnd* m_pParent;
  IPanConvertView* m_pView;
  std::vector<int> m_candidates;
  int m_nChosen = -1;
};

class CEcadGoToNet : public CEcadHierarchy {
 public:
  CEcadGoToNet(CWnd* parent, IPanConvertView* view, IVecEntityPtr net)
      : CEcadHierarchy(parent, view), m_net(std::move(net)) {}

 protected:
  // The net's FOUNDONPAGES text.
  std::string GetCandidatePagesText() override;

 private:
  IVecEntityPtr m_net;
};
