// The callbacks drivers report through: document kind and ranges, texts,
// strings, values, references, resources, transforms and text objects.
#include <boost/any.hpp>
#include <cstring>
#include <string>

#include <baseio.h>
#include <sys/stat.h>

#include "extract.h"
#include "textobjects.h"

namespace txtextract {

namespace {

// Answers the calls a driver makes while it reads a document, through a table of slots that
// BuildDriverCallbacks fills. Kind, ranges and page count are stored in the DriverFileRecord,
// where ExtractWithDrivers reads them to choose its loops; the page and item it sets there go back
// to the driver. Text, values and references go on to EmitText, which finds the running extraction
// by the record's address. The text objects and the resource factory are static, so successive
// extractions share them.
std::shared_ptr<zeph::CDOLVResourceFactory> g_factory;

int OnReturnOne() { return 1; }
bool OnReturnTrue() { return true; }

// ExtractWithDrivers picks its page loop from these two values after PAN_QueryFile returns, so the
// driver has to report them by then.
int OnSetFileKind(DriverFileRecord* r, int32_t kind, uint32_t flags) {
  if (!r) return 0;
  r->kind = kind;
  r->flags = flags;
  return 1;
}

// ExtractWithDrivers changes page and item in the record between passes; the driver learns of it
// here.
int OnGetSelection(DriverFileRecord* r, int32_t, int32_t* page, int32_t* item, int32_t* selector, int32_t* count) {
  if (!r) return 0;
  if (page) *page = r->page;
  if (item) *item = r->item;
  if (selector) *selector = r->selector;
  if (count) *count = r->itemCount;
  return 1;
}

// range[1] and range[3] bound the items: read as a whole range, 0 and 9 give an itemCount of 10.
int OnSetRange(DriverFileRecord* r, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (!r) return 0;
  r->range[0] = a, r->range[1] = b, r->range[2] = c, r->range[3] = d;
  return 1;
}

int OnSetPageCount(DriverFileRecord* r, int32_t count) {
  if (!r) return 0;
  r->pageCount = count;
  return 1;
}

int OnSetCachedData(DriverFileRecord* r, intptr_t value) {
  return r ? PAN_SetCachedData(r, r->table, value) : 0;
}

intptr_t OnGetCachedData(DriverFileRecord* r) { return r ? PAN_GetCachedData(r, r->table) : 0; }

int OnTextAt(DriverFileRecord* r, int32_t, double x, double y, double z, const char* text) {
  CPanPoint p{x, y, z};
  EmitText(r, text, &p);
  return 1;
}

int OnTextAt2(DriverFileRecord* r, int32_t, double x, double y, double z, int32_t, const char* text) {
  CPanPoint p{x, y, z};
  EmitText(r, text, &p);
  return 1;
}

int OnMapPoint(DriverFileRecord*, int32_t, int32_t, double a, double b, int32_t, double* pa, double* pb) {
  if (pa) *pa = a;
  if (pb) *pb = b;
  return 1;
}

// TxtExtract starts nesting at 1, so a code 32 makes it 2 and the matching 64 brings it back;
// OnFindResource tests for more than 1. CDOLVText::Draw writes text only while suppression is 0.
int OnNotify(DriverFileRecord* r, int32_t code, int32_t) {
  if (!r) return 0;
  switch (code) {
    case 32: ++r->nesting; break;
    case 64: --r->nesting; break;
    case 512: case 8192: ++r->suppression; break;
    case 1024: case 16384: --r->suppression; break;
    default: break;
  }
  return 1;
}

// Reads exactly one UTF-16 unit, so c needs no terminator. A unit that cannot be converted is
// written as a question mark.
int OnGlyph(DriverFileRecord* r, double x, double y, double z, int32_t, int32_t, const char16_t* c) {
  if (!c) return 1;
  std::string text;
  if (!zeph::StringEncoding::UnicodeToMultiByte(std::u16string(1, *c), text)) text = "?";
  CPanPoint p{x, y, z};
  EmitText(r, text.c_str(), &p);
  return 1;
}

int OnReferenceList(DriverFileRecord* r, int16_t count, const DriverReference* refs) {
  if (GpsMode() || !refs) return 1;
  // The count is taken as unsigned: -25536 in the signed parameter means 40000 entries.
  auto n = uint16_t(count);
  for (uint16_t i = 0; i < n; ++i) {
    // A name or path may fill its array with no terminator, so the length is bounded by the array.
    std::string name(refs[i].name, strnlen(refs[i].name, sizeof refs[i].name));
    std::string path(refs[i].path, strnlen(refs[i].path, sizeof refs[i].path));
    if (path.empty()) continue;
    EmitText(r, "\n{Xref_Name}", nullptr);
    EmitText(r, name.empty() ? "XREF" : name.c_str(), nullptr);
    EmitText(r, "\n\n{Xref_FilePath}", nullptr);
    EmitText(r, path.c_str(), nullptr);
    EmitText(r, "\n", nullptr);
  }
  return 1;
}

// The value of "KEY=VALUE" in ';'- or line-separated option entries.
bool GetEntryValue(const char* entries, const char* key, std::string& value) {
  if (!entries || !key) return false;
  std::string all(entries);
  size_t klen = std::strlen(key);
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find_first_of(";\n", pos);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(pos, end - pos);
    // The key matches without regard to case and must end the item or be followed by '='. For
    // SetInControl, "setincontrol=0" gives "0", a bare "SetInControl" gives an empty value, and
    // "SetInControlX=1" does not match.
    if (item.size() >= klen && strncasecmp(item.c_str(), key, klen) == 0 &&
        (item.size() == klen || item[klen] == '=')) {
      value = item.size() > klen ? item.substr(klen + 1) : std::string();
      return true;
    }
    pos = end + 1;
  }
  return false;
}

// Searches for a resource for the driver and, for kinds 3 and 4, also writes it to the text as a
// reference. The two early returns of 1 skip both and leave found untouched.
int OnFindResource(DriverFileRecord* r, int32_t kind, const char* name, const char* requested, int32_t kindValue,
                   const char* entries, char* found, int32_t size) {
  std::string v;
  if (GpsMode() && r && r->nesting > 1) return 1;
  if (GetEntryValue(entries, "SetFindStatus", v)) return 1;
  if (!r || !found || size <= 0) return 0;
  std::string folder(r->path);
  // The document's own folder is passed to the search: "/data/set/plan.dat" gives "/data/set", a
  // bare file name gives an empty folder.
  size_t slash = folder.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  (void) kindValue;
  int status = 0;
  int result = PANSearchResourcePath(requested ? requested : "", found, size, nullptr, entries, &status, "nyxwin.ini",
                                     folder.c_str());
  if (kind == 3 || kind == 4) {
    // A bare SetInControl entry counts as set, because its empty value differs from "0".
    bool inControl = GetEntryValue(entries, "SetInControl", v) && v != "0";
    if (!inControl && name && *name) {
      EmitText(r, "\n{Xref_Name}", nullptr);
      EmitText(r, name, nullptr);
      EmitText(r, "\n", nullptr);
      if (requested && *requested) {
        EmitText(r, "\n{Xref_FilePath}", nullptr);
        EmitText(r, *found ? found : requested, nullptr);
        EmitText(r, "\n", nullptr);
      }
    }
  }
  return result;
}

int OnText(DriverFileRecord* r, const char* text) {
  EmitText(r, text, nullptr);
  return 1;
}

int OnLineBreak(DriverFileRecord* r, int32_t) {
  EmitText(r, "\n", nullptr);
  return 1;
}

int OnTab(DriverFileRecord* r, int32_t flag) {
  if (flag == 0) EmitText(r, "\t", nullptr);
  return 1;
}

// Splits a block of zero-separated strings into lines. With "ab", two zero bytes and "cd" in 6
// bytes, i goes 0, 2, 3, 4, 6 and two lines are written; empty strings leave none.
int OnStringBlock(DriverFileRecord* r, const char* block, int32_t bytes) {
  if (!block) return 0;
  for (int32_t i = 0; i < bytes;) {
    if (!block[i]) {
      ++i;
      continue;
    }
    size_t n = strnlen(block + i, size_t(bytes - i));
    // The copy supplies the terminator EmitText needs, which the last string of the block may
    // lack.
    std::string s(block + i, n);
    EmitText(r, s.c_str(), nullptr);
    EmitText(r, "\n", nullptr);
    i += int32_t(n);
  }
  return 1;
}

// A value as drivers report it: kind at 0, the value at 8 (wide text at 20).
struct DriverValue {
  int32_t kind;
  int32_t pad;
  // kind tells which member is valid: 1 real, 2 integer, 3 text; kind 7 uses wide instead.
  union {
    double real;
    int32_t integer;
    const char* text;
  };
  int32_t pad2;
  const char16_t* wide;
};

// Writes one value per line; a real gets six decimals, so 2.5 becomes "2.500000". An unknown kind
// writes nothing, but a null text still ends its line.
int OnValue(DriverFileRecord* r, int32_t, int32_t, int32_t, const DriverValue* v) {
  if (!v) return 1;
  char buf[64];
  switch (v->kind) {
    case 1: std::snprintf(buf, sizeof buf, "%lf", v->real); EmitText(r, buf, nullptr); break;
    case 2: std::snprintf(buf, sizeof buf, "%d", v->integer); EmitText(r, buf, nullptr); break;
    case 3: if (v->text) EmitText(r, v->text, nullptr); break;
    case 7: {
      std::string s;
      if (v->wide && zeph::StringEncoding::UnicodeToMultiByte(v->wide, s)) EmitText(r, s.c_str(), nullptr);
      break;
    }
    default: return 1;
  }
  EmitText(r, "\n", nullptr);
  return 1;
}

int OnTextPair(DriverFileRecord* r, const char* a, const char* b) {
  for (const char* t : {a, b})
    if (t && *t) {
      EmitText(r, t, nullptr);
      EmitText(r, "\n", nullptr);
    }
  return 1;
}

int OnNoIndex(DriverFileRecord*, int32_t* p) {
  if (p) *p = -1;
  return 0;
}

int OnNoIndex2(DriverFileRecord*, int32_t* p, int32_t) {
  if (p) *p = -1;
  return 1;
}

int OnProfileString(DriverFileRecord*, const char* section, const char* key, const char* def, int32_t size,
                    char* buffer, const char* file) {
  return int(PanGetPrivateProfileString(section, key, def, buffer, DWORD(size), file));
}

int OnProfileInt(DriverFileRecord*, const char* section, const char* key, int32_t def, const char* file) {
  return PanGetPrivateProfileInt(section, key, def, file);
}

// A driver is done with a file; a temporary file it made in the library's
// temporary folder is deleted, nothing else is.
int OnReleaseFile(DriverFileRecord*, const DriverReleasedFile* f) {
  if (!f || !(f->flags & 0x2)) return 1;
  std::string path(f->path, strnlen(f->path, sizeof f->path));
  const std::string& tmp = TempFolder();
  // An empty folder name must stop here: a file directly under the root, such as "/x", has an
  // empty parent and would match it below.
  if (tmp.empty() || path.empty()) return 1;
  char real[PATH_MAX];
  // Symbolic links and ".." are resolved first, so the folder test sees where the file really
  // lies. Files in subfolders do not match.
  if (!realpath(path.c_str(), real)) return 1;
  std::string resolved(real);
  size_t slash = resolved.rfind('/');
  struct stat st {};
  if (slash != std::string::npos && resolved.substr(0, slash) == tmp && lstat(resolved.c_str(), &st) == 0 &&
      S_ISREG(st.st_mode))
    PanUnlink(resolved.c_str());
  return 1;
}

void* OnGetList(DriverFileRecord*) {
  static std::vector<void*> empty;
  return &empty;
}

int OnTransformSlot(DriverFileRecord* r, int32_t selector, int32_t op, int32_t mode, void* holder) {
  return OnTransform(r, selector, op, mode, holder);
}

void* OnGetFontFactory(DriverFileRecord*) {
  // The driver receives the address of the shared_ptr, not of the object, so the pointer has to be
  // static to outlive this call.
  static auto factory = std::make_shared<CDummyFontFactory>();
  return &factory;
}

void* OnGetTextObject(DriverFileRecord*) {
  static auto text = std::make_shared<CDOLVText>();
  return &text;
}

void* OnGetBoundTextObject(DriverFileRecord* r) {
  // One object serves all records: each call binds it anew, and text drawn afterwards goes to the
  // latest record.
  static auto text = std::make_shared<CDOLVText>();
  text->Bind(r);
  return &text;
}

// Hands out the address of the variable, so a factory set later by ShareResourceFactory is seen
// through the same pointer.
void* OnGetResourceFactory(DriverFileRecord*) { return &g_factory; }

template <typename F>
DriverProc P(F f) {
  // The cast hides the signature from the compiler; a callback's parameters must match what the
  // driver passes for that slot.
  return reinterpret_cast<DriverProc>(f);
}

}  // namespace

