// The 2D converter: drives the engine window page by page and writes
// rasters through a memory DC, PDF through the PDF printer, SVG and
// PostScript through vector file DCs and DXF through the engine's own
// converter, with the overlaid files and the markup control's markups drawn
// over each page. Output is written beside its target and renamed into place;
// a failed or stopped conversion leaves none of its files behind.
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/pantext.h>
#include <gdi/gdiextra.h>
#include <notelib/mrkprotocol.h>
#include <win32/partfile.h>
#include <wingdi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "convinternal.h"

namespace fs = std::filesystem;
using namespace convcore;


namespace {

constexpr int kMaxSide = 16384;
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

// A message to the engine window; false when the engine reports an error.
bool Ask(HWND engine, UINT msg, WPARAM w, void* l) {
  ::SendMessage(engine, msg, w, reinterpret_cast<LPARAM>(l));
  return PAN_GetCtlErrorCode() == 0;
}

// The engine window asked directly.
class WindowLink : public IConvertEngineLink {
 public:
  explicit WindowLink(HWND engine) : m_h(engine) {}
  bool GetFile(PAN_CtlFileInfo& info) override { return Ask(m_h, PAN_CTLM_GETFILE, 0, &info); }
  bool GetNumPages(int32_t& count) override { return Ask(m_h, PAN_CTLM_GETNUMPAGES, 0, &count); }
  bool GetPage(int32_t& page) override { return Ask(m_h, PAN_CTLM_GETPAGE, 0, &page); }
  bool SetPage(int page) override { return Ask(m_h, PAN_CTLM_SETPAGE, WPARAM(page), nullptr); }
  bool GetPageSize(tagPAN_Rect& range, int page) override {
    return Ask(m_h, PAN_CTLM_GETPAGESIZE, WPARAM(page), &range);
  }
  bool Render(PAN_CtlRenderOptions& options) override { return Ask(m_h, PAN_CTLM_RENDERONTODC, 0, &options); }

 private:
  HWND m_h;
};

bool Valid(const tagPAN_Rect& r) { return r.max.x > r.min.x || r.max.y > r.min.y; }
double Width(const tagPAN_Rect& r) { return std::fabs(r.max.x - r.min.x); }
double Height(const tagPAN_Rect& r) { return std::fabs(r.max.y - r.min.y); }

// Inches a world unit of a vector document stands for, by its unit code (1
// inches, 2 millimetres; others are taken as points).
double InchesPerUnit(const PAN_CtlFileInfo& info) {
  switch (info.Insert.nUnits) {
    case 1: return 1;
    case 2: return 1 / 25.4;
    default: return 1 / 72.0;
  }
}

// Dots per inch of raster output: the request's resolution (given per
// millimetre with millimetre units), else `fallback`.
double DotsPerInch(const CCvtOptions& o, double fallback) {
  if (!(o.resolution > 0)) return fallback;
  return o.units == 2 ? o.resolution * 25.4 : o.resolution;
}

// The name of page `page` of a conversion that writes one file a page.
std::string PageFile(const std::string& path, int page, bool several) {
  if (!several) return path;
  fs::path p(path);
  return (p.parent_path() / (p.stem().string() + "_" + std::to_string(page) + p.extension().string())).string();
}

// Standard sheets, width by height in millimetres: A4..A0, then A..E.
const double kSheets[2][5][2] = {{{210, 297}, {297, 420}, {420, 594}, {594, 841}, {841, 1189}},
                                 {{215.9, 279.4}, {279.4, 431.8}, {431.8, 558.8}, {558.8, 863.6}, {863.6, 1117.6}}};

}  // namespace

namespace convcore {

PAN_CONVERTPROC EngineConverter(HWND engine, int kind) {
  DWORD process = 0;
  if (!engine || !::GetWindowThreadProcessId(engine, &process) || process != ::GetCurrentProcessId()) return nullptr;
  // The engine writes the converter's address over the kind.
  INT_PTR answer = kind;
  ::SendMessage(engine, PAN_CTLM_CONVERT, WPARAM(kind), reinterpret_cast<LPARAM>(&answer));
  if (PAN_GetCtlErrorCode() != 0 || answer == 0 || answer == kind) return nullptr;
  return reinterpret_cast<PAN_CONVERTPROC>(answer);
}

}  // namespace convcore

