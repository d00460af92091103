// Assembly explode: the parts of each level of the model tree pulled apart
// from their group's centre (radially, or pushed apart one by one where
// they overlap too much), moved through their user transforms, animated,
// kept by OK and put back by Cancel; and its dialog.
#pragma once

#include <PanToolDialog.h>
#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>
#include <viewcore/panview.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CDOLVControl;
class CPanTreeInfo;
class C3DExplodeDlg;

struct ExplodeRequest {
  bool animated = false;
  int level = 0;
  bool showArrows = false;
};

struct ExplodeMotion {
  CPanPoint offset{0, 0, 0};  // the full explode move in world coordinates
  double progress = 0;        // 0 collapsed ... 1 exploded
  double previous = 0;
  CPanPoint startCentre{0, 0, 0};
};

class C3DExplodeMngr {
 public:
  class C3DExplodeTreeInfo {
   public:
    C3DExplodeTreeInfo(std::string type, int id) : m_type(std::move(type)), m_id(id) {}
    explicit C3DExplodeTreeInfo(const CPanTreeInfo& node);
    virtual ~C3DExplodeTreeInfo() { Clear(); }
    std::unique_ptr<C3DExplodeTreeInfo> Clone() const;
    void Clear();
    ExplodeMotion& GetMotion();

    std::vector<std::unique_ptr<C3DExplodeTreeInfo>> m_children;  // an entry may be null
    std::string m_type;
    int m_id = 0;
    tagPAN_Rect m_range{{1, 1, 1}, {-1, -1, -1}};
    std::unique_ptr<ExplodeMotion> m_motion;
  };

  C3DExplodeMngr(CDOLVControl* control, C3DExplodeDlg* dialog);
  ~C3DExplodeMngr();
  // A new state for the selected nodes (none: the whole model); false when
  // the engine gives no model tree.
  bool Prepare(const std::vector<PanNodeRef>& nodes);
  void ComputeOffsetsFor(const ExplodeRequest& request);
  void StepAll(const ExplodeRequest& request, bool expand);
  void AnimateTo(const ExplodeRequest& request, double x);
  void MoveTo(const ExplodeRequest& request, double x);
  void DrawArrows(const ExplodeRequest& request, double position);
  void CollectMovedNodes(std::vector<PanNodeRef>& out, int level) const;
  class C3DExplodeState* GetState() const { return m_pState.get(); }
  bool IsBusy() const { return m_bBusy; }

 private:
  std::unique_ptr<class C3DExplodeState> m_pState;
  CDOLVControl* m_pControl;
  C3DExplodeDlg* m_pDialog;
  bool m_bBusy = false;
  std::unique_ptr<C3DExplodeTreeInfo> m_pModelTree;
};

class C3DExplodeState {
 public:
  using Node = C3DExplodeMngr::C3DExplodeTreeInfo;
  C3DExplodeState(std::unique_ptr<Node> root, CDOLVControl* control, C3DExplodeDlg* dialog);

  int GetLevelCount();
  int GetFirstLevel();
  double GetPosition() const { return m_dPosition; }
  bool IsBusy() const { return m_bBusy; }
  int m_nOffsetsLevel = -1;

  bool IsShown(const Node& n) const;
  bool IsExplodable(const Node& n) const;
  bool IsGroup(const Node& n) const;
  int CountLevels(const Node& n, int depth) const;
  void CollectNodesAtDepth(Node& n, int depth, int want, std::vector<Node*>& out);
  std::vector<Node*> Groups(int level);
  // The node's world box, enlarged about its centre by the factor.
  tagPAN_Rect GetNodeBox(int id, double factor) const;
  tagPAN_Rect ComputeOffsets(Node& n, int maxLevel, int depth);
  static double PairSeparationFactor(const tagPAN_Rect& a, const tagPAN_Rect& b);
  static void PushApart(const tagPAN_Rect& fixed, tagPAN_Rect& moving, const CPanPoint& centre);
  void AnimateLevel(const ExplodeRequest& request, int level, bool expand);
  void AnimateTo(const ExplodeRequest& request, double x);
  void MoveTo(const ExplodeRequest& request, double x);
  void StepAll(const ExplodeRequest& request, bool expand);
  void DrawArrows(const ExplodeRequest& request);
  // Every moved node back to the placement it had before its first move.
  void RestorePlaces();
  Node* GetRoot() const { return m_pRoot.get(); }

 private:
  tagPAN_Rect SequentialLayout(std::vector<std::pair<Node*, tagPAN_Rect>>& children, const tagPAN_Rect& parent);
  void ApplyNodeOffset(Node& n, const CPanPoint& centre, bool starting);

  std::unique_ptr<Node> m_pRoot;
  int m_nFirstLevel = -1;
  int m_nLevelCount = -1;
  bool m_bBusy = false;
  double m_dPosition = 0;
  CDOLVControl* m_pControl;
  C3DExplodeDlg* m_pDialog;
  std::map<int, hmatrix> m_saved;  // user transforms before the first move
};

#define IDD_3DEXPLODE 1140
#define IDC_EXPLODE_LEVELS 1001
#define IDC_EXPLODE_ANIMATED 1008
#define IDC_EXPLODE_SHOWARROW 5570
#define IDC_EXPLODE_SLIDER 5250
#define IDC_EXPLODE_IN 5270
#define IDC_EXPLODE_OUT 5271
#define IDC_EXPLODE_SAVEVIEW 5272
// Every level at once, out or in.
#define IDC_EXPLODE_ALL 3
#define IDC_EXPLODE_COLLAPSEALL 5
#define WM_NYX_EXPLODEPROGRESS (WM_USER + 1)

class C3DExplodeDlg : public CPanToolDialog {
 public:
  explicit C3DExplodeDlg(IPanConvertView* view);
  ~C3DExplodeDlg() override;
  BOOL OnInitDialog() override;
  ExplodeRequest GetExplodeRequest() const;
  void UpdateExplode();
  void ReloadSelection();
  void FillLevels();
  void UpdateControls();
  // ">>" (out) and "<<".
  void OnStepLevel(bool out);
  // Every level from the present position out to the chosen one, or back in
  // to the first.
  void StepAll(bool expand);
  // As the slider does, position in hundredths of a level.
  void Slide(int code, int position);
  C3DExplodeMngr* GetManager() const { return m_pManager.get(); }
  int GetSliderPos() const;
  void OnOK() override;
  void OnCancel() override;

  int m_bAnimated = 1;
  int m_bShowArrows = 1;

 protected:
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnLevelChange();
  afx_msg void OnChecks();
  afx_msg void OnArrows();
  afx_msg void OnIn() { OnStepLevel(false); }
  afx_msg void OnOut() { OnStepLevel(true); }
  afx_msg void OnSaveView();
  afx_msg void OnExplodeAll() { StepAll(true); }
  afx_msg void OnCollapseAll() { StepAll(false); }
  afx_msg LRESULT OnProgress(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

 private:
  void SetSliderLevels(int levels, int position);
  bool SelectionChanged() const;
  void CheckSelection();

  std::unique_ptr<C3DExplodeMngr> m_pManager;
  std::vector<PanNodeRef> m_nodes;
};
