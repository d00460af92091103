// Natives of the document control over a document's entities: the extents
// of a range of entities of a type, and the page a named entity (or model
// node) lies on.
#include <stdexcept>
#include <string>

#include "EcadLogic.h"
#include "ctlbase/panattrib.h"
#include "ctlbase/panquery.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "quor/CStringConverter.h"
#include "quor/DOLVContext.h"
#include "quor/DOLVControl.h"
#include "quor/JNIFrame.h"
#include "quor/JavaRecords.h"
#include "viewcore/pangeom.h"
#include "viewcore/panstorage.h"

// Answers two questions Java asks through a document handle: where a slice of a type's entities
// lies, and on which page a named entity is found. Both natives run inside NativeFrame, take the
// context from WithControl and give up with null or -1 when there is none. The extents native
// walks one list and packs corner points into a byte stream. The page native drives the live
// control instead, turning and painting page after page, so the current page is shared state that
// PageReturn puts back on leaving.
#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quor;
using Context = boost::shared_ptr<DOLVContext>;

namespace {

constexpr char kNoContext[] = "DolvContext is NULL";
constexpr short kMagic = short(0xA55A);
constexpr int kOwnExtents = 32;
constexpr int32_t kKindVector = 2;

MBString Ansi(JNIEnv* env, jstring s) { return CStringConverter::ToMultibyte(env, s, 0); }

// An abstract entity (a net) spans what names it; a drawn one its own extents.
CPanRange ExtentsOf(CEntityAccess& access, const IVecEntityPtr& entity) {
  // Stays as constructed for a null entity, and for an abstract one none of whose members has
  // usable extents.
  CPanRange range;
  if (!entity) return range;
  const CEntityDefinition* definition = access.LookupEntityDefinition(entity->GetTypeName());
  if (definition && definition->IsAbstract()) {
    CVecEntityList members;
    access.ListEntitiesByAttribute(members, entity->GetTypeName(), entity->GetName(), false);
    for (const IVecEntityPtr& member : members) {
      CPanRange part;
      if (!member || !member->GetExtents(part, kOwnExtents)) continue;
      // A member whose high corner lies below its low one in x or y is left out, since joining it
      // would distort the union: low.x 10 with high.x 4 is skipped. z is not tested.
      if (part.high.x < part.low.x || part.high.y < part.low.y) continue;
      range.Union(part);
    }
    return range;
  }
  entity->GetExtents(range, kOwnExtents);
  return range;
}

// Whether a node of the model tree, from its root down and depth first, has
// the name.
bool ModelHasNodeNamed(CDOLVControl* control, const std::string& name) {
  // The stack replaces recursion, so a deep model cannot exhaust the call stack. Visited nodes are
  // not remembered; the search ends only because the child lists form a tree.
  std::vector<boost::any> pending{boost::any(PAN_EntityRef(0, nullptr))};
  while (!pending.empty()) {
    boost::any node = std::move(pending.back());
    pending.pop_back();
    PAN_CtlAttribRequest request;
    request.target = node;
    request.key = DOLV_ATTRIB_NAME;
    control->SendMessageA(PAN_CTLM_GETATTRIBUTE, PAN_ATTRIB_TARGET_NODE, reinterpret_cast<LPARAM>(&request));
    // The pointer form of any_cast gives null instead of throwing when the value is not a string,
    // so a node without a text name is passed over and its children are still searched.
    if (const auto* text = boost::any_cast<std::string>(&request.value); text && *text == name) return true;
    PAN_CtlEntityList children;
    children.entity = node;
    control->SendMessageA(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, reinterpret_cast<LPARAM>(&children));
    // The first child is searched next.
    for (auto child = children.result.rbegin(); child != children.result.rend(); ++child)
      pending.push_back(std::move(*child));
  }
  return false;
}

// Goes back to the page the search started from, however it ends.
class PageReturn {
 public:
  PageReturn(CDOLVControl* control, WORD page) : m_pControl(control), m_nPage(page) {}
  PageReturn(const PageReturn&) = delete;
  PageReturn& operator=(const PageReturn&) = delete;
  ~PageReturn() {
    // SetPage may throw while another exception is already unwinding the stack, and an exception
    // leaving a destructor ends the process, so it is swallowed here.
    try {
      if (m_pControl->GetPage() != m_nPage) m_pControl->SetPage(m_nPage);
    } catch (...) {
    }
  }

 private:
  CDOLVControl* m_pControl;
  WORD m_nPage;
};

}  // namespace

// The range is half open: first 2 and end 5 give three pairs of corners, in list order, after the
// leading marker. With first equal to end the marker stands alone.
NATIVE(jbyteArray, fileGetExtentsForEntityRange)(JNIEnv* env, jobject, jlong handle, jstring type, jint first,
                                                 jint end) {
  return NativeFrame<jbyteArray>(env, "fileGetExtentsForEntityRange", nullptr, [&]() -> jbyteArray {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return nullptr;
    CEcadLogic access(c->GetControl()->GetSafeHwnd());
    CVecEntityList entities;
    access.ListEntitiesByType(entities, Ansi(env, type));
    // A range reaching before or past the list is refused alike.
    if (first < 0 || end > jint(entities.size())) throw std::out_of_range("entity range outside the list");
    CPanMemoryStorage storage(nullptr, -1, 0, 4096);
    storage.Write(kMagic);
    for (jint i = first; i < end; ++i) {
      CPanRange range = ExtentsOf(access, entities[size_t(i)]);
      storage.Write(range.low);
      storage.Write(range.high);
    }
    return BytesToJava(env, storage.GetBuffer(), size_t(storage.GetBufferSize()));
  });
}

NATIVE(jint, fileGetPageForEntity)(JNIEnv* env, jobject, jlong handle, jstring type, jstring name) {
  return NativeFrame<jint>(env, "fileGetPageForEntity", -1, [&]() -> jint {
    Context c = WithControl(env, handle, kNoContext);
    if (!c) return -1;
    CDOLVControl* control = c->GetControl();
    const MBString wantedType = Ansi(env, type), wantedName = Ansi(env, name);
    const int pages = control->GetFile().nPages;
    const WORD start = control->GetPage();
    PageReturn back(control, start);
    std::vector<int> order;
    // The search runs from the page after the current one to the last, then wraps to page 1: from
    // page 3 of 5 the order is 4, 5, 1, 2.
    for (int p = start + 1; p <= pages; ++p) order.push_back(p);
    for (int p = 1; p < start; ++p) order.push_back(p);
    for (int page : order) {
      control->SetPage(WORD(page));
      control->Paint();
      // Read again after each page turn, because the kind of page decides between searching the
      // model tree and looking up entities by name.
      const PAN_CtlFileInfo info = control->GetFile();
      if (info.nType == kKindVector && (info.dwHints & PAN_HINT_3DMODEL)) {
        // In a 3D model only the name counts; the wanted type is not compared.
        if (ModelHasNodeNamed(control, wantedName)) return page;
        continue;
      }
      CEcadLogic access(control->GetSafeHwnd());
      CVecEntityList found;
      if (access.FindEntitiesByName(found, wantedType, wantedName) > 0 || !found.empty()) return page;
    }
    return -1;
  });
}