CConvert::CConvert(HWND engine, HWND markupWindow, IConvertEngineLink* link)
    : m_hEngine(engine), m_hMarkup(markupWindow), m_pLink(link) {
  if (!m_pLink) {
    m_pWindowLink = std::make_unique<WindowLink>(engine);
    m_pLink = m_pWindowLink.get();
  }
}
CConvert::~CConvert() = default;

std::vector<CCvtFormat> CConvert::GetFormats() {
  if (m_formats.empty()) {
    PAN_CtlFileInfo info{};
    if (m_hEngine && IsWindow(m_hEngine)) m_pLink->GetFile(info);
    // DXF is the engine's own writing of a vector document's entities: not
    // there for a document reached through a link to another program.
    m_formats = Formats2D(info.nType == 2 && m_pWindowLink && EngineConverter(m_hEngine, PAN_CONVERT_DXF));
  }
  return m_formats;
}

const CCvtFormat* CConvert::GetFormatFromModuleName(const char* module) {
  GetFormats();
  return module ? FindFormat(m_formats, module) : nullptr;
}

bool CConvert::Fail(int code, const std::string& text) {
  m_nError = code;
  m_strError = text;
  std::error_code ec;
  for (const std::string& f : m_written) fs::remove(f, ec);
  m_written.clear();
  m_writtenPages.clear();
  return false;
}

bool CConvert::GetInputRange(tagPAN_Rect& range, bool flag) {
  (void)flag;
  range = {};
  if (!m_pOptions || !m_hEngine || !IsWindow(m_hEngine)) return false;
  if (m_pOptions->area != 0 && Valid(m_pOptions->inputRange)) {
    range = m_pOptions->inputRange;
    return true;
  }
  return m_pLink->GetPageSize(range, 0) && Valid(range);
}

namespace {

// The output size of a range: pixels for raster formats, the options' units
// otherwise (inches for PDF).
bool SizeFromScale(const CCvtOptions& o, const CCvtFormat& format, const PAN_CtlFileInfo& info,
                   const tagPAN_Rect& range, double scale, double& width, double& height) {
  double w = Width(range), h = Height(range);
  if (!(w > 0) || !(h > 0) || !(scale > 0)) return false;
  if (format.m_nType == CVT_FORMAT_RASTER) {
    if (info.nType == 1) {
      width = w * scale, height = h * scale;
    } else {
      double k = InchesPerUnit(info) * DotsPerInch(o, 200) * scale;
      width = w * k, height = h * k;
    }
  } else {
    double k = (info.nType == 1 ? 1 / 200.0 : InchesPerUnit(info)) * scale;
    if (o.units == 2 && format.m_nType != CVT_FORMAT_PDF) k *= 25.4;
    width = w * k, height = h * k;
  }
  return width > 0 && height > 0;
}

}  // namespace

bool CConvert::GetOutputSizeFromScale(double scale, double& width, double& height) {
  width = height = 0;
  if (!m_pOptions) return false;
  const CCvtFormat* format = GetFormatFromModuleName(m_pOptions->GetModule().c_str());
  tagPAN_Rect range;
  if (!format || !GetInputRange(range, false)) return false;
  PAN_CtlFileInfo info{};
  m_pLink->GetFile(info);
  return SizeFromScale(*m_pOptions, *format, info, range, scale, width, height);
}

tagPAN_Rect CvtFilledRange(const tagPAN_Rect& range, const RECT& dest, double turnDegrees) {
  double w = Width(range), h = Height(range);
  double dw = std::max<LONG>(dest.right - dest.left, 1), dh = std::max<LONG>(dest.bottom - dest.top, 1);
  if (!(w > 0) || !(h > 0)) return range;
  bool quarter = std::fabs(std::fmod(std::fabs(turnDegrees), 180.0) - 90) < 1e-6;
  double across = quarter ? h : w, down = quarter ? w : h;
  double s = std::min(dw / across, dh / down);
  double fw = (quarter ? dh : dw) / s, fh = (quarter ? dw : dh) / s;
  double cx = (range.min.x + range.max.x) / 2, cy = (range.min.y + range.max.y) / 2;
  tagPAN_Rect out = range;
  out.min.x = cx - fw / 2, out.max.x = cx + fw / 2;
  out.min.y = cy - fh / 2, out.max.y = cy + fh / 2;
  return out;
}

