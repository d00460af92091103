// Markup files: writing (beside the target, then renamed into place) and
// reading (checked whole before anything is handed over).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <notelib/replacefile.h>

#include "control.h"
#include "plugins.h"
#include "records.h"

namespace notelib {

namespace {

// Eight 32-bit words: magic, version, header size, body length, flags, then the counts of layers,
// user-data sets and entities. WriteMarkupFile emits exactly these; a reader accepts a larger
// stated size but not a smaller one.
constexpr uint32_t kHeaderSize = 32;
// When this bit is set, the body starts with two points, 48 bytes in all, ahead of the information
// text.
constexpr uint32_t kFlagExtents = 0x1;
constexpr int kMaxDepth = 32;  // groups inside groups

thread_local std::string g_lastError;

// The file being read on this thread: plug-ins adjust their points through it.
struct Adjusting {
  HWND window = nullptr;
  bool rescale = false;
  tagPAN_Rect from{}, to{};
  // Goes up when AdjustLoadedPoints accepts points, even if no rescaling is due. ReadEntity
  // compares it before and after a plug-in call to learn whether that plug-in took care of its own
  // points.
  int calls = 0;
  // Not owned; it refers to the set inside the MarkupContent being built. The addresses stay valid
  // because entities are held by unique_ptr and moving the owner does not move the entity.
  std::set<const Entity*>* adjusted = nullptr;
};
// Null outside a read that has a target. It refers to a local of ReadMarkupFile, so it has to be
// reset before that function returns.
thread_local Adjusting* g_adjusting = nullptr;

// Little-endian output.
struct Writer {
  std::vector<unsigned char> bytes;
  // Shifting instead of copying memory makes the byte order independent of the machine: 0x01020304
  // is stored as 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back((unsigned char)(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void F64(double d) {
    uint64_t v;
    // memcpy takes the bit pattern of the double, so the value comes back exactly, without
    // rounding or an aliasing problem.
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back((unsigned char)(v >> (8 * i)));
  }
  void Point(const tagPAN_Point& p) {
    F64(p.x);
    F64(p.y);
    F64(p.z);
  }
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  // A null string is stored as length 0, the same as an empty one. On reading, DupOrNull turns
  // both into null by default.
  void Str(const char* s) {
    size_t n = s ? std::strlen(s) : 0;
    U32(uint32_t(n));
    Bytes(s, n);
  }
  void Str(const std::string& s) {
    U32(uint32_t(s.size()));
    Bytes(s.data(), s.size());
  }
  // Overwrites four bytes already written, so the caller must have reserved them with U32 first.
  // It takes an offset, not a pointer, because the vector may reallocate while it grows.
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = (unsigned char)(v >> (8 * i));
  }
};

