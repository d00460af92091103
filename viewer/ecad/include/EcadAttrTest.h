// The attribute rules of the design-rule check (drill sizes, via counts,
// unconnected pins): design constraints read from entity attributes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <viewcore/vecentity.h>

class CEntityAccess;
class CDesignErrorRepository;
class CEcadAttrBasedTest;

class IDesignConstraintObj {
 public:
  virtual ~IDesignConstraintObj() = default;
  virtual bool IsSatisfied(const boost::any& value) const = 0;
  virtual int GetKind() const = 0;
  virtual const std::string& GetAttributeName() const = 0;
  virtual double GetValue(const boost::any& value) const = 0;
};

// The fields every constraint has: the attribute, the limit, a mode and
// the violation kind.
class CConstraintBase : public IDesignConstraintObj {
 public:
  CConstraintBase(std::string attribute, boost::any limit, int mode, int kind)
      : m_strAttribute(std::move(attribute)), m_limit(std::move(limit)), m_nMode(mode), m_nKind(kind) {}
  int GetKind() const override { return m_nKind; }
  const std::string& GetAttributeName() const override { return m_strAttribute; }

 protected:
  std::string m_strAttribute;
  boost::any m_limit;
  int m_nMode;
  int m_nKind;
};

// Modes 0 maximum, 1 minimum, 2 equal, 3 not equal (1e-12 tolerance).
class CConstraintMinMaxSize : public CConstraintBase {
 public:
  using CConstraintBase::CConstraintBase;
  bool IsSatisfied(const boost::any& value) const override;
  double GetValue(const boost::any& value) const override;
};

// Mode 0: value at most the limit; mode 1: above it.
class CConstraintMaxViaCount : public CConstraintBase {
 public:
  using CConstraintBase::CConstraintBase;
  bool IsSatisfied(const boost::any& value) const override;
  double GetValue(const boost::any& value) const override;
};

// Fails only when the attribute is missing.
class CConstraintUnconnectedPin : public CConstraintBase {
 public:
  using CConstraintBase::CConstraintBase;
  bool IsSatisfied(const boost::any&) const override { return true; }
  double GetValue(const boost::any&) const override { return -1.0; }
};

class CConstraintSet {
 public:
  explicit CConstraintSet(CEcadAttrBasedTest* test) : m_pTest(test) {}
  ~CConstraintSet() { ClearConstraints(); }
  void Add(IDesignConstraintObj* c) { m_constraints.push_back(c); }
  bool Check(const IVecEntityPtr& entity);
  void ClearConstraints();

 private:
  CEcadAttrBasedTest* m_pTest;
  std::vector<IDesignConstraintObj*> m_constraints;
  std::map<int, double> m_failures;
};

class CConstraintVisitor {
 public:
  CConstraintVisitor(CDesignErrorRepository* repository, CConstraintSet* set) : m_pRepository(repository), m_pSet(set) {}
  bool VisitAll(const CVecEntityList& list);

 private:
  CDesignErrorRepository* m_pRepository;
  CConstraintSet* m_pSet;
};

class CEcadAttrBasedTest {
 public:
  CEcadAttrBasedTest(CEntityAccess* access, CDesignErrorRepository* repository);
  virtual ~CEcadAttrBasedTest();

  void SetDrillLimits(double minimum, double maximum) {
    m_dMinDrill = minimum;
    m_dMaxDrill = maximum;
  }
  void SetMaxViaCount(int n) { m_nMaxViaCount = n; }
  void SetUnconnectedPinCheck(int on) { m_nUnconnectedPin = on; }
  // The three rules; false when the collector refused a record or said stop.
  bool Run();
  bool ReportFailures(const IVecEntityPtr& entity, const std::map<int, double>& failures);

 private:
  double m_dMinDrill = -1, m_dMaxDrill = -1;
  int m_nMaxViaCount = -1;
  int m_nUnconnectedPin = 0;
  CConstraintSet* m_pSet;
  CConstraintVisitor* m_pVisitor;
  CEntityAccess* m_pAccess;
  CDesignErrorRepository* m_pRepository;
};
