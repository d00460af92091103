// Selection, clipboard, print, conversion and option-word operations of the
// engine-control wrapper.
#include "DOLVControl.h"

// Has no effect for the engine window; CDOLVPDFControl has a form of it that acts on the PDF
// window.
void CDOLVControl::SetCapsHigh(BOOL) {}

void CDOLVControl::Sort(PAN_CtlSortInfo& info) { Request(PAN_CTLM_SORT, 0, &info); }
void CDOLVControl::Search(PAN_CtlSearchInfo& info) { Request(PAN_CTLM_SEARCH, 0, &info); }
void CDOLVControl::GetClpbrdFmts(PAN_CtlClpbrdFmtList& list) { Request(PAN_CTLM_GETCLPBRDFMTS, 0, &list); }

int CDOLVControl::GetNumSels() {
  // The reply is read through a WORD, which limits the count to 65535; it stays 0 if nothing is
  // written.
  WORD count = 0;
  Request(PAN_CTLM_GETNUMSELS, 0, &count);
  return count;
}

void CDOLVControl::SelectEntity(int mode, const PAN_EntityRef& entity) {
  boost::any target = entity;
  Request(PAN_CTLM_SELECTENTITY, WPARAM(mode), &target);
}

void CDOLVControl::SetSel(int n, const PAN_CtlCaretRange& range) { Request(PAN_CTLM_SETSEL, WPARAM(n), &range); }
void CDOLVControl::SetSelCaret(const PAN_CtlCaretRange& range) { Request(PAN_CTLM_SETSELCARET, 0, &range); }
void CDOLVControl::GetSels(PAN_CtlSelList& list) { Request(PAN_CTLM_GETSELS, 0, &list); }
void CDOLVControl::ClearSels() { Request(PAN_CTLM_CLEARSELS); }
// The format travels in the LPARAM itself, not by address.
void CDOLVControl::Copy(UINT format) { Request(PAN_CTLM_COPY, 0, LPARAM(format)); }

void CDOLVControl::ValidateMargins(PAN_CtlPrintOptions& options) { Request(PAN_CTLM_VALIDATEMARGINS, 0, &options); }

int CDOLVControl::PrintPreview(PAN_CtlPrintOptions& options) {
  Request(PAN_CTLM_PRINTPREVIEW, 0, &options);
  // The engine's answer is not looked at: this form returns 1 in every case, while the PDF form
  // returns 0 when no sheet can be laid out.
  return 1;
}

void CDOLVControl::Print(WORD page, PAN_CtlPrintOptions& options) { Request(PAN_CTLM_PRINT, page, &options); }

LRESULT CDOLVControl::Convert(WORD kind) {
  // The engine writes a converter's address over the kind: a pointer-sized word.
  INT_PTR value = kind;
  // Without a window the kind itself comes back, the same value the word holds before the engine
  // overwrites it.
  if (!m_hWnd) return kind;
  Request(PAN_CTLM_CONVERT, kind, &value);
  return value;
}

// Option 6 is set by value but read by address in GetOptions, so the two calls are not
// symmetrical.
void CDOLVControl::SetOptions(DWORD word) { Request(PAN_CTLM_SETOPTION, 6, LPARAM(word)); }

DWORD CDOLVControl::GetOptions() {
  DWORD word = 0;
  Request(PAN_CTLM_GETOPTION, 6, &word);
  return word;
}

DWORD CDOLVControl::GetDynamicDisplay() {
  DWORD word = 0;
  Request(PAN_CTLM_GETOPTION, 1, &word);
  return word;
}

BOOL CDOLVControl::GetShowAxes() {
  DWORD word = 0;
  Request(PAN_CTLM_GETOPTION, 2, &word);
  // Only the lowest bit counts: a word of 3 gives 1 and a word of 2 gives 0. The next two getters
  // do the same.
  return word & 1;
}

BOOL CDOLVControl::GetCullBackFaces() {
  DWORD word = 0;
  Request(PAN_CTLM_GETOPTION, 3, &word);
  return word & 1;
}

BOOL CDOLVControl::GetPreciseHiddenLine() {
  DWORD word = 0;
  Request(PAN_CTLM_GETOPTION, 4, &word);
  return word & 1;
}

void CDOLVControl::GetSectionEdgeColor(COLORREF* colour) {
  if (colour) Request(PAN_CTLM_GETOPTION, 5, colour);
}

void CDOLVControl::SetSectionHatchFgColor(const COLORREF*) {}
void CDOLVControl::SetSectionHatchFgColor(COLORREF) {}
// The caller's colour is not written, so it must hold a usable value beforehand.
void CDOLVControl::GetSectionHatchBkColor(COLORREF*) {}

void CDOLVControl::SetDimLevel(double level) { Request(PAN_CTLM_SETOPTION, 8, &level); }

double CDOLVControl::GetDimLevel() {
  // The level reported when the engine writes nothing.
  double level = 0.5;
  Request(PAN_CTLM_GETOPTION, 8, &level);
  return level;
}

// The pointer is untyped, so the caller must supply the layout that option 9 expects.
void CDOLVControl::SetOption9(void* value) { Request(PAN_CTLM_SETOPTION, 9, value); }

BOOL CDOLVControl::GetOption9(void* value) {
  if (value) Request(PAN_CTLM_GETOPTION, 9, value);
  // TRUE says only that a pointer was given, not that the engine filled it.
  return value != nullptr;
}
