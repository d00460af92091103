// The bookmark preview pane beside a document's view: the bookmark model
// (records in tree order and the rows they show), its owner-drawn list and
// the pane that opens and collapses its own splitter column.
#pragma once

#include <afxwin.h>
#include <ctlbase/panrecords.h>

#include <string>
#include <vector>

class CDOLVControl;
class CSplitterWnd;

// The engine's bookmark records and the list rows that show them. Record
// texts are read within their fields: a title or target that fills its
// field without a terminator is taken whole, never read past.
class CPreviewBMarks {
 public:
  CPreviewBMarks();
  virtual ~CPreviewBMarks();

  // Takes the records (in tree order) into a global memory block of its own;
  // the rows shown are the top level and everything under expanded rows.
  void SetRecords(const PAN_BOOKMARK* records, int count);
  void Clear();

  int GetRecordCount() const { return m_nRecords; }
  int GetVisibleCount() const { return m_nVisible; }
  // Index of the record row shows; -1 outside the rows.
  int RecordOfRow(int row) const;
  const PAN_BOOKMARK* RowRecord(int row) const;
  int RowLevel(int row) const;
  int RowState(int row) const;  // 0 collapsed, 1 expanded, 2 no children
  std::string RowTitle(int row) const;   // UTF-8
  std::string RowTarget(int row) const;

  // Hides the rows under an expanded row: the number of rows removed.
  int Collapse(int row);
  // Shows the rows under a collapsed row (deeper ones under expanded
  // parents only): the number of rows inserted after it.
  int Expand(int row);

  HCURSOR m_hCollapsedCursor = nullptr, m_hExpandedCursor = nullptr, m_hTextCursor = nullptr;
  HFONT m_hNormalFont = nullptr, m_hBoldFont = nullptr;
  int m_nWidest = 0;

 private:
  PAN_BOOKMARK* m_pRecords = nullptr;
  HGLOBAL m_hBlock = nullptr;
  int m_nRecords = 0;
  int* m_pVisible = nullptr;
  int m_nVisible = 0;
  int m_nVisibleCapacity = 0;
  void InsertRows(int at, const std::vector<int>& records);
};

// The pane's list: one row per visible bookmark, a glyph to open or close
// a row with children, the bookmark picture and its title.
class CPreviewListBox : public CListBox {
 public:
  CPreviewListBox();
  ~CPreviewListBox() override;

  // Takes the document's bookmarks and lists the rows they show.
  void SetBookmarks(const PAN_BOOKMARK* records, int count);
  // Opens or closes a row with children; 0 when the row has none.
  int ToggleRow(int row);
  CPreviewBMarks& Model() { return m_marks; }

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  CPreviewBMarks m_marks;
  void RefillRows();
};

// The pane in a document window's splitter. Showing and collapsing act on
// the column that holds the pane, wherever the layout put it.
class CPreviewWnd : public CWnd {
  DECLARE_DYNCREATE(CPreviewWnd)
 public:
  static constexpr int kCollapsedMinWidth = 32767;
  static constexpr UINT kListId = 999;
  static constexpr int kFirstWidth = 96;

  virtual BOOL IsPaneShown();
  // Returns the state before; a request for the state the pane is in
  // returns its argument and changes nothing.
  BOOL ShowPane(BOOL show);
  // Fills the list from the engine's bookmark list of the loaded file.
  void LoadBookmarks(CDOLVControl* control);
  CPreviewListBox& GetList() { return m_list; }

  // The pane of the document window that holds view; null when none.
  static CPreviewWnd* FindOfView(CWnd* view);

  void PostNcDestroy() override { delete this; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSelChangeList();
  DECLARE_MESSAGE_MAP()

  CSplitterWnd* GetSplitter() const;
  int GetOwnColumn() const;

  CPreviewListBox m_list;
  int m_nSavedWidth = 0;
};