namespace {

// One conversion run: what every page needs.
struct Run {
  IConvertEngineLink& engine;
  HWND markup;  // the document's markup control, or none
  CCvtOptions& o;
  const CCvtFormat& format;
  const CCvtFormat& sub;
  PAN_CtlFileInfo info{};
  std::vector<int> pages;
  int current = 1;

  // The world range of a page: the request's range for the page on show
  // when it asks for the displayed area or a selection, else the page.
  tagPAN_Rect RangeOf(int page) const {
    if (o.area != 0 && page == current && Valid(o.inputRange)) return o.inputRange;
    tagPAN_Rect r{};
    engine.GetPageSize(r, page);
    return r;
  }

  bool Render(HDC dc, const tagPAN_Rect& range, RECT dest, DWORD flags) const {
    PAN_CtlRenderOptions ro{};
    ro.hDC = dc;
    ro.Range = range;
    ro.dwFlags = flags;
    ro.rcDest = dest;
    if (!o.thicknessScale.empty()) {
      ro.nThickScales = WORD(std::min<size_t>(o.thicknessScale.size(), 32));
      ro.pThickScales = o.thicknessScale.data();
    }
    std::vector<short> widths;
    std::vector<COLORREF> colours;
    if (format.m_nType != CVT_FORMAT_RASTER && !o.pens.empty()) {
      // Pen thicknesses are millimetres on the sheet: device pixels here.
      const double perMm = GetDeviceCaps(dc, LOGPIXELSX) / 25.4;
      for (size_t i = 0; i < std::min<size_t>(o.pens.size(), 256); ++i) {
        const CCvtPen& pen = o.pens[i];
        const double w = pen.m_dThickness * perMm;
        widths.push_back(pen.m_dThickness > 0 && std::isfinite(w) ? short(std::clamp(w, 1.0, 32767.0)) : short(-1));
        colours.push_back(pen.m_colour);
      }
      ro.nPenWidths = WORD(widths.size());
      ro.pPenWidths = widths.data();
      ro.nPenColors = WORD(colours.size());
      ro.pPenColors = colours.data();
    } else if (o.penThicknessInUse && !o.penThickness.empty()) {
      ro.nPenWidths = WORD(std::min<size_t>(o.penThickness.size(), 256));
      ro.pPenWidths = reinterpret_cast<const short*>(o.penThickness.data());
    }
    return engine.Render(ro);
  }

  // The overlaid files over the page on show: each engine window draws the
  // same area in its own coordinates (placed at its offset and scale), as
  // the overlay windows show it: a drawing of another kind than the page
  // (a vector drawing over a raster) runs y the other way.
  void Overlays(HDC dc, int page, const tagPAN_Rect& range, RECT dest) const {
    if (page != current) return;
    for (const COverlayInfo& overlay : o.overlays) {
      if (!overlay.m_hWnd || !IsWindow(overlay.m_hWnd) || !(overlay.m_dScale > 0)) continue;
      PAN_CtlFileInfo overlayInfo{};
      Ask(overlay.m_hWnd, PAN_CTLM_GETFILE, 0, &overlayInfo);
      const bool sameKind = overlayInfo.nType == info.nType;
      tagPAN_Rect own = range;
      own.min.x = (range.min.x - overlay.m_dX) / overlay.m_dScale;
      own.max.x = (range.max.x - overlay.m_dX) / overlay.m_dScale;
      own.min.y = sameKind ? (range.min.y - overlay.m_dY) / overlay.m_dScale : (overlay.m_dY - range.max.y) / overlay.m_dScale;
      own.max.y = sameKind ? (range.max.y - overlay.m_dY) / overlay.m_dScale : (overlay.m_dY - range.min.y) / overlay.m_dScale;
      PAN_CtlRenderOptions ro{};
      ro.hDC = dc;
      ro.Range = own;
      ro.dwFlags = PAN_RENDER_PRINTING;
      ro.rcDest = dest;
      ::SendMessage(overlay.m_hWnd, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
      PAN_ClearCtlErrorCode();  // an overlay that cannot draw leaves the page as it is
    }
  }

  // The markups over a page: the markup control draws its shown markups of
  // the page through its own mapping of the drawing rectangle onto the
  // destination, given the rectangle the engine filled. Nothing is drawn
  // unless the request names markup files. The control's page and colours
  // are given back afterwards.
  void Markups(HDC dc, int page, const tagPAN_Rect& range, RECT dest) const {
    if (!markup || !IsWindow(markup) || o.markupFiles.empty()) return;
    double turn = 0;
    ::SendMessage(markup, MRK_CTLM_GETROTATION, 1, reinterpret_cast<LPARAM>(&turn));
    MRK_CtlDraw draw{};
    draw.hDC = dc;
    draw.drawing = CvtFilledRange(range, dest, turn);
    draw.device = dest;
    int32_t shownPage = 0, trueColour = 0;
    ::SendMessage(markup, MRK_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&shownPage));
    int32_t index = info.nType == PAN_KIND_DOCUMENT ? 0 : std::max(page - 1, 0);
    if (index != shownPage) ::SendMessage(markup, MRK_CTLM_SETPAGE, WPARAM(index), 0);
    // Converted markups show their true colours, as printed ones do.
    ::SendMessage(markup, MRK_CTLM_GETPROPERTY, MRK_PROP_TRUECOLOR, reinterpret_cast<LPARAM>(&trueColour));
    ::SendMessage(markup, MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, 1);
    int saved = SaveDC(dc);
    ::SendMessage(markup, MRK_CTLM_DRAW, 0, reinterpret_cast<LPARAM>(&draw));
    RestoreDC(dc, saved);
    ::SendMessage(markup, MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, trueColour ? 1 : 0);
    if (index != shownPage) ::SendMessage(markup, MRK_CTLM_SETPAGE, WPARAM(shownPage), 0);
  }