// Little-endian input that never reads past its end; the first failure sticks.
struct Reader {
  const unsigned char* p;
  size_t left;
  std::string error;
  // Keeps the earliest message, since later failures are usually consequences of it. The false
  // result lets a caller fail and return in one statement.
  bool Fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }
  // After a failure this refuses all further reads, which then yield zero or an empty string.
  // Callers can therefore read a run of fields unchecked and test error once, before using a value
  // to allocate, loop or decide.
  bool Need(size_t n, const char* what) {
    if (!error.empty()) return false;
    if (n > left) return Fail(std::string("it ends inside ") + what);
    return true;
  }
  uint32_t U32(const char* what) {
    if (!Need(4, what)) return 0;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    left -= 4;
    return v;
  }
  int32_t I32(const char* what) { return int32_t(U32(what)); }
  double F64(const char* what) {
    if (!Need(8, what)) return 0;
    uint64_t v = 0;
    // Runs from the highest byte down, so the byte at offset 7 ends up most significant, mirroring
    // Writer::F64.
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    p += 8;
    left -= 8;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  tagPAN_Point Point(const char* what) {
    tagPAN_Point pt;
    pt.x = F64(what);
    pt.y = F64(what);
    pt.z = F64(what);
    return pt;
  }
  bool Bytes(void* out, size_t n, const char* what) {
    if (!Need(n, what)) return false;
    // With n of 0 the pointers may be null, as with the data of an empty vector, so memcpy is
    // skipped.
    if (n) std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  std::string Str(const char* what) {
    uint32_t n = U32(what);
    if (!error.empty()) return {};
    // The length is compared with what remains before the string is built, so a corrupt length
    // cannot cause a huge allocation.
    if (n > left) {
      Fail(std::string("the length of ") + what + " (" + std::to_string(n) + ") runs past the end");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return s;
  }
  // A count of items each at least minSize bytes long must fit in what is left.
  bool Count(uint32_t n, size_t minSize, const char* what) {
    if (!error.empty()) return false;
    // Dividing avoids the overflow that n * minSize could suffer. With 100 bytes left and 24-byte
    // points, 100 / 24 is 4, so a count of 5 is refused before memory is reserved for it.
    if (minSize && n > left / minSize)
      return Fail(std::string("its count of ") + what + " (" + std::to_string(n) + ") does not fit the bytes left");
    return true;
  }
};

char* DupOrNull(const std::string& s, bool keepEmpty = false) {
  if (s.empty() && !keepEmpty) return nullptr;
  return MrkStrDup(s.c_str());
}

// Fields go out one by one, not as a struct, so padding and type sizes stay out of the file. The
// order has to match ReadFont exactly; there are no field tags to detect a mismatch.
void WriteFont(Writer& w, const MRK_CtlFont& f) {
  const LOGFONTA& lf = f.lf;
  w.I32(lf.lfHeight);
  w.I32(lf.lfWidth);
  w.I32(lf.lfEscapement);
  w.I32(lf.lfOrientation);
  w.I32(lf.lfWeight);
  const unsigned char flags[8] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                                  lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily};
  w.Bytes(flags, 8);
  w.Bytes(lf.lfFaceName, 32);
  w.I32(f.nReserved);
  for (double d : f.dValues) w.F64(d);
}

void ReadFont(Reader& r, MRK_CtlFont& f) {
  LOGFONTA& lf = f.lf;
  lf.lfHeight = r.I32("a font");
  lf.lfWidth = r.I32("a font");
  lf.lfEscapement = r.I32("a font");
  lf.lfOrientation = r.I32("a font");
  lf.lfWeight = r.I32("a font");
  unsigned char flags[8] = {};
  r.Bytes(flags, 8, "a font");
  lf.lfItalic = flags[0];
  lf.lfUnderline = flags[1];
  lf.lfStrikeOut = flags[2];
  lf.lfCharSet = flags[3];
  lf.lfOutPrecision = flags[4];
  lf.lfClipPrecision = flags[5];
  lf.lfQuality = flags[6];
  lf.lfPitchAndFamily = flags[7];
  r.Bytes(lf.lfFaceName, 32, "a font");
  // The 32 bytes come straight from the file and may lack a terminator, so one is forced in the
  // last position.
  lf.lfFaceName[31] = 0;
  f.nReserved = r.I32("a font");
  for (double& d : f.dValues) d = r.F64("a font");
}

// Appends one entity, with its members nested inside, in the order ReadEntity expects. Fields a
// kind does not use are still written, as zero or empty, so the layout is the same for all kinds.
// On failure the writer holds a partial block and must be discarded.
bool WriteEntity(Writer& w, const Entity& e, std::string& error) {
  const MRK_CtlEntity& r = e.rec;
  size_t lengthAt = w.bytes.size();
  // Placeholder for the block length, which is unknown until the members have been written; it is
  // patched at the end.
  w.U32(0);
  w.I32(r.nKind);
  w.U32(r.dwFlags);
  w.I32(r.nPage);
  w.I32(r.nLayer);
  w.I32(r.crColor);
  w.I32(r.crFill);
  w.I32(r.nFillType);
  w.I32(r.nLineStyle);
  w.F64(r.dLineWidth);
  w.I32(r.nArrowStart);
  w.I32(r.nArrowEnd);
  w.F64(r.dRotation);
  // strnlen bounds the scan to the array, so a name that fills it without a terminator is still
  // written correctly.
  w.Str(std::string(r.szAuthor, strnlen(r.szAuthor, sizeof r.szAuthor)));
  w.I32(r.tModified);
  WriteFont(w, r.font);
  w.I32(r.nTextBoxVisible);
  w.I32(r.nLeaderAlign);
  auto points = PointsOf(r);
  w.U32(uint32_t(points.size()));
  for (const auto& p : points) w.Point(p);
  w.Point(UsesTextPos(r.nKind) ? r.textPos : tagPAN_Point{0, 0, 0});
  w.Str(r.pszText);
  const bool link = UsesLink(r.nKind);
  w.I32(link ? r.nLinkKind : 0);
  w.U32(r.dwLinkFlags);
  w.Str(link ? nullptr : r.pszLabel);
  if (r.nKind == MRK_KIND_NOTE && r.note.pszRtf && r.note.nRtfLength > 0) {
    w.U32(uint32_t(r.note.nRtfLength));
    w.Bytes(r.note.pszRtf, size_t(r.note.nRtfLength));
  } else {
    w.U32(0);
  }
  const char* texts[6] = {};
  if (link) {
    texts[0] = r.link.pszText;
    texts[1] = r.link.pszDialog;
    texts[2] = r.link.pszTarget;
    texts[3] = r.link.pszSecond;
    texts[4] = r.link.pszStored;
    texts[5] = r.link.pszTip;
  }
  for (const char* t : texts) w.Str(t);
  // A null array or a negative count is written as zero records, and the loop below then does not
  // run.
  int records = r.pUserData ? r.nUserData : 0;
  w.U32(uint32_t(std::max(0, records)));
  for (int i = 0; i < records; ++i) {
    const MRK_UserDataRecord& u = r.pUserData[i];
    w.Str(std::string(u.szVersionTag, strnlen(u.szVersionTag, sizeof u.szVersionTag)));
    w.Str(std::string(u.szSetName, strnlen(u.szSetName, sizeof u.szSetName)));
    // The stored size is zero when the payload is null or its size is not positive, so no bytes
    // are copied from a bad pointer.
    uint32_t size = u.pPayload && u.nSize > 0 ? uint32_t(u.nSize) : 0;
    w.U32(size);
    w.Bytes(u.pPayload, size);
  }
  if (IsPlugInKind(r.nKind)) {
    PlugIn* plugin = PlugInOfKind(r.nKind);
    if (!plugin) {
      error = "an entity of kind " + std::to_string(r.nKind) + " has no plug-in";
      return false;
    }
    // The name is what identifies the plug-in in the file. The reader looks it up by name and
    // takes the kind number from the plug-in it finds.
    w.Str(plugin->fileName);
    // The plug-in leaves its stored form in the private slot; the entity's
    // own data is put back afterwards.
    MRK_CtlEntity probe = r;
    // An entity without private data does not call the plug-in and stores an empty block, which
    // the reader in turn accepts without calling it.
    int size = r.plugin.pData ? plugin->writeEntity(&probe, 0) : 0;
    // The slot must hold a new block before it is written and freed. If the plug-in left the
    // original pointer there, freeing it would destroy the data the live entity still uses.
    if (size > 0 && probe.plugin.pData && probe.plugin.pData != r.plugin.pData) {
      w.U32(uint32_t(size));
      w.Bytes(probe.plugin.pData, size_t(size));
      MrkFree(probe.plugin.pData);
    } else {
      w.U32(0);
    }
  } else {
    w.Str(std::string());
    w.U32(0);
  }
  w.U32(uint32_t(e.members.size()));
  for (const auto& member : e.members)
    if (!WriteEntity(w, *member, error)) return false;
  // The length does not count its own four bytes. If the block starts at offset 100 and the buffer
  // now ends at 460, the stored value is 460 - 100 - 4 = 356.
  w.PatchU32(lengthAt, uint32_t(w.bytes.size() - lengthAt - 4));
  return true;
}

// Smallest entity block: its length word and the fixed fields.
constexpr size_t kMinEntity = 4 + 4 * 8 + 8 + 8 + 8 + 4 + 4 + 4 + 92 + 8 + 4 + 24 + 4 + 8 + 4 + 4 + 24 + 4 + 4 + 4 + 4;

}  // namespace

