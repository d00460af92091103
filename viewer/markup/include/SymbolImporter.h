// Turning files into symbols of an open symbol library: one symbol per page
// of a raster file, per cell of a cell library, and the drawing plus one per
// block of other vector files, each with a small bitmap preview and, for
// symbols of a group, a metafile picture rendered by a hidden engine window.
#pragma once

#include <SymbolLibFile.h>
#include <ctlbase/panobservers.h>
#include <windows.h>

#include <string>
#include <vector>

struct PAN_BLOCK;

class CSymbolImporter {
 public:
  // The observer is asked during long work; a cancel stops it.
  CSymbolImporter(HWND control, CSymbolLibFile* library, IProcessObserver* observer = nullptr)
      : m_hControl(control), m_pLibrary(library), m_pObserver(observer) {}

  // 1 when the file was processed (single symbols may have failed), 0 for an
  // empty path or without a library, -1 for a file type that gives no
  // symbols. A symbol or group given by name is imported anew: the old ones
  // stay until the new ones are stored, and stay whole when that fails.
  int ImportFile(const std::string& path, const std::string& name, const std::string& description,
                 const std::u16string& storage, const std::u16string& group);
  int ImportFile(const char* path, const char* name, const char* description, const char* storage,
                 const char* group);
  // Imports the symbol's source again under its storage name and group.
  bool ReimportSymbol(const SymInfoRecord& record, const std::u16string& storage);
  // Imports again every symbol and group whose source file changed.
  bool RefreshChanged();
  // No symbol's source file changed since it was imported.
  bool AllSourcesCurrent();
  // The symbol's source file is there and changed since it was imported.
  static bool SourceChanged(const SymInfoRecord& record);

  bool AddSymbolFromControl(SymInfoRecord& record, std::u16string& storage);
  // The current page fitted into the box as a packed bitmap.
  bool RenderBitmap(SIZE box, std::vector<BYTE>& bytes);
  // The current page fitted into the box as a metafile; null when it cannot.
  HMETAFILE RenderMetafile(SIZE box);
  int GetPageCount();
  void GetBlocks(std::vector<PAN_BLOCK>& blocks);

 private:
  bool Stop() { return m_pObserver && m_pObserver->IsCancelled(); }
  // The page rectangle and the fitted size.
  void FitPage(SIZE box, double range[4], int& width, int& height);

  HWND m_hControl;
  CSymbolLibFile* m_pLibrary;
  IProcessObserver* m_pObserver;
};
