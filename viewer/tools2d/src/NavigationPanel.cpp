// The navigation panel: the ECAD tabs of the tree panel, their selection,
// the selections made in them and the saved column layouts.
#include <NavigationPanel.h>

#include <EcadLogic.h>
#include <EcadSelector.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <stringutils.h>
#include <viewcore/ecadkeys.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kSection[] = "ECAD";

// Both associated tabs list pins, one for the chosen components and one for the chosen nets. An
// unknown id gives null, which BuildColumns checks.
const char* TypeOfTab(int id) {
  switch (id) {
    case TREE_COMPONENTS: return ECAD_ENTITY_TYPE_COMPINST;
    case TREE_NETS: return ECAD_ENTITY_TYPE_NET;
    case TREE_COMPONENT_ASSOC:
    case TREE_NET_ASSOC: return ECAD_ENTITY_TYPE_PIN;
    default: return nullptr;
  }
}

// How a column sorts: 2 reals, 1 whole numbers, 0 text.
unsigned DataType(const boost::any& value) {
  // The type comparison is exact, so a type not named here, such as short or bool, sorts as text.
  // An empty value does too.
  if (value.type() == typeid(double) || value.type() == typeid(float)) return 2;
  if (value.type() == typeid(long) || value.type() == typeid(int) || value.type() == typeid(int64_t) ||
      value.type() == typeid(unsigned long) || value.type() == typeid(uint32_t))
    return 1;
  return 0;
}

