#include "ole/dispatch.h"

#include <exception>

namespace ole {
namespace {

bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

size_t RequiredCount(const std::vector<DispParam>& params) {
  size_t n = 0;
  for (size_t i = 0; i < params.size(); ++i)
    if (!params[i].optional) n = i + 1;
  return n;
}

// Coerces one argument to its declared type.
HRESULT Coerce(const VARIANT& src, VARTYPE type, Variant* out) {
  if (type & VT_BYREF) {
    if (src.vt != type) return DISP_E_TYPEMISMATCH;
    *static_cast<VARIANT*>(out) = src;  // by reference: the caller keeps ownership
    return S_OK;
  }
  if (type == VT_VARIANT) return VariantCopyInd(out, &src);
  return VariantChangeType(out, &src, 0, type);
}

}  // namespace

std::string Bstr::utf8() const { return Utf16ToUtf8(view()); }

Bstr::Bstr(std::string_view utf8) {
  std::u16string w = Utf8ToUtf16(utf8);
  b_ = SysAllocStringLen(w.data(), UINT(w.size()));
}

LONG Variant::toLong(LONG fallback) const {
  VARIANT v;
  VariantInit(&v);
  return SUCCEEDED(VariantChangeType(&v, this, 0, VT_I4)) ? v.lVal : fallback;
}

double Variant::toDouble(double fallback) const {
  VARIANT v;
  VariantInit(&v);
  return SUCCEEDED(VariantChangeType(&v, this, 0, VT_R8)) ? v.dblVal : fallback;
}

bool Variant::toBool(bool fallback) const {
  VARIANT v;
  VariantInit(&v);
  return SUCCEEDED(VariantChangeType(&v, this, 0, VT_BOOL)) ? v.boolVal != VARIANT_FALSE : fallback;
}

std::string Variant::toString() const {
  Variant v;
  if (FAILED(VariantChangeType(&v, this, VARIANT_ALPHABOOL, VT_BSTR))) return {};
  return Utf16ToUtf8(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)));
}

bool DispCall::given(size_t i) const { return i < given_.size() && given_[i]; }

std::string DispCall::text(size_t i) const {
  const VARIANT& v = args_[i];
  if (v.vt != VT_BSTR) return {};
  return Utf16ToUtf8(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)));
}

HRESULT DispCall::raise(HRESULT scode, std::string_view description, std::string_view source) {
  if (excep_) {
    *excep_ = EXCEPINFO{};
    excep_->scode = scode;
    excep_->bstrDescription = Bstr(description).detach();
    excep_->bstrSource = Bstr(source).detach();
  }
  return DISP_E_EXCEPTION;
}

DispatchTable& DispatchTable::method(DISPID id, std::string name, VARTYPE result, std::vector<DispParam> params,
                                     DispHandler body) {
  members_.push_back({id, std::move(name), DispMember::Method, result, std::move(params), std::move(body), {}});
  return *this;
}

DispatchTable& DispatchTable::property(DISPID id, std::string name, VARTYPE type, DispHandler get, DispHandler put) {
  members_.push_back({id, std::move(name), DispMember::Property, type, {}, std::move(get), std::move(put)});
  return *this;
}

DispatchTable& DispatchTable::event(DISPID id, std::string name, std::vector<DispParam> params) {
  members_.push_back({id, std::move(name), DispMember::Method, VT_EMPTY, std::move(params), {}, {}});
  return *this;
}

const DispMember* DispatchTable::find(DISPID id) const {
  for (const DispMember& m : members_)
    if (m.id == id) return &m;
  return nullptr;
}

const DispMember* DispatchTable::find(std::u16string_view name) const {
  for (const DispMember& m : members_)
    if (CompareNoCase(Utf8ToUtf16(m.name), name) == 0) return &m;
  return nullptr;
}

