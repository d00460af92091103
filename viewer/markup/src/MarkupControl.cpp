// CMarkupControl: the markup-control window's wrapper and the requests it sends.
#include <MarkupControl.h>

#include <cmath>
#include <cstring>

// Wraps one markup-control window and turns method calls into synchronous messages to it. Nearly
// every request goes through SendMsg, which checks that the window still exists and otherwise
// answers kNoWindow. Getters pass the address of a local that already holds the fallback value, so
// it stands when the control writes nothing. m_bAttached records whether the wrapper owns the
// window, and m_bClosed that the close message has been sent. Drawing and extents convert
// coordinates in opposite directions when m_bConvert is set.
IMPLEMENT_DYNCREATE(CMarkupControl, CWnd)

CMarkupControl::CMarkupControl() = default;

// A null handle leaves the wrapper without a window. On success m_bAttached makes the destructor
// close and destroy the window.
CMarkupControl::CMarkupControl(HWND window) {
  if (!window) return;
  if (Attach(window)) m_bAttached = 1;
  else m_hWnd = window;  // owned by another object: used, never destroyed here
}

// A handle that was only borrowed is cleared first, because the CWnd destructor would destroy a
// window it still finds in m_hWnd.
CMarkupControl::~CMarkupControl() {
  if (m_bAttached) DestroyWindow();
  else m_hWnd = nullptr;
}

// Returns 0 when there is no engine or the wrapper already has a window; the engine is only tested
// for presence. The rectangle's right and bottom are turned into width and height.
int CMarkupControl::Create(const RECT& rect, CWnd* parentView, CDOLVControl* engine) {
  if (!engine || m_hWnd) return 0;
  HWND parent = parentView ? parentView->GetSafeHwnd() : nullptr;
  HWND window = CreateMarkupCtl(parent, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!window) return 0;
  // If attaching fails nobody else holds the new window, so it is destroyed at once.
  if (!Attach(window)) {
    ::DestroyWindow(window);
    return 0;
  }
  m_bAttached = 1;
  return 1;
}

BOOL CMarkupControl::DestroyWindow() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // The control is told to close while its window still works, and m_bClosed keeps this to one
    // message.
    if (!m_bClosed) ::SendMessageA(m_hWnd, MRK_CTLM_CLOSE, 0, 0);
    m_bClosed = 1;
    // The members are cleared before the window goes, so a call arriving during its destruction
    // finds HasWindow false.
    HWND window = m_bAttached ? Detach() : m_hWnd;
    m_hWnd = nullptr;
    m_bAttached = 0;
    ::DestroyWindow(window);
  } else if (m_hWnd) {
    // The window is already gone, so only the stale handle and its mapping are dropped.
    if (m_bAttached) Detach();
    m_hWnd = nullptr;
    m_bAttached = 0;
  }
  return 1;
}

BOOL CMarkupControl::HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

LRESULT CMarkupControl::SendMsg(UINT message, WPARAM w, LPARAM l) {
  if (!HasWindow()) return kNoWindow;
  return ::SendMessageA(m_hWnd, message, w, l);
}

// Entity lists ------------------------------------------------------------------

namespace {
LPARAM Ptr(const void* p) { return reinterpret_cast<LPARAM>(p); }
}  // namespace

// Without a buffer the capacity is sent as 0, which makes the call a pure count; GetSelectedCount
// relies on that.
int CMarkupControl::GetSelectedIds(int32_t* ids, int capacity, int kind) {
  MRK_CtlQuery query{0, kind, ids ? capacity : 0, ids};
  return (int)SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_SELECTION, Ptr(&query));
}

int CMarkupControl::GetEntityIds(int kind, int32_t* ids, int capacity) {
  MRK_CtlQuery query{0, kind, ids ? capacity : 0, ids};
  return (int)SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MARKUP, Ptr(&query));
}

// Here the query's first field names the entity whose members are wanted; the other two queries
// leave it 0.
int CMarkupControl::GetMembers(int32_t id, int32_t* ids, int capacity) {
  MRK_CtlQuery query{id, 0, ids ? capacity : 0, ids};
  return (int)SendMsg(MRK_CTLM_QUERYENTITIES, MRK_SCOPE_MEMBERS, Ptr(&query));
}

int CMarkupControl::GetEntityCount(int kind) { return GetEntityIds(kind, nullptr, 0); }

int CMarkupControl::GetSelectedCount(int kind) { return GetSelectedIds(nullptr, 0, kind); }

std::vector<int32_t> CMarkupControl::SelectedIds(int kind) {
  int n = GetSelectedCount(kind);
  std::vector<int32_t> ids(n > 0 ? n : 0, 0);
  // The second answer is limited to 0 to n, because the buffer holds n ids: with n = 5, an answer
  // of 3 shortens the list to 3 and an answer of 7 keeps 5.
  if (n > 0) ids.resize(std::max(0, std::min(n, GetSelectedIds(ids.data(), n, kind))));
  return ids;
}

// Entities ----------------------------------------------------------------------

int CMarkupControl::AddEntity(MRK_CtlEntity* entity) { return (int)SendMsg(MRK_CTLM_ADDENTITY, 0, Ptr(entity)); }

