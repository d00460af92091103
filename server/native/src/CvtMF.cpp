// The metafile converter: a page recorded into a Windows metafile or an
// enhanced metafile, for display or for printing (print pens, overlays,
// markups and bitmap bands).
#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "baseio.h"
#include "ctlbase.h"
#include "quor/CvtOutput.h"
#include "quor/DOLVControl.h"
#include "quor/Markup.h"
#include "quor/QuorServerApp.h"
#include "quor/ZEPHException.h"
#include "viewcore/panstorage.h"

namespace quor {

namespace {

// These are the engine's document types as GetFile reports them in nType. The table-like types 3,
// 4 and 6 (database, spreadsheet, archive) appear further down as bare numbers.
constexpr int kKindRaster = 1, kKindVector = 2, kKindText = 5;

bool StartsWithNoCase(const char* text, const char* prefix) {
  // A text shorter than the prefix fails here too, because its terminating zero differs from the
  // prefix character, so nothing past its end is read. The casts keep tolower within its defined
  // range for characters above 127.
  for (; *prefix; ++text, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
      return false;
  return true;
}

int ProfileInt(const std::string& profile, const char* section, const char* key, int def) {
  return PanGetPrivateProfileInt(section, key, def, profile.c_str());
}

// A printer DC whose resolution comes nearest the wanted one; none when
// printers are not to be asked ([Options] EnumPrinters 0) or there is none.
HDC PrinterDCFor(const std::string& profile, int wanted) {
  const int enumerate = ProfileInt(profile, "Options", "EnumPrinters", 1);
  if (enumerate == 0) return nullptr;
  // The value 2 limits the search to local printers; other nonzero values also take in the
  // connected ones.
  const DWORD flags = enumerate == 2 ? PRINTER_ENUM_LOCAL : PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  // This call passes no buffer and serves to learn the size. A size of 0 means there is nothing to
  // list.
  EnumPrintersA(flags, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return nullptr;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) return nullptr;
  // The names inside these records point into the same buffer, so it has to live until the last
  // CreateDCA below.
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  int best = -1, bestRes = 0;
  for (DWORD i = 0; i < count; ++i) {
    HDC dc = CreateDCA(printers[i].pDriverName, printers[i].pPrinterName, nullptr, nullptr);
    if (!dc) continue;
    // The weaker direction counts: a 1200 by 600 printer is taken as 600.
    const int res = std::min(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    DeleteDC(dc);
    if (res == wanted) {
      best = int(i);
      break;
    }
    // A resolution above the wanted one beats one below it; among those above the lowest wins,
    // among those below the highest. With 600 wanted and printers of 300, 1200 and 720, 300 is
    // taken first, 1200 replaces it, and 720 replaces 1200.
    const bool better = best < 0 || (res > wanted && (bestRes < wanted || res < bestRes)) ||
                        (res < wanted && bestRes < wanted && res > bestRes);
    if (better) {
      best = int(i);
      bestRes = res;
    }
  }
  if (best < 0) return nullptr;
  // The caller owns this DC and must delete it.
  return CreateDCA(printers[best].pDriverName, printers[best].pPrinterName, nullptr, nullptr);
}

// A bitmap band drawn onto the target DC.
struct Band {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
  // Holds the bitmap header followed directly by its colour table. RenderBands passes it to
  // StretchDIBits with the bits, so the two must describe the same format.
  std::vector<uint8_t> info;
  int width = 0, height = 0, depth = 0;

  ~Band() { Release(); }
  void Release() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back in
    // before the deletions.
    if (dc && old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    old = nullptr;
    bits = nullptr;
  }
  bool Make(int w, int h, int d, bool blackWhite) {
    Release();
    // Up to 8 bits a pixel is an index into a table, giving 2, 16 or 256 entries for depths 1, 4
    // and 8. At 24 bits the pixels carry their colour and no table is needed.
    const int colours = d <= 8 ? 1 << d : 0;
    info.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * size_t(colours), 0);
    auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    hdr->biSize = 40;
    hdr->biWidth = w;
    hdr->biHeight = h;
    hdr->biPlanes = 1;
    hdr->biBitCount = WORD(d);
    hdr->biClrUsed = DWORD(colours);
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    // The table is a grey ramp from black to white. With 16 entries the step is 255 / 15 = 17, so
    // entry 1 is 17 and entry 15 is 255.
    for (int i = 0; i < colours; ++i) {
      BYTE v = colours == 2 ? BYTE(blackWhite && i == 0 ? 0 : 255 * i) : BYTE(i * 255 / (colours - 1));
      table[i].rgbRed = table[i].rgbGreen = table[i].rgbBlue = v;
    }
    dc = CreateCompatibleDC(nullptr);
    if (dc)
      bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    // Covers a missing DC as well as a failed bitmap. Release clears whatever was made, which
    // leaves dc null for the check in RenderBands.
    if (!bitmap) {
      Release();
      return false;
    }
    old = SelectObject(dc, bitmap);
    width = w;
    height = h;
    depth = d;
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return true;
  }
};

}  // namespace

// Fills scales with 32 entries in any case and returns how many items the profile listed; 0 tells
// the caller to leave thickness alone. For "2,0,0.5" the result is 3 and the scales start 2, 1,
// 0.5, because a value that is not positive keeps the default of 1.
int ReadThicknessScale(const MBString& profile, std::vector<double>& scales, int& units) {
  char text[600] = {};
  PanGetPrivateProfileString("PrintOptions", "ThicknessScale", "", text, sizeof text, profile.c_str());
  std::string s;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') s += *p;
  if (s.size() > 512) s.resize(512);
  scales.assign(32, 1.0);
  int read = 0;
  size_t pos = 0;
  while (read < 32 && pos < s.size()) {
    size_t comma = s.find(',', pos);
    std::string item = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    // An empty item ends the list: "2,,0.5" yields one entry and the 0.5 is not read.
    if (item.empty()) break;
    double v = std::atof(item.c_str());
    if (v > 0) scales[size_t(read)] = v;
    ++read;
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  char unit[32] = {};
  PanGetPrivateProfileString("PrintOptions", "ThicknessScaleUnits", "", unit, sizeof unit, profile.c_str());
  // Unit 1 is inches and 2 millimetres; with other text, 0 tells SetUpPrintPens to use the numbers
  // unscaled.
  units = strcasecmp(unit, "inch") == 0 ? 1 : strcasecmp(unit, "mm") == 0 ? 2 : 0;
  return read;
}

// The setting 25 stands for a factor of 1, so 50 gives 2 and 100 gives 4. Small settings stop at
// 0.5 (10 would be 0.4), which also keeps the division in SetUpPrintPens away from zero.
double LineweightFactor(const MBString& profile) {
  int scale = PanGetPrivateProfileInt("Options", "LWDISPLAYSCALE", 25, profile.c_str());
  if (scale < 0 || scale > 100) scale = 25;
  return std::max(0.5, scale / 25.0);
}

// Decides between drawing through bitmap bands and letting the engine draw straight into the
// metafile. Outside printing the answer is always direct. Rasters always go through bands, text
// only when its direct setting is 0, and vectors also when they are 3D, have more than 100 display
// lists or carry overlays.
bool CCvtMF::PrintingUsesDIB(const PAN_CtlFileInfo& info) {
  if (!m_bPrinting) return false;
  switch (info.nType) {
    case kKindRaster:
      return true;
    case kKindText:
      return GetApplication()->GetProfileIntA("OPTIONS", "DocDirectRender", 1) == 0;
    case kKindVector:
      return GetApplication()->GetProfileIntA("OPTIONS", "VecDirectRender", 1) == 0 ||
             (info.dwHints & PAN_HINT_3DMODEL) || m_pControl->GetNumDisplayLists() > 100 ||
             LONG(m_pControl->SendMessageA(PAN_CTLM_GETNUMOVERLAYS, WPARAM(-2), 0)) > 0;
    default:
      return false;
  }
}

bool CCvtMF::Render(const tagPAN_Rect& source, const tagPAN_Rect& target, const MBString& format,
                    CPanStorage& storage) {
  // A metafile is made of a destination of at least one unit each way whose
  // corners are numbers the format can hold (16 bits in a Windows metafile).
  const double limit = format == "EMF" ? double(INT32_MAX) : double(INT16_MAX);
  // The corners are checked before they are converted, because turning a NaN or an out-of-range
  // double into an integer is undefined in C++.
  const double corners[] = {target.min.x, target.min.y, target.max.x, target.max.y};
  const bool held = std::all_of(std::begin(corners), std::end(corners),
                                [limit](double v) { return std::isfinite(v) && std::fabs(v) <= limit; });
  // Written as "not at least 1", so an inverted or empty target is refused along with one narrower
  // than a unit.
  if (!held || !(target.max.x - target.min.x >= 1) || !(target.max.y - target.min.y >= 1))
    throw ZEPHException("CCvtMF::Render: Invalid metafile size");
  m_nWidth = int(target.max.x - target.min.x);
  m_nHeight = int(target.max.y - target.min.y);
  m_rcTarget = RECT{LONG(target.min.x), LONG(target.min.y), LONG(target.max.x), LONG(target.max.y)};
  m_bPrintingMF = m_bPrinting ? 1 : 0;
  if (format == "WMF" || format == "PMF") {
    std::vector<uint8_t> bytes;
    const bool wmf = format == "WMF";
    if (!RecordWMF(source, wmf ? &bytes : nullptr) || !wmf) return false;
    // A short write counts as failure, so true means the whole metafile reached the storage.
    return WriteToStorage(storage, bytes.data(), bytes.size()) == bytes.size();
  }
  if (format == "EMF") {
    // The reference DC gives the enhanced metafile its device resolution. Without one, when not
    // printing or when no printer is found, CreateEnhMetaFileA uses the display.
    HDC reference = nullptr;
    if (m_bPrinting)
      reference =
          PrinterDCFor(m_pControl->GetProfileName(), std::max(m_printInfo.nPrinterResX, m_printInfo.nPrinterResY));
    m_hDC = CreateEnhMetaFileA(reference, nullptr, nullptr, nullptr);
    if (reference) DeleteDC(reference);
    if (!m_hDC) return false;
    const bool rendered = RenderIntoDC(source);
    // Closing ends the recording and makes the DC invalid, so the member is cleared at once. The
    // bits can be read only from the closed handle.
    HENHMETAFILE emf = CloseEnhMetaFile(m_hDC);
    m_hDC = nullptr;
    if (!emf) return false;
    bool ok = false;
    if (rendered) {
      // The size is asked for first, then the bits; both the copy and the write must give exactly
      // that many bytes.
      std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
      ok = !bytes.empty() && GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data()) == bytes.size() &&
           WriteToStorage(storage, bytes.data(), bytes.size()) == bytes.size();
    }
    DeleteEnhMetaFile(emf);
    return ok;
  }
  return false;
}

// The request ends up pointing into pens and into m_thicknessScales, so both must stay alive and
// unchanged until rendering is over. That is why the caller supplies the vector.
void CCvtMF::SetUpPrintPens(PAN_CtlRenderOptions& request, const PAN_CtlFileInfo& info, std::vector<short>& pens) {
  const int xres = m_printInfo.nPrinterResX, yres = m_printInfo.nPrinterResY;
  if (std::any_of(m_penWidths.begin(), m_penWidths.end(), [](double v) { return v != 0; })) {
    // A width is a fraction of the horizontal resolution, cut to whole pixels: 0.25 at 300 gives
    // 75. The value -1 is a marker and passes through unscaled.
    for (double v : m_penWidths) pens.push_back(v == -1 ? short(-1) : short(int(xres * v)));
    request.nPenWidths = WORD(pens.size());
    // The address is taken after the last push_back, since a growing vector moves its elements.
    request.pPenWidths = pens.data();
  }
  request.nXRes = xres;
  request.nYRes = yres;
  const MBString profile = m_pControl->GetProfileName();
  if (StartsWithNoCase(info.szDesc, "AutoCAD")) {
    const double factor = LineweightFactor(profile);
    if (factor != 1.0) {
      // Lowering the stated resolution changes the line weights while the target rectangle stays
      // as it is. With a factor of 2, 600 is announced as 300.
      request.nXRes = LONG(request.nXRes / factor);
      request.nYRes = LONG(request.nYRes / factor);
    }
  } else if (StartsWithNoCase(info.szDesc, "MicroStation")) {
    int units = 0;
    // The scales are read afresh each time, which matters because the loop below multiplies them
    // in place; a second print would otherwise scale them twice.
    if (ReadThicknessScale(profile, m_thicknessScales, units) > 0) {
      // The mean of both resolutions converts lengths to pixels. At 600 by 600, 0.5 mm becomes 0.5
      // * 600 / 25.4, about 11.8.
      const double dpi = (xres + yres) / 2.0;
      for (double& v : m_thicknessScales) {
        if (units == 1)
          v *= dpi;
        else if (units == 2)
          v *= dpi / 25.4;
      }
      request.nThickScales = 32;
      request.pThickScales = m_thicknessScales.data();
    }
  }
}

// Draws the page, and when printing also its overlays and markups, into m_hDC. The caller must
// have opened that DC and set m_rcTarget. The control's colours and image setting are borrowed for
// the drawing and put back by restore, also when the drawing throws.
bool CCvtMF::RenderIntoDC(const tagPAN_Rect& source) {
  PAN_CtlFileInfo info{};
  m_pControl->GetFile(&info);
  const COLORREF savedBg = m_pControl->GetFgBgColor(1), savedFg = m_pControl->GetFgBgColor(0);
  m_pControl->SetFgBgColor(3, m_crBackground);
  m_pControl->SetFgBgColor(2, m_crForeground);
  const LONG savedImage = m_pControl->GetImageEx(1);
  const bool imageOff = info.nType == kKindVector && (info.dwHints & PAN_HINT_MULTIPAGE);
  if (imageOff) m_pControl->SetImageEx(1, 0);

  PAN_CtlRenderOptions request{};
  std::vector<short> pens;
  if (m_bPrinting) SetUpPrintPens(request, info, pens);
  const int state = SaveDC(m_hDC);
  if (m_bPrinting) {
    // An enhanced metafile created without a frame takes its bounds from what is drawn into it.
    // This white outline stretches them to the whole target, even when the page leaves its margins
    // empty.
    HGDIOBJ pen = SelectObject(m_hDC, GetStockObject(WHITE_PEN));
    HGDIOBJ brush = SelectObject(m_hDC, GetStockObject(HOLLOW_BRUSH));
    Rectangle(m_hDC, m_rcTarget.left, m_rcTarget.top, m_rcTarget.right, m_rcTarget.bottom);
    SelectObject(m_hDC, pen);
    SelectObject(m_hDC, brush);
  }
  request.hDC = m_hDC;
  request.Range = source;
  request.rcDest = m_rcTarget;
  DWORD flags = m_dwModes;
  if (info.nType == kKindVector)
    flags |= m_bPrinting ? PAN_RENDER_PRINTING : PAN_RENDER_BACKGROUND;
  else if (info.nType == kKindText && m_bNoPageBorder)
    flags &= ~DWORD(PAN_RENDER_BACKGROUND);
  else
    flags |= PAN_RENDER_BACKGROUND;
  // Covers tables, text and archives; vectors received the flag above, and rasters are left
  // without it.
  if (m_bPrinting && info.nType >= 3 && info.nType <= 6) flags |= PAN_RENDER_PRINTING;
  request.dwFlags = flags;

  auto restore = [&] {
    if (imageOff) m_pControl->SetImageEx(1, savedImage);
    m_pControl->SetFgBgColor(3, savedBg);
    m_pControl->SetFgBgColor(2, savedFg);
    RestoreDC(m_hDC, state);
  };
  try {
    if (PrintingUsesDIB(info)) {
      RenderBands(request, info);
    } else {
      // Column and row headers take up room in the drawing, so the range starts earlier by their
      // size. With headers 50 wide and a range from 200, it now starts at 150. A range beginning
      // at or inside the header zone is left alone.
      if (info.nType == 3 || info.nType == 4 || info.nType == 6) {
        const double headerW = double(std::max<LRESULT>(0, m_pControl->GetColWidth(4, 0)));
        const double headerH = double(std::max<LRESULT>(0, m_pControl->GetRowHeight(4, 0)));
        if (headerW < request.Range.min.x) {
          request.dwFlags |= 0x12000;
          request.Range.min.x -= headerW;
        }
        if (headerH < request.Range.min.y) {
          request.dwFlags |= 0x14000;
          request.Range.min.y -= headerH;
        }
      }
      m_pControl->RenderOntoDC(request);
    }
    if (m_bPrinting) {
      // Overlays and markups are drawn on top of the finished page. A background would cover it,
      // and the pen table was meant for the page itself.
      request.nPenWidths = 0;
      request.pPenWidths = nullptr;
      request.dwFlags &= ~DWORD(PAN_RENDER_BACKGROUND);
      // A RECT is laid out as two consecutive POINTs, so one call converts both corners.
      if (info.nType != kKindVector) LPtoDP(m_hDC, reinterpret_cast<POINT*>(&request.rcDest), 2);
      for (const OverlayInfo& overlay : m_printInfo.overlays) {
        if (!overlay.hWnd || !::IsWindow(overlay.hWnd)) continue;
        PAN_CtlFileInfo overlayInfo{};
        ::SendMessageA(overlay.hWnd, PAN_CTLM_GETFILE, 0, reinterpret_cast<LPARAM>(&overlayInfo));
        PAN_CtlRenderOptions o = request;
        // The page position is the overlay position times the scale plus the offset, and this is
        // the inverse. With offset 10 and scale 2, the page range 30 to 50 becomes 10 to 20. A
        // scale of 0 counts as 1 and so avoids a division by zero.
        const double scale = overlay.dXScale != 0 ? overlay.dXScale : 1.0;
        o.Range.min.x = (request.Range.min.x - overlay.dXOffset) / scale;
        o.Range.min.y = (request.Range.min.y - overlay.dYOffset) / scale;
        o.Range.max.x = (request.Range.max.x - overlay.dXOffset) / scale;
        o.Range.max.y = (request.Range.max.y - overlay.dYOffset) / scale;
        ::SendMessageA(overlay.hWnd, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&o));
      }
      // Set after the overlays have taken their copies of the request, so it changes nothing for
      // them.
      request.dwFlags |= PAN_RENDER_PRINTING;
      if (!m_printInfo.markupFiles.empty()) {
        CMarkup markup(m_pControl);
        markup.LoadMarkups(m_printInfo.markupFiles);
        // The key sits in the Disable section: a nonzero value turns forced black off for the
        // markups.
        if (PanGetPrivateProfileInt("Disable", "MarkupForceToBlack", 0, m_pControl->GetProfileName().c_str()))
          request.dwFlags &= ~DWORD(PAN_RENDER_BLACK);
        int32_t placement[2] = {m_printInfo.markupPlacement.nRotate, m_printInfo.markupPlacement.nFlip};
        markup.Draw(request, placement);
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return true;
}

// Draws the range in horizontal strips through a memory bitmap and copies each strip into the
// metafile. The request itself stays unchanged, because the overlays and markups still need the
// full range and target.
void CCvtMF::RenderBands(PAN_CtlRenderOptions& request, const PAN_CtlFileInfo& info) {
  tagPAN_Rect range = request.Range;
  if (info.nType == kKindVector || info.nType == kKindRaster) m_pControl->RotateFlipRange(&range, FALSE);
  const RECT& rc = request.rcDest;
  const double rw = std::fabs(double(rc.right - rc.left)), rh = std::fabs(double(rc.bottom - rc.top));
  int depth = 8;
  double factor = 1;
  bool half = false;
  int bands = 1;
  if (info.nType == kKindRaster) {
    // When the target is more than twice the image in both directions, the strip is drawn at half
    // size and enlarged by StretchDIBits. An image 1000 wide on a target of 2400 is drawn 1200
    // wide.
    half = rw > 2 * (range.max.x - range.min.x) && rh > 2 * (range.max.y - range.min.y);
    depth = info.nColorDepth == 0 ? 24 : info.nColorDepth;
    factor = depth == 1 ? 0.125 : depth == 4 ? 0.5 : depth == 24 ? 3 : 1;
    // The factor is bytes per pixel and a strip is meant to hold about a megabyte. A target of
    // 4800 by 6600 at 24 bits needs 95040000 bytes, which gives 90 strips.
    bands = int(rw * factor * rh / 1048576.0);
  } else {
    if (info.nType == kKindText || info.nColorDepth == 1 || (request.dwFlags & PAN_RENDER_BLACK)) {
      depth = 1;
      factor = 0.125;
    }
    const double budget = info.nType == kKindVector ? 5242880.0 : 1048576.0;
    bands = int(std::fabs(rw * factor * rh / budget));
  }
  if (depth != 1 && depth != 4 && depth != 8) depth = 24;
  bands = std::max(bands, 1);
  int res = m_printInfo.nPrinterResY;
  if (res < 1) {
    _Info("Illegal DPI value: %d, using default: 150", res);
    res = 150;
  }
  const RECT& page = m_printInfo.rcPrinterPage;
  // The page area in square inches. A page of 11 by 17 inches (187) is drawn in one strip unless
  // UseServerBanding is set, while 8.5 by 11 (93.5) keeps its strips.
  const double area = (double(page.bottom - page.top) / res) * (double(page.right - page.left) / res);
  if (area > 119 &&
      PanGetPrivateProfileInt("OPTIONS", "UseServerBanding", 0, m_pControl->GetProfileName().c_str()) == 0)
    bands = 1;

  // Rounded up so that the strips cover the full height. With 6600 rows in 90 strips each has 74,
  // and the last takes the remaining 14.
  const int bandHeight = int(std::ceil(rh / bands));
  const bool downward = info.nType == kKindVector;
  const double rangeH = range.max.y - range.min.y;
  Band band;
  int done = 0;
  for (int i = 0; i < bands && done < int(rh); ++i) {
    const int hpx = std::min(bandHeight, int(rh) - done);
    tagPAN_Rect part = range;
    // Both edges are computed from the rows done so far, so neighbouring strips share an edge and
    // rounding does not add up.
    const double from = rangeH * done / rh, to = rangeH * (done + hpx) / rh;
    // Vector coordinates grow upwards: the first strip shows the range below max.y and lands at
    // the top of the target.
    if (downward) {
      part.max.y = range.max.y - from;
      part.min.y = range.max.y - to;
    } else {
      part.min.y = range.min.y + from;
      part.max.y = range.min.y + to;
    }
    const int bw = half ? int(std::ceil(rw / 2)) : int(rw), bh = half ? int(std::ceil(hpx / 2.0)) : hpx;
    // The bitmap is reused while the size stays the same and is normally remade just for a shorter
    // last strip. A reused one still holds the previous strip, so it is painted white first.
    if (band.height != bh || band.width != bw || !band.dc) {
      if (!band.Make(bw, bh, depth, m_bPrinting)) throw ZEPHException("CCvtMF::Render: no band bitmap");
    } else {
      RECT all{0, 0, bw, bh};
      FillRect(band.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    PAN_CtlRenderOptions b = request;
    b.hDC = band.dc;
    b.Range = part;
    b.rcDest = RECT{0, 0, bw, bh};
    if (info.dwHints & PAN_HINT_3DMODEL) b.dwFlags |= PAN_RENDER_BACKGROUND;
    if (info.nType == kKindVector || info.nType == kKindRaster) m_pControl->RotateFlipRange(&b.Range, TRUE);
    // The call waits for the engine to handle the request, so the strip is drawn before its bits
    // are copied below.
    m_pControl->RenderOntoDC(b);
    const int top = downward ? rc.top + done : rc.bottom - done - hpx;
    StretchDIBits(m_hDC, rc.left, top, int(rw), hpx, 0, 0, bw, bh, band.bits,
                  reinterpret_cast<BITMAPINFO*>(band.info.data()), DIB_RGB_COLORS, SRCCOPY);
    done += hpx;
  }
}

bool CCvtMF::PageToMetafile(const tagPAN_Rect& rangeIn, std::vector<uint8_t>& out) {
  PAN_CtlFileInfo info{};
  m_pControl->GetFile(&info);
  tagPAN_Rect range = rangeIn;
  if (info.nType != kKindVector) {
    if (range.max.x > 1) range.max.x -= 1;
    if (range.max.y > 1) range.max.y -= 1;
  }
  const double rw = range.max.x - range.min.x, rh = range.max.y - range.min.y;
  // The longer side becomes 1024 and the other follows the proportions: a range of 200 by 100
  // gives 1024 by 512. A square range keeps 1024 both ways.
  int width = 1024, height = 1024;
  if (rw > rh && rw > 0.001)
    height = int(rh * 1024 / rw);
  else if (rh > rw && rh > 0.001)
    width = int(rw * height / rh);
  // A raster is not enlarged beyond its own pixels; each side is limited separately.
  if (info.nType == kKindRaster) {
    if (info.Coords.max.x < width) width = int(info.Coords.max.x);
    if (info.Coords.max.y < height) height = int(info.Coords.max.y);
  }
  m_rcTarget = RECT{0, 0, width, height};
  m_nWidth = width;
  m_nHeight = height;
  return RecordWMF(range, &out);
}

// Records the page into a memory metafile. With a null out the recording itself is the result, and
// success means that the page was rendered.
bool CCvtMF::RecordWMF(const tagPAN_Rect& source, std::vector<uint8_t>* out) {
  m_hDC = CreateMetaFileA(nullptr);
  if (!m_hDC) return false;
  bool rendered = false;
  try {
    rendered = RenderIntoDC(source);
  } catch (...) {
    // The half-made metafile is closed and deleted before the exception goes on, and m_hDC does
    // not keep a dead handle.
    DeleteMetaFile(CloseMetaFile(m_hDC));
    m_hDC = nullptr;
    throw;
  }
  HMETAFILE mf = CloseMetaFile(m_hDC);
  m_hDC = nullptr;
  if (!mf) return false;
  bool ok = rendered && !out;
  if (rendered && out) {
    std::vector<uint8_t> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    if (!bytes.empty() && GetMetaFileBitsEx(mf, UINT(bytes.size()), bytes.data()) == bytes.size()) {
      *out = std::move(bytes);
      ok = true;
    }
  }
  DeleteMetaFile(mf);
  return ok;
}

}  // namespace quor
