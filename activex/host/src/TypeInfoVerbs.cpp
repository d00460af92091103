// The container's lines that go by the control's type information: the
// list of its properties, methods and events, and calls whose arguments
// take the types the control declares.
#include <ole/typeinfo.h>

#include <ostream>

#include "HostScript.h"

namespace sorvanoxhost {

namespace {

std::string TypeName(const TYPEDESC& t) {
  // A pointer is named after what it points at, level by level: VT_PTR to VT_R8 gives "double*".
  // Without a target it falls to the default and shows its number.
  if (t.vt == VT_PTR && t.lptdesc) return TypeName(*t.lptdesc) + "*";
  switch (t.vt) {
    case VT_VOID: return "void";
    case VT_I2: return "short";
    case VT_I4: return "long";
    case VT_UI4: return "unsigned long";
    case VT_R4: return "float";
    case VT_R8: return "double";
    case VT_BSTR: return "BSTR";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_DISPATCH: return "IDispatch*";
    case VT_UNKNOWN: return "IUnknown*";
    default: return "(type " + std::to_string(t.vt) + ")";
  }
}

// Takes over a BSTR that the caller owns, so the caller must not free it afterwards.
std::string Adopt(BSTR b) { return ole::Bstr::adopt(b).utf8(); }

// "(TYPE name, ...)" of a function, with its parameter names.
std::string Parameters(ITypeInfo* info, const FUNCDESC& f) {
  // GetNames puts the function's own name first and the parameter names after it, and n says how
  // many came back. Each returned string must be freed once: the first here, the parameters'
  // through Adopt, the remainder at the end.
  BSTR names[64] = {};
  UINT n = 0;
  info->GetNames(f.memid, names, 64, &n);
  for (UINT i = 0; i < n && i == 0; ++i) SysFreeString(names[0]);
  std::string out = "(";
  for (SHORT p = 0; p < f.cParams; ++p) {
    const ELEMDESC& e = f.lprgelemdescParam[p];
    // Parameter p has its name at p + 1. With n = 2 the first parameter reads names[1], and a
    // second one is printed with its type alone.
    std::string name = UINT(p) + 1 < n ? Adopt(names[p + 1]) : std::string();
    if (p) out += ", ";
    if (e.paramdesc.wParamFlags & PARAMFLAG_FOPT) out += "[optional] ";
    out += TypeName(e.tdesc);
    if (!name.empty()) out += " " + name;
  }
  for (UINT i = UINT(f.cParams) + 1; i < n; ++i) SysFreeString(names[i]);
  return out + ")";
}

std::string MemberName(ITypeInfo* info, MEMBERID id) {
  BSTR name = nullptr;
  UINT n = 0;
  info->GetNames(id, &name, 1, &n);
  return n ? Adopt(name) : std::string();
}

// Prints one interface's members: "property", "method" or (for the event
// interface) "event" lines.
void ListInterface(ITypeInfo* info, bool events, std::ostream& out) {
  // A member whose description cannot be read is left out and the list goes on. The descriptions
  // belong to the type information and go back to it through the matching Release call, after
  // their last use.
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr)) || !attr) return;
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* v = nullptr;
    if (FAILED(info->GetVarDesc(i, &v))) continue;
    out << "property " << MemberName(info, v->memid) << ' ' << v->memid << ' ' << TypeName(v->elemdescVar.tdesc)
        << ((v->wVarFlags & VARFLAG_FREADONLY) ? " read-only" : "") << '\n';
    info->ReleaseVarDesc(v);
  }
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->GetFuncDesc(i, &f))) continue;
    out << (events ? "event " : "method ") << MemberName(info, f->memid) << ' ' << f->memid << ' '
        << Parameters(info, *f);
    if (!events) out << " -> " << TypeName(f->elemdescFunc.tdesc);
    out << '\n';
    info->ReleaseFuncDesc(f);
  }
  info->ReleaseTypeAttr(attr);
}

// Gives an empty pointer for a null object, a type information count of zero or a failed call, so
// callers need only one test.
ole::ComPtr<ITypeInfo> DispatchInterface(IDispatch* disp) {
  UINT count = 0;
  ole::ComPtr<ITypeInfo> info;
  if (!disp || FAILED(disp->GetTypeInfoCount(&count)) || count == 0 || FAILED(disp->GetTypeInfo(0, 0, info.put())))
    return {};
  return info;
}

}  // namespace

