// Installing printers, printer drivers and ports in the printer settings
// file.
#include <strings.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "internal.h"

namespace {

// Returns an empty string both for a missing key and for an empty value, so callers cannot tell
// the two apart. Values are cut at 4095 characters by the buffer.
std::string Read(const std::string& file, const char* section, const char* key) {
  char buffer[4096] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
  return buffer;
}

// An empty list counts as a missing one, so with a fallback given the result falls back to it: a
// "Ports" section without names yields the ports of kPorts.
std::vector<std::string> List(const std::string& file, const char* section, const char* fallback = "") {
  std::string text = Read(file, section, "names");
  return gdi::splitNames(text.empty() ? fallback : text);
}

// Joins the items with commas, the form List splits again: {"A", "B"} is stored as "A,B". An item
// must therefore hold no comma itself, which ValidName ensures for names added here.
bool WriteList(const std::string& file, const char* section, const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& i : items) text += (text.empty() ? "" : ",") + i;
  return WritePrivateProfileStringA(section, "names", text.c_str(), file.c_str());
}

// Names are compared without regard to case, so "pdf:" finds "PDF:".
bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& i) { return strcasecmp(i.c_str(), name.c_str()) == 0; });
}

void Remove(std::vector<std::string>& list, const std::string& name) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::string& i) { return strcasecmp(i.c_str(), name.c_str()) == 0; }),
             list.end());
}

const char* kPorts = "LPT1:,LPT2:,COM1:,COM2:,FILE:,PDF:";

// The settings file, or "" with the last error set.
std::string SettingsFile() {
  const std::string file = gdi::printerSettingsPath();
  if (file.empty()) SetLastError(ERROR_INVALID_ENVIRONMENT);
  return file;
}

// A name becomes an entry of a comma-separated list and also a section heading, so a comma,
// brackets, an equals sign or a line break would spoil the settings file: "Office, 2nd" would be
// read back as two names. Null and empty names fail too.
bool ValidName(const char* name) {
  return name && *name && !std::strpbrk(name, ",[]=\r\n") && std::strlen(name) < 220;
}

// Packs texts after an array of `count` records of `size` bytes.
struct Packer {
  LPBYTE buffer;
  DWORD size;
  // Offset of the next text. It keeps growing after the buffer is full, so at the end it is the
  // size the caller has to provide.
  size_t tail;
  bool fits;
  // A null buffer or one too small for the records alone starts out as not fitting; Put then only
  // counts.
  Packer(LPBYTE b, DWORD s, size_t head) : buffer(b), size(s), tail(head), fits(b && head <= s) {}
  LPSTR Put(const std::string& text) {
    const size_t at = tail;
    tail += text.size() + 1;
    // Once one text has failed, later shorter ones are not written either, so a result is complete
    // or refused.
    if (!fits || tail > size) {
      fits = false;
      return nullptr;
    }
    std::memcpy(buffer + at, text.c_str(), text.size() + 1);
    return reinterpret_cast<LPSTR>(buffer + at);
  }
};

// Serves the usual pair of calls: the first, with no buffer, fails but reports the size in
// `needed`, the second fills it. With 8-byte pointers the names "A" and "BC" need 16 bytes of
// records plus 2 and 3 for the texts, 21 in all.
BOOL EnumNames(const std::vector<std::string>& names, LPBYTE buffer, DWORD cbBuf, LPDWORD needed, LPDWORD returned) {
  if (needed) *needed = 0;
  if (returned) *returned = 0;
  if (!needed || !returned) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Records of one text pointer each.
  Packer pk(buffer, cbBuf, sizeof(LPSTR) * names.size());
  // The pointers are gathered aside and copied to the front only when everything fits, so a failed
  // call leaves no half-filled record array.
  std::vector<LPSTR> texts;
  for (const std::string& n : names) texts.push_back(pk.Put(n));
  *needed = static_cast<DWORD>(pk.tail);
  if (!pk.fits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, texts.data(), sizeof(LPSTR) * texts.size());
  *returned = static_cast<DWORD>(names.size());
  return TRUE;
}

}  // namespace

HANDLE AddPrinterA(LPSTR, DWORD level, LPBYTE pPrinter) {
  const std::string file = SettingsFile();
  if (file.empty()) return nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(pPrinter);
  // The level is tested first because the cast above means something only for level 2; the
  // structure is not read for other levels.
  if (level != 2 || !info || !ValidName(info->pPrinterName)) {
    SetLastError(level != 2 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  // The driver must already be listed, so AddPrinterDriverA has to run before this.
  if (!info->pDriverName || !Has(List(file, "Drivers"), info->pDriverName)) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return nullptr;
  }
  if (!info->pPortName || !Has(List(file, "Ports", kPorts), info->pPortName)) {
    SetLastError(ERROR_UNKNOWN_PORT);
    return nullptr;
  }
  // The printers known now stay, the built-in one included.
  std::vector<std::string> names;
  for (const auto& p : gdi::printers()) names.push_back(p.name);
  // The test is made against the file's own list and not against `names`: a printer that only
  // gdi::printers() reports may still be set up here, and the next step then avoids listing it
  // twice.
  if (Has(List(file, "Printers"), info->pPrinterName)) {
    SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
    return nullptr;
  }
  if (!Has(names, info->pPrinterName)) names.push_back(info->pPrinterName);
  const char* section = info->pPrinterName;
  // The printer's section is written before the list. If a write fails, the chain stops and the
  // list does not name a printer whose settings are incomplete.
  if (!WritePrivateProfileStringA(section, "port", info->pPortName, file.c_str()) ||
      !WritePrivateProfileStringA(section, "driver", info->pDriverName, file.c_str()) ||
      !WritePrivateProfileStringA(section, "comment", info->pComment ? info->pComment : "", file.c_str()) ||
      !WriteList(file, "Printers", names))
    return nullptr;
  HANDLE printer = nullptr;
  return OpenPrinterA(info->pPrinterName, &printer, nullptr) ? printer : nullptr;
}

BOOL DeletePrinter(HANDLE printer) {
  const std::string file = SettingsFile();
  if (file.empty()) return FALSE;
  DWORD needed = 0;
  // Asks only for the size; a handle that yields none is reported below as invalid.
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed + sizeof(PRINTER_INFO_2A));
  if (!needed || !GetPrinterA(printer, 2, buffer.data(), (DWORD)buffer.size(), &needed)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::string name = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data())->pPrinterName;
  std::vector<std::string> names;
  for (const auto& p : gdi::printers()) names.push_back(p.name);
  Remove(names, name);
  // A null key removes the whole section, and below a null value removes just the "default" key,
  // so no default is left pointing at the deleted printer.
  WritePrivateProfileStringA(name.c_str(), nullptr, nullptr, file.c_str());
  if (Read(file, "Printers", "default") == name) WritePrivateProfileStringA("Printers", "default", nullptr, file.c_str());
  // With no printer left the built-in one answers again.
  return WriteList(file, "Printers", names);
}

