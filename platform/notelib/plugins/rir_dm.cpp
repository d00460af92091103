// The stamp entity plug-in: a framed box drawn by pressing, dragging and
// releasing, showing the entity's text (the document's stamp text, which the
// viewer writes into the record) over the date it was stamped. The viewer
// asks for a new date before it saves a markup by setting the refresh word
// and editing the entity.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include <notelib.h>
#include <notelib/mrkplugin.h>

namespace {

// Private data (little-endian, 560 bytes).
constexpr int kDataSize = 560;
constexpr int kCorners = 0;     // int32: corners placed (0, 1 while dragging, 2 complete)
constexpr int kFirst = 8;       // two points of three doubles: the box's corners
constexpr int kSecond = 32;
constexpr int kStamped = 64;    // int32: seconds since 1970 the stamp was dated, 0 never
constexpr int kRefresh = 392;   // int32: date the stamp again at its next edit
constexpr int kMarkSaved = 552; // int32: the viewer marks the entity as a stamp when it saves

char* Block(MRK_CtlEntity* e) { return static_cast<char*>(e->plugin.pData); }
template <typename T>
T Get(MRK_CtlEntity* e, int at) {
  T v{};
  std::memcpy(&v, Block(e) + at, sizeof v);
  return v;
}
template <typename T>
void Put(MRK_CtlEntity* e, int at, T v) {
  std::memcpy(Block(e) + at, &v, sizeof v);
}
tagPAN_Point* Corner(MRK_CtlEntity* e, int at) { return reinterpret_cast<tagPAN_Point*>(Block(e) + at); }

void Date(MRK_CtlEntity* e) {
  Put<int32_t>(e, kStamped, int32_t(std::time(nullptr)));
  Put<int32_t>(e, kRefresh, 0);
  Put<int32_t>(e, kMarkSaved, 1);
}

void* CopyBlock(const void* from) {
  void* copy = MrkAlloc(kDataSize);
  if (copy && from) MrkMemCopy(copy, from, kDataSize);
  return copy;
}

}  // namespace

MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info) {
  std::strcpy(info->szName, "Sealmark");
  std::strcpy(info->szMenuText, "Stamp");
  std::strcpy(info->szCaption, "Stamp");
  info->dwFlags = 0x1;  // offered in 2D views
}

MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* e) {
  e->plugin.pData = MrkAlloc(kDataSize);
  if (!e->plugin.pData) return;
  std::memset(e->plugin.pData, 0, kDataSize);
  e->plugin.nSize = kDataSize;
}

MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* e) {
  MrkFree(e->plugin.pData);
  e->plugin.pData = nullptr;
}

MRK_PLUGIN_EXPORT int Translate(const tagPAN_Point* d, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  for (int at : {kFirst, kSecond}) {
    Corner(e, at)->x += d->x;
    Corner(e, at)->y += d->y;
  }
  return 1;
}

MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* e, int sizeOnly) {
  if (sizeOnly) return kDataSize;
  if (!e->plugin.pData) return 0;
  void* block = CopyBlock(e->plugin.pData);
  if (!block) return 0;
  e->plugin.pData = block;
  e->plugin.nSize = kDataSize;
  return kDataSize;
}

MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* e) {
  const void* stored = e->plugin.pData;
  int size = e->plugin.nSize;
  e->plugin.pData = nullptr;
  e->plugin.nSize = 0;
  if (!stored || size != kDataSize) return 0;
  int32_t corners = 0;
  std::memcpy(&corners, stored, sizeof corners);
  if (corners != 2) return 0;  // only complete stamps are stored
  e->plugin.pData = CopyBlock(stored);
  if (!e->plugin.pData) return 0;
  e->plugin.nSize = kDataSize;
  MrkAdjustPoints(e->hWnd, Corner(e, kFirst), 1);
  MrkAdjustPoints(e->hWnd, Corner(e, kSecond), 1);
  return kDataSize;
}

// An edit asked by the viewer dates the stamp again when it asked for that.
MRK_PLUGIN_EXPORT int DoEdit(void* edit1, void* edit2, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  if (edit1 || edit2) {
    MrkDoEdit(Corner(e, kFirst), edit1, edit2);
    MrkDoEdit(Corner(e, kSecond), edit1, edit2);
  }
  if (Get<int32_t>(e, kRefresh)) Date(e);
  return 1;
}

MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* e) { e->plugin.pData = CopyBlock(e->plugin.pData); }

MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext* context, MRK_CtlEntity* e) {
  if (!e->plugin.pData || Get<int32_t>(e, kCorners) < 1) return;
  const tagPAN_Point a = *Corner(e, kFirst), b = *Corner(e, kSecond);
  tagPAN_Point frame[4] = {a, {b.x, a.y, 0}, b, {a.x, b.y, 0}};
  int32_t style[9] = {-1, -1, 0, -1, -1, 0, 0, 0, 0};
  MrkDrawPoly(e->nId, context->hDC, 4, frame, context->nFlags, style);
  std::string text = e->pszText ? e->pszText : "";
  if (int32_t when = Get<int32_t>(e, kStamped)) {
    time_t t = when;
    struct tm local {};
    char date[32] = "";
    if (localtime_r(&t, &local) && std::strftime(date, sizeof date, "%Y-%m-%d", &local)) {
      if (!text.empty()) text += "\n";
      text += date;
    }
  }
  tagPAN_Point topLeft{std::min(a.x, b.x), std::max(a.y, b.y), 0};
  MrkDrawText(e->nId, context->hDC, &topLeft, text.c_str());
}

MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point* box, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  return MrkBoxVisibleInBox(Corner(e, kFirst), Corner(e, kSecond), &box[0], &box[1]);
}

MRK_PLUGIN_EXPORT int BoundingBox(MRK_CtlEntity* e) {
  auto* box = static_cast<tagPAN_Point*>(MrkAlloc(2 * sizeof(tagPAN_Point)));
  if (box && e->plugin.pData) {
    const tagPAN_Point a = *Corner(e, kFirst), b = *Corner(e, kSecond);
    box[0] = {std::min(a.x, b.x), std::min(a.y, b.y), 0};
    box[1] = {std::max(a.x, b.x), std::max(a.y, b.y), 0};
  }
  e->plugin.pData = box;
  return box ? 1 : 0;
}

// Press at one corner, drag, release at the other (or two points given one
// after the other); dated as it is completed.
MRK_PLUGIN_EXPORT int MouseProc(int event, int, tagPAN_Point* p, MRK_CtlEntity* e) {
  if (!e->plugin.pData || !p) return 1;
  int32_t corners = Get<int32_t>(e, kCorners);
  if (corners == 0) {
    if (event != MRK_MOUSE_DOWN) return 1;
    *Corner(e, kFirst) = *Corner(e, kSecond) = *p;
    Put<int32_t>(e, kCorners, 1);
    return 1;
  }
  *Corner(e, kSecond) = *p;
  if (event == MRK_MOUSE_MOVE) return 1;
  // A click without a drag waits for the other corner.
  const tagPAN_Point* first = Corner(e, kFirst);
  if (event == MRK_MOUSE_UP && first->x == p->x && first->y == p->y) return 1;
  Put<int32_t>(e, kCorners, 2);
  Date(e);
  return MRK_MOUSE_DONE;
}
