// Print spooler stand-in: printers from a settings file, printer device
// contexts, printer settings records, and print jobs written as PDF files.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <gdi/gdiextra.h>
#include <winspool.h>

#include "internal.h"

namespace gdi {

namespace {

// Process-wide state behind the entry points, which take GDI_LOCK before they touch it. An empty
// string means "not set". The overrides are laid over the settings file each time printers() runs;
// they are not written back to it.
struct SpoolerConfig {
  std::string settingsFile;
  std::string folderOverride;
  std::string defaultOverride;
  std::string lastFile;
  std::string lastFailure;  // why the last job that failed did
  // Shared by all DCs. StartDocA uses up a number even when the job's file then cannot be opened.
  int nextJob = 1;
};
SpoolerConfig& config() {
  static SpoolerConfig c;
  return c;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Section, then key, then value. Section names and keys are held in lower case, values as written.
typedef std::map<std::string, std::map<std::string, std::string>> Ini;

std::string lower(std::string s) {
  for (auto& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// A file that cannot be opened gives the same empty result as an empty file. Only the first '='
// splits a line, so "folder = a=b" stores "a=b" under "folder". A key given twice keeps its last
// value, and keys ahead of the first section go under the empty section name.
Ini readIni(const std::string& path) {
  Ini ini;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t e = line.find(']');
      // With the bracket at index e the name is e - 1 characters long; without one the rest of the
      // line is taken, so "[Office" and "[Office]" both give "office".
      section = lower(trim(line.substr(1, e == std::string::npos ? std::string::npos : e - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    ini[section][lower(trim(line.substr(0, eq)))] = trim(line.substr(eq + 1));
  }
  return ini;
}

// A path set by the program wins over the environment. An empty result means there is no settings
// file, and printers() then offers the built-in printers.
std::string settingsPath() {
  if (!config().settingsFile.empty()) return config().settingsFile;
  const char* env = std::getenv("NYX_PRINTERS_INI");
  return env ? env : "";
}

const char* kDefaultName = "Nyx PDF Printer";
// The document converter's printer: conversions to PDF print on it, into
// the file their job names.
const char* kConverterName = "Sorvano Document Converter";

struct PaperInfo {
  int code;
  double w, h;
  const char* name;
};
// Sizes are in millimetres for the unrotated sheet; landscape is a swap made in
// computePrinterCaps. DeviceCapabilitiesA hands out codes, names and sizes as separate lists that
// callers match by index, and all of them follow the order here.
const PaperInfo kPapers[] = {{DMPAPER_LETTER, 215.9, 279.4, "Letter"},
                             {DMPAPER_LETTERSMALL, 215.9, 279.4, "Letter Small"},
                             {DMPAPER_TABLOID, 279.4, 431.8, "Tabloid"},
                             {DMPAPER_LEDGER, 431.8, 279.4, "Ledger"},
                             {DMPAPER_LEGAL, 215.9, 355.6, "Legal"},
                             {DMPAPER_STATEMENT, 139.7, 215.9, "Statement"},
                             {DMPAPER_EXECUTIVE, 184.15, 266.7, "Executive"},
                             {DMPAPER_A3, 297, 420, "A3"},
                             {DMPAPER_A4, 210, 297, "A4"},
                             {DMPAPER_A4SMALL, 210, 297, "A4 Small"},
                             {DMPAPER_A5, 148, 210, "A5"},
                             {DMPAPER_B4, 257, 364, "B4 (JIS)"},
                             {DMPAPER_B5, 182, 257, "B5 (JIS)"}};

// The result points into the static table, so it stays valid. It is null for a code not listed,
// DMPAPER_USER among them, whose size is kept in the printer's own paperWidth and paperLength.
const PaperInfo* paperByCode(int code) {
  for (auto& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

const PaperInfo* paperByName(const std::string& name) {
  for (auto& p : kPapers)
    if (strcasecmp(p.name, name.c_str()) == 0) return &p;
  return nullptr;
}

}  // namespace

std::string printerSettingsPath() { return settingsPath(); }

// Blank entries are dropped: "A, ,B," gives "A" and "B". After a trailing comma pos equals the
// list's size, which substr still accepts; it yields an empty name and the loop ends.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos <= list.size() && !list.empty()) {
    size_t c = list.find(',', pos);
    std::string n = trim(list.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
    if (!n.empty()) names.push_back(n);
    if (c == std::string::npos) break;
    pos = c + 1;
  }
  return names;
}

// Leaves w and h alone when the code is unknown, so callers that ignore the result must have set
// them before.
bool paperSizeMm(int paper, double& w, double& h) {
  auto p = paperByCode(paper);
  if (!p) return false;
  w = p->w, h = p->h;
  return true;
}

// Builds the list anew, reading the settings file again, on each call, so a change to the file or
// to an override shows at the next lookup. DCs hold their own copy and do not follow such changes.
std::vector<PrinterSettings> printers() {
  std::vector<PrinterSettings> out;
  std::string path = settingsPath();
  Ini ini;
  if (!path.empty()) ini = readIni(path);
  std::string def = ini["printers"]["default"];
  std::vector<std::string> names = splitNames(ini["printers"]["names"]);
  // A default that the names list leaves out is still a printer, and goes first.
  if (!def.empty() && std::find(names.begin(), names.end(), def) == names.end()) names.insert(names.begin(), def);
  // Without a settings file both built-in printers are there; a settings
  // file that names none leaves the plain one.
  if (names.empty()) names.push_back(kDefaultName);
  if (path.empty()) names.push_back(kConverterName);
  if (def.empty()) def = names.front();
  // A system whose printers have none chosen as the default.
  const std::string noDefault = ini["printers"]["nodefault"];
  // This comes after the fallback to the first name, or that fallback would bring a default back.
  // An override set by SetDefaultPrinterA is applied later still and so wins over "nodefault".
  if (!noDefault.empty() && std::atoi(noDefault.c_str()) != 0) def.clear();
  if (!config().defaultOverride.empty() &&
      std::find(names.begin(), names.end(), config().defaultOverride) != names.end())
    def = config().defaultOverride;
  for (auto& n : names) {
    PrinterSettings p;
    p.name = n;
    // Section names were lowered by readIni, so the printer's name has to be lowered for the
    // lookup too.
    auto& sec = ini[lower(n)];
    // A missing or empty value gives the default d; text that is not a number comes out of atoi as
    // 0.
    auto num = [&](const char* key, int d) {
      auto it = sec.find(key);
      return it == sec.end() || it->second.empty() ? d : std::atoi(it->second.c_str());
    };
    p.folder = sec["folder"];
    p.comment = sec["comment"];
    if (!sec["driver"].empty()) p.driver = sec["driver"];
    if (!sec["port"].empty()) p.port = sec["port"];
    p.paper = num("paper", DMPAPER_A4);
    // An unlisted code falls back to A4 here, which is what lets the formName line below use the
    // lookup without a null check.
    if (!paperByCode(p.paper)) p.paper = DMPAPER_A4;
    p.orientation = num("orientation", DMORIENT_PORTRAIT) == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Held to 72 to 2400, so "resolution=50" prints at 72 dpi and the later divisions by dpi never
    // meet zero.
    p.dpi = std::clamp(num("resolution", 300), 72, 2400);
    p.color = num("color", 1) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    auto m = sec.find("margin");
    if (m != sec.end() && !m->second.empty()) p.marginMm = std::clamp(std::atof(m->second.c_str()), 0.0, 50.0);
    p.isDefault = n == def;
    // Only the default printer is redirected; the others keep the folder of their section. A
    // printer still without a folder then takes the environment's, and last the current directory.
    if (p.isDefault && !config().folderOverride.empty()) p.folder = config().folderOverride;
    if (p.folder.empty()) {
      const char* env = std::getenv("NYX_PRINT_FOLDER");
      p.folder = env ? env : ".";
    }
    p.formName = paperByCode(p.paper)->name;
    out.push_back(p);
  }
  return out;
}

// Returns a copy of the first match, ignoring case, so what a caller changes in it does not reach
// other lookups.
std::optional<PrinterSettings> findPrinter(const std::string& name) {
  for (auto& p : printers())
    if (strcasecmp(p.name.c_str(), name.c_str()) == 0) return p;
  return std::nullopt;
}

// Lays the fields flagged in dmFields over p and leaves the rest as they were. Values out of range
// are ignored or clamped, not reported. A null record, or one whose dmSize ends before the form
// name, changes nothing, because the fields read below would lie outside it.
void applyDevMode(PrinterSettings& p, const DEVMODEA* dm) {
  if (!dm || dm->dmSize < offsetof(DEVMODEA, dmFormName)) return;
  DWORD f = dm->dmFields;
  if ((f & DM_ORIENTATION) && (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE))
    p.orientation = dm->dmOrientation;
  // A custom size needs both lengths and no listed paper code beside them. A record made by
  // fillDevMode for A4 carries 2100 by 2970 as well as DMPAPER_A4, and the code has to win there,
  // or the paper would turn into a custom one.
  bool custom = (f & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) && dm->dmPaperWidth > 0 &&
                dm->dmPaperLength > 0 && (!(f & DM_PAPERSIZE) || dm->dmPaperSize == 0 || dm->dmPaperSize == DMPAPER_USER);
  if (custom) {
    p.paper = DMPAPER_USER;
    p.paperWidth = dm->dmPaperWidth;
    p.paperLength = dm->dmPaperLength;
    p.formName = "";
  } else if ((f & DM_PAPERSIZE) && paperByCode(dm->dmPaperSize)) {
    p.paper = dm->dmPaperSize;
    p.formName = paperByCode(p.paper)->name;
  } else if ((f & DM_FORMNAME) && dm->dmSize >= offsetof(DEVMODEA, dmLogPixels)) {
    // The field may be filled to its end without a terminating zero, hence the bounded length.
    std::string form(reinterpret_cast<const char*>(dm->dmFormName), strnlen(reinterpret_cast<const char*>(dm->dmFormName), CCHFORMNAME));
    if (auto pi = paperByName(form)) p.paper = pi->code, p.formName = pi->name;
  }
  if ((f & DM_COPIES) && dm->dmCopies > 0) p.copies = dm->dmCopies;
  if ((f & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) p.dpi = std::clamp<int>(dm->dmPrintQuality, 72, 2400);
  if ((f & DM_COLOR) && (dm->dmColor == DMCOLOR_COLOR || dm->dmColor == DMCOLOR_MONOCHROME)) p.color = dm->dmColor;
}

// The inverse of applyDevMode. The record is cleared first, so the strncpy calls, which stop one
// byte short of each field, leave terminated names.
void fillDevMode(const PrinterSettings& p, DEVMODEA& dm) {
  std::memset(&dm, 0, sizeof dm);
  std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), p.name.c_str(), CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = sizeof(DEVMODEA);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                DM_YRESOLUTION | DM_COLOR | DM_FORMNAME | DM_SCALE;
  dm.dmOrientation = (short)p.orientation;
  dm.dmPaperSize = (short)(p.paper == DMPAPER_USER ? DMPAPER_USER : p.paper);
  // Custom sizes are held in tenths of a millimetre, table sizes in millimetres. For listed papers
  // paperSizeMm replaces both values; the sizes written are those of the unrotated sheet, whatever
  // the orientation.
  double w = p.paperWidth / 10.0, h = p.paperLength / 10.0;
  if (p.paper != DMPAPER_USER) paperSizeMm(p.paper, w, h);
  dm.dmPaperWidth = (short)std::lround(w * 10);
  dm.dmPaperLength = (short)std::lround(h * 10);
  dm.dmScale = 100;
  dm.dmCopies = (short)p.copies;
  dm.dmPrintQuality = (short)p.dpi;
  dm.dmYResolution = (short)p.dpi;
  dm.dmColor = (short)p.color;
  std::strncpy(reinterpret_cast<char*>(dm.dmFormName), p.formName.c_str(), CCHFORMNAME - 1);
  dm.dmLogPixels = (WORD)p.dpi;
}

// Turns paper, orientation, margin and dpi into dots. A4 at 300 dpi is 210 / 25.4 * 300 = 2480 by
// 3508 dots; a 5 mm margin is 59 dots, which leaves 2362 by 3390 to print on. It must run again
// after each change to the settings, as makePrinterDC and ResetDCA do.
void computePrinterCaps(const PrinterSettings& p, DeviceCaps& caps) {
  double w = p.paperWidth / 10.0, h = p.paperLength / 10.0;
  if (p.paper != DMPAPER_USER) paperSizeMm(p.paper, w, h);
  if (p.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  caps.tech = DT_RASPRINTER;
  caps.dpiX = caps.dpiY = p.dpi;
  caps.physWidth = (int)std::lround(w / 25.4 * p.dpi);
  caps.physHeight = (int)std::lround(h / 25.4 * p.dpi);
  caps.offsetX = caps.offsetY = (int)std::lround(p.marginMm / 25.4 * p.dpi);
  // Wide margins on small paper could bring this to zero or below; one dot is the least.
  caps.width = std::max(1, caps.physWidth - 2 * caps.offsetX);
  caps.height = std::max(1, caps.physHeight - 2 * caps.offsetY);
  caps.bitsPixel = p.color == DMCOLOR_MONOCHROME ? 1 : 24;
}

void setLastPrintFile(const std::string& path) { config().lastFile = path; }

// This body runs before the members are destroyed. That matters because destroying an unfinished
// surface makes cairo write its remaining output, through callbacks that use part or bytes.
PrintJob::~PrintJob() {
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

}  // namespace gdi

using namespace gdi;

void GdiSetPrinterSettingsFile(const char* path) {
  GDI_LOCK;
  config().settingsFile = path ? path : "";
}

void GdiSetPrintFolder(const char* folder) {
  GDI_LOCK;
  config().folderOverride = folder ? folder : "";
}

// The pointer goes into the stored string and holds only until the next job finishes and replaces
// it; callers that need it longer must copy it.
const char* GdiLastPrintFile() {
  GDI_LOCK;
  return config().lastFile.c_str();
}

// Empty after a job has started well, since StartDocA clears it. As with GdiLastPrintFile, the
// text must be copied to outlast the next job.
const char* GdiLastPrintFailure() {
  GDI_LOCK;
  return config().lastFailure.c_str();
}

// ------------------------------------------------------------ DCs
static HDC makePrinterDC(const char* device, const DEVMODEA* dm, DcType type) {
  if (!device) return nullptr;
  auto p = findPrinter(device);
  if (!p) return nullptr;
  auto dc = newDC(type);
  dc->printer = std::make_shared<PrinterSettings>(*p);
  applyDevMode(*dc->printer, dm);
  computePrinterCaps(*dc->printer, dc->caps);
  return (HDC)dc->handle;
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA* dm) {
  GDI_LOCK;
  // The screen is meant when the device is "DISPLAY", or when the driver is and no device is
  // named. Otherwise the device names the printer, and with no device the driver argument is tried
  // as the printer's name.
  if ((driver && strcasecmp(driver, "DISPLAY") == 0 && (!device || !*device)) ||
      (device && strcasecmp(device, "DISPLAY") == 0)) {
    auto dc = newDC(DcType::Display);
    dc->surface = screenSurface();
    return (HDC)dc->handle;
  }
  return makePrinterDC(device && *device ? device : driver, dm, DcType::Printer);
}

HDC GdiCreateVectorFileDC(int format, double widthMm, double heightMm, int dpi) {
  GDI_LOCK;
  // Written as !(x > 0) so that a NaN is refused as well. 5080 mm is 200 inches.
  if (format < GDI_FILE_PDF || format > GDI_FILE_SVG || !(widthMm > 0) || !(heightMm > 0) || widthMm > 5080 ||
      heightMm > 5080 || dpi < 1 || dpi > 2400)
    return nullptr;
  auto dc = newDC(DcType::Printer);
  auto p = std::make_shared<PrinterSettings>();
  p->paper = DMPAPER_USER;
  // Kept in tenths of a millimetre, as for other custom papers. That is too coarse for the caps:
  // 100.04 mm at 2400 dpi is 9453 dots, but 9449 after rounding to 1000 tenths, so the sizes are
  // set again below.
  p->paperWidth = (int)std::lround(widthMm * 10);
  p->paperLength = (int)std::lround(heightMm * 10);
  // Without a margin the offsets are zero, and the drawing area is the whole page.
  p->marginMm = 0;
  p->dpi = dpi;
  p->fileFormat = format;
  p->folder = ".";
  dc->printer = p;
  computePrinterCaps(*p, dc->caps);
  // Exact page size: the rounding to tenths of millimetres is not wanted.
  dc->caps.physWidth = dc->caps.width = std::max(1, (int)std::lround(widthMm / 25.4 * dpi));
  dc->caps.physHeight = dc->caps.height = std::max(1, (int)std::lround(heightMm / 25.4 * dpi));
  return (HDC)dc->handle;
}

// Unlike CreateDCA, a "DISPLAY" driver means the screen here even when a device is named. A
// printer DC made here has type Info, which StartDocA refuses, so it can be measured but not
// printed on.
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* dm) {
  GDI_LOCK;
  if ((driver && strcasecmp(driver, "DISPLAY") == 0) || (device && strcasecmp(device, "DISPLAY") == 0))
    return CreateDCA(driver, device, port, dm);
  return makePrinterDC(device && *device ? device : driver, dm, DcType::Info);
}

static std::string narrow(LPCWSTR s) {
  return s ? toUtf8(fromUtf16(s, -1)) : std::string();
}

static DEVMODEA narrowDevMode(const DEVMODEW& w) {
  DEVMODEA a{};
  std::string name = narrow(w.dmDeviceName), form = narrow(w.dmFormName);
  std::strncpy(reinterpret_cast<char*>(a.dmDeviceName), name.c_str(), CCHDEVICENAME - 1);
  // The fields between the two names are laid out alike in both records and are copied as one
  // block. The block includes the wide record's dmSize, so the ANSI size has to be set after it;
  // applyDevMode judges by that field.
  std::memcpy(&a.dmSpecVersion, &w.dmSpecVersion, offsetof(DEVMODEW, dmFormName) - offsetof(DEVMODEW, dmSpecVersion));
  std::strncpy(reinterpret_cast<char*>(a.dmFormName), form.c_str(), CCHFORMNAME - 1);
  a.dmSize = sizeof(DEVMODEA);
  a.dmLogPixels = w.dmLogPixels;
  return a;
}

// The narrowed strings are locals that live until CreateDCA returns. Null arguments are passed on
// as null, not as empty text.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* dm) {
  std::string d = narrow(driver), v = narrow(device), p = narrow(port);
  DEVMODEA a;
  if (dm) a = narrowDevMode(*dm);
  return CreateDCA(driver ? d.c_str() : nullptr, device ? v.c_str() : nullptr, port ? p.c_str() : nullptr,
                   dm ? &a : nullptr);
}

HDC ResetDCA(HDC hdc, const DEVMODEA* dm) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc) return nullptr;
  // A DC without printer settings has nothing to reset and is handed back as it is.
  if (!dc->printer) return hdc;
  // An open page was set up from the present caps, so they may not change under it. Between pages
  // they may, and the next StartPage gives its page the new size.
  if (dc->job && dc->job->pageOpen) return nullptr;
  applyDevMode(*dc->printer, dm);
  computePrinterCaps(*dc->printer, dc->caps);
  return hdc;
}

HDC ResetDCW(HDC hdc, const DEVMODEW* dm) {
  if (!dm) return ResetDCA(hdc, nullptr);
  DEVMODEA a = narrowDevMode(*dm);
  return ResetDCA(hdc, &a);
}

// ------------------------------------------------------------ jobs
static bool aborted(DC& dc) {
  if (!dc.abortProc) return false;
  ABORTPROC proc = dc.abortProc;
  return !proc((HDC)dc.handle, 0);
}

// The text without the bytes that are no part of a whole UTF-8 character
// (a title cut inside one), at most `limit` bytes of it.
static std::string wholeUtf8(const std::string& s, size_t limit = std::string::npos) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = (unsigned char)s[i];
    // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte standing
    // alone matches none of the patterns and gives 0, which drops it.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool whole = n > 0 && i + n <= s.size();
    // Each following byte must have the form 10xxxxxx. For "ab" and a lone 0xC3 the length test
    // above already fails, and the result is "ab".
    for (size_t k = 1; whole && k < n; ++k) whole = ((unsigned char)s[i + k] & 0xC0) == 0x80;
    if (!whole) {
      ++i;
      continue;
    }
    // Stops ahead of the character that would pass the limit: with 99 bytes kept and a limit of
    // 100, a two-byte character is left out whole.
    if (out.size() + n > limit) break;
    out.append(s, i, n);
    i += n;
  }
  return out;
}

// Makes a file name out of a job's title: "Q3: a/b." becomes "Q3_ a_b". Replacing byte by byte
// cannot harm a longer UTF-8 character, whose bytes are all 0x80 or above. An empty result becomes
// "document".
static std::string sanitize(const std::string& s) {
  std::string out;
  for (char c : s) out += std::strchr("/\\:*?\"<>|", c) || (unsigned char)c < 32 ? '_' : c;
  // The cut comes before the trimming of the end, since it may itself leave a space or dot last.
  out = wholeUtf8(out, 100);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  return out.empty() ? "document" : out;
}

// A job that cannot go on: its reason kept for GdiLastPrintFailure().
static int failJob(const std::string& why) {
  config().lastFailure = why;
  return SP_ERROR;
}

// Why a job's file cannot be made: its folder missing, else the system's
// reason.
static std::string cannotWrite(const std::string& path, int error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  // A bare file name has no parent path and skips the folder test. The overload with an error code
  // keeps the test from throwing.
  if (!folder.empty() && !fs::is_directory(folder, ec))
    return "cannot write " + path + ": the folder " + folder.string() + " does not exist";
  return "cannot write " + path + ": " + std::strerror(error);
}

// Opens the part file at once, so a target that cannot be written fails here and not after the
// pages are drawn. The cairo surface waits for the first StartPage, as the page size may still
// change through ResetDCA. Returns the job's number, which is above zero.
int StartDocA(HDC hdc, const DOCINFOA* di) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  // One job at a time on a DC: a second StartDocA fails until EndDoc or AbortDoc has cleared the
  // first.
  if (!dc || dc->type != DcType::Printer || dc->job) return SP_ERROR;
  if (aborted(*dc)) return SP_APPABORT;
  config().lastFailure.clear();
  auto job = std::make_unique<PrintJob>();
  job->format = dc->printer->fileFormat;
  job->docName = di && di->lpszDocName ? di->lpszDocName : "";
  job->id = config().nextJob++;
  namespace fs = std::filesystem;
  // "FILE:" names no path, so it is treated like a missing output and gets a generated name in the
  // printer's folder.
  if (di && di->lpszOutput && *di->lpszOutput && strcasecmp(di->lpszOutput, "FILE:") != 0) {
    std::string out = di->lpszOutput;
    std::replace(out.begin(), out.end(), '\\', '/');
    job->path = out;
  } else {
    std::error_code ec;
    // An error here is not looked at; if the folder is still missing, opening the part file fails
    // and cannotWrite names it.
    fs::create_directories(dc->printer->folder, ec);
    char name[64];
    // Process and job number keep jobs with equal titles apart: "Report" as job 7 of process 4321
    // gives "Report-4321-7.pdf".
    std::snprintf(name, sizeof name, "-%d-%d.pdf", (int)getpid(), job->id);
    job->path = (fs::path(dc->printer->folder) / (sanitize(job->docName) + name)).string();
  }
  job->part = std::make_unique<nyx::PartFile>(job->path);
  if (!job->part->ok()) return failJob(cannotWrite(job->path, job->part->error()));
  // The DC gets the job only now, so a failed start leaves it free for another try.
  dc->job = std::move(job);
  return dc->job->id;
}

int StartDocW(HDC hdc, const DOCINFOW* di) {
  if (!di) return StartDocA(hdc, nullptr);
  // Locals, because the ANSI record below only points at them while StartDocA runs.
  std::string name = narrow(di->lpszDocName), out = narrow(di->lpszOutput);
  DOCINFOA a{sizeof(DOCINFOA), di->lpszDocName ? name.c_str() : nullptr, di->lpszOutput ? out.c_str() : nullptr,
             nullptr, di->fwType};
  return StartDocA(hdc, &a);
}

// A PDF job's file is kept in memory until it ends, when the groups of
// lines written by us take their places in it.
static cairo_status_t keepBytes(void* closure, const unsigned char* data, unsigned int length) {
  // The closure is the PrintJob itself, so it must stay at one address while its surface lives.
  // EndDoc moves the pointer that owns it, not the object.
  static_cast<PrintJob*>(closure)->bytes.append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// PostScript and SVG stream straight into the part file; the remaining format collects in the
// job's bytes. Sizes are in points, 1/72 inch.
static cairo_surface_t* newJobSurface(PrintJob& job, double wpt, double hpt) {
  switch (job.format) {
    case GDI_FILE_PS: return cairo_ps_surface_create_for_stream(writeToPart, job.part.get(), wpt, hpt);
    case GDI_FILE_SVG: return cairo_svg_surface_create_for_stream(writeToPart, job.part.get(), wpt, hpt);
    default: return newPdfJobSurface(job, keepBytes, wpt, hpt);
  }
}

// Finishes a job's file (a PDF job's bytes written now) and renames it into
// place; false with a message on standard error when it
// cannot be made.
static bool writeJobFile(PrintJob& job) {
  // The streamed formats are already in the part file and need only the commit.
  if (job.format != GDI_FILE_PS && job.format != GDI_FILE_SVG) {
    std::string why;
    if ((job.strokeTexts || job.plainContents) && !spliceStrokeInserts(job, why)) {
      std::fprintf(stderr, "print: %s not written: %s\n", job.path.c_str(), why.c_str());
      failJob("cannot write " + job.path + ": " + why);
      return false;
    }
    // Cleared so that the message cannot show an error left by some earlier call.
    errno = 0;
    if (!job.part->write(job.bytes.data(), job.bytes.size())) {
      std::fprintf(stderr, "print: %s could not be written\n", job.path.c_str());
      failJob(cannotWrite(job.path, errno));
      return false;
    }
  }
  errno = 0;
  if (!job.part->commit()) {
    std::fprintf(stderr, "print: %s could not be written\n", job.path.c_str());
    failJob(cannotWrite(job.path, errno));
    return false;
  }
  return true;
}

// Opens the next page, and with the first one makes the surface. Drawing afterwards works in
// printer dots, counted from the corner of the printable area.
int StartPage(HDC hdc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !dc->job || dc->job->pageOpen) return SP_ERROR;
  if (aborted(*dc)) {
    // AbortDoc frees the job, which is why the reference to it is taken only after this check.
    // AbortDoc also takes GDI_LOCK again, so the lock has to allow nesting.
    AbortDoc(hdc);
    return SP_APPABORT;
  }
  auto& job = *dc->job;
  // From dots to points: 2480 by 3508 dots at 300 dpi make 595.2 by 841.92 points.
  double wpt = dc->caps.physWidth * 72.0 / dc->caps.dpiX, hpt = dc->caps.physHeight * 72.0 / dc->caps.dpiY;
  if (!job.surface) {
    job.surface = newJobSurface(job, wpt, hpt);
    if (cairo_surface_status(job.surface) != CAIRO_STATUS_SUCCESS)
      return failJob("cannot write " + job.path + ": " + cairo_status_to_string(cairo_surface_status(job.surface)));
    // The title as a whole UTF-8 text (a title cut inside a character would
    // leave the file empty).
    const std::string title = wholeUtf8(job.docName);
    if (!title.empty() && job.format == GDI_FILE_PDF)
      cairo_pdf_surface_set_metadata(job.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    job.cr = cairo_create(job.surface);
  } else if (job.format == GDI_FILE_SVG) {
    return SP_ERROR;  // one page a file
  } else if (job.format == GDI_FILE_PS) {
    cairo_ps_surface_set_size(job.surface, wpt, hpt);
  } else {
    // Cairo wants the new size before anything is drawn on the page.
    cairo_pdf_surface_set_size(job.surface, wpt, hpt);
  }
  // Matrix and clip live on in the cairo context from one page to the next, so both are reset
  // before the new page is set up.
  cairo_identity_matrix(job.cr);
  cairo_reset_clip(job.cr);
  cairo_scale(job.cr, 72.0 / dc->caps.dpiX, 72.0 / dc->caps.dpiY);
  // After the scaling this offset counts in dots: 59 dots at 300 dpi move the origin by 14.16
  // points. Swapped, the two calls would move it by 59 points.
  cairo_translate(job.cr, dc->caps.offsetX, dc->caps.offsetY);
  job.pageOpen = true;
  return 1;
}

int EndPage(HDC hdc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !dc->job || !dc->job->pageOpen) return SP_ERROR;
  // Strokes still held back belong to this page, so they go out before cairo ends it.
  flushVectorStrokes(*dc->job);
  cairo_show_page(dc->job->cr);
  dc->job->strokes.lastShown = 0;
  dc->job->pageOpen = false;
  ++dc->job->pages;
  // Asked after the page is complete; a stop here discards the whole job, earlier pages included.
  if (aborted(*dc)) {
    AbortDoc(hdc);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !dc->job) return SP_ERROR;
  if (dc->job->pageOpen) EndPage(hdc);
  // EndPage may have run into an abort and dropped the job.
  if (!dc->job) return SP_APPABORT;
  // From here the DC is free for a new job however this one ends. On each early return the local
  // pointer destroys the job.
  auto job = std::move(dc->job);
  if (!job->surface) {
    // A document without pages still yields a valid (one blank page) file.
    job->surface = newJobSurface(*job, dc->caps.physWidth * 72.0 / dc->caps.dpiX,
                                 dc->caps.physHeight * 72.0 / dc->caps.dpiY);
  }
  // The pointers are set to null as they are released, since the job's destructor would release
  // them again.
  if (job->cr) cairo_destroy(job->cr), job->cr = nullptr;
  // Finishing makes cairo write the end of the document, so the bytes are complete only after
  // this. The status must be read after it, to catch errors in that last output, and before the
  // surface is destroyed.
  cairo_surface_finish(job->surface);
  const cairo_status_t status = cairo_surface_status(job->surface);
  cairo_surface_destroy(job->surface);
  job->surface = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) {
    return failJob("cannot write " + job->path + ": " + cairo_status_to_string(status));
  }
  if (!writeJobFile(*job)) return SP_ERROR;
  // Set only when the file is in place, so GdiLastPrintFile keeps naming the last job that
  // succeeded.
  setLastPrintFile(job->path);
  return 1;
}

