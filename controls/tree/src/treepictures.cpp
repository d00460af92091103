// Artwork of the library's pictures, drawn on demand. Transparent parts are
// magenta (RGB 255, 0, 255), which the grid leaves out when it draws them;
// the tab pictures, which the tab strips mask by white, are white there.
#include "treeresources.h"

#include <afxcmn.h>

#include <cstring>

namespace {

// Has two roles: the default background of a Canvas, and the fill value that tells Shape to leave
// the inside unpainted.
const COLORREF kKey = RGB(255, 0, 255);

// Owns a bitmap selected into its own memory DC. Glyph functions take it by reference, because a
// copy would hold the same handles and release them a second time.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF background = kKey) : w_(w), h_(h) {
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would lose the colours.
    HDC screen = ::GetDC(nullptr);
    bmp_ = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    dc_ = ::CreateCompatibleDC(nullptr);
    // The DC's original bitmap is kept so that it can be selected back before the DC is deleted.
    old_ = ::SelectObject(dc_, bmp_);
    Fill(0, 0, w, h, background);
  }
  // Does the cleanup when a function leaves without Take(). After Take() both handles are null and
  // there is no work left.
  ~Canvas() {
    if (dc_) {
      ::SelectObject(dc_, old_);
      ::DeleteDC(dc_);
    }
    if (bmp_) ::DeleteObject(bmp_);
  }
  // Hands the bitmap to the caller, who must delete it. It is deselected first, since a bitmap can
  // be selected into only one DC at a time. No drawing may follow, as the DC is gone.
  HBITMAP Take() {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
    dc_ = nullptr;
    HBITMAP b = bmp_;
    bmp_ = nullptr;
    return b;
  }
  // The right and bottom edges are exclusive: Fill(3, 7, 13, 10) paints columns 3 to 12 and rows 7
  // to 9.
  void Fill(int l, int t, int r, int b, COLORREF c) {
    RECT rc{l, t, r, b};
    ::FillSolidRect(dc_, &rc, c);
  }
  // Draws four strips one pixel thick, all inside the rectangle, so a frame takes no more room
  // than a Fill with the same numbers.
  void Frame(int l, int t, int r, int b, COLORREF c) {
    Fill(l, t, r, t + 1, c);
    Fill(l, b - 1, r, b, c);
    Fill(l, t, l + 1, b, c);
    Fill(r - 1, t, r, b, c);
  }
  // The frame goes on after the fill and covers its outermost pixels, so the visible inside is two
  // pixels smaller each way.
  void Box(int l, int t, int r, int b, COLORREF fill, COLORREF frame) {
    Fill(l, t, r, b, fill);
    Frame(l, t, r, b, frame);
  }
  // LineTo leaves out the end point, so with a one-pixel pen Line(2, 8, 14, 8) colours columns 2
  // to 13.
  void Line(int x1, int y1, int x2, int y2, COLORREF c, int width = 1) {
    HPEN pen = ::CreatePen(PS_SOLID, width, c);
    HGDIOBJ old = ::SelectObject(dc_, pen);
    ::MoveToEx(dc_, x1, y1, nullptr);
    ::LineTo(dc_, x2, y2);
    ::SelectObject(dc_, old);
    ::DeleteObject(pen);
  }
  void Shape(bool ellipse, int l, int t, int r, int b, COLORREF fill, COLORREF frame) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, frame);
    // A fill of kKey selects the hollow stock brush, so whatever was drawn earlier shows through
    // the outline.
    HBRUSH brush = fill == kKey ? (HBRUSH)::GetStockObject(NULL_BRUSH) : ::CreateSolidBrush(fill);
    HGDIOBJ op = ::SelectObject(dc_, pen), ob = ::SelectObject(dc_, brush);
    if (ellipse) ::Ellipse(dc_, l, t, r, b);
    else ::Rectangle(dc_, l, t, r, b);
    ::SelectObject(dc_, op);
    ::SelectObject(dc_, ob);
    ::DeleteObject(pen);
    // The stock brush belongs to the system, so only a brush created here is deleted.
    if (fill != kKey) ::DeleteObject(brush);
  }
  // Polygon joins the last point to the first, so callers list each corner once. Unlike Shape,
  // kKey as fill is painted here as plain magenta.
  void Poly(const POINT* pts, int n, COLORREF fill, COLORREF frame) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, frame);
    HBRUSH brush = ::CreateSolidBrush(fill);
    HGDIOBJ op = ::SelectObject(dc_, pen), ob = ::SelectObject(dc_, brush);
    ::Polygon(dc_, pts, n);
    ::SelectObject(dc_, op);
    ::SelectObject(dc_, ob);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
  }
  void Letter(const char* text, int l, int t, int r, int b, COLORREF c, int height = -10) {
    // A negative height asks for the character height rather than the cell height, which includes
    // internal leading.
    HFONT font = ::CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    HGDIOBJ old = ::SelectObject(dc_, font);
    ::SetBkMode(dc_, TRANSPARENT);
    ::SetTextColor(dc_, c);
    RECT rc{l, t, r, b};
    ::DrawText(dc_, text, (int)strlen(text), &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc_, old);
    ::DeleteObject(font);
  }

 private:
  int w_, h_;
  HBITMAP bmp_;
  HDC dc_;
  HGDIOBJ old_;
};

