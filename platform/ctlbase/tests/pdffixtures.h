// Small PDF files for the tests and the mutation driver: written object by
// object, pages whose contents (text in the standard Helvetica font, filled
// shapes) stand in the clear, optionally behind a user password of the
// standard security handler (RC4 of 40 bits, revision 2); and pages written
// by cairo (compressed, with an embedded font).
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>
#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pdffixtures {

struct Page {
  double width = 300, height = 400;
  std::string content;  // the page's content stream
  int rotate = 0;
};

inline std::string Md5(const std::string& data) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
  std::string out(MD5_DIGEST_SIZE, '\0');
  md5_digest(&ctx, out.size(), reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

inline std::string Rc4(const std::string& key, std::string data) {
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  arcfour_crypt(&ctx, data.size(), reinterpret_cast<uint8_t*>(data.data()), reinterpret_cast<const uint8_t*>(data.data()));
  return data;
}

inline std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) std::snprintf(b, sizeof b, "%02X", c), out += b;
  return out;
}

// A PDF file of these objects (numbered from 1) and the trailer's entries,
// with its cross-reference table.
inline std::string Assemble(const std::vector<std::string>& objects, const std::string& trailer) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  return pdf + "trailer\n<< " + trailer + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// The PDF of the pages; with a password its streams are enciphered and
// opening it needs that password.
inline std::string WritePdf(const std::vector<Page>& pages, const std::string& password = {}) {
  static const char kPad[] = "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                             "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A";
  const std::string pad(kPad, 32);
  auto padded = [&](const std::string& pw) { return (pw + pad).substr(0, 32); };
  const std::string id(16, '\x5A');
  const int32_t permissions = -44;
  std::string key, owner;
  if (!password.empty()) {
    owner = Rc4(Md5(padded("owner")).substr(0, 5), padded(password));
    std::string p(4, '\0');
    for (int i = 0; i < 4; ++i) p[size_t(i)] = char((uint32_t(permissions) >> (8 * i)) & 0xFF);
    key = Md5(padded(password) + owner + p + id).substr(0, 5);
  }
  // Objects: 1 catalog, 2 pages, 3 font, then a page and its content for
  // each page, then the security handler's dictionary.
  std::vector<std::string> objects(3);
  std::string kids;
  for (const Page& page : pages) {
    const int pageObject = int(objects.size()) + 1, contentObject = pageObject + 1;
    kids += std::to_string(pageObject) + " 0 R ";
    char box[96];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", page.width, page.height);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " /Rotate " +
                      std::to_string(page.rotate) + " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(contentObject) + " 0 R >>");
    std::string data = page.content;
    if (!key.empty()) {
      std::string salt = key;
      for (int i = 0; i < 3; ++i) salt += char((contentObject >> (8 * i)) & 0xFF);
      salt += std::string(2, '\0');
      data = Rc4(Md5(salt).substr(0, 10), data);
    }
    objects.push_back("<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  std::string trailer = "/Size " + std::to_string(objects.size() + 1 + (key.empty() ? 0 : 1)) + " /Root 1 0 R";
  if (!key.empty()) {
    objects.push_back("<< /Filter /Standard /V 1 /R 2 /O <" + Hex(owner) + "> /U <" + Hex(Rc4(key, pad)) +
                      "> /P " + std::to_string(permissions) + " >>");
    trailer += " /Encrypt " + std::to_string(objects.size()) + " 0 R /ID [<" + Hex(id) + "> <" + Hex(id) + ">]";
  }
  return Assemble(objects, trailer);
}

// A line of text at (x, y) from the page's lower-left corner.
inline std::string Text(double x, double y, double size, const std::string& text) {
  char head[96];
  std::snprintf(head, sizeof head, "BT /F1 %g Tf %g %g Td (", size, x, y);
  return head + text + ") Tj ET\n";
}

// A rectangle filled in an RGB colour (0 to 1).
inline std::string Box(double x, double y, double w, double h, double r = 0, double g = 0, double b = 0) {
  char s[128];
  std::snprintf(s, sizeof s, "%g %g %g rg %g %g %g %g re f\n", r, g, b, x, y, w, h);
  return s;
}

// Three pages as cairo writes them: "Alpha beta" and a black square on a
// 300 x 400 pt page, "Gamma delta" over a red band on a 400 x 300 pt page,
// and a blank 200 x 200 pt page. Where cairo put the words, in points from
// the lower-left corner of page 1.
struct Sheets {
  double betaFrom = 0, betaTo = 0;  // x of "beta"
  double baseline = 100;
};

inline Sheets WriteSheets(const std::string& path) {
  Sheets w;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 300, 400);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 20);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 200, 40, 60, 60);  // top-left space: x 200-260, y 40-100
  cairo_fill(cr);
  cairo_text_extents_t lead, whole;
  cairo_text_extents(cr, "Alpha ", &lead);
  cairo_text_extents(cr, "Alpha beta", &whole);
  w.betaFrom = 30 + lead.x_advance;
  w.betaTo = 30 + whole.x_advance;
  cairo_move_to(cr, 30, 400 - w.baseline);
  cairo_show_text(cr, "Alpha beta");
  cairo_show_page(cr);
  cairo_pdf_surface_set_size(surface, 400, 300);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 200, 400, 40);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 40, 60);
  cairo_show_text(cr, "Gamma delta");
  cairo_show_page(cr);
  cairo_pdf_surface_set_size(surface, 200, 200);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return w;
}

}  // namespace pdffixtures