int CMarkupControl::EditEntity(int32_t id) { return (int)SendMsg(MRK_CTLM_EDITENTITY, 0, LPARAM(id)); }

int CMarkupControl::EnumEntities(int scope, int kind, MRK_EnumProc callback, void* context, int32_t id) {
  // The entity id counts only for the member scope and is sent as 0 for the others.
  MRK_CtlEnum request{scope == MRK_SCOPE_MEMBERS ? id : 0, kind, callback, context};
  return (int)SendMsg(MRK_CTLM_ENUMENTITIES, WPARAM(scope), Ptr(&request));
}

int CMarkupControl::GetEntity(MRK_CtlEntity* entity) {
  return entity && SendMsg(MRK_CTLM_GETENTITY, 0, Ptr(entity)) ? 1 : 0;
}

int CMarkupControl::PutEntity(MRK_CtlEntity* entity, WPARAM store) {
  return (int)SendMsg(MRK_CTLM_SETENTITY, store, Ptr(entity));
}

// Attributes and properties ---------------------------------------------------------

COLORREF CMarkupControl::GetCurrentColor() {
  int32_t colour = 0;
  SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_COLOR, Ptr(&colour));
  return COLORREF(colour);
}

int CMarkupControl::GetCurrentFillColor() {
  int32_t colour = -1;
  // -1 results both when the control answers 0 and when it leaves the value untouched.
  if (!SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FILLCOLOR, Ptr(&colour))) return -1;
  return colour;
}

int CMarkupControl::GetCurrentFillType() {
  int32_t type = 0;
  if (!SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FILLTYPE, Ptr(&type))) return 0;
  return type;
}

int CMarkupControl::GetCurrentLayer() {
  int32_t layer = 0;
  SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LAYER, Ptr(&layer));
  return layer;
}

int CMarkupControl::GetLineWidthPixels() {
  double width = 0;
  if (!SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINEWIDTH, Ptr(&width))) return 0;
  // A negative width is a width in pixels: -3 gives 3. Zero and positive widths give 0.
  return width < 0 ? int(-width) : 0;
}

int CMarkupControl::IsMarkupVisible() {
  int32_t visible = 0;
  SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_VISIBLE, Ptr(&visible));
  return visible ? 1 : 0;
}

int CMarkupControl::IsMarkupLocked() {
  int32_t locked = 0;
  SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, Ptr(&locked));
  return locked ? 1 : 0;
}

int CMarkupControl::SetModified(BOOL modified) {
  // Setters carry the value itself in the last parameter, where the getters pass an address.
  return (int)SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, modified ? 1 : 0);
}

int CMarkupControl::GetExtents(tagPAN_Rect* rect) {
  int found = (int)SendMsg(MRK_CTLM_GETEXTENTS, 0, Ptr(rect));
  // The two corners lie next to each other and are converted as an array of two points, and only
  // when the control reported extents.
  if (found && rect) ConvertPointsBack(&rect->min, 2);
  return found;
}

int CMarkupControl::GetViewRect(tagPAN_Rect* rect) { return (int)SendMsg(MRK_CTLM_GETVIEWRECT, 0, Ptr(rect)); }

int CMarkupControl::GetRotation(int frame) {
  double angle = 0;
  SendMsg(MRK_CTLM_GETROTATION, WPARAM(frame), Ptr(&angle));
  // Adding a half before the cut rounds to the nearest degree: 89.6 gives 90.
  return int(angle + 0.5);
}

int CMarkupControl::GetArrowState() {
  int32_t end = 0, start = 0;
  SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_ARROWEND, Ptr(&end));
  SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_ARROWSTART, Ptr(&start));
  // Bit 1 is the arrow at the end and bit 2 the one at the start, so 3 means both. SetArrowState
  // takes the same numbers and clears both arrows for other values.
  return (end ? 1 : 0) | (start ? 2 : 0);
}

void CMarkupControl::SetArrowState(int state) {
  int end = (state == 1 || state == 3) ? 1 : 0;
  int start = (state == 2 || state == 3) ? 1 : 0;
  SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ARROWEND, end);
  SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_ARROWSTART, start);
}

// Information text: five blank fields, then user, department, company,
// location and telephone, separated by "\n".
BOOL CMarkupControl::GetInformation(CString& user, CString& department, CString& company, CString& location,
                                    CString& phone) {
  char buffer[1024] = {};
  CString* fields[5] = {&user, &department, &company, &location, &phone};
  // Emptied before asking, so a failed request leaves no old text behind, and fields missing from
  // a short answer stay empty.
  for (CString* f : fields) f->Empty();
  if (!SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_INFORMATION, Ptr(buffer))) return FALSE;
  buffer[sizeof buffer - 1] = 0;
  const char* p = buffer;
  for (int field = 0; field < 10 && p; ++field) {
    const char* end = std::strchr(p, '\n');
    std::string text = end ? std::string(p, end) : std::string(p);
    if (field >= 5) {
      // Lines may end in a carriage return and a newline; the text is cut at the return.
      size_t cr = text.find('\r');
      if (cr != std::string::npos) text.resize(cr);
      *fields[field - 5] = text.c_str();
    }
    // A piece without a newline is the last one, and the null pointer ends the loop.
    p = end ? end + 1 : nullptr;
  }
  return TRUE;
}

