// The print control: its application object, the control with its print
// road (job, page layout, sheets, texts, preview) and the print view it
// answers for its host, the job record and the markup-window wrapper.
#pragma once

#include <afxctl.h>
#include <afxdlgs.h>
#include <afxpreview.h>

#include <IPanApp.h>
#include <PrintRecords.h>
#include <ctlbase/panprint.h>
#include <ctlbase/panrecords.h>
#include <viewcore/nullpanview.h>

#include <memory>
#include <string>
#include <vector>

#include "NyxPrintXIds.h"
#include "PrintXRules.h"

// Resources of the library.
#define IDS_NYXPRINTX_PPG_CAPTION 200
// Shares the number 200 with the caption string. Strings and dialog templates are separate
// resource types, so the two do not clash.
#define IDD_PROPPAGE_NYXPRINTX 200

// Registers the library's strings and dialog templates (once).
void NyxRegisterPrintXResources();

class CDOLVControl;
class CNyxPrintOptionsDlg;
class CPanPrintSettings;
// Only declared here, which is enough for pointers. The unique_ptr members to CPrintUtils and
// CPanPrintSettings need the complete type wherever their owner is destroyed, so those destructors
// belong in source files that include it.
class CPrintUtils;

// ---- the application object ------------------------------------------------------------------------

class CNyxPrintXApp : public COleControlModule, public IPanApp {
 public:
  CNyxPrintXApp();
  ~CNyxPrintXApp() override;
  BOOL InitInstance() override;

  // IPanApp
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA* pd) override;
  void SetPrinterFromDialog(tagPDA* pd) override;
  int SetPrinterNumCopies(CPrintDialog* dlg, int copies) override;
  int IsFeatureDisabled(LPCSTR name) override;
  // Empties the caller's list instead of leaving it alone, so entries from an earlier use are not
  // taken for open documents.
  void GetOpenDocumentPaths(CStringList& paths) override { paths.RemoveAll(); }
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) override;
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return nullptr; }
  INyxGuiFactory* GetGuiFactory() override { return nullptr; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }

  // Print feature flags 0-8 (1 enabled); options outside 0-8 change nothing.
  void EnablePrintOption(int option, BOOL enable);
  // An index outside the array reads as 1, enabled, so a caller may ask without checking the
  // range: PrintOption(9) and PrintOption(-1) both give 1.
  int PrintOption(int index) const { return index >= 0 && index < 9 ? m_nPrintOptions[index] : 1; }
  CPrintUtils* PrintUtils() const { return m_pPrintUtils.get(); }

 private:
  // Null until InitInstance has succeeded, so PrintUtils() can return null.
  std::unique_ptr<CPrintUtils> m_pPrintUtils;
  // Has no initialiser of its own; the constructor fills it, and InitInstance does so once more.
  int m_nPrintOptions[9];
};

CNyxPrintXApp& NyxPrintXApp();

class CNyxPrintXCtrl;

namespace nyxprintx {

// The markup window of the host, driven by the markup-control messages.
class CMarkupControl {
 public:
  // Only stores the handle, which may be null. Creating or deleting the wrapper does not touch the
  // host's window.
  explicit CMarkupControl(HWND window) : m_hWnd(window) {}
  HWND GetHwnd() const { return m_hWnd; }
  // SendMessage to the markup window; 1 without one.
  LRESULT SendMsg(UINT message, WPARAM w, LPARAM l);
  // The markup control draws its markups onto the render record's DC.
  void RenderMarkupsOntoDC(const PAN_CtlRenderOptions& render);

 private:
  HWND m_hWnd;
};

class CNoteInfo {
 public:
  explicit CNoteInfo(int32_t id) : m_nId(id) {}
  int32_t GetId() const { return m_nId; }

