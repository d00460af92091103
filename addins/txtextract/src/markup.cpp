// Markup files through a hidden markup control: the texts of text and note
// entities, leaders and the measured values of the measurement plug-ins.
#include "markup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <baseio.h>
#include <notelib.h>

namespace txtextract {

namespace {

// Recognises markup documents by their first four bytes, has a hidden control load them, and walks
// the control's entities through VisitMarkupEntity, which turns the kinds it knows into a text and
// a position for EmitText. Rich text takes a detour through ConvertRtfToText, which runs the
// drivers over a temporary file in an Extraction of its own. The parent window, the control and
// the class flag are process-wide: made on first use, reused by later documents and kept until
// DestroyMarkupControl.
HWND g_parent = nullptr;
HWND g_control = nullptr;
bool g_classRegistered = false;

constexpr uint32_t kMarkupMagic = 0x940413AD;

// The magic is read as a little-endian value, so a markup file starts with the bytes AD 13 04 94.
// A file that cannot be opened, or is too short for the read, counts as no markup file.
bool IsMarkupFile(const char* path) {
  int handle = 0;
  if (!PanOpenFile(path, &handle, PAN_OPEN_READ)) return false;
  uint32_t magic = 0;
  bool ok = PanReadIntelLong(&magic, handle) != 0;
  PanCloseFile(handle);
  return ok && magic == kMarkupMagic;
}

// Each global is set as soon as its step succeeds, so a call after a partial failure reuses the
// class and the parent already made.
bool CreateMarkupControlWindow() {
  if (g_control) return true;
  if (!LoadMarkupControl()) return false;
  if (!g_classRegistered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.lpszClassName = "DummyParentClass";
    if (!::RegisterClassA(&wc)) return false;
    g_classRegistered = true;
  }
  if (!g_parent)
    g_parent = ::CreateWindowExA(0, "DummyParentClass", "DummyParentWnd", WS_POPUP | WS_DISABLED, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
  if (!g_parent) return false;
  g_control = CreateMarkupCtl(g_parent, 0, 0, 100, 100);
  return g_control != nullptr;
}

// Text with every run of carriage returns and line feeds made one break.
std::string JoinBreaks(const char* text, size_t limit) {
  std::string out;
  if (!text) return out;
  bool inBreak = false;
  // The limit is tested before the character is read, so a buffer without a terminator is fine
  // when limit is its length. With SIZE_MAX the terminator is the only end.
  for (size_t i = 0; i < limit && text[i]; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // Only the first character of a run writes a break, so "a\r\n\r\nb" becomes "a\nb" and blank
      // lines disappear.
      if (!inBreak) out += '\n';
      inBreak = true;
      continue;
    }
    inBreak = false;
    out += c;
  }
  return out;
}

// Byte offsets into a plug-in's private data: value is a zero-terminated text, unitFlag an int32,
// unitCode an int16 and position three doubles in a row.
struct Measurement {
  const char* file;
  size_t value, unitFlag, unitCode, position;
  int table;  // 0 length, 1 area, 2 angle
};

const Measurement kMeasurements[] = {
    {"rir_pefs.dll", 4, 6688, 416, 344, 2}, {"rir_tuzb.dll", 0, 6720, 408, 416, 0},
    {"rir_area.dll", 0, 300, 296, 264, 1},  {"rir_cdis.dll", 0, 300, 296, 264, 0},
    {"rir_dist.dll", 0, 428, 416, 264, 0},  {"rir_rowk.dll", 0, 448, 408, 384, 0},
};

// Returns null for a code without a name: 3, 6 and anything outside 0 to 15, or anything but 0 and
// 1 for angles. Table 1 with code 13 gives "mils sq. / 100".
const char* UnitName(int table, int code) {
  static const char* const length[] = {"pixels", "in", "mm", nullptr, "twips", "cm", nullptr, "m",
                                       "km", "ft", "yd", "mi", "mils", "mils / 10", "micron", "microinch"};
  static const char* const area[] = {"pixels2", "in2", "mm2", nullptr, "twips2", "cm2", nullptr, "m2",
                                     "km2", "ft2", "yd2", "mi2", "mils2", "mils sq. / 100", "micron2",
                                     "microinch2"};
  if (table == 2) return code == 0 ? "rad." : code == 1 ? "deg." : nullptr;
  if (code < 0 || code > 15) return nullptr;
  return table == 1 ? area[code] : length[code];
}

// Copies the bytes instead of casting the address, because some fields, such as the pointers at
// offsets 4 and 68, are not aligned for their type. There is no range check here; callers compare
// the data size first.
template <typename T>
T At(const unsigned char* data, size_t offset) {
  T v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}

CPanPoint PointAt(const unsigned char* data, size_t offset) {
  return CPanPoint{At<double>(data, offset), At<double>(data, offset + 8), At<double>(data, offset + 16)};
}

// A zero-terminated text inside the data, read no further than its end.
std::string TextAt(const unsigned char* data, size_t offset, size_t size, size_t limit) {
  const char* p = reinterpret_cast<const char*>(data + offset);
  // The subtraction is unsigned, so offset must not exceed size. The callers' size checks ensure
  // that.
  return std::string(p, strnlen(p, std::min(limit, size - offset)));
}

// The measured value with its unit: "value", or "value" + blank + unit name
// when the unit flag is set (a code without a name gives the blank alone).
std::string MeasuredValue(const std::string& value, int32_t unitFlag, int16_t unitCode, int table) {
  if (!unitFlag) return value;
  const char* unit = UnitName(table, unitCode);
  return value + " " + (unit ? unit : "");
}

}  // namespace

int VisitMarkupEntity(MRK_CtlEntity* e, void* context) {
  auto* record = static_cast<DriverFileRecord*>(context);
  if (!e || !record) return 0;
  if (e->nKind == MRK_KIND_TEXT) {
    CPanPoint p{e->textPos.x, e->textPos.y, e->textPos.z};
    std::string text = JoinBreaks(e->pszText, SIZE_MAX);
    EmitText(record, text.c_str(), &p);
    return 0;
  }
  if (e->nKind == MRK_KIND_NOTE) {
    CPanPoint p{e->textPos.x, e->textPos.y, e->textPos.z};
    std::string text;
    // Missing rich text or a failed conversion leaves the text empty, and EmitText is still called
    // with it.
    if (e->note.pszRtf && e->note.nRtfLength > 0) ConvertRtfToText(e->note.pszRtf, size_t(e->note.nRtfLength), text);
    EmitText(record, text.c_str(), &p);
    return 0;
  }
  if (e->nKind < MRK_KIND_PLUGIN_FIRST || !e->plugin.pszFile || !e->plugin.pData || e->plugin.nSize <= 0) return 0;
  std::string file = e->plugin.pszFile;
  // Both separators are accepted because the stored path may be a Windows one:
  // "C:\plugins\RIR_DIST.DLL" is cut to "RIR_DIST.DLL", which then matches without regard to case.
  size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file = file.substr(slash + 1);
  const auto* data = static_cast<const unsigned char*>(e->plugin.pData);
  auto size = size_t(e->plugin.nSize);
  auto is = [&](const char* name) { return strcasecmp(file.c_str(), name) == 0; };
  // Private data is read only as far as the entity has it.
  auto has = [&](size_t end) { return size >= end; };
  if (is("rir_lder.dll")) {
    if (!has(48)) return 0;
    // The data holds only a pointer to the text, so this byte count and a terminator are what
    // bound the reading. The 48 bytes asked for above end with the position, 24 + 24.
    auto bytes = At<int32_t>(data, 0);
    auto text = At<const char*>(data, 4);
    std::string s = bytes > 0 ? JoinBreaks(text, size_t(bytes)) : std::string();
    CPanPoint p = PointAt(data, 24);
    EmitText(record, s.c_str(), &p);
    return 0;
  }
  if (is("rir_qoswen.dll")) {
    // 58 bytes reach just past the 16-bit variant at offset 56. Each variant then checks its own
    // furthest field, such as 1092 + 4 = 1096 for the measured value.
    if (!has(58)) return 0;
    CPanPoint p = PointAt(data, 8);
    std::string s;
    switch (At<int16_t>(data, 56)) {
      case 0:
        if (!has(76)) return 0;
        if (At<int32_t>(data, 64) > 0) s = JoinBreaks(At<const char*>(data, 68), size_t(At<int32_t>(data, 64)));
        break;
      case 1:
        if (!has(80)) return 0;
        if (At<const char*>(data, 72) && At<int32_t>(data, 68) > 0)
          ConvertRtfToText(At<const char*>(data, 72), size_t(At<int32_t>(data, 68)), s);
        break;
      case 2:
        if (!has(1096)) return 0;
        s = MeasuredValue(TextAt(data, 64, size, 780), At<int32_t>(data, 1092), At<int16_t>(data, 1088), 0);
        break;
      default:
        return 0;
    }
    EmitText(record, s.c_str(), &p);
    return 0;
  }
  for (const Measurement& m : kMeasurements) {
    if (!is(m.file)) continue;
    // The end of the furthest field, with at least one byte for the value. For rir_tuzb.dll it is
    // the unit flag, 6720 + 4 = 6724; shorter data writes nothing.
    size_t end = std::max({m.value + 1, m.unitFlag + 4, m.unitCode + 2, m.position + 24});
    if (!has(end)) return 0;
    std::string s = MeasuredValue(TextAt(data, m.value, size, size), At<int32_t>(data, m.unitFlag),
                                  At<int16_t>(data, m.unitCode), m.table);
    CPanPoint p = PointAt(data, m.position);
    EmitText(record, s.c_str(), &p);
    return 0;
  }
  return 0;
}

// Each false return comes before any text is written, so the drivers can start on the document
// afresh. The signature is tested first, so other documents never cause the control to be made.
bool ExtractMarkupFile(Extraction& x) {
  if (!IsMarkupFile(x.record.path) || !CreateMarkupControlWindow()) return false;
  if (!::SendMessageA(g_control, MRK_CTLM_NEWMARKUP, 0, 0)) return false;
  if (!::SendMessageA(g_control, MRK_CTLM_LOADMARKUP, 0, reinterpret_cast<LPARAM>(x.record.path))) return false;
  // SendMessageA returns only once the message is handled, so the request can live on the stack
  // while the visitor is called.
  MRK_CtlEnum request{0, 0, VisitMarkupEntity, &x.record};
  ::SendMessageA(g_control, MRK_CTLM_ENUMENTITIES, 3, reinterpret_cast<LPARAM>(&request));
  // The last text may still be in the pending line, which reaches the file only when flushed.
  FlushLine(x);
  return true;
}

// The order matters: the control goes before FreeMarkupControl, and the class last, because a
// class cannot be unregistered while a window of it exists. Clearing the globals lets a later
// document build everything again.
void DestroyMarkupControl() {
  if (g_control) {
    ::DestroyWindow(g_control);
    g_control = nullptr;
    FreeMarkupControl();
  }
  if (g_parent) {
    ::DestroyWindow(g_parent);
    g_parent = nullptr;
  }
  if (g_classRegistered) {
    ::UnregisterClassA("DummyParentClass", nullptr);
    g_classRegistered = false;
  }
}

// ------------------------------------------------------------ rich text

namespace {

// A new file in the library's private temporary folder, made exclusively.
std::string MakeTempFile(const char* suffix) {
  const std::string& folder = TempFolder();
  if (folder.empty()) return {};
  // mkstemps wants the six X characters directly before the suffix and replaces them in place,
  // hence the writable buffer and the suffix length. The file exists from then on, which keeps its
  // name reserved after the descriptor is closed.
  std::string pattern = folder + "/noteXXXXXX" + suffix;
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkstemps(buf.data(), int(std::strlen(suffix)));
  if (fd < 0) return {};
  ::close(fd);
  return buf.data();
}

// Removes the file on every way out of the scope; an empty path means there is none to remove.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) PanUnlink(path.c_str());
  }
};

}  // namespace