BOOL CMarkupControl::SetInformation(const CString& user, const CString& department, const CString& company,
                                    const CString& location, const CString& phone) {
  std::string text = " \n \n \n \n \n";
  // An empty field is sent as one space, so its line is never blank. The telephone comes last, as
  // it is and without a newline.
  for (const CString* f : {&user, &department, &company, &location})
    text += f->IsEmpty() ? std::string(" \n") : std::string((LPCSTR)*f) + "\n";
  text += (LPCSTR)phone;
  return SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, Ptr(text.c_str())) ? TRUE : FALSE;
}

// Markups -------------------------------------------------------------------------

int CMarkupControl::GetMarkupCount() { return (int)SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0); }

int CMarkupControl::GetActiveMarkupIndex() { return (int)SendMsg(MRK_CTLM_GETACTIVEMARKUP, 0, 0); }

int CMarkupControl::SetActiveMarkup(int index) { return (int)SendMsg(MRK_CTLM_SETACTIVEMARKUP, WPARAM(index), 0); }

// Visibility can be asked only of the active markup, so another one is made active for the
// question and the former one is put back afterwards. An index outside the list gives 0 and
// switches nothing.
int CMarkupControl::IsMarkupVisibleAt(int index) {
  if (!HasWindow() || index < 0 || index >= GetMarkupCount()) return 0;
  int active = GetActiveMarkupIndex();
  if (active != index) SetActiveMarkup(index);
  int visible = IsMarkupVisible();
  if (active != index) SetActiveMarkup(active);
  return visible;
}

int CMarkupControl::GetVisibleMarkupCount() {
  // Without this check kNoWindow would be taken for a count.
  if (!HasWindow()) return 0;
  int n = GetMarkupCount(), visible = 0;
  for (int i = 0; i < n; ++i) visible += IsMarkupVisibleAt(i);
  return visible;
}

int CMarkupControl::SetPage(int pageIndex) { return (int)SendMsg(MRK_CTLM_SETPAGE, WPARAM(pageIndex), 0); }

int CMarkupControl::SetTransform(const void* record136) {
  // The source must have 136 readable bytes. The control receives a copy, so nothing it writes
  // there reaches the caller's record.
  unsigned char copy[136];
  std::memcpy(copy, record136, sizeof copy);
  return (int)SendMsg(MRK_CTLM_SETTRANSFORM, 0, Ptr(copy));
}

int CMarkupControl::GetLayers(WPARAM count, MRK_CtlLayer* layers) {
  return (int)SendMsg(MRK_CTLM_GETLAYER, count, Ptr(layers));
}

// Drawing and conversions -----------------------------------------------------------

LRESULT CMarkupControl::Draw(const MRK_DrawRequest& request) {
  MRK_CtlDraw draw{};
  draw.hDC = request.hDC;
  // Option bits are translated one by one, and bits not listed here are dropped.
  if (request.dwOptions & 0x200) draw.nFlags |= MRK_DRAW_OPT200;
  if (request.dwOptions & 0x400) draw.nFlags |= MRK_DRAW_OPT400;
  if (request.dwOptions & 0x100) draw.nFlags |= MRK_DRAW_OPT100;
  if (request.dwOptions & 0x20000) draw.nFlags |= MRK_DRAW_OPT20000;
  draw.drawing = request.drawing;
  // Converts the copy in the draw record; the caller's request stays as it was.
  ConvertPoints(&draw.drawing.min, 2);
  draw.device = request.device;
  MRK_CtlTiles tiles{{-1, -1, -1, -1, -1, -1, -1}, request.nTilesAcross, request.nTilesDown};
  // The tile record is attached only when both counts are positive. It may live on the stack
  // because the message returns after the drawing is done.
  if (request.nTilesAcross > 0 && request.nTilesDown > 0) draw.pTiles = &tiles;
  return SendMsg(MRK_CTLM_DRAW, 0, Ptr(&draw));
}

// Shifts, then scales: the point (1.03, 1.5) becomes (5.025, 5.003). Without m_bConvert the points
// are left alone.
void CMarkupControl::ConvertPoints(tagPAN_Point* points, int n) const {
  if (!m_bConvert || !points) return;
  for (int i = 0; i < n; ++i) {
    points[i].x = (points[i].x - 0.03) * 5.025;
    points[i].y = (points[i].y - 0.5) * 5.003;
  }
}

// The exact inverse of ConvertPoints, scaling first and shifting afterwards: (5.025, 5.003) gives
// (1.03, 1.5) again. The constants in both must change together, or extents read back would no
// longer match what Draw is given.
void CMarkupControl::ConvertPointsBack(tagPAN_Point* points, int n) const {
  if (!m_bConvert || !points) return;
  for (int i = 0; i < n; ++i) {
    points[i].x = points[i].x / 5.025 + 0.03;
    points[i].y = points[i].y / 5.003 + 0.5;
  }
}
