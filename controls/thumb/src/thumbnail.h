// One thumbnail (a file or folder of the shown folder), the cache object it
// derives from and the item cache of a database.
#pragma once

#include <ctime>
#include <string>

#include <afx.h>
#include <afxcoll.h>
#include <ctlbase/panrecords.h>

#include "thumb.h"

namespace thumb {

class CThumbCtl;
class CDOLVControl;

// Image sizes: slot 0 for images up to 32 pixels, 1 for 33 to 64, 2 above.
constexpr int kImageSlots = 3;
constexpr int kSlotSizes[kImageSlots] = {32, 64, 128};

// Packed last-write date and time (local time; a negative time counts as 0).
uint32_t PackDateWord(time_t t);
uint32_t PackTimeWord(time_t t);

// Copies a global memory block into a new movable shareable block (null for null).
HGLOBAL CopyGlobal(HGLOBAL h);

// An object the item cache can hold.
class CCacheObject : public CObject {
 public:
  virtual CCacheObject* Clone() const = 0;
  virtual CString GetKey() const = 0;
};

class CThumbnail : public CCacheObject {
 public:
  uint32_t typeKey = 0;        // sort key 3; stored, never assigned here
  std::string name;            // ".." for the parent folder
  uint32_t date = 0;           // PackDateWord of the last write
  uint32_t time = 0;           // PackTimeWord of the last write
  uint32_t size = 0;
  uint32_t folder = 0;         // 1 for a folder
  PAN_CtlFileInfo fileInfo{};  // as the engine gave it; zero otherwise
  std::string path;
  std::string text;            // third text, kept through storage
  std::string codePage;        // decimal; empty or "0": the system code page
  HGLOBAL images[kImageSlots] = {};
  uint16_t mask = 0;           // bit n: images[n] was made
  uint32_t icon = 0;           // resource bitmap standing for the file, or 0
  char key[20] = {};

  CThumbnail() = default;
  ~CThumbnail() override;

  // Clears everything but the folder flag and the type key; frees the images.
  void Reset();
  void FreeImages();
  CCacheObject* Clone() const override;
  CString GetKey() const override;
  // The record handed to the host; the image handles stay this item's.
  void ToItemInfo(THUMB_ItemInfo& info) const;

  // Makes the images of the size the control shows when the file changed or
  // lacks them (1: up to date or made; 0: no images for this file). Engine
  // errors throw CDOLVException*.
  int MakeImages(int width, int height, CDOLVControl* engine, CThumbCtl& ctl);

  // Draws frame, caption and image into the cell; non-zero when an image was drawn.
  int DrawCell(HDC dc, const RECT& cell, CThumbCtl& ctl, bool captionSelected, bool frameSelected,
               bool fill) const;
  void DrawFrame(HDC dc, const RECT& cell, const CThumbCtl& ctl, bool selected) const;
  void DrawCaption(HDC dc, const RECT& cell, const CThumbCtl& ctl, bool selected) const;

 private:
  HGLOBAL RenderToDIB(int width, int height, CDOLVControl* engine, const tagPAN_Rect& extents);
};

// String-keyed cache of items with a name and a capacity.
class CCache : public CMapStringToOb {
 public:
  CCache(const char* name, int capacity);
  ~CCache() override;
  // Deletes every cached object and zeroes the counters.
  void Clear();

  CString m_name;
  int m_capacity;
  CObList m_list;
  int m_hits = 0, m_misses = 0, m_adds = 0, m_drops = 0;
};

// The text with A-Z lowered (names compare byte-wise after this).
std::string LowerAscii(std::string s);

// The text of a file-size detail line ("12 Kb", "1 byte", ...).
std::string SizeText(uint32_t size);
// The caption cut to fit width: its first characters and "..." when it is wider.
std::string FitCaption(HDC dc, const std::string& text, int width);

namespace hooks {
// Makes the bitmap an image is rendered into (tests replace it to make that fail).
extern HBITMAP (*CreateImageBitmap)(HDC dc, int width, int height);
}  // namespace hooks

}  // namespace thumb
