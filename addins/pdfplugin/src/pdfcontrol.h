// One PDF control window inside a window of the viewer: the document opened
// through the PDF viewer as an external view, the viewer's view window taken
// over, and the answers to the control window protocol.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>

#include <pdfctlproto.h>
#include <pdfviewer/pvsdk.h>

class CMemShared;

namespace zephpdf {

class CPDFControl {
 public:
  CPDFControl() = default;
  virtual ~CPDFControl();

  // The window (hidden) inside `parent`, or top level when that is no
  // window; `sender` is the creating process (kept, closed at the end).
  virtual BOOL Create(HWND parent, HANDLE sender, const RECT& rect, int id, HWND notify);
  HWND GetWindow() const { return m_hWnd; }
  HWND GetViewWindow() const { return m_hViewWnd; }
  WNDPROC GetViewWindowProc() const { return m_viewProc; }
  HANDLE GetSenderProcess() const { return m_hSender; }
  int GetError() const { return m_nError; }
  void ClearError() { m_nError = 0; }
  void SetError(int code) { m_nError = code; }
  uint32_t GetCaps() const { return m_caps; }
  int16_t GetLeftAction() const { return m_left; }
  int16_t GetRightAction() const { return 0; }
  int GetStatus() const { return m_status; }
  COLORREF GetBackground() const { return m_background; }
  uint32_t GetPermissions();
  PVDoc GetViewerDocument() const { return m_doc; }
  PVPDFDoc GetPdfDocument();
  PVPageView GetPageView();
  HWND GetNotifyWindow() const { return m_hNotify; }
  void BeginBusy() { ++m_busy; }
  void EndBusy() { --m_busy; }
  int GetBusy() const { return m_busy; }
  int GetDocumentKind() const { return m_bOpen ? 2 : 0; }
  bool IsDocumentOpen() const { return m_bOpen; }
  const std::string& GetFilePath() const { return m_path; }

  virtual BOOL OpenDocument(const char* path);
  virtual BOOL CloseDocument();
  virtual void TakeOverViewWindow();
  void GetFormatText(char* buffer, size_t length);
  BOOL GoToPage(int page);
  int GetPage();
  int GetPageCount();
  void GetPageExtents(ZephRect& r);
  void GetViewExtents(ZephRect& r);
  void SetViewExtents(const ZephRect& r);
  double GetZoomFactor();
  void SetZoom(int type, double factor);
  int GetRotation();
  void SetRotation(int angle);
  void GetViewBounds(RECT& r);
  POINT GetViewOrigin();
  void ClientToWorld(ZephPoint& p);
  void WorldToClient(ZephPoint& p);
  BOOL Search(ZephSearchRecord& record, const char* text, size_t textLength);
  void PrintCurrentPage(const void* options);
  // Renders the record's page area into a new EMF file (band by band).
  BOOL RenderToMetafile(const ZephRenderRecord& record, const char* path);
  // The band size (rows, or columns for a page turned a quarter) for a
  // target of width x height at `bits` per pixel, a budget in kilobytes and
  // a screen of `screenBits` per pixel; never below 32.
  static int BandSize(int width, int height, int bits, int budgetKb, int screenBits, bool across);
  // Sends a notification; a payload travels in a block of exactly its size.
  LRESULT Notify(UINT message, WPARAM w, const void* payload, size_t size);
  void SelectTool(const char* name);
  void SetLeftAction(int code);
  void SetPageLayout(int code);
  void SetViewMode(int code);
  int GetViewMode();
  BOOL RunViewerCommand(const char* name, BOOL enableFirst);
  void ZoomIn() { SetZoom(0, GetZoomFactor() * 2); }
  void ZoomOut() { SetZoom(0, GetZoomFactor() * 0.5); }

  // The window procedure's work (message with its mapped record, or null).
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l, void* record, size_t recordSize, const char* text,
                    size_t textSize);
  void OnPaint();
  void OnClose();
  void OnViewMouse(UINT message, WPARAM w, POINT client);
  void OnViewerDocumentClosing(PVDoc doc);
  void OnViewChanged();
  void OnViewDrawn(const PVDevRect* drawn);
  void ReportDrawn(const RECT* drawn);
  BOOL OnAdjustCursor();
  void OnOpenLink(PVPath path);

  // The control of a window of class "PDFCtlWindow" (its extra bytes).
  static CPDFControl* FromWindow(HWND h);
  // The control whose page view is the document's.
  static CPDFControl* FromDocument(PVDoc doc);
  static CPDFControl* FromPageView(PVPageView view);
  static LRESULT CALLBACK ViewWindowProc(HWND h, UINT m, WPARAM w, LPARAM l);

 private:
  HWND m_hWnd = nullptr;
  HWND m_hViewWnd = nullptr;
  HWND m_hNotify = nullptr;
  HWND m_hParent = nullptr;  // also one of another process
  HANDLE m_hSender = nullptr;
  WNDPROC m_ownProc = nullptr;
  WNDPROC m_viewProc = nullptr;
  bool m_bOpen = false;
  bool m_bOpening = false;
  int m_nError = 0;
  int m_status = 0;
  uint32_t m_caps = ZEPHPDF_FULL_CAPS;
  int16_t m_left = 0;
  std::string m_path;
  int32_t m_fileSize = 0, m_fileTime = 0;
  PVFile m_file = nullptr;
  PVDoc m_doc = nullptr;
  COLORREF m_background = 0xFFFFFF, m_foreground = 0;
  RECT m_lastBounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int m_busy = 0;
  int16_t m_zoomKind = 102;
};

// Registers the two window classes; false when either fails.
bool RegisterWindowClasses();
void UnregisterWindowClasses();

}  // namespace zephpdf
