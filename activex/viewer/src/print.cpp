// Printing through the print control: the wrapper that hosts it, print and
// print preview with the preview's modes, the print view the print control
// asks through the control's window, and the print and conversion options.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <NyxPrintXIds.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ole/control.h>

#include "MarkupX.h"
#include "OptionRules.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

using ole::Variant;

// The print control as a child window of the viewer control.
class CNyxPrintX {
 public:
  // Only the preview asks for events. PrintIt passes false, because its instance lives on the
  // stack and is gone when that call returns.
  explicit CNyxPrintX(CSorvanoXCtrl* owner, bool hearEvents) : m_pOwner(owner) {
    if (hearEvents)
      m_host.onEvent([this](DISPID id, std::vector<Variant>&) {
        if (id == NYXPRINTX_EVENT_ENDPRINTPREVIEW) m_pOwner->EndPrintPreview();
      });
  }
  // Succeeds only when the host was created and has a window. A hidden instance keeps its window,
  // since the print calls still need something to run in.
  BOOL Create(const RECT& rect, HWND parent, bool visible) {
    if (FAILED(m_host.create(CLSID_NyxPrintXCtrl, parent, rect))) return FALSE;
    if (!visible && m_host.window()) ::ShowWindow(m_host.window(), SW_HIDE);
    return m_host.window() != nullptr;
  }
  HWND GetSafeHwnd() const { return m_host.window(); }
  IDispatch* Dispatch() const { return m_host.dispatch(); }
  // Both handles go over as 32-bit integers through Handle, and the BOOL is normalised to a true
  // variant boolean, so any nonzero value counts as true.
  void PrintIt(HWND engine, HWND markup, BOOL direct) {
    m_host.call(NYXPRINTX_PRINTIT, {Handle(engine), Handle(markup), Variant(direct != FALSE)});
  }
  void PrintPreview(HWND engine, HWND markup, BOOL direct, BOOL frame) {
    m_host.call(NYXPRINTX_PRINTPREVIEW, {Handle(engine), Handle(markup), Variant(direct != FALSE), Variant(frame != FALSE)});
  }
  void SetPrintPageOrientation(BOOL landscape) { m_host.call(NYXPRINTX_SETPRINTPAGEORIENTATION, {Variant(landscape != FALSE)}); }
  void EnablePrintOptions(short option, BOOL enable) {
    m_host.call(NYXPRINTX_ENABLEPRINTOPTIONS, {Variant(option), Variant(enable != FALSE)});
  }
  void Destroy() { m_host.destroy(); }

 private:
  // Windows uses only the low 32 bits of a window handle, in 64-bit processes too, so the
  // narrowing to VT_I4 loses nothing.
  static Variant Handle(HWND h) { return Variant(LONG((intptr_t)h), VT_I4); }
  // Not owned: the viewer control creates and deletes this wrapper.
  CSorvanoXCtrl* m_pOwner;
  ole::ControlHost m_host;
};

// Null whenever no preview is up, so callers can test the result instead of asking for the mode.
HWND CSorvanoXCtrl::PreviewWindow() const { return m_pPreview ? m_pPreview->GetSafeHwnd() : nullptr; }
IDispatch* CSorvanoXCtrl::PreviewDispatch() const { return m_pPreview ? m_pPreview->Dispatch() : nullptr; }

namespace {

// Has to run after Create and before the print or preview call, which works with what was offered.
// In the profile 2 means landscape; a missing entry reads as 1 and gives portrait. The options are
// numbered from 1 to 7.
void OfferOptions(CNyxPrintX& print, const CSorvanoXCtrl& ctrl, LPCSTR profile) {
  print.SetPrintPageOrientation(GetPrivateProfileIntA("NyxPrintOptions", "Orientation", 1, profile) == 2);
  for (short option = 1; option <= 7; ++option) print.EnablePrintOptions(option, ctrl.PrintOption(option));
}

}  // namespace

// Does nothing while a preview exists. The printing flag spans the whole attempt, and a missing
// view, engine window or print control still reaches the line that clears it.
void CSorvanoXCtrl::PrintIt(BOOL bPrintDirect) {
  if (m_pPreview) return;
  m_bPrinting = true;
  // Records where the print request came from: 0 here, 1 in PrintPreview.
  if (m_pFrame) m_pFrame->m_nPreviewOrigin = 0;
  CNyxXView* view = ActiveView();
  if (view && view->EngineWindow()) {
    CNyxPrintX print(this, false);
    // A hidden window of one pixel is enough, as nothing of this instance is meant to be seen.
    if (print.Create(RECT{0, 0, 1, 1}, m_hWnd, false)) {
      CNyxMarkupX* markup = view->Markup();
      // Without a markup the print control gets a null handle and prints the document alone.
      HWND markupWindow = markup ? HWND(intptr_t(markup->GetMarkupWindow())) : nullptr;
      OfferOptions(print, *this, Profile());
      print.PrintIt(view->EngineWindow(), markupWindow, bPrintDirect);
      print.Destroy();
      if (m_pFrame) m_pFrame->Invalidate();
    }
  }
  m_bPrinting = false;
}