// Turns a saved layout into its parts: "A;60;B;80;" gives A, 60, B, 80. Blank parts at the end are
// all dropped, so a last title with a blank width comes back without one; the readers check for
// that before they use the width.
std::vector<std::string> Split(const CString& text) {
  CStringArray parts;
  CStringUtils::SplitString(text, ";", parts);
  std::vector<std::string> out;
  for (int i = 0; i < parts.GetSize(); ++i) out.emplace_back((LPCSTR)parts[i]);
  // A text that ends with ";" leaves no empty last part behind.
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

bool CNavigationPanel::InitTree(INyxTree* tree) {
  // The tree is kept even if the next check fails. The result tells whether the panel could be set
  // up, not whether a tab was added: a document without components and nets still returns true.
  m_pTree = tree;
  if (!m_pTree || !m_pAccess || m_pAccess->GetBlock() != 0) return false;
  CVecEntityList components, nets;
  bool added = false;
  if (m_pAccess->ListEntitiesByType(components, ECAD_ENTITY_TYPE_COMPINST) > 0) {
    m_pTree->AddTab(TREE_COMPONENTS);
    added = true;
  }
  if (m_pAccess->ListEntitiesByType(nets, ECAD_ENTITY_TYPE_NET) > 0) {
    m_pTree->AddTab(TREE_NETS);
    added = true;
  }
  if (added) FillTrees();
  return true;
}

// Fills the two main tabs. The associated pin lists depend on a selection and are filled by
// ShowNames and SelectChosen.
bool CNavigationPanel::FillTrees() {
  if (!m_pTree || !m_pAccess) return false;
  for (TREEID id : {TREE_COMPONENTS, TREE_NETS}) {
    CVecEntityList entities;
    m_pAccess->ListEntitiesByType(entities, TypeOfTab(id));
    std::vector<std::string> attributes;
    m_pAccess->ListAttributeNames(attributes, TypeOfTab(id), true);
    FillEntityList(id, entities, attributes);
  }
  return true;
}

bool CNavigationPanel::FillEntityList(TREEID id, const CVecEntityList& entities,
                                      const std::vector<std::string>& attributes) {
  if (!m_pTree || !m_pAccess) return false;
  // Redrawing is off while the rows are replaced and is switched back on after the loop; an early
  // return between the two would leave the list frozen.
  m_pTree->SetRedrawFlag(id, 0);
  m_pTree->ClearList(id);
  for (size_t i = 0; i < entities.size(); ++i) {
    const IVecEntityPtr& entity = entities[i];
    std::vector<std::string> row;
    for (const auto& attribute : attributes) row.push_back(m_pAccess->GetAttributeText(entity, attribute));
    // The entity's name goes last, behind the attributes. BuildColumns appends its name column at
    // the same place, so the two have to change together.
    row.push_back(entity->GetName());
    // The first entity decides how each column sorts. An attribute it lacks leaves the value empty
    // and the column sorts as text. An empty list sets no column types.
    if (i == 0) {
      for (size_t j = 0; j < attributes.size(); ++j) {
        boost::any value;
        entity->GetAttribute(attributes[j], value);
        m_pTree->SetEcadColDataType(id, int(j), DataType(value));
      }
      m_pTree->SetEcadColDataType(id, int(attributes.size()), 0);
    }
    m_pTree->AddEcadItem(id, row, int(i), 0, int(i), 0);
  }
  m_pTree->SetRedrawFlag(id, 1);
  return true;
}

// Components lead to their pins and nets to their nodes. Another type leaves the output as it was
// and still returns true.
bool CNavigationPanel::ListRelated(CVecEntityList& out, const std::string& type,
                                   const std::vector<std::string>& names) {
  if (!m_pAccess) return false;
  if (type == ECAD_ENTITY_TYPE_COMPINST) m_pAccess->ListPins(out, names);
  else if (type == ECAD_ENTITY_TYPE_NET) m_pAccess->ListNetNodes(out, names);
  return true;
}

bool CNavigationPanel::SelectNamesInTree(TREEID id, const std::vector<std::string>& names) {
  if (!m_pTree) return false;
  m_pTree->ClearSel(id);
  for (size_t i = 0; i < names.size(); ++i) {
    // Names the tab does not hold are skipped. ShowNames relies on this when it tries a pin in
    // both associated lists.
    int row = m_pTree->GetItemIndexFromName(id, names[i]);
    if (row < 0) continue;
    m_pTree->SetSel(id, row, 1);
    // Scrolling is tied to the first name, so a long selection does not make the list jump from
    // row to row.
    if (i == 0) m_pTree->MakeRowVisible(id, row);
  }
  return true;
}

bool CNavigationPanel::ShowNames(const std::vector<std::string>& names, const std::string& type) {
  if (!m_pTree || !m_pAccess) return false;
  std::vector<std::string> pinColumns;
  m_pAccess->ListAttributeNames(pinColumns, ECAD_ENTITY_TYPE_PIN, true);
  // A component or net selects its row and refills the pin list beside it. Pins refill nothing:
  // they are looked up in the lists as the last selection left them.
  if (type == ECAD_ENTITY_TYPE_COMPINST || type == ECAD_ENTITY_TYPE_NET) {
    bool components = type == ECAD_ENTITY_TYPE_COMPINST;
    SelectNamesInTree(components ? TREE_COMPONENTS : TREE_NETS, names);
    CVecEntityList related;
    ListRelated(related, type, names);
    FillEntityList(components ? TREE_COMPONENT_ASSOC : TREE_NET_ASSOC, related, pinColumns);
    return true;
  }
  if (type == ECAD_ENTITY_TYPE_PIN) {
    SelectNamesInTree(TREE_COMPONENT_ASSOC, names);
    SelectNamesInTree(TREE_NET_ASSOC, names);
    return true;
  }
  return false;
}

void CNavigationPanel::Reset() {
  if (!m_pTree) return;
  // The main tabs keep their rows and lose the selection. The associated lists are emptied, as
  // their rows belonged to that selection.
  m_pTree->ClearSel(TREE_NETS);
  m_pTree->ClearSel(TREE_COMPONENTS);
  m_pTree->ClearList(TREE_COMPONENT_ASSOC);
  m_pTree->ClearList(TREE_NET_ASSOC);
}

// ---- columns ---------------------------------------------------------------------

bool CNavigationPanel::ColumnKeys(int id, const char*& shown, const char*& hidden) {
  // Schematics and boards keep separate layouts, told apart by one bit of the file hints. Without
  // document access the schematic keys are used.
  bool schematic = true;
  if (m_pAccess) {
    PAN_CtlFileInfo info{};
    m_pAccess->GetFile(info);
    schematic = (info.dwHints & 0x80000) != 0;
  }
  switch (id) {
    case TREE_COMPONENTS:
      shown = schematic ? "EDASCHCOLCOMPINST" : "EDAPCBCOLCOMPINST";
      hidden = schematic ? "EDASCHCOLCOMPINSTHIDDEN" : "EDAPCBCOLCOMPINSTHIDDEN";
      return true;
    case TREE_COMPONENT_ASSOC:
      shown = schematic ? "EDASCHCOLCOMPPIN" : "EDAPCBCOLCOMPPIN";
      hidden = schematic ? "EDASCHCOLCOMPPINHIDDEN" : "EDAPCBCOLCOMPPINHIDDEN";
      return true;
    case TREE_NETS:
      // The board keys of the net tabs end with a blank; existing profiles
      // use them so.
      shown = schematic ? "EDASCHCOLNET" : "EDAPCBCOLNET ";
      hidden = schematic ? "EDASCHCOLNETHIDDEN" : "EDAPCBCOLNETHIDDEN";
      return true;
    case TREE_NET_ASSOC:
      shown = schematic ? "EDASCHCOLNETPIN" : "EDAPCBCOLNETPIN ";
      hidden = schematic ? "EDASCHCOLNETPINHIDDEN" : "EDAPCBCOLNETPINHIDDEN";
      return true;
    default:
      return false;
  }
}

bool CNavigationPanel::BuildColumns(int id, std::vector<EcadColumnDesc>& columns) {
  const char* type = TypeOfTab(id);
  if (!type || !m_pAccess) return false;
  std::vector<std::string> names;
  m_pAccess->ListAttributeNames(names, type, true);
  if (names.empty()) return false;
  // The position in this vector stays the attribute order, which matches the cells of a row. A
  // saved layout changes a column's value, its place on screen, and does not reorder the vector.
  for (size_t i = 0; i < names.size(); ++i) columns.push_back({int(i), 60, names[i], 0, 0, 1});
  ApplyColumnSettings(id, columns);
  // Added after the saved layout is applied, so the layout cannot move it. With three attributes
  // these take places 0 to 2 and the name gets 3.
  columns.push_back({int(names.size()), 0, kNameColumn, 1, 0, 1});
  return true;
}

// Returns false when saving layouts is switched off or the tab has no keys, and true when nothing
// is stored yet; in each of these cases the columns keep their defaults.
bool CNavigationPanel::ApplyColumnSettings(int id, std::vector<EcadColumnDesc>& columns) {
  if (CProfileUtils::GetProfileIntA(kSection, "EDASAVECOLSETTINGS", 0) == 0) return false;
  const char *shownKey = nullptr, *hiddenKey = nullptr;
  if (!ColumnKeys(id, shownKey, hiddenKey)) return false;
  CString shownText = CProfileUtils::GetProfileStringA(kSection, shownKey, "");
  CString hiddenText = CProfileUtils::GetProfileStringA(kSection, hiddenKey, "");
  if (shownText.IsEmpty() && hiddenText.IsEmpty()) return true;
  std::vector<std::string> shown = Split(shownText), hidden = Split(hiddenText);
  auto find = [&](const std::string& name) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].title == name) return int(i);
    return -1;
  };
  std::vector<int> order;
  // Shown columns are stored as pairs of title and width, hence the step of two. Titles this
  // document lacks are skipped, and a title without a width keeps the default one.
  for (size_t i = 0; i < shown.size(); i += 2) {
    int at = find(shown[i]);
    if (at < 0) continue;
    order.push_back(at);
    if (i + 1 < shown.size()) {
      columns[size_t(at)].width = std::atoi(shown[i + 1].c_str());
      columns[size_t(at)].hidden = 0;
    }
  }
  // Runs after the shown list, so a title found in both ends up hidden.
  for (const auto& name : hidden) {
    int at = find(name);
    if (at < 0) continue;
    order.push_back(at);
    columns[size_t(at)].hidden = 1;
  }
  // Saved order first, then the other shown columns, then the hidden ones.
  int position = 0;
  // Guards against a title that is stored twice, which would otherwise use up two places. For
  // columns A, B, C, D with "C;80;A;50;" shown and "B;" hidden, C gets 0, A gets 1, the
  // unmentioned D gets 2 and B gets 3.
  std::vector<bool> placed(columns.size(), false);
  for (int at : order)
    if (!placed[size_t(at)] && !columns[size_t(at)].hidden) {
      columns[size_t(at)].value = position++;
      placed[size_t(at)] = true;
    }
  for (size_t i = 0; i < columns.size(); ++i)
    if (!placed[i] && !columns[i].hidden) {
      columns[i].value = position++;
      placed[i] = true;
    }
  for (size_t i = 0; i < columns.size(); ++i)
    if (!placed[i]) columns[i].value = position++;
  return true;
}

