// The application's printer settings.
#include <printutils.h>
#include <winspool.h>

#include <cstring>

DEVMODEA* CPrintUtils::Lock(bool create) {
  if (!m_phDevMode) return nullptr;
  if (!*m_phDevMode && create) {
    char name[CCHDEVICENAME + 64] = {};
    DWORD size = sizeof name;
    if (!GetDefaultPrinterA(name, &size)) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    if (!h) return nullptr;
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(h));
    dm->dmSize = sizeof(DEVMODEA);
    dm->dmSpecVersion = DM_SPECVERSION;
    if (DocumentPropertiesA(nullptr, nullptr, name, dm, nullptr, DM_OUT_BUFFER) < 0) {
      GlobalUnlock(h);
      GlobalFree(h);
      return nullptr;
    }
    GlobalUnlock(h);
    *m_phDevMode = h;
  }
  return *m_phDevMode ? static_cast<DEVMODEA*>(GlobalLock(*m_phDevMode)) : nullptr;
}

void CPrintUtils::Unlock() { GlobalUnlock(*m_phDevMode); }

int CPrintUtils::GetPrinterOrientation() {
  DEVMODEA* dm = Lock(false);
  if (!dm) return 0;
  int o = (dm->dmFields & DM_ORIENTATION) ? dm->dmOrientation : DMORIENT_PORTRAIT;
  Unlock();
  return o;
}

BOOL CPrintUtils::Change(DWORD field, void (*apply)(DEVMODEA*, int), int value) {
  DEVMODEA* dm = Lock(true);
  if (!dm) return FALSE;
  apply(dm, value);
  dm->dmFields |= field;
  Unlock();
  return TRUE;
}

BOOL CPrintUtils::SetPrinterOrientation(int orientation) {
  if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE) return FALSE;
  return Change(DM_ORIENTATION, [](DEVMODEA* dm, int v) { dm->dmOrientation = (short)v; }, orientation);
}

BOOL CPrintUtils::SetPrinterNumCopies(int copies) {
  if (copies < 1 || copies > 0x7FFF) return FALSE;
  return Change(DM_COPIES, [](DEVMODEA* dm, int v) { dm->dmCopies = (short)v; }, copies);
}

BOOL CPrintUtils::SetPrinterPaperSize(int paperSize) {
  if (paperSize < 1 || paperSize > 0x7FFF) return FALSE;
  return Change(DM_PAPERSIZE, [](DEVMODEA* dm, int v) { dm->dmPaperSize = (short)v; }, paperSize);
}

BOOL CPrintUtils::SetPrinterPaperTray(int tray) {
  if (tray < 1 || tray > 0x7FFF) return FALSE;
  return Change(DM_DEFAULTSOURCE, [](DEVMODEA* dm, int v) { dm->dmDefaultSource = (short)v; }, tray);
}

BOOL CPrintUtils::SetPrinterDevice(LPCSTR name) {
  if (!name || !*name || !m_phDevMode || !m_phDevNames) return FALSE;
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<LPSTR>(name), &printer, nullptr)) return FALSE;
  HGLOBAL mode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  bool filled = false;
  if (auto* dm = mode ? static_cast<DEVMODEA*>(GlobalLock(mode)) : nullptr) {
    dm->dmSize = sizeof(DEVMODEA);
    dm->dmSpecVersion = DM_SPECVERSION;
    filled = DocumentPropertiesA(nullptr, printer, const_cast<LPSTR>(name), dm, nullptr, DM_OUT_BUFFER) >= 0;
    GlobalUnlock(mode);
  }
  ClosePrinter(printer);
  // The names record: four 16-bit character offsets (driver, device,
  // output, default flag), then the texts.
  const size_t length = std::strlen(name);
  const size_t header = 4 * sizeof(WORD);
  HGLOBAL names = filled && header + length + 3 <= 0xFFFF ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header + length + 3) : nullptr;
  auto* bytes = names ? static_cast<BYTE*>(GlobalLock(names)) : nullptr;
  if (!bytes) {
    if (names) GlobalFree(names);
    if (mode) GlobalFree(mode);
    return FALSE;
  }
  WORD offsets[4] = {WORD(header), WORD(header + 1), WORD(header + 2 + length), 0};
  std::memcpy(bytes, offsets, sizeof offsets);
  std::memcpy(bytes + header + 1, name, length);
  GlobalUnlock(names);
  if (*m_phDevMode) GlobalFree(*m_phDevMode);
  if (*m_phDevNames) GlobalFree(*m_phDevNames);
  *m_phDevMode = mode;
  *m_phDevNames = names;
  return TRUE;
}
