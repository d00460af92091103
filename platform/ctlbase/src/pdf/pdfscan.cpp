// The PDF scan through poppler's GLib interface: the document opened from
// bytes, each page's size, label and lines of text (from the text and the
// box of each of its characters), and each page drawn once onto a small
// picture.
#include "pdf/pdfscan.h"

#include <cairo.h>
#include <gio/gio.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace ctlbase::pdf {
namespace {

// The longest side, in pixels, of the picture each page is drawn onto.
constexpr double kCheckSide = 256;
// Page sides beyond this many points are not a page.
constexpr double kMaxSide = 1e7;
constexpr size_t kMaxLabel = 255;

template <class T>
struct Unref {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
using DocPtr = std::unique_ptr<PopplerDocument, Unref<PopplerDocument>>;
using PagePtr = std::unique_ptr<PopplerPage, Unref<PopplerPage>>;

struct GFree {
  void operator()(void* p) const { g_free(p); }
};

// The lines of a page's text, each placed by the boxes of its characters
// (one box a character of the text, line breaks included).
void Lines(const char* text, const PopplerRectangle* boxes, size_t count, ScannedPage& page, size_t& chars) {
  const char* p = text;
  size_t index = 0;  // the character p is at
  while (*p) {
    const char* end = std::strchr(p, '\n');
    if (!end) end = p + std::strlen(p);
    ScannedLine line;
    line.text.assign(p, size_t(end - p));
    const size_t first = index, n = Utf8Chars(line.text);
    index += n + (*end ? 1 : 0);
    p = *end ? end + 1 : end;
    if (n == 0 || first + n > count || line.text.find_first_not_of(" \t\r") == std::string::npos) continue;
    if ((chars += n) > kMaxChars) return;
    const PopplerRectangle* b = boxes + first;
    // The direction from the middle of the first character to that of the
    // last; a line of one character reads to the right.
    const double dx = (b[n - 1].x1 + b[n - 1].x2 - b[0].x1 - b[0].x2) / 2;
    const double dy = (b[n - 1].y1 + b[n - 1].y2 - b[0].y1 - b[0].y2) / 2;
    double x0 = b[0].x1, x1 = b[0].x2, y0 = b[0].y1, y1 = b[0].y2;
    for (size_t i = 0; i < n; ++i) {
      x0 = std::min({x0, b[i].x1, b[i].x2}), x1 = std::max({x1, b[i].x1, b[i].x2});
      y0 = std::min({y0, b[i].y1, b[i].y2}), y1 = std::max({y1, b[i].y1, b[i].y2});
    }
    // Along the line: where a character starts and ends; across it: the
    // base side (opposite the glyphs' tops) and the height.
    std::function<double(const PopplerRectangle&)> start, stop;
    if (std::fabs(dx) >= std::fabs(dy) && dx >= 0) {  // to the right
      line.rotation = 0;
      start = [](const PopplerRectangle& r) { return std::min(r.x1, r.x2); };
      stop = [](const PopplerRectangle& r) { return std::max(r.x1, r.x2); };
      line.x = start(b[0]), line.y = y1, line.height = y1 - y0;
    } else if (std::fabs(dx) >= std::fabs(dy)) {  // to the left, upside down
      line.rotation = 180;
      start = [](const PopplerRectangle& r) { return -std::max(r.x1, r.x2); };
      stop = [](const PopplerRectangle& r) { return -std::min(r.x1, r.x2); };
      line.x = -start(b[0]), line.y = y0, line.height = y1 - y0;
    } else if (dy > 0) {  // downwards, the glyphs' tops to the right
      line.rotation = 270;
      start = [](const PopplerRectangle& r) { return std::min(r.y1, r.y2); };
      stop = [](const PopplerRectangle& r) { return std::max(r.y1, r.y2); };
      line.x = x0, line.y = start(b[0]), line.height = x1 - x0;
    } else {  // upwards, the glyphs' tops to the left
      line.rotation = 90;
      start = [](const PopplerRectangle& r) { return -std::max(r.y1, r.y2); };
      stop = [](const PopplerRectangle& r) { return -std::min(r.y1, r.y2); };
      line.x = x1, line.y = -start(b[0]), line.height = x1 - x0;
    }
    const double origin = start(b[0]);
    for (size_t i = 0; i < n; ++i) line.edges.push_back(float(start(b[i]) - origin));
    line.edges.push_back(float(stop(b[n - 1]) - origin));
    page.lines.push_back(std::move(line));
  }
}

}  // namespace

PopplerDocument* OpenPdf(const std::string& bytes, const std::string& password, GError** error) {
  GBytes* data = g_bytes_new_static(bytes.data(), bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  g_bytes_unref(data);
  PopplerDocument* doc = poppler_document_new_from_stream(stream, goffset(bytes.size()),
                                                          password.empty() ? nullptr : password.c_str(), nullptr, error);
  g_object_unref(stream);  // the document keeps its own reference
  return doc;
}

ScanStatus ScanPdf(const std::string& bytes, const std::string& password, ScannedPdf& out, std::string& why,
            const std::function<bool()>& pageDone) {
  out = {};
  GError* error = nullptr;
  DocPtr doc(OpenPdf(bytes, password, &error));
  if (!doc) {
    const bool locked = error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
    const std::string message = error && error->message ? error->message : "";
    if (error) g_error_free(error);
    if (locked) {
      why = password.empty() ? "the PDF document is encrypted: it needs a password"
                             : "the password does not open the encrypted PDF document";
      return kNeedsPassword;
    }
    why = "damaged or not a PDF document" + (message.empty() ? std::string() : " (" + message + ")");
    return kUnreadable;
  }
  const int pages = poppler_document_get_n_pages(doc.get());
  if (pages <= 0) {
    why = "the PDF document has no pages";
    return kUnreadable;
  }
  if (size_t(pages) > kMaxPages) {
    why = "PDF document of " + std::to_string(pages) + " pages, more than " + std::to_string(kMaxPages);
    return kUnreadable;
  }
  out.encrypted = !password.empty();
  size_t chars = 0;
  for (int i = 0; i < pages; ++i) {
    PagePtr page(poppler_document_get_page(doc.get(), i));
    if (!page) {
      why = "page " + std::to_string(i + 1) + " of the PDF document cannot be read";
      return kUnreadable;
    }
    ScannedPage scanned;
    poppler_page_get_size(page.get(), &scanned.width, &scanned.height);
    if (!(scanned.width > 0 && scanned.width <= kMaxSide && scanned.height > 0 && scanned.height <= kMaxSide)) {
      why = "page " + std::to_string(i + 1) + " of the PDF document has no usable size";
      return kUnreadable;
    }
    if (std::unique_ptr<char, GFree> label{poppler_page_get_label(page.get())};
        label && std::strlen(label.get()) <= kMaxLabel && g_utf8_validate(label.get(), -1, nullptr))
      scanned.label = label.get();
    std::unique_ptr<char, GFree> text{poppler_page_get_text(page.get())};
    PopplerRectangle* boxes = nullptr;
    guint count = 0;
    if (text && poppler_page_get_text_layout(page.get(), &boxes, &count) && boxes)
      Lines(text.get(), boxes, count, scanned, chars);
    g_free(boxes);
    // The page drawn small: fonts, images and the content read as a view
    // reads them later.
    const double s = std::min(1.0, kCheckSide / std::max(scanned.width, scanned.height));
    cairo_surface_t* check = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, int(std::ceil(scanned.width * s))),
                                                        std::max(1, int(std::ceil(scanned.height * s))));
    cairo_t* cr = cairo_create(check);
    cairo_scale(cr, s, s);
    poppler_page_render(page.get(), cr);
    cairo_destroy(cr);
    cairo_surface_destroy(check);
    out.pages.push_back(std::move(scanned));
    if (pageDone && !pageDone()) return kStopped;
  }
  return kScanned;
}

}  // namespace ctlbase::pdf
