// Fixtures of the Java client's test: a Windows metafile page, two EMF page
// parts in blue, and registry values of both kinds under HKCU.
#include <wingdi.h>

#include <cstring>

#include <cstdio>
#include <string>

namespace {

void Text(HDC dc, int x, int y, const char* text, int height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Helvetica");
  HFONT f = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, x, y, text, (int)std::strlen(text));
  // The old font goes back in first, as GDI does not delete a font that is still selected.
  SelectObject(dc, old);
  DeleteObject(f);
}

bool Emf(const std::string& path, const char* text) {
  // With no reference device and no frame, the metafile is sized by the display and by what is
  // drawn.
  HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
  if (!dc) return false;
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT bar{0, 0, 2000, 40};
  FillRect(dc, &bar, blue);
  DeleteObject(blue);
  Text(dc, 100, 200, text, 120);
  // Deleting the handle frees the metafile's memory but leaves the file on disk, which is the
  // fixture.
  return DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

}  // namespace

// The exit code names the step that failed: 2 no folder given, 3 the WMF page, 4 an EMF part, 5
// the registry key.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  HDC wmf = CreateMetaFileA((dir + "/page.wmf").c_str());
  // An anisotropic 1000 by 1000 window lets the player stretch the page to any rectangle.
  SetMapMode(wmf, MM_ANISOTROPIC);
  SetWindowOrgEx(wmf, 0, 0, nullptr);
  SetWindowExtEx(wmf, 1000, 1000, nullptr);
  Rectangle(wmf, 50, 50, 950, 950);
  Text(wmf, 100, 100, "WMF PAGE CONTENT", 60);
  if (!DeleteMetaFile(CloseMetaFile(wmf))) return 3;
  if (!Emf(dir + "/part1.emf", "EMF PART ONE") || !Emf(dir + "/part2.emf", "EMF PART TWO")) return 4;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Nyx\\JniPrint", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 5;
  const char name[] = "Nyx Viewer";
  DWORD count = 7;
  // The size counts the terminating zero, as REG_SZ data should.
  RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name);
  RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  RegCloseKey(key);
  return 0;
}
