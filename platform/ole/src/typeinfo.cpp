// Type libraries in memory: the library, its dispatch interfaces (built
// from their dispatch tables) and its classes, behind ITypeLib and
// ITypeInfo.
#include "ole/typeinfo.h"

#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
const IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ITypeComp = {0x00020403, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IProvideClassInfo = {0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
}

namespace ole {
namespace {

// A member's type as a type description: a by-reference type points at
// its base type (kept in `pointee`); "no result" is void.
void Describe(VARTYPE type, TYPEDESC& out, TYPEDESC& pointee) {
  // The pointee must live as long as out, since a by-reference type stores its address. For
  // example, VT_BYREF | VT_I4 becomes VT_PTR pointing at a description of VT_I4. In the other two
  // cases the pointee is left untouched.
  if (type == VT_EMPTY) {
    out.vt = VT_VOID;
  } else if (type & VT_BYREF) {
    pointee.vt = VARTYPE(type & ~VT_BYREF);
    out.vt = VT_PTR;
    out.lptdesc = &pointee;
  } else {
    out.vt = type;
  }
}

class TypeLib;

// One type of a library: a dispatch interface or a class.
class TypeInfo final : public Object<ITypeInfo> {
 public:
  // The index runs over the interfaces first and then the classes, so with two interfaces, index 2
  // is the first class. Its range is not checked here; TypeLib::GetTypeInfo does that before
  // constructing.
  TypeInfo(TypeLib* lib, UINT index);

  STDMETHOD(GetTypeAttr)(TYPEATTR** out) override;
  STDMETHOD(GetTypeComp)(ITypeComp** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** out) override;
  STDMETHOD(GetVarDesc)(UINT index, VARDESC** out) override;
  STDMETHOD(GetNames)(MEMBERID memid, BSTR* names, UINT max, UINT* count) override;
  STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* out) override;
  STDMETHOD(GetImplTypeFlags)(UINT index, INT* out) override;
  STDMETHOD(GetIDsOfNames)(LPOLESTR* names, UINT count, MEMBERID* ids) override;
  STDMETHOD(Invoke)(PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override;
  STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context, BSTR* helpFile) override;
  STDMETHOD(GetDllEntry)(MEMBERID, INVOKEKIND, BSTR* dll, BSTR* name, WORD* ordinal) override {
    if (dll) *dll = nullptr;
    if (name) *name = nullptr;
    if (ordinal) *ordinal = 0;
    return TYPE_E_BADMODULEKIND;
  }
  STDMETHOD(GetRefTypeInfo)(HREFTYPE ref, ITypeInfo** out) override;
  STDMETHOD(AddressOfMember)(MEMBERID, INVOKEKIND, PVOID* out) override {
    if (out) *out = nullptr;
    return TYPE_E_BADMODULEKIND;
  }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, PVOID* out) override;
  STDMETHOD(GetMops)(MEMBERID, BSTR* out) override {
    if (out) *out = nullptr;
    return S_OK;
  }
  STDMETHOD(GetContainingTypeLib)(ITypeLib** lib, UINT* index) override;
  // Pairs with the new in GetTypeAttr. The two releases below use free instead, because those
  // descriptions are calloc blocks; the allocator on each side has to change together.
  STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* attr) override { delete attr; }
  STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* desc) override { std::free(desc); }
  STDMETHOD_(void, ReleaseVarDesc)(VARDESC* desc) override { std::free(desc); }

 private:
  ~TypeInfo() override;
  // Exactly one of Interface and Class is non-null for a valid index, and the methods below use
  // that to tell the two kinds apart.
  const InterfaceDesc* Interface() const;
  const CoClassDesc* Class() const;
  // The interface's properties and methods, each in table order.
  std::vector<const DispMember*> Members(DispMember::Kind kind) const;
  const DispMember* Member(MEMBERID memid) const;

  // A counted reference, taken in the constructor and dropped in the destructor, so the library
  // outlives every type info made from it.
  TypeLib* lib_;
  UINT index_;
};

