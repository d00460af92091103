// The model behind the ECAD layer dialog: a copy of the engine's layer
// records and, over them, the design's physical layer matrix (which layer
// sits in which row and column), whose rows, columns and cells can be read
// and switched on or off as a whole.
#pragma once

#include <ctlbase/panrecords.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class CEcadLogic;

class CEcadLayerList {
 public:
  // Combined states of a group of cells.
  enum { kAllOff = 0, kAllOn = 1, kMixed = 2, kNoCells = 3 };

  // As many empty records as the engine reports layers (none without access).
  explicit CEcadLayerList(CEcadLogic* access);
  CEcadLayerList(const CEcadLayerList&) = delete;
  CEcadLayerList& operator=(const CEcadLayerList&) = delete;

  // Replaces the records by a copy (false for n <= 0, keeping the old ones);
  // the first call loads the matrix definitions; every call rebuilds the cells.
  bool SetLayerRecords(const PAN_LAYER* records, int n);
  bool CopyRecords(PAN_LAYER* destination) const;
  int GetCount() const { return int(m_records.size()); }

  bool GetLayerName(std::string& name, int index) const;
  bool IsLayerVisible(int index) const;
  uint32_t GetLayerColor(int index) const;
  bool SetLayerColor(int index, uint32_t colour);
  // Sets the state (and the opposite not-printable flag), then rebuilds the cells.
  bool SetLayerVisible(int index, bool on);
  // Record i becomes the old record order[i], its ID i.
  bool Reorder(const std::vector<int>& order);
  // 1 or 0 for the first record of that name; -1 when none has it.
  int GetLayerStateByName(const std::string& name) const;
  bool IsLayerOn(const std::string& name) const;
  bool SetLayerOn(const std::string& name, bool on);
  // Over the cells matching the row and column (none: every one).
  int GetGroupState(const std::optional<std::string>& row, const std::optional<std::string>& column) const;
  bool SetGroupState(const std::optional<std::string>& row, const std::optional<std::string>& column, bool on);
  bool GetGroupLayerIndices(std::vector<int>& indices, const std::string& row) const;
  bool GetRowDefinitions(std::vector<std::string>& out) const {
    out = m_rowDefs;
    return true;
  }
  bool GetColumnDefinitions(std::vector<std::string>& out) const {
    out = m_columnDefs;
    return true;
  }
  bool HasRowDefinitions() const { return !m_rowDefs.empty(); }

  struct Cell {
    std::string row, column, layer, state;  // state "T" on, "F" off ("M" mixed)
  };
  const std::vector<Cell>& GetCells() const { return m_cells; }

 private:
  bool LoadDefinitions(const char* attribute, std::vector<std::string>& out);
  bool BuildCells();
  void ApplyCellStates();
  bool Valid(int index) const { return index >= 0 && index < GetCount(); }
  static bool Matches(const Cell& cell, const std::optional<std::string>& row,
                      const std::optional<std::string>& column);

  std::vector<PAN_LAYER> m_records;
  CEcadLogic* m_pAccess;
  bool m_bFirstLoad = true;
  std::vector<std::string> m_rowDefs, m_columnDefs;
  std::map<std::string, size_t> m_nameIndex;
  std::vector<Cell> m_cells;
};
