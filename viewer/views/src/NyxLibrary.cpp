// Libraries loaded by name, from the program's folder only.
#include <NyxLibrary.h>
#include <baseio.h>

// Reduces a name to its last path part and loads it from the program's folder, so "x/foo.dll"
// becomes "foo.dll". The folder must end in a separator, as none is added.
CString NyxProgramLibraryPath(LPCSTR name) {
  CString n(name ? name : "");
  n.Trim();
  int slash = std::max(n.ReverseFind('/'), n.ReverseFind('\\'));
  if (slash >= 0) n = n.Mid(slash + 1);
  if (n.IsEmpty() || n == "." || n == "..") return CString();
  char folder[MAX_PATH] = {};
  if (!PANGetBinDir(folder)) return CString();
  return CString(folder) + n;
}

HMODULE NyxLoadProgramLibrary(LPCSTR name) {
  CString path = NyxProgramLibraryPath(name);
  return path.IsEmpty() ? nullptr : ::LoadLibraryA(path);
}
