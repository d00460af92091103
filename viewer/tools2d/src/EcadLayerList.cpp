// The ECAD layer model and its physical layer matrix.
#include <EcadLayerList.h>

#include <EcadLogic.h>
#include <viewcore/ecadkeys.h>

#include <cstring>

CEcadLayerList::CEcadLayerList(CEcadLogic* access) : m_pAccess(access) {
  int count = access ? int(access->GetLayerState(nullptr, 0, 0) & 0xFFFF) : 0;
  m_records.assign(size_t(count), PAN_LAYER{});
}

bool CEcadLayerList::SetLayerRecords(const PAN_LAYER* records, int n) {
  if (n <= 0 || !records) return false;
  m_records.assign(records, records + n);
  if (m_bFirstLoad) {
    m_bFirstLoad = false;
    LoadDefinitions(ECAD_ATTRIB_PHYSICALLAYERMATRIX_COLUMNDEFS, m_columnDefs);
    LoadDefinitions(ECAD_ATTRIB_PHYSICALLAYERMATRIX_ROWDEFS, m_rowDefs);
  }
  BuildCells();
  return true;
}

bool CEcadLayerList::CopyRecords(PAN_LAYER* destination) const {
  if (destination && !m_records.empty()) std::memcpy(destination, m_records.data(), m_records.size() * sizeof(PAN_LAYER));
  return true;
}

bool CEcadLayerList::LoadDefinitions(const char* attribute, std::vector<std::string>& out) {
  if (!m_pAccess) return false;
  CVecEntityList matrices;
  if (m_pAccess->ListEntitiesByType(matrices, ECAD_ENTITY_TYPE_PHYSICALLAYERMATRIX) != 1) return false;
  boost::any value;
  if (matrices.front()->GetAttribute(attribute, value))
    if (const auto* list = boost::any_cast<std::vector<std::string>>(&value)) out = *list;
  return true;
}

bool CEcadLayerList::BuildCells() {
  if (!m_pAccess) return false;
  CVecEntityList layers;
  m_pAccess->ListEntitiesByType(layers, DOLV_ENTITY_TYPE_LAYER);
  m_cells.clear();
  for (const IVecEntityPtr& layer : layers) {
    boost::any v;
    std::string row = layer->GetAttribute(ECAD_ATTRIB_PHYSICALLAYERMATRIXROW, v) ? PanAny::ToString(v) : "";
    std::string column = layer->GetAttribute(ECAD_ATTRIB_PHYSICALLAYERMATRIXCOLUMN, v) ? PanAny::ToString(v) : "";
    if (row.empty() && column.empty() && !m_rowDefs.empty()) continue;
    std::string name = layer->GetName();
    m_cells.push_back({row, column, name, GetLayerStateByName(name) == 1 ? "T" : "F"});
    m_nameIndex[name] = m_cells.size() - 1;
  }
  return true;
}

void CEcadLayerList::ApplyCellStates() {
  for (PAN_LAYER& record : m_records) {
    auto it = m_nameIndex.find(record.szName);
    if (it == m_nameIndex.end() || it->second >= m_cells.size()) continue;
    bool on = m_cells[it->second].state == "T";
    record.nState = on ? 1 : 0;
    record.bNoPrint = on ? 0 : 1;
  }
}

bool CEcadLayerList::GetLayerName(std::string& name, int index) const {
  if (!Valid(index)) return false;
  name = m_records[size_t(index)].szName;
  return true;
}

bool CEcadLayerList::IsLayerVisible(int index) const { return Valid(index) && m_records[size_t(index)].nState == 1; }

uint32_t CEcadLayerList::GetLayerColor(int index) const { return Valid(index) ? m_records[size_t(index)].dwColor : 0; }

bool CEcadLayerList::SetLayerColor(int index, uint32_t colour) {
  if (!Valid(index)) return false;
  m_records[size_t(index)].dwColor = colour;
  return true;
}

bool CEcadLayerList::SetLayerVisible(int index, bool on) {
  if (!Valid(index)) return false;
  m_records[size_t(index)].nState = on ? 1 : 0;
  m_records[size_t(index)].bNoPrint = on ? 0 : 1;
  BuildCells();
  return true;
}

bool CEcadLayerList::Reorder(const std::vector<int>& order) {
  if (m_records.empty() || order.size() != m_records.size()) return false;
  for (int i : order)
    if (!Valid(i)) return false;
  std::vector<PAN_LAYER> reordered;
  for (size_t i = 0; i < order.size(); ++i) {
    reordered.push_back(m_records[size_t(order[i])]);
    reordered.back().nID = int32_t(i);
  }
  m_records = std::move(reordered);
  return true;
}

int CEcadLayerList::GetLayerStateByName(const std::string& name) const {
  for (const PAN_LAYER& record : m_records)
    if (name == record.szName) return record.nState != 0 ? 1 : 0;
  return -1;
}

bool CEcadLayerList::IsLayerOn(const std::string& name) const {
  auto it = m_nameIndex.find(name);
  return it != m_nameIndex.end() && it->second < m_cells.size() && m_cells[it->second].state == "T";
}

bool CEcadLayerList::SetLayerOn(const std::string& name, bool on) {
  auto it = m_nameIndex.find(name);
  if (it == m_nameIndex.end() || it->second >= m_cells.size()) return false;
  m_cells[it->second].state = on ? "T" : "F";
  for (PAN_LAYER& record : m_records)
    if (name == record.szName) {
      record.nState = on ? 1 : 0;
      record.bNoPrint = on ? 0 : 1;
      break;
    }
  return true;
}

bool CEcadLayerList::Matches(const Cell& cell, const std::optional<std::string>& row,
                             const std::optional<std::string>& column) {
  return (!row || cell.row == *row) && (!column || cell.column == *column);
}

int CEcadLayerList::GetGroupState(const std::optional<std::string>& row,
                                  const std::optional<std::string>& column) const {
  if (!m_pAccess) return kAllOff;
  int result = kNoCells;
  for (const Cell& cell : m_cells) {
    if (!Matches(cell, row, column)) continue;
    if (cell.state == "M") return kMixed;
    if (result == kNoCells) {
      if (cell.state == "T") result = kAllOn;
      else if (cell.state == "F") result = kAllOff;
    } else if ((result == kAllOn && cell.state == "F") || (result == kAllOff && cell.state == "T")) {
      return kMixed;
    }
  }
  return result;
}

bool CEcadLayerList::SetGroupState(const std::optional<std::string>& row, const std::optional<std::string>& column,
                                   bool on) {
  for (Cell& cell : m_cells)
    if (Matches(cell, row, column)) cell.state = on ? "T" : "F";
  ApplyCellStates();
  return true;
}

bool CEcadLayerList::GetGroupLayerIndices(std::vector<int>& indices, const std::string& row) const {
  if (!m_pAccess) return false;
  for (const Cell& cell : m_cells) {
    if (cell.row != row) continue;
    for (size_t i = 0; i < m_records.size(); ++i)
      if (cell.layer == m_records[i].szName) {
        indices.push_back(int(i));
        break;
      }
  }
  return true;
}
