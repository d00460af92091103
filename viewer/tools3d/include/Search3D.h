// The conditions of the 3D entity search: selection state, entity type, PMI
// below the entity, location and size of its box, attribute values; the
// operators per value kind, the list that holds them and the search run.
#pragma once

#include <3DLogic.h>
#include <viewcore/panview.h>
#include <viewcore/vecentity.h>

#include <string>
#include <vector>

class I3DSearchCriteria {
 public:
  virtual bool Test(const IVecEntityPtr& entity) = 0;
  virtual std::string Text() const = 0;
  virtual ~I3DSearchCriteria() = default;
};

class C3DSelectionSearchCriteria : public I3DSearchCriteria {
 public:
  explicit C3DSelectionSearchCriteria(int mode) : m_nMode(mode) {}
  bool Test(const IVecEntityPtr& entity) override;
  std::string Text() const override { return "C3DSelectionSearchCriteria"; }
  std::vector<PanNodeRef> m_nodes;
  int m_nMode;
};

class C3DTypeSearchCriteria : public I3DSearchCriteria {
 public:
  explicit C3DTypeSearchCriteria(std::string type) : m_strType(std::move(type)) {}
  bool Test(const IVecEntityPtr& entity) override;
  std::string Text() const override { return "C3DTypeSearchCriteria"; }
  std::string m_strType;
};

class C3DPMISearchCriteria : public I3DSearchCriteria {
 public:
  explicit C3DPMISearchCriteria(int mode) : m_nMode(mode) {}
  bool Test(const IVecEntityPtr& entity) override;
  std::string Text() const override { return "C3DPMISearchCriteria"; }
  int m_nMode;
  std::string m_strPmiType;
};

// The entity's box must lie in the box (each end within 1e-12) on every axis
// (fits 1) or on one of them (fits 0).
class C3DLocationCriteria : public I3DSearchCriteria {
 public:
  C3DLocationCriteria(double x1, double y1, double z1, double x2, double y2, double z2, int fits);
  bool Test(const IVecEntityPtr& entity) override;
  std::string Text() const override { return "C3DLocationCriteria"; }
  double m_min[3], m_max[3];
  int m_nFits;
};

class C3DVolumeCriteria : public I3DSearchCriteria {
 public:
  C3DVolumeCriteria(double minX, double minY, double minZ, double maxX, double maxY, double maxZ, int contains);
  bool Test(const IVecEntityPtr& entity) override;
  std::string Text() const override { return "C3DVolumeCriteria"; }
  double m_min[3], m_max[3];
  int m_nContains;
};

class C3DAttributeCriteria : public I3DSearchCriteria {
 public:
  C3DAttributeCriteria(const C3DLogic::SearchAttribute& attribute, int op, std::string value, int unit1, int unit2);
  explicit C3DAttributeCriteria(const C3DLogic::SearchAttribute& attribute);
  bool Test(const IVecEntityPtr& entity) override;
  std::string Text() const override;

  C3DLogic::SearchAttribute m_attribute;
  int m_nOperator = 0;
  std::string m_strValue;
  int m_nUnit1 = 0;
  int m_nUnit2 = 0;
  int m_bAnyValue = 0;
  std::string m_strUnits;
};

// Operators: 0 equals, 1 begins with, 2 and 3 never true, 4 less than, 5
// greater than, 6 contains, 7 differs; those offered per value kind, in order.
std::vector<int> GetOperatorsOfKind(int kind);
std::string GetOperatorName(int code);
// The criterion value of a physical kind (8 to 14) as a typed value, in the
// units given by the dialog's unit codes.
boost::any MakePhysicalValue(int kind, double value, int unit1, int unit2);
// A point "(x, y, z)"; false unless exactly three parts.
bool PointFromText(const std::string& text, double point[3]);

// The conditions of one search; the list owns them. An empty list matches
// every entity.
class C3DSearchCriteriaList {
 public:
  C3DSearchCriteriaList() = default;
  C3DSearchCriteriaList(const C3DSearchCriteriaList&) = delete;
  C3DSearchCriteriaList& operator=(const C3DSearchCriteriaList&) = delete;
  ~C3DSearchCriteriaList() { Clear(); }
  void Add(I3DSearchCriteria* c) { m_list.push_back(c); }
  void Clear();
  bool Match(const IVecEntityPtr& entity) const;
  std::vector<I3DSearchCriteria*> m_list;
  int m_bPmiParent = 0;
};

// Every entity of the model that the list matches, each node once (PMI
// entities replaced by their nearest ancestor that is none when the list
// asks for their parents).
void Run3DSearch(C3DLogic& logic, const C3DSearchCriteriaList& criteria, CVecEntityList& results);