int AbortDoc(HDC hdc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !dc->job) return SP_ERROR;
  dc->job.reset();  // its part file goes with it
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc) return SP_ERROR;
  // Null takes the check away again.
  dc->abortProc = proc;
  return 1;
}

// The older way to the same jobs: the document codes are passed on to StartDocA, StartPage,
// EndPage, EndDoc and AbortDoc, so both ways share one job state.
int Escape(HDC hdc, int escape, int cbIn, LPCSTR in, LPVOID out) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc) return 0;
  bool printer = dc->caps.tech == DT_RASPRINTER;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!in || cbIn < (int)sizeof(int)) return 0;
      int q;
      // Copied out because a char pointer need not be aligned for an int.
      std::memcpy(&q, in, sizeof q);
      return q == QUERYESCSUPPORT || (printer && (q == GETPHYSPAGESIZE || q == GETPRINTINGOFFSET || q == NEWFRAME ||
                                                   q == STARTDOC || q == ENDDOC || q == ABORTDOC || q == SETABORTPROC ||
                                                   q == SETCOPYCOUNT || q == GETSCALINGFACTOR));
    }
    case GETPHYSPAGESIZE:
      if (!printer || !out) return 0;
      *static_cast<POINT*>(out) = {dc->caps.physWidth, dc->caps.physHeight};
      return 1;
    case GETPRINTINGOFFSET:
      if (!printer || !out) return 0;
      *static_cast<POINT*>(out) = {dc->caps.offsetX, dc->caps.offsetY};
      return 1;
    // The factors are powers of two, so zero means no scaling.
    case GETSCALINGFACTOR:
      if (!printer || !out) return 0;
      *static_cast<POINT*>(out) = {0, 0};
      return 1;
    case SETCOPYCOUNT:
      if (!printer) return 0;
      if (in && cbIn >= (int)sizeof(int)) {
        int n;
        std::memcpy(&n, in, sizeof n);
        // Counts below one are ignored; the reply gives the count in force.
        if (n > 0) dc->printer->copies = n;
      }
      if (out) *static_cast<int*>(out) = dc->printer->copies;
      return 1;
    case STARTDOC: {
      if (!printer) return 0;
      // The title need not end in a zero, so cbIn bounds it.
      std::string name(in ? in : "", in && cbIn > 0 ? strnlen(in, cbIn) : 0);
      DOCINFOA di{sizeof di, name.c_str(), nullptr, nullptr, 0};
      int r = StartDocA(hdc, &di);
      // No code here opens a page by itself, so STARTDOC opens the first one and NEWFRAME each one
      // after it.
      return r > 0 && StartPage(hdc) > 0 ? 1 : SP_ERROR;
    }
    case NEWFRAME:
      if (!printer) return 0;
      return EndPage(hdc) > 0 && StartPage(hdc) > 0 ? 1 : SP_ERROR;
    case ENDDOC:
      if (!printer) return 0;
      return EndDoc(hdc) > 0 ? 1 : SP_ERROR;
    case ABORTDOC: return printer && AbortDoc(hdc) > 0 ? 1 : SP_ERROR;
    // The input pointer is the procedure itself, not the address of a record that holds it.
    case SETABORTPROC: return printer && SetAbortProc(hdc, reinterpret_cast<ABORTPROC>(const_cast<char*>(in))) > 0;
    default: return 0;
  }
}

