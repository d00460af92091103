// The print dialog of the common dialogs: its record, flags and the printer
// names block. The dialog is answered by a responder that tests install, as
// a person would answer it; without one it is cancelled.
#pragma once

#include <wingdi.h>

#include <functional>
#include <string>

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_HIDEPRINTTOFILE 0x00100000

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_MEMALLOCFAILURE 0x0009
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B

typedef struct tagPDA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
} PRINTDLGA, *LPPRINTDLGA, PRINTDLG, *LPPRINTDLG;

// Printer names: byte offsets from the block's start of the driver, device
// and port names (each ending in a zero) and a default flag (1 when the
// names are the default printer's).
typedef struct tagDEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
} DEVNAMES, *LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

// PD_RETURNDEFAULT: fills the settings and names of the default printer
// (hDevMode and hDevNames must be null) without showing anything. Otherwise
// the dialog shows the printer of hDevNames (the default printer when there
// is none) with the settings of hDevMode and asks the responder. OK leaves
// the chosen printer's blocks in the record; with PD_RETURNDC a printer DC
// of them is made. FALSE for a cancelled dialog or a failure
// (CommDlgExtendedError tells which; 0 for a cancel).
BOOL PrintDlgA(LPPRINTDLGA pd);
inline BOOL PrintDlg(LPPRINTDLGA pd) { return PrintDlgA(pd); }
DWORD CommDlgExtendedError();

// What the print dialog shows: the record, and the name of the printer it
// has selected, which the responder may change to choose another printer
// (whose default settings then apply). The responder may edit the settings
// block. TRUE presses OK, FALSE Cancel. An empty function removes it.
using NyxPrintDlgResponder = std::function<BOOL(LPPRINTDLGA pd, std::string& printer)>;
NyxPrintDlgResponder NyxTest_SetPrintDlgResponder(NyxPrintDlgResponder responder);
