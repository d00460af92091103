// Print jobs: the id table, printer selection with and without settings,
// the named printer's set-up, page metrics, WMF pages, the abort procedure,
// GDI+ loading and start-up per job, and temporary files.
#include "jobs.h"

#include <gdiplusflat.h>
#include <winspool.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "jniprint.h"

namespace jniprint {

namespace {

std::mutex g_jobsMu;
std::map<int, std::unique_ptr<Job>>& jobs() {
  static auto* table = new std::map<int, std::unique_ptr<Job>>;
  return *table;
}
int g_nextId = 1;

std::atomic<HMODULE> g_gdiplus{nullptr};

Job* Register(std::unique_ptr<Job> job) {
  std::lock_guard<std::mutex> lock(g_jobsMu);
  // Ids are positive and never name two live jobs.
  while (jobs().count(g_nextId) || g_nextId <= 0) g_nextId = g_nextId <= 0 ? 1 : g_nextId + 1;
  job->id = g_nextId++;
  Job* raw = job.get();
  jobs()[raw->id] = std::move(job);
  return raw;
}

void StartGdiPlus(Job& job) {
  HMODULE module = g_gdiplus.load();
  if (!module) return;
  auto startup = reinterpret_cast<GpStatus(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*)>(
      GetProcAddress(module, "GdiplusStartup"));
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (startup && startup(&token, &input, nullptr) == Ok) job.gdiplusToken = token;
}

void StopGdiPlus(Job& job) {
  HMODULE module = g_gdiplus.load();
  if (!module || !job.gdiplusToken) return;
  if (auto shutdown = reinterpret_cast<void(WINAPI*)(ULONG_PTR)>(GetProcAddress(module, "GdiplusShutdown")))
    shutdown(job.gdiplusToken);
  job.gdiplusToken = 0;
}

void FreeRecord(Job& job) {
  if (job.pd.hDC) DeleteDC(job.pd.hDC);
  if (job.pd.hDevMode) GlobalFree(job.pd.hDevMode);
  if (job.pd.hDevNames) GlobalFree(job.pd.hDevNames);
  job.pd.hDC = nullptr;
  job.pd.hDevMode = job.pd.hDevNames = nullptr;
}

std::unique_ptr<Job> NewJob() {
  auto job = std::make_unique<Job>();
  job->pd.lStructSize = sizeof(PRINTDLGA);
  job->pd.Flags = kDefaultFlags;
  return job;
}

// The print dialog again over a record that holds a DC: the dialog's new DC
// replaces the old one only when it was confirmed.
bool ShowDialog(PRINTDLGA& pd) {
  HDC old = pd.hDC;
  if (!PrintDlgA(&pd)) return false;
  if (old && pd.hDC != old) DeleteDC(old);
  return true;
}

void StartDocument(HDC dc) {
  DOCINFOA doc{sizeof(DOCINFOA), "jQuor PrintJob", nullptr, nullptr, 0};
  StartDocA(dc, &doc);
}

// The named printer's settings, names and DC; false leaves the record as it is.
bool SetUpNamedPrinter(PRINTDLGA& pd, const std::string& name) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<LPSTR>(name.c_str()), &printer, nullptr)) return false;
  DWORD needed = 0;
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(std::max<DWORD>(needed, sizeof(PRINTER_INFO_2A)));
  bool ok = needed && GetPrinterA(printer, 2, buffer.data(), (DWORD)buffer.size(), &needed);
  ClosePrinter(printer);
  auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
  if (!ok || !info->pDevMode || !info->pPrinterName) return false;
  const std::string driver = info->pDriverName ? info->pDriverName : "", device = info->pPrinterName,
                    port = info->pPortName ? info->pPortName : "";
  const size_t modeSize = info->pDevMode->dmSize + info->pDevMode->dmDriverExtra;
  const size_t namesSize = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE, modeSize);
  HGLOBAL names = namesSize <= 0xFFFF ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, namesSize) : nullptr;
  auto* dm = mode ? static_cast<DEVMODEA*>(GlobalLock(mode)) : nullptr;
  auto* dn = names ? static_cast<BYTE*>(GlobalLock(names)) : nullptr;
  HDC dc = nullptr;
  if (dm && dn) {
    std::memcpy(dm, info->pDevMode, modeSize);
    auto* header = reinterpret_cast<DEVNAMES*>(dn);
    size_t at = sizeof(DEVNAMES);
    header->wDriverOffset = (WORD)at;
    std::memcpy(dn + at, driver.c_str(), driver.size() + 1);
    at += driver.size() + 1;
    header->wDeviceOffset = (WORD)at;
    std::memcpy(dn + at, device.c_str(), device.size() + 1);
    at += device.size() + 1;
    header->wOutputOffset = (WORD)at;
    std::memcpy(dn + at, port.c_str(), port.size() + 1);
    header->wDefault = 0;
    dc = CreateDCA(driver.c_str(), device.c_str(), nullptr, dm);
  }
  if (dm) GlobalUnlock(mode);
  if (dn) GlobalUnlock(names);
  if (!dc) {
    if (mode) GlobalFree(mode);
    if (names) GlobalFree(names);
    return false;
  }
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  if (pd.hDC) DeleteDC(pd.hDC);
  pd.hDevMode = mode;
  pd.hDevNames = names;
  pd.hDC = dc;
  return true;
}

}  // namespace