const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
               kLight = RGB(212, 208, 200), kBlue = RGB(0, 70, 200), kRed = RGB(200, 0, 0), kGreen = RGB(0, 150, 0),
               kYellow = RGB(255, 220, 60), kOrange = RGB(240, 140, 0), kTeal = RGB(0, 140, 140);

// Small glyphs, each drawn into a square at (x, y) of size 16.
void Cube(Canvas& c, int x, int y, COLORREF face, int highlight = -1, COLORREF lid = kWhite) {
  // The three faces meet at (x + 9, y + 7). A highlight of 0, 1 or 2 turns the top, front or side
  // orange in place of its own colour; -1 highlights none.
  POINT top[] = {{x + 2, y + 5}, {x + 7, y + 2}, {x + 14, y + 4}, {x + 9, y + 7}};
  POINT front[] = {{x + 2, y + 5}, {x + 9, y + 7}, {x + 9, y + 14}, {x + 2, y + 12}};
  POINT side[] = {{x + 9, y + 7}, {x + 14, y + 4}, {x + 14, y + 11}, {x + 9, y + 14}};
  c.Poly(top, 4, highlight == 0 ? kOrange : lid, kBlack);
  c.Poly(front, 4, highlight == 1 ? kOrange : face, kBlack);
  c.Poly(side, 4, highlight == 2 ? kOrange : kGrey, kBlack);
}

void Book(Canvas& c, int x, int y, bool open) {
  if (open) {
    c.Box(x + 1, y + 3, x + 8, y + 14, kWhite, kBlue);
    c.Box(x + 8, y + 3, x + 15, y + 14, kWhite, kBlue);
    // Gives three text lines on both pages, at y + 6, y + 9 and y + 12.
    for (int i = 6; i < 13; i += 3) {
      c.Line(x + 3, y + i, x + 7, y + i, kGrey);
      c.Line(x + 10, y + i, x + 14, y + i, kGrey);
    }
  } else {
    c.Box(x + 3, y + 1, x + 13, y + 15, kBlue, kBlack);
    c.Fill(x + 5, y + 1, x + 6, y + 15, RGB(120, 160, 255));
  }
}

void Page(Canvas& c, int x, int y) {
  // The step from (x + 10, y + 1) to (x + 13, y + 4) cuts off the top right corner of the sheet.
  POINT sheet[] = {{x + 3, y + 1}, {x + 10, y + 1}, {x + 13, y + 4}, {x + 13, y + 15}, {x + 3, y + 15}};
  c.Poly(sheet, 5, kWhite, kBlack);
  for (int i = 6; i < 14; i += 2) c.Line(x + 5, y + i, x + 11, y + i, kGrey);
}

void CheckBox(Canvas& c, int kind) {  // 0 empty, 1 ticked, 2 greyed; 16 by 11
  // The box covers columns 2 to 12 and the full 11 rows; the columns beside it keep the key
  // colour.
  c.Box(2, 0, 13, 11, kind == 2 ? kLight : kWhite, kind == 2 ? kGrey : kBlack);
  if (kind == 1) {
    c.Line(4, 5, 6, 8, kBlack, 2);
    c.Line(6, 8, 11, 2, kBlack, 2);
  }
}

// Only the horizontal place can be chosen; the rows are fixed to suit the 15-row sort pictures.
void Triangle(Canvas& c, int x, bool up) {
  POINT p[3];
  if (up) p[0] = {x + 5, 3}, p[1] = {x + 1, 11}, p[2] = {x + 9, 11};
  else p[0] = {x + 1, 4}, p[1] = {x + 9, 4}, p[2] = {x + 5, 12};
  c.Poly(p, 3, kGrey, kBlack);
}

