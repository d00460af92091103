// The PMI filter list and keys shared by the options page and the dialog.
#include <PmiFilters.h>

#include <3DLogic.h>
#include <mcclist.h>
#include <profileutils.h>
#include <uilang.h>

#include <iterator>

namespace {

// Column 0 holds the type name. PmiVisibDlg.cpp defines the same two numbers for its column
// buttons, so both places must change together.
constexpr int kColTree = 1, kColView = 2;

// Index and code are separate numberings: WIRE has index 13 but code 16, VIEW index 15 but code
// 14. Indexes 5 and 8 don't occur, so a row's position isn't its index and lookups must compare
// the index field.
const PmiFilterType kTypes[] = {
    {0, 1, "COORDINATESYSTEM"}, {1, 2, "DATUMFEATURESYMBOL"}, {2, 3, "DATUMTARGET"},
    {3, 4, "DIMENSION"},        {4, 5, "FEATURECONTROLFRAME"}, {6, 7, "LINEWELD"},
    {7, 8, "LOCATOR"},          {9, 9, "NOTE"},                {10, 10, "REFERENCEGEOMETRY"},
    {11, 11, "SPOTWELD"},       {12, 12, "SURFACEFINISH"},     {13, 16, "WIRE"},
    {14, 13, "CAPTURE"},        {15, 14, "VIEW"},              {16, 15, "REFERENCE"}};

}  // namespace

const PmiFilterType* PmiFilterTypes(int* count) {
  if (count) *count = (int)std::size(kTypes);
  return kTypes;
}

// Indexes 14 to 16 (CAPTURE, VIEW, REFERENCE) have a tree key only.
bool PmiHasViewKey(int index) { return index < 14; }
CString PmiTreeKey(const char* suffix) { return CString("PMI_TREE_") + suffix; }
CString PmiViewKey(const char* suffix) { return CString("PMI_VIEW_") + suffix; }

// Old columns and rows are dropped first, so the list can be filled again. A type missing from the
// maps shows as checked in both columns.
void FillPmiFilterList(CMCCListCtrl& list, const std::map<int, BYTE>& tree, const std::map<int, int>& view) {
  while (list.GetColumnCount() > 0) list.DeleteColumn(0);
  list.InsertColumn(0, CTranslationUtils::sTranslate("TYPES"), LVCFMT_LEFT, 130);
  list.InsertColumn(kColTree, CTranslationUtils::sTranslate("TREE"), LVCFMT_LEFT, 65);
  list.InsertColumn(kColView, CTranslationUtils::sTranslate("VIEW"), LVCFMT_LEFT, 65);
  list.SetColumnCheckEnabled(kColTree);
  list.SetColumnCheckEnabled(kColView);
  list.Set3rdStateBehaviorRotating(kColView);
  list.DeleteAllItems();
  for (const auto& t : kTypes) {
    int row = list.InsertItem(list.GetItemCount(), GetPmiTypeName(t.index).c_str());
    // The row carries its index, so ReadPmiFilterList doesn't depend on the row order.
    list.SetItemData(row, (DWORD_PTR)t.index);
    auto listed = tree.find(t.index);
    list.SetSubItemCheck(row, kColTree, listed == tree.end() || listed->second == 1);
    if (!PmiHasViewKey(t.index)) {
      list.EnableSubItemCheck(row, kColView, FALSE);
      continue;
    }
    auto shown = view.find(t.index);
    // A stored state that is neither as-model nor shown ends up unchecked.
    int state = shown == view.end() ? kPmiViewShown : shown->second;
    list.SetSubItemCheck(row, kColView,
                         state == kPmiViewAsModel ? CMCCListCtrl::kThirdState
                         : state == kPmiViewShown ? CMCCListCtrl::kChecked
                                                  : CMCCListCtrl::kUnchecked);
  }
  list.AdjustColumnIcons();
}

// Entries are overwritten or added, never cleared: indexes without a row keep their old values.
void ReadPmiFilterList(const CMCCListCtrl& list, std::map<int, BYTE>& tree, std::map<int, int>& view) {
  for (int row = 0; row < list.GetItemCount(); ++row) {
    int index = (int)list.GetItemData(row);
    tree[index] = list.GetSubItemCheck(row, kColTree) == CMCCListCtrl::kChecked ? 1 : 0;
    if (!PmiHasViewKey(index)) continue;
    int state = list.GetSubItemCheck(row, kColView);
    view[index] = state == CMCCListCtrl::kThirdState ? kPmiViewAsModel
                  : state == CMCCListCtrl::kChecked  ? kPmiViewShown
                                                     : kPmiViewHidden;
  }
}

// A type missing from the tree map is written as 0, one missing from the view map as as-model.
// After ReadPmiFilterList on a filled list neither case arises, since each type has its row.
void WritePmiFilterKeys(const std::map<int, BYTE>& tree, const std::map<int, int>& view) {
  for (const auto& t : kTypes) {
    auto listed = tree.find(t.index);
    CProfileUtils::WriteProfileInt("Options", PmiTreeKey(t.suffix), listed != tree.end() && listed->second ? 1 : 0);
  }
  for (const auto& t : kTypes) {
    if (!PmiHasViewKey(t.index)) continue;
    auto shown = view.find(t.index);
    CProfileUtils::WriteProfileInt("Options", PmiViewKey(t.suffix), shown == view.end() ? kPmiViewAsModel : shown->second);
  }
}
