/*
 * Opens or identifies a DWG drawing from its first bytes on. dwg13_open loads the file into memory
 * and dwg13_identify leaves it on disk behind a probe handle; both then call dwg13_parse, and
 * read_at hides which source is in use. The parse matches the signature, settles the version code
 * and splits: versions below kAC402b go through section locators and parse_sections, later ones
 * through the installed section reader. A full parse ends in post_process, which needs the tables
 * already in the reader state. Failure is reported as 0 or false up the chain, possibly with the
 * state partly filled.
 */
#include "dwg13/file.h"

#include <climits>
#include <cstring>

#include "base/code_page.h"
#include "baseio.h"
#include "dwg13/header.h"
#include "dwg13/objects.h"

namespace dwgacc::dwg13 {
namespace {

// Shared by every parse in the process and null until set_section_reader is called, so dwg13_parse
// tests it before the call.
SectionReader g_section_reader = nullptr;

// One row per release text. A version_code of 0 means the text alone does not decide the version,
// and identify_code becomes the upper 16 bits of the identify result.
struct Signature {
  const char* text;
  int version_code;  // AC1012: decided by the locators
  uint16_t identify_code;
  int release;
};

constexpr Signature kSignatures[] = {
    {"AC1012", 0, 0x0D01, 13},  {"AC1013", kAC1013, 0x0E00, 14}, {"AC1014", kAC1014, 0x0E01, 14},
    {"AC1500", kAC1500, 0x0F00, 15}, {"AC1015", kAC1015, 0x0F01, 15}, {"AC402b", kAC402b, 0x1000, 16},
    {"AC1018", kAC1018, 0x1001, 16}, {"AC701a", kAC701a, 0x1100, 17}, {"AC1021", kAC1021, 0x1101, 17},
};

// Bytes between the start of the header section and its size field. A section at 1000 has its size
// at 1016 and its variables from 1020.
constexpr int kHeaderSentinel = 16;

// Reads n bytes at the offset of the drawing (from memory once it is
// loaded, else through the probe handle). Bytes asked beyond the end of the
// file make the open fail as cut short.
bool read_at(const Dwg13Reader& r, int64_t offset, void* out, int n) {
  if (offset < 0 || n < 0) return false;
  if (!r.file.empty()) {
    // The sum is 64-bit, so a large offset cannot wrap past the test. In a file of 100 bytes, 9
    // bytes at 91 are read, while 9 bytes at 95 end at 104 and fail.
    if (offset + n > static_cast<int64_t>(r.file.size())) {
      ce_note_cut_short();
      return false;
    }
    std::memcpy(out, r.file.data() + offset, static_cast<size_t>(n));
    return true;
  }
  if (!r.probe_handle || offset > LONG_MAX) return false;
  if (PanSeekFile(r.probe_handle, static_cast<LONG>(offset), 0) != offset || PanReadFile(out, n, r.probe_handle) != n) {
    // The size is looked at after a failure, so a read error inside the file is not reported as a
    // file cut short.
    if (offset + n > PanFileSize(r.probe_handle)) ce_note_cut_short();
    return false;
  }
  return true;
}

// On failure value keeps what it held before.
bool read_long(const Dwg13Reader& r, int64_t offset, int32_t& value) {
  uint8_t b[4];
  if (!read_at(r, offset, b, 4)) return false;
  memcpyIntelLong(&value, b);
  return true;
}

bool read_file(const char* path, std::vector<uint8_t>& bytes) {
  int handle = 0;
  if (!PanOpenFile(path, &handle, PAN_OPEN_READ)) return false;
  const LONG size = PanFileSize(handle);
  // The read call takes its length as an int, hence the upper bound. An empty file passes here and
  // leaves an empty vector; it is the signature read that then fails.
  bool ok = size >= 0 && size < INT_MAX;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = size == 0 || PanReadFile(bytes.data(), static_cast<int>(size), handle) == size;
  }
  PanCloseFile(handle);
  if (!ok) bytes.clear();
  return ok;
}

// The preview is optional: a failed read ends the directory without failing the parse. The entry
// count is at address + 20 and the 9-byte entries start at address + 21, so the second is at
// address + 30.
void read_preview_directory(Dwg13Reader& r) {
  PreviewDirectory& p = r.preview;
  uint8_t count = 0;
  if (p.address <= 0 || !read_at(r, int64_t{p.address} + 20, &count, 1)) return;
  const int n = count < 3 ? count : 3;
  for (int i = 0; i < n; ++i) {
    uint8_t entry[9];
    if (!read_at(r, int64_t{p.address} + 21 + 9 * i, entry, 9)) return;
    p.code[i] = entry[0];
    memcpyIntelLong(&p.offset[i], entry + 1);
    // Raised after an entry is complete, so the count covers just the entries that were read in
    // full.
    p.count = static_cast<uint8_t>(i + 1);
  }
}

// The first viewport record named "*ACTIVE" gives VIEWCTR, VIEWSIZE,
// VIEWTWIST and VPOINT.
void take_active_viewport(Dwg13Reader& r) {
  // The stored count may differ from the number of records held; the smaller one keeps the index
  // inside the vector. With no match the header keeps its view values.
  const int32_t n = std::min<int32_t>(r.vports.count, static_cast<int32_t>(r.vports.records.size()));
  for (int32_t i = 0; i < n; ++i) {
    const VportRecord& v = r.vports.records[static_cast<size_t>(i)];
    if (PanStricmp(v.name, "*ACTIVE") != 0) continue;
    r.header.viewctr = {v.center_x, v.center_y, 0};
    r.header.viewsize = v.height;
    r.header.viewtwist = v.twist;
    r.header.vpoint = {v.direction[0], v.direction[1], v.direction[2]};
    return;
  }
}

// The result points into vp_ent_hdr_list and is valid until that list changes. The null handle
// gives nullptr, which is what ends a chain walk.
const VpEntHdrListEntry* find_vp_header(const Dwg13Reader& r, Handle64 h) {
  if (null_handle(h)) return nullptr;
  for (const VpEntHdrListEntry& e : r.vp_ent_hdr_list)
    if (same_handle(e.own, h)) return &e;
  return nullptr;
}

}  // namespace