 private:
  int32_t m_nId;
};

// The layout of one document page on sheets (or of the note sheets), with
// the sheet blocks the engine hands back freed with it.
struct PageLayout {
  PageLayout() = default;
  // Not copyable, because rec refers to the request inside the same object; the record of a copy
  // must never be that of its source.
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;
  // Note sheets are counted from the record itself, with a negative number taken as 0: nSheets of
  // -1 gives 0 and 3 gives 3. For document pages the request does the counting.
  int Sheets() const { return notes ? (rec.nSheets > 0 ? rec.nSheets : 0) : request.SheetCount(); }
  bool GetSheet(int sheet, tagPAN_Rect& range, RECT& device) const { return request.GetSheet(sheet, range, device); }
  CNyxPrintRequest request;
  // Another name for the record inside request, not a second one: a change through either is seen
  // by both. It has to stay declared after request, since members are initialised in the order of
  // declaration.
  PAN_CtlPrintOptions& rec = request.Record();
  // Decides which source Sheets() uses, so it must be set before a note layout is asked for its
  // count.
  bool notes = false;
  int32_t noteValues[8] = {};  // the note sheets' layout from the markup window
};

// The job record of one print or preview.
class CUserData {
 public:
  CUserData() = default;
  // The job holds its options dialog through a plain pointer that it owns, which is also why
  // copying is ruled out below: two records would own the same dialog.
  ~CUserData();
  CUserData(const CUserData&) = delete;
  CUserData& operator=(const CUserData&) = delete;

  int MapPrintPage(int sheet, int& sheetInPage) const;
  BOOL CountSheets(int& total) const;
  BOOL PreparePage(CPrintInfo* info, CDOLVControl* engine, int page);
  BOOL ComputePageLayout(CPrintInfo* info, CDOLVControl* engine, PageLayout& layout, int page);
  void ApplyAutoPaperSize(CPrintInfo* info, CDOLVControl* engine);
  BOOL GetAutoPaperRange(CDOLVControl* engine, tagPAN_Rect& range);
  void LayoutNotes(CPrintInfo* info, CDOLVControl* engine);
  // The layout returned stays the property of this record, so the pointer must not be deleted or
  // kept beyond the job.
  const PageLayout* PageRecord(int page) const;

  CNyxPrintOptionsDlg* m_pOptions = nullptr;  // owned
  CNyxPrintXCtrl* m_pCtrl = nullptr;
  int m_nFirstPage = 1, m_nLastPage = 1;
  // Each layout is a separate heap object, so its address holds while the vector grows. The vector
  // could not store PageLayout directly and grow, as that type can be neither copied nor moved.
  std::vector<std::unique_ptr<PageLayout>> m_layouts;
  std::unique_ptr<PageLayout> m_pNoteLayout;
  std::vector<std::unique_ptr<CNoteInfo>> m_notes;
  LOGFONTA m_font{};
  COLORREF m_textColour = 0;
  CString m_texts[6];
  BOOL m_bAutoOrientation = FALSE;
  int m_nSavedOrientation = -1;
  HDC m_hPrinterDC = nullptr;
  HGLOBAL m_hDevMode = nullptr;
  BOOL m_bDirectRender = TRUE;
  BOOL m_bRegion3D = FALSE;

  // The engine state before the job.
  COLORREF m_savedBack = 0xFFFFFF, m_savedFore = 0;
  int m_nSavedPage = 0;
  tagPAN_Rect m_savedExtents{};
  DWORD m_dwSavedMode = 0;
  // Starts false, which keeps the defaults above, such as the white 0xFFFFFF, apart from a state
  // really read from the engine.
  bool m_bStateSaved = false;
};

}  // namespace nyxprintx

class CNyxXPreviewView;
class CPreviewFrame;

// ---- the control -----------------------------------------------------------------------------------

class CNyxPrintXCtrl : public COleControl, public CNullPanView {
 public:
  CNyxPrintXCtrl();
  // Must be defined where CPanPrintSettings is complete, because m_pSheetSettings deletes one.
  ~CNyxPrintXCtrl() override;

  // The tables are static: they describe the class and are the same for every instance.
  // Registration also uses TypeLibrary() without any control existing.
  static const ole::DispatchTable& DispatchTable();
  static const ole::DispatchTable& EventTable();
  // NYXPRINTXLib: the dispatch and event interfaces and the control class.
  static const ole::TypeLibDesc& TypeLibrary();