BOOL AddPrinterDriverA(LPSTR, DWORD level, LPBYTE pDriverInfo) {
  const std::string file = SettingsFile();
  if (file.empty()) return FALSE;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2A*>(pDriverInfo);
  if (level != 2 || !info || !ValidName(info->pName)) {
    SetLastError(level != 2 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The driver's files must be in place.
  std::error_code ec;
  // Null or empty paths are passed over here, since the data and config files are optional; the
  // driver path itself is demanded right after the loop.
  for (const char* f : {info->pDriverPath, info->pDataFile, info->pConfigFile})
    if (f && *f && !std::filesystem::is_regular_file(f, ec)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
  if (!info->pDriverPath || !*info->pDriverPath) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The prefix keeps a driver's section apart from that of a printer with the same name.
  const std::string section = std::string("Driver ") + info->pName;
  std::vector<std::string> drivers = List(file, "Drivers");
  // Installing a listed driver again rewrites its section without adding a second entry.
  if (!Has(drivers, info->pName)) drivers.push_back(info->pName);
  return WritePrivateProfileStringA(section.c_str(), "version", std::to_string(info->cVersion).c_str(), file.c_str()) &&
         WritePrivateProfileStringA(section.c_str(), "environment", info->pEnvironment ? info->pEnvironment : "",
                                    file.c_str()) &&
         WritePrivateProfileStringA(section.c_str(), "path", info->pDriverPath, file.c_str()) &&
         WritePrivateProfileStringA(section.c_str(), "data", info->pDataFile ? info->pDataFile : "", file.c_str()) &&
         WritePrivateProfileStringA(section.c_str(), "config", info->pConfigFile ? info->pConfigFile : "",
                                    file.c_str()) &&
         WriteList(file, "Drivers", drivers);
}

BOOL DeletePrinterDriverA(LPSTR, LPSTR, LPSTR pDriverName) {
  const std::string file = SettingsFile();
  if (file.empty()) return FALSE;
  std::vector<std::string> drivers = List(file, "Drivers");
  if (!pDriverName || !Has(drivers, pDriverName)) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  // A driver that some printer still uses stays, because AddPrinterA promises that a printer's
  // driver is in the list.
  for (const auto& p : gdi::printers())
    if (strcasecmp(p.driver.c_str(), pDriverName) == 0) {
      SetLastError(ERROR_PRINTER_DRIVER_IN_USE);
      return FALSE;
    }
  Remove(drivers, pDriverName);
  WritePrivateProfileStringA((std::string("Driver ") + pDriverName).c_str(), nullptr, nullptr, file.c_str());
  return WriteList(file, "Drivers", drivers);
}

BOOL EnumPrinterDriversA(LPSTR, LPSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed, LPDWORD returned) {
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // Having no settings file is no error when listing: the result is simply empty, unlike in the
  // calls that change settings.
  const std::string file = gdi::printerSettingsPath();
  return EnumNames(file.empty() ? std::vector<std::string>{} : List(file, "Drivers"), buffer, cbBuf, needed, returned);
}

BOOL EnumPortsA(LPSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed, LPDWORD returned) {
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const std::string file = gdi::printerSettingsPath();
  // Without a settings file the built-in ports are listed; the empty section name is there only to
  // reach the fallback.
  return EnumNames(file.empty() ? List("", "", kPorts) : List(file, "Ports", kPorts), buffer, cbBuf, needed,
                   returned);
}

BOOL GetPrinterDriverDirectoryA(LPSTR, LPSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD needed) {
  const std::string file = SettingsFile();
  if (file.empty()) return FALSE;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path() / "drivers";
  // The folder is made even when the caller only asks for the size, so it exists before driver
  // files are copied into it.
  std::filesystem::create_directories(folder, ec);
  const std::string text = folder.string() + "/";
  // The size counts the closing slash and the terminator: for a settings file /a/b.ini the text is
  // "/a/drivers/", 11 characters, and `needed` is 12.
  if (needed) *needed = static_cast<DWORD>(text.size() + 1);
  if (!buffer || cbBuf < text.size() + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return TRUE;
}