void dwg13_number_viewports(Dwg13Reader& r) {
  int number = 1;
  for (const Handle64& h : r.vp_ent_hdr_handles) {
    if (const VpEntHdrListEntry* e = find_vp_header(r, h)) {
      if (null_handle(e->viewport)) {
        // Takes back the number that the loop end adds, so a header without a viewport leaves no
        // gap: with handles A, B, C and no viewport for B, A gets 1 and C gets 2. A handle with no
        // header in the list does use up a number.
        --number;
      } else {
        const int i = find_vp_entity_by_handle(r, e->viewport);
        if (i >= 0) r.vp_entities[static_cast<size_t>(i)].list_position = static_cast<uint8_t>(number);
      }
    }
    ++number;
  }
  r.first_vp_ent_hdr = r.vp_ent_hdr_list.empty() ? Handle64{} : r.vp_ent_hdr_list.front().own;
  Handle64 h = r.header.current_vp_ent_hdr_handle;
  const VpEntHdrListEntry* e = find_vp_header(r, h);
  if (r.header.tilemode == 1 && e) {
    h = e->next;
    e = find_vp_header(r, h);
  }
  int16_t order = 1;
  // A chain never visits more headers than the list holds.
  for (size_t steps = 0; e && steps < r.vp_ent_hdr_list.size(); ++steps) {
    r.last_vp_ent_hdr = h;
    const int i = find_vp_entity_by_handle(r, e->viewport);
    if (i >= 0) r.vp_entities[static_cast<size_t>(i)].display_order = order;
    // Counts up even if no entity was found, so display orders can have gaps where list positions
    // would not.
    ++order;
    h = e->next;
    e = find_vp_header(r, h);
  }
}

