// A drawing-information plug-in for the tests: GET_ENTITY_INFO writes what
// it was called with (the file, whether a window came, the range, the
// output's folder) into the output file; "(empty)" as the file writes nothing.
#include <windows.h>

#include <cstdio>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int WINAPI GET_ENTITY_INFO(LPCSTR file, HWND window,
                                                                             const void* range, LPCSTR output) {
  if (!output || (file && std::strcmp(file, "(empty)") == 0)) return 0;
  std::FILE* f = std::fopen(output, "wb");
  if (!f) return 1;
  const double* r = static_cast<const double*>(range);
  const char* slash = std::strrchr(output, '/');
  std::fprintf(f, "file=%s window=%d range=%g %g %g %g in=%.*s\n", file ? file : "", window != nullptr,
               r ? r[0] : -1, r ? r[1] : -1, r ? r[3] : -1, r ? r[4] : -1, slash ? int(slash - output) : 0, output);
  std::fclose(f);
  return 0;
}