  // Methods.
  void PrintIt(long hDolvControl, long hMarkupControl, BOOL bPrintDirect);
  void PrintFile(LPCSTR fileName, BOOL bPrintDirect);
  // The windows arrive as plain numbers, since automation has no window handle type. A 0 means
  // that the host has no such window, and the wrapper for it is then null.
  void PrintPreview(long hDolvControl, long hMarkupControl, BOOL bPreviewDirect, BOOL bWantFrame);
  void PrintPreviewFile(LPCSTR fileName, BOOL bPreviewDirect, BOOL bWantFrame);
  void PreviewCommand(UINT id);
  void SetPrintPageOrientation(BOOL bLandscape);
  void EnablePrintOptions(short nOption, BOOL bEnable);
  void AboutBox();
  void FireEndPrint() { FireEvent(NYXPRINTX_EVENT_ENDPRINT); }
  // This is event 1 and the end of printing is event 2. Neither carries arguments, so a host that
  // needs details has to ask for them.
  void FireEndPrintPreview() { FireEvent(NYXPRINTX_EVENT_ENDPRINTPREVIEW); }

  // The print road (Parts of the print protocol of a view).
  BOOL OnPreparePrinting(CPrintInfo* info);
  // COleControl is not a CView, so the framework does not call these printing methods by itself.
  // They follow the order of MFC view printing: prepare, begin, then the DC and the print call for
  // each page, and end.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  void OnEndPrinting(CDC* dc, CPrintInfo* info);
  void OnPrepareDC(CDC* dc, CPrintInfo* info);
  void OnPrint(CDC* dc, CPrintInfo* info);
  BOOL DoPreparePrinting(CPrintInfo* info);
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CNyxXPreviewView* view);
  void ApplyPrinterDefaults();
  void RunPrintJob();
  // Takes a runtime class and not a view object, because the preview view is created dynamically;
  // the control can be attached only after that.
  BOOL DoPrintPreview(UINT toolbarId, CRuntimeClass* viewClass, CPrintPreviewState* state);
  static BOOL IsAutoPdfPaper();

  // Sheets.
  void RenderSheet(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page, int sheet, BOOL black,
                   int xRes, int yRes, const std::vector<double>& thickness, const std::vector<double>& pens);
  void RenderHostOverlays(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int sheet, BOOL black,
                          int xRes, int yRes);
  void PrintStamps(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page, int sheet, BOOL black,
                   int xRes, int yRes);
  void PrintMarkup(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page, int sheet, int xRes,
                   int yRes, BOOL black);
  void SetMarkupPage(int page);
  void AlignMarkupToView();
  BOOL MarkupHasEntityKind(int kind, BOOL all);
  // The list owns its notes through unique_ptr, so clearing it deletes them. The ranges are a
  // plain array whose length the caller gives in count.
  int CollectNotes(std::vector<std::unique_ptr<nyxprintx::CNoteInfo>>& list, int count, const tagPAN_Rect* ranges);
  BOOL LayoutNotePages(std::vector<std::unique_ptr<nyxprintx::CNoteInfo>>& list, nyxprintx::PageLayout& rec);
  // Takes the whole PageLayout and not the engine record that the sheet methods take, because the
  // note values from the markup window are kept only there.
  void PrintNotePage(CDC* dc, CPrintInfo* info, const nyxprintx::PageLayout& rec, int number);
  void EndNotePages();

  // Texts.
  CString ExpandText(int n, int p, int N, int P, LPCSTR text);
  void DrawHeadersFooters(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page, int sheet);
  BOOL DrawWatermark(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page, int sheet);

  // Wrappers of the host's windows (null when the handle is 0).
  CDOLVControl* GetEngineControl();
  nyxprintx::CMarkupControl* GetMarkupControl();
  void ReleaseWrappers();
  HWND GetHostWindow() const { return m_hHost; }
  HWND GetEngineWindow() const { return m_hEngine; }
  // Null while no preview view is attached, so callers have to check it.
  CNyxXPreviewView* GetPreviewView() const { return m_pPreviewView; }
  // Gives a reference to the member and not a snapshot: whoever holds it sees later changes, and
  // it ends with the control. GetFileInfo returns the same record, which is all zero until it is
  // filled.
  const PAN_CtlFileInfo& DocInfo() const { return m_docInfo; }
  void ReadDocInfo();

  // IPanConvertView, the view being printed as the print pages see it.
  BOOL Is3DView() const override;
  int GetSelectedNodeCount() override;
  std::string GetDisplayPath() override { return {}; }
  // Not a fixed answer like its neighbours: it passes on whether the markup side has entities of
  // kind 9.
  int Reserved4() override { return MarkupHasEntityKind(9, TRUE); }
  BOOL GetPageRange(tagPAN_Rect& range, BOOL flag) override;
  int GetDocumentUnits() override;
  // The same value, 65535, whatever index is asked for.
  int GetFileUnits(int) override { return 0xFFFF; }
  void GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) override;
  // Returns the wrapper as it stands, possibly null. Being const it cannot create one;
  // GetEngineControl is the non-const way to the wrapper.
  CDOLVControl* GetViewControl() const override { return m_pEngine; }
  const PAN_CtlFileInfo& GetFileInfo() const override { return m_docInfo; }

  // The range of the area chosen on the options page.
  void ComputePrintRange(CNyxPrintOptionsDlg* options, tagPAN_Rect& range);

  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) override;
  void DoPropExchange(ole::PropExchange& px) override;
  int OnCreated(HWND hParent) override;

  // This and the frame below are plain pointers because MFC view and frame windows delete
  // themselves when their window is destroyed. Deleting them here as well would free them twice,
  // and a pointer kept longer would dangle.
  CNyxXPreviewView* m_pPreviewView = nullptr;
  CPreviewFrame* m_pPreviewFrame = nullptr;
  int m_nHdrFtrSlot = 0;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CString FileFieldText(int slot);
  bool ValidEngineWindow(HWND h) const;
  bool ValidMarkupWindow(HWND h) const;
  HWND m_hEngine = nullptr;
  // A plain pointer, as the control does not own the wrapper in every case: m_bEngineBorrowed
  // marks one that belongs to someone else and must not be deleted here.
  CDOLVControl* m_pEngine = nullptr;
  bool m_bEngineBorrowed = false;
  HWND m_hMarkup = nullptr;
  // Always the control's own, unlike the engine wrapper. Resetting it deletes only the wrapper,
  // since CMarkupControl never destroys the window.
  std::unique_ptr<nyxprintx::CMarkupControl> m_pMarkup;
  PAN_CtlFileInfo m_docInfo{};
  BOOL m_bShowSheet = TRUE;
  HWND m_hHost = nullptr;
  std::unique_ptr<CPanPrintSettings> m_pSheetSettings;
  bool m_bFileSettingsAsked = false;
  bool m_bOnPath = false;
};

