// Symbol-library requests from Java and the processor that performs them on
// the libraries (".smb") of the server's symbol folder: create a library
// from files, change a library's header, delete a library.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "SymbolLibFile.h"
#include "viewcore/mbstring.h"

class DOLVContext;

namespace quor {

struct SymbolLibRequest {
  enum { kCreate = 0, kUpdate = 1, kDelete = 3 };
  int32_t nAction = -1;
  SymLibHeader header{};
  MBString strEditLibrary;
  std::vector<MBString> files;
};

class CSymbolLibProcessor {
 public:
  CSymbolLibProcessor(DOLVContext* context, std::string folder) : m_pContext(context), m_strFolder(std::move(folder)) {}

  // Performs the request's action; false for an unknown action or when the
  // operation fails.
  bool Process(const SymbolLibRequest& request);

  // folder / name "." extension, with a '/' between when the folder ends in
  // no separator.
  std::string MakePath(const std::string& name, const char* extension) const;
  // The path of the library whose header name is the name; empty when none.
  std::string FindLibrary(const std::string& name);
  // Where a create made its library (empty before or when it failed).
  const std::string& GetCreatedPath() const { return m_strCreated; }

  // The clock that names new libraries (seconds); tests set their own.
  static time_t (*s_clock)();

 private:
  bool Create(const SymbolLibRequest& request);
  bool Update(const SymbolLibRequest& request);
  bool Delete(const SymbolLibRequest& request);

  DOLVContext* m_pContext;
  CSymbolLibFile m_file;
  std::string m_strFolder;
  std::string m_strCreated;
};

}  // namespace quor
