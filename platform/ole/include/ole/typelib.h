// Reading a type library file (the MSFT format): its identity, version,
// locale, system kind, name and help file.
#pragma once

#include <string>

#include "register.h"

namespace ole {

struct TypeLibFile {
  TypeLibInfo info;       // libid, major, minor, lcid, helpString (else the name), path
  SYSKIND syskind = SYS_WIN32;
  std::string name;       // the library's name
  std::string helpFile;   // empty when none
};

// S_OK, TYPE_E_CANTLOADLIBRARY for a file that cannot be read, or
// TYPE_E_INVDATAREAD for one that is not a type library or is cut short.
HRESULT ReadTypeLibFile(const std::string& path, TypeLibFile& out);

}  // namespace ole

#ifndef TYPE_E_CANTLOADLIBRARY
#define TYPE_E_CANTLOADLIBRARY OLE_HR(0x80029C4AL)
#endif
#ifndef TYPE_E_INVDATAREAD
#define TYPE_E_INVDATAREAD OLE_HR(0x80028018L)
#endif
