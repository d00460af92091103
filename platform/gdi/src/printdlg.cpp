// The print dialog: the default printer's settings and names blocks, the
// dialog answered by a responder, and the printer DC of the choice.
#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <mutex>

#include "internal.h"

namespace {

// Guards the responder slot only; printer lookups run under GDI_LOCK instead.
std::mutex g_dlgMu;
NyxPrintDlgResponder& responder() {
  static NyxPrintDlgResponder r;
  return r;
}
// Kept per thread, so a failure on one thread doesn't show up in CommDlgExtendedError on another.
thread_local DWORD t_error = 0;

BOOL fail(DWORD error) {
  t_error = error;
  return FALSE;
}

// A movable block holding the printer's settings, edited by `in` when given.
HGLOBAL devModeBlock(const gdi::PrinterSettings& printer, const DEVMODEA* in) {
  // Edits go to a copy, so the caller's settings stay as they were.
  gdi::PrinterSettings p = printer;
  if (in) gdi::applyDevMode(p, in);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* dm = block ? static_cast<DEVMODEA*>(GlobalLock(block)) : nullptr;
  if (!dm) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  gdi::fillDevMode(p, *dm);
  GlobalUnlock(block);
  return block;
}

// Packs a DEVNAMES header and three terminated strings into one movable block. With "drv", "Laser"
// and "LPT1:" the size is 8 + 4 + 6 + 6 = 24, and the offsets are 8, 12 and 18.
HGLOBAL devNamesBlock(const gdi::PrinterSettings& p) {
  const std::string texts[3] = {p.driver, p.name, p.port};
  size_t size = sizeof(DEVNAMES);
  for (auto& t : texts) size += t.size() + 1;
  // The offsets are WORDs, so a larger block would truncate them in the cast below.
  if (size > 0xFFFF) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  auto* names = reinterpret_cast<DEVNAMES*>(bytes);
  // Same order as texts: driver, device, output.
  WORD* offsets[3] = {&names->wDriverOffset, &names->wDeviceOffset, &names->wOutputOffset};
  size_t at = sizeof(DEVNAMES);
  for (int i = 0; i < 3; ++i) {
    *offsets[i] = static_cast<WORD>(at);
    std::memcpy(bytes + at, texts[i].c_str(), texts[i].size() + 1);
    at += texts[i].size() + 1;
  }
  names->wDefault = p.isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(block);
  return block;
}

// The device name of a names block; "" when there is none.
std::string deviceOf(HGLOBAL names) {
  SIZE_T size = names ? GlobalSize(names) : 0;
  // A block no bigger than the header has no room for text and counts as having no name.
  auto* bytes = size > sizeof(DEVNAMES) ? static_cast<const char*>(GlobalLock(names)) : nullptr;
  if (!bytes) return {};
  WORD at = reinterpret_cast<const DEVNAMES*>(bytes)->wDeviceOffset;
  // The offset comes from the caller, so it is checked against the block size, and strnlen stops
  // at the block's end if no terminator is found.
  std::string out = at < size ? std::string(bytes + at, strnlen(bytes + at, size - at)) : std::string();
  GlobalUnlock(names);
  return out;
}

std::optional<gdi::PrinterSettings> defaultPrinter() {
  for (auto& p : gdi::printers())
    if (p.isDefault) return p;
  return std::nullopt;
}

}  // namespace

NyxPrintDlgResponder NyxTest_SetPrintDlgResponder(NyxPrintDlgResponder r) {
  // The swap leaves the previous responder in r, so a test can put it back afterwards.
  std::lock_guard<std::mutex> lock(g_dlgMu);
  std::swap(responder(), r);
  return r;
}

DWORD CommDlgExtendedError() { return t_error; }

