// A drawing add-in for the tests: each procedure appends what it was given
// (procedure, document, whether an engine window came, the request's six
// numbers or "null", the entity name or "null") as one line to the file
// named by NYX_ADDIN_LOG. The library is loaded and freed around each call.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

int Log(const char* procedure, LPCSTR document, HWND engine, const double* request, LPCSTR entity) {
  const char* path = std::getenv("NYX_ADDIN_LOG");
  FILE* f = path ? std::fopen(path, "a") : nullptr;
  if (!f) return 0;
  std::fprintf(f, "%s|%s|%s|", procedure, document ? document : "null", engine ? "engine" : "none");
  if (request)
    std::fprintf(f, "%g %g %g %g %g %g", request[0], request[1], request[2], request[3], request[4], request[5]);
  else
    std::fprintf(f, "null");
  std::fprintf(f, "|%s\n", entity ? entity : "null");
  std::fclose(f);
  return 1;
}

}  // namespace

extern "C" {

int WINAPI GET_BLOCK_ATTRIBUTE(LPCSTR document, HWND engine, const double* request, LPCSTR entity) {
  return Log("GET_BLOCK_ATTRIBUTE", document, engine, request, entity);
}

int WINAPI GET_ENTITY_INFO(LPCSTR document, HWND engine, const double* request, LPCSTR entity) {
  return Log("GET_ENTITY_INFO", document, engine, request, entity);
}

int WINAPI LIST_ENTITIES(LPCSTR document, HWND engine, const double* request, LPCSTR entity) {
  return Log("LIST_ENTITIES", document, engine, request, entity);
}

}  // extern "C"
