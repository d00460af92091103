// A named layer set of an ECAD document read from its two description texts
// (the header: set type, mirror mode, view range; the lines: one layer
// each with visibility, printability and colour) and applied to an array of
// layer-state records.
#pragma once

#include <string>

class CEntityAccess;
struct PAN_LAYER;

class C2DLayerSet {
 public:
  C2DLayerSet(CEntityAccess* access, const std::string& name);
  virtual ~C2DLayerSet() = default;

  // Whether the set changes only the layers it names.
  bool IsPartial();
  // Applies the set to the records (merge: on top of what they hold);
  // false when a layer of a partial set is missing or, for a complete set,
  // the number of lines differs from the count.
  bool ApplyToLayers(PAN_LAYER* records, int count, bool merge);
  // 0 not given, 1 none, 2 x, 3 y, 4 xy.
  int GetFlip() const { return m_nFlip; }
  // The range item's numbers in the order first, fourth, third, second.
  void GetRange(double& a, double& d, double& c, double& b) const;

  const std::string& GetHeader() const { return m_header; }
  const std::string& GetLines() const { return m_lines; }

 private:
  bool ParseHeader();
  void ParseHeaderItem(const std::string& item);
  bool ApplyLayerLines(PAN_LAYER* records, int count, bool merge);
  void ParseLayerLine(const std::string& line, PAN_LAYER& record);
  void FillFromLayerEntity(const std::string& name, PAN_LAYER& record);
  PAN_LAYER* FindLayer(PAN_LAYER* records, int count, const char* name);

  CEntityAccess* m_pAccess;
  std::string m_lines;
  std::string m_header;
  int m_nType = -1;  // -1 not parsed, 0 complete, 1 partial
  PAN_LAYER* m_pRemembered = nullptr;
  int m_nRemembered = 0;
  int m_nFlip = 0;
  double m_range[4] = {0, 0, 0, 0};
};
