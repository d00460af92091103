// The driver loader: the list of loaded import drivers, the state kept per
// file record and the calls that run a document through its driver.
#include "driverlib/driverlib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <baseio.h>
#include <ctlbase/document.h>
#include <ctlbase/panmsgs.h>
#include <dolvutils/resources.h>

#include "mtextplain.h"
#include "rtfplain.h"

namespace {

// What a driver keeps for one file record between the calls.
struct FileState {
  std::string path;
  // Index into Loaded(); -1 until a driver has both accepted and opened the path.
  int driver = -1;
  std::shared_ptr<const ctlbase::Document> doc;  // engine driver
  std::string text;                               // rtf driver: the plain text
  // Lost when PAN_QueryFile resets the state for another path, as well as on PAN_FinalizeFile.
  intptr_t cached = 0;
  // Processing runs once per page, but the reference list belongs to the whole document, so it
  // goes out with the first page processed.
  bool referencesSent = false;
};

// A row of function pointers for one built-in driver. The PAN_ calls pick the row through
// FileState::driver, and open has to fill the state before query or process reads it.
struct Driver {
  const char* name;
  const char* description;
  // The extensions it declares: "*" and "." between them.
  const char* extensions;
  bool (*accepts)(const std::string& path);
  // Reads the document into the state: false when it cannot.
  bool (*open)(FileState& state);
  void (*query)(DriverFileRecord* r, DriverCallbackTable* t, FileState& state);
  int (*process)(DriverFileRecord* r, DriverCallbackTable* t, FileState& state);
};

// Null when there is no table or the slot is empty, so callers test the result before calling. F
// must be the type listed for that slot, since the cast checks nothing.
template <typename F>
F Slot(DriverCallbackTable* t, int slot) {
  return t ? reinterpret_cast<F>(t->slot[slot]) : nullptr;
}

void SendTextAt(DriverFileRecord* r, DriverCallbackTable* t, const CPanPoint& p, const std::string& text) {
  if (auto f = Slot<DrvTextAt>(t, DRV_SLOT_TEXTAT)) f(r, 0, p.x, p.y, p.z, text.c_str());
}

std::string Utf8(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) {
    uint32_t c = *s;
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. Looking at s[1] stays inside the string because *s is not the terminator. An
    // unpaired surrogate is passed on as it is.
    if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*++s - 0xDC00);
    zeph::StringEncoding::AppendUtf8(out, c);
  }
  return out;
}

// ------------------------------------------------------------ engine driver
// Every document the engine reads: JSON documents, drawings, images.

class QuietLoad : public ctlbase::LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

bool EngineAccepts(const std::string& path) {
  // Registered documents are tested first, so they are accepted without a reader being looked up
  // for the path.
  if (ctlbase::FindRegisteredDocument(path)) return true;
  int error = 0;
  return ctlbase::FindReader(path, error) >= 0;
}

bool EngineOpen(FileState& s) {
  QuietLoad ctx;
  int error = 0;
  s.doc = ctlbase::LoadDocument(s.path, ctx, error);
  return s.doc != nullptr;
}

// Reads a document global stored as bool or as long. A missing key or a value of another type
// counts as false.
bool Flag(const ctlbase::Document& d, const char* key) {
  auto it = d.globals.find(key);
  if (it == d.globals.end()) return false;
  if (auto b = boost::any_cast<bool>(&it->second)) return *b;
  if (auto l = boost::any_cast<long>(&it->second)) return *l != 0;
  return false;
}

void EngineQuery(DriverFileRecord* r, DriverCallbackTable* t, FileState& s) {
  const ctlbase::Document& d = *s.doc;
  int kind = d.kind;
  uint32_t flags = 0;
  // A drawing with a single page is reported without the layouts flag.
  if (kind == PAN_KIND_VECTOR && d.pages.size() > 1) flags |= DRV_FLAG_LAYOUTS;
  // Documents whose lines come in runs of text on one base line.
  if (Flag(d, "TextRuns")) flags |= DRV_FLAG_JOIN_BASELINE;
  if (auto f = Slot<DrvSetFileKind>(t, DRV_SLOT_SETFILEKIND)) f(r, kind, flags);
  if (auto f = Slot<DrvSetRange>(t, DRV_SLOT_SETRANGE)) f(r, 1, 0, 1, 1);
  if (auto f = Slot<DrvSetPageCount>(t, DRV_SLOT_SETPAGECOUNT)) f(r, int32_t(d.pages.size()));
}