bool ListMembers(ole::ControlHost& host, std::ostream& out, std::string& why) {
  ole::ComPtr<ITypeInfo> methods = DispatchInterface(host.dispatch());
  if (!methods) {
    why = "the control gives no type information";
    return false;
  }
  ListInterface(methods.get(), false, out);
  ole::ComPtr<ITypeInfo> events;
  // The event interface is optional: without one the list still succeeds, with the properties and
  // methods alone.
  if (SUCCEEDED(ole::GetEventInterfaceInfo(host.object(), events.put()))) ListInterface(events.get(), true, out);
  return true;
}

// Looks the name up, converts the words to the declared types and invokes through the type
// information. Until a function with the name's ID is found, described stays false and the
// returned error only tells RunScript to try the plain call.
HRESULT CallDescribed(ole::ControlHost& host, const std::string& name, const std::vector<std::string>& words,
                      VARIANT* result, std::vector<ole::Variant>* outs, bool* described) {
  *described = false;
  ole::ComPtr<ITypeInfo> info = DispatchInterface(host.dispatch());
  if (!info) return E_NOTIMPL;
  std::u16string wide = ole::Utf8ToUtf16(name);
  LPOLESTR names[1] = {wide.data()};
  MEMBERID id = MEMBERID_NIL;
  if (FAILED(info->GetIDsOfNames(names, 1, &id))) return DISP_E_UNKNOWNNAME;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr)) || !attr) return E_FAIL;
  // Copied because attr may not be read after its release.
  const WORD functions = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  FUNCDESC* f = nullptr;
  // A function with another ID is released and f cleared, so the loop runs on; the match leaves
  // the loop still held and is released after the conversions.
  for (UINT i = 0; i < functions && !f; ++i)
    if (SUCCEEDED(info->GetFuncDesc(i, &f)) && f->memid != id) {
      info->ReleaseFuncDesc(f);
      f = nullptr;
    }
  if (!f) return DISP_E_MEMBERNOTFOUND;
  *described = true;
  // Each argument as the type its parameter declares; a by-reference
  // parameter gets storage of the type it points at.
  const size_t given = words.size();
  // Both lists get their full size now, since values will hold addresses inside storage and a
  // reallocation would leave them dangling.
  std::vector<ole::Variant> values(given), storage(given);
  // Too many words fail before any conversion; fewer than declared are passed on for Invoke to
  // judge.
  HRESULT hr = given > size_t(f->cParams) ? DISP_E_BADPARAMCOUNT : S_OK;
  for (size_t p = 0; p < given && SUCCEEDED(hr); ++p) {
    const TYPEDESC& t = f->lprgelemdescParam[p].tdesc;
    const bool byRef = t.vt == VT_PTR && t.lptdesc;
    // For a double* parameter this is VT_R8, the type of the storage behind the pointer.
    const VARTYPE type = byRef ? t.lptdesc->vt : t.vt;
    ole::Variant v = ParseValue(words[p]);
    // A VARIANT parameter takes the value as parsed. For a double the text "0.5" becomes the
    // number 0.5; a word that cannot be converted ends the loop with its error.
    if (type != VT_VARIANT) hr = v.changeType(type);
    if (!byRef) {
      values[p] = std::move(v);
      continue;
    }
    storage[p] = std::move(v);
    values[p].vt = VARTYPE(type | VT_BYREF);
    // The members of the VARIANT's union share one address, so this serves whichever type the
    // storage holds.
    values[p].byref = &storage[p].llVal;
  }
  info->ReleaseFuncDesc(f);
  if (FAILED(hr)) return hr;
  // DISPPARAMS hold the arguments last first.
  std::vector<VARIANT> reversed(values.rbegin(), values.rend());
  DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
  hr = info->Invoke(host.dispatch(), id, DISPATCH_METHOD, &params, result, nullptr, nullptr);
  // Goes in the order of the declaration, not the reversed one, so the values are printed as the
  // parameters are listed.
  for (size_t p = 0; p < given; ++p)
    if (values[p].vt & VT_BYREF) outs->push_back(storage[p]);
  return hr;
}

}  // namespace sorvanoxhost
