// C++ helpers for writing and using component objects: a smart pointer, a
// reference-counted base that answers QueryInterface from its interface
// list, GUID and text conversions.
#pragma once

#include <atomic>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "com.h"

namespace ole {

template <class I>
const IID& iid_of() {
  return InterfaceTraits<I>::iid();
}

// Owning interface pointer.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~ComPtr() { reset(); }
  ComPtr& operator=(const ComPtr& o) {
    if (this != &o) {
      ComPtr tmp(o);
      std::swap(p_, tmp.p_);
    }
    return *this;
  }
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  // Adopts a pointer whose reference the caller already owns.
  static ComPtr adopt(T* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Out-parameter for calls that hand back a new reference.
  T** put() {
    reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  T* detach() { return std::exchange(p_, nullptr); }

  template <class U>
  ComPtr<U> as() const {
    ComPtr<U> r;
    if (p_) p_->QueryInterface(iid_of<U>(), r.put_void());
    return r;
  }

 private:
  T* p_ = nullptr;
};

namespace detail {
template <class First, class... Rest>
struct FirstOf {
  using type = First;
};
}  // namespace detail

// Reference-counted implementation of one or more interfaces. QueryInterface
// answers IUnknown and every listed interface (with their bases); a derived
// class adds more with QueryOther. Objects start with one reference owned by
// the creator and delete themselves on the last Release.
template <class... Ifaces>
class Object : public Ifaces... {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<typename detail::FirstOf<Ifaces...>::type*>(this);
    } else if (!(find<Ifaces>(riid, ppv) || ...)) {
      return QueryOther(riid, ppv);
    }
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --refs_;
    if (n == 0) {
      refs_ = 1;  // Guards against re-entrant releases during destruction.
      OnFinalRelease();
      delete this;
    }
    return n;
  }
  IUnknown* unknown() { return static_cast<typename detail::FirstOf<Ifaces...>::type*>(this); }

 protected:
  virtual ~Object() = default;
  // Answers interfaces beyond the list; must AddRef what it returns.
  virtual HRESULT QueryOther(REFIID, void**) { return E_NOINTERFACE; }
  // Runs once before deletion, while the object is still whole.
  virtual void OnFinalRelease() {}
  ULONG refCount() const { return refs_; }

 private:
  template <class I>
  bool find(REFIID riid, void** ppv) {
    if (!InterfaceTraits<I>::matches(riid)) return false;
    *ppv = static_cast<I*>(this);
    return true;
  }
  std::atomic<ULONG> refs_{1};
};

// Makes an object and hands back the interface it was asked for.
template <class T, class... Args>
HRESULT CreateObject(REFIID riid, void** ppv, Args&&... args) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  T* obj = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!obj) return E_OUTOFMEMORY;
  HRESULT hr = obj->QueryInterface(riid, ppv);
  obj->Release();
  return hr;
}

// ---------------------------------------------------------------------------
// GUID text.

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidToString(const GUID& g);
// Accepts the form above, with or without braces, in any letter case.
bool ParseGuid(std::string_view text, GUID* out);
bool ParseGuid(std::u16string_view text, GUID* out);

// ---------------------------------------------------------------------------
// UTF-8 and UTF-16 text.

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Length of a NUL-terminated UTF-16 string; 0 for null.
size_t Utf16Length(const char16_t* s);
inline std::u16string_view Utf16View(const char16_t* s) { return {s ? s : u"", Utf16Length(s)}; }
// Copies a UTF-16 string into task memory (CoTaskMemAlloc); null on failure.
LPOLESTR TaskStrDup(std::u16string_view s);
// Simple upper-case mapping of one UTF-16 unit (Latin, Greek, Cyrillic).
char16_t UpperUnit(char16_t c);
// Compares without regard to letter case; <0, 0, >0.
int CompareNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace ole
