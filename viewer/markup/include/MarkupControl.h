// The program's window object for the markup-control window: creation and
// destruction, the one channel every request goes through, and the thin
// requests, drawing and conversions built on it.
#pragma once

#include <afxwin.h>

#include <vector>

#include <notelib.h>

class CDOLVControl;

// What the print pipeline asks of CMarkupControl::Draw.
struct MRK_DrawRequest {
  HDC hDC = nullptr;
  DWORD dwOptions = 0;   // 0x200, 0x400, 0x100 and 0x20000 become MRK_DRAW_* flags
  tagPAN_Rect drawing{};  // drawing rectangle
  RECT device{};          // device rectangle
  int nTilesAcross = 0;
  int nTilesDown = 0;
};

class CMarkupControl : public CWnd {
  DECLARE_DYNCREATE(CMarkupControl)
 public:
  // What SendMsg answers when there is no markup window: the failure value
  // of every request whose result is non-zero on success.
  static constexpr LRESULT kNoWindow = 0;

  CMarkupControl();
  // Wraps a window made elsewhere. When another object already owns it, it is
  // used but not attached, and this object never destroys it.
  explicit CMarkupControl(HWND window);
  ~CMarkupControl() override;

  // Creates the markup-control window over the parent view: 0 without an
  // engine control, when notelib makes no window or attaching it fails.
  int Create(const RECT& rect, CWnd* parentView, CDOLVControl* engine);
  // Sends MRK_CTLM_CLOSE once, detaches and destroys the window; 1.
  BOOL DestroyWindow() override;

  HWND GetHwnd() const { return m_hWnd; }
  // True while the markup window exists.
  BOOL HasWindow() const;
  int IsAttached() const { return m_bAttached; }
  int IsClosed() const { return m_bClosed; }
  int GetConversion() const { return m_bConvert; }
  void SetConversion(int on) { m_bConvert = on; }

  // SendMessage to the markup window when it exists; kNoWindow without one.
  LRESULT SendMsg(UINT message, WPARAM w, LPARAM l);

  // Entity lists (two steps: capacity 0 gives the count).
  int GetSelectedIds(int32_t* ids, int capacity, int kind = 0);
  int GetEntityIds(int kind, int32_t* ids, int capacity);
  int GetMembers(int32_t id, int32_t* ids, int capacity);
  int GetEntityCount(int kind);
  int GetSelectedCount(int kind = 0);
  std::vector<int32_t> SelectedIds(int kind = 0);

  // Entities.
  int AddEntity(MRK_CtlEntity* entity);
  int EditEntity(int32_t id);
  int EnumEntities(int scope, int kind, MRK_EnumProc callback, void* context, int32_t id = 0);
  // 1 when found; always hand the record back with PutEntity.
  int GetEntity(MRK_CtlEntity* entity);
  int PutEntity(MRK_CtlEntity* entity, WPARAM store);
  static int IsFillColorValid(const MRK_CtlEntity* entity) { return entity ? int(entity->dwFlags & MRK_EF_FILLVALID) : 0; }

  // Current drawing attributes and properties of the active markup.
  COLORREF GetCurrentColor();
  int GetCurrentFillColor();  // -1 when the control does not answer
  int GetCurrentFillType();   // 0 by default
  int GetCurrentLayer();
  int GetLineWidthPixels();   // magnitude of a negative width, else 0
  int IsMarkupVisible();
  int IsMarkupLocked();
  int SetModified(BOOL modified);
  int GetExtents(tagPAN_Rect* rect);
  int GetViewRect(tagPAN_Rect* rect);
  int GetRotation(int frame);  // rounded to the nearest whole degree

  // Arrow state: 0 none, 1 end, 2 start, 3 both.
  int GetArrowState();
  void SetArrowState(int state);

  // Information text (property 2).
  BOOL GetInformation(CString& user, CString& department, CString& company, CString& location, CString& phone);
  BOOL SetInformation(const CString& user, const CString& department, const CString& company,
                      const CString& location, const CString& phone);

  // Markups.
  int GetMarkupCount();
  int GetActiveMarkupIndex();
  int SetActiveMarkup(int index);
  int GetVisibleMarkupCount();
  int IsMarkupVisibleAt(int index);
  int SetPage(int pageIndex);
  int SetTransform(const void* record136);
  int GetLayers(WPARAM count, MRK_CtlLayer* layers);

  // Printing: builds MRK_CtlDraw from the request.
  LRESULT Draw(const MRK_DrawRequest& request);
  // Has the markup control draw its markups into the request's device
  // context: 1 when there is no markup window to ask, else its answer.
  LRESULT DrawMarkups(const MRK_DrawRequest& request) { return HasWindow() ? Draw(request) : 1; }
  // Points to the control (conversion flag set), and back.
  void ConvertPoints(tagPAN_Point* points, int n) const;
  void ConvertPointsBack(tagPAN_Point* points, int n) const;

 protected:
  int m_bAttached = 0;
  int m_bClosed = 0;
  int m_bConvert = 0;
};

// The viewer's subclass, for the callers that include this header only.
#include <NyxMarkupControl.h>
