// The data section shared by every process of the program: a named mapping
// that lives as long as one of them runs.
#include <NyxApp.h>

NyxSharedSection* NyxGetSharedSection() {
  static NyxSharedSection* section = [] {
    HANDLE h = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(NyxSharedSection),
                                    "nyxwin.Shared");
    if (!h) return static_cast<NyxSharedSection*>(nullptr);
    // The handle stays open for the life of the process, as the section does.
    return static_cast<NyxSharedSection*>(::MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(NyxSharedSection)));
  }();
  return section;
}
