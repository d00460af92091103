// Packing of raw DDE message parameters.
#include <dde.h>
#include <win32/memory.h>

#include <cstring>

namespace {

struct PackedParam {
  UINT magic;
  UINT_PTR lo;
  UINT_PTR hi;
};
constexpr UINT kMagic = 0x44444550;  // "PEDD"

PackedParam* Block(LPARAM l) {
  HGLOBAL h = reinterpret_cast<HGLOBAL>(l);
  if (!h || ::GlobalSize(h) != sizeof(PackedParam)) return nullptr;
  auto* p = static_cast<PackedParam*>(::GlobalLock(h));
  if (p && p->magic != kMagic) {
    ::GlobalUnlock(h);
    return nullptr;
  }
  return p;
}

}  // namespace

extern "C" LPARAM WINAPI PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi) {
  if (msg == WM_DDE_EXECUTE) return (LPARAM)hi;
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PackedParam));
  if (!h) return 0;
  auto* p = static_cast<PackedParam*>(::GlobalLock(h));
  *p = PackedParam{kMagic, lo, hi};
  ::GlobalUnlock(h);
  return reinterpret_cast<LPARAM>(h);
}

extern "C" BOOL WINAPI UnpackDDElParam(UINT msg, LPARAM l, UINT_PTR* lo, UINT_PTR* hi) {
  if (msg == WM_DDE_EXECUTE) {
    if (lo) *lo = 0;
    if (hi) *hi = (UINT_PTR)l;
    return TRUE;
  }
  PackedParam* p = Block(l);
  if (!p) return FALSE;
  if (lo) *lo = p->lo;
  if (hi) *hi = p->hi;
  ::GlobalUnlock(reinterpret_cast<HGLOBAL>(l));
  return TRUE;
}

extern "C" BOOL WINAPI FreeDDElParam(UINT msg, LPARAM l) {
  if (msg == WM_DDE_EXECUTE || !l) return TRUE;
  PackedParam* p = Block(l);
  if (!p) return FALSE;
  ::GlobalUnlock(reinterpret_cast<HGLOBAL>(l));
  ::GlobalFree(reinterpret_cast<HGLOBAL>(l));
  return TRUE;
}
