// The converters the engine hands out (PAN_CTLM_CONVERT): a page as a PNG
// picture or a DXF drawing and the document's texts as a text file. Each writes beside the
// target and renames the finished file into place.
#include <ext/stdio_filebuf.h>

#include <cmath>
#include <cstdio>

#include <gdi/gdiextra.h>
#include <win32/partfile.h>

#include "ctlbase/panmsgs.h"
#include "textops.h"

namespace ctlbase {

// The write function reports success by its result. Whatever goes wrong with the file, from
// opening to renaming, comes back as PAN_ERR_FILENOTFOUND.
int WriteConverted(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  nyx::PartFile part(path);
  FILE* stream = part.stream();
  if (!stream) return PAN_ERR_FILENOTFOUND;
  bool ok;
  {
    // The block destroys the stream and its buffer before commit, so no C++ stream still refers to
    // the file when it is put in place.
    __gnu_cxx::stdio_filebuf<char> buffer(stream, std::ios::out);
    std::ostream out(&buffer);
    // Buffered output may fail only when flushed, so the flush counts towards success.
    ok = write(out) && out.flush();
  }
  return ok && part.commit() ? PAN_ERR_NONE : PAN_ERR_FILENOTFOUND;
}

// Shared entry check of the converters: returns the window with error cleared, or null with the
// reason in error. The handle is tested with IsWindow before it is looked up, and a bad parameter
// is reported ahead of a missing document.
EngineWindow* CheckedConvert(HWND hwnd, const PAN_CtlConvertRequest* request, int& error) {
  EngineWindow* w = IsWindow(hwnd) ? FromHwnd(hwnd) : nullptr;
  error = !w || !request || !request->pszPath || !*request->pszPath ? PAN_ERR_BADPARAM
          : !w->doc                                                 ? PAN_ERR_NODOCUMENT
                                                                    : PAN_ERR_NONE;
  return error ? nullptr : w;
}

namespace {

// Bounds each side, and so the 32-bit bitmap to 16384 * 16384 * 4 bytes, 1 GiB.
constexpr int kMaxSide = 16384;

int ConvertPng(HWND hwnd, const PAN_CtlConvertRequest* request) {
  int error = 0;
  EngineWindow* w = CheckedConvert(hwnd, request, error);
  if (!w) return error;
  // Page 0 means the page the window shows; others count from 1.
  int pageNo = request->nPage == 0 ? w->page : request->nPage;
  if (pageNo < 1 || pageNo > int(w->doc->pages.size())) return PAN_ERR_NOPAGE;
  const Page& page = w->doc->pages[size_t(pageNo - 1)];
  RECT client{};
  GetClientRect(hwnd, &client);
  // A size of 0 takes the window's client area. If that is empty too, the range check refuses it.
  int width = request->nWidth ? request->nWidth : int(client.right - client.left);
  int height = request->nHeight ? request->nHeight : int(client.bottom - client.top);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return PAN_ERR_BADPARAM;

  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, its first row the top one.
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = dc ? CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!bmp) {
    if (dc) DeleteDC(dc);
    return PAN_ERR_BADPARAM;
  }
  HGDIOBJ old = SelectObject(dc, bmp);
  RenderRequest req;
  req.hdc = dc;
  req.dest = {0, 0, width, height};
  req.toDevice = ViewMapping(page.extents, 0, 0, req.dest, RowsDown(w));
  req.rowsDown = RowsDown(w);
  req.fg = w->fg;
  req.bg = w->bg;
  req.black = (w->modes[0] & PAN_MODE_BLACK) != 0;
  req.hideParts = w->options[6];
  req.baseFont = w->baseFont.lfFaceName[0] ? &w->baseFont : nullptr;
  CPanPoint a = req.toDevice.Apply({0, 0, 0}), b = req.toDevice.Apply({1, 0, 0});
  // Device pixels per page unit, measured as a length so that it also holds for a turned mapping.
  req.scale = std::hypot(b.x - a.x, b.y - a.y);
  // An event procedure returning 1 stops the drawing; without one it runs to its end.
  req.keepGoing = [w] { return !w->eventProc || w->eventProc(w->hwnd) != 1; };
  req.grid = TableGridOf(w->doc.get(), page.entities);
  std::string refused;  // a picture of the page beyond a bound
  req.refusal = &refused;
  bool done = RenderEntities(page.entities, page.layers, req);
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(dc, old);
  // Drawing that stopped without a stated refusal counts as interrupted; a refusal also leaves its
  // text in the window's reason.
  int result = refused.empty() ? PAN_ERR_INTERRUPTED : PAN_ERR_BADFORMAT;
  if (!refused.empty()) w->reason = refused;
  if (done && refused.empty()) {
    // Written beside the target and renamed into place.
    result = GdiSaveBitmapPng(bmp, request->pszPath) ? PAN_ERR_NONE : PAN_ERR_FILENOTFOUND;
  }
  DeleteObject(bmp);
  DeleteDC(dc);
  return result;
}

// Writes every page whatever nPage says, each string on its own line and a form feed after each
// page.
int ConvertText(HWND hwnd, const PAN_CtlConvertRequest* request) {
  int error = 0;
  EngineWindow* w = CheckedConvert(hwnd, request, error);
  if (!w) return error;
  return WriteConverted(request->pszPath, [&](std::ostream& out) {
    for (const Page& page : w->doc->pages) {
      for (const std::string& s : page.strings) out << s << '\n';
      out << '\f';
    }
    return bool(out);
  });
}

int ConvertDxf(HWND hwnd, const PAN_CtlConvertRequest* request) {
  int error = 0;
  EngineWindow* w = CheckedConvert(hwnd, request, error);
  if (!w) return error;
  int pageNo = request->nPage == 0 ? w->page : request->nPage;
  if (pageNo < 1 || pageNo > int(w->doc->pages.size())) return PAN_ERR_NOPAGE;
  const Page& page = w->doc->pages[size_t(pageNo - 1)];
  return WriteConverted(request->pszPath, [&](std::ostream& out) { return WritePageDxf(*w->doc, page, out); });
}

}  // namespace

// Hands out a function pointer and converts nothing itself. Only the low 16 bits of kind choose
// the converter; for an unknown one *value becomes null as well.
int AnswerConvert(EngineWindow* w, WPARAM kind, INT_PTR* value) {
  (void)w;
  if (!value) return PAN_ERR_BADPARAM;
  PAN_CONVERTPROC proc = nullptr;
  switch (kind & 0xFFFF) {
    case PAN_CONVERT_PNG: proc = ConvertPng; break;
    case PAN_CONVERT_TEXT: proc = ConvertText; break;
    case PAN_CONVERT_DXF: proc = ConvertDxf; break;
    case PAN_CONVERT_STL: proc = ConvertStl; break;
    default: break;
  }
  *value = reinterpret_cast<INT_PTR>(proc);
  return proc ? PAN_ERR_NONE : PAN_ERR_UNSUPPORTED;
}

}  // namespace ctlbase