void Funnel(Canvas& c, int x) {
  POINT p[] = {{x, 3}, {x + 10, 3}, {x + 6, 8}, {x + 6, 13}, {x + 4, 13}, {x + 4, 8}};
  c.Poly(p, 6, kBlue, kBlack);
}

// A markup glyph: 29 pictures over a dozen shapes in several colours.
void MarkupGlyph(Canvas& c, int m) {
  static const COLORREF colours[] = {kRed, kBlue, kGreen, kOrange, kTeal};
  // Colour repeats every 5 and shape every 12, so one shape returns in another colour: 1 is a blue
  // arrow and 13 an orange one. Shape 8 ignores col, so 8 and 20 look the same.
  COLORREF col = colours[m % 5];
  switch (m % 12) {
    case 0: c.Line(2, 13, 13, 2, col, 2); break;
    case 1:
      c.Line(2, 13, 13, 2, col, 2);
      c.Line(13, 2, 8, 3, col, 2);
      c.Line(13, 2, 12, 7, col, 2);
      break;
    case 2: c.Shape(false, 2, 3, 14, 13, kKey, col); break;
    case 3: c.Shape(true, 2, 3, 14, 13, kKey, col); break;
    case 4:
      // Four overlapping circles start at columns 1, 4, 7 and 10, with tops alternating between
      // rows 4 and 7.
      for (int i = 0; i < 4; ++i) c.Shape(true, 1 + i * 3, 4 + (i % 2) * 3, 7 + i * 3, 10 + (i % 2) * 3, kKey, col);
      break;
    case 5: {
      c.Line(1, 12, 5, 4, col);
      c.Line(5, 4, 9, 11, col);
      c.Line(9, 11, 14, 3, col);
      break;
    }
    case 6: {
      POINT p[] = {{8, 2}, {14, 7}, {11, 14}, {4, 14}, {2, 7}};
      c.Poly(p, 5, kWhite, col);
      break;
    }
    case 7: c.Letter("A", 0, 0, 16, 16, col, -13); break;
    case 8:
      c.Box(2, 2, 14, 14, kYellow, kOrange);
      c.Line(4, 6, 12, 6, kGrey);
      c.Line(4, 9, 12, 9, kGrey);
      break;
    case 9: c.Fill(1, 5, 15, 11, kYellow); c.Line(3, 8, 13, 8, col); break;
    case 10:
      c.Line(2, 8, 14, 8, col);
      c.Line(2, 4, 2, 12, col);
      c.Line(14, 4, 14, 12, col);
      break;
    default:
      c.Line(3, 3, 13, 13, col, 2);
      c.Line(13, 3, 3, 13, col, 2);
      break;
  }
}

void PmiGlyph(Canvas& c, int t) {
  static const char* letters[] = {"D", "T", "A", "N", "S", "F", "G", "W", "R", "P", "C", "L", "M", "X", "B", "E", "V"};
  POINT p[] = {{8, 0}, {15, 8}, {8, 15}, {1, 8}};
  c.Poly(p, 4, RGB(230, 240, 255), kTeal);
  c.Letter(letters[t % 17], 0, 1, 16, 16, kTeal, -9);
}

// Markup pictures in markup order, PMI pictures in type order.
const UINT kMarkupIds[] = {4032, 4033, 4034, 4035, 4036, 4037, 4038, 4039, 4040, 4041, 4042, 4043, 4044, 4045, 4046,
                           4047, 4053, 4091, 4054, 4055, 4056, 4079, 4080, 4113, 4048, 4051, 4050, 4049, 4052};
// The position in this table picks the letter in PmiGlyph, so order matters: 4081 stands at index
// 5 and gets "F". Moving an entry changes its picture.
const UINT kPmiIds[] = {4064, 4065, 4066, 4067, 4068, 4081, 4069, 4070, 4071,
                        4072, 4073, 4074, 4075, 4076, 4109, 4110, 4111};

// Returns the first match, or -1 when the ID is absent. The callers pass the lengths 29 and 17 by
// hand, so these must change along with the tables.
int IndexIn(const UINT* ids, int n, UINT id) {
  for (int i = 0; i < n; ++i)
    if (ids[i] == id) return i;
  return -1;
}

}  // namespace

