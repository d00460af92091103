// PDF documents: the reader that has the helper program scan a file and
// builds its pages, links and bookmarks from the scan, and the pages'
// pictures, which poppler draws in this process from the bytes the helper
// scanned.
#include "pdf/pdfdoc.h"

#include <cairo.h>
#include <poppler.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

#include "ctlbase/panmsgs.h"
#include "fileio.h"
#include "helper/helperrun.h"
#include "pdf/pdfscan.h"
#include "viewcore/attribkeys.h"

namespace ctlbase::pdf {
namespace {

// A page whose scan takes longer than this is taken for a file the library
// never finishes.
constexpr int kPageSeconds = 60;

// The bytes of a PDF file and the document poppler reads from them, opened
// when a page is first drawn. Poppler's documents are not to be used by two
// threads at once: pages are drawn one at a time.
class Source {
 public:
  Source(std::string bytes, std::string password) : bytes_(std::move(bytes)), password_(std::move(password)) {}
  ~Source() {
    if (doc_) g_object_unref(doc_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  bool Draw(int index, cairo_t* cr) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!Open() || index < 0 || index >= poppler_document_get_n_pages(doc_)) return false;
    // A page is taken for each drawing: one kept holds what was drawn of it
    // (a megabyte and more), which a document of many pages cannot keep.
    PopplerPage* page = poppler_document_get_page(doc_, index);
    if (!page) return false;
    if (const std::string why = RefusalOf(page); !why.empty()) {
      g_object_unref(page);
      if (told_.insert(index).second) std::fprintf(stderr, "PDF page %d not drawn: %s\n", index + 1, why.c_str());
      return false;
    }
    poppler_page_render(page, cr);
    g_object_unref(page);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }

  // Why the page is not drawn, or empty.
  std::string Refusal(int index) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!Open() || index < 0 || index >= poppler_document_get_n_pages(doc_)) return {};
    if (!largest_) largest_ = LargestImage(bytes_);
    if (largest_->Pixels() <= kMaxImagePixels) return {};  // no page of the file is refused
    PopplerPage* page = poppler_document_get_page(doc_, index);
    const std::string why = page ? RefusalOf(page) : std::string();
    if (page) g_object_unref(page);
    return why;
  }

 private:
  // The document, opened when first asked for (under the lock).
  bool Open() {
    if (!doc_ && !failed_) {
      GError* error = nullptr;
      doc_ = OpenPdf(bytes_, password_, &error);
      if (error) g_error_free(error);
      failed_ = !doc_;
    }
    return doc_ != nullptr;
  }
  std::string RefusalOf(PopplerPage* page) {
    if (!largest_) largest_ = LargestImage(bytes_);
    return ImageRefusal(page, *largest_);
  }

  std::mutex mutex_;
  const std::string bytes_;  // what the document reads, for as long as it lives
  const std::string password_;
  PopplerDocument* doc_ = nullptr;
  bool failed_ = false;
  std::optional<DeclaredImage> largest_;  // found when a page is first drawn
  std::set<int> told_;                    // pages not drawn, said so once
};

class PagePicture : public CairoPicture {
 public:
  PagePicture(std::shared_ptr<Source> source, int index, double width, double height)
      : source_(std::move(source)), index_(index), width_(width), height_(height) {}
  double Width() const override { return width_; }
  double Height() const override { return height_; }
  bool Draw(cairo_t* cr) const override { return source_->Draw(index_, cr); }
  std::string Refusal() const override { return source_->Refusal(index_); }

 private:
  std::shared_ptr<Source> source_;
  int index_;
  double width_, height_;
};