// Serves everything straight from the description it was given. Type infos are made on demand and
// keep the library alive, while the library holds no pointer back to them, so there is no
// reference cycle.
class TypeLib final : public Object<ITypeLib> {
 public:
  explicit TypeLib(const TypeLibDesc& desc) : desc_(desc) {}
  const TypeLibDesc& desc() const { return desc_; }
  UINT count() const { return UINT(desc_.interfaces.size() + desc_.classes.size()); }

  STDMETHOD_(UINT, GetTypeInfoCount)() override { return count(); }
  // Each call makes a new object, so two requests for the same index give different pointers.
  STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index >= count()) return TYPE_E_ELEMENTNOTFOUND;
    *out = new (std::nothrow) TypeInfo(this, index);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* out) override {
    if (!out) return E_POINTER;
    if (index >= count()) return TYPE_E_ELEMENTNOTFOUND;
    *out = index < desc_.interfaces.size() ? TKIND_DISPATCH : TKIND_COCLASS;
    return S_OK;
  }
  // Matches interfaces by iid and classes by clsid in index order, so the first type wins if a
  // GUID appears twice.
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (UINT i = 0; i < count(); ++i)
      if (GuidOf(i) == guid) return GetTypeInfo(i, out);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHOD(GetLibAttr)(TLIBATTR** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) TLIBATTR{desc_.libid, desc_.lcid, SYS_WIN32, desc_.major, desc_.minor, 0};
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHOD(GetTypeComp)(ITypeComp** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetDocumentation)(INT index, BSTR* name, BSTR* doc, DWORD* context, BSTR* helpFile) override {
    // Index -1 stands for the library itself, whose name and help string are the defaults set
    // next.
    if (index < -1 || index >= INT(count())) return TYPE_E_ELEMENTNOTFOUND;
    std::string n = desc_.name, d = desc_.helpString;
    if (index >= 0) {
      const size_t i = size_t(index), interfaces = desc_.interfaces.size();
      n = i < interfaces ? desc_.interfaces[i].name : desc_.classes[i - interfaces].name;
      d = i < interfaces ? desc_.interfaces[i].doc : desc_.classes[i - interfaces].doc;
    }
    Document(n, d, name, doc, context, helpFile);
    return S_OK;
  }
  STDMETHOD(IsName)(LPOLESTR text, ULONG, BOOL* found) override {
    if (!text || !found) return E_POINTER;
    *found = FALSE;
    const std::u16string_view wanted = Utf16View(text);
    // Names are stored as UTF-8, so each is converted before the comparison, which ignores case.
    auto same = [&](const std::string& name) { return CompareNoCase(Utf8ToUtf16(name), wanted) == 0; };
    // Once a match is found, the short circuit skips the remaining comparisons though the loops
    // run on. Type names and member names count, parameter names do not.
    for (const InterfaceDesc& i : desc_.interfaces) {
      *found = *found || same(i.name);
      if (i.members)
        for (const DispMember& m : i.members->members()) *found = *found || same(m.name);
    }
    for (const CoClassDesc& c : desc_.classes) *found = *found || same(c.name);
    return S_OK;
  }
  STDMETHOD(FindName)(LPOLESTR text, ULONG, ITypeInfo** infos, MEMBERID* ids, USHORT* found) override {
    if (!text || !infos || !ids || !found) return E_POINTER;
    const std::u16string_view wanted = Utf16View(text);
    // The count is both input and output: on entry it is the room in the two arrays, on return the
    // number of entries filled.
    const USHORT room = *found;
    USHORT n = 0;
    for (UINT i = 0; i < desc_.interfaces.size() && n < room; ++i) {
      const DispatchTable* table = desc_.interfaces[i].members;
      // Gives at most one match per interface. Interfaces without a member table are passed over,
      // and classes are not searched since they have no members of their own.
      const DispMember* m = table ? table->find(wanted) : nullptr;
      if (!m) continue;
      // Stops at the first failure but keeps the earlier matches, because n only grows once both
      // arrays have their entry.
      if (FAILED(GetTypeInfo(i, &infos[n]))) break;
      ids[n++] = m->id;
    }
    *found = n;
    return S_OK;
  }
  STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* attr) override { delete attr; }

  // The name, documentation and help file of any type or member.
  void Document(const std::string& n, const std::string& d, BSTR* name, BSTR* doc, DWORD* context,
                BSTR* helpFile) const {
    // Each output is optional, and detach hands the string to the caller to free. Empty
    // documentation or help file text is returned as null, not as an empty string.
    if (name) *name = Bstr(n).detach();
    if (doc) *doc = d.empty() ? nullptr : Bstr(d).detach();
    if (context) *context = 0;
    if (helpFile) *helpFile = desc_.helpFile.empty() ? nullptr : Bstr(desc_.helpFile).detach();
  }
  GUID GuidOf(UINT index) const {
    return index < desc_.interfaces.size() ? desc_.interfaces[index].iid
                                           : desc_.classes[index - desc_.interfaces.size()].clsid;
  }

 private:
  // A reference, not a copy: the description must outlive the library and every type info that
  // keeps the library alive.
  const TypeLibDesc& desc_;
};

