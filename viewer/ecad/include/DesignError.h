// Design-rule violation records: the report context they format against,
// the record interface and the six record classes with their kind codes.
#pragma once

#include <string>

#include <ctlbase/panrecords.h>
#include <viewcore/vecentity.h>

class CEntityAccess;

// What a record formats against: the view's entity access, the factor that
// turns a document length into the display unit, whether the one-line form
// is wanted, and the display unit's name.
struct DRCReportContext {
  CEntityAccess* pAccess = nullptr;
  double dUnitFactor = 1.0;
  bool bBrief = false;
  std::string strUnitName = "inches";
};

// Violation kinds.
enum EDrcKind : int {
  DRC_MAX_DRILL = 0,
  DRC_MIN_DRILL = 1,
  DRC_MAX_PADSTACK_DRILL = 2,
  DRC_MIN_PADSTACK_DRILL = 3,
  DRC_UNCONNECTED_PIN = 4,
  DRC_MAX_VIA_COUNT = 5,
  DRC_CLEARANCE_TRACE_TRACE = 6,
  DRC_CLEARANCE_TRACE_PAD = 7,
  DRC_CLEARANCE_PAD_PAD = 8,
  DRC_CLEARANCE_COMP_COMP = 9,
  DRC_SHORT_TRACE_TRACE = 10,
  DRC_SHORT_TRACE_PAD = 11,
  DRC_SHORT_PAD_PAD = 12,
  DRC_EMPTY_NET = 13,
  DRC_PADSTACK_ANNULAR_RING = 14,
  DRC_ANNULAR_RING = 15,
  DRC_MIN_ROUTE_LENGTH = 16,
  DRC_MAX_ROUTE_LENGTH = 17,
  DRC_MIN_ROUTE_WIDTH = 18,
  DRC_MAX_ROUTE_WIDTH = 19,
  DRC_ACUTE_ANGLE = 20,
  DRC_PAD_DIAMETER = 21,
  DRC_PADSTACK_PAD_DIAMETER = 22,
  DRC_SINGLE_CONNECTION = 23,
  DRC_UNROUTED_TRACE = 24,
};

class IDesignError {
 public:
  virtual ~IDesignError() = default;
  // Called by the collector just before it deletes the record.
  virtual void OnDiscard() {}
  // One CSV line (fields from outside quoted as CSV wants them).
  virtual std::string GetCSVDescription(const DRCReportContext* ctx) const = 0;
  // The one-line text when the context asks for it, else the full text.
  virtual std::string GetDescription(const DRCReportContext* ctx) const = 0;
  // Fills the list with the entities to show; false when there are none.
  virtual bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const = 0;
  virtual int GetLayerIndex() const { return -1; }
  virtual int GetKind() const = 0;
  // Takes out the entities without valid extents; always 1.
  int RemoveUnlocatableEntities(CVecEntityList& list) const;
};

class CClearanceError : public IDesignError {
 public:
  CClearanceError(IVecEntityPtr e1, IVecEntityPtr e2, const tagPAN_Point& p1, const tagPAN_Point& p2,
                  double distance, int layerIndex, std::string layerName, int kind);
  std::string GetCSVDescription(const DRCReportContext* ctx) const override;
  std::string GetDescription(const DRCReportContext* ctx) const override;
  bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const override;
  int GetLayerIndex() const override { return m_nLayerIndex; }
  int GetKind() const override { return m_nKind; }

 private:
  IVecEntityPtr m_pEntity1, m_pEntity2;
  tagPAN_Point m_pt1, m_pt2;
  double m_dDistance;  // engine coordinates
  int m_nLayerIndex;
  std::string m_strLayerName;
  int m_nKind;
};

class CEmptyNetError : public IDesignError {
 public:
  explicit CEmptyNetError(IVecEntityPtr net) : m_pNet(std::move(net)) {}
  std::string GetCSVDescription(const DRCReportContext* ctx) const override;
  std::string GetDescription(const DRCReportContext* ctx) const override;
  bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const override;
  int GetKind() const override { return DRC_EMPTY_NET; }

 private:
  IVecEntityPtr m_pNet;
};

class CAcuteAngleError : public IDesignError {
 public:
  CAcuteAngleError(IVecEntityPtr e1, IVecEntityPtr e2, const tagPAN_Point& joint, double angle, int kind);
  std::string GetCSVDescription(const DRCReportContext* ctx) const override;
  std::string GetDescription(const DRCReportContext* ctx) const override;
  bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const override;
  int GetKind() const override { return m_nKind; }

 private:
  IVecEntityPtr m_pEntity1, m_pEntity2;
  tagPAN_Point m_ptJoint;  // engine coordinates
  double m_dAngle;         // degrees
  int m_nKind;
};

// The three one-entity records: an entity, a kind and a measured value (-1
// when nothing was measured). They differ in their texts and in the
// entities they show.
class COneEntityError : public IDesignError {
 public:
  COneEntityError(IVecEntityPtr entity, int kind, double value)
      : m_pEntity(std::move(entity)), m_nKind(kind), m_dValue(value) {}
  int GetKind() const override { return m_nKind; }
  double GetValue() const { return m_dValue; }

 protected:
  IVecEntityPtr m_pEntity;
  int m_nKind;
  double m_dValue;
};

class CAttrBasedError : public COneEntityError {
 public:
  using COneEntityError::COneEntityError;
  std::string GetCSVDescription(const DRCReportContext* ctx) const override;
  std::string GetDescription(const DRCReportContext* ctx) const override;
  bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const override;
};

class CGeometryBasedError : public COneEntityError {
 public:
  using COneEntityError::COneEntityError;
  std::string GetCSVDescription(const DRCReportContext* ctx) const override;
  std::string GetDescription(const DRCReportContext* ctx) const override;
  bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const override;
};

class CPadGeoTestError : public COneEntityError {
 public:
  using COneEntityError::COneEntityError;
  std::string GetCSVDescription(const DRCReportContext* ctx) const override;
  std::string GetDescription(const DRCReportContext* ctx) const override;
  bool CollectEntities(CVecEntityList& list, CEntityAccess* access) const override;
};

// A field for a CSV line: as it is, or in double quotes (inner quotes
// doubled) when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);