void SendReferences(DriverFileRecord* r, DriverCallbackTable* t, const ctlbase::Document& d) {
  if (d.xrefs.empty()) return;
  std::vector<DriverReference> refs(d.xrefs.size());
  for (size_t i = 0; i < refs.size(); ++i) {
    DriverReference& x = refs[i];
    // Zeroing the record first keeps the names terminated: strncpy below copies at most size - 1
    // bytes and adds no zero when it cuts a long name.
    std::memset(&x, 0, sizeof x);
    x.state = d.xrefs[i].state;
    std::strncpy(x.name, d.xrefs[i].name.c_str(), sizeof x.name - 1);
    std::strncpy(x.path, d.xrefs[i].file.c_str(), sizeof x.path - 1);
  }
  using DrvReferenceList = int (*)(DriverFileRecord*, int16_t, const DriverReference*);
  // The count travels as 16 bits, so it is capped at 32767 to keep it from turning negative.
  if (auto f = Slot<DrvReferenceList>(t, DRV_SLOT_REFERENCELIST)) f(r, int16_t(std::min<size_t>(refs.size(), 32767)), refs.data());
  // Each reference is looked for and recorded, in use, with the resources
  // of the document.
  auto find = Slot<DrvFindResource>(t, DRV_SLOT_FINDRESOURCE);
  auto factoryOf = Slot<DrvGetResourceFactory>(t, DRV_SLOT_RESOURCEFACTORY);
  // The slot returns a pointer to a shared_ptr, so both the pointer and what it holds are tested
  // before use in the loop.
  auto* holder = factoryOf ? static_cast<std::shared_ptr<zeph::CDOLVResourceFactory>*>(factoryOf(r)) : nullptr;
  for (const auto& x : refs) {
    // Starts empty, so if the search is not offered or writes nothing, the path from the document
    // is recorded instead.
    char found[MAX_PATH] = {};
    if (find) find(r, 3, x.name, x.path, 0, "SetInControl=1", found, sizeof found);
    if (!holder || !*holder) continue;
    auto res = (*holder)->Resource(zeph::CPanResource::kExternalReference, zeph::StringEncoding::MultiByteToUnicode(x.name),
                                  zeph::StringEncoding::MultiByteToUnicode(*found ? found : x.path));
    res->SetInUse(true);
  }
}

// Text of a drawing entity as its file holds it: texts, paragraph texts and
// attribute values; other entities give none.
bool SourceTexts(const ctlbase::EntitySource& src, std::vector<std::string>& out) {
  std::string type = src.type ? src.type : "";
  if (type == "TEXT" || type == "ATTRIB") out.push_back(src.Detail().text);
  else if (type == "MTEXT") out.push_back(driverlib::MTextPlain(src.Detail().text));
  else return false;
  return true;
}

// Sends the references on the first call, then walks the page's text entities in order, then sends
// the strings that were not drawn. Text with a source is reported as the drawing file holds it
// rather than as the pieces it was drawn in.
int EngineProcess(DriverFileRecord* r, DriverCallbackTable* t, FileState& s) {
  const ctlbase::Document& d = *s.doc;
  if (!s.referencesSent) {
    s.referencesSent = true;
    SendReferences(r, t, d);
  }
  int page = std::clamp(r->page, 1, int(d.pages.size()));
  const ctlbase::Page& p = d.pages[size_t(page - 1)];
  // Sources already handled on this page. The set is rebuilt on each call, so a source that
  // appears on two pages is reported for both.
  std::set<uint32_t> done;
  uint64_t lastDrawn = 0;
  bool sent = false;
  for (const ctlbase::Entity& e : p.entities) {
    if (e.type != ctlbase::EntityType::Text || e.points.empty()) continue;
    // Source 0 stands for no source; such text, like text with an index beyond the list, is sent
    // further down just as drawn.
    if (e.source && e.source < d.sources.size()) {
      const ctlbase::EntitySource& src = d.sources[e.source];
      bool insert = std::strcmp(src.type, "INSERT") == 0;
      // Texts and paragraph texts of a block, once for each time an insert
      // draws them, where the insert put them. Attributes come with their
      // insert below.
      if (insert && e.innerSource && e.innerSource < d.sources.size()) {
        // Packs the insert and the block entity into one key: source 7 with inner source 3 gives
        // 0x700000003. Consecutive pieces of one paragraph share the key and are reported once.
        uint64_t drawn = uint64_t(e.source) << 32 | e.innerSource;
        // sourceStart forces a new report even when the key equals the last one, so repeated
        // drawings of the same block text by one insert are not merged.
        bool fresh = e.sourceStart || drawn != lastDrawn;
        lastDrawn = drawn;
        const ctlbase::EntitySource& in = d.sources[e.innerSource];
        std::vector<std::string> texts;
        if (fresh && std::strcmp(in.type, "ATTRIB") != 0 && SourceTexts(in, texts))
          for (const auto& text : texts) SendTextAt(r, t, e.points[0], text), sent = true;
      }
      // Every piece drawn for one entity of a drawing shares its source.
      if (!done.insert(e.source).second) continue;
      std::vector<std::string> texts;
      if (insert) {
        for (const auto& a : src.Detail().attribs) texts.push_back(a.second);
      } else if (!SourceTexts(src, texts)) {
        continue;
      }
      for (const auto& text : texts) SendTextAt(r, t, e.points[0], text);
      sent = sent || !texts.empty();
      continue;
    }
    SendTextAt(r, t, e.points[0], e.Text().text);
    sent = true;
  }
  // Searchable strings of the page that are not its drawn texts (a
  // drawing's strings are all drawn).
  if (d.sources.empty() && !p.strings.empty()) {
    // A multiset, because repeats count: with strings A, A, B and one drawn A, the first A is
    // cancelled and the block becomes "A\0B\0", 4 bytes long.
    std::multiset<std::string> drawn;
    for (const ctlbase::Entity& e : p.entities)
      if (e.type == ctlbase::EntityType::Text) drawn.insert(e.Text().text);
    std::string block;
    for (const auto& str : p.strings) {
      auto it = drawn.find(str);
      if (it != drawn.end()) {
        drawn.erase(it);
        continue;
      }
      block.append(str).push_back('\0');
    }
    if (!block.empty()) {
      // The strings start on a line of their own.
      if (sent)
        if (auto f = Slot<DrvLineBreak>(t, DRV_SLOT_LINEBREAK)) f(r, 0);
      // The block holds several zero-terminated strings, so its byte length, terminators included,
      // tells the callback where it ends.
      if (auto f = Slot<DrvStringBlock>(t, DRV_SLOT_STRINGBLOCK)) f(r, block.data(), int32_t(block.size()));
    }
  }
  // With three pages, pages 1 and 2 return 0 and page 3 returns DRV_PROCESS_LAST_PAGE.
  return page >= int(d.pages.size()) ? DRV_PROCESS_LAST_PAGE : 0;
}