Job* FindJob(int id) {
  std::lock_guard<std::mutex> lock(g_jobsMu);
  auto it = jobs().find(id);
  return it == jobs().end() ? nullptr : it->second.get();
}

Job* FindJob(const ZephPrintJob* job) {
  if (!job) return nullptr;
  std::lock_guard<std::mutex> lock(g_jobsMu);
  for (auto& [id, live] : jobs())
    if (live.get() == job) return live.get();
  return nullptr;
}

RECT PrintableRect(HDC dc) {
  RECT r{};
  r.left = GetDeviceCaps(dc, PHYSICALOFFSETX);
  r.top = GetDeviceCaps(dc, PHYSICALOFFSETY);
  r.right = r.left + GetDeviceCaps(dc, HORZRES);
  r.bottom = r.top + GetDeviceCaps(dc, VERTRES);
  return r;
}

Job* SelectDefault(bool useDefault, RECT* printable) {
  auto job = NewJob();
  StartGdiPlus(*job);
  bool ok = PrintDlgA(&job->pd) != FALSE;
  if (ok && !useDefault) {
    job->pd.Flags &= ~PD_RETURNDEFAULT;
    ok = ShowDialog(job->pd);
  }
  if (!ok || !job->pd.hDC) {
    FreeRecord(*job);
    StopGdiPlus(*job);
    return nullptr;
  }
  if (printable) *printable = PrintableRect(job->pd.hDC);
  StartDocument(job->pd.hDC);
  return Register(std::move(job));
}

std::optional<int> DevModeField(Job* job, DWORD bit) {
  if (!job || !job->pd.hDevMode) return std::nullopt;
  auto* dm = static_cast<const DEVMODEA*>(GlobalLock(job->pd.hDevMode));
  if (!dm) return std::nullopt;
  std::optional<int> out;
  if (dm->dmFields & bit) switch (bit) {
      case DM_ORIENTATION: out = dm->dmOrientation; break;
      case DM_PAPERSIZE: out = dm->dmPaperSize; break;
      case DM_PAPERLENGTH: out = dm->dmPaperLength; break;
      case DM_PAPERWIDTH: out = dm->dmPaperWidth; break;
    }
  GlobalUnlock(job->pd.hDevMode);
  return out;
}