// The control's property page: an empty page; its exchange has only the
// property exchange's closing step.
class CNyxPrintXPropPage : public COlePropertyPage {
 public:
  CNyxPrintXPropPage();
  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// ---- preview ---------------------------------------------------------------------------------------

class CNyxXPreviewView : public CPreviewView {
  // Lets the framework create the view from its runtime class, which requires a constructor
  // without arguments. The control therefore cannot be passed at construction and comes later
  // through SetPrintView.
  DECLARE_DYNCREATE(CNyxXPreviewView)
 public:
  CNyxXPreviewView();
  // Has to come before the preview uses the view: until m_pCtrl is set, HasPrintTarget() answers
  // false and there is nothing to print from.
  BOOL SetPrintView(CNyxPrintXCtrl* control);
  void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) override;
  void OnDraw(CDC* pDC) override;
  void OnPreviewClose() override;
  CNyxPrintXCtrl* GetControl() const { return m_pCtrl; }
  // The record belongs to the preview base class, so callers may use it but not delete it, and it
  // lasts no longer than the preview.
  CPrintInfo* GetPreviewInfo() const { return m_pPreviewInfo; }
  BOOL m_bPrintBusy = FALSE;

  afx_msg void OnNyxPreviewPrint();
  afx_msg void OnUpdateNyxPreviewPrint(CCmdUI* ui);
  afx_msg void OnUpdateNumPageChange(CCmdUI* ui);

 protected:
  bool HasPrintTarget() const override { return m_pCtrl != nullptr; }
  // The base view reaches its print source through these Target methods. They are overridden
  // because the source here is a control and not the CView that MFC's preview normally works with.
  BOOL TargetPreparePrinting(CPrintInfo* info) override;
  void TargetBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void TargetPrepareDC(CDC* dc, CPrintInfo* info) override;
  void TargetPrint(CDC* dc, CPrintInfo* info) override;
  bool TargetEndPreview(CDC* dc, CPrintInfo* info, POINT point) override;
  DECLARE_MESSAGE_MAP()

 private:
  // Not owned; the control has to outlive its use by this view.
  CNyxPrintXCtrl* m_pCtrl = nullptr;
};

class CPreviewFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CPreviewFrame)
 public:
  // Overridden at this level, the frame sees the messages that its message map has left unhandled,
  // as well as those a handler passes on for default processing.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