namespace {

bool post_process(Dwg13Reader& r) {
  take_active_viewport(r);
  // Layers start out visible. The minimum of 1 also keeps a negative count from turning into a
  // huge size.
  r.layer_visible.assign(static_cast<size_t>(std::max(r.layers.count, 1)), 1);
  dwg13_number_viewports(r);
  return true;
}

// Header variables, object map, classes and tables of R13-R2000 drawings.
int parse_sections(Dwg13Reader& r) {
  int32_t size = 0;
  const int64_t header = int64_t{r.section_offsets[0]} + kHeaderSentinel;
  // The offset is tested first, so a missing section is not read at all.
  if (r.section_offsets[0] <= 0 || !read_long(r, header, size) || size <= 0) return 0;
  r.header_size = size;
  r.header_data_start = header + 4;
  // The variables are read from one load of the section, never beyond it.
  if (!r.window.load(r.header_data_start, std::min<int64_t>(size, BitWindow::kLoadBytes), 0))
    return 0;
  BitCursor c(r.window);
  // Both header readers expect the cursor behind the prelude.
  skip_header_prelude(c);
  const bool header_ok = r.version_code < kAC1500 ? read_header13(r, c) : read_header15(r, c);
  if (!header_ok) return 0;
  if (!r.object_map.read(r.objects, r.section_offsets[2])) return 0;
  if (!dwg13_read_classes(r, r.section_offsets[1], r.section_sizes[1])) return 0;
  return r.version_code < kAC1500 ? dwg13_read_tables(r) : dwg15_read_tables(r);
}

}  // namespace

void set_section_reader(SectionReader reader) { g_section_reader = reader; }

// Compares six characters, so longer text passes on its beginning, and shorter text fails at its
// terminator. The text must not be null.
bool dwg13_signature_known(const char* text) {
  for (const Signature& s : kSignatures)
    if (std::strncmp(text, s.text, 6) == 0) return true;
  return false;
}