// True says only that the temporary files could be opened. When no driver takes the file as text,
// the result is still true and the text empty.
bool ConvertRtfToText(const char* rtf, size_t length, std::string& text) {
  text.clear();
  TempFile in{MakeTempFile(".rtf")};
  TempFile out{MakeTempFile(".txt")};
  if (in.path.empty() || out.path.empty()) return false;
  {
    FILE* f = std::fopen(in.path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(rtf, 1, length, f);
    std::fclose(f);
  }
  FILE* output = std::fopen(out.path.c_str(), "wb");
  if (!output) return false;
  {
    // A separate Extraction keeps the outer one's pending line and transforms untouched, since
    // this runs in the middle of an entity visit. It is on the heap because the pending line alone
    // takes 32768 bytes.
    auto nested = std::make_unique<Extraction>();
    DriverFileRecord& r = nested->record;
    r.output = output;
    BuildDriverCallbacks(nested->table);
    r.table = &nested->table;
    r.page = r.item = r.selector = r.itemCount = r.pageCount = r.nesting = 1;
    std::strncpy(r.path, in.path.c_str(), sizeof r.path - 1);
    std::u16string wide = zeph::StringEncoding::MultiByteToUnicode(in.path);
    // Only a file recognised as text is begun, processed and ended, but terminate and finalize run
    // in either case.
    if (PAN_QueryFile(wide.c_str(), &r, &nested->table, -1, 1, 0) && r.kind == DRV_KIND_TEXT) {
      PAN_BeginFile(&r, &nested->table);
      PAN_ProcessFile(&r, &nested->table);
      PAN_EndFile(&r, &nested->table);
    }
    PAN_TerminateFile(&r, &nested->table);
    PAN_FinalizeFile(&r, &nested->table);
    // Flushing must come while the record still has its output, or the last line would be missing
    // from the file read back below.
    FlushLine(*nested);
    r.table = nullptr;
    r.output = nullptr;
  }
  std::fclose(output);
  // Read back as text: CR LF line ends become line feeds.
  FILE* f = std::fopen(out.path.c_str(), "rb");
  if (!f) return false;
  std::string raw(length, '\0');
  // At most length bytes are read back, so the size of the rich text also bounds the plain text.
  raw.resize(std::fread(raw.data(), 1, length, f));
  std::fclose(f);
  // A carriage return not followed by a line feed is kept, also at the very end.
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
  return true;
}

}  // namespace txtextract
