// The global-attribute native of the document control: a document-wide
// attribute as one stored value, or the ECAD design information (pages,
// designs, their components and nets) in chunks of bounded size.
#include <algorithm>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "EcadLogic.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "viewcore/attribtypes.h"
#include "viewcore/designinfo.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/panstorage.h"
#include "viewcore/panany.h"

#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Design = CPanVUVDesignInfo::Design;

namespace {

constexpr long kBudget = 256000;
constexpr short kMagic = short(0xA55A);

// One element of a design's first list (a component: its placements, each
// with its gates and the pins on that page) or second list (a net: the pages
// it is drawn on, each with its name).
struct Element {
  std::string name;
  std::vector<long> ids;
  // X: per item the sub-items (name, texts); Y: per item one sub-item whose
  // texts are the item's.
  std::vector<std::vector<std::pair<std::string, std::vector<std::string>>>> items;
};

std::vector<Element> Components(const Design& d) {
  std::vector<Element> out;
  for (const auto& [refdes, comp] : d.m_components) {
    if (!comp) continue;
    Element e;
    e.name = refdes;
    for (const auto& placement : comp->m_placements) {
      std::vector<std::string> pins;
      for (const auto& [pin, pages] : comp->m_pins)
        for (const auto& p : pages)
          if (p.GetNumber() == placement.m_page) pins.push_back(pin);
      e.ids.push_back(placement.m_page);
      std::vector<std::pair<std::string, std::vector<std::string>>> gates;
      for (const auto& g : placement.m_gates) gates.emplace_back(g.GetName(), pins);
      e.items.push_back(std::move(gates));
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<Element> Nets(const CPanVUVDesignInfo& info, const Design& d) {
  std::vector<Element> out;
  for (const auto& net : d.m_nets) {
    Element e;
    e.name = net.GetName();
    for (const auto& p : net.m_pages) {
      e.ids.push_back(p.GetNumber());
      std::string title = info.GetPageName(p.GetNumber());
      e.items.push_back({{"", title.empty() ? std::vector<std::string>{} : std::vector<std::string>{title}}});
    }
    out.push_back(std::move(e));
  }
  return out;
}

void WriteElement(const Element& e, bool first, CPanStorage& data) {
  PanAny::Save(e.ids, data);
  for (const auto& item : e.items) {
    if (first) {
      std::vector<std::string> names;
      for (const auto& [name, texts] : item) names.push_back(name);
      PanAny::Save(names, data);
      for (const auto& [name, texts] : item) PanAny::Save(texts, data);
    } else {
      PanAny::Save(item.empty() ? std::vector<std::string>{} : item.front().second, data);
    }
  }
}

// The block of one request into out; the request's total is updated. The
// number of elements written.
long WriteDesignBlock(const CPanVUVDesignInfo& info, std::string designName, jint start, jint& total,
                      CPanMemoryStorage& out) {
  out.Write(kMagic);
  const auto& designs = info.GetDesigns();
  if (designs.empty()) return 0;
  if (designName.empty()) {
    const long pages = info.GetPageCount();
    out.Write(short(pages));
    for (long p = 1; p <= pages; ++p) out.WriteString(info.GetPageName(p));
    out.Write(short(designs.size()));
    for (const auto& d : designs) out.WriteString(d->GetName());
    designName = designs.front()->GetName();
  }
  boost::shared_ptr<Design> design = info.GetDesign(designName);
  std::vector<Element> xs, ys;
  if (design) xs = Components(*design), ys = Nets(info, *design);
  if (total < 0) {
    out.Write(short(design && design->GetPcbPage() ? design->GetPcbPage()->GetNumber() : -1));
    out.Write(short(design && design->GetPcb3DPage() ? design->GetPcb3DPage()->GetNumber() : -1));
    if (design) {
      std::vector<CPanVUVDesignInfo::Page> schematic;
      design->GetSchematicPages(schematic);
      out.Write(short(schematic.size()));
      for (const auto& p : schematic) out.Write(short(p.GetNumber()));
    }
    total = jint(xs.size() + ys.size());
  }
  CPanMemoryStorage index(nullptr, -1, 0, 4096), data(nullptr, -1, 0, 65536);
  long xWritten = 0, yWritten = 0;
  if (!xs.empty() || !ys.empty()) {
    const long from = std::max<jint>(start, 0);
    const long written = out.GetBufferSize();
    auto full = [&] { return index.GetBufferSize() + data.GetBufferSize() >= kBudget - written; };
    auto put = [&](const Element& e, bool first) {
      const long before = data.GetBufferSize();
      WriteElement(e, first, data);
      index.WriteString(e.name);
      index.Write(long(data.GetBufferSize() - before));
    };
    for (long i = from; i < long(xs.size()); ++i) {
      put(xs[size_t(i)], true);
      ++xWritten;
      if (full()) break;
    }
    if (!full() && !ys.empty()) {
      for (long j = xWritten > 0 ? 0 : from - long(xs.size()); j < long(ys.size()); ++j) {
        put(ys[size_t(j)], false);
        ++yWritten;
        if (full()) break;
      }
    }
  }
  out.Write(long(xWritten));
  out.Write(long(yWritten));
  const auto append = [&](const CPanMemoryStorage& s) {
    const uint8_t* p = s.GetBuffer();
    for (long done = 0; done < s.GetBufferSize();) {
      const uint16_t n = uint16_t(std::min<long>(s.GetBufferSize() - done, 0xFFFF));
      out.WriteBytes(p + done, n);
      done += n;
    }
  };
  append(index);
  append(data);
  return xWritten + yWritten;
}

jbyteArray BytesOf(JNIEnv* env, const CPanMemoryStorage& s) {
  return BytesToJava(env, s.GetBuffer(), size_t(s.GetBufferSize()));
}

}  // namespace

NATIVE(jobject, fileGetGlobalAttributeInfo)(JNIEnv* env, jobject, jlong handle, jstring name, jobject request) {
  return NativeFrame<jobject>(env, "fileGetGlobalAttributeInfo", nullptr, [&]() -> jobject {
    boost::shared_ptr<DOLVContext> c = WithControl(env, handle, "fileGetGlobalAttributeInfo: lDolvContext is 0L");
    if (!c) return nullptr;
    const MBString key = CStringConverter::ToMultibyte(env, name, 0);
    CEcadLogic::CGetPanGlobalAttributeInfo query(key.c_str());
    c->GetControl()->GetGlobalAttributeInfo(&query);
    const boost::any* found = query.GetValue();
    if (!found) return nullptr;
    const boost::any& value = *found;
    CPanMemoryStorage out(nullptr, -1, 0, 65536);
    if (key != ECAD_ATTRIB_DESIGNINFO) {
      out.Write(kMagic);
      PanAny::Save(value, out);
      return BytesOf(env, out);
    }
    if (!request) return nullptr;
    LocalRef<jclass> cls(env, env->GetObjectClass(request));
    LocalRef<jstring> list(env, static_cast<jstring>(CallObjectGetter(env, request, cls.get(), "getListName",
                                                                      "()Ljava/lang/String;")));
    const MBString design = list ? CStringConverter::ToMultibyte(env, list.get(), 0) : MBString();
    const jint start = CallIntGetter(env, request, cls.get(), "getStartIndex");
    jint total = CallIntGetter(env, request, cls.get(), "getTotalNumberOfEntities");
    CPanVUVDesignInfo info;
    if (const auto* designs = boost::any_cast<CPanAttribList>(&value)) info.RestoreFromAttrValueVector(*designs);
    const long elements = WriteDesignBlock(info, design, start, total, out);
    LocalRef<jbyteArray> bytes(env, BytesOf(env, out));
    CallSetter(env, request, cls.get(), "setData", "([BI)V", {JObject(bytes.get()), JInt(jint(elements))});
    CallSetter(env, request, cls.get(), "setTotalNumberOfEntities", "(I)V", {JInt(total)});
    return request;
  });
}