BOOL PrintDlgA(LPPRINTDLGA pd) {
  // Cleared first, so a cancelled dialog returns FALSE with an extended error of 0.
  t_error = 0;
  if (!pd) return fail(CDERR_INITIALIZATION);
  if (pd->lStructSize != sizeof(PRINTDLGA)) return fail(CDERR_STRUCTSIZE);
  std::optional<gdi::PrinterSettings> printer;
  {
    GDI_LOCK;
    if (pd->Flags & PD_RETURNDEFAULT) {
      // PD_RETURNDEFAULT fills both handles itself and requires them to be null on entry.
      if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
      printer = defaultPrinter();
      if (!printer) return fail(PDERR_NODEFAULTPRN);
    } else {
      std::string name = deviceOf(pd->hDevNames);
      // With no device name the dialog starts on the default printer; a name that isn't found is
      // an error, not a fallback.
      printer = name.empty() ? defaultPrinter() : gdi::findPrinter(name);
      if (!printer) return fail(name.empty() ? PDERR_NODEFAULTPRN : PDERR_PRINTERNOTFOUND);
    }
  }
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    // The dialog starts on the record's printer and settings.
    const DEVMODEA* shown = pd->hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(pd->hDevMode)) : nullptr;
    HGLOBAL mode = nullptr, names = nullptr;
    {
      GDI_LOCK;
      mode = devModeBlock(*printer, shown);
      names = devNamesBlock(*printer);
    }
    // Unlocked only now because devModeBlock reads the caller's settings through this pointer.
    if (shown) GlobalUnlock(pd->hDevMode);
    if (!mode || !names) {
      if (mode) GlobalFree(mode);
      if (names) GlobalFree(names);
      return fail(CDERR_MEMALLOCFAILURE);
    }
    NyxPrintDlgResponder answer;
    {
      // The responder is copied under the mutex and called after its release, so it can itself
      // call NyxTest_SetPrintDlgResponder without deadlocking.
      std::lock_guard<std::mutex> lock(g_dlgMu);
      answer = responder();
    }
    // The responder works on a copy; the caller's record and blocks aren't replaced unless
    // everything succeeds.
    PRINTDLGA shownRecord = *pd;
    shownRecord.hDevMode = mode;
    shownRecord.hDevNames = names;
    std::string chosen = printer->name;
    BOOL ok = answer ? answer(&shownRecord, chosen) : FALSE;
    // For the same printer the blocks are kept, with any edits the responder made in them. Another
    // printer gets fresh blocks from its own settings, and those edits are dropped.
    if (ok && chosen != printer->name) {
      GDI_LOCK;
      printer = gdi::findPrinter(chosen);
      if (printer) {
        GlobalFree(mode);
        GlobalFree(names);
        mode = devModeBlock(*printer, nullptr);
        names = devNamesBlock(*printer);
      }
    }
    // An unknown chosen name leaves printer empty while the old blocks are still held, so they are
    // freed here.
    if (!ok || !printer || !mode || !names) {
      if (mode) GlobalFree(mode);
      if (names) GlobalFree(names);
      return ok ? fail(PDERR_PRINTERNOTFOUND) : FALSE;
    }
    // The dialog's copy replaces the caller's blocks.
    if (pd->hDevMode) GlobalFree(pd->hDevMode);
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    // Puts our handles back in case the responder changed these fields or the blocks were rebuilt.
    shownRecord.hDevMode = mode;
    shownRecord.hDevNames = names;
    *pd = shownRecord;
  } else {
    GDI_LOCK;
    pd->hDevMode = devModeBlock(*printer, nullptr);
    pd->hDevNames = devNamesBlock(*printer);
    if (!pd->hDevMode || !pd->hDevNames) return fail(CDERR_MEMALLOCFAILURE);
  }
  // Flags are read after the copy back, so a responder's change to them counts here.
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd->hDevMode));
    // PD_RETURNDC wins when both flags are set.
    pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCA(printer->driver.c_str(), printer->name.c_str(), nullptr, dm)
                                        : CreateICA(printer->driver.c_str(), printer->name.c_str(), nullptr, dm);
    GlobalUnlock(pd->hDevMode);
    if (!pd->hDC) return fail(PDERR_CREATEICFAILURE);
  }
  return TRUE;
}