TypeInfo::TypeInfo(TypeLib* lib, UINT index) : lib_(lib), index_(index) { lib_->AddRef(); }
TypeInfo::~TypeInfo() { lib_->Release(); }

const InterfaceDesc* TypeInfo::Interface() const {
  const auto& list = lib_->desc().interfaces;
  return index_ < list.size() ? &list[index_] : nullptr;
}

const CoClassDesc* TypeInfo::Class() const {
  const auto& d = lib_->desc();
  // The subtraction turns the library-wide index into a position in the class list: with two
  // interfaces, index 3 is classes[1].
  return index_ >= d.interfaces.size() ? &d.classes[index_ - d.interfaces.size()] : nullptr;
}

// The position in this result is the index that GetFuncDesc and GetVarDesc accept, so methods and
// properties are numbered separately. If a table holds a property, a method and another property,
// the last one is variable 1. A class, or an interface without a table, gives an empty list. The
// pointers refer into the table itself.
std::vector<const DispMember*> TypeInfo::Members(DispMember::Kind kind) const {
  std::vector<const DispMember*> out;
  const InterfaceDesc* i = Interface();
  if (i && i->members)
    for (const DispMember& m : i->members->members())
      if (m.kind == kind) out.push_back(&m);
  return out;
}

const DispMember* TypeInfo::Member(MEMBERID memid) const {
  const InterfaceDesc* i = Interface();
  return i && i->members ? i->members->find(memid) : nullptr;
}

STDMETHODIMP TypeInfo::GetTypeAttr(TYPEATTR** out) {
  if (!out) return E_POINTER;
  // The braces zero every field, so those not set below read as 0.
  auto* attr = new (std::nothrow) TYPEATTR{};
  if (!(*out = attr)) return E_OUTOFMEMORY;
  const TypeLibDesc& lib = lib_->desc();
  attr->guid = lib_->GuidOf(index_);
  attr->lcid = lib.lcid;
  attr->memidConstructor = attr->memidDestructor = MEMBERID_NIL;
  attr->wMajorVerNum = lib.major;
  attr->wMinorVerNum = lib.minor;
  attr->cbAlignment = sizeof(void*);
  if (const InterfaceDesc* i = Interface()) {
    attr->typekind = TKIND_DISPATCH;
    // These counts come from the same filter as the description getters, so each index below them
    // is valid there.
    attr->cFuncs = WORD(Members(DispMember::Method).size());
    attr->cVars = WORD(Members(DispMember::Property).size());
    // IDispatch's seven slots.
    attr->cbSizeVft = WORD(7 * sizeof(void*));
    attr->wTypeFlags = i->flags;
  } else {
    // Not null here: an index that is no interface belongs to a class.
    const CoClassDesc* c = Class();
    attr->typekind = TKIND_COCLASS;
    attr->cImplTypes = WORD(c->implemented.size());
    attr->wTypeFlags = c->flags;
  }
  return S_OK;
}

