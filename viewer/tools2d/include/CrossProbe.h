// The windows of cross-probing: the cross-probing tool window of a view
// taking part (the representation it shows, the occurrences of what a
// partner probed), the dialog that starts a group, and the interface of the
// partner object that finds and shows the probed entities in a view.
#pragma once

#include <CrossProbeRequest.h>
#include <PanToolDialog.h>
#include <afxcmn.h>
#include <afxwin.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CCrossProbeManager;
class CFileDialog;

enum { IDD_CROSSPROBING = 1584, IDD_CROSSPROBE_FILES = 1522 };
enum {
  IDC_CROSSPROBE_SCOPE = 1249,
  IDC_CROSSPROBE_TYPE_LABEL = 1029,
  IDC_CROSSPROBE_TYPE = 6039,
  IDC_CROSSPROBE_AUTOMATIC = 1252,
  IDC_CROSSPROBE_OCCURRENCES_LABEL = 6043,
  IDC_CROSSPROBE_OCCURRENCES = 6040,
  IDC_CROSSPROBE_PREVIOUS = 3,
  IDC_CROSSPROBE_NEXT = 4,
  IDC_CROSSPROBE_FILES_STATIC = 7169,
  IDC_CROSSPROBE_FILES_LIST = 1044,
  IDC_CROSSPROBE_FILES_OK = 1049,
  IDC_CROSSPROBE_FILES_ADD = 1045,
  IDC_CROSSPROBE_FILES_CLICKED = 1124,
};

// One place where a probed entity occurs in the partner view.
struct CrossProbeOccurrence {
  int page = 0;
  std::string type, name, label;
};

// The partner object of a cross-probing window: what it knows of its view's
// designs, the occurrences it found, and showing one of them.
class ICrossProbeTarget {
 public:
  virtual ~ICrossProbeTarget() = default;
  // Empties the occurrences; clearHighlight also clears what the view shows.
  virtual void Reset(bool clearHighlight) = 0;
  // The design and page kind to show for a probe from (design, kind).
  virtual bool ChooseTarget(const std::string& design, int kind, std::string& outDesign, int& outKind) = 0;
  // The page kinds of the view's pages that belong to the design.
  virtual void CollectKinds(const std::string& design, std::set<int>& kinds) = 0;
  virtual std::string GetCurrentDesignName() = 0;
  virtual int GetCurrentPageKind() = 0;
  virtual void GoToPage(int page) = 0;
  // Highlights the occurrence and zooms as the profile asks.
  virtual void OnSelectionChange(const CrossProbeOccurrence& occurrence) = 0;
  // Finds the occurrences of the entities in that design and kind.
  virtual void ProbeEntities(const CrossProbeEntities& entities, const std::string& design, int kind) = 0;
  virtual const std::vector<CrossProbeOccurrence>& GetOccurrences() const = 0;
};

// The cross-probing tool window of a view.
class CCrossProbingDlg : public CPanToolDialog {
 public:
  // target: owned by the window (the view makes it for itself); may be null.
  CCrossProbingDlg(CWnd* parentFrame, IPanConvertView* view, CWnd* owner, CCrossProbeManager* manager,
                   const std::string& originDesign, int originKind, ICrossProbeTarget* target);
  ~CCrossProbingDlg() override;
  BOOL CreateTool(CWnd* parent) override;

  // A partner's request (the view cleared the echo flag around it).
  void OnProbeRequest(const CCrossProbeRequest* request);
  // The view's own selection changed.
  void ResetTarget();
  // The view's page changed: its representation is selected.
  void UpdateDesignInfo();
  // Keeps the window inside its view's window.
  void Reposition();
  // Keeps a dragged window (its proposed rectangle) inside the view's window.
  void OnMoving(UINT side, LPRECT rect);

  // True while the view's selection changes become probes; false while a
  // received probe or a chosen occurrence is being applied.
  BOOL m_bForwardSelection = TRUE;

  ICrossProbeTarget* GetTarget() const { return m_pTarget; }
  static CString GetKindName(int kind);

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnMovingMessage(WPARAM side, LPARAM rect);
  afx_msg void OnTypeChanged();
  afx_msg void OnOccurrenceChanged();
  afx_msg void OnPrevious();
  afx_msg void OnNext();
  afx_msg void OnAutomatic();
  DECLARE_MESSAGE_MAP()

 private:
  void FillTypes();
  void SelectInitialType();
  // Shows the first page of the design's representation of that kind.
  void GoToFirstPage(const std::string& design, int kind);
  void ResolveRequest(const CCrossProbeRequest* request);
  void UpdateOccurrences();
  void EnableNavigation();
  // Selects the occurrence `step` places on, wrapping round, and shows it.
  void StepOccurrence(int step);
  CComboBox* Combo(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }
  bool IsAutomatic();

  CWnd* m_pParentFrame;
  CWnd* m_pOwner;
  CCrossProbeManager* m_pManager;
  ICrossProbeTarget* m_pTarget;
  std::string m_strOriginDesign;
  int m_nOriginKind;
};

// An open document that can take part in cross-probing.
struct CrossProbeCandidate {
  CWnd* view;
  std::string text;  // its path, or its display name when it came from a package
};

// The modal dialog that starts a cross-probing group: ticked open views
// join, unticked ones leave, ticked added files open in new windows.
class CCrossProbeDlg : public CDialog {
 public:
  // candidates: the open documents that can take part, in document order;
  // queue: appends a script command to the application's queue.
  CCrossProbeDlg(CWnd* parent, CCrossProbeManager* manager, std::vector<CrossProbeCandidate> candidates,
                 std::function<void(const std::string&)> queue);
  BOOL OnInitDialog() override;
  void EnableOK();
  // The path as a VIEW command; empty for a path the script tokenizer
  // cannot carry (a double quote or a line break in it).
  static std::string MakeViewCommand(const std::string& path);
  CListCtrl& GetList() { return m_list; }
  // Appends a ticked row for a file chosen from disk.
  void AddFileRow(const std::string& path);

 protected:
  void OnOK() override;
  afx_msg void OnClose();
  afx_msg void OnAddFile();
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void Apply();

  CListCtrl m_list;
  std::vector<CWnd*> m_rowViews;
  CCrossProbeManager* m_pManager;
  std::vector<CrossProbeCandidate> m_candidates;
  std::function<void(const std::string&)> m_queue;
};

// How Add File chooses: the program puts the document-management layer's
// selection here (its library, else the file dialog given). True when files
// were chosen; their paths in the order they are listed. Without a chooser
// the file dialog alone chooses.
using CrossProbeFileChooser = std::function<bool(CFileDialog& dialog, std::vector<std::string>& paths)>;
void SetCrossProbeFileChooser(CrossProbeFileChooser chooser);