int ExtEscape(HDC hdc, int escape, int cbIn, LPCSTR in, int, LPSTR out) { return Escape(hdc, escape, cbIn, in, out); }

// ------------------------------------------------------------ spooler API
namespace {

// Handles map to names, not settings, so each use looks the printer up afresh and fails if it is
// gone by then.
std::map<uintptr_t, std::string>& openPrinters() {
  static std::map<uintptr_t, std::string> m;
  return m;
}

// Lays out fixed records followed by their strings and settings records.
struct Packer {
  LPBYTE buf;
  DWORD cb;
  size_t fixed, tail;
  bool fits;
  Packer(LPBYTE b, DWORD c, size_t fixedSize) : buf(b), cb(c), fixed(fixedSize), tail(fixedSize), fits(b && fixedSize <= c) {}
  char* str(const std::string& s) {
    size_t at = tail;
    tail += s.size() + 1;
    if (!fits || tail > cb) {
      fits = false;
      return nullptr;
    }
    std::memcpy(buf + at, s.c_str(), s.size() + 1);
    return reinterpret_cast<char*>(buf + at);
  }
  DEVMODEA* devmode(const PrinterSettings& p) {
    // Rounds up to a multiple of 8 for the record's alignment: a tail of 51 becomes 56.
    tail = (tail + 7) & ~size_t(7);
    size_t at = tail;
    tail += sizeof(DEVMODEA);
    if (!fits || tail > cb) {
      fits = false;
      return nullptr;
    }
    fillDevMode(p, *reinterpret_cast<DEVMODEA*>(buf + at));
    return reinterpret_cast<DEVMODEA*>(buf + at);
  }
};

// Zero marks a level that is not offered, and callers test for it. A level added here needs its
// case in fillInfo too.
size_t levelSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1A);
    case 2: return sizeof(PRINTER_INFO_2A);
    case 4: return sizeof(PRINTER_INFO_4A);
    case 5: return sizeof(PRINTER_INFO_5A);
    default: return 0;
  }
}

