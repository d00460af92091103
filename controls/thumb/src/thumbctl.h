// The control instance behind each thumbnail window and its operations,
// grouped by concern over the source files of the library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <wingdi.h>

#include "thumb.h"
#include "thumbnail.h"

namespace thumb {

class CThumbDatabase;
class CDOLVControl;

// Item states.
enum : uint8_t { kPlain = 0, kToClear = 1, kSelected = 2, kActivated = 3 };
inline bool IsSelected(uint8_t s) { return s == kSelected || s == kActivated; }

// One of the sixteen icon pictures.
struct IconImage {
  uint32_t code;
  HGLOBAL image;
};

class CThumbCtl {
 public:
  CThumbCtl();
  ~CThumbCtl();
  CThumbCtl(const CThumbCtl&) = delete;
  CThumbCtl& operator=(const CThumbCtl&) = delete;

  // ---- Fields (in the order of the instance record) ----
  CThumbDatabase* database = nullptr;
  HWND window = nullptr;
  HWND notifyWindow = nullptr;
  uint32_t style = 0xC0;
  uint32_t userWord = 1;
  HWND scrollBar = nullptr;
  COLORREF background = 0xC0C0C0;
  COLORREF cellFill = 0xC0C0C0;
  COLORREF textColour = 0x000000, captionBack = 0xC0C0C0, selTextColour = 0xFFFFFF, selCaptionBack = 0x000000;
  int32_t count = 0;
  std::vector<uint8_t> states;
  int32_t current = 0;
  int32_t columns = 0, visibleRows = 0, totalRows = 0, usedColumns = 0;
  int32_t position = 0, maxPosition = 1;  // quarter rows
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t imageWidth = 64, imageHeight = 64;
  int32_t hMargin = 5, vMargin = 5;
  int32_t captionGap = 5;
  int32_t frameWidth = 2;
  bool frameSpansCell = false;
  bool frameShown = true;
  int32_t vSpacing = 10, hSpacing = 10;
  LOGFONTA font{};
  HFONT fontHandle = nullptr;
  int32_t details = 2;
  int32_t unitsPerQuarter = 0;
  bool extendWithShift = true;
  std::string folderPath;
  std::string cataloguePath;
  CDOLVControl* engine = nullptr;
  std::vector<IconImage> icons;
  bool stop = false;
  // The item whose images THUMB_CTLM_GETITEM last handed out.
  CThumbnail heldItem;

  // ---- Library (library.cpp) ----
  LRESULT Dispatch(UINT msg, WPARAM w, LPARAM l);
  LRESULT Notify(UINT code, WPARAM w, LPARAM l);
  // Frees the database, the engine window, the icons and the font.
  void Release();

  // ---- Database and catalogue (catalogue.cpp) ----
  LRESULT ShowFolder(WPARAM flags, const char* path, bool retry, int depth = 0);
  LRESULT SetCatalogue(const char* path);
  LRESULT GetFolderCount(int32_t* out);
  LRESULT GetFolderEntry(int section, THUMB_FolderEntry* entry);
  LRESULT SortItems(WPARAM w);
  bool HasCatalogueID(const std::string& folder);
  bool NewCatalogueID(const std::string& folder);
  void RemoveCatalogueEntry(const std::string& folder);
  std::string GetDatabasePath(const std::string& folder);
  void GrowStates();

  // ---- Images (imaging.cpp) ----
  // Creates the hidden engine window on first need; throws CDOLVException*.
  void EnsureEngine();
  void ReleaseEngine();
  // The image that stands for an icon code (loaded on first need), or null.
  HGLOBAL IconImageOf(uint32_t code);
  // The INI path the image maker adjusts: this process's entry.
  std::string ProfilePath() const;

  // ---- Layout, painting and properties (layout.cpp) ----
  int RowPitch() const { return cellHeight + vSpacing; }
  int ColPitch() const { return cellWidth + hSpacing; }
  void MakeFont();
  void ComputeCellSize();
  void Layout(const RECT* rect = nullptr);
  POINT GetCellOrigin(int n) const;  // 1-based item
  RECT CellRect(int index) const;    // 0-based item
  void Paint(const RECT& rect);
  void VScroll(int request, int thumb);
  LRESULT SetProperty(int index, LPARAM l);
  LRESULT GetProperty(int index, LPARAM l);
  LRESULT SetColour(WPARAM w, const COLORREF* c);
  int TwipsFactor(bool* other = nullptr) const;
  LRESULT CoordinateMessage(UINT msg, WPARAM w, LPARAM l);
  void Resize(int width, int height);

  // ---- Selection, mouse and keyboard (selection.cpp) ----
  int HitTest(int x, int y) const;  // 1-based item or 0
  void InvalidateCell(int index, bool erase);
  void OnLButtonDown(WPARAM keys, int x, int y);
  void OnLButtonUp();
  void OnLButtonDblClk(int x, int y);
  void OnKeyDown(WPARAM key);
  LRESULT GetSelRanges(THUMB_SelRanges* out);
  LRESULT SelectRange(WPARAM w, const THUMB_RangeRequest* range);
  int SelectedCount() const;

  // ---- Scan (scan.cpp) ----
  LRESULT Refresh(WPARAM w, LPARAM l);
  // Stats the path and fills full path, folder flag, name and size; false when
  // the path cannot be examined.
  bool FillFileFacts(std::string& path, CThumbnail& item);
};

// The control of a window (null while it has none).
CThumbCtl* FromWindow(HWND hwnd);

}  // namespace thumb