// Draws a new bitmap on each call and gives it to the caller to delete; an unknown ID yields null.
// The tables are searched first, so an ID listed there doesn't reach the switches below.
HBITMAP LoadTreeBitmap(UINT id) {
  // Index 0 is a valid hit, hence the test against 0 rather than for a nonzero value.
  if (int m = IndexIn(kMarkupIds, 29, id); m >= 0) {
    Canvas c(16, 16);
    MarkupGlyph(c, m);
    return c.Take();
  }
  if (int t = IndexIn(kPmiIds, 17, id); t >= 0) {
    Canvas c(16, 16);
    PmiGlyph(c, t);
    return c.Take();
  }
  if (id >= 4100 && id <= 4108) {  // the nine view pictures
    Canvas c(16, 16);
    // The highlighted face repeats every three IDs, and the bar below tells the later ones apart.
    // For 4104 the front is orange and the bar is 2 + 4 = 6 pixels wide; 4100 to 4102 have no bar.
    Cube(c, 0, 0, RGB(180, 200, 255), (int)(id - 4100) % 3);
    if (id >= 4103) c.Fill(0, 14, 2 + (int)(id - 4100), 16, kBlue);
    return c.Take();
  }
  switch (id) {
    case IDB_BOX_EMPTY:
    case IDB_BOX_TICKED:
    case IDB_BOX_GREYED: {
      Canvas c(16, 11);
      CheckBox(c, id == IDB_BOX_EMPTY ? 0 : id == IDB_BOX_TICKED ? 1 : 2);
      return c.Take();
    }
    case IDB_SORT_UP:
    case IDB_SORT_DOWN:
    case IDB_SORT_UP_FILTER:
    case IDB_SORT_DOWN_FILTER:
    case IDB_FILTER: {
      // The arrow has the left half and the funnel starts at column 16, so each keeps its place
      // whether or not the other is drawn.
      Canvas c(30, 15);
      if (id != IDB_FILTER) Triangle(c, 2, id == IDB_SORT_UP || id == IDB_SORT_UP_FILTER);
      if (id == IDB_SORT_UP_FILTER || id == IDB_SORT_DOWN_FILTER || id == IDB_FILTER) Funnel(c, 16);
      return c.Take();
    }
    case IDB_TAB_IMAGES: {
      // The tab strips mask white, so the glyphs' white is a shade off.
      const COLORREF offWhite = RGB(250, 250, 250);
      // Six cells of 18 pixels start at columns 0, 18, 36, 54, 72 and 90; each glyph must stay
      // inside its own cell.
      Canvas c(6 * 18, 16, kWhite);
      // The lid is passed explicitly because Cube's default is the pure white used for masking.
      Cube(c, 1, 0, RGB(180, 200, 255), -1, offWhite);
      Book(c, 19, 0, false);
      c.Shape(true, 38, 4, 52, 12, offWhite, kBlack);  // views: an eye
      c.Shape(true, 42, 5, 48, 11, kBlue, kBlue);
      c.Line(56, 14, 67, 3, kRed, 2);                  // markups: a pen stroke
      c.Box(75, 3, 86, 13, RGB(60, 60, 60), kBlack);   // components: a chip
      for (int i = 0; i < 3; ++i) {
        c.Line(73, 5 + i * 3, 75, 5 + i * 3, kBlack);
        c.Line(86, 5 + i * 3, 88, 5 + i * 3, kBlack);
      }
      c.Line(91, 12, 96, 4, kGreen, 2);  // nets: a trace
      c.Line(96, 4, 101, 12, kGreen, 2);
      c.Line(101, 12, 106, 4, kGreen, 2);
      return c.Take();
    }
  }
  // The remaining pictures are all 16 by 16. The canvas exists before the ID is checked, and its
  // destructor frees it when the default case returns null.
  Canvas c(16, 16);
  switch (id) {
    case IDB_BOOK_CLOSED: Book(c, 0, 0, false); break;
    case IDB_BOOK_OPEN: Book(c, 0, 0, true); break;
    case IDB_PAGE: Page(c, 0, 0); break;
    case 4024: c.Box(1, 4, 15, 14, kYellow, kOrange); c.Fill(1, 2, 7, 4, kYellow); break;  // folder
    case 4025:  // layers
      // The sheets are painted from the top down, each 4 rows lower and over the lower part of the
      // one before.
      for (int i = 0; i < 3; ++i) {
        POINT p[] = {{8, 3 + i * 4}, {15, 6 + i * 4}, {8, 9 + i * 4}, {1, 6 + i * 4}};
        c.Poly(p, 4, i == 0 ? kYellow : kLight, kGrey);
      }
      break;
    case 4026: c.Shape(true, 2, 2, 14, 14, RGB(180, 220, 255), kBlue); c.Line(2, 8, 14, 8, kBlue); break;
    case IDB_MODEL_COLLAPSED:
      // Cube's outline begins two pixels in from its origin, so an offset of -1 still puts the
      // left edge at column 1.
      Cube(c, -1, 2, RGB(180, 200, 255));
      Cube(c, 3, -2, RGB(180, 255, 200));
      break;
    case IDB_MODEL_EXPANDED:
      Cube(c, -1, 2, RGB(180, 200, 255));
      Cube(c, 4, -1, RGB(180, 255, 200), 0);
      break;
    case IDB_MODEL_LEAF: Cube(c, 0, 0, RGB(180, 200, 255)); break;
    case 4078: c.Shape(true, 2, 2, 14, 14, kLight, kGrey); c.Shape(true, 4, 4, 8, 8, kWhite, kWhite); break;
    case 4112:  // flagged PMI
      c.Line(3, 1, 3, 15, kBlack, 2);
      {
        POINT p[] = {{4, 2}, {14, 5}, {4, 9}};
        c.Poly(p, 3, kRed, kRed);
      }
      break;
    case IDB_HEADER_SECTION: {
      POINT p[] = {{1, 10}, {8, 4}, {15, 6}, {8, 12}};
      c.Poly(p, 4, RGB(180, 200, 255), kBlue);
      c.Line(1, 3, 15, 13, kRed, 2);
      break;
    }
    case IDB_HEADER_TRANSFORM:
      c.Line(8, 1, 8, 15, kBlack);
      c.Line(1, 8, 15, 8, kBlack);
      c.Line(8, 1, 6, 3, kBlack);
      c.Line(8, 1, 10, 3, kBlack);
      c.Line(15, 8, 13, 6, kBlack);
      c.Line(15, 8, 13, 10, kBlack);
      break;
    case IDB_HEADER_TRANSPARENCY:
      c.Shape(true, 2, 2, 14, 14, kWhite, kBlack);
      {
        // Painted after the circle, so the grey covers its right half, outline included.
        POINT p[] = {{8, 2}, {13, 5}, {14, 8}, {13, 11}, {8, 14}};
        c.Poly(p, 5, kGrey, kGrey);
      }
      break;
    // Yields a bitmap entirely in the key colour, not null, so a caller can tell "unchanged" from
    // an unknown ID.
    case IDB_COMPARE_UNCHANGED: break;
    case IDB_COMPARE_REMOVED: c.Fill(3, 7, 13, 10, kRed); break;
    case IDB_COMPARE_ADDED:
      c.Fill(3, 7, 13, 10, kGreen);
      c.Fill(7, 3, 10, 14, kGreen);
      break;
    case IDB_COMPARE_MODIFIED:
      c.Line(3, 13, 12, 4, kOrange, 3);
      c.Line(2, 14, 3, 13, kBlack, 2);
      break;
    case IDB_COMPARE_MOVED:
      c.Line(2, 8, 14, 8, kBlue, 2);
      c.Line(14, 8, 10, 4, kBlue, 2);
      c.Line(14, 8, 10, 12, kBlue, 2);
      break;
    default: return nullptr;
  }
  return c.Take();
}

// The strip refers to the list without owning it, so the caller must keep images alive as long as
// the strip uses it. Pass a list that has not been created yet.
void SetTabImages(CTabCtrl& strip, CImageList& images) {
  HBITMAP bitmap = LoadTreeBitmap(IDB_TAB_IMAGES);
  if (!bitmap) return;
  // The 18 by 16 size must match the cells drawn for IDB_TAB_IMAGES: Add divides the bitmap's
  // width by it, 108 / 18 = 6 pictures.
  images.Create(18, 16, 0, 6, 1);
  // Add copies the pixels into the list, which is why the bitmap can be deleted straight
  // afterwards.
  images.Add(bitmap, RGB(255, 255, 255));
  ::DeleteObject(bitmap);
  strip.SetImageList(&images);
}
