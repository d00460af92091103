// VARIANT and BSTR owners for C++ code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "automation.h"

namespace ole {

// Owns a BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8);
  explicit Bstr(std::u16string_view text) : b_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
  // The copy goes by stored length, so embedded zero characters survive, and a null string stays
  // null rather than becoming an allocated empty one.
  Bstr(const Bstr& o) : b_(o.b_ ? SysAllocStringLen(o.b_, SysStringLen(o.b_)) : nullptr) {}
  Bstr(Bstr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  // Taking the argument by value serves both copy and move assignment; after the swap the old
  // string is freed with o, so self-assignment needs no test.
  Bstr& operator=(Bstr o) noexcept {
    std::swap(b_, o.b_);
    return *this;
  }
  ~Bstr() { SysFreeString(b_); }
  // Takes ownership without copying, so the caller must not free the string afterwards.
  static Bstr adopt(BSTR b) {
    Bstr r;
    r.b_ = b;
    return r;
  }
  BSTR get() const { return b_; }
  // For out parameters: the held string is freed first, since a write through the returned pointer
  // would otherwise leak it.
  BSTR* put() {
    SysFreeString(std::exchange(b_, nullptr));
    return &b_;
  }
  BSTR detach() { return std::exchange(b_, nullptr); }
  std::u16string_view view() const { return {b_ ? b_ : u"", SysStringLen(b_)}; }
  std::string utf8() const;

 private:
  BSTR b_ = nullptr;
};

// Owns a VARIANT; converts from and to the common C++ types.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(const VARIANT& v) {
    VariantInit(this);
    VariantCopy(this, &v);
  }
  // Without this the implicit copy constructor would copy the raw union, and two variants would
  // free the same string.
  Variant(const Variant& v) : Variant(static_cast<const VARIANT&>(v)) {}
  Variant(Variant&& v) noexcept {
    *static_cast<VARIANT*>(this) = v;
    // The bits now belong to this object; emptying the source keeps its destructor from freeing
    // them too.
    VariantInit(&v);
  }
  Variant& operator=(const Variant& v) {
    if (this != &v) VariantCopy(this, &v);
    return *this;
  }
  Variant& operator=(Variant&& v) noexcept {
    if (this != &v) {
      VariantClear(this);
      *static_cast<VARIANT*>(this) = v;
      VariantInit(&v);
    }
    return *this;
  }
  ~Variant() { VariantClear(this); }

  Variant(short v) : Variant() { vt = VT_I2, iVal = v; }
  Variant(int v) : Variant() { vt = VT_I4, lVal = v; }
  Variant(LONG v, VARTYPE type) : Variant() { vt = type, lVal = v; }  // VT_I4 or VT_ERROR
  Variant(unsigned v) : Variant() { vt = VT_UI4, ulVal = v; }
  Variant(long long v) : Variant() { vt = VT_I8, llVal = v; }
  // C long is 64-bit here; values that fit 32 bits stay VT_I4.
  Variant(long v) : Variant() {
    // 7 is stored as VT_I4, 5000000000 as VT_I8.
    if (v >= INT32_MIN && v <= INT32_MAX)
      vt = VT_I4, lVal = LONG(v);
    else
      vt = VT_I8, llVal = v;
  }
  Variant(bool v) : Variant() { vt = VT_BOOL, boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }
  Variant(float v) : Variant() { vt = VT_R4, fltVal = v; }
  Variant(double v) : Variant() { vt = VT_R8, dblVal = v; }
  // Without this overload a string literal would pick the bool constructor, because pointer to
  // bool is a built-in conversion.
  Variant(const char* utf8) : Variant(std::string_view(utf8)) {}
  Variant(std::string_view utf8) : Variant() {
    vt = VT_BSTR;
    bstrVal = Bstr(utf8).detach();
  }
  Variant(const std::string& utf8) : Variant(std::string_view(utf8)) {}
  Variant(std::u16string_view text) : Variant() {
    vt = VT_BSTR;
    bstrVal = Bstr(text).detach();
  }
  Variant(IDispatch* d) : Variant() {
    vt = VT_DISPATCH;
    pdispVal = d;
    // Balances the Release that VariantClear makes in the destructor; a null pointer is kept as a
    // null VT_DISPATCH.
    if (d) d->AddRef();
  }
  // The marker automation uses for an omitted optional argument.
  static Variant Missing() { return Variant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR); }

  // Value coerced to a type; the fallback when coercion fails.
  LONG toLong(LONG fallback = 0) const;
  double toDouble(double fallback = 0) const;
  bool toBool(bool fallback = false) const;
  std::string toString() const;  // UTF-8; empty when not convertible
  HRESULT changeType(VARTYPE type, USHORT flags = 0) { return VariantChangeType(this, this, flags, type); }
  void clear() { VariantClear(this); }
  // The caller receives the contents and must clear them; this object is left empty.
  VARIANT detach() {
    VARIANT v = *this;
    VariantInit(this);
    return v;
  }
};

}  // namespace ole