HRESULT DispatchTable::getIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (!names || !ids) return E_POINTER;
  if (count == 0) return S_OK;
  const DispMember* m = find(Utf16View(names[0]));
  ids[0] = m ? m->id : DISPID_UNKNOWN;
  HRESULT hr = m ? S_OK : DISP_E_UNKNOWNNAME;
  for (UINT k = 1; k < count; ++k) {
    ids[k] = DISPID_UNKNOWN;
    if (m)
      for (size_t p = 0; p < m->params.size(); ++p)
        if (*m->params[p].name && CompareNoCase(Utf8ToUtf16(m->params[p].name), Utf16View(names[k])) == 0)
          ids[k] = DISPID(p);
    if (ids[k] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchTable::invoke(void* target, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excep, UINT* argErr) const {
  DISPPARAMS empty{nullptr, nullptr, 0, 0};
  if (!params) params = &empty;
  if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs || (params->cNamedArgs && !params->rgdispidNamedArgs)) return E_INVALIDARG;
  const DispMember* m = find(id);
  if (!m) return DISP_E_MEMBERNOTFOUND;

  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const DispHandler* handler;
  std::vector<DispParam> decl = m->params;
  if (put) {
    if (m->kind != DispMember::Property || !m->put) return DISP_E_MEMBERNOTFOUND;
    handler = &m->put;
  } else {
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) || !m->get) return DISP_E_MEMBERNOTFOUND;
    handler = &m->get;
  }

  // Positional arguments follow the named ones in rgvarg, last first. A
  // property put names its value DISPID_PROPERTYPUT.
  const VARIANT* value = nullptr;
  UINT named = params->cNamedArgs;
  if (put) {
    if (named == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT) {
      value = &params->rgvarg[0];
    } else if (named == 0 && params->cArgs > 0) {
      value = &params->rgvarg[0];
      named = 1;  // treat the last argument as the value
    } else {
      return DISP_E_PARAMNOTFOUND;
    }
  } else if (named) {
    return DISP_E_NONAMEDARGS;
  }
  const UINT positional = params->cArgs - named;
  if (positional < RequiredCount(decl) || positional > decl.size()) return DISP_E_BADPARAMCOUNT;

  DispCall call;
  call.id_ = id;
  call.flags_ = flags;
  call.target_ = target;
  call.excep_ = excep;
  call.args_.resize(decl.size() + (put ? 1 : 0));
  call.given_.assign(call.args_.size(), true);
  for (size_t i = 0; i < decl.size(); ++i) {
    if (i >= positional) {
      call.args_[i] = Variant::Missing();
      call.given_[i] = false;
      continue;
    }
    const UINT at = params->cArgs - 1 - UINT(i);
    const VARIANT& src = params->rgvarg[at];
    if (IsMissing(src)) {
      if (!decl[i].optional) {
        if (argErr) *argErr = at;
        return DISP_E_PARAMNOTOPTIONAL;
      }
      call.args_[i] = Variant::Missing();
      call.given_[i] = false;
      continue;
    }
    HRESULT hr = Coerce(src, decl[i].type, &call.args_[i]);
    if (FAILED(hr)) {
      if (argErr) *argErr = at;
      return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
  }
  if (put) {
    HRESULT hr = Coerce(*value, m->type == VT_EMPTY ? VARTYPE(VT_VARIANT) : m->type, &call.args_.back());
    if (FAILED(hr)) {
      if (argErr) *argErr = 0;
      return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
  }

  HRESULT hr;
  try {
    hr = (*handler)(call);
  } catch (const std::exception& e) {
    hr = call.raise(E_FAIL, e.what());
  } catch (...) {
    hr = call.raise(E_UNEXPECTED, "unexpected failure");
  }
  // By-reference arguments are the caller's; do not let the call free them.
  for (Variant& a : call.args_)
    if (a.vt & VT_BYREF) VariantInit(&a);
  if (FAILED(hr)) return hr;

  if (result && !put) {
    VariantInit(result);
    if (m->type == VT_VARIANT) {
      *result = call.result_.detach();
    } else if (m->type != VT_EMPTY && m->type != VT_VOID) {
      hr = VariantChangeType(result, &call.result_, 0, m->type);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

HRESULT DispatchTable::marshal(DISPID id, std::vector<Variant>& values) const {
  const DispMember* m = find(id);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  if (values.size() < RequiredCount(m->params) || values.size() > m->params.size()) return DISP_E_BADPARAMCOUNT;
  for (size_t i = 0; i < values.size(); ++i) {
    VARTYPE t = m->params[i].type;
    if ((t & VT_BYREF) || t == VT_VARIANT) continue;
    HRESULT hr = values[i].changeType(t);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT Invoke(IDispatch* disp, DISPID id, WORD flags, std::vector<Variant> args, VARIANT* result,
               EXCEPINFO* excep) {
  if (!disp) return E_POINTER;
  std::vector<VARIANT> rev(args.rbegin(), args.rend());
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS dp{rev.data(), nullptr, UINT(rev.size()), 0};
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !rev.empty()) {
    dp.rgdispidNamedArgs = &putId;
    dp.cNamedArgs = 1;
  }
  Variant ignored;
  UINT argErr = 0;
  return disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result ? result : &ignored, excep, &argErr);
}

DISPID DispIdOf(IDispatch* d, std::string_view name) {
  if (!d) return DISPID_UNKNOWN;
  std::u16string w = Utf8ToUtf16(name);
  LPOLESTR names[1] = {w.data()};
  DISPID id = DISPID_UNKNOWN;
  d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

}  // namespace ole