// Merges the document's layout into the stored one. With "X;40;A;60;" shown and "B;" hidden
// before, and B at 60 now placed ahead of A at 70, the result is "B;60;A;70;X;40;" shown and
// nothing hidden: X belongs to another document and moves to the end.
void CNavigationPanel::SaveColumnSettings(int id, const std::vector<EcadColumnDesc>& columns) {
  if (columns.empty() || CProfileUtils::GetProfileIntA(kSection, "EDASAVECOLSETTINGS", 0) == 0) return;
  const char *shownKey = nullptr, *hiddenKey = nullptr;
  if (!ColumnKeys(id, shownKey, hiddenKey)) return;
  std::vector<std::string> oldShown = Split(CProfileUtils::GetProfileStringA(kSection, shownKey, ""));
  std::vector<std::string> oldHidden = Split(CProfileUtils::GetProfileStringA(kSection, hiddenKey, ""));
  std::vector<EcadColumnDesc> sorted = columns;
  // The order on screen is in value, not in the vector. The stable sort keeps columns with equal
  // values in their given order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const EcadColumnDesc& a, const EcadColumnDesc& b) { return a.value < b.value; });
  std::string shownText, hiddenText;
  for (const EcadColumnDesc& column : sorted) {
    if (column.hidden) {
      // The appended name column is hidden by design and BuildColumns adds it each time, so it is
      // kept out of the stored text.
      if (column.title != kNameColumn) hiddenText += column.title + ";";
    } else {
      shownText += column.title + ";" + std::to_string(column.width) + ";";
    }
    // Removes the old pair of a column that has just been written, or its title would be stored
    // twice. After an erase the next pair moves to the same index, so i stays; the minimum covers
    // a last title without a width.
    for (size_t i = 0; i < oldShown.size();) {
      if (oldShown[i] == column.title) oldShown.erase(oldShown.begin() + long(i), oldShown.begin() + long(std::min(i + 2, oldShown.size())));
      else i += 2;
    }
    oldHidden.erase(std::remove(oldHidden.begin(), oldHidden.end(), column.title), oldHidden.end());
  }
  // What this document does not have stays for the documents that do.
  for (size_t i = 0; i < oldShown.size(); i += 2)
    shownText += oldShown[i] + ";" + (i + 1 < oldShown.size() ? oldShown[i + 1] : std::string()) + ";";
  for (const auto& name : oldHidden) hiddenText += name + ";";
  CProfileUtils::WriteProfileStringA(kSection, shownKey, shownText.c_str());
  CProfileUtils::WriteProfileStringA(kSection, hiddenKey, hiddenText.c_str());
}