// Translates kind numbers from version 1 files; numbers not listed pass through unchanged. Kind 11
// also replaces the fill type, so the stored fill type must be read before this is called.
int KindOfVersion1(int kind, int32_t& fillType) {
  switch (kind) {
    case 4: return MRK_KIND_ARC;
    case 5: return MRK_KIND_POLYLINE;
    case 6: return MRK_KIND_BOX;
    case 7: return MRK_KIND_CIRCLE;
    case 8: return MRK_KIND_LEADER;
    case 11: fillType = kFillTransparent; return MRK_KIND_BOX;  // the old highlight
    default: return kind;
  }
}

namespace {

// Reads one block and, recursively, its members. On success the parent reader moves past the
// block; on failure it gets the message and the result is null, so callers stop by checking error.
std::unique_ptr<Entity> ReadEntity(Reader& r, int depth, int index, uint32_t version) {
  // Bounds the recursion, and with it the stack, for hostile or damaged nesting. Top-level
  // entities have depth 0, so depth 32 is still read and 33 is refused.
  if (depth > kMaxDepth) {
    r.Fail("its groups nest deeper than " + std::to_string(kMaxDepth));
    return nullptr;
  }
  uint32_t length = r.U32("an entity");
  if (!r.error.empty()) return nullptr;
  if (length > r.left) {
    r.Fail("the length of entity " + std::to_string(index + 1) + " runs past the end");
    return nullptr;
  }
  // Fields are read through a separate reader limited to this block, so a wrong length inside it
  // cannot run into the next entity.
  Reader body{r.p, length, {}};
  auto e = std::make_unique<Entity>();
  MRK_CtlEntity& rec = e->rec;
  rec.nKind = body.I32("an entity");
  rec.dwFlags = body.U32("an entity");
  rec.nPage = body.I32("an entity");
  rec.nLayer = body.I32("an entity");
  rec.crColor = body.I32("an entity");
  rec.crFill = body.I32("an entity");
  rec.nFillType = body.I32("an entity");
  rec.nLineStyle = body.I32("an entity");
  rec.dLineWidth = body.F64("an entity");
  rec.nArrowStart = body.I32("an entity");
  rec.nArrowEnd = body.I32("an entity");
  rec.dRotation = body.F64("an entity");
  std::string author = body.Str("an author");
  std::strncpy(rec.szAuthor, author.c_str(), sizeof rec.szAuthor - 1);
  rec.tModified = body.I32("an entity");
  ReadFont(body, rec.font);
  rec.nTextBoxVisible = body.I32("an entity");
  rec.nLeaderAlign = body.I32("an entity");
  uint32_t nPoints = body.U32("an entity");
  if (body.Count(nPoints, 24, "points")) {
    std::vector<tagPAN_Point> pts(nPoints);
    for (auto& p : pts) p = body.Point("a point");
    if (body.error.empty()) SetPoints(rec, pts);
  }
  tagPAN_Point pos = body.Point("an entity");
  // Has to come before the tests on the kind below, which decide where the position, link, note
  // and plug-in fields go.
  if (version == 1) rec.nKind = KindOfVersion1(rec.nKind, rec.nFillType);
  if (body.error.empty() && rec.nKind <= 0) body.Fail("entity " + std::to_string(index + 1) + " has no kind");
  if (UsesTextPos(rec.nKind)) rec.textPos = pos;
  rec.pszText = DupOrNull(body.Str("a text"));
  const bool link = UsesLink(rec.nKind);
  int32_t linkKind = body.I32("an entity");
  rec.dwLinkFlags = body.U32("an entity");
  std::string label = body.Str("a label");
  if (link) rec.nLinkKind = linkKind;
  else rec.pszLabel = DupOrNull(label);
  uint32_t rtfLength = body.U32("a note");
  // Checked ahead of the allocation, so the size requested never exceeds the bytes actually
  // present.
  if (rtfLength > body.left) body.Fail("the length of a note's text runs past the end");
  if (body.error.empty() && rtfLength) {
    if (rec.nKind != MRK_KIND_NOTE) body.Fail("an entity other than a note carries note text");
    else {
      rec.note.pszRtf = static_cast<char*>(MrkAlloc(rtfLength + 1));
      body.Bytes(rec.note.pszRtf, rtfLength, "a note");
      rec.note.nRtfLength = int32_t(rtfLength);
    }
  }
  std::string texts[6];
  for (auto& t : texts) t = body.Str("a link text");
  if (link) {
    rec.link.pszText = DupOrNull(texts[0]);
    rec.link.pszDialog = DupOrNull(texts[1]);
    rec.link.pszTarget = DupOrNull(texts[2]);
    rec.link.pszSecond = DupOrNull(texts[3]);
    rec.link.pszStored = DupOrNull(texts[4]);
    rec.link.pszTip = DupOrNull(texts[5]);
  }
  uint32_t nUser = body.U32("an entity");
  // A record takes at least 12 bytes: the length words of its tag and name, and the payload size.
  if (body.Count(nUser, 12, "user-data records") && nUser) {
    rec.pUserData = static_cast<MRK_UserDataRecord*>(MrkAlloc(sizeof(MRK_UserDataRecord) * nUser));
    rec.nUserData = int32_t(nUser);
    for (uint32_t i = 0; i < nUser && body.error.empty(); ++i) {
      MRK_UserDataRecord& u = rec.pUserData[i];
      std::string tag = body.Str("a user-data tag"), name = body.Str("a user-data name");
      // The copies below still run after this failure, cut at 259 bytes, but the entity is dropped
      // at the end because the error is set.
      if (tag.size() > 259 || name.size() > 259) body.Fail("a user-data tag or name is longer than 259 bytes");
      std::strncpy(u.szVersionTag, tag.c_str(), 259);
      std::strncpy(u.szSetName, name.c_str(), 259);
      uint32_t size = body.U32("user data");
      if (size > body.left) body.Fail("the length of user data runs past the end");
      if (body.error.empty() && size) {
        u.pPayload = MrkAlloc(size);
        body.Bytes(u.pPayload, size, "user data");
        u.nSize = int32_t(size);
      }
    }
  }
  std::string pluginName = body.Str("a plug-in name");
  uint32_t privateSize = body.U32("plug-in data");
  if (privateSize > body.left) body.Fail("the length of plug-in data runs past the end");
  // After an earlier failure privateSize may be meaningless, so the buffer is then left empty.
  std::vector<unsigned char> stored(body.error.empty() ? privateSize : 0);
  if (body.error.empty()) body.Bytes(stored.data(), privateSize, "plug-in data");
  if (body.error.empty()) {
    // Both sides must agree: a plug-in kind needs a name and other kinds must have none. A box
    // with an empty name gives false != false and passes.
    if (IsPlugInKind(rec.nKind) != !pluginName.empty()) {
      body.Fail("entity " + std::to_string(index + 1) + " has a plug-in name that does not fit its kind");
    } else if (!pluginName.empty()) {
      PlugIn* plugin = PlugInByName(pluginName);
      if (!plugin) {
        body.Fail("it needs the entity plug-in " + pluginName + ", which is not loaded");
      } else {
        rec.nKind = plugin->kind;
        // Borrowed from the plug-in object, not copied, so the entity relies on that object and
        // its name staying in place.
        rec.plugin.pszFile = plugin->fileName.c_str();
        // The plug-in builds its data from the stored block, which stays ours.
        void* block = stored.empty() ? nullptr : MrkAlloc(stored.size());
        if (block) std::memcpy(block, stored.data(), stored.size());
        rec.plugin.pData = block;
        rec.plugin.nSize = int32_t(stored.size());
        // AdjustLoadedPoints ignores calls for a window other than this one, so the record has to
        // carry it before the plug-in runs.
        if (g_adjusting) rec.hWnd = g_adjusting->window;
        int callsBefore = g_adjusting ? g_adjusting->calls : 0;
        int used = block ? plugin->readEntity(&rec) : 0;
        if (g_adjusting && g_adjusting->calls != callsBefore) g_adjusting->adjusted->insert(e.get());
        // If the plug-in did not replace the block, the slot is cleared before the block is freed;
        // otherwise the entity would keep a dangling pointer.
        if (rec.plugin.pData == block) rec.plugin.pData = nullptr;
        MrkFree(block);
        if (!stored.empty() && used <= 0)
          body.Fail("the entity plug-in " + pluginName + " could not read entity " + std::to_string(index + 1));
      }
    }
  }
  uint32_t nMembers = body.U32("an entity");
  if (body.Count(nMembers, kMinEntity, "members")) {
    for (uint32_t i = 0; i < nMembers && body.error.empty(); ++i)
      if (auto member = ReadEntity(body, depth + 1, int(i), version)) e->members.push_back(std::move(member));
  }
  // Leftover bytes mean the fields and the block length disagree, so the entity is refused instead
  // of being accepted in part.
  if (body.error.empty() && body.left != 0)
    body.Fail("entity " + std::to_string(index + 1) + " is " + std::to_string(body.left) +
              " bytes longer than its fields");
  if (!body.error.empty()) {
    const std::string where = "entity " + std::to_string(index + 1);
    // Each level adds its position, counted from 1. A short point in member 2 of entity 5 reads
    // "entity 5: entity 2: it ends inside a point".
    r.Fail(body.error.find(where) == std::string::npos ? where + ": " + body.error : body.error);
    return nullptr;
  }
  r.p += length;
  r.left -= length;
  return e;
}

}  // namespace

