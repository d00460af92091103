// The layer-set helper a view embeds: lists, applies and copies the layer
// sets of an ECAD document (those the document defines and the user's sets
// per page) through the view's outside interface.
#pragma once

#include <string>
#include <vector>

class IPanConvertView;

class CLayersetHelper {
 public:
  explicit CLayersetHelper(IPanConvertView* view = nullptr) : m_pView(view) {}
  void SetView(IPanConvertView* view) { m_pView = view; }
  IPanConvertView* GetView() const { return m_pView; }

  // The active set of the page (negative: the current page); empty without
  // entity access or user layer sets.
  std::string GetActiveLayersetName(int page) const;
  // The document defines a layer set of that name.
  bool IsValidLayerset(const std::string& name) const;
  // The document's set of that name changes only the layers it names.
  bool IsPartialLayerset(const std::string& name) const;
  // Applies a user set of the current page, else the document's set of that
  // name (with its flip and range).
  void ApplyLayerset(const std::string& name);
  // The layer set active on the current page of an ECAD view applied again
  // (after a page switch, or when the markup view changes markup files): a
  // user set only when it was made for the document's layers, else the
  // document's set of that name. A user set is applied only when it differs
  // from the document's default set. False when nothing was applied.
  bool ApplyPageLayerset();
  // Applies the set and makes it the page's active one; unless forced,
  // nothing when it is active already. False without entity access or user
  // layer sets.
  bool SetActiveLayerset(const std::string& name, int page, bool force);
  // The document set's layer states become the page's user-defined set,
  // which becomes active. False when the document has no such set.
  bool CopyToUserDefined(const std::string& name);
  // Kind 1 the document's sets in the engine's order, 2 the page's user
  // sets in name order (page <= 0: the current page), 3 both. fittingOnly
  // drops user sets stored for layers the document does not have. 1.
  int GetLayersetNames(std::vector<std::string>& names, int kind, bool fittingOnly, int page) const;

 private:
  int CurrentPage() const;
  int LayerCount() const;
  // The document's layers: its default set over the drawing's states; empty
  // without entity access or layers.
  void DocumentLayers(std::vector<struct PAN_LAYER>& layers) const;
  // The document set's records, flip and range; false when it has none.
  bool ReadDocumentSet(const std::string& name, std::vector<struct PAN_LAYER>& records, int& flip,
                       double range[4]) const;

  IPanConvertView* m_pView;
};

// Sets the view's extents to the rectangle unless all four numbers are 0,
// and flips the view to type - 1 for a type 1 to 4 (none, x, y, xy) that
// differs from the control's flip; repaints when something changed.
void ApplyLayersetExtents(IPanConvertView* view, int flipType, double x1, double y1, double x2, double y2);
// The layer set of the current page applied again to an ECAD view
// (CLayersetHelper::ApplyPageLayerset); nothing for any other view.
bool ApplyEcadPageLayerset(IPanConvertView* view);
