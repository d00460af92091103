// The engine library's 3D compare requests: the graphical compare request
// that sets what a 3D compare window shows, and the identical-part question
// about two bodies. The engine reads and answers them during one message.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "viewcore/pangeom.h"

// Transforms of two compared nodes: equal within a relative 1e-9 on every
// element; the identity (exact 1: within 1e-12, exact 0: within 1e-9).
bool PanTransformsEqual(const CPanTransform& a, const CPanTransform& b);
bool PanTransformIsIdentity(const CPanTransform& t, int exact = 1);

namespace PanAny {
// 0 when two attribute values are equal: numbers of any width within the
// tolerance, points coordinate by coordinate, anything else by its text;
// else -1 or 1.
int Compare(const boost::any& a, const boost::any& b, double tolerance);
}

// PAN_CTLM_GRAPHICALCOMPARE3D (1148) with w 0.
class IVec3DGraphicalCompareRequest {
 public:
  virtual ~IVec3DGraphicalCompareRequest() = default;
  virtual double GetTolerance() const = 0;
  virtual double GetSecondValue() const = 0;
  // Win32 colour values.
  virtual uint32_t GetRedColor() const = 0;
  virtual uint32_t GetBlueColor() const = 0;
  virtual uint32_t GetGreenColor() const = 0;
  // 0 the first model, 1 the second, 2 both compared.
  virtual int32_t GetDisplayMode() const = 0;
  // The first model's bodies, the second's bodies, the first's nodes, the
  // second's nodes.
  virtual std::vector<uint32_t>& GetFirstBodies() = 0;
  virtual std::vector<uint32_t>& GetSecondBodies() = 0;
  virtual std::vector<uint32_t>& GetFirstNodes() = 0;
  virtual std::vector<uint32_t>& GetSecondNodes() = 0;
  // Body id -> 0 same, 1 only in the first model, 2 only in the second,
  // 3 differs.
  virtual void SetBodyStates(const std::map<uint32_t, uint8_t>& states) = 0;
  virtual std::map<uint32_t, uint8_t>& GetBodyStates() = 0;
  virtual bool IsTreeChanged() const = 0;
};

// PAN_CTLM_GRAPHICALCOMPARE3D (1148) with w 1: the engine answers whether
// the two bodies have the same geometry and, when they do, the transform
// that, applied after the second body's placement, lays it on the first.
class IVec3DIdentDetectRequest {
 public:
  virtual ~IVec3DIdentDetectRequest() = default;
  virtual uint32_t GetFirstNode() const = 0;
  virtual uint32_t GetSecondNode() const = 0;
  virtual void SetIdentical(bool identical) = 0;
  virtual void SetTransform(const CPanTransform& transform) = 0;
};

class CPanTreeInfo;
struct C3DNodeCompareRecord;
struct PAN_CtlFileInfo;

// What the 3D compare dialogs and the compare view ask of the 3D compare
// control: the two models' trees, the matching of compare-tree nodes to
// model nodes and the per-node compare records.
class IPan3DComCtl {
 public:
  virtual ~IPan3DComCtl() = default;
  virtual CPanTreeInfo* GetFirstTreeInfo() = 0;
  virtual CPanTreeInfo* GetSecondTreeInfo() = 0;
  virtual int Reserved(int, int, int, int) { return 1; }
  virtual bool GetNodeEntry(uint32_t node, C3DNodeCompareRecord& record) = 0;
  // Both sets given and not empty: the compare is restricted to them;
  // otherwise it covers the whole models.
  virtual int SetNodeSets(int unused, const std::vector<uint32_t>* set1, const std::vector<uint32_t>* set2) = 0;
  virtual void GetSecondFileInfo(PAN_CtlFileInfo& info) = 0;
  virtual void GetFirstFileInfo(PAN_CtlFileInfo& info) = 0;
  virtual std::string GetModelFileName(bool first) = 0;
  virtual uint32_t GetMatchedNode(uint32_t node, bool first) = 0;
  virtual bool FindNodeByMatch(uint32_t modelNode, uint32_t& node) = 0;
  virtual bool GetMatchedNode1(uint32_t node, uint32_t& out) = 0;
  virtual bool GetMatchedNode2(uint32_t node, uint32_t& out) = 0;
};