// The text is kept per thread, and the reference shows later changes made by SetLastFileError on
// the same thread; copy it to keep it.
const std::string& LastFileError() { return g_lastError; }
void SetLastFileError(const std::string& text) { g_lastError = text; }

// Looks at the first four bytes and nothing more, so true does not mean that the file will load. A
// missing or shorter file gives false.
bool IsMarkupFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4] = {};
  if (!in.read(reinterpret_cast<char*>(head), 4)) return false;
  uint32_t v = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
  return v == MRK_FILE_MAGIC;
}

// Serializes everything in memory before the disk is touched, so an entity that cannot be written
// leaves the existing file as it was. Null extents clear the flag and leave out the two points.
bool WriteMarkupFile(const std::string& path, const Markup& markup, const tagPAN_Rect* extents, std::string& error) {
  Writer body;
  if (extents) {
    body.Point(extents->min);
    body.Point(extents->max);
  }
  body.Str(markup.information);
  for (const auto& layer : markup.layers) {
    body.I32(layer.nNumber);
    body.Str(std::string(layer.szName, strnlen(layer.szName, sizeof layer.szName)));
    body.I32(layer.crColor);
    body.I32(layer.bShown);
  }
  for (const auto& [key, payload] : markup.userData) {
    body.Str(key.first);
    body.Str(key.second);
    body.U32(uint32_t(payload.size()));
    body.Bytes(payload.data(), payload.size());
  }
  for (const auto& e : markup.entities)
    if (!WriteEntity(body, *e, error)) return false;

  // The body is built first because the header states its length.
  Writer file;
  file.U32(MRK_FILE_MAGIC);
  file.U32(kFileVersion);
  file.U32(kHeaderSize);
  file.U32(uint32_t(body.bytes.size()));
  file.U32(extents ? kFlagExtents : 0);
  file.U32(uint32_t(markup.layers.size()));
  file.U32(uint32_t(markup.userData.size()));
  file.U32(uint32_t(markup.entities.size()));
  file.Bytes(body.bytes.data(), body.bytes.size());

  return notelib::ReplaceFile(path, file.bytes.data(), file.bytes.size(), error);
}