// ---- the tree's notifications ------------------------------------------------------

void CNavigationPanel::SelectChosen(ECAD_TreeMsg* message, CEcadSelector* selector, const std::string& type,
                                    const std::string& relatedType) {
  // The cast relies on the message kind: SelectFromTree calls this for kinds 3 to 6 with data set,
  // and has checked the pointers used below.
  const auto* names = static_cast<const std::vector<std::string>*>(message->data);
  selector->Clear(true, names->empty());
  CVecEntityList related;
  std::vector<std::string> pinColumns;
  if (!relatedType.empty()) {
    m_pAccess->ListAttributeNames(pinColumns, ECAD_ENTITY_TYPE_PIN, true);
    ListRelated(related, type, *names);
  }
  // Names without a matching entity are skipped. The entities are collected first and shown by one
  // ShowSelection at the end.
  for (const auto& name : *names)
    if (IVecEntityPtr entity = m_pAccess->FindEntityByName(type, name)) selector->AddEntity(entity, true, true);
  // Here the message's value is the tab that receives the pins of the chosen components or nets.
  if (!relatedType.empty()) FillEntityList(TREEID(message->value), related, pinColumns);
  selector->ShowSelection();
}

// What data points to depends on the kind: an int for 0 and 1, column descriptions for 2 and 7,
// names for 3 to 6. A null data pointer skips the work. False means that one of the four pointers
// was missing; an unknown kind still returns true.
bool CNavigationPanel::SelectFromTree(int, ECAD_TreeMsg* message, CEcadSelector* selector) {
  if (!message || !m_pAccess || !selector || !m_pTree) return false;
  switch (message->kind) {
    case 0:
    case 1: {
      CVecEntityList list;
      int count = m_pAccess->ListEntitiesByType(list, message->kind == 0 ? ECAD_ENTITY_TYPE_COMPINST : ECAD_ENTITY_TYPE_NET);
      if (message->data) *static_cast<int*>(message->data) = count;
      break;
    }
    case 2:
      // The columns are appended to the caller's vector, so the caller has to pass it empty for
      // the indices to match the row cells.
      if (message->data) BuildColumns(message->value, *static_cast<std::vector<EcadColumnDesc>*>(message->data));
      break;
    case 3:
      if (message->data) SelectChosen(message, selector, ECAD_ENTITY_TYPE_COMPINST, ECAD_ENTITY_TYPE_PIN);
      break;
    case 4:
      if (message->data) SelectChosen(message, selector, ECAD_ENTITY_TYPE_NET, ECAD_ENTITY_TYPE_PIN);
      break;
    case 5:
    case 6:
      // Pins are the end of the chain, so the empty related type leaves both pin lists as they
      // are.
      if (message->data) SelectChosen(message, selector, ECAD_ENTITY_TYPE_PIN, "");
      break;
    case 7:
      if (message->data) SaveColumnSettings(message->value, *static_cast<std::vector<EcadColumnDesc>*>(message->data));
      break;
    default:
      break;
  }
  return true;
}
