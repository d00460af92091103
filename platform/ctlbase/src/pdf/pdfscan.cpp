// The PDF scan through poppler's GLib interface: the document opened from
// bytes, each page's size, label, lines of text (from the text and the box
// of each of its characters) and links, the outline, and each page drawn
// once onto a small picture.
#include "pdf/pdfscan.h"

#include <cairo.h>
#include <gio/gio.h>
#include <poppler.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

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

// A text of the file made safe to stand in a target or a title: control
// characters become blanks, and it is cut (between characters) to
// kMaxTargetText bytes.
std::string Clean(const char* text) {
  std::string out;
  if (!text || !g_utf8_validate(text, -1, nullptr)) return out;
  for (const char* p = text; *p; ++p) out += static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F ? ' ' : *p;
  if (out.size() > kMaxTargetText) {
    size_t cut = kMaxTargetText;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// The page (from 1) a destination of this document leads to; 0 none.
int DestPage(PopplerDocument* doc, const PopplerDest* dest, int pages) {
  if (!dest) return 0;
  int page = dest->page_num;
  if (dest->type == POPPLER_DEST_NAMED && dest->named_dest) {
    PopplerDest* named = poppler_document_find_dest(doc, dest->named_dest);
    page = named && named->type != POPPLER_DEST_NAMED ? named->page_num : 0;
    if (named) poppler_dest_free(named);
  }
  return page >= 1 && page <= pages ? page : 0;
}

// The target of an action of the document: a page of it, another file (at a
// page of it when the action names one by number), or a web address. A file
// that the action would start is a file to open as a document: nothing in a
// file starts a program. `from` is the page of a link (0 for the outline),
// for the actions that go to the next or previous page. Empty: no target.
std::string Target(PopplerDocument* doc, const PopplerAction* action, int from, int pages) {
  if (!action) return {};
  auto page = [](int n) { return n > 0 ? "PAGE=" + std::to_string(n) : std::string(); };
  auto file = [](const char* name) {
    const std::string f = Clean(name);
    return f.find_first_not_of(' ') == std::string::npos ? std::string() : "DOC=" + f;
  };
  switch (action->type) {
    case POPPLER_ACTION_GOTO_DEST:
      return page(DestPage(doc, action->goto_dest.dest, pages));
    case POPPLER_ACTION_GOTO_REMOTE: {
      std::string t = file(action->goto_remote.file_name);
      const PopplerDest* d = action->goto_remote.dest;
      if (!t.empty() && d && d->type != POPPLER_DEST_NAMED && d->page_num >= 1 && d->page_num <= 99999)
        t += "\n" + page(d->page_num);
      return t;
    }
    case POPPLER_ACTION_LAUNCH:
      return file(action->launch.file_name);
    case POPPLER_ACTION_URI:
      return file(action->uri.uri);
    case POPPLER_ACTION_NAMED: {
      const std::string name = action->named.named_dest ? action->named.named_dest : "";
      if (name == "FirstPage") return page(1);
      if (name == "LastPage") return page(pages);
      if (name == "NextPage" && from > 0 && from < pages) return page(from + 1);
      if (name == "PrevPage" && from > 1) return page(from - 1);
      return {};
    }
    default:
      return {};
  }
}

// The links of a page that lead somewhere, their areas cut to the page.
void Links(PopplerDocument* doc, PopplerPage* page, int number, int pages, ScannedPage& scanned, size_t& count) {
  GList* mapping = poppler_page_get_link_mapping(page);
  for (GList* l = mapping; l && count < kMaxLinks; l = l->next) {
    const auto* link = static_cast<const PopplerLinkMapping*>(l->data);
    ScannedLink k;
    k.target = Target(doc, link->action, number, pages);
    if (k.target.empty()) continue;
    const PopplerRectangle& a = link->area;
    k.x0 = std::clamp(std::min(a.x1, a.x2), 0.0, scanned.width);
    k.x1 = std::clamp(std::max(a.x1, a.x2), 0.0, scanned.width);
    k.y0 = std::clamp(std::min(a.y1, a.y2), 0.0, scanned.height);
    k.y1 = std::clamp(std::max(a.y1, a.y2), 0.0, scanned.height);
    if (!(k.x1 > k.x0 && k.y1 > k.y0)) continue;  // also areas that are no numbers
    scanned.links.push_back(std::move(k));
    ++count;
  }
  if (mapping) poppler_page_free_link_mapping(mapping);
}

// The outline's entries below an iterator, at a level, each before its
// children; at most kMaxMarks entries and kMaxMarkLevel levels.
void ScanOutline(PopplerDocument* doc, PopplerIndexIter* iter, uint32_t level, int pages, std::vector<ScannedMark>& out) {
  do {
    if (out.size() >= kMaxMarks) return;
    ScannedMark m;
    m.level = level;
    if (PopplerAction* action = poppler_index_iter_get_action(iter)) {
      m.title = Clean(action->any.title);
      m.target = Target(doc, action, 0, pages);
      poppler_action_free(action);
    }
    PopplerIndexIter* child = level < kMaxMarkLevel ? poppler_index_iter_get_child(iter) : nullptr;
    m.open = child && poppler_index_iter_is_open(iter) ? 1 : 0;
    out.push_back(std::move(m));
    if (child) {
      ScanOutline(doc, child, level + 1, pages, out);
      poppler_index_iter_free(child);
    }
  } while (poppler_index_iter_next(iter));
}

// The number (an integer) at `at` after blanks, or an indirect reference's
// object number with `indirect` set; false when neither stands there.
bool NumberAt(const std::string& s, size_t at, uint64_t& value, bool& indirect) {
  auto blanks = [&] {
    while (at < s.size() && std::strchr(" \t\r\n\f", s[at]) && s[at]) ++at;
  };
  auto digits = [&](uint64_t& v) {
    const size_t from = at;
    v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && v < (uint64_t(1) << 40))
      v = v * 10 + uint64_t(s[at++] - '0');
    return at > from && !(at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])));
  };
  blanks();
  if (!digits(value)) return false;
  indirect = false;
  const size_t after = at;
  uint64_t generation;
  blanks();
  if (digits(generation)) {
    blanks();
    if (at < s.size() && s[at] == 'R') return indirect = true, true;
  }
  at = after;
  return true;
}

