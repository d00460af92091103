/*
 * Chooses an icon code for a document kind and format name, and draws the picture of a code with
 * GDI calls. The two halves meet only in the code: IconForFormat looks it up in one table, and
 * LoadIconBitmap finds its shape and colour in another. Drawing goes into a 64 by 64 memory
 * bitmap, with small helper objects that select a pen or brush and put the previous one back.
 * Nothing is kept between calls, so each call draws a new bitmap that the caller must delete.
 */
#include "icons.h"

#include <cstring>

namespace thumb {

namespace {

struct IconRow {
  int kind;
  const char* prefix;
  uint32_t code;
};

// Searched in this order; the first row of the kind whose text begins the
// format name wins.
const IconRow kIconTable[] = {
    {5, "*", 509},
    {4, "*", 508},
    {3, "*", 507},
    {6, "*", 506},
    {-2, "*", 511},
    {-1, "*", 510},
    {5, "Word for Windows", 514},
    {5, "WordPerfect", 516},
    {5, "Ami Pro", 517},
    {5, "Microsoft Write", 515},
    {5, "*", 518},
    {5, "ASCII Text", 519},
    {5, "Unknown Format", 520},
    {4, "Microsoft Excel", 505},
    {4, "Lotus-123", 513},
    {4, "Quattro", 512},
};

enum class Shape { Page, Sheet, Cylinder, Box, Folder, ParentFolder, Question };

// The colour fills the band of Page, Sheet and Question, but the whole body of Cylinder and Box.
// The two folder shapes ignore it and are drawn in a fixed yellow.
struct Picture {
  uint32_t code;
  Shape shape;
  COLORREF band;  // the strip across the top of a page
};

const Picture kPictures[] = {
    {505, Shape::Sheet, RGB(0, 128, 0)},     {506, Shape::Box, RGB(128, 128, 0)},
    {507, Shape::Cylinder, RGB(0, 0, 128)},  {508, Shape::Sheet, RGB(0, 128, 128)},
    {509, Shape::Page, RGB(0, 0, 255)},      {510, Shape::Folder, RGB(255, 255, 0)},
    {511, Shape::ParentFolder, RGB(255, 255, 0)}, {512, Shape::Sheet, RGB(128, 0, 128)},
    {513, Shape::Sheet, RGB(0, 0, 255)},     {514, Shape::Page, RGB(0, 0, 128)},
    {515, Shape::Page, RGB(0, 128, 128)},    {516, Shape::Page, RGB(128, 0, 0)},
    {517, Shape::Page, RGB(128, 128, 0)},    {518, Shape::Question, RGB(0, 128, 0)},
    {519, Shape::Page, RGB(128, 128, 128)},  {520, Shape::Question, RGB(128, 128, 128)},
};

// The sixteen colours of the pictures.
const RGBQUAD kColours[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0}, {128, 0, 0, 0},     {128, 0, 128, 0},
    {128, 128, 0, 0},   {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

// Selects a pen for the life of the object. The members are initialised in the order they are
// declared, so pen_ must stay before old_.
class Pen {
 public:
  Pen(HDC dc, COLORREF c, int width = 1) : dc_(dc), pen_(CreatePen(PS_SOLID, width, c)), old_(SelectObject(dc, pen_)) {}
  ~Pen() {
    // The old pen goes back first, since GDI does not delete a pen that is still selected. Objects
    // in one scope end in reverse order, so each restores what it found.
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

class Brush {
 public:
  Brush(HDC dc, COLORREF c) : dc_(dc), brush_(CreateSolidBrush(c)), old_(SelectObject(dc, brush_)) {}
  ~Brush() {
    SelectObject(dc_, old_);
    DeleteObject(brush_);
  }

 private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

constexpr COLORREF kInk = RGB(0, 0, 0), kPaper = RGB(255, 255, 255), kShade = RGB(128, 128, 128);

// A sheet of paper with a folded corner and a coloured band at the top.
void DrawPage(HDC dc, COLORREF band) {
  Pen pen(dc, kInk);
  Brush paper(dc, kPaper);
  POINT outline[] = {{12, 4}, {42, 4}, {52, 14}, {52, 60}, {12, 60}};
  Polygon(dc, outline, 5);
  POINT fold[] = {{42, 4}, {42, 14}, {52, 14}};
  Polyline(dc, fold, 3);
  Brush strip(dc, band);
  // GDI leaves out the right and bottom edges, so the band covers x 16 to 47 and y 16 to 21.
  Rectangle(dc, 16, 16, 48, 22);
}

void DrawLines(HDC dc) {
  Pen pen(dc, kShade);
  // Five lines, at y 28, 34, 40, 46 and 52; the last stops at x 36 like the end of a paragraph.
  for (int y = 28; y <= 52; y += 6) {
    MoveToEx(dc, 18, y, nullptr);
    LineTo(dc, y == 52 ? 36 : 46, y);
  }
}

void DrawGrid(HDC dc) {
  Pen pen(dc, kShade);
  // Six horizontal lines from y 26 to 56 and five vertical ones from x 16 to 48 make cells 8 wide
  // and 6 high.
  for (int y = 26; y <= 56; y += 6) {
    MoveToEx(dc, 16, y, nullptr);
    LineTo(dc, 48, y);
  }
  for (int x = 16; x <= 48; x += 8) {
    MoveToEx(dc, x, 26, nullptr);
    LineTo(dc, x, 56);
  }
}

void DrawFolder(HDC dc, bool parent) {
  {
    Pen pen(dc, kInk);
    Brush body(dc, RGB(255, 255, 0));
    POINT outline[] = {{4, 14}, {24, 14}, {30, 20}, {60, 20}, {60, 54}, {4, 54}};
    Polygon(dc, outline, 6);
    MoveToEx(dc, 4, 24, nullptr);
    LineTo(dc, 60, 24);
  }
  if (parent) {
    // An arrow pointing up and back.
    Pen pen(dc, kInk, 3);
    MoveToEx(dc, 44, 46, nullptr);
    LineTo(dc, 24, 46);
    LineTo(dc, 24, 32);
    MoveToEx(dc, 18, 38, nullptr);
    LineTo(dc, 24, 32);
    LineTo(dc, 30, 38);
  }
}

void DrawCylinder(HDC dc, COLORREF colour) {
  Pen pen(dc, kInk);
  Brush body(dc, colour);
  Rectangle(dc, 12, 14, 53, 52);
  Ellipse(dc, 12, 44, 53, 60);
  Pen edge(dc, colour);
  MoveToEx(dc, 13, 50, nullptr);
  LineTo(dc, 52, 50);
  Pen ink(dc, kInk);
  Brush top(dc, RGB(0, 255, 255));
  // Drawn last so that its fill covers the straight top edge of the rectangle.
  Ellipse(dc, 12, 6, 53, 22);
}

void DrawBox(HDC dc, COLORREF colour) {
  Pen pen(dc, kInk);
  {
    Brush body(dc, colour);
    Rectangle(dc, 8, 18, 56, 58);
  }
  Brush lid(dc, RGB(192, 192, 192));
  Rectangle(dc, 6, 10, 58, 20);
  Brush clasp(dc, kPaper);
  // Six small plates from y 22 to 52, each 4 high with a gap of 2, all inside the body that ends
  // at 58.
  for (int y = 22; y < 56; y += 6) Rectangle(dc, 29, y, 35, y + 4);
}

void DrawQuestion(HDC dc) {
  Pen pen(dc, kInk, 4);
  Arc(dc, 22, 24, 42, 42, 22, 33, 42, 38);
  MoveToEx(dc, 38, 39, nullptr);
  LineTo(dc, 32, 44);
  LineTo(dc, 32, 49);
  Brush dot(dc, kInk);
  Ellipse(dc, 30, 53, 35, 58);
}

}  // namespace

uint32_t IconForFormat(int kind, const char* formatName) {
  if (!formatName) return 0;
  // The asterisk is compared as an ordinary character, and case matters. Kind 4 with "Microsoft
  // Excel 5" passes over the asterisk row and stops at 505; a name that no row of its kind begins
  // gives 0.
  for (const IconRow& row : kIconTable)
    if (row.kind == kind && std::strncmp(formatName, row.prefix, std::strlen(row.prefix)) == 0) return row.code;
  return 0;
}

HBITMAP LoadIconBitmap(uint32_t code) {
  const Picture* pic = nullptr;
  for (const Picture& p : kPictures)
    if (p.code == code) pic = &p;
  if (!pic) return nullptr;
  // BITMAPINFO has room for one colour only, so the buffer adds space for all 16: 40 bytes of
  // header and 64 of colours.
  char info[sizeof(BITMAPINFOHEADER) + sizeof kColours] = {};
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info);
  bmi->bmiHeader = {sizeof(BITMAPINFOHEADER), 64, 64, 1, 4, BI_RGB, 0, 0, 0, 16, 0};
  // The table entries are in the order blue, green, red, so {0, 0, 128, 0} is dark red. GDI maps a
  // colour that is not among them to the nearest one, so new pictures should keep to these
  // sixteen.
  std::memcpy(bmi->bmiColors, kColours, sizeof kColours);
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) {
    DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 64, 64};
  HBRUSH back = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &all, back);
  DeleteObject(back);
  switch (pic->shape) {
    case Shape::Page:
      DrawPage(dc, pic->band);
      DrawLines(dc);
      break;
    case Shape::Sheet:
      DrawPage(dc, pic->band);
      DrawGrid(dc);
      break;
    case Shape::Question:
      DrawPage(dc, pic->band);
      DrawQuestion(dc);
      break;
    case Shape::Cylinder:
      DrawCylinder(dc, pic->band);
      break;
    case Shape::Box:
      DrawBox(dc, pic->band);
      break;
    case Shape::Folder:
    case Shape::ParentFolder:
      DrawFolder(dc, pic->shape == Shape::ParentFolder);
      break;
  }
  // The bitmap must leave the memory DC before it is handed out, as it cannot be selected into
  // another DC until then.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

}  // namespace thumb
