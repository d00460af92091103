// The application's printer settings: the DEVMODE and DEVNAMES global
// handles of the application object, bound by address so that the object
// follows when the application replaces them.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CPrintUtils {
 public:
  CPrintUtils(HGLOBAL* phDevMode, HGLOBAL* phDevNames) : m_phDevMode(phDevMode), m_phDevNames(phDevNames) {}
  // DMORIENT_PORTRAIT (1) or DMORIENT_LANDSCAPE (2); 0 without settings.
  int GetPrinterOrientation();
  // The setters make the settings of the default printer first when there
  // are none; FALSE for a value out of range or without a printer.
  BOOL SetPrinterOrientation(int orientation);
  BOOL SetPrinterNumCopies(int copies);
  BOOL SetPrinterPaperSize(int paperSize);
  BOOL SetPrinterPaperTray(int tray);
  // Makes the named printer the application's printer, with its default
  // settings; FALSE (nothing changed) when there is no such printer.
  BOOL SetPrinterDevice(LPCSTR name);

 private:
  // The DEVMODE, locked; null when there is none and no printer to ask.
  struct _devicemodeA* Lock(bool create);
  void Unlock();
  // Sets one field (bit of dmFields) of the settings, made when missing.
  BOOL Change(DWORD field, void (*apply)(struct _devicemodeA*, int), int value);
  HGLOBAL* m_phDevMode;
  HGLOBAL* m_phDevNames;
};