  // Picture size in pixels of a page's range.
  bool PixelSize(const tagPAN_Rect& range, int& width, int& height, double& dpi) const {
    double w = 0, h = 0;
    dpi = DotsPerInch(o, 96);
    if (sub.m_dFixedWidth > 0 && sub.m_dFixedHeight > 0) {
      w = sub.m_dFixedWidth, h = sub.m_dFixedHeight;
    } else if (o.byScale) {
      if (!SizeFromScale(o, format, info, range, o.scale, w, h)) return false;
    } else {
      // Raster sizes are pixels whatever the units; the resolution goes
      // into the file (per millimetre with millimetre units).
      w = o.width, h = o.height;
      double rw = Width(range), rh = Height(range);
      if (w <= 0 && h <= 0) w = 640, h = 480;
      else if (w <= 0 && rh > 0) w = h * rw / rh;
      else if (h <= 0 && rw > 0) h = w * rh / rw;
    }
    if (o.xResolution > 0) dpi = o.xResolution;
    double shrink = 1;
    if (w > kMaxSide) shrink = std::min(shrink, kMaxSide / w);
    if (h > kMaxSide) shrink = std::min(shrink, kMaxSide / h);
    if (w * h * shrink * shrink > kMaxPixels) shrink = std::min(shrink, std::sqrt(kMaxPixels / (w * h)));
    width = std::max(1, int(std::lround(w * shrink)));
    height = std::max(1, int(std::lround(h * shrink)));
    return std::isfinite(w) && std::isfinite(h);
  }

  // Vector page size in millimetres.
  void PageSizeMm(const tagPAN_Rect& range, double& wmm, double& hmm) const {
    double rw = Width(range), rh = Height(range);
    bool landscape = rw > rh;
    if (o.byScale) {
      double w = 0, h = 0;
      CCvtOptions inches = o;
      inches.units = 1;
      if (SizeFromScale(inches, format, info, range, o.scale, w, h) && w * 25.4 <= 5080 && h * 25.4 <= 5080) {
        wmm = w * 25.4, hmm = h * 25.4;
        return;
      }
    } else if ((format.m_dwHints & CVT_HINT_PAGESIZE) && o.pageSize >= 0 && o.pageSize <= 4) {
      const double* sheet = kSheets[o.units == 2 ? 0 : 1][o.pageSize];
      wmm = landscape ? sheet[1] : sheet[0];
      hmm = landscape ? sheet[0] : sheet[1];
      return;
    } else if (o.width > 0 && o.height > 0) {
      double k = o.units == 2 ? 1 : o.units == 1 ? 25.4 : 25.4 / (o.resolution > 0 ? o.resolution : 96);
      if (o.width * k <= 5080 && o.height * k <= 5080) {
        wmm = o.width * k, hmm = o.height * k;
        return;
      }
    }
    // A letter-size sheet's long side, the range's proportions.
    double longSide = 279.4;
    if (rw <= 0 || rh <= 0) rw = 4, rh = 3;
    wmm = landscape ? longSide : longSide * rw / rh;
    hmm = landscape ? longSide * rh / rw : longSide;
  }
};

}  // namespace