DWORD attributes(const PrinterSettings& p) {
  return PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED | (p.isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
}

// Builds the record in a local and copies it only if its strings fitted as well. The strings go
// through pk even when there is no room, or the size reported would fall short.
void fillInfo(Packer& pk, DWORD level, size_t index, const PrinterSettings& p) {
  LPBYTE at = pk.fits ? pk.buf + index * levelSize(level) : nullptr;
  switch (level) {
    case 1: {
      PRINTER_INFO_1A i{};
      i.Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer
      i.pDescription = pk.str(p.name + "," + p.driver + ",");
      i.pName = pk.str(p.name);
      i.pComment = pk.str(p.comment);
      if (at && pk.fits) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 2: {
      PRINTER_INFO_2A i{};
      i.pPrinterName = pk.str(p.name);
      i.pShareName = pk.str("");
      i.pPortName = pk.str(p.port);
      i.pDriverName = pk.str(p.driver);
      i.pComment = pk.str(p.comment);
      i.pLocation = pk.str(p.folder);
      i.pSepFile = pk.str("");
      i.pPrintProcessor = pk.str("winprint");
      i.pDatatype = pk.str("RAW");
      i.pParameters = pk.str("");
      i.pDevMode = pk.devmode(p);
      i.Attributes = attributes(p);
      i.Priority = i.DefaultPriority = 1;
      if (at && pk.fits) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 4: {
      PRINTER_INFO_4A i{};
      i.pPrinterName = pk.str(p.name);
      i.Attributes = attributes(p);
      if (at && pk.fits) std::memcpy(at, &i, sizeof i);
      break;
    }
    case 5: {
      PRINTER_INFO_5A i{};
      i.pPrinterName = pk.str(p.name);
      i.pPortName = pk.str(p.port);
      i.Attributes = attributes(p);
      i.DeviceNotSelectedTimeout = 15000;
      i.TransmissionRetryTimeout = 45000;
      if (at && pk.fits) std::memcpy(at, &i, sizeof i);
      break;
    }
  }
}

}  // namespace

BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed, LPDWORD returned) {
  GDI_LOCK;
  if (needed) *needed = 0;
  if (returned) *returned = 0;
  if (!levelSize(level) || !needed || !returned) return FALSE;
  std::vector<PrinterSettings> list;
  for (auto& p : printers()) {
    // The default flag narrows the list even when combined with others: LOCAL with DEFAULT gives
    // the default printer alone.
    if ((flags & PRINTER_ENUM_DEFAULT) && !p.isDefault) continue;
    if ((flags & PRINTER_ENUM_NAME) && name && *name && strcasecmp(name, p.name.c_str()) != 0) continue;
    if (!(flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_DEFAULT | PRINTER_ENUM_NAME))) continue;
    list.push_back(p);
  }
  Packer pk(buffer, cbBuf, levelSize(level) * list.size());
  for (size_t i = 0; i < list.size(); ++i) fillInfo(pk, level, i, list[i]);
  *needed = (DWORD)pk.tail + 8;
  // A buffer too small is reported with `needed` set and `returned` still zero, so the caller can
  // allocate and ask again.
  if (!pk.fits) return FALSE;
  *returned = (DWORD)list.size();
  return TRUE;
}

