// Print jobs of the Java client: the table of live jobs behind the ints
// Java holds, printer selection, page metrics, WMF pages and GDI+ loading.
#pragma once

#include <commdlg.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

struct ZephPrintJob {
  int id = 0;
  PRINTDLGA pd{};
  ULONG_PTR gdiplusToken = 0;  // this job's start-up of GDI+; 0 when none
};

namespace jniprint {

using Job = ZephPrintJob;

constexpr DWORD kDefaultFlags = PD_USEDEVMODECOPIESANDCOLLATE | PD_RETURNDEFAULT | PD_RETURNDC | PD_NOPAGENUMS |
                                PD_NOSELECTION;
static_assert(kDefaultFlags == 0x4050C);

// The live job an id or a pointer names; null for 0 or an unknown one.
Job* FindJob(int id);
Job* FindJob(const ZephPrintJob* job);

// Selection without a table: the default printer, shown in the print dialog
// unless useDefault; the document is started. Null when cancelled.
Job* SelectDefault(bool useDefault, RECT* printable);

// The settings a table selection reads and writes back.
struct PrinterChoice {
  std::string defaultPrinter;
  bool noPrintDialog = false;
  int paperSize = 0, paperLength = 0, paperWidth = 0, orientation = 0;
  int printerData = 0;
  // Read back from the job:
  std::string printerName, formName;
  int outOrientation = 1, outPaperSize = -1, outPaperLength = -1, outPaperWidth = -1;
};
// Selection with a table; null when the dialog was cancelled or failed.
Job* SelectWithSettings(PrinterChoice& choice);

int BeginJob(Job* job);
// Ends the document and frees the job: 0, or 1 for no job.
int EndJob(Job* job);

// 0 printed, 1 no job or a refused page, 2 no metafile.
int PrintWmf(Job* job, const BYTE* bits, UINT count, const RECT& target);

int DeviceCaps(Job* job, int index, int none);
RECT PrintableRect(HDC dc);
// The device mode's field when its bit is set.
std::optional<int> DevModeField(Job* job, DWORD bit);
std::string PrinterName(Job* job);
bool SetOrientation(Job* job, int orientation);

// The abort procedure installed on every page.
BOOL CALLBACK AbortProc(HDC, int);

// GDI+: the module once loaded, never unloaded; null until then.
HMODULE GdiPlusModule();
bool InitGdiPlus(const char* path);

// A new empty file in the temporary folder, prefix "~jq"; "" on failure.
std::string TemporaryFile();

// The library's own folder, with a trailing "/".
std::string OwnFolder();

}  // namespace jniprint
