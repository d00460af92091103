// One cross-probing partner view: which representation of a design it shows
// for a probe, the places in it where the probed entities occur, and showing
// one of them through the view's ECAD selection.
#pragma once

#include <CrossProbe.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class IPanConvertView;

class CCrossProbeTarget : public ICrossProbeTarget {
 public:
  explicit CCrossProbeTarget(IPanConvertView* view) : m_pView(view) {}

  void Reset(bool clearHighlight) override;
  // From a schematic (1) the board when the design has one, else the 3D
  // view, else the schematic; from the board (2) the schematic, the 3D view,
  // the board; from the 3D view (3) the board, the schematic, the 3D view.
  // Without pages of the design the view's current design answers.
  bool ChooseTarget(const std::string& design, int kind, std::string& outDesign, int& outKind) override;
  void CollectKinds(const std::string& design, std::set<int>& kinds) override;
  std::string GetCurrentDesignName() override;
  int GetCurrentPageKind() override;
  void GoToPage(int page) override;
  void OnSelectionChange(const CrossProbeOccurrence& occurrence) override;
  void ProbeEntities(const CrossProbeEntities& entities, const std::string& design, int kind) override;
  const std::vector<CrossProbeOccurrence>& GetOccurrences() const override { return m_entries; }

  // The occurrences of one entity in the design's pages of a kind.
  void AddEntries(const std::string& design, int kind, const std::string& type, const std::string& name);
  std::string GetPageName(int page);
  // The model nodes of a 3D partner that stand for a component instance:
  // those named as the instance (the name cut before its first delimiter);
  // from the node (0 the whole model) down. Whether the list holds any.
  bool Find3DNodes(const std::string& type, const std::string& name, std::vector<uint32_t>& nodes,
                   uint32_t start = 0);
  // Takes every node out of a 3D partner's selection.
  void Clear3DSelection();

 private:
  struct PageInfo {
    std::string name, design;
    int kind = 0;
  };
  // What the view's logic tells of a page (-1: the current one); empty
  // without a logic.
  PageInfo GetPageInfo(int page);
  void ClearEcadSelection();
  // A 3D partner: its nodes of the occurrence become its selection.
  void Select3DNodes(const CrossProbeOccurrence& occurrence);
  // As [ECAD] ECAD_CROSSPROBE_ZOOM asks: 1 the selection, 2 the page.
  void Zoom();

  IPanConvertView* m_pView;
  std::vector<CrossProbeOccurrence> m_entries;
};
