// Stored form of typed values: a kind byte, then the value's payload.
#include <viewcore/attribtypes.h>
#include <viewcore/pangeom.h>
#include <viewcore/panstorage.h>
#include <viewcore/panany.h>

namespace {

// Kinds of a stored typed value; STORAGE.md lists them for other readers.
enum : uint8_t {
  kEmpty = 0,
  kText = 1,
  kBoolean = 2,
  kInt32 = 3,
  kInt64 = 4,
  kUInt32 = 5,
  kUInt64 = 6,
  kReal = 7,
  kColour = 8,
  kPoint = 9,
  kTexts = 10,
  kIntegers = 11,
  kAttributes = 12,
};

int Put64(CPanStorage& s, uint64_t v) { return s.WriteLong(int32_t(uint32_t(v))) + s.WriteLong(int32_t(uint32_t(v >> 32))); }

}  // namespace

int PanAny::Save(const boost::any& v, CPanStorage& s) {
  if (const auto* t = boost::any_cast<std::string>(&v)) {
    // A text too long for its length field cannot be stored; say so with
    // the empty kind rather than leave a kind without its payload.
    if (t->size() + 1 > 32767) return s.WriteByte(kEmpty);
    return s.WriteByte(kText) + s.Write(*t);
  }
  if (const auto* t = boost::any_cast<const char*>(&v)) {
    std::string text = *t ? *t : "";
    if (text.size() + 1 > 32767) return s.WriteByte(kEmpty);
    return s.WriteByte(kText) + s.Write(text);
  }
  if (const auto* b = boost::any_cast<bool>(&v)) return s.WriteByte(kBoolean) + s.WriteByte(*b ? 1 : 0);
  if (const auto* i = boost::any_cast<int>(&v)) return s.WriteByte(kInt32) + s.WriteLong(*i);
  if (const auto* i = boost::any_cast<short>(&v)) return s.WriteByte(kInt32) + s.WriteLong(*i);
  if (const auto* i = boost::any_cast<long>(&v)) return s.WriteByte(kInt64) + Put64(s, uint64_t(*i));
  if (const auto* i = boost::any_cast<long long>(&v)) return s.WriteByte(kInt64) + Put64(s, uint64_t(*i));
  if (const auto* i = boost::any_cast<unsigned int>(&v)) return s.WriteByte(kUInt32) + s.WriteLong(int32_t(*i));
  if (const auto* i = boost::any_cast<unsigned short>(&v)) return s.WriteByte(kUInt32) + s.WriteLong(*i);
  if (const auto* i = boost::any_cast<unsigned char>(&v)) return s.WriteByte(kUInt32) + s.WriteLong(*i);
  if (const auto* i = boost::any_cast<unsigned long>(&v)) return s.WriteByte(kUInt64) + Put64(s, *i);
  if (const auto* i = boost::any_cast<unsigned long long>(&v)) return s.WriteByte(kUInt64) + Put64(s, *i);
  if (const auto* d = boost::any_cast<double>(&v)) return s.WriteByte(kReal) + s.Write(*d);
  if (const auto* f = boost::any_cast<float>(&v)) return s.WriteByte(kReal) + s.Write(double(*f));
  if (const auto* c = boost::any_cast<zeph::Color>(&v))
    return s.WriteByte(kColour) + s.WriteByte(c->red) + s.WriteByte(c->green) + s.WriteByte(c->blue);
  if (const auto* p = boost::any_cast<CPanPoint>(&v)) return s.WriteByte(kPoint) + s.Write(*p);
  if (const auto* list = boost::any_cast<std::vector<std::string>>(&v)) {
    for (const std::string& t : *list)
      if (t.size() + 1 > 32767) return s.WriteByte(kEmpty);
    int n = s.WriteByte(kTexts) + s.WriteLong(int32_t(list->size()));
    for (const std::string& t : *list) n += s.Write(t);
    return n;
  }
  // Whole-number lists keep the low 32 bits of each.
  auto integers = [&s](const auto& list) {
    int n = s.WriteByte(kIntegers) + s.WriteLong(int32_t(list.size()));
    for (auto i : list) n += s.WriteLong(int32_t(i));
    return n;
  };
  if (const auto* list = boost::any_cast<std::vector<long>>(&v)) return integers(*list);
  if (const auto* list = boost::any_cast<std::vector<int>>(&v)) return integers(*list);
  if (const auto* list = boost::any_cast<CPanAttribList>(&v)) {
    // Names and values in order; a value without a stored form is kind 0 in
    // its place.
    for (const auto& [name, value] : *list)
      if (name.size() + 1 > 32767) return s.WriteByte(kEmpty);
    int n = s.WriteByte(kAttributes) + s.WriteLong(int32_t(list->size()));
    for (const auto& [name, value] : *list) n += s.Write(name) + Save(value, s);
    return n;
  }
  return s.WriteByte(kEmpty);
}
