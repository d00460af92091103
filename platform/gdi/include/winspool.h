// Print spooler: the printers of the printer settings file, their settings
// records and their document properties.
#pragma once

#include <wingdi.h>

// Declares the spooler interface: records that describe printers, drivers and ports, and the calls
// that list, open, query, install and remove them. A printer is opened by name, the resulting
// HANDLE goes to calls such as GetPrinter and DocumentProperties, and ClosePrinter ends its use.
// The listing and query calls share one pattern: a level number picks the record type with that
// number, the caller supplies a byte buffer with its size, and the needed count tells how large
// the buffer must be. Callers therefore usually call twice, first for the size and then for the
// data. The names without a suffix lead to the A forms, so text is in bytes throughout.
typedef struct _PRINTER_INFO_1A {
  DWORD Flags;
  LPSTR pDescription;
  LPSTR pName;
  LPSTR pComment;
} PRINTER_INFO_1A, *PPRINTER_INFO_1A, *LPPRINTER_INFO_1A;

typedef struct _PRINTER_INFO_2A {
  LPSTR pServerName;
  LPSTR pPrinterName;
  LPSTR pShareName;
  LPSTR pPortName;
  LPSTR pDriverName;
  LPSTR pComment;
  LPSTR pLocation;
  LPDEVMODEA pDevMode;
  LPSTR pSepFile;
  LPSTR pPrintProcessor;
  LPSTR pDatatype;
  LPSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
} PRINTER_INFO_2A, *PPRINTER_INFO_2A, *LPPRINTER_INFO_2A;

typedef struct _PRINTER_INFO_4A {
  // The printer name comes first here, while level 2 starts with the server name; a buffer cast to
  // the record of another level gives the wrong strings.
  LPSTR pPrinterName;
  LPSTR pServerName;
  DWORD Attributes;
} PRINTER_INFO_4A, *PPRINTER_INFO_4A, *LPPRINTER_INFO_4A;

typedef struct _PRINTER_INFO_5A {
  LPSTR pPrinterName;
  LPSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5A, *PPRINTER_INFO_5A, *LPPRINTER_INFO_5A;

typedef struct _PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  LPDEVMODEA pDevMode;
  DWORD DesiredAccess;
} PRINTER_DEFAULTSA, *PPRINTER_DEFAULTSA, *LPPRINTER_DEFAULTSA;

// The plain record names are the A records, matching the inline functions below, which call the A
// functions.
typedef PRINTER_INFO_1A PRINTER_INFO_1;
typedef PRINTER_INFO_2A PRINTER_INFO_2;
typedef PRINTER_INFO_4A PRINTER_INFO_4;
typedef PRINTER_INFO_5A PRINTER_INFO_5;
typedef PRINTER_DEFAULTSA PRINTER_DEFAULTS;
typedef PPRINTER_INFO_2A PPRINTER_INFO_2;
typedef LPPRINTER_INFO_2A LPPRINTER_INFO_2;

#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
// Shares the value 0x4 with PRINTER_ENUM_CONNECTIONS, so a callee cannot tell the two apart.
#define PRINTER_ENUM_FAVORITE 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_REMOTE 0x00000010
#define PRINTER_ENUM_SHARED 0x00000020
#define PRINTER_ENUM_NETWORK 0x00000040
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
// Its low byte is the two access bits above: 0x4 | 0x8 = 0xC.
#define PRINTER_ALL_ACCESS 0x000F000C

// The capability passed to DeviceCapabilities also decides what type of data lands in the output
// buffer, although the parameter is declared LPSTR.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_COLORDEVICE 32

// needed counts bytes while returned counts records; both are outputs and must not be confused
// when walking the buffer.
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed,
                   LPDWORD returned);
BOOL OpenPrinterA(LPSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults);
BOOL ClosePrinter(HANDLE printer);
BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed);
// As in the Windows call, a mode of 0 answers the number of bytes a full DEVMODE takes, which
// callers need because driver data may follow the fixed part.
LONG DocumentPropertiesA(HWND hwnd, HANDLE printer, LPSTR deviceName, PDEVMODEA out, PDEVMODEA in, DWORD mode);
// size works both ways: the capacity of the buffer going in, the length needed or used coming out.
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size);
BOOL SetDefaultPrinterA(LPCSTR name);
int DeviceCapabilitiesA(LPCSTR device, LPCSTR port, WORD capability, LPSTR output, const DEVMODEA* dm);

