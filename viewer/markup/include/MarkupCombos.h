// Owner-drawn combo boxes of the markup property dialogs: colour entries
// with a swatch or a small picture, and line styles, line widths and arrow
// styles drawn as pictures by item index.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

// One entry of an owner-drawn colour list: a colour (-1 when none), a
// picture it owns, and a name of at most 79 characters. The dialog that
// makes entries owns and deletes them; combo items point at them.
class CColorLayer {
 public:
  CColorLayer() = default;
  CColorLayer(int color, LPCSTR name, HBITMAP bitmap = nullptr);
  virtual ~CColorLayer();
  CColorLayer(const CColorLayer&) = delete;
  CColorLayer& operator=(const CColorLayer&) = delete;

  int m_nColor = -1;
  HBITMAP m_hBitmap = nullptr;
  char m_szName[80] = {};
};

// The colour entries a dialog made for its owner-drawn lists.
using CColorEntries = std::vector<std::unique_ptr<CColorLayer>>;

// The 16 by 15 pictures of the special colour entries, by x offset in the
// strip: 0 line colour, 16 by layer, 32 hidden, 48 no fill, 64 solid fill,
// 80 transparent fill, 96 custom colour. The caller owns the bitmap.
HBITMAP LoadMarkupColorPicture(int xOffset);

// A new entry kept in entries, with the picture at that x offset when one is
// given (picture >= 0).
CColorLayer* MakeColorEntry(CColorEntries& entries, int color, LPCSTR name, int picture = -1);

// Items hold CColorLayer pointers as item data.
class CColorComboBox : public CComboBox {
 public:
  // Adds an item showing the entry (its name as the item text).
  int AddEntry(CColorLayer* entry);
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};

// Items 0-4: solid, dash, dot, dash-dot, dash-dot-dot; 5 a row of arcs
// (cloud); 6 a zigzag (triangles).
class CLineStyleComboBox : public CComboBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};

// Items 0-4: bars 1-5 pixels high; 5 the text "Customize".
class CLineWidthComboBox : public CComboBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};

// Items 0-3: no arrow, arrow at the end, at the start, at both ends.
class CArrowStyleComboBox : public CComboBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};
