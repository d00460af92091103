// Creating a cloud with the mouse: two clicks or one drag, a rubber-band
// outline while the mouse moves, squared while Shift is held.
#include <cloudent/cloudent.h>

#include <cmath>

#include <windows.h>

namespace cloudent {

namespace {
CloudEntityData* Data(MRK_CtlEntity* e) { return static_cast<CloudEntityData*>(e->plugin.pData); }

bool ShiftDown() { return ::GetKeyState(VK_SHIFT) < 0; }

int PlaceDefinitionPoint(MRK_CtlEntity* e, tagPAN_Point* point) {
  CloudEntityData* d = Data(e);
  if (d->creationState == 0) {
    ::SetCapture(e->hWnd);
    d->firstPoint = d->secondPoint = *point;
    d->creationState = 1;
    return 1;
  }
  if (d->creationState == 1) {
    if (ShiftDown()) ConstrainToSquare(point, d->firstPoint);
    ::ReleaseCapture();
    d->secondPoint = *point;
    d->creationState = 2;
    return -1;
  }
  return 1;
}

// Whether the points lie at least the drawing length of a 4-by-4 pixel step
// apart.
int IsDragLongEnough(MRK_CtlEntity* e) {
  const CloudEntityData* d = Data(e);
  const double apart = MrkDistance(&d->firstPoint, &d->secondPoint);
  tagPAN_Point p{0, 0, 0}, q{4.0, 4.0, 0};
  ::SendMessageA(e->hWnd, MRK_CTLM_DEVICETOWORLD, 0, reinterpret_cast<LPARAM>(&p));
  ::SendMessageA(e->hWnd, MRK_CTLM_DEVICETOWORLD, 0, reinterpret_cast<LPARAM>(&q));
  return MrkDistance(&q, &p) <= apart ? 1 : 0;
}

// Draws the outline at the old position again (the rubber band's drawing mode
// erases it), moves the second point and draws the new outline.
void TrackRubberBand(MRK_CtlEntity* e, tagPAN_Point* point) {
  CloudEntityData* d = Data(e);
  HDC dc = ::GetDC(e->hWnd);
  MRK_DrawContext context{};
  context.hDC = dc;
  context.nFlags = 1;
  ::SendMessageA(e->hWnd, MRK_CTLM_GETDRAWCONTEXT, 0, reinterpret_cast<LPARAM>(&context.drawing));
  ::GetClientRect(e->hWnd, &context.device);
  Draw(&context, e);
  if (ShiftDown()) ConstrainToSquare(point, d->firstPoint);
  d->secondPoint = *point;
  Draw(&context, e);
  ::ReleaseDC(e->hWnd, dc);
}
}  // namespace

void ConstrainToSquare(tagPAN_Point* p, const tagPAN_Point& ref) {
  const double dx = p->x - ref.x, dy = p->y - ref.y;
  if (std::fabs(dy) < std::fabs(dx))
    p->y = dy > 0 ? ref.y + std::fabs(dx) : ref.y - std::fabs(dx);
  else
    p->x = dx > 0 ? ref.x + std::fabs(dy) : ref.x - std::fabs(dy);
}

}  // namespace cloudent

MRK_PLUGIN_EXPORT int MouseProc(int code, int, tagPAN_Point* point, MRK_CtlEntity* e) {
  if (!point || !e || !e->plugin.pData) return 1;
  switch (unsigned(code)) {
    case MRK_MOUSE_DOWN: return cloudent::PlaceDefinitionPoint(e, point);
    case MRK_MOUSE_UP: return cloudent::IsDragLongEnough(e) ? cloudent::PlaceDefinitionPoint(e, point) : 1;
    case MRK_MOUSE_QUERY: return 0;
    case MRK_MOUSE_MOVE: cloudent::TrackRubberBand(e, point); return 1;
    default: return 1;
  }
}