STDMETHODIMP TypeInfo::GetFuncDesc(UINT index, FUNCDESC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::vector<const DispMember*> methods = Members(DispMember::Method);
  if (index >= methods.size()) return TYPE_E_ELEMENTNOTFOUND;
  const DispMember& m = *methods[index];
  const size_t n = m.params.size();
  // One block: the description, its parameters and the types they point at
  // (one per parameter and one for the result).
  const size_t size = sizeof(FUNCDESC) + n * sizeof(ELEMDESC) + (n + 1) * sizeof(TYPEDESC);
  // Zeroed memory matters, because only some of the fields are assigned below.
  void* block = std::calloc(1, size);
  if (!block) return E_OUTOFMEMORY;
  auto* desc = static_cast<FUNCDESC*>(block);
  auto* params = reinterpret_cast<ELEMDESC*>(desc + 1);
  auto* pointees = reinterpret_cast<TYPEDESC*>(params + n);
  desc->memid = m.id;
  desc->funckind = FUNC_DISPATCH;
  desc->invkind = INVOKE_FUNC;
  desc->callconv = CC_STDCALL;
  desc->cParams = SHORT(n);
  desc->lprgelemdescParam = n ? params : nullptr;
  Describe(m.type, desc->elemdescFunc.tdesc, pointees[n]);
  for (size_t p = 0; p < n; ++p) {
    const DispParam& param = m.params[p];
    Describe(param.type, params[p].tdesc, pointees[p]);
    // Every parameter counts as input; by-reference ones are output as well. An optional
    // by-reference parameter therefore carries all three flags.
    USHORT flags = PARAMFLAG_FIN;
    if (param.type & VT_BYREF) flags |= PARAMFLAG_FOUT;
    if (param.optional) flags |= PARAMFLAG_FOPT;
    params[p].paramdesc.wParamFlags = flags;
  }
  *out = desc;
  return S_OK;
}

STDMETHODIMP TypeInfo::GetVarDesc(UINT index, VARDESC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::vector<const DispMember*> properties = Members(DispMember::Property);
  if (index >= properties.size()) return TYPE_E_ELEMENTNOTFOUND;
  const DispMember& m = *properties[index];
  // The extra TYPEDESC behind the description is the pointee for a by-reference property, so one
  // free releases both.
  void* block = std::calloc(1, sizeof(VARDESC) + sizeof(TYPEDESC));
  if (!block) return E_OUTOFMEMORY;
  auto* desc = static_cast<VARDESC*>(block);
  desc->memid = m.id;
  desc->varkind = VAR_DISPATCH;
  // A property without a put is reported as read-only.
  desc->wVarFlags = m.put ? 0 : VARFLAG_FREADONLY;
  Describe(m.type, desc->elemdescVar.tdesc, *reinterpret_cast<TYPEDESC*>(desc + 1));
  *out = desc;
  return S_OK;
}

STDMETHODIMP TypeInfo::GetNames(MEMBERID memid, BSTR* names, UINT max, UINT* count) {
  if (!names || !count) return E_POINTER;
  *count = 0;
  const DispMember* m = Member(memid);
  if (!m) return TYPE_E_ELEMENTNOTFOUND;
  // No room is not an error: the member exists, so the call succeeds with a count of 0.
  if (max == 0) return S_OK;
  // The member's own name comes first and its parameters follow in order, cut off at max. A method
  // with two parameters and max 2 yields its name and the first parameter. The caller frees the
  // strings.
  names[(*count)++] = Bstr(m->name).detach();
  for (const DispParam& p : m->params)
    if (*count < max) names[(*count)++] = Bstr(std::string_view(p.name)).detach();
  return S_OK;
}

