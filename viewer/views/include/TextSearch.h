// Text searches through the engine that every document view runs alike: a
// drawing's search behind the last hit and the zoom to the hit, the search
// of tables and documents from the caret, and the outline of the hit.
#pragma once

#include <windows.h>

#include <ctlbase/pantext.h>

class CDOLVControl;
class CWnd;

// The find dialogs' flag bits the searches take; kFindQuiet (no dialog's):
// a text not found is not told in a message box, the caller tells it.
enum : DWORD { kFindDown = 0x1, kFindWholeWord = 0x2, kFindMatchCase = 0x4, kFindClosing = 0x40, kFindQuiet = 0x80000000 };

// How a search ended.
enum class TextSearchResult { kNotFound, kAbandoned, kFound };

// A request before any search: forward from the first text of page 1.
PAN_CtlSearchInfo NewSearchRequest();

// Down, match case and whole word of the request from find flags, and the
// flags back from the request.
void SetSearchOptions(PAN_CtlSearchInfo& request, DWORD flags);
DWORD GetSearchOptions(const PAN_CtlSearchInfo& request);

// The quadrilaterals (four world corners each) of the request's hit: the
// one in the record, or those of the hit block while it stays locked. A
// block holds no more than its size allows, whatever the hit count says;
// a block that cannot be locked holds none.
class CSearchHitQuads {
 public:
  explicit CSearchHitQuads(const PAN_CtlSearchInfo& request);
  ~CSearchHitQuads();
  CSearchHitQuads(const CSearchHitQuads&) = delete;
  CSearchHitQuads& operator=(const CSearchHitQuads&) = delete;
  int Count() const { return m_nCount; }
  const tagPAN_Point* Quad(int index) const { return m_pPoints + 4 * index; }

 private:
  HGLOBAL m_hBlock = nullptr;
  const tagPAN_Point* m_pPoints = nullptr;
  int m_nCount = 0;
};

// Frees the hit block of the request and forgets it.
void FreeSearchHitBlock(PAN_CtlSearchInfo& request);

// Searches a drawing for text (not empty): behind the previous hit when
// there was one, else from the first text of the current page. The block
// of the search before is freed. Engine errors are thrown.
TextSearchResult SearchDrawingText(CDOLVControl& control, PAN_CtlSearchInfo& request, LPCSTR text, DWORD flags);

// Searches a table or document (kinds 3 to 6) from the caret (at), or on
// from the previous hit while the caret stays on it: documents (kind 5)
// one character on, the others one row on. For kinds 3, 4 and 6 the caret
// goes to the hit. Engine errors are thrown.
TextSearchResult SearchFromCaret(CDOLVControl& control, PAN_CtlSearchInfo& request, int kind, LPCSTR text,
                                 DWORD flags, const PAN_CtlCaretPos& at);

// Shows a drawing's hit: turns to its page (turned tells whether it did),
// then shows the box around the hit widened by its larger side on every
// side, or the whole page when that box is wider or higher than the page.
// False, with the block freed, when the hit's quadrilaterals cannot be read.
BOOL ShowSearchHit(CDOLVControl& control, PAN_CtlSearchInfo& request, BOOL* turned);

// Outlines each quadrilateral of the hit on the window's client area with
// a grey XOR pen, then frees the hit block.
void DrawSearchHitOutlines(CWnd& window, CDOLVControl& control, PAN_CtlSearchInfo& request);