std::string PrinterName(Job* job) {
  if (!job || !job->pd.hDevNames) return {};
  SIZE_T size = GlobalSize(job->pd.hDevNames);
  auto* bytes = static_cast<const char*>(GlobalLock(job->pd.hDevNames));
  if (!bytes) return {};
  std::string name;
  WORD at = size > sizeof(DEVNAMES) ? reinterpret_cast<const DEVNAMES*>(bytes)->wDeviceOffset : 0;
  if (at && at < size) name.assign(bytes + at, strnlen(bytes + at, std::min<SIZE_T>(size - at, 4095)));
  GlobalUnlock(job->pd.hDevNames);
  return name;
}

Job* SelectWithSettings(PrinterChoice& c) {
  std::unique_ptr<Job> made;
  Job* job = c.printerData ? FindJob(c.printerData) : nullptr;
  if (job) {
    job->pd.Flags = kDefaultFlags;
  } else {
    made = NewJob();
    job = made.get();
    StartGdiPlus(*job);
    if (!PrintDlgA(&job->pd)) {
      FreeRecord(*job);
      StopGdiPlus(*job);
      return nullptr;
    }
    if (!c.defaultPrinter.empty()) SetUpNamedPrinter(job->pd, c.defaultPrinter);
  }
  if (!c.noPrintDialog) job->pd.Flags &= ~PD_RETURNDEFAULT;
  if (auto* dm = job->pd.hDevMode ? static_cast<DEVMODEA*>(GlobalLock(job->pd.hDevMode)) : nullptr) {
    if (c.paperSize > 0) {
      dm->dmFields |= DM_PAPERSIZE;
      dm->dmPaperSize = (short)c.paperSize;
    } else {
      if (c.paperLength > 0) dm->dmFields |= DM_PAPERLENGTH, dm->dmPaperLength = (short)c.paperLength;
      if (c.paperWidth > 0) dm->dmFields |= DM_PAPERWIDTH, dm->dmPaperWidth = (short)c.paperWidth;
      dm->dmFields &= ~DM_PAPERSIZE;
    }
    if (dm->dmFields & DM_ORIENTATION) dm->dmOrientation = c.orientation == DMORIENT_LANDSCAPE ? 2 : 1;
    if (job->pd.hDC) ResetDCA(job->pd.hDC, dm);
    GlobalUnlock(job->pd.hDevMode);
  }
  if (!c.noPrintDialog && !ShowDialog(job->pd)) {
    if (made) {
      FreeRecord(*made);
      StopGdiPlus(*made);
    }
    return nullptr;
  }
  c.printerName = PrinterName(job);
  c.outOrientation = DevModeField(job, DM_ORIENTATION).value_or(1);
  c.outPaperSize = DevModeField(job, DM_PAPERSIZE).value_or(-1);
  c.outPaperLength = DevModeField(job, DM_PAPERLENGTH).value_or(-1);
  c.outPaperWidth = DevModeField(job, DM_PAPERWIDTH).value_or(-1);
  c.formName.clear();
  if (auto* dm = job->pd.hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(job->pd.hDevMode)) : nullptr) {
    if (dm->dmFields & DM_FORMNAME)
      c.formName.assign(reinterpret_cast<const char*>(dm->dmFormName),
                        strnlen(reinterpret_cast<const char*>(dm->dmFormName), CCHFORMNAME));
    GlobalUnlock(job->pd.hDevMode);
  }
  if ((c.outPaperLength < 1 || c.outPaperWidth < 1) && job->pd.hDC) {
    HDC dc = job->pd.hDC;
    const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    c.outPaperWidth = (int)((double)GetDeviceCaps(dc, PHYSICALWIDTH) / dpiX * 254);
    c.outPaperLength = (int)((double)GetDeviceCaps(dc, PHYSICALHEIGHT) / dpiY * 254);
  }
  return made ? Register(std::move(made)) : job;
}

int BeginJob(Job* job) {
  if (!job || !job->pd.hDC) return 0;
  DOCINFOA doc{sizeof(DOCINFOA), "jQuor PrintJob", nullptr, nullptr, 0};
  return StartDocA(job->pd.hDC, &doc);
}