// The scan's input in a file that lives in memory only: the password's
// length and the password, then the document's bytes. -1 when it cannot be
// made.
int ScanInput(const std::string& password, const std::string& bytes) {
  const int fd = ::memfd_create("nyx-pdf-scan", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const uint32_t length = uint32_t(password.size());
  if (!helper::WriteAll(fd, &length, 4) || !helper::WriteAll(fd, password.data(), password.size()) ||
      !helper::WriteAll(fd, bytes.data(), bytes.size()) || ::lseek(fd, 0, SEEK_SET) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// A target's file named relative to the PDF file is named from its folder;
// web addresses (a scheme of two characters or more and a colon) stay.
void ResolveFiles(const std::filesystem::path& folder, Document& doc) {
  auto resolve = [&](std::string& target) {
    if (target.compare(0, 4, "DOC=") != 0) return;
    const size_t end = std::min(target.find('\n'), target.size());
    const std::string file = target.substr(4, end - 4);
    const size_t colon = file.find(':');
    const bool address = colon != std::string::npos && colon >= 2 &&
                         std::all_of(file.begin(), file.begin() + long(colon), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                         });
    if (address || std::filesystem::path(file).is_absolute()) return;
    target.replace(4, end - 4, (folder / file).lexically_normal().string());
  };
  for (Link& k : doc.links) resolve(k.target);
  for (Bookmark& b : doc.bookmarks) resolve(b.target);
}

int LoadPdf(const std::string& path, LoadContext& ctx, Document& doc) {
  std::string bytes;
  int error = PAN_ERR_NONE;
  if (!ReadRegularFile(path, bytes, error, &ctx.reason)) return error;
  if (!ctx.Progress("Loading PDF document")) return PAN_ERR_INTERRUPTED;
  const int input = ScanInput(ctx.password, bytes);
  if (input < 0) {
    ctx.reason = "cannot hand the PDF document to its scan: " + std::string(std::strerror(errno));
    return PAN_ERR_BADFORMAT;
  }
  const helper::Outcome run =
      helper::Run("ctlbase_pdfimport", {}, input, ctx, "Loading PDF document", {30, kPageSeconds});
  ::close(input);
  if (run.startError) {
    ctx.reason = "cannot start the PDF scan: " + std::string(std::strerror(run.startError));
    return PAN_ERR_BADFORMAT;
  }
  if (run.interrupted) return PAN_ERR_INTERRUPTED;
  if (run.kind == kRefusal) {
    helper::Unpacker in(run.body);
    uint32_t code = 0;
    if (in.U32(code) && in.Text(ctx.reason)) return code == kNeedsPassword ? PAN_ERR_PASSWORD : PAN_ERR_BADFORMAT;
  }
  ScannedPdf scanned;
  if (run.kind == kDocument && Unpack(run.body, scanned)) {
    BuildPdfDocument(scanned, std::move(bytes), ctx.password, doc);
    ResolveFiles(std::filesystem::absolute(path).parent_path(), doc);
    return PAN_ERR_NONE;
  }
  if (run.stuck)
    ctx.reason = "the PDF library stopped on this file (no page read in " + std::to_string(kPageSeconds) + " s)";
  else if (run.signal)
    ctx.reason = "the PDF library failed on this file (signal " + std::to_string(run.signal) + ")";
  else
    ctx.reason = "the PDF library failed on this file";
  return PAN_ERR_BADFORMAT;
}

}  // namespace

void BuildPdfDocument(const ScannedPdf& scanned, std::string bytes, const std::string& password, Document& doc) {
  auto source = std::make_shared<Source>(std::move(bytes), scanned.encrypted ? password : std::string());
  doc.kind = PAN_KIND_VECTOR;
  doc.description = "PDF document";
  if (scanned.encrypted) doc.hints |= PAN_HINT_PASSWORD;
  // The pages are drawn from the file: there is no display data to keep.
  doc.globals[METAFILE_CACHING] = false;
  uint32_t id = 1;
  for (size_t i = 0; i < scanned.pages.size(); ++i) {
    const ScannedPage& s = scanned.pages[i];
    Page page;
    page.title = s.label;
    page.extents = CPanRange({0, 0, 0}, {s.width, s.height, 0});
    Entity picture;
    picture.id = id++;
    picture.type = EntityType::Image;
    picture.points = {{0, 0, 0}, {s.width, s.height, 0}};
    picture.EditContent().picture = std::make_shared<PagePicture>(source, int(i), s.width, s.height);
    page.entities.push_back(std::move(picture));
    for (const ScannedLine& l : s.lines) {
      Entity t;
      t.id = id++;
      t.type = EntityType::Text;
      t.points = {{l.x, s.height - l.y, 0}};  // y up
      t.EditText().text = l.text;
      t.EditText().height = l.height;
      t.EditText().rotation = l.rotation;
      t.color = 0;
      t.EditText().inPicture = true;
      t.EditText().glyphEdges = std::make_shared<const std::vector<float>>(l.edges);
      page.entities.push_back(std::move(t));
      page.strings.push_back(l.text);
    }
    for (const ScannedLink& k : s.links) {
      Link link;
      link.page = int32_t(i + 1);
      link.range = CPanRange({k.x0, k.y0, 0}, {k.x1, k.y1, 0});
      link.target = k.target;
      doc.links.push_back(std::move(link));
    }
    doc.pages.push_back(std::move(page));
  }
  // The outline: its entries are the document's bookmarks.
  for (const ScannedMark& m : scanned.marks) {
    Bookmark b;
    b.id = uint32_t(doc.bookmarks.size() + 1);
    b.level = int32_t(m.level);
    b.state = int32_t(m.open);
    if (gunichar2* name = g_utf8_to_utf16(m.title.c_str(), -1, nullptr, nullptr, nullptr)) {
      b.name.assign(reinterpret_cast<const char16_t*>(name));
      g_free(name);
    }
    b.target = m.target;
    doc.bookmarks.push_back(std::move(b));
  }
}

std::vector<DocumentReader> PdfReaders() {
  DocumentReader r;
  r.name = "PDF document";
  r.extensions = "*.pdf;*.PDF";
  r.kind = PAN_KIND_VECTOR;
  // The mark may stand after a few bytes of something else, as readers of
  // the format allow; a file named so is a PDF that the scan may refuse.
  r.probe = [](const unsigned char* head, size_t n, const std::string& ext) {
    static const char mark[] = "%PDF-";
    return ext == ".pdf" || std::search(head, head + n, mark, mark + 5) != head + n;
  };
  r.load = LoadPdf;
  return {r};
}

}  // namespace ctlbase::pdf
