// IDispatch built from a table of members: each entry names a dispatch id,
// a name, the kind (method or property), the parameter and result types and
// the C++ code behind it. GetIDsOfNames ignores letter case; Invoke checks
// the argument count, coerces every argument to its declared type and the
// result to the declared result type, and reports the standard errors.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "object.h"
#include "variant.h"

namespace ole {

struct DispParam {
  VARTYPE type;             // e.g. VT_I2, VT_BSTR, VT_VARIANT, VT_BSTR | VT_BYREF (in/out)
  const char* name = "";    // for named lookups; may be empty
  bool optional = false;    // may be omitted (the handler sees it missing)
};

class DispatchTable;

// One call as the handler sees it.
class DispCall {
 public:
  DISPID id() const { return id_; }
  WORD flags() const { return flags_; }
  bool isPut() const { return (flags_ & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }
  template <class T>
  T& self() const {
    return *static_cast<T*>(target_);
  }

  // Arguments in declaration order, already of their declared types; a
  // property put's value is the last one. By-reference arguments point at
  // the caller's storage.
  size_t count() const { return args_.size(); }
  bool given(size_t i) const;  // false for an omitted optional argument
  VARIANT& arg(size_t i) { return args_[i]; }
  short i2(size_t i) const { return args_[i].iVal; }
  LONG i4(size_t i) const { return args_[i].lVal; }
  double r8(size_t i) const { return args_[i].dblVal; }
  bool boolean(size_t i) const { return args_[i].boolVal != VARIANT_FALSE; }
  std::string text(size_t i) const;  // a VT_BSTR argument as UTF-8
  // The value being put.
  VARIANT& value() { return args_.back(); }

  // The result; coerced to the member's declared type after the handler.
  Variant& result() { return result_; }

  // Raises an automation exception: fills the caller's EXCEPINFO and makes
  // Invoke answer DISP_E_EXCEPTION.
  HRESULT raise(HRESULT scode, std::string_view description, std::string_view source = "");

 private:
  friend class DispatchTable;
  DISPID id_ = 0;
  WORD flags_ = 0;
  void* target_ = nullptr;
  std::vector<Variant> args_;
  std::vector<bool> given_;
  Variant result_;
  EXCEPINFO* excep_ = nullptr;
};

using DispHandler = std::function<HRESULT(DispCall&)>;

struct DispMember {
  enum Kind { Method, Property };
  DISPID id;
  std::string name;
  Kind kind;
  VARTYPE type;  // result of a method (VT_EMPTY: none); value of a property
  std::vector<DispParam> params;
  DispHandler get;  // a method's body; a property's getter
  DispHandler put;  // a property's setter; none: read-only
};

class DispatchTable {
 public:
  DispatchTable& method(DISPID id, std::string name, VARTYPE result, std::vector<DispParam> params,
                        DispHandler body);
  DispatchTable& property(DISPID id, std::string name, VARTYPE type, DispHandler get, DispHandler put = {});
  // An event or other member that only describes itself (no code).
  DispatchTable& event(DISPID id, std::string name, std::vector<DispParam> params);

  const DispMember* find(DISPID id) const;
  const DispMember* find(std::u16string_view name) const;  // any letter case
  const std::vector<DispMember>& members() const { return members_; }

  // IDispatch::GetIDsOfNames: the member, then its parameters by name.
  HRESULT getIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
  // IDispatch::Invoke on `target`.
  HRESULT invoke(void* target, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) const;

  // Turns declaration-order values into DISPPARAMS order and coerces them
  // to the member's parameter types. Used to fire events.
  HRESULT marshal(DISPID id, std::vector<Variant>& values) const;

 private:
  std::vector<DispMember> members_;
};

// IDispatch (plus more interfaces) without type information.
template <class... More>
class DispatchBase : public Object<IDispatch, More...> {
 public:
  STDMETHOD(GetTypeInfoCount)(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
};

// IDispatch over a table (plus more interfaces a derived class lists), for
// a class `Derived` deriving from it. Handlers receive the object as
// DispCall::self<Derived>().
template <class Derived, class... More>
class Dispatch : public DispatchBase<More...> {
 public:
  explicit Dispatch(const DispatchTable& table) : table_(table) {}

  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return table_.getIDsOfNames(names, count, ids);
  }
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* excep, UINT* argErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return table_.invoke(static_cast<Derived*>(this), id, flags, params, result, excep, argErr);
  }

 protected:
  const DispatchTable& table() const { return table_; }

 private:
  const DispatchTable& table_;
};

// Calls through any IDispatch. Arguments in declaration order.
HRESULT Invoke(IDispatch* disp, DISPID id, WORD flags, std::vector<Variant> args, VARIANT* result = nullptr,
               EXCEPINFO* excep = nullptr);
inline HRESULT CallMethod(IDispatch* d, DISPID id, std::vector<Variant> args = {}, VARIANT* result = nullptr) {
  return Invoke(d, id, DISPATCH_METHOD, std::move(args), result);
}
inline HRESULT GetProperty(IDispatch* d, DISPID id, VARIANT* result) {
  return Invoke(d, id, DISPATCH_PROPERTYGET, {}, result);
}
inline HRESULT SetProperty(IDispatch* d, DISPID id, Variant value) {
  return Invoke(d, id, DISPATCH_PROPERTYPUT, {std::move(value)});
}
// Dispatch id of a member by name; DISPID_UNKNOWN when unknown.
DISPID DispIdOf(IDispatch* d, std::string_view name);

}  // namespace ole