bool CConvert::Convert(CCvtOptions& o) {
  m_nError = CVT_OK;
  m_strError.clear();
  m_written.clear();
  m_writtenPages.clear();
  if (!m_hEngine || !IsWindow(m_hEngine)) return Fail(CVT_ERR_DOCUMENT, "there is no engine window");
  const CCvtFormat* format = GetFormatFromModuleName(o.GetModule().c_str());
  if (!format) return Fail(CVT_ERR_PARAMETERS, CvtNoFormatReason(o.GetModule()));
  const CCvtFormat* sub = format;
  if (format->m_subFormats.size() > 1) {
    if (o.subFormat < 0 || size_t(o.subFormat) >= format->m_subFormats.size())
      return Fail(CVT_ERR_PARAMETERS, "no such sub-format");
    sub = &format->m_subFormats[size_t(o.subFormat)];
  }
  std::string target = o.GetFileName();
  std::replace(target.begin(), target.end(), '\\', '/');
  if (target.empty()) return Fail(CVT_ERR_PARAMETERS, "no output file");
  if (fs::is_directory(target)) return Fail(CVT_ERR_PARAMETERS, "the output file is a folder");
  {
    fs::path folder = fs::path(target).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec))
      return Fail(CVT_ERR_WRITE, "cannot write " + target + ": the folder " + folder.string() + " does not exist");
  }

  Run run{*m_pLink, m_hMarkup, o, *format, *sub};
  if (!m_pLink->GetFile(run.info) || run.info.nType == 0)
    return Fail(CVT_ERR_DOCUMENT, "the engine window shows no document");
  int32_t numPages = 0, current = 0;
  m_pLink->GetNumPages(numPages);
  m_pLink->GetPage(current);
  int count = std::max<int>(1, numPages);
  run.current = current >= 1 ? current : 1;
  int first = run.current, last = run.current;
  if (o.pages == 0) first = 1, last = count;
  else if (o.pages == 1) first = std::clamp(o.firstPage, 1, count), last = std::clamp(o.lastPage, first, count);
  for (int p = first; p <= last; ++p) run.pages.push_back(p);

  // The engine shows each page while it is converted and the page it showed
  // afterwards.
  struct PageKeeper {
    HWND engine;
    IConvertEngineLink& link;
    int page;
    int shown;
    ~PageKeeper() {
      if (shown != page && IsWindow(engine)) link.SetPage(page);
    }
  } keeper{m_hEngine, *m_pLink, run.current, run.current};
  auto show = [&](int page) {
    if (page == keeper.shown) return true;
    if (!m_pLink->SetPage(page)) return false;
    keeper.shown = page;
    return true;
  };
  // After a page: true when the conversion is to stop (not after the last).
  auto stopAfter = [&](size_t index) {
    return index + 1 < run.pages.size() && m_pCancel && m_pCancel->IsCanceled();
  };

  bool several = run.pages.size() > 1 && !(format->m_dwHints & CVT_HINT_MULTIPAGE);
  std::string docName = fs::path(run.info.szFile).filename().string();
  int depth = o.colourDepth;
  if (format->m_nType == CVT_FORMAT_RASTER &&
      std::find(sub->m_colorDepths.begin(), sub->m_colorDepths.end(), depth) == sub->m_colorDepths.end())
    depth = sub->m_colorDepths.empty() ? 24 : sub->m_colorDepths.back();

  auto wrote = [&](const std::string& path, int firstPage, int lastPage) {
    m_written.push_back(path);
    m_writtenPages.emplace_back(firstPage, lastPage);
  };
  // Why the engine drew no page: with its own reason when it refused the
  // page (a picture of it beyond a bound).
  auto notDrawn = [&](int page) {
    std::string why = "the engine could not draw page " + std::to_string(page);
    char text[512] = {};
    if (PAN_GetCtlErrorCode() == PAN_ERR_BADFORMAT && m_hEngine &&
        PAN_GetCtlErrorText(m_hEngine, text, sizeof text) > 0)
      why += ": " + std::string(text);
    return why;
  };
  // A file is written beside its target (nyx::PartFile) and renamed into place.
  auto finish = [&](nyx::PartFile& part, int firstPage, int lastPage) {
    if (!part.commit()) return false;
    wrote(part.target(), firstPage, lastPage);
    return true;
  };

  const std::string& module = format->m_strModule;
  if (module == "PC_DXF") {
    PAN_CONVERTPROC dxf = EngineConverter(m_hEngine, PAN_CONVERT_DXF);
    if (!dxf) return Fail(CVT_ERR_DOCUMENT, "the engine writes no DXF");
    for (size_t i = 0; i < run.pages.size(); ++i) {
      std::string path = PageFile(target, run.pages[i], several);
      PAN_CtlConvertRequest r;
      r.nPage = run.pages[i];
      r.pszPath = path.c_str();
      if (dxf(m_hEngine, &r) != 0) return Fail(CVT_ERR_WRITE, "cannot write " + path);
      wrote(path, run.pages[i], run.pages[i]);
      if (stopAfter(i)) return Fail(CVT_ERR_CANCELED, "stopped");
    }
    return true;
  }

  if (format->m_nType == CVT_FORMAT_RASTER) {
    std::unique_ptr<TiffFile> tiff;
    std::unique_ptr<nyx::PartFile> tiffPart;
    if (module == "PC_TIFF" && !several) {
      tiffPart = std::make_unique<nyx::PartFile>(target);
      tiff = std::make_unique<TiffFile>(tiffPart->fd(), target, sub->m_nSubFormat);
      if (!tiff->ok()) return Fail(CVT_ERR_WRITE, "cannot write " + target);
    }
    auto dropTiff = [&] {
      if (tiff) tiff->Close();
      if (tiffPart) tiffPart->abandon();
    };
    for (size_t i = 0; i < run.pages.size(); ++i) {
      int page = run.pages[i];
      if (!show(page)) return dropTiff(), Fail(CVT_ERR_DOCUMENT, "the engine cannot show page " + std::to_string(page));
      tagPAN_Rect range = run.RangeOf(page);
      int width = 0, height = 0;
      double dpi = 96;
      if (!run.PixelSize(range, width, height, dpi)) return dropTiff(), Fail(CVT_ERR_PARAMETERS, "no output size");
      BITMAPINFO bmi{};
      bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bmi.bmiHeader.biWidth = width;
      bmi.bmiHeader.biHeight = -height;
      bmi.bmiHeader.biPlanes = 1;
      bmi.bmiHeader.biBitCount = 32;
      HDC dc = CreateCompatibleDC(nullptr);
      void* bits = nullptr;
      HBITMAP bmp = dc ? CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
      if (!bmp || !bits) {
        if (dc) DeleteDC(dc);
        return dropTiff(), Fail(CVT_ERR_PARAMETERS, "the picture is too large");
      }
      HGDIOBJ old = SelectObject(dc, bmp);
      RECT all{0, 0, width, height};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      // On white paper, as printed.
      bool drawn = run.Render(dc, range, all, PAN_RENDER_PRINTING);
      if (drawn) {
        run.Overlays(dc, page, range, all);
        run.Markups(dc, page, range, all);
      }
      GdiFlush();
      Picture pic;
      pic.width = width, pic.height = height;
      pic.pixels = static_cast<const uint32_t*>(bits);
      pic.dpiX = dpi;
      pic.dpiY = o.yResolution > 0 ? o.yResolution : dpi;
      bool written = false;
      std::string path = PageFile(target, page, several);
      std::unique_ptr<nyx::PartFile> part;
      if (drawn && tiff) {
        written = tiff->AddPage(pic, depth);
      } else if (drawn) {
        part = std::make_unique<nyx::PartFile>(path);
        if (module == "PC_PNG") written = WritePng(part->stream(), pic, depth);
        else if (module == "PC_JPEG") written = WriteJpeg(part->stream(), pic, depth);
        else if (module == "PC_BMP") written = WriteBmp(part->stream(), pic, depth);
        else if (module == "PC_TIFF") {
          TiffFile one(part->fd(), path, sub->m_nSubFormat);
          written = one.AddPage(pic, depth) && one.Close();
        }
      }
      SelectObject(dc, old);
      DeleteObject(bmp);
      DeleteDC(dc);
      if (!drawn) return dropTiff(), Fail(CVT_ERR_DOCUMENT, notDrawn(page));
      if (!written || (!tiff && !finish(*part, page, page))) {
        if (part) part->abandon();
        return dropTiff(), Fail(CVT_ERR_WRITE, "cannot write " + path);
      }
      if (stopAfter(i)) return dropTiff(), Fail(CVT_ERR_CANCELED, "stopped");
    }
    if (tiff) {
      tiff->Close();
      if (!finish(*tiffPart, run.pages.front(), run.pages.back()))
        return Fail(CVT_ERR_WRITE, "cannot write " + target);
    }
    return true;
  }

  // PDF, PostScript and SVG: pages on a printer-like DC.
  bool pdf = format->m_nType == CVT_FORMAT_PDF;
  int fileFormat = module == "PC_SVG" ? GDI_FILE_SVG : GDI_FILE_PS;
  bool onePerFile = !pdf && fileFormat == GDI_FILE_SVG;
  // The printer DC writes its file beside the target and renames it into
  // place when the document ends.
  HDC dc = nullptr;
  std::string path;
  int fileFirst = 0, filePage = 0;  // the pages of the file being written
  auto open = [&](int page, const tagPAN_Rect& range) {
    fileFirst = page;
    double wmm = 0, hmm = 0;
    run.PageSizeMm(range, wmm, hmm);
    if (pdf) {
      DEVMODEA dm{};
      dm.dmSize = sizeof dm;
      dm.dmFields = DM_ORIENTATION;
      dm.dmOrientation = DMORIENT_PORTRAIT;
      if (!o.byScale && o.width > 0 && o.height > 0 && o.width <= 200 && o.height <= 200 && o.units != 2) {
        // A size in inches: the sheet itself.
        dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm.dmPaperSize = DMPAPER_USER;
        dm.dmPaperWidth = short(std::lround(o.width * 254));
        dm.dmPaperLength = short(std::lround(o.height * 254));
      } else {
        dm.dmOrientation = wmm > hmm ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      }
      dc = CreateDCA(nullptr, CVT_PDF_PRINTER, nullptr, &dm);
      if (!dc) return CVT_ERR_PRINTER;
    } else {
      dc = GdiCreateVectorFileDC(fileFormat, wmm, hmm, 300);
      if (!dc) return CVT_ERR_PARAMETERS;
    }
    path = PageFile(target, page, onePerFile && run.pages.size() > 1);
    DOCINFOA di{sizeof di, docName.c_str(), path.c_str(), nullptr, 0};
    if (StartDocA(dc, &di) <= 0) {
      DeleteDC(dc);
      dc = nullptr;
      return CVT_ERR_WRITE;
    }
    return CVT_OK;
  };
  auto abandon = [&](int code, const std::string& text) {
    if (dc) {
      AbortDoc(dc);
      DeleteDC(dc);
      dc = nullptr;
    }
    return Fail(code, text);
  };
  auto close = [&] {
    bool ok = EndDoc(dc) > 0;
    DeleteDC(dc);
    dc = nullptr;
    if (ok) wrote(path, fileFirst, filePage);
    return ok;
  };
  for (size_t i = 0; i < run.pages.size(); ++i) {
    int page = run.pages[i];
    if (!show(page)) return abandon(CVT_ERR_DOCUMENT, "the engine cannot show page " + std::to_string(page));
    tagPAN_Rect range = run.RangeOf(page);
    if (!dc) {
      int error = open(page, range);
      if (error == CVT_ERR_PRINTER)
        return abandon(error, "the PDF printer \"" CVT_PDF_PRINTER "\" is not installed");
      if (error) return abandon(error, "cannot write " + target);
    }
    filePage = page;
    if (StartPage(dc) <= 0) return abandon(CVT_ERR_WRITE, "cannot write " + path);
    RECT dest{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    if (!run.Render(dc, range, dest, PAN_RENDER_PRINTING)) return abandon(CVT_ERR_DOCUMENT, notDrawn(page));
    run.Overlays(dc, page, range, dest);
    run.Markups(dc, page, range, dest);
    if (EndPage(dc) <= 0) return abandon(CVT_ERR_WRITE, "cannot write " + path);
    if (onePerFile && !close()) return abandon(CVT_ERR_WRITE, "cannot write " + path);
    if (stopAfter(i)) return abandon(CVT_ERR_CANCELED, "stopped");
  }
  if (dc && !close()) return abandon(CVT_ERR_WRITE, "cannot write " + path);
  return true;
}
