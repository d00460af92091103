/*
 * Turns an R2004 or R2007 drawing held in a section container into the reader's header variables,
 * object map and tables. A static initialiser registers read_sections, which creates the
 * Dwg16State, opens the container and hands over to read_drawing. The reader's one bit window is
 * attached first to the header section and then to the objects section, so header variables must
 * be read before that switch and objects after it. Decoders come back through open_object16, which
 * finds an object by offset or handle, and read_object_prefix_handles, which steps to its handle
 * references.
 */
#include "dwg16/objects16.h"

#include <algorithm>
#include <cstring>

#include "baseio.h"
#include "dwg13/file.h"
#include "dwg13/header.h"
#include "dwg13/reader.h"
#include "dwg13/tables.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kSentinelBits = 128;
constexpr int kStringAreaEnd = 17;

}  // namespace

// The container goes first, in the destructor body; the source and services it was created with
// are members and are destroyed only after the body has run.
Dwg16State::~Dwg16State() { dwg16_destroy_section_container(&container); }

// --- Colours ---------------------------------------------------------------------

int32_t dwg16_color_to_rgb(uint32_t value) {
  switch ((value >> 24) & 0xF) {
    case 0:
      return -1;
    case 1:
      return -2;
    case 2:
      // Swaps the outer bytes: 0xC2FF8000 has method 2 and red 0xFF in bits 16 to 23, and comes
      // out as 0x0080FF with red in the low byte.
      return static_cast<int32_t>(((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
    case 3:
      return static_cast<int32_t>(GetAcadRGBColor(static_cast<int>(value & 0xFF)));
    default:
      return 0;
  }
}

int32_t dwg16_read_cmc_color(BitCursor& c, uint8_t* flags, uint8_t* kind, int16_t* index) {
  const int16_t number = c.read_bitshort();
  const uint32_t value = static_cast<uint32_t>(c.read_bitlong());
  const uint8_t f = c.read_raw_char();
  if (flags) *flags = f;
  // The method in the high byte: by layer, by block, RGB, a colour number.
  static const uint8_t kKinds[4] = {CE_COLOR_BYLAYER, CE_COLOR_BYBLOCK, CE_COLOR_TRUE, CE_COLOR_INDEX};
  const uint32_t method = (value >> 24) & 0xF;
  if (kind) *kind = method < 4 ? kKinds[method] : CE_COLOR_NONE;
  // By layer gives 256, by block 0 and a palette colour its low byte, so 0xC3000005 gives 5. Other
  // methods, RGB included, give the short read at the start of the field.
  if (index)
    *index = static_cast<int16_t>(method == 0 ? 256 : method == 1 ? 0 : method == 3 ? value & 0xFF : number);
  return dwg16_color_to_rgb(value);
}

void dwg16_skip_color_names(BitCursor& c, uint8_t flags) {
  if (flags != 3) return;
  c.read_text(nullptr, 0);
  c.read_text(nullptr, 0);
}

// --- Objects ------------------------------------------------------------------------

void Object16::end_strings() {
  if (r2007) oc.c.skip(kStringAreaEnd);
}

bool open_object16(Dwg13Reader& r, int64_t offset, int type, Object16& o) {
  if (offset <= 0 || offset >= r.objects.size) return false;
  int64_t at = offset, remaining = 0;
  int bit = 0;
  if (!dwg16_read_object_header(r, at, o.head, remaining, bit, nullptr)) return false;
  // The reader's shared head is replaced as soon as a head is read, so it changes even when a
  // later check here refuses the object.
  r.head = o.head;
  o.offset = offset;
  o.end = offset + object_total_bytes(o.head.object_size);
  o.r2007 = r.is_r2007;
  if (o.head.object_size <= 0 || o.end > r.objects.size || at >= o.end) return false;
  if (type >= 0 && o.head.object_type != type) return false;
  return o.oc.open(r.window, at, o.end - at, bit);
}

bool open_object16(Dwg13Reader& r, Handle64 handle, int type, Object16& o) {
  if (null_handle(handle)) return false;
  return open_object16(r, r.object_map.lookup(handle), type, o);
}

Handle64 read_object_prefix_handles(Object16& o, int32_t reactors, bool has_xdictionary) {
  o.to_handles();
  BitCursor& c = o.c();
  const Handle64 owner = read_relative_handle(c, o.head.object_handle);
  // Reactor handles are read only to move past them; the loop ends with the cursor's first
  // failure, so a corrupt count cannot keep it running.
  for (int32_t i = 0; i < reactors && c.ok(); ++i) c.read_handle();
  if (has_xdictionary) c.read_handle();
  return owner;
}

// --- The drawing ----------------------------------------------------------------------

int dwg16_read_handles_section(Dwg13Reader& r) {
  if (!r.object_map.entries().empty()) return 0;
  ByteSpan section;
  if (!dwg16_get_section_file(state16(r).container, &section, kSectionHandles) || section.size <= 0)
    return 0;
  const uint8_t* bytes = section.data;
  const int64_t n = section.size;
  std::vector<ObjectMapEntry> entries;
  int64_t start = 0;
  while (start < n - 6) {
    const int s = (bytes[start] << 8) | bytes[start + 1];
    if (s == 2) break;
    // A page that runs past the section ends the map.
    const int64_t end = std::min<int64_t>(start + s, n);
    // Entries hold differences, and both sums start again from zero on each page.
    uint64_t handle = 0;
    uint32_t offset = 0;
    for (int64_t p = start + 2; p < end;) {
      uint32_t high = 0, low = 0;
      int used = read_modular_char(bytes + p, static_cast<int>(end - p), 1, &high, &low);
      if (!used) break;
      p += used;
      handle += (uint64_t{high} << 32) | low;
      used = read_modular_char(bytes + p, static_cast<int>(end - p), 2, &high, &low);
      if (!used) break;
      p += used;
      // The sum wraps at 32 bits, so a difference of 0xFFFFFFF6 moves the offset back by 10, from
      // 100 to 90.
      offset += low;
      entries.push_back({static_cast<uint32_t>(handle), static_cast<uint32_t>(handle >> 32),
                         static_cast<int32_t>(offset), 0});
    }
    if (s < 2) break;
    // The length counts its own two bytes but not the two behind the page: with length 100 at byte
    // 0, entries fill bytes 2 to 99 and the next page starts at 102.
    start += s + 2;
  }
  if (!entries.empty()) {
    const Handle64 last = {entries.back().handle_low, entries.back().handle_high};
    if (!same_handle(last, r.header.handle_seed)) r.header.handle_seed = make_handle(handle_value(last) + 1);
  }
  r.object_map.assign(std::move(entries));
  return 1;
}

void dwg16_store_table_counts(Dwg13Reader& r) {
  TablePass(r, nullptr).finish();
  Dwg16State& s = state16(r);
  s.variables.count = s.variables.decoded;
  s.rasterdwg.count = s.rasterdwg.decoded;
  s.rasterdwginfo.count = s.rasterdwginfo.decoded;
}

namespace {

// Header variables, object map, objects section, tables, classes and
// named objects, in this order.
int read_drawing(Dwg13Reader& r) {
  Dwg16State& s = state16(r);
  ByteSpan header;
  if (!dwg16_get_section_file(s.container, &header, kSectionHeader)) return 0;
  r.window.attach(header);
  if (!r.window.load(0, BitWindow::kLoadBytes, 0)) return 0;
  BitCursor c(r.window);
  const uint8_t first = static_cast<uint8_t>(c.peek_bits(8));
  c.skip(8);
  const uint8_t second = static_cast<uint8_t>(c.peek_bits(8));
  if (first != 0xCF && second != 0x7B) return 0;
  if (r.identify_only) return 1;
  // Starts afresh at byte 16, behind the sentinel, whatever the test above has consumed.
  c = BitCursor(r.window, kSentinelBits);
  const int32_t size = c.read_raw_long();
  if (!c.ok() || size < 0 || size > header.size) return 0;
  r.header_size = size;
  if (r.is_r2007) c.read_raw_long();
  if (!dwg16_read_header_vars(r, c)) return 0;

  if (!dwg16_read_handles_section(r)) return 0;
  ByteSpan objects;
  if (!dwg16_get_section_file(s.container, &objects, kSectionObjects)) return 0;
  r.objects = objects;
  r.object_data_end = objects.size;
  // From here open_object16 reads object bytes through this window, so the tables, classes and
  // dictionaries must come after it.
  r.window.attach(r.objects, r.object_data_end);

  if (!dwg16_read_tables(r)) return 0;
  if (!dwg16_read_classes_section(r)) return 0;
  // Named objects that cannot be read are passed over entry by entry; when
  // the dictionary itself cannot be read, the drawing still opens, with the
  // two default layouts.
  if (!dwg16_read_named_object_dictionary(r)) {
    s.root_entries.clear();
    r.named_objects = {};
    if (r.layouts.decoded == 0 && r.layouts.allocate(2)) dwg16_default_layouts(r);
  }
  return 1;
}

int read_sections(Dwg13Reader& r) {
  auto state = std::make_shared<Dwg16State>();
  // The reader must own the state before read_drawing runs, because state16 dereferences this
  // pointer.
  r.dwg16 = state;
  if (r.identify_only)
    state->source = std::make_unique<HandleSource>(r.probe_handle);
  else
    state->source = std::make_unique<MemorySource>(ByteSpan{r.file.data(), static_cast<int64_t>(r.file.size())});
  DwgHostServices* services = nullptr;
  if (r.is_protected) {
    state->services.read_profile_string = dwg13_password_callback;
    services = &state->services;
  }
  if (!dwg16_create_section_container(&state->container, services, nullptr, r.is_protected ? 1 : 0,
                                      r.version_code, *state->source, r.path.c_str()))
    return 0;
  const int result = read_drawing(r);
  // Runs after a failed read too, so the counts then reflect what was decoded up to the failure.
  if (!r.identify_only) dwg16_store_table_counts(r);
  return result;
}

// Initialising this constant is what registers read_sections; its value is not used.
[[maybe_unused]] const bool kInstalled = (set_section_reader(read_sections), true);

}  // namespace

}  // namespace dwgacc::dwg13
