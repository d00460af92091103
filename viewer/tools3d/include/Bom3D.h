// The 3D bill of materials: the parts of a model grouped into rows of
// identical parts, their names, their highlight in the view, and the CSV
// report with the model tree and every node's placement matrix.
#pragma once

#include <viewcore/panview.h>

#include <string>
#include <vector>

class CPanTreeInfo;

class C3DBom {
 public:
  using Row = std::vector<PanNodeRef>;
  explicit C3DBom(IPanConvertView* view) : m_pView(view) {}
  virtual ~C3DBom() = default;

  // Rebuilds the rows from the engine's model tree; a tree without its page
  // node leaves them as they were.
  void Build();
  std::vector<Row>& GetRows(std::vector<Row>& rows) const;
  // The display names of the row's parts joined by ", "; empty without a view.
  std::string GetPartNames(const Row& row) const;
  // Highlights the parts of the rows (in the order given); with zoom the
  // view fits them. An index beyond the rows does nothing at all.
  void SelectParts(const std::vector<int>& rows, bool zoom);
  // The report as text: the header, one record per row, then the model
  // tree. Fields are quoted by RFC 4180 where they need it; lines end in
  // CR LF. False when the view or its engine control is missing (the text
  // then holds the part list only).
  bool FormatCSV(std::string& out);
  // Writes the report beside the path and renames it into place: 1 when
  // written, 0 (the path left as it was) when the path is a folder or the
  // open document, when it cannot be written, or without a view or engine
  // control.
  int WriteCSV(const std::string& path);

 private:
  void WriteModelTreeNode(std::string& out, const CPanTreeInfo* node, int depth);

  IPanConvertView* m_pView;
  std::vector<Row> m_rows;
};