const Driver kEngineDriver{"engine", "Drawings, documents and images", "*.dwg*.dxf*.dgn*.json*.png*.jpg*.jpeg", EngineAccepts, EngineOpen, EngineQuery, EngineProcess};

// ------------------------------------------------------------ rtf driver
// Rich text files: one text document (kind 5) of plain text.

bool RtfAccepts(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[5] = {};
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // Decides by the first five bytes and not by the extension; a file shorter than that is refused.
  return n == 5 && std::memcmp(head, "{\\rtf", 5) == 0;
}

// Converts the whole file to plain text at once, so later calls work from the state and do not
// read the file again.
bool RtfOpen(FileState& s) {
  FILE* f = std::fopen(s.path.c_str(), "rb");
  if (!f) return false;
  std::string rtf;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) rtf.append(buf, n);
  std::fclose(f);
  s.text = driverlib::RtfPlain(rtf);
  return true;
}

void RtfQuery(DriverFileRecord* r, DriverCallbackTable* t, FileState&) {
  if (auto f = Slot<DrvSetFileKind>(t, DRV_SLOT_SETFILEKIND)) f(r, DRV_KIND_TEXT, 0);
  if (auto f = Slot<DrvSetRange>(t, DRV_SLOT_SETRANGE)) f(r, 1, 0, 1, 1);
  if (auto f = Slot<DrvSetPageCount>(t, DRV_SLOT_SETPAGECOUNT)) f(r, 1);
}

// The page number is not looked at: a call sends the full text and ends the page loop.
int RtfProcess(DriverFileRecord* r, DriverCallbackTable* t, FileState& s) {
  if (auto f = Slot<DrvText>(t, DRV_SLOT_TEXT)) f(r, s.text.c_str());
  return DRV_PROCESS_LAST_PAGE;
}

const Driver kRtfDriver{"rtf", "Rich text", "*.rtf", RtfAccepts, RtfOpen, RtfQuery, RtfProcess};

// ------------------------------------------------------------ the registry

const Driver* const kBuiltIn[] = {&kRtfDriver, &kEngineDriver};

// Positions in this list are what FileState::driver stores, so its order matters to states that
// are still alive.
std::vector<const Driver*>& Loaded() {
  static std::vector<const Driver*> loaded;
  return loaded;
}

// Keyed by the record's address, not its contents. A record reused at the same address meets its
// old state until PAN_FinalizeFile or unloading removes it.
std::map<const DriverFileRecord*, FileState>& States() {
  static std::map<const DriverFileRecord*, FileState> states;
  return states;
}

FileState* StateOf(const DriverFileRecord* r) {
  auto it = States().find(r);
  return it == States().end() ? nullptr : &it->second;
}

// Also false once the list has been cleared or has become too short for the stored index.
bool Ready(const FileState* s) { return s && s->driver >= 0 && size_t(s->driver) < Loaded().size(); }

}  // namespace

