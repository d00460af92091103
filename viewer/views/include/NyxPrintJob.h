// The print job of the document view: the record a print or preview keeps
// from the print sheet to the end, with the sheets each document page was
// laid out on by the engine, the header and footer texts, and the view
// state to give back afterwards.
#pragma once

#include <afxwin.h>

#include <ctlbase/panrecords.h>

#include <memory>
#include <vector>

class CDOLVControl;
class CNyxPrintOptionsDlg;
class CNyxPrintRequest;
class CNyxView;
struct PAN_CtlPrintOptions;

// Most sheets a page may print on before the job falls back to fit.
constexpr int kNyxMaxPrintTiles = 32;
// The highest sheet number of a job whose sheets are still being counted.
constexpr UINT kNyxMaxPrintSheets = 8191;

class CUserData : public CObject {
 public:
  CUserData();
  ~CUserData() override;
  CUserData(const CUserData&) = delete;
  CUserData& operator=(const CUserData&) = delete;

  // The document page of a sheet (zero-based), with the sheet's number
  // within that page; -1 for a sheet after the last page (a notes sheet),
  // first + count when the page is not laid out yet.
  int MapSheetToPage(int sheet, int& sheetInPage) const;
  // The sheets laid out so far; true when every page first..last is.
  bool CountSheets(int& total) const;
  // Lays the document page out unless it is already; 1 when it is. A page
  // beyond the document ends the job's pages there.
  int PreparePage(CPrintInfo* info, CDOLVControl* control, int page);
  // Asks the engine for the sheets of the page it shows; 1 when it gave at
  // least one.
  int LayoutPage(CPrintInfo* info, CDOLVControl* control, CNyxPrintRequest& request, int page);
  // The sheets that list markup notes, after the last page.
  void LayoutNotes(CPrintInfo* info, CDOLVControl* control);
  // A sheet's document range and device rectangle; false outside the
  // record's sheets.
  static bool GetSheetArea(const PAN_CtlPrintOptions& record, int sheet, tagPAN_Rect& range, RECT& device);
  // The record of a laid-out page; null when it is not.
  const CNyxPrintRequest* PageRecord(int page) const;
  bool IsFirstSheetOnly() const;
  // The sheets the notes were laid out on (0 without notes).
  int NoteSheetCount() const;

  // The view state before the job.
  COLORREF m_savedBackground = 0;
  int m_nSavedAntiAlias = 0;
  int m_nSavedPage = 0;
  tagPAN_Rect m_savedExtents{};
  DWORD m_dwSavedMode = 0;
  RECT m_viewRect{};  // the view's place in its parent
  bool m_bViewMoved = false;

  CNyxPrintOptionsDlg* m_pOptions = nullptr;  // owned
  CNyxView* m_pView = nullptr;
  int m_nFirstPage = 1, m_nLastPage = 1;
  std::vector<std::unique_ptr<CNyxPrintRequest>> m_pages;  // from the first page on
  std::unique_ptr<CNyxPrintRequest> m_pNotes;
  CObList m_notes;  // owned

  LOGFONTA m_font{};
  int m_nFontValue = 0;
  CString m_texts[6];  // header left, centre, right; footer left, centre, right

  BOOL m_bAutoOrientation = FALSE;
  short m_nSavedOrientation = -1;
  HDC m_hPrinterDC = nullptr;
  HGLOBAL m_hDevMode = nullptr;
  BOOL m_bRegion = FALSE;
  BOOL m_bDirectRender = TRUE;
};
