// The navigation panel of an ECAD view: fills the component and net tabs of
// the frame's tree panel (and their pin lists), keeps the tree's selection
// in step with the view's ECAD selection, turns choices in the tree into
// selections, and keeps the users' column layout per kind of document.
#pragma once

#include <nyxtree.h>
#include <viewcore/vecentity.h>

#include <string>
#include <vector>

class CEcadLogic;
class CEcadSelector;

class CNavigationPanel {
 public:
  explicit CNavigationPanel(CEcadLogic* access) : m_pAccess(access) {}
  virtual ~CNavigationPanel() = default;

  void SetTree(INyxTree* tree) { m_pTree = tree; }
  INyxTree* GetTree() const { return m_pTree; }
  // Adds the components and nets tabs the document has and fills them.
  bool InitTree(INyxTree* tree);
  bool FillTrees();
  // Rows of the entities: one cell per attribute, then the entity's name.
  bool FillEntityList(TREEID id, const CVecEntityList& entities, const std::vector<std::string>& attributes);
  // The pins of the named component instances or the nodes of the named nets.
  bool ListRelated(CVecEntityList& out, const std::string& type, const std::vector<std::string>& names);
  bool SelectNamesInTree(TREEID id, const std::vector<std::string>& names);
  bool ShowNames(const std::vector<std::string>& names, const std::string& type);
  void Reset();
  // The columns of a tab: the displayable attributes with the saved layout
  // applied, then the hidden name column.
  bool BuildColumns(int id, std::vector<EcadColumnDesc>& columns);
  bool ApplyColumnSettings(int id, std::vector<EcadColumnDesc>& columns);
  void SaveColumnSettings(int id, const std::vector<EcadColumnDesc>& columns);
  // The tree panel's ECAD notifications.
  bool SelectFromTree(int code, ECAD_TreeMsg* message, CEcadSelector* selector);

  static constexpr char kNameColumn[] = "DOLVName";

 private:
  // The profile keys of a tab's shown and hidden columns; false outside 5-8.
  bool ColumnKeys(int id, const char*& shown, const char*& hidden);
  void SelectChosen(ECAD_TreeMsg* message, CEcadSelector* selector, const std::string& type,
                    const std::string& relatedType);

  CEcadLogic* m_pAccess;
  INyxTree* m_pTree = nullptr;
};