STDMETHODIMP TypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* out) {
  if (!out) return E_POINTER;
  if (Interface()) {
    // The base of a dispatch interface, IDispatch, is not described here.
    *out = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  const CoClassDesc* c = Class();
  // The reference handed out is the position of the interface in the library's list, which
  // GetRefTypeInfo takes back. It is meaningful only within this library, and 0 is a valid value.
  if (index >= c->implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
  *out = HREFTYPE(c->implemented[index].first);
  return S_OK;
}

STDMETHODIMP TypeInfo::GetImplTypeFlags(UINT index, INT* out) {
  if (!out) return E_POINTER;
  // Null for an interface, which is why the output is zeroed and the pointer tested before the
  // list is read.
  const CoClassDesc* c = Class();
  *out = 0;
  if (!c) return TYPE_E_ELEMENTNOTFOUND;
  if (index >= c->implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
  *out = c->implemented[index].second;
  return S_OK;
}

STDMETHODIMP TypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) {
  const InterfaceDesc* i = Interface();
  if (!i || !i->members) {
    // Marks every id as unknown, so a caller that reads the array after the failure finds no
    // leftover values.
    for (UINT k = 0; ids && k < count; ++k) ids[k] = MEMBERID_NIL;
    return DISP_E_UNKNOWNNAME;
  }
  return i->members->getIDsOfNames(names, count, ids);
}

STDMETHODIMP TypeInfo::Invoke(PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excep, UINT* argErr) {
  // A dispatch interface is called through the object's own IDispatch.
  if (!instance) return E_INVALIDARG;
  if (!Interface()) return TYPE_E_BADMODULEKIND;
  // Ids that are not in the table are refused before the object is called.
  if (!Member(memid)) return DISP_E_MEMBERNOTFOUND;
  // The cast from a void pointer adjusts nothing, so instance must be exactly the object's
  // IDispatch pointer, not another of its interfaces.
  return static_cast<IDispatch*>(instance)->Invoke(memid, IID_NULL, lib_->desc().lcid, flags, params, result, excep,
                                                   argErr);
}

STDMETHODIMP TypeInfo::GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context, BSTR* helpFile) {
  // The nil id asks about the type itself, which the library answers from the index. Members carry
  // a name but no documentation text, so their doc output is null.
  if (memid == MEMBERID_NIL) return lib_->GetDocumentation(INT(index_), name, doc, context, helpFile);
  const DispMember* m = Member(memid);
  if (!m) return TYPE_E_ELEMENTNOTFOUND;
  lib_->Document(m->name, "", name, doc, context, helpFile);
  return S_OK;
}

STDMETHODIMP TypeInfo::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const CoClassDesc* c = Class();
  if (!c) return TYPE_E_ELEMENTNOTFOUND;
  // Only interfaces that this class implements are resolved, even if the reference is a valid
  // position in the library.
  for (const auto& [at, flags] : c->implemented)
    if (at == size_t(ref)) return lib_->GetTypeInfo(UINT(at), out);
  return TYPE_E_ELEMENTNOTFOUND;
}

STDMETHODIMP TypeInfo::CreateInstance(IUnknown* outer, REFIID riid, PVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const CoClassDesc* c = Class();
  // Only classes flagged as creatable get as far as COM; interfaces and other classes are refused.
  if (!c || !(c->flags & TYPEFLAG_FCANCREATE)) return TYPE_E_BADMODULEKIND;
  return CoCreateInstance(c->clsid, outer, CLSCTX_INPROC_SERVER, riid, out);
}

STDMETHODIMP TypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index) {
  if (lib) {
    *lib = lib_;
    // The caller receives its own reference and has to release it.
    lib_->AddRef();
  }
  if (index) *index = index_;
  return S_OK;
}

}  // namespace

