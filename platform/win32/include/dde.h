// Raw DDE window messages and the packing of their parameters: a message
// that carries two values in its l parameter carries the handle of a small
// block that holds both (as on 64-bit Windows); execute requests carry the
// command handle alone.
#pragma once

#include <windows.h>

#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE (WM_DDE_FIRST)
#define WM_DDE_TERMINATE (WM_DDE_FIRST + 1)
#define WM_DDE_ADVISE (WM_DDE_FIRST + 2)
#define WM_DDE_UNADVISE (WM_DDE_FIRST + 3)
#define WM_DDE_ACK (WM_DDE_FIRST + 4)
#define WM_DDE_DATA (WM_DDE_FIRST + 5)
#define WM_DDE_REQUEST (WM_DDE_FIRST + 6)
#define WM_DDE_POKE (WM_DDE_FIRST + 7)
#define WM_DDE_EXECUTE (WM_DDE_FIRST + 8)
#define WM_DDE_LAST (WM_DDE_FIRST + 8)

#ifdef __cplusplus
extern "C" {
#endif
// WM_DDE_EXECUTE: the l parameter is hi itself; other messages get a block.
LPARAM WINAPI PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi);
// FALSE when l is no packed parameter of the message.
BOOL WINAPI UnpackDDElParam(UINT msg, LPARAM l, UINT_PTR* lo, UINT_PTR* hi);
BOOL WINAPI FreeDDElParam(UINT msg, LPARAM l);
#ifdef __cplusplus
}
#endif