extern "C" {

int LoadPAFSImportDLLS(const char* profile, const char* section) {
  auto& loaded = Loaded();
  loaded.clear();
  std::vector<char> keys(4096);
  // A null key asks for the names of the section's keys, packed one after another and closed by an
  // empty one. A null section skips the lookup and leads to the default below.
  DWORD n = section ? PanGetPrivateProfileString(section, nullptr, "", keys.data(), DWORD(keys.size()), profile) : 0;
  // Steps over one name and its zero at a time: "A\0BC\0\0" visits A and BC, then stops at the
  // empty name.
  for (const char* k = keys.data(); n && *k; k += std::strlen(k) + 1) {
    char value[260] = {};
    PanGetPrivateProfileString(section, k, "", value, sizeof value, profile);
    // Names match in any letter case, a driver listed twice is loaded once, and unknown names are
    // passed over. The order of the profile lines becomes the order in which drivers are tried.
    for (const Driver* d : kBuiltIn)
      if (strcasecmp(value, d->name) == 0 && std::find(loaded.begin(), loaded.end(), d) == loaded.end())
        loaded.push_back(d);
  }
  // Depends on the section having no keys, not on the list being empty: a section whose values
  // name no built-in driver loads none and returns 0.
  if (n == 0)
    for (const Driver* d : kBuiltIn) loaded.push_back(d);
  return int(loaded.size());
}

uint16_t PAN_GetNumDrivers() { return (uint16_t)Loaded().size(); }

int PAN_GetFileFmtDesc(int index, int, char* description, int descriptionSize, char* extensions, int extensionsSize) {
  if (index < 0 || size_t(index) >= Loaded().size()) return 0;
  const Driver* d = Loaded()[size_t(index)];
  // snprintf cuts text that is too long and still terminates it. A null or zero-sized buffer is
  // skipped, so a caller can ask for just one of the two strings.
  if (description && descriptionSize > 0) std::snprintf(description, size_t(descriptionSize), "%s", d->description);
  if (extensions && extensionsSize > 0) std::snprintf(extensions, size_t(extensionsSize), "%s", d->extensions);
  return 1;
}

void UnLoadPAFSImportDLLS() {
  Loaded().clear();
  // States hold indexes into the list just cleared, so they go with it, along with the documents
  // and cached values they keep.
  States().clear();
}

int PAN_QueryFile(const char16_t* path, DriverFileRecord* r, DriverCallbackTable* t, int32_t, int32_t, int32_t) {
  if (!r || !path || !*path) return 0;
  std::string p = Utf8(path);
  FileState& s = States()[r];
  // A repeated query for the same path keeps the open document, the cached value and the note that
  // references were sent. A new path starts from an empty state.
  if (s.path != p || !Ready(&s)) {
    s = FileState{};
    s.path = p;
    // The first driver that both accepts and opens the file wins; if opening fails, the search
    // goes on with the next one.
    for (size_t i = 0; i < Loaded().size(); ++i)
      if (Loaded()[i]->accepts(p) && Loaded()[i]->open(s)) {
        s.driver = int(i);
        break;
      }
  }
  // Indexing the map above created an entry, which is removed here so that later calls for this
  // record find no state and return 0.
  if (!Ready(&s)) {
    States().erase(r);
    return 0;
  }
  Loaded()[size_t(s.driver)]->query(r, t, s);
  return 1;
}

int PAN_BeginFile(DriverFileRecord* r, DriverCallbackTable*) { return Ready(StateOf(r)) ? 1 : 0; }

// Needs an earlier successful PAN_QueryFile for the same record. The 0 returned without one equals
// the result for a page that is not the last.
int PAN_ProcessFile(DriverFileRecord* r, DriverCallbackTable* t) {
  FileState* s = StateOf(r);
  if (!Ready(s)) return 0;
  return Loaded()[size_t(s->driver)]->process(r, t, *s);
}

int PAN_EndFile(DriverFileRecord* r, DriverCallbackTable*) { return Ready(StateOf(r)) ? 1 : 0; }

int PAN_TerminateFile(DriverFileRecord* r, DriverCallbackTable*) { return StateOf(r) ? 1 : 0; }

// Succeeds for an unknown record too, so calling it twice does no harm.
int PAN_FinalizeFile(DriverFileRecord* r, DriverCallbackTable*) {
  States().erase(r);
  return 1;
}

// Refused with 0 before a query has created the record's state.
int PAN_SetCachedData(DriverFileRecord* r, DriverCallbackTable*, intptr_t value) {
  FileState* s = StateOf(r);
  if (!s) return 0;
  s->cached = value;
  return 1;
}

intptr_t PAN_GetCachedData(DriverFileRecord* r, DriverCallbackTable*) {
  FileState* s = StateOf(r);
  // 0 can mean an unknown record, a value never set or a stored 0.
  return s ? s->cached : 0;
}

}  // extern "C"