// Does nothing unless a read with a target is running on this thread and the window matches. The
// call is counted before the rescale test, so the entity is marked as adjusted even when the
// points stay as they are.
void AdjustLoadedPoints(HWND window, tagPAN_Point* points, int count) {
  if (!g_adjusting || !points || count <= 0 || window != g_adjusting->window) return;
  ++g_adjusting->calls;
  if (!g_adjusting->rescale) return;
  for (int i = 0; i < count; ++i) RescalePoint(points[i], g_adjusting->from, g_adjusting->to);
}

// Fills content only on success; on failure it is untouched and error names the file and the
// reason. Without a target, this call sets up no point adjustment of its own.
bool ReadMarkupFile(const std::string& path, MarkupContent& content, std::string& error, const LoadTarget* target) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = path + ": ";
  Reader head{bytes.data(), bytes.size(), {}};
  uint32_t magic = head.U32("the header");
  if (!head.error.empty() || magic != MRK_FILE_MAGIC) {
    error = name + "not a markup file";
    return false;
  }
  uint32_t version = head.U32("the header");
  uint32_t headerSize = head.U32("the header");
  uint32_t bodyLength = head.U32("the header");
  uint32_t flags = head.U32("the header");
  uint32_t nLayers = head.U32("the header");
  uint32_t nUserData = head.U32("the header");
  uint32_t nEntities = head.U32("the header");
  if (!head.error.empty()) {
    error = name + "the file is truncated: " + head.error;
    return false;
  }
  // Tested before the size checks, so a file from a later format is reported as such and not as
  // damaged.
  if (version > kFileVersion) {
    error = name + "made by a newer version of the markup library (file version " + std::to_string(version) +
            ", this library reads up to " + std::to_string(kFileVersion) + ")";
    return false;
  }
  // A header longer than 32 bytes is allowed and its extra bytes are skipped. The upper limit also
  // keeps the subtraction below from wrapping around.
  if (version == 0 || headerSize < kHeaderSize || headerSize > bytes.size()) {
    error = name + "the header is damaged";
    return false;
  }
  size_t actual = bytes.size() - headerSize;
  // The lengths must match exactly: a 1032-byte file with a 32-byte header must state 1000. Less
  // on disk is reported as truncated, more as extra bytes.
  if (bodyLength != actual) {
    error = name + (bodyLength > actual ? "the file is truncated (" : "the file has extra bytes (") +
            std::to_string(actual) + " bytes of content, the header says " + std::to_string(bodyLength) + ")";
    return false;
  }
  Reader r{bytes.data() + headerSize, actual, {}};
  MarkupContent read;
  if (flags & kFlagExtents) {
    read.extents.min = r.Point("the extents");
    read.extents.max = r.Point("the extents");
    read.hasExtents = r.error.empty();
  }
  // Plug-ins reading their entities adjust their points to the window's extents.
  Adjusting adjusting;
  if (target) {
    adjusting.window = target->window;
    // Rescaling needs a source rectangle, so a file stored without extents keeps its coordinates.
    adjusting.rescale = target->rescale && read.hasExtents;
    adjusting.from = read.extents;
    adjusting.to = target->extents;
    adjusting.adjusted = &read.adjusted;
  }
  // Installs the adjusting state and restores the previous one on every return path, so a read
  // started from within another leaves the outer one intact. Declared after adjusting, it is
  // destroyed first, so the global never refers to a dead object.
  struct Scope {
    Adjusting* outer;
    explicit Scope(Adjusting* now) : outer(g_adjusting) { g_adjusting = now; }
    ~Scope() { g_adjusting = outer; }
  } scope(target ? &adjusting : g_adjusting);
  read.information = r.Str("the information text");
  if (r.Count(nLayers, 16, "layers")) {
    for (uint32_t i = 0; i < nLayers && r.error.empty(); ++i) {
      MRK_CtlLayer layer{};
      // The stored number is read and dropped; layers are numbered by position, so 0, 3, 7 in the
      // file become 0, 1, 2.
      r.I32("a layer");
      std::string layerName = r.Str("a layer name");
      // A name as long as the array is refused too, since the terminator needs a byte.
      if (layerName.size() >= sizeof layer.szName) r.Fail("a layer name is too long");
      std::strncpy(layer.szName, layerName.c_str(), sizeof layer.szName - 1);
      layer.nNumber = int32_t(i);
      layer.crColor = r.I32("a layer");
      layer.bShown = r.I32("a layer");
      read.layers.push_back(layer);
    }
  }
  if (r.Count(nUserData, 12, "user-data sets")) {
    for (uint32_t i = 0; i < nUserData && r.error.empty(); ++i) {
      std::string tag = r.Str("a user-data tag"), setName = r.Str("a user-data name");
      uint32_t size = r.U32("user data");
      if (size > r.left) r.Fail("the length of user data runs past the end");
      // Leaves before the payload is allocated, as size cannot be relied on after an error.
      if (!r.error.empty()) break;
      std::vector<unsigned char> payload(size);
      r.Bytes(payload.data(), size, "user data");
      // If a tag and name pair occurs twice, the later payload replaces the earlier one.
      read.userData[{tag, setName}] = std::move(payload);
    }
  }
  if (r.Count(nEntities, kMinEntity, "entities")) {
    for (uint32_t i = 0; i < nEntities && r.error.empty(); ++i)
      if (auto e = ReadEntity(r, 0, int(i), version)) read.entities.push_back(std::move(e));
  }
  if (r.error.empty() && r.left != 0)
    r.Fail(std::to_string(r.left) + " bytes follow the last of its " + std::to_string(nEntities) + " entities");
  if (!r.error.empty()) {
    error = name + "the file is damaged: " + r.error;
    return false;
  }
  // The result is moved out in one step, after the last check, so a caller does not see half a
  // file.
  content = std::move(read);
  return true;
}

}  // namespace notelib
