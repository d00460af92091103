// The bitmap converter: a page rendered into a device-independent bitmap of
// the requested size and depth, then written by an encoder.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <gdi/gdiextra.h>

#include "ctlbase.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVControl.h"
#include "quor/QuorServerApp.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"

namespace quor {

namespace {

constexpr int kKindNone = 0, kKindRaster = 1, kKindVector = 2, kKindText = 5;

bool IsCellKind(int kind) { return kind == 3 || kind == 4 || kind == 6; }

PAN_CtlFileInfo ReadFileInfo(CDOLVControl* control) {
  PAN_CtlFileInfo info{};
  control->GetFile(&info);
  if (info.nType == kKindNone) throw ZEPHException("CCvtDIB::Render: Invalid file info");
  return info;
}

RGBQUAD Quad(BYTE r, BYTE g, BYTE b) {
  RGBQUAD q{};
  q.rgbRed = r;
  q.rgbGreen = g;
  q.rgbBlue = b;
  return q;
}

COLORREF RGBOf(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

RGBQUAD QuadOf(COLORREF c) { return Quad(GetRValue(c), GetGValue(c), GetBValue(c)); }

const BYTE kDefault16[16][3] = {{0, 0, 0},     {0, 0, 255},    {0, 255, 0},    {0, 255, 255},
                                {255, 0, 0},   {255, 0, 255},  {255, 85, 0},   {170, 170, 170},
                                {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Column (or row) edge at or before coordinate, and the one after it.
void CellEdges(CDOLVControl* control, bool columns, int32_t count, double coordinate, double& lower, double& upper) {
  double sum = 0;
  lower = 0;
  upper = 0;
  for (int32_t i = 0; i <= count; ++i) {
    LRESULT size = columns ? control->GetColWidth(4, LPARAM(i)) : control->GetRowHeight(4, LPARAM(i));
    double next = sum + (size > 0 ? double(size) : 0.0);
    lower = sum;
    upper = next;
    if (coordinate < next) break;
    sum = next;
  }
  // The snapped range still holds the coordinate.
  if (lower > coordinate) lower = coordinate;
  if (upper < coordinate) upper = coordinate;
}

}  // namespace

size_t WriteToStorage(CPanStorage& storage, const void* data, size_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < length) {
    uint16_t n = uint16_t(std::min<size_t>(length - done, 0xFFFF));
    int wrote = storage.WriteBytes(p + done, n);
    if (wrote <= 0) break;
    done += size_t(wrote);
    if (wrote < n) break;
  }
  return done;
}

COLORREF NearestTableColour(const RGBQUAD* table, int count, COLORREF colour) {
  if (!table || count <= 0) return 0xFFFFFF;
  int best = 0;
  int bound = 765;
  for (int i = 0; i < count; ++i) {
    int d = std::abs(int(table[i].rgbRed) - int(GetRValue(colour))) +
            std::abs(int(table[i].rgbGreen) - int(GetGValue(colour))) +
            std::abs(int(table[i].rgbBlue) - int(GetBValue(colour)));
    if (d < bound) {
      bound = d;
      best = i;
    }
  }
  return RGBOf(table[best]);
}

CCvtBase::CCvtBase(CDOLVControl* control) : m_pControl(control), m_thicknessScales(32, 1.0) {
  if (!control) throw ZEPHException("Empty dolv handle");
}

CCvtBase::~CCvtBase() = default;

CCvtDIB::~CCvtDIB() { ReleaseBitmap(); }

const RGBQUAD* CCvtDIB::ColourTable() const {
  if (m_header.size() <= sizeof(BITMAPINFOHEADER)) return nullptr;
  return reinterpret_cast<const RGBQUAD*>(m_header.data() + sizeof(BITMAPINFOHEADER));
}

int CCvtDIB::ColourCount() const {
  if (m_header.size() <= sizeof(BITMAPINFOHEADER)) return 0;
  return int((m_header.size() - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD));
}

size_t CCvtDIB::Stride() const {
  if (m_header.size() < sizeof(BITMAPINFOHEADER)) return 0;
  const BITMAPINFOHEADER& h = Header();
  return size_t((int64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4);
}

void CCvtDIB::ReleaseBitmap() {
  if (m_hDC && m_hOldBitmap) SelectObject(m_hDC, m_hOldBitmap);
  m_hOldBitmap = nullptr;
  if (m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
  if (m_hDC) DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_header.clear();
  m_second.clear();
  m_pBits = nullptr;
}

bool CCvtDIB::CreateBitmap(int depth, int width, int height) {
  PlanBitmap(depth, width, height);
  return MakeBitmap();
}

void CCvtDIB::PlanBitmap(int depth, int width, int height) {
  ReleaseBitmap();
  m_nEngineDepth = m_pControl->GetPalette(nullptr) & 0xFFFF;
  const int e = m_nEngineDepth;
  int d = depth < 1 ? e : depth;
  if (d != 1 && d != 4 && d != 8 && d != 24 && d != 32) d = d < 8 ? 8 : 24;
  int n = d <= 8 ? 1 << d : 0;
  int c = e >= 1 && e <= 8 ? 1 << e : 0;

  std::vector<PALETTEENTRY> palette;
  bool grey = false;
  if (d <= 8 && e >= 1 && e <= 8) {
    if (e == 1 && m_pControl->GetImageEx(1) != 0) {
      grey = true;
      d = 8;
      n = c = 256;
      palette.resize(256);
      for (int i = 0; i < 256; ++i) {
        BYTE v = BYTE(i * 256 / c);
        palette[size_t(i)] = {v, v, v, 0};
      }
      palette[255] = {255, 255, 255, 0};
    } else {
      std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(c));
      auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = WORD(c);
      m_pControl->GetPalette(lp);
      palette.assign(lp->palPalEntry, lp->palPalEntry + c);
    }
  }

  m_header.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(n), 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(m_header.data());
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = WORD(d);
  h->biCompression = BI_RGB;
  h->biSizeImage = DWORD(Stride() * size_t(height));
  h->biClrUsed = d > 8 ? 0 : DWORD(n);
  h->biClrImportant = d > 8 ? 0 : DWORD(grey ? 256 : c);
  auto* table = reinterpret_cast<RGBQUAD*>(m_header.data() + sizeof(BITMAPINFOHEADER));
  if (n == 2) {
    table[0] = Quad(0, 0, 0);
    table[1] = Quad(255, 255, 255);
  } else if (n > 0 && !palette.empty()) {
    for (int i = 0; i < n; ++i) {
      const PALETTEENTRY& p = palette[size_t(std::min(i, int(palette.size()) - 1))];
      table[i] = Quad(p.peRed, p.peGreen, p.peBlue);
    }
    if (n == 256) table[255] = Quad(255, 255, 255);
  } else if (n == 16) {
    for (int i = 0; i < 16; ++i) table[i] = Quad(kDefault16[i][0], kDefault16[i][1], kDefault16[i][2]);
  } else if (n == 256) {
    for (int i = 0; i < 256; ++i) table[i] = Quad(BYTE((i % 8) * 32), BYTE(((i / 8) % 8) * 32), BYTE((i / 64) * 64));
    table[255] = Quad(255, 255, 255);
  } else {
    for (int i = 0; i < n; ++i) table[i] = Quad(BYTE(i), BYTE(i), BYTE(i));
  }
}

bool CCvtDIB::MakeBitmap() {
  if (m_header.empty()) return false;
  HDC screen = GetDC(GetDesktopWindow());
  m_hDC = CreateCompatibleDC(screen);
  void* bits = nullptr;
  if (m_hDC)
    m_hBitmap = CreateDIBSection(m_hDC, reinterpret_cast<const BITMAPINFO*>(m_header.data()), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
  if (m_hBitmap) m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
  if (screen) ReleaseDC(GetDesktopWindow(), screen);
  if (!m_hDC || !m_hBitmap || !bits) {
    ReleaseBitmap();
    return false;
  }
  m_pBits = static_cast<uint8_t*>(bits);
  return true;
}

bool CCvtDIB::TextPagesMonochrome(const tagPAN_Rect& source) {
  WORD pages = m_pControl->GetNumPages();
  for (WORD p = 1; p <= pages; ++p) {
    tagPAN_Rect r{};
    m_pControl->GetPageSize(&r, p, 0);
    if (r.min.y > source.max.y) return true;
    if (!(r.max.y > source.min.y)) continue;
    PAN_CtlPageInfo info{};
    m_pControl->GetPageInfo(&info, p);
    if (info.nPage == 0) return false;
  }
  return true;
}

bool CCvtDIB::Prepare(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format,
                      const EngineRunner& engine) {
  ReleaseBitmap();
  const EngineRunner direct = [](const std::function<void()>& work) { work(); };
  const EngineRunner& ask = engine ? engine : direct;
  bool planned = false;
  ask([&] { planned = PlanRender(source, target, format); });
  // The pixels are allocated on the calling thread.
  if (!planned || !MakeBitmap()) {
    ReleaseBitmap();
    return false;
  }
  // The engine's drawing is kept and drawn by Finish, on the caller's thread.
  GdiBeginDeferred(m_hDC);
  bool drawn = false;
  ask([&] { drawn = RenderIntoBitmap(source, target, format); });
  if (!drawn) {
    ReleaseBitmap();
    return false;
  }
  m_format = format;
  return true;
}

bool CCvtDIB::PlanRender(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format) {
  const double fw = target.max.x - target.min.x, fh = target.max.y - target.min.y;
  const PAN_CtlFileInfo info = ReadFileInfo(m_pControl);
  const bool jpg = format == "JPG", gif = format == "GIF", png = format == "PNG", dib = format == "DIB";
  if (!jpg && !gif && !png && !dib) throw ZEPHException("Unsupported format: " + std::string(format.c_str()));
  // A bitmap is made only of a size that fits in memory.
  if (!(fw >= 1 && fh >= 1 && fw <= kMaxBitmapSide && fh <= kMaxBitmapSide))
    throw ZEPHException("CCvtDIB::Render: Invalid bitmap size");
  const int width = int(fw), height = int(fh);

  bool mono = false;
  if (!jpg) mono = (m_dwModes & PAN_RENDER_BLACK) != 0 || (info.nType == kKindText && TextPagesMonochrome(source));

  int depth = GetApplication()->GetProfileIntA("OPTIONS", "DIBTrueColor", 0) != 0 || info.nColorDepth > 24
                  ? 24
                  : info.nColorDepth;
  if (jpg) {
    depth = 24;
  } else {
    LRESULT overlays = 0;
    bool extra = false;
    if (info.nType == kKindVector) {
      overlays = m_pControl->SendMessageA(PAN_CTLM_GETNUMOVERLAYS, 0, 0);
      extra = m_pControl->SendMessageA(PAN_CTLM_GETNUMOVERLAYS, WPARAM(-1), 0) != 0;
    }
    if ((!mono || m_bForceToBlack) && (overlays > 0 || extra || (info.dwHints & PAN_HINT_MULTIPAGE)))
      depth = 24;
    else if (mono)
      depth = 1;
    if (gif) depth = std::min(depth, 8);
  }
  const int bitsPerPixel = depth < 1 ? 24 : depth;
  const uint64_t bytes = uint64_t((int64_t(width) * bitsPerPixel + 31) / 32 * 4) * uint64_t(height);
  if (bytes > kMaxBitmapBytes) throw ZEPHException("CCvtDIB::Render: Invalid bitmap size");

  PlanBitmap(depth, width, height);
  return true;
}

bool CCvtDIB::Finish(CPanStorage& storage) {
  struct Release {
    CCvtDIB* self;
    ~Release() { self->ReleaseBitmap(); }
  } release{this};
  if (!m_hDC || m_header.empty()) return false;
  GdiPlayDeferred(m_hDC);
  const BITMAPINFOHEADER& h = Header();
  const int width = h.biWidth, height = h.biHeight;
  if (m_format == "PNG") return WritePNG(*this, width, height, storage);
  if (m_format == "JPG") return WriteJPEG(*this, width, height, storage);
  if (m_format == "DIB") return WritePackedDIB(*this, storage);
  return WriteGIF(*this, width, height, storage);
}

bool CCvtDIB::Render(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format,
                     CPanStorage& storage) {
  return Prepare(source, target, format) && Finish(storage);
}

bool CCvtDIB::RenderIntoBitmap(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format) {
  const PAN_CtlFileInfo info = ReadFileInfo(m_pControl);
  if (!m_hDC || m_header.empty()) return false;
  const BITMAPINFOHEADER& h = Header();
  const bool oneBit = h.biBitCount == 1;

  DWORD flags = (m_pControl->GetMode(0) & ~DWORD(PAN_RENDER_BLACK)) | m_dwModes;
  if (m_bPrinting) flags |= PAN_RENDER_PRINTING;
  if (info.nType == kKindVector) {
    flags |= PAN_RENDER_BAND;
    if (oneBit) flags |= PAN_RENDER_BLACK;
  } else {
    flags |= PAN_RENDER_BACKGROUND;
    if (info.nType == kKindText && m_bNoPageBorder) flags &= ~DWORD(PAN_RENDER_BACKGROUND);
  }

  COLORREF bg = m_crBackground, fg = m_crForeground;
  if (format == "GIF") {
    if (bg != 0) bg = 0xFFFFFF;
    if (m_dwModes & 0x400000) m_bTransparent = false;
    if (fg == bg) fg = RGB(255 - GetRValue(bg), 255 - GetGValue(bg), 255 - GetBValue(bg));
    if (info.dwHints & PAN_HINT_3DMODEL) fg = m_crForeground;
  }

  RECT all{0, 0, LONG(h.biWidth), LONG(h.biHeight)};
  HBRUSH brush = CreateSolidBrush(bg);
  FillRect(m_hDC, &all, brush);
  DeleteObject(brush);

  const COLORREF savedBg = m_pControl->GetFgBgColor(1);
  const COLORREF savedFg = m_pControl->GetFgBgColor(0);
  COLORREF engineBg = bg, engineFg = fg;
  if (format == "PNG" && h.biBitCount <= 8) engineBg = NearestTableColour(ColourTable(), ColourCount(), bg);
  if (oneBit) {
    engineBg = 0xFFFFFF;
    engineFg = 0;
  }
  m_pControl->SetFgBgColor(3, engineBg);
  m_pControl->SetFgBgColor(2, engineFg);

  std::vector<short> pens;
  if (std::any_of(m_penWidths.begin(), m_penWidths.end(), [](double v) { return v != 0; }))
    for (double v : m_penWidths) pens.push_back(short(v));

  PAN_CtlRenderOptions request{};
  request.hDC = m_hDC;
  request.Range = source;
  request.dwFlags = flags;
  request.rcDest = all;
  request.nPenWidths = WORD(pens.size());
  request.pPenWidths = pens.empty() ? nullptr : pens.data();
  try {
    if (IsCellKind(info.nType))
      RenderCells(request, source, target);
    else
      m_pControl->RenderOntoDC(request);
  } catch (...) {
    m_pControl->SetFgBgColor(3, savedBg);
    m_pControl->SetFgBgColor(2, savedFg);
    throw;
  }
  if (oneBit || (m_dwModes & PAN_RENDER_BLACK)) RecolourMonochrome();
  m_pControl->SetFgBgColor(3, savedBg);
  m_pControl->SetFgBgColor(2, savedFg);
  return true;
}

void CCvtDIB::RecolourMonochrome() {
  auto* table = const_cast<RGBQUAD*>(ColourTable());
  const int n = ColourCount();
  if (!table) return;
  if (n == 2) {
    for (int i = 0; i < 2; ++i) {
      bool black = table[i].rgbRed == 0 && table[i].rgbGreen == 0 && table[i].rgbBlue == 0;
      table[i] = QuadOf(black ? m_crForeground : m_crBackground);
    }
  } else if (m_nEngineDepth == 1 && m_pControl->GetImageEx(1) != 0) {
    for (int i = 0; i < n; ++i) {
      bool white = table[i].rgbRed == 255 && table[i].rgbGreen == 255 && table[i].rgbBlue == 255;
      table[i] = QuadOf(white ? m_crBackground : m_crForeground);
    }
  }
}

void CCvtDIB::RenderCells(PAN_CtlRenderOptions& request, const tagPAN_Rect& source, const tagPAN_Rect& target) {
  PAN_CtlDimensions dims{};
  m_pControl->GetDims(&dims);
  tagPAN_Rect snapped = source;
  double lo, hi;
  CellEdges(m_pControl, true, dims.nWidth, source.min.x, lo, hi);
  snapped.min.x = lo;
  CellEdges(m_pControl, true, dims.nWidth, source.max.x, lo, hi);
  snapped.max.x = hi;
  CellEdges(m_pControl, false, dims.nHeight, source.min.y, lo, hi);
  snapped.min.y = lo;
  CellEdges(m_pControl, false, dims.nHeight, source.max.y, lo, hi);
  snapped.max.y = hi;

  const double headerW = double(std::max<LRESULT>(0, m_pControl->GetColWidth(4, 0)));
  const double headerH = double(std::max<LRESULT>(0, m_pControl->GetRowHeight(4, 0)));
  bool rowHeaders = false, colHeaders = false;
  if (headerW < snapped.min.x) {
    request.dwFlags |= 0x12000;
    rowHeaders = true;
  } else {
    snapped.min.x = 0;
  }
  if (headerH < snapped.min.y) {
    request.dwFlags |= 0x14000;
    colHeaders = true;
  } else {
    snapped.min.y = 0;
  }

  const double sw = source.max.x - source.min.x, sh = source.max.y - source.min.y;
  const double sx = sw > 0 ? (target.max.x - target.min.x) / sw : 1.0;
  const double sy = sh > 0 ? (target.max.y - target.min.y) / sh : 1.0;
  const double shiftX = rowHeaders ? headerW * sx : 0, shiftY = colHeaders ? headerH * sy : 0;
  const int scratchW = int((snapped.max.x - snapped.min.x) * sx + shiftX);
  const int scratchH = int((snapped.max.y - snapped.min.y) * sy + shiftY);
  const uint64_t bytes = uint64_t(std::max(scratchW, 0)) * uint64_t(std::max(scratchH, 0)) * 4;
  if (scratchW < 1 || scratchH < 1 || scratchW > kMaxBitmapSide || scratchH > kMaxBitmapSide || bytes > kMaxBitmapBytes)
    throw ZEPHException("CCvtDIB::Render: Invalid bitmap size");

  CCvtDIB scratch(m_pControl);
  if (!scratch.CreateBitmap(Header().biBitCount, scratchW, scratchH))
    throw ZEPHException("CCvtDIB::Render: no bitmap for the cells");
  RECT all{0, 0, scratchW, scratchH};
  HBRUSH brush = CreateSolidBrush(m_crBackground);
  FillRect(scratch.m_hDC, &all, brush);
  DeleteObject(brush);
  PAN_CtlRenderOptions cells = request;
  cells.hDC = scratch.m_hDC;
  cells.Range = snapped;
  cells.rcDest = RECT{0, 0, scratchW - 1, scratchH - 1};
  m_pControl->RenderOntoDC(cells);
  const int x = int((source.min.x - snapped.min.x) * sx + shiftX);
  const int y = int((source.min.y - snapped.min.y) * sy + shiftY);
  const BITMAPINFOHEADER& h = Header();
  StretchBlt(m_hDC, 0, 0, h.biWidth, h.biHeight, scratch.m_hDC, x, y, int(sw * sx), int(sh * sy), SRCCOPY);
}

}  // namespace quor