inline BOOL EnumPrinters(DWORD f, LPSTR n, DWORD l, LPBYTE b, DWORD c, LPDWORD nd, LPDWORD r) {
  return EnumPrintersA(f, n, l, b, c, nd, r);
}
// An inline function rather than a macro, so a class may have a member called OpenPrinter without
// its name being replaced.
inline BOOL OpenPrinter(LPSTR n, LPHANDLE p, LPPRINTER_DEFAULTSA d) { return OpenPrinterA(n, p, d); }
inline BOOL GetPrinter(HANDLE p, DWORD l, LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterA(p, l, b, c, n); }
inline LONG DocumentProperties(HWND w, HANDLE p, LPSTR d, PDEVMODEA o, PDEVMODEA i, DWORD m) {
  return DocumentPropertiesA(w, p, d, o, i, m);
}
inline BOOL GetDefaultPrinter(LPSTR b, LPDWORD s) { return GetDefaultPrinterA(b, s); }
inline int DeviceCapabilities(LPCSTR d, LPCSTR p, WORD c, LPSTR o, const DEVMODEA* dm) {
  return DeviceCapabilitiesA(d, p, c, o, dm);
}

// ---- Printer and driver installation ------------------------------------------------------
// Printers, drivers and ports are kept in the printer settings file: the
// [Printers] "names" list and a section per printer ("port", "driver",
// "comment"), the [Drivers] "names" list and a section "Driver <name>" per
// driver (its files, which must exist), and the [Ports] "names" list
// (LPT1:, LPT2:, COM1:, COM2:, FILE: and PDF: when absent). The driver
// folder is "drivers" beside the settings file. Without a settings file
// nothing can be installed (ERROR_INVALID_ENVIRONMENT).

typedef struct _DRIVER_INFO_1A {
  LPSTR pName;
} DRIVER_INFO_1A, *PDRIVER_INFO_1A, *LPDRIVER_INFO_1A;

typedef struct _DRIVER_INFO_2A {
  // Level 2 starts with a number, not with the name as level 1 does, so a level 2 record cannot be
  // read as a level 1 record.
  DWORD cVersion;
  LPSTR pName;
  LPSTR pEnvironment;
  LPSTR pDriverPath;
  LPSTR pDataFile;
  LPSTR pConfigFile;
} DRIVER_INFO_2A, *PDRIVER_INFO_2A, *LPDRIVER_INFO_2A;

typedef struct _PORT_INFO_1A {
  LPSTR pName;
} PORT_INFO_1A, *PPORT_INFO_1A, *LPPORT_INFO_1A;

typedef DRIVER_INFO_1A DRIVER_INFO_1;
typedef DRIVER_INFO_2A DRIVER_INFO_2;
typedef PORT_INFO_1A PORT_INFO_1;

// Repeats the earlier definition with the same value, which the preprocessor accepts; changing one
// of the two means changing both.
#define PRINTER_ALL_ACCESS 0x000F000C
#define ERROR_UNKNOWN_PORT 1796L
#define ERROR_UNKNOWN_PRINTER_DRIVER 1797L
#define ERROR_INVALID_PRINTER_NAME 1801L
#define ERROR_PRINTER_ALREADY_EXISTS 1802L
#define ERROR_PRINTER_DRIVER_IN_USE 3001L
#ifndef ERROR_INVALID_ENVIRONMENT
// Defined under a guard so that a system header that already supplies it keeps its own definition.
#define ERROR_INVALID_ENVIRONMENT 1805L
#endif

// pPrinter points to a record of the given level passed as bytes. The returned handle is an open
// printer and needs ClosePrinter.
HANDLE AddPrinterA(LPSTR pName, DWORD level, LPBYTE pPrinter);
// Takes an open handle, not a name, unlike DeletePrinterDriverA.
BOOL DeletePrinter(HANDLE printer);
BOOL AddPrinterDriverA(LPSTR pName, DWORD level, LPBYTE pDriverInfo);
BOOL DeletePrinterDriverA(LPSTR pName, LPSTR pEnvironment, LPSTR pDriverName);
BOOL EnumPrinterDriversA(LPSTR pName, LPSTR pEnvironment, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed,
                         LPDWORD returned);
BOOL GetPrinterDriverDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD level, LPBYTE buffer, DWORD cbBuf,
                                LPDWORD needed);
BOOL EnumPortsA(LPSTR pName, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed, LPDWORD returned);

inline HANDLE AddPrinter(LPSTR n, DWORD l, LPBYTE p) { return AddPrinterA(n, l, p); }
inline BOOL AddPrinterDriver(LPSTR n, DWORD l, LPBYTE d) { return AddPrinterDriverA(n, l, d); }
inline BOOL DeletePrinterDriver(LPSTR n, LPSTR e, LPSTR d) { return DeletePrinterDriverA(n, e, d); }
inline BOOL EnumPrinterDrivers(LPSTR n, LPSTR e, DWORD l, LPBYTE b, DWORD c, LPDWORD nd, LPDWORD r) {
  return EnumPrinterDriversA(n, e, l, b, c, nd, r);
}
inline BOOL GetPrinterDriverDirectory(LPSTR n, LPSTR e, DWORD l, LPBYTE b, DWORD c, LPDWORD nd) {
  return GetPrinterDriverDirectoryA(n, e, l, b, c, nd);
}
inline BOOL EnumPorts(LPSTR n, DWORD l, LPBYTE b, DWORD c, LPDWORD nd, LPDWORD r) { return EnumPortsA(n, l, b, c, nd, r); }