// The value of the key in the dictionary text, resolving a reference to an
// object that holds a plain number.
bool KeyValue(const std::string& bytes, size_t from, size_t to, const char* key, uint64_t& value) {
  const size_t length = std::strlen(key);
  const std::string_view dict(bytes.data() + from, to - from);
  for (size_t in = dict.find(key); in != std::string_view::npos; in = dict.find(key, in + 1)) {
    const size_t at = from + in;
    const char next = at + length < bytes.size() ? bytes[at + length] : ' ';
    if (std::isalnum(static_cast<unsigned char>(next))) continue;  // a longer key
    bool indirect = false;
    if (!NumberAt(bytes, at + length, value, indirect)) return false;
    if (!indirect) return true;
    const std::string head = std::to_string(value) + " 0 obj";
    for (size_t o = bytes.find(head); o != std::string::npos; o = bytes.find(head, o + 1))
      if (o == 0 || !std::isdigit(static_cast<unsigned char>(bytes[o - 1])))
        return NumberAt(bytes, o + head.size(), value, indirect) && !indirect;
    return false;
  }
  return false;
}

}  // namespace

DeclaredImage LargestImage(const std::string& bytes) {
  DeclaredImage largest;
  for (size_t at = bytes.find("/Subtype"); at != std::string::npos; at = bytes.find("/Subtype", at + 8)) {
    size_t v = at + 8;
    while (v < bytes.size() && std::strchr(" \t\r\n\f", bytes[v]) && bytes[v]) ++v;
    if (bytes.compare(v, 6, "/Image") != 0 ||
        (v + 6 < bytes.size() && std::isalnum(static_cast<unsigned char>(bytes[v + 6]))))
      continue;
    // The dictionary of the image's stream: from its object's start to the
    // stream's data.
    const size_t object = bytes.rfind(" obj", at), data = bytes.find("stream", at);
    const size_t from = object == std::string::npos ? 0 : object, to = std::min(data, bytes.size());
    DeclaredImage image;
    if (!KeyValue(bytes, from, to, "/Width", image.width) || !KeyValue(bytes, from, to, "/Height", image.height))
      image.unknown = true;
    if (image.Pixels() > largest.Pixels()) largest = image;
  }
  return largest;
}

std::string ImageRefusal(PopplerPage* page, const DeclaredImage& largest) {
  if (largest.Pixels() <= kMaxImagePixels) return {};
  GList* images = poppler_page_get_image_mapping(page);
  const bool draws = images != nullptr;
  poppler_page_free_image_mapping(images);
  if (!draws) return {};
  const std::string size = largest.unknown ? std::string("a size that is not told")
                                           : std::to_string(largest.width) + " x " + std::to_string(largest.height) +
                                                 " pixels";
  return "the PDF document holds an image of " + size + "; a page draws images of at most " +
         std::to_string(kMaxImagePixels >> 20) + " Mpx";
}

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
  const DeclaredImage largest = LargestImage(bytes);
  size_t chars = 0, links = 0;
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
    Links(doc.get(), page.get(), i + 1, pages, scanned, links);
    // The page drawn small: fonts, images and the content read as a view
    // reads them later (unless its images are beyond the bound, when no
    // view draws it either).
    if (!ImageRefusal(page.get(), largest).empty()) {
      out.pages.push_back(std::move(scanned));
      if (pageDone && !pageDone()) return kStopped;
      continue;
    }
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
  if (PopplerIndexIter* iter = poppler_index_iter_new(doc.get())) {
    ScanOutline(doc.get(), iter, 0, pages, out.marks);
    poppler_index_iter_free(iter);
  }
  return kScanned;
}

}  // namespace ctlbase::pdf
