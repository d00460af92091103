// The PMI filters kept in the profile: per PMI type whether its annotations
// are listed in the model tree and how they show in the view. The options
// page and the PMI visibility dialog edit them in the same list.
#pragma once

#include <afxwin.h>

#include <map>

class CMCCListCtrl;

// A listed PMI type: its index (0-16; 5 and 8 have no row), the model
// tree's kind code and the suffix of its profile keys.
struct PmiFilterType {
  int index;
  int code;
  const char* suffix;
};

// View states of a type.
enum { kPmiViewHidden = 0, kPmiViewShown = 1, kPmiViewAsModel = 2 };

// The listed types in row order, and their count.
const PmiFilterType* PmiFilterTypes(int* count);
// Captures, views and references (14 to 16) are never drawn: no view key.
bool PmiHasViewKey(int index);
CString PmiTreeKey(const char* suffix);
CString PmiViewKey(const char* suffix);

// Sets up the list's type, tree and view columns and a row per type: a
// type missing from the tree map is listed, one missing from the view map
// is shown; types without a view key have no view check.
void FillPmiFilterList(CMCCListCtrl& list, const std::map<int, BYTE>& tree, const std::map<int, int>& view);
// Reads the rows back into the maps.
void ReadPmiFilterList(const CMCCListCtrl& list, std::map<int, BYTE>& tree, std::map<int, int>& view);
// Writes every type's keys: listed as 0 or 1, the view state (as the model
// defines when missing).
void WritePmiFilterKeys(const std::map<int, BYTE>& tree, const std::map<int, int>& view);
