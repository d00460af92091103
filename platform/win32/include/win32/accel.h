// Keyboard accelerator tables: key combinations that stand for commands.
#pragma once

#include "types.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
  BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key;    // virtual key with FVIRTKEY, else a character
  WORD cmd;
} ACCEL, *LPACCEL;

struct tagMSG;

#ifdef __cplusplus
extern "C" {
#endif

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// Copies up to cAccelEntries entries; with a null buffer, the entry count.
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A key message that matches an entry (with the shift, control and alt state
// of GetKeyState) becomes WM_COMMAND (command, 1) sent to hWnd; TRUE then.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, const struct tagMSG* lpMsg);

#ifdef __cplusplus
}
#endif

#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define TranslateAccelerator TranslateAcceleratorA