BOOL OpenPrinterA(LPSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSA) {
  GDI_LOCK;
  if (!printer) return FALSE;
  *printer = nullptr;
  if (!name || !findPrinter(name)) return FALSE;
  static uintptr_t next = 0x7000;
  // Handles count up and are not reused, so a closed one does not come to mean another printer.
  next += 4;
  openPrinters()[next] = name;
  *printer = reinterpret_cast<HANDLE>(next);
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  GDI_LOCK;
  // False for an unknown handle or one closed before.
  return openPrinters().erase(reinterpret_cast<uintptr_t>(printer)) > 0;
}

BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed) {
  GDI_LOCK;
  if (needed) *needed = 0;
  auto it = openPrinters().find(reinterpret_cast<uintptr_t>(printer));
  if (it == openPrinters().end() || !levelSize(level) || !needed) return FALSE;
  auto p = findPrinter(it->second);
  if (!p) return FALSE;
  Packer pk(buffer, cbBuf, levelSize(level));
  fillInfo(pk, level, 0, *p);
  *needed = (DWORD)pk.tail + 8;
  return pk.fits;
}

// An open handle decides the printer, and the device name counts only without one. The settings
// are a copy, so the input record shapes the output record and nothing is stored.
LONG DocumentPropertiesA(HWND, HANDLE printer, LPSTR deviceName, PDEVMODEA out, PDEVMODEA in, DWORD mode) {
  GDI_LOCK;
  std::string name;
  auto it = openPrinters().find(reinterpret_cast<uintptr_t>(printer));
  if (it != openPrinters().end())
    name = it->second;
  else if (deviceName)
    name = deviceName;
  auto p = findPrinter(name);
  if (!p) return -1;
  // Mode 0 asks how large a buffer the caller must provide.
  if (mode == 0) return sizeof(DEVMODEA);
  // The input is merged in full before the output is written, so both may be the same buffer.
  if ((mode & DM_IN_BUFFER) && in) applyDevMode(*p, in);
  if ((mode & DM_OUT_BUFFER) && out) fillDevMode(*p, *out);
  return 1;  // IDOK
}

BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size) {
  GDI_LOCK;
  if (!size) return FALSE;
  for (auto& p : printers())
    if (p.isDefault) {
      // Counts the closing zero: "Nyx PDF Printer" needs 16.
      DWORD need = (DWORD)p.name.size() + 1;
      if (!buffer || *size < need) {
        *size = need;
        return FALSE;
      }
      std::memcpy(buffer, p.name.c_str(), need);
      *size = need;
      return TRUE;
    }
  return FALSE;
}

BOOL SetDefaultPrinterA(LPCSTR name) {
  GDI_LOCK;
  if (!name || !findPrinter(name)) return FALSE;
  // Takes effect through printers(). The folder set by GdiSetPrintFolder follows the default, so
  // it now applies to this printer.
  config().defaultOverride = name;
  return TRUE;
}

// With a null output the list queries return just the count, by which callers size their buffer.
// Unknown printers and unknown queries give -1.
int DeviceCapabilitiesA(LPCSTR device, LPCSTR, WORD cap, LPSTR output, const DEVMODEA* dm) {
  GDI_LOCK;
  auto p = device ? findPrinter(device) : std::nullopt;
  if (!p) return -1;
  applyDevMode(*p, dm);
  int n = (int)(sizeof kPapers / sizeof *kPapers);
  switch (cap) {
    case DC_PAPERS:
      if (output)
        for (int i = 0; i < n; ++i) reinterpret_cast<WORD*>(output)[i] = (WORD)kPapers[i].code;
      return n;
    case DC_PAPERNAMES:
      if (output)
        for (int i = 0; i < n; ++i) {
          // Names sit in slots of 64 bytes; clearing the slot and copying at most 63 keeps each
          // one terminated.
          std::memset(output + 64 * i, 0, 64);
          std::strncpy(output + 64 * i, kPapers[i].name, 63);
        }
      return n;
    case DC_PAPERSIZE:
      if (output)
        for (int i = 0; i < n; ++i)
          reinterpret_cast<POINT*>(output)[i] = {(LONG)std::lround(kPapers[i].w * 10), (LONG)std::lround(kPapers[i].h * 10)};
      return n;
    case DC_ENUMRESOLUTIONS:
      // A single pair, the same dpi across and down, with the DEVMODE's print quality already
      // merged in.
      if (output) reinterpret_cast<LONG*>(output)[0] = reinterpret_cast<LONG*>(output)[1] = p->dpi;
      return 1;
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return 999;
    case DC_COLORDEVICE: return p->color == DMCOLOR_COLOR;
    case DC_SIZE: return sizeof(DEVMODEA);
    case DC_EXTRA: return 0;
    case DC_VERSION: return DM_SPECVERSION;
    case DC_DRIVER: return 0x0100;
    case DC_FIELDS:
      return DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY | DM_COLOR |
             DM_FORMNAME;
    case DC_TRUETYPE: return 1;
    default: return -1;
  }
}