int dwg13_parse(Dwg13Reader& r) {
  char signature[7] = {};
  if (!read_at(r, 0, signature, 6)) return 0;
  const Signature* sig = nullptr;
  for (const Signature& s : kSignatures)
    if (std::memcmp(signature, s.text, 6) == 0) sig = &s;
  if (!sig) return 0;
  std::memcpy(r.signature, signature, sizeof(signature));
  r.release = sig->release;
  r.identify_code = sig->identify_code;
  r.header.tilemode = 1;

  uint8_t code_page[2];
  if (!read_long(r, 13, r.preview.address) || !read_at(r, 19, code_page, 2) ||
      !read_long(r, 21, r.locator_count))
    return 0;
  memcpyIntelInt(&r.code_page, code_page);
  // AC1012 covers two versions told apart by the locator count: 3 gives kAC1012Three, 4 or 5 gives
  // kAC1012, another count leaves 0. More than 3 also changes the identify code.
  r.more_locators = r.locator_count > 3;
  if (sig->version_code) {
    r.version_code = sig->version_code;
  } else {
    r.version_code = r.locator_count == 3 ? kAC1012Three
                     : (r.locator_count == 4 || r.locator_count == 5) ? kAC1012 : 0;
    if (r.more_locators) r.identify_code = 0x0D03;
  }
  r.is_r14 = r.version_code == kAC1013 || r.version_code == kAC1014;
  r.is_r2000 = r.version_code == kAC1500 || r.version_code == kAC1015;
  r.is_r2004 = r.version_code == kAC402b || r.version_code == kAC1018;
  r.is_r2007 = r.version_code == kAC701a || r.version_code == kAC1021;
  r.window.version_code = r.version_code;
  r.window.code_page = static_cast<int>(ce_drawing_code_page(r.code_page));

  if (r.version_code < kAC402b) {
    // Limits the index to 0 to 4 whatever the file claims. Locator i starts at 25 + 9 * i, so the
    // third is at 43; its first byte is skipped, then come offset and size.
    const int n = std::clamp(r.locator_count, 0, 5);
    for (int i = 0; i < n; ++i) {
      uint8_t loc[9];
      if (!read_at(r, 25 + 9 * i, loc, 9)) return 0;
      memcpyIntelLong(&r.section_offsets[i], loc + 1);
      memcpyIntelLong(&r.section_sizes[i], loc + 5);
    }
    if (r.section_offsets[2] < 0) return 0;
    // A section the locators place beyond the end of the file: the file is
    // cut short. Without its header variables, classes or object map (the
    // first three) it does not open (it still identifies); without a later
    // one, should the open fail, it fails as cut short.
    const int64_t file_size = !r.file.empty() ? static_cast<int64_t>(r.file.size())
                              : r.probe_handle  ? int64_t{PanFileSize(r.probe_handle)}
                                                : -1;
    for (int i = 0; i < n && file_size >= 0; ++i) {
      if (int64_t{r.section_offsets[i]} + r.section_sizes[i] <= file_size) continue;
      ce_note_cut_short();
      if (i < 3 && !r.identify_only) return 0;
    }
    r.object_data_end = r.section_offsets[2];
    r.section3_end = int64_t{r.section_offsets[3]} + r.section_sizes[3];
    read_preview_directory(r);
    if (r.identify_only) return 1;
    // The full parse works on the loaded bytes; the probe handle serves an identify, which has
    // returned by now.
    r.objects = {r.file.data(), static_cast<int64_t>(r.file.size())};
    r.window.attach(r.objects, r.object_data_end);
    if (!parse_sections(r)) return 0;
    return post_process(r) ? 1 : 0;
  }

  read_preview_directory(r);
  uint8_t security = 0;
  if (!read_at(r, 24, &security, 1)) return 0;
  r.is_protected = (security & 1) != 0;
  if (!g_section_reader) {
    // Without the reader of the section container a protected drawing
    // cannot be opened; the others identify.
    if (r.is_protected) r.protected_not_opened = true;
    return r.identify_only ? 1 : 0;
  }
  // An identify stops once the header section's sentinel is seen.
  if (!g_section_reader(r)) {
    // A protected drawing the reader cannot read still parses as 1 with protected_not_opened set.
    // dwg13_identify turns that into its own code and dwg13_open into 0.
    if (!r.is_protected) return 0;
    r.protected_not_opened = true;
    return 1;
  }
  if (r.identify_only) return 1;
  return post_process(r) ? 1 : 0;
}

int dwg13_identify(const char* path) {
  if (!path) return 0;
  auto r = std::make_unique<Dwg13Reader>();
  r->path = path;
  if (!PanOpenFile(path, &r->probe_handle, PAN_OPEN_READ)) return 0;
  r->identify_only = true;
  const int parsed = dwg13_parse(*r);
  // Closed before the result is tested, so success and failure both release the handle.
  PanCloseFile(r->probe_handle);
  r->probe_handle = 0;
  if (!parsed) return 0;
  uint16_t code = r->identify_code;
  if (r->version_code == kAC1018 || r->version_code == kAC1021) {
    if (r->protected_not_opened)
      code = 0x1003;
    else if (r->is_protected)
      code = 0x1002;
  }
  // AC1015 gives 0x0F010001. The low bit keeps a success distinct from 0.
  return static_cast<int>((static_cast<uint32_t>(code) << 16) | 1u);
}

int dwg13_open(Dwg13Reader& r, const char* path) {
  if (!path) return 0;
  r.path = path;
  if (!read_file(path, r.file)) return 0;
  if (!dwg13_parse(r)) return 0;
  return r.protected_not_opened ? 0 : 1;
}

}  // namespace dwgacc::dwg13