TypeLibDesc ControlTypeLib(GUID libid, WORD major, WORD minor, LCID lcid, std::string name, std::string helpString,
                           std::string helpFile, InterfaceDesc dispatch, InterfaceDesc events, CoClassDesc control) {
  TypeLibDesc d;
  d.libid = libid;
  d.major = major;
  d.minor = minor;
  d.lcid = lcid;
  d.name = std::move(name);
  d.helpString = std::move(helpString);
  d.helpFile = std::move(helpFile);
  // The order is fixed by the implemented list below, which refers to these by position: 0 is the
  // dispatch interface, 1 the events.
  d.interfaces = {std::move(dispatch), std::move(events)};
  control.flags |= TYPEFLAG_FCONTROL;
  // Both are defaults, one for each direction. The source flag marks the interface the control
  // calls out through, and GetDefaultInterface and GetEventInterfaceInfo rely on it to tell the
  // two apart.
  control.implemented = {{0, IMPLTYPEFLAG_FDEFAULT}, {1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  d.classes = {std::move(control)};
  return d;
}

// The library refers to desc without copying it, so a temporary must not be passed.
HRESULT CreateTypeLib(const TypeLibDesc& desc, ITypeLib** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) TypeLib(desc);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetTypeInfoOfGuid(const TypeLibDesc& desc, REFGUID guid, ITypeInfo** out) {
  ComPtr<ITypeLib> lib;
  HRESULT hr = CreateTypeLib(desc, lib.put());
  // The local library reference goes away on return, but the type info took its own in its
  // constructor, so the result stays valid.
  return SUCCEEDED(hr) ? lib->GetTypeInfoOfGuid(guid, out) : hr;
}

HRESULT GetDefaultInterface(const TypeLibDesc& desc, REFCLSID clsid, bool source, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const CoClassDesc& c : desc.classes) {
    if (c.clsid != clsid) continue;
    for (const auto& [at, flags] : c.implemented)
      if ((flags & IMPLTYPEFLAG_FDEFAULT) && ((flags & IMPLTYPEFLAG_FSOURCE) != 0) == source &&
          at < desc.interfaces.size())
        return GetTypeInfoOfGuid(desc, desc.interfaces[at].iid, out);
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT GetEventInterfaceInfo(IUnknown* object, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Works on any object that offers IProvideClassInfo, using only COM calls, so the class
  // description need not come from this library code.
  ComPtr<IProvideClassInfo> provide = ComPtr<IUnknown>(object).as<IProvideClassInfo>();
  ComPtr<ITypeInfo> coclass;
  if (!provide) return E_NOINTERFACE;
  HRESULT hr = provide->GetClassInfo(coclass.put());
  if (FAILED(hr)) return hr;
  TYPEATTR* attr = nullptr;
  if (FAILED(hr = coclass->GetTypeAttr(&attr))) return hr;
  const WORD count = attr->cImplTypes;
  // Only the count is needed, so the attributes are released at once and none of the returns below
  // has to do it.
  coclass->ReleaseTypeAttr(attr);
  constexpr INT kSource = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
  for (UINT i = 0; i < count; ++i) {
    INT flags = 0;
    HREFTYPE ref = 0;
    // Both bits must be set. Flags of 1, a default that is not a source, fail the test, while 3
    // passes. An entry whose flags or reference cannot be read is skipped and the search goes on.
    if (SUCCEEDED(coclass->GetImplTypeFlags(i, &flags)) && (flags & kSource) == kSource &&
        SUCCEEDED(coclass->GetRefTypeOfImplType(i, &ref)))
      return coclass->GetRefTypeInfo(ref, out);
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

TypeLibInfo RegistrationOf(const TypeLibDesc& desc, const std::string& path) {
  TypeLibInfo t;
  t.libid = desc.libid;
  t.major = desc.major;
  t.minor = desc.minor;
  t.lcid = desc.lcid;
  t.helpString = desc.helpString;
  t.path = path;
  // Only interfaces are listed, as pairs of iid and name in library order; the classes are left
  // out. The path is taken from the caller, since the description has none.
  for (const InterfaceDesc& i : desc.interfaces) t.interfaces.emplace_back(i.iid, i.name);
  return t;
}

}  // namespace ole