// Holds a share of the factory, which keeps it alive after its Extraction until another replaces
// it.
void ShareResourceFactory(const std::shared_ptr<zeph::CDOLVResourceFactory>& f) { g_factory = f; }

void BuildDriverCallbacks(DriverCallbackTable& t) {
  // Slots not assigned below stay null.
  std::memset(&t, 0, sizeof t);
  for (int s : {0, 2, 3, 4, 7, 8, 13, 14, 15, 21, 27, 28, 29, 30, 31, 32, 33, 34, 36, 39, 40, 41, 42, 43, 44, 45, 47,
                48, 49, 50, 52, 54, 62, 63, 64, 65, 66, 67, 68, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 90,
                91, 92, 93, 94, 95, 97, 98, 99, 101, 107, 108, 109, 111, 115, 117, 118, 119, 120, 121, 122, 128, 129,
                130, 131, 135})
    t.slot[s] = P(OnReturnOne);
  t.slot[126] = t.slot[146] = P(OnReturnTrue);
  t.slot[1] = P(OnSetFileKind);
  t.slot[5] = P(OnGetSelection);
  t.slot[6] = P(OnSetRange);
  t.slot[9] = P(OnSetPageCount);
  t.slot[10] = P(OnSetCachedData);
  t.slot[11] = P(OnGetCachedData);
  t.slot[35] = P(OnTextAt);
  t.slot[37] = P(OnTextAt2);
  t.slot[38] = P(OnMapPoint);
  t.slot[46] = P(OnNotify);
  t.slot[51] = P(OnGlyph);
  t.slot[53] = P(OnReferenceList);
  t.slot[55] = P(OnFindResource);
  t.slot[61] = P(OnText);
  t.slot[69] = t.slot[70] = P(OnLineBreak);
  t.slot[71] = P(OnTab);
  t.slot[84] = P(OnStringBlock);
  t.slot[96] = P(OnValue);
  t.slot[100] = P(OnTextPair);
  t.slot[110] = P(OnNoIndex);
  t.slot[112] = P(OnNoIndex2);
  t.slot[113] = P(OnProfileString);
  t.slot[114] = P(OnProfileInt);
  t.slot[116] = P(OnReleaseFile);
  t.slot[127] = P(OnGetList);
  t.slot[142] = P(OnTransformSlot);
  t.slot[143] = P(OnGetFontFactory);
  t.slot[144] = P(OnGetTextObject);
  t.slot[145] = P(OnGetBoundTextObject);
  t.slot[161] = P(OnGetResourceFactory);
}

// ------------------------------------------------------------ text objects

bool CDOLVText::Measure(const zeph::TextPlacement& at, zeph::TextExtent& e) {
  // A negative width is a factor of the height: -0.5 at height 10 gives 5, while 30 stays 30.
  double width = at.width >= 0 ? at.width : -at.width * at.height;
  e = zeph::TextExtent{{at.height, width, 0, 0, 0, 0}};
  return true;
}

bool CDOLVText::Draw(const std::u16string& text, const zeph::TextPlacement& at, zeph::TextExtent& e) {
  if (record_) {
    // Empty text on a bound object fails without setting e.
    if (text.empty()) return false;
    std::string s;
    // Suppressed or unconvertible text is not written, yet it is still measured and reported as
    // drawn.
    if (record_->suppression == 0 && zeph::StringEncoding::UnicodeToMultiByte(text, s)) {
      CPanPoint p{at.x, at.y, at.z};
      EmitText(record_, s.c_str(), &p);
    }
  }
  return Measure(at, e);
}

}  // namespace txtextract