// Replaces the frame on screen with the print control's preview. m_nPreviewState is 0 when no
// start is under way, 1 while the start call runs, and 2 when the end event came in during that
// call.
void CSorvanoXCtrl::PrintPreview(BOOL bPreviewDirect, BOOL bWantFrame) {
  // One preview at a time: m_pPreview doubles as the sign that one is up.
  if (m_pPreview || !m_pFrame) return;
  m_pFrame->m_nPreviewOrigin = 1;
  CNyxXView* view = ActiveView();
  if (!view || !view->EngineWindow()) return;
  CRect client;
  GetClientRect(&client);
  m_pPreview = new CNyxPrintX(this, true);
  // A failed start must leave m_pPreview null, or later print and preview calls would return at
  // once.
  if (!m_pPreview->Create(client, m_hWnd, true)) {
    delete m_pPreview;
    m_pPreview = nullptr;
    return;
  }
  CRect frame;
  m_pFrame->GetWindowRect(&frame);
  // The frame is moved aside rather than hidden or resized, so the preview has the client area to
  // itself. EndPrintPreview moves it back to the origin.
  m_pFrame->SetWindowPos(nullptr, 2000, 2000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  CNyxMarkupX* markup = view->Markup();
  HWND markupWindow = markup ? HWND(intptr_t(markup->GetMarkupWindow())) : nullptr;
  // Set before the first call into the print control, so that an end event raised inside
  // PrintPreview finds the start still in progress.
  m_nPreviewState = 1;
  OfferOptions(*m_pPreview, *this, Profile());
  m_pPreview->PrintPreview(view->EngineWindow(), markupWindow, bPreviewDirect, bWantFrame);
  if (m_nPreviewState == 1) {
    // The event carries the old mode, then the new one: 0 is viewing, 1 markup, 2 preview.
    // Starting from a markup therefore sends 1, 2.
    FireEvent(SORVANOX_EVENT_MODECHANGED, {Variant(short(markupWindow ? 1 : 0)), Variant(short(2))});
  } else if (m_nPreviewState == 2) {
    m_nPreviewState = 0;
    EndPrintPreview();
    // Ended while it started: it never ran, so no mode changed.
  }
  m_nPreviewState = 0;
}

// Tears the preview down without restoring the frame or firing an event, unlike EndPrintPreview.
// The member is cleared first, so code that runs during Destroy sees no preview.
void CSorvanoXCtrl::DropPreview() {
  CNyxPrintX* preview = m_pPreview;
  m_pPreview = nullptr;
  if (!preview) return;
  preview->Destroy();
  delete preview;
}

void CSorvanoXCtrl::EndPrintPreview() {
  // The end came while PrintPreview is still inside the print control's call. Deleting the wrapper
  // now would free an object whose method is still on the stack, so the request is only noted.
  if (m_nPreviewState == 1) {
    m_nPreviewState = 2;
    return;
  }
  if (!m_pPreview) return;
  CNyxPrintX* preview = m_pPreview;
  // Cleared before Destroy, so a second end request raised by the teardown returns at the null
  // check above.
  m_pPreview = nullptr;
  preview->Destroy();
  delete preview;
  // Both windows may already be gone when the control is closing. The frame is fitted to the
  // present client size, which can have changed during the preview.
  if (m_pFrame && m_pFrame->GetSafeHwnd() && GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    m_pFrame->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  }
  if (m_nPreviewState == 0 && GetSafeHwnd())
    FireEvent(SORVANOX_EVENT_MODECHANGED, {Variant(short(2)), Variant(short(RunningMarkup() ? 1 : 0))});
}

// Answers the print control's questions about the active view. The handled flag tells whether the
// message belongs to this range; the result tells whether there was a view to answer for.
LRESULT CSorvanoXCtrl::PrintViewMessage(UINT message, WPARAM w, LPARAM l, bool* handled) {
  *handled = false;
  // The test relies on the print view messages having consecutive numbers, with IS3D first and
  // RENDEROVERLAYS last.
  if (message < WM_NYX_PRINTVIEW_IS3D || message > WM_NYX_PRINTVIEW_RENDEROVERLAYS) return 0;
  *handled = true;
  CNyxXView* view = ActiveView();
  // The print control's page with the view's overlay documents over it.
  if (message == WM_NYX_PRINTVIEW_RENDEROVERLAYS) {
    if (view && l) view->ApplyViewToOverlays(*reinterpret_cast<PAN_CtlRenderOptions*>(l));
    return 0;
  }
  if (!view) return 0;
  // The print control's words are 32 bits wide.
  auto word = reinterpret_cast<int32_t*>(w);
  // The same parameter is read as a number or as a rectangle; the message decides which of the two
  // pointers is used.
  auto range = reinterpret_cast<tagPAN_Rect*>(w);
  switch (message) {
    case WM_NYX_PRINTVIEW_IS3D:
      if (word) *word = view->Is3DView() ? 1 : 0;
      break;
    case WM_NYX_PRINTVIEW_UNITS:
      if (word) *word = view->GetDocumentUnits();
      break;
    case WM_NYX_PRINTVIEW_EXTENTS:
      if (range) view->GetPageRange(*range, BOOL(l));
      break;
    case WM_NYX_PRINTVIEW_RANGE0:
    case WM_NYX_PRINTVIEW_RANGE1:
    case WM_NYX_PRINTVIEW_RANGE2:
    case WM_NYX_PRINTVIEW_RANGE3:
      // The four messages map to the indexes 0 to 3 by subtraction: RANGE2 minus RANGE0 gives 2.
      if (range)
        view->GetViewRange(*range, int(message - WM_NYX_PRINTVIEW_RANGE0),
                           reinterpret_cast<const std::vector<PanNodeRef>*>(l));
      break;
    case WM_NYX_PRINTVIEW_SELECTREGION:
      // A nonzero parameter starts the selection of a print region, zero ends it.
      if (w) view->BeginPrint();
      else view->EndPrint();
      break;
    case WM_NYX_PRINTVIEW_GETREGION: {
      const bool held = view->PrintRegionRequest() > 0;
      if (word) *word = held ? 1 : 0;
      // The rectangle is written only when a region is held; otherwise the caller's memory stays
      // as it was and the word says 0.
      if (held && l) *reinterpret_cast<tagPAN_Rect*>(l) = view->PrintRegionRect();
      break;
    }
    default:
      break;
  }
  return NYX_PRINTVIEW_HANDLED;
}

// ---- options ----------------------------------------------------------------------------------------------

void CSorvanoXCtrl::SetPrintOptions(const std::string& entry, const std::string& value) {
  // Values reach the profile as lines of their own: a line break or NUL
  // would end the value early and start keys nobody asked for.
  if (!sorvanox::ProfileTextAllowed(entry) || !sorvanox::ProfileTextAllowed(value)) return;
  // The rule only works out the effects; the lines below carry them out. Fields left at their
  // neutral value, 0 or negative depending on the field, mean no change.
  sorvanox::PrintOptionEffect e = sorvanox::PrintOptionRule(entry, value);
  CSorvanoXApp& app = SorvanoXApp();
  // Options count from 1 and the array from 0, so option 3 lands in element 2, and 0 means that no
  // option is concerned.
  if (e.printOption) m_bPrintOptions[e.printOption - 1] = e.printOptionOn;
  if (e.printEnabled >= 0) m_bPrintEnabled = e.printEnabled;
  for (const sorvanox::ProfileWrite& w : e.writes)
    WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(), Profile());
  if (e.printerOrientation) app.SetPrinterOrientation(e.printerOrientation);
  if (e.paperSize >= 0) app.SetPrinterPaperSize(e.paperSize);
  if (e.paperTray >= 0) app.SetPrinterPaperTray(e.paperTray);
  // The printer's name is stored only after the application accepted the device, so a refused name
  // does not replace the one in the profile.
  if (!e.printDriver.empty() && app.SetPrinterDevice(e.printDriver.c_str()))
    WritePrivateProfileStringA("NyxPrintOptions", "PrinterName", e.printDriver.c_str(), Profile());
}

void CSorvanoXCtrl::SetConvertOptions(const std::string& entry, const std::string& value1, const std::string& value2) {
  for (const std::string* t : {&entry, &value1, &value2})
    if (!sorvanox::ProfileTextAllowed(*t)) return;
  char units[64] = {};
  // Read before anything is written, so the rule sees the units in force before this call. A
  // missing entry gives an empty text.
  GetPrivateProfileStringA("Output Options", "UNITS", "", units, sizeof units, Profile());
  for (const sorvanox::ProfileWrite& w : sorvanox::ConvertOptionRule(entry, value1, value2, units))
    WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(), Profile());
}
