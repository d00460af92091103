// The engine-control wrapper that can also drive a PDF control window of the
// PDF viewer's plug-in, in the viewer's process: PDF files go there when
// [Options] UseExchange is on, every other file to the engine window. The
// records of the plug-in's window travel in shared-memory blocks.
#pragma once

#include "DOLVControl.h"

class CDOLVPDFControl : public CDOLVControl {
 public:
  CDOLVPDFControl();
  ~CDOLVPDFControl() override;

  // The wrapper whose current window is `h`, a PDF window; null for any
  // other window.
  static CDOLVPDFControl* FromPDFWindow(HWND h);

  // 0 none, 1 the engine window is current, 2 the PDF window.
  int GetWindowKind();
  HWND GetEngineWindow() const { return m_hEngineWnd; }
  HWND GetPDFWindow() const { return m_hPdfWnd; }
  HWND GetRelayWindow() const { return m_hRelay; }
  // A PDF window of the viewer's process has no place among this process's
  // windows: while it is current, a window of this process stands where it
  // would be and shows its picture, rendered through the plug-in. Null while
  // there is none.
  HWND GetPictureWindow() const { return m_hPicture; }
  // The PDF window lives in another process.
  bool IsPDFWindowElsewhere() const;
  // Draws what the PDF window shows, its view widened to the rectangle's
  // proportions, into the rectangle of the device context.
  void PaintPicture(HDC dc, const RECT& rect);
  // Places the control's windows (the current one, the engine window and the
  // picture window) at the rectangle of the parent's client area.
  void PlaceWindows(int x, int y, int width, int height, BOOL repaint);

  // The message with `size` bytes of `data` in a block to the PDF window,
  // read back afterwards (-1 when the block could not be made); any other
  // window gets the plain message with its error check.
  virtual LRESULT SendShared(UINT message, WPARAM w, void* data, size_t size);
  virtual void PrintPDF(PAN_CtlPrintOptions& options);
  virtual void PDFCommand1528(WPARAM w);
  virtual void SetPDFPanTool();
  virtual void SetPDFSelectTextTool();
  virtual void SetPDFDisplayMode(int mode);
  virtual void GoPDFView(int direction);
  virtual DWORD GetPDFPermissions();
  virtual int GetPDFDisplayMode();
  virtual int GetZoomMode();
  // The PDF viewer prints the document's current page itself (the print
  // request without an options record).
  virtual void PrintInViewer();

  // Makes the PDF window; 1 when it exists.
  int ConnectPDFPlugin(const RECT& rect, HWND parent, UINT id);
  // 0 when the window of that kind does not exist.
  BOOL SwitchWindow(int kind, BOOL unload);

  void CheckError(UINT message) override;
  int GetError() override;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc = nullptr,
              PAN_NOTIFYPROC notifyProc = nullptr) override;
  HWND GetHwnd() override;
  void GetInfo(PAN_CtlInfo& info) override;
  int GetStatus() override;
  DWORD GetCaps(int index) override;
  void SetCapsHigh(BOOL on) override;
  WORD GetLMBAction() override;
  void SetFile(LPCSTR path, UINT page = 0xFFFF) override;
  void GetFile(PAN_CtlFileInfo& info) override;
  int GetNumPages() override;
  void GetPageSize(tagPAN_Rect& rect, UINT page) override;
  UINT GetPage() override;
  void RenderOntoDC(PAN_CtlRenderOptions& options) override;
  void SetViewExtents(const tagPAN_Rect& rect) override;
  void GetViewExtents(tagPAN_Rect& rect) override;
  void SetOffset(const tagPAN_Point& point) override;
  void GetOffset(tagPAN_Point& point) override;
  LONG GetZoom(WORD kind) override;
  LRESULT ClientToWorld(tagPAN_Point& point) override;
  LRESULT WorldToClient(tagPAN_Point& point) override;
  void SetFgBgColor(int which, COLORREF colour) override;
  COLORREF GetFgBgColor(int which) override;
  void Search(PAN_CtlSearchInfo& info) override;
  int PrintPreview(PAN_CtlPrintOptions& options) override;
  WORD GetRotation() override;
  BOOL DestroyWindow() override;

  // Where the PDF viewer program is: [Options] ExchangeExePath when it names
  // a file, else the program the viewer's set-up registered (the default
  // value of HKEY_CLASSES_ROOT "Software\Adobe\Acrobat\Exe"), else the
  // program "pdfviewer" beside this one; double quotes removed; empty when
  // none.
  static std::string FindPDFViewerPath();

 protected:
  // Takes the current window off the wrapper, and puts one on.
  virtual HWND DetachWindow() { return Detach(); }
  virtual void AttachWindow(HWND h) { Attach(h); }
  // A plug-in notification the relay window received, with a block's
  // contents mapped; goes to the notify callback.
  LRESULT OnRelay(UINT code, WPARAM w, LPARAM l);
  static LRESULT CALLBACK RelayProc(HWND h, UINT m, WPARAM w, LPARAM l);

 private:
  bool LayOutPDFSheet(PAN_CtlPrintOptions& options, tagPAN_Rect& range, RECT& rect);
  // The picture window under the parent (made once); null when it cannot be.
  HWND EnsurePictureWindow(HWND parent);
  // The PDF window of another process takes the size (it stays hidden there).
  void SizePDFWindowElsewhere(int width, int height);
  static LRESULT CALLBACK PictureProc(HWND h, UINT m, WPARAM w, LPARAM l);
  void TearDownPDF();
  BOOL DestroyEngineHalf();
  BOOL DestroyPDFHalf();

  HWND m_hEngineWnd = nullptr;
  HWND m_hPdfWnd = nullptr;
  HANDLE m_hPlugInProcess = nullptr;
  HWND m_hRelay = nullptr;
  WNDPROC m_relayPrevProc = nullptr;
  HWND m_hPicture = nullptr;
  int32_t m_bPdfClosed = 0;
  int m_nOpensEnded = 0;  // opens the plug-in reported ended
};
