// The user resource locator of an engine control: an optional library named
// by [Options] RESLOCATEDLL of the application's profile that resolves the
// resources a document references.
#pragma once

#include <string>

#include <ctlbase.h>

// Entry point the locator library exports.
#define RESLOCATE_ENTRY "ResLocateResolve"

class CUserResLocate {
 public:
  explicit CUserResLocate(LPCSTR profileName);
  ~CUserResLocate();
  CUserResLocate(const CUserResLocate&) = delete;
  CUserResLocate& operator=(const CUserResLocate&) = delete;

  // True when the library and its entry point were found.
  BOOL IsLoaded() const { return m_pfnResolve != nullptr; }
  // Makes path the current document and returns the open request that
  // carries it with the locator's resolver. Null when the path does not fit
  // the request.
  const zeph::PAN_CtlSetFile* PrepareFile(LPCSTR path);
  const std::string& GetCurrentFile() const { return m_strFile; }

 private:
  HMODULE m_hLib = nullptr;
  PAN_RESOLVEPROC m_pfnResolve = nullptr;
  std::string m_strFile;
  zeph::PAN_CtlSetFile m_request{};
};