int EndJob(Job* job) {
  if (!job) return 1;
  std::unique_ptr<Job> owned;
  {
    std::lock_guard<std::mutex> lock(g_jobsMu);
    auto it = jobs().find(job->id);
    if (it == jobs().end() || it->second.get() != job) return 1;
    owned = std::move(it->second);
    jobs().erase(it);
  }
  if (owned->pd.hDC) EndDoc(owned->pd.hDC);
  FreeRecord(*owned);
  StopGdiPlus(*owned);
  return 0;
}

BOOL CALLBACK AbortProc(HDC, int) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return TRUE;
}

int PrintWmf(Job* job, const BYTE* bits, UINT count, const RECT& target) {
  if (!job || !job->pd.hDC) return 1;
  if (!bits || !count) return 2;
  HMETAFILE mf = SetMetaFileBitsEx(count, bits);
  if (!mf) return 2;
  HDC dc = job->pd.hDC;
  if (SetAbortProc(dc, AbortProc) <= 0) {
    DeleteMetaFile(mf);
    return 1;
  }
  if (StartPage(dc) > 0) {
    // The page's mapping ends with the page: later pages and parts draw in
    // device pixels again.
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_ISOTROPIC);
    SetViewportOrgEx(dc, target.left, target.top, nullptr);
    SetViewportExtEx(dc, target.right - target.left, target.bottom - target.top, nullptr);
    PlayMetaFile(dc, mf);
    RestoreDC(dc, saved);
    EndPage(dc);
  }
  DeleteMetaFile(mf);
  return 0;
}

int DeviceCaps(Job* job, int index, int none) {
  return job && job->pd.hDC ? GetDeviceCaps(job->pd.hDC, index) : none;
}

bool SetOrientation(Job* job, int orientation) {
  if (!job || !job->pd.hDevMode) return false;
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(job->pd.hDevMode));
  if (!dm) return false;
  dm->dmFields |= DM_ORIENTATION;
  dm->dmOrientation = orientation == DMORIENT_LANDSCAPE ? 2 : 1;
  if (job->pd.hDC) ResetDCA(job->pd.hDC, dm);
  GlobalUnlock(job->pd.hDevMode);
  return true;
}

HMODULE GdiPlusModule() { return g_gdiplus.load(); }

bool InitGdiPlus(const char* path) {
  if (g_gdiplus.load()) return true;
  HMODULE module = LoadLibraryA("gdiplus.dll");
  if (!module && path && *path) module = LoadLibraryA(path);
  if (!module) return false;
  HMODULE expected = nullptr;
  if (!g_gdiplus.compare_exchange_strong(expected, module)) FreeLibrary(module);
  return true;
}

std::string TemporaryFile() {
  char folder[MAX_PATH] = {}, file[MAX_PATH] = {};
  if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "~jq", 0, file)) return {};
  return file;
}

std::string OwnFolder() {
  HMODULE self = nullptr;
  char path[4096] = {};
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&OwnFolder), &self) ||
      !GetModuleFileNameA(self, path, sizeof path))
    return {};
  std::string p = path;
  return p.substr(0, p.find_last_of('/') + 1);
}

}  // namespace jniprint

using namespace jniprint;

extern "C" int WINAPI ZEPHEMF_SelectPrinter(HZEPHJOB* job, RECT* printable, BOOL useDefault) {
  if (!job) return 1;
  *job = SelectDefault(useDefault != FALSE, printable);
  return *job ? 0 : 1;
}

extern "C" int WINAPI ZEPHWMF_Print(HZEPHJOB job, const BYTE* bits, UINT count, const RECT* target) {
  Job* live = FindJob(job);
  if (!live) return 1;
  if (!target) return 2;
  return PrintWmf(live, bits, count, *target);
}

extern "C" int WINAPI ZEPHEMF_UnSelectPrinter(HZEPHJOB* job) {
  if (!job) return 1;
  int r = EndJob(FindJob(*job));
  *job = nullptr;
  return r;
}
