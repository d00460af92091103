// Writing text: the pending line, texts with and without positions, the
// resource factory and the resolved external references.
#include "extract.h"

#include <cstring>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <baseio.h>

namespace txtextract {

namespace {

// Collects the text of an extraction in a pending line and writes it to the text file and the
// sink. Drivers know only the DriverFileRecord, so a map from its address leads EmitText back to
// the Extraction that owns it. Text without a position is written at once; positioned text waits,
// so that pieces on one baseline can join. References gathered in the resource set are written
// through the same path at the end.
std::map<const DriverFileRecord*, Extraction*>& Running() {
  static std::map<const DriverFileRecord*, Extraction*> running;
  return running;
}

// Writes bytes to the text file with line feeds stored as CR LF, and hands
// them to the sink as they are.
void Write(DriverFileRecord& r, const char* text, size_t n) {
  if (!n) return;
  if (r.output) {
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
      if (text[i] == '\n') {
        std::fwrite(text + start, 1, i - start, r.output);
        std::fwrite("\r\n", 1, 2, r.output);
        start = i + 1;
      }
    // The rest after the last line feed: "ab\ncd" is stored as "ab", CR LF, "cd".
    std::fwrite(text + start, 1, n - start, r.output);
  }
  if (r.sink) r.sink(0, 0, int32_t(n), text);
}

// Appends text to the pending line, control characters other than tab
// turned into line feeds; a full line is written out first.
void Append(Extraction& x, const char* text) {
  for (const char* p = text; *p; ++p) {
    if (x.pendingLength == kPendingLineSize) FlushLine(x);
    auto c = static_cast<unsigned char>(*p);
    // The unsigned c keeps bytes from 0x80 up, and with them UTF-8 text, out of the control range.
    x.pending[x.pendingLength++] = c < 0x20 && c != '\t' ? '\n' : char(c);
  }
}

}  // namespace

// Registers the address of its own record, so the object must stay where it was built.
Extraction::Extraction() {
  Running()[&record] = this;
}

Extraction::~Extraction() { Running().erase(&record); }

Extraction* ExtractionOf(const DriverFileRecord* record) {
  auto it = Running().find(record);
  return it == Running().end() ? nullptr : it->second;
}

// Adds no line feed of its own; an empty pending line writes nothing.
void FlushLine(Extraction& x) {
  if (!x.pendingLength) return;
  Write(x.record, x.pending, x.pendingLength);
  x.pendingLength = 0;
}

int EmitText(DriverFileRecord* record, const char* text, const CPanPoint* position) {
  Extraction* x = ExtractionOf(record);
  if (!x || !record->output || !text) return 0;
  if (!position) {
    // Earlier positioned text may still be pending and has to go out first to keep the order.
    FlushLine(*x);
    Append(*x, text);
    FlushLine(*x);
    return 1;
  }
  CPanPoint p = *position;
  if (x->current >= 0 && size_t(x->current) < x->transforms.size()) p = x->transforms[size_t(x->current)].Apply(p);
  // In a vector file with the flag set, "A" and "B" at y 5 and "C" at y 7 give "AB", then "C" on a
  // new line. The comparison is exact and uses the transformed point.
  if (p.y == x->last.y && record->kind == DRV_KIND_VECTOR && (record->flags & DRV_FLAG_JOIN_BASELINE)) {
    Append(*x, text);
    return 1;
  }
  x->last = p;
  FlushLine(*x);
  Write(*record, "\n", 1);
  Append(*x, text);
  return 1;
}

bool GpsMode() { return PanGetPrivateProfileInt("Options", "GpsTxtextract", 0, "nyxwin.ini") == 1; }

const std::string& TempFolder() {
  // Made once per process; a failure is kept as an empty name, and OnReleaseFile then deletes
  // nothing.
  static std::string folder = [] {
    char base[MAX_PATH] = {};
    DWORD n = PanGetTempPath(sizeof base, base);
    std::string pattern = (n && n < sizeof base ? std::string(base) : std::string("/tmp/")) + "txtextract-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return std::string();
    return std::string(buf.data());
  }();
  return folder;
}

void BuildResourceFactory(Extraction& x) {
  x.resources = std::make_shared<zeph::ResourceSet>();
  // Reads record.path, which must be filled in before this call.
  x.factory = std::make_shared<zeph::CDOLVResourceFactory>(
      x.resources, zeph::StringEncoding::MultiByteToUnicode(x.record.path), u"nyxwin.ini", nullptr);
  ShareResourceFactory(x.factory);
}

void WriteResolvedReferences(Extraction& x) {
  if (!x.resources) return;
  auto block = [&](const std::u16string& name, const std::u16string& path) {
    std::string n, p;
    if (zeph::StringEncoding::UnicodeToMultiByte(name, n)) {
      EmitText(&x.record, "\n{Xref_Name}", nullptr);
      EmitText(&x.record, n.c_str(), nullptr);
      EmitText(&x.record, "\n", nullptr);
    }
    if (zeph::StringEncoding::UnicodeToMultiByte(path, p)) {
      EmitText(&x.record, "\n{Xref_FilePath}", nullptr);
      EmitText(&x.record, p.c_str(), nullptr);
      EmitText(&x.record, "\n", nullptr);
    }
  };
  for (const auto& r : *x.resources) {
    if (!r || !r->InUse() || r->Kind() != zeph::CPanResource::kExternalReference) continue;
    // Sub-references, where there are some, are listed in place of the resource's own name and
    // path.
    if (!r->SubReferences().empty())
      for (const auto& s : r->SubReferences()) block(s.name, s.path);
    else
      block(r->Name(), r->FilePath());
  }
  FlushLine(x);
}

}  // namespace txtextract
