// Entity sets as the engine asks for them: explicit references grouped by
// their type, or every entity of one type; and the show request that carries
// such a set with its highlight mode, colour and flag.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "viewcore/vecentity.h"
#include "viewcore/vecshow.h"

class CPan2DEntitySet : public IVecEntitySet {
 public:
  CPan2DEntitySet() = default;
  // A type-only set: every entity of the type.
  explicit CPan2DEntitySet(const std::string& type) : m_bTypeOnly(true), m_typeFilter(type) {}
  explicit CPan2DEntitySet(const CVecEntityList& entities) { AddEntities(entities); }
  CPan2DEntitySet(const CPan2DEntitySet&) = delete;
  CPan2DEntitySet& operator=(const CPan2DEntitySet&) = delete;
  ~CPan2DEntitySet() override { Clear(); }

  void AddEntity(const IVecEntityPtr& entity);
  void AddEntities(const CVecEntityList& entities);
  void Clear();

  int GetTypeCount() override;
  bool GetType(int index, std::string& type) override;
  int GetFilterCount(const std::string& type) override;
  bool GetFilter(int index, const std::string& type, boost::any& value) override;

 private:
  std::map<std::string, CVecEntityList*> m_index;
  std::vector<CVecEntityList*> m_groups;  // in the order their types first appeared
  bool m_bTypeOnly = false;
  std::string m_typeFilter;
};

class CEcadShowEntity : public IVec2DShowEntity {
 public:
  CEcadShowEntity() = default;
  void SetEntities(const CVecEntityList& entities) { m_entities.AddEntities(entities); }

  int GetHighlightMode() override { return m_nMode; }
  bool GetHighlightColor(int& colour) override {
    colour = m_nColor;
    return true;
  }
  bool GetHighlightFlag() override { return m_bFlag; }
  int GetHighlightStyle() override { return 0; }

  int GetTypeCount() override { return m_entities.GetTypeCount(); }
  bool GetType(int index, std::string& type) override { return m_entities.GetType(index, type); }
  int GetFilterCount(const std::string& type) override { return m_entities.GetFilterCount(type); }
  bool GetFilter(int index, const std::string& type, boost::any& value) override {
    return m_entities.GetFilter(index, type, value);
  }

  CPan2DEntitySet m_entities;
  int m_nMode = 1;
  int m_nColor = 0xFFFFFF;
  bool m_bFlag = true;
};
