// The hyperlinks of the first selected 3D node and the dialog that lets the
// user choose which of them to follow.
#pragma once

#include <afxwin.h>
#include <viewcore/panview.h>

#include <string>
#include <vector>

#define IDD_3DHYPERLINKS 1152
#define IDC_3DHYPERLINK_LIST 5507

class CHyperlinkList {
 public:
  // Reads the links of the view's first selected node.
  CHyperlinkList(CWnd* parent, IPanConvertView* view);
  virtual ~CHyperlinkList() = default;
  BOOL HasLinks() const { return !m_targets.empty(); }
  // Lets the user choose (also with one link) and appends the chosen
  // targets; TRUE when the list then holds any.
  BOOL FollowLink(std::vector<std::string>& chosen);

  const std::vector<std::string>& Targets() const { return m_targets; }
  const std::vector<std::string>& Descriptions() const { return m_descriptions; }

 private:
  CWnd* m_pParent;
  IPanConvertView* m_pView;
  std::vector<std::string> m_targets;
  std::vector<std::string> m_descriptions;
};

// The sorted list of link descriptions; OK takes the selected line.
class CHyperlinkListDlg : public CDialog {
 public:
  CHyperlinkListDlg(CWnd* parent, const std::vector<std::string>& descriptions);
  BOOL OnInitDialog() override;
  void OnOK() override;

  std::vector<std::string> m_descriptions;
  std::vector<int32_t> m_chosen;
};
