// BSTR allocation and VARIANT handling.

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "ole/automation.h"
#include "ole/object.h"

extern "C" {
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}

namespace {

// A BSTR points just past a 32-bit byte count and ends with a 16-bit zero.
BSTR AllocBytes(const void* src, UINT bytes) {
  // Four bytes for the count and two for the final zero. The sum is done in size_t so that a large
  // count cannot wrap in 32 bits.
  auto* p = static_cast<unsigned char*>(std::malloc(size_t(bytes) + 4 + 2));
  if (!p) return nullptr;
  // The count is in bytes and leaves out the final zero; SysStringByteLen reads it back from here.
  std::memcpy(p, &bytes, 4);
  // With no source the text is zero-filled, so a caller can allocate a string by length and fill
  // it in later.
  if (src)
    std::memcpy(p + 4, src, bytes);
  else
    std::memset(p + 4, 0, bytes);
  // Written a byte at a time, because an odd count puts the terminator at an odd address.
  p[4 + bytes] = 0;
  p[5 + bytes] = 0;
  // The result is four bytes into the malloc block, so it must be released through SysFreeString,
  // not by free directly.
  return reinterpret_cast<BSTR>(p + 4);
}

BSTR FromUtf8(const std::string& s) {
  std::u16string w = ole::Utf8ToUtf16(s);
  // Empty text still gets a block of its own, so a null result means that allocation failed.
  // VariantChangeType relies on that.
  return SysAllocStringLen(w.data(), UINT(w.size()));
}

// A scalar on its way between two types.
struct Num {
  // Tells which of the three fields holds the value. Integers keep their own fields because a
  // double cannot hold every 64-bit integer exactly.
  enum Kind { Int, UInt, Real } kind = Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

bool IsInteger(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT: return true;
    default: return false;
  }
}

bool IsNumeric(VARTYPE vt) {
  // VT_EMPTY, VT_NULL and VT_ERROR are not in the list; VariantChangeType handles those by itself.
  return IsInteger(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DATE || vt == VT_BOOL;
}

Num Fetch(const VARIANT& v) {
  Num n;
  // Expects a plain value, with no VT_BYREF flag. A type not listed reads as integer zero, so
  // callers must test the type first.
  switch (v.vt) {
    case VT_I1: n.i = v.cVal; break;
    case VT_I2: n.i = v.iVal; break;
    case VT_I4: n.i = v.lVal; break;
    case VT_INT: n.i = v.intVal; break;
    case VT_I8: n.i = v.llVal; break;
    // A boolean holding 1 also reads as -1, so every true value converts to the same number.
    case VT_BOOL: n.i = v.boolVal ? -1 : 0; break;
    case VT_UI1: n.kind = Num::UInt; n.u = v.bVal; break;
    case VT_UI2: n.kind = Num::UInt; n.u = v.uiVal; break;
    case VT_UI4: n.kind = Num::UInt; n.u = v.ulVal; break;
    case VT_UINT: n.kind = Num::UInt; n.u = v.uintVal; break;
    case VT_UI8: n.kind = Num::UInt; n.u = v.ullVal; break;
    case VT_R4: n.kind = Num::Real; n.d = v.fltVal; break;
    case VT_R8: n.kind = Num::Real; n.d = v.dblVal; break;
    case VT_DATE: n.kind = Num::Real; n.d = v.date; break;
    // Currency is an integer count of ten-thousandths: 12345 stands for 1.2345.
    case VT_CY: n.kind = Num::Real; n.d = double(v.cyVal.int64) / 10000.0; break;
    default: break;  // VT_EMPTY: zero
  }
  return n;
}

// Rounds to an integer in [lo, hi]; half-way values go to the even one.
HRESULT ToSigned(const Num& n, int64_t lo, int64_t hi, int64_t* out) {
  if (n.kind == Num::Real) {
    // Infinity and NaN have no integer value, and casting them would be undefined.
    if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
    double r = std::nearbyint(n.d);
    // For VT_I8, double(hi) rounds up to 2^63, which would let 2^63 itself through; the last test
    // refuses it. For VT_I2 the range does the work: 40000 is above 32767.
    if (r < double(lo) || r > double(hi) || r >= 9223372036854775808.0) return DISP_E_OVERFLOW;
    *out = int64_t(r);
  } else if (n.kind == Num::UInt) {
    // The cast of `hi` is sound because Store passes no negative upper bound. No lower test is
    // needed, as `lo` is below zero in those calls.
    if (n.u > uint64_t(hi)) return DISP_E_OVERFLOW;
    *out = int64_t(n.u);
  } else {
    if (n.i < lo || n.i > hi) return DISP_E_OVERFLOW;
    *out = n.i;
  }
  return S_OK;
}

HRESULT ToUnsigned(const Num& n, uint64_t hi, uint64_t* out) {
  if (n.kind == Num::Real) {
    if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
    double r = std::nearbyint(n.d);
    // The sign is tested after rounding: -0.4 becomes zero and is accepted, -0.6 becomes -1 and
    // overflows. The last test refuses 2^64, to which double(UINT64_MAX) rounds up.
    if (r < 0 || r > double(hi) || r >= 18446744073709551616.0) return DISP_E_OVERFLOW;
    *out = uint64_t(r);
  } else if (n.kind == Num::Int) {
    // The sign must be tested before the cast: -1 would turn into the largest uint64_t and pass as
    // a VT_UI8.
    if (n.i < 0 || uint64_t(n.i) > hi) return DISP_E_OVERFLOW;
    *out = uint64_t(n.i);
  } else {
    if (n.u > hi) return DISP_E_OVERFLOW;
    *out = n.u;
  }
  return S_OK;
}

double ToDouble(const Num& n) {
  return n.kind == Num::Real ? n.d : n.kind == Num::Int ? double(n.i) : double(n.u);
}

HRESULT Store(const Num& n, VARTYPE vt, VARIANT* out) {
  int64_t s = 0;
  uint64_t u = 0;
  HRESULT hr = S_OK;
  // Each case writes its value field, and the type tag follows at the end on success. Whatever
  // `out` held is not released, so it must hold nothing that needs clearing.
  switch (vt) {
    case VT_I1: if (SUCCEEDED(hr = ToSigned(n, INT8_MIN, INT8_MAX, &s))) out->cVal = CHAR(s); break;
    case VT_I2: if (SUCCEEDED(hr = ToSigned(n, INT16_MIN, INT16_MAX, &s))) out->iVal = SHORT(s); break;
    case VT_I4: if (SUCCEEDED(hr = ToSigned(n, INT32_MIN, INT32_MAX, &s))) out->lVal = LONG(s); break;
    case VT_INT: if (SUCCEEDED(hr = ToSigned(n, INT32_MIN, INT32_MAX, &s))) out->intVal = INT(s); break;
    case VT_I8: if (SUCCEEDED(hr = ToSigned(n, INT64_MIN, INT64_MAX, &s))) out->llVal = s; break;
    case VT_UI1: if (SUCCEEDED(hr = ToUnsigned(n, UINT8_MAX, &u))) out->bVal = BYTE(u); break;
    case VT_UI2: if (SUCCEEDED(hr = ToUnsigned(n, UINT16_MAX, &u))) out->uiVal = USHORT(u); break;
    case VT_UI4: if (SUCCEEDED(hr = ToUnsigned(n, UINT32_MAX, &u))) out->ulVal = ULONG(u); break;
    case VT_UINT: if (SUCCEEDED(hr = ToUnsigned(n, UINT32_MAX, &u))) out->uintVal = UINT(u); break;
    case VT_UI8: if (SUCCEEDED(hr = ToUnsigned(n, UINT64_MAX, &u))) out->ullVal = u; break;
    case VT_BOOL:
      // Any nonzero value is true, with no rounding first: 0.5 is true, though as an integer it
      // would become 0.
      out->boolVal = (n.kind == Num::Real ? n.d != 0 : n.kind == Num::Int ? n.i != 0 : n.u != 0) ? VARIANT_TRUE
                                                                                               : VARIANT_FALSE;
      break;
    case VT_R4: {
      double d = ToDouble(n);
      // Finite values beyond float range, such as 1e40, overflow. Infinity and NaN are passed on,
      // since a float can hold them.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out->fltVal = float(d);
      break;
    }
    case VT_R8: out->dblVal = ToDouble(n); break;
    case VT_DATE: out->date = ToDouble(n); break;
    case VT_CY: {
      double d = ToDouble(n) * 10000.0;
      // The limit lies a little under the int64_t maximum of about 9.22e18, so the cast below
      // stays in range. The amount 2.5 is stored as 25000.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return DISP_E_OVERFLOW;
      out->cyVal.int64 = int64_t(std::nearbyint(d));
      break;
    }
    default: return DISP_E_BADVARTYPE;
  }
  if (SUCCEEDED(hr)) out->vt = vt;
  return hr;
}

std::string FormatReal(double d, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, d);
  // The short form is kept if it reads back as the same number: 0.1 stays "0.1" at 15 digits. One
  // third does not survive that, so it is printed again with 17.
  if (digits < 17 && std::strtod(buf, nullptr) != d) std::snprintf(buf, sizeof buf, "%.17G", d);
  return buf;
}

HRESULT NumberToText(const VARIANT& v, USHORT flags, std::string* out) {
  char buf[64];
  switch (v.vt) {
    case VT_BOOL:
      *out = (flags & VARIANT_ALPHABOOL) ? (v.boolVal ? "True" : "False") : (v.boolVal ? "-1" : "0");
      return S_OK;
    case VT_R4: *out = FormatReal(v.fltVal, 7); return S_OK;
    case VT_R8:
    case VT_DATE: *out = FormatReal(v.vt == VT_R8 ? v.dblVal : v.date, 15); return S_OK;
    case VT_CY: {
      int64_t c = v.cyVal.int64;
      // Negated as unsigned, because the lowest int64_t has no positive counterpart.
      uint64_t a = c < 0 ? uint64_t(0) - uint64_t(c) : uint64_t(c);
      std::snprintf(buf, sizeof buf, "%s%llu.%04llu", c < 0 ? "-" : "", (unsigned long long)(a / 10000),
                    (unsigned long long)(a % 10000));
      // Four decimals are printed, then trailing zeros go: 12500 gives "1.2500" and then "1.25".
      // The point stops the loop, so 1000000 gives "100." and keeps the zeros of its whole part.
      std::string s = buf;
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
      *out = s;
      return S_OK;
    }
    default: break;
  }
  // The types left are integers, so the Real kind does not occur here.
  Num n = Fetch(v);
  if (n.kind == Num::UInt)
    std::snprintf(buf, sizeof buf, "%llu", (unsigned long long)n.u);
  else
    std::snprintf(buf, sizeof buf, "%lld", (long long)n.i);
  *out = buf;
  return S_OK;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  // Equal lengths keep both indexes in range below. The casts there are needed because tolower is
  // undefined for negative char values.
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

HRESULT TextToNumber(BSTR text, VARTYPE vt, VARIANT* out) {
  // A null BSTR counts as empty text. The length comes from the prefix, so an embedded zero stays
  // in the string and makes the end test below fail.
  std::string s = ole::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  // Text of blanks alone becomes empty, which is a type mismatch for every number type.
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  // The words count for VT_BOOL alone. Other text goes on to be read as a number, so "0" is false
  // and "12" is true.
  if (vt == VT_BOOL) {
    if (EqualsNoCase(s, "true") || EqualsNoCase(s, "#true#")) {
      out->vt = VT_BOOL;
      out->boolVal = VARIANT_TRUE;
      return S_OK;
    }
    if (EqualsNoCase(s, "false") || EqualsNoCase(s, "#false#")) {
      out->vt = VT_BOOL;
      out->boolVal = VARIANT_FALSE;
      return S_OK;
    }
  }
  if (s.empty() || s.find_first_of("xXpPnN") != std::string::npos) return DISP_E_TYPEMISMATCH;  // no hex, nan, inf
  Num n;
  const char* begin = s.c_str();
  char* end = nullptr;
  bool integral = s.find_first_of(".eE") == std::string::npos;
  // The strto functions set errno on failure but do not reset it, so an old ERANGE would look like
  // an overflow here.
  errno = 0;
  // Text without a minus is read as unsigned so that values above the int64_t maximum can still
  // reach VT_UI8. Store then checks the range of the target type.
  if (integral && s[0] != '-') {
    n.kind = Num::UInt;
    n.u = std::strtoull(begin, &end, 10);
  } else if (integral) {
    n.i = std::strtoll(begin, &end, 10);
  } else {
    n.kind = Num::Real;
    n.d = std::strtod(begin, &end);
  }
  // The whole text must be used up: "12abc" stops after "12" and is a mismatch, not 12. Text with
  // no digits leaves `end` at the start and fails too.
  if (end != begin + s.size()) return DISP_E_TYPEMISMATCH;
  if (errno == ERANGE) return DISP_E_OVERFLOW;
  return Store(n, vt, out);
}

// Declared ahead because VariantCopyInd and Deref call each other.
HRESULT Deref(const VARIANT* src, VARIANT* out);

}  // namespace

extern "C" {

BSTR STDAPICALLTYPE SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return SysAllocStringLen(psz, UINT(ole::Utf16Length(psz)));
}

BSTR STDAPICALLTYPE SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  // Keeps the doubled count at or below 0x7FFFFFFE, so the multiplication cannot wrap.
  if (ui > 0x3FFFFFFF) return nullptr;
  return AllocBytes(strIn, ui * 2);
}

BSTR STDAPICALLTYPE SysAllocStringByteLen(LPCSTR psz, UINT len) {
  // The bytes are copied as they are, without conversion to UTF-16, and `len` may be odd.
  if (len > 0x7FFFFFF0) return nullptr;
  return AllocBytes(psz, len);
}

INT STDAPICALLTYPE SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  return SysReAllocStringLen(pbstr, psz, UINT(ole::Utf16Length(psz)));
}

INT STDAPICALLTYPE SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  // The new string is made before the old one is freed, so `psz` may point into the old one, and a
  // failed allocation leaves *pbstr as it was.
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void STDAPICALLTYPE SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(reinterpret_cast<unsigned char*>(bstrString) - 4);
}

UINT STDAPICALLTYPE SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  UINT n;
  std::memcpy(&n, reinterpret_cast<unsigned char*>(bstr) - 4, 4);
  return n;
}

// An odd last byte is dropped: 3 bytes count as 1 character.
UINT STDAPICALLTYPE SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / 2; }

void STDAPICALLTYPE VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  // Overwrites without releasing, so it suits fresh memory or a value whose ownership has moved
  // elsewhere. VariantClear is the call for a value still owned.
  std::memset(pvarg, 0, sizeof(*pvarg));
  pvarg->vt = VT_EMPTY;
}

HRESULT STDAPICALLTYPE VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  // A by-reference variant does not own its target, so it is just reset.
  if (!(pvarg->vt & VT_BYREF)) {
    switch (pvarg->vt) {
      case VT_BSTR: SysFreeString(pvarg->bstrVal); break;
      case VT_DISPATCH:
      case VT_UNKNOWN:
        // One case serves both types: IDispatch derives from IUnknown and the pointers share the
        // union.
        if (pvarg->punkVal) pvarg->punkVal->Release();
        break;
      default:
        // Arrays and vectors are refused and left as they were, not reset.
        if ((pvarg->vt & ~VT_TYPEMASK) != 0) return DISP_E_BADVARTYPE;
        break;
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT STDAPICALLTYPE VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (pvargSrc->vt & (VT_ARRAY | VT_VECTOR)) return DISP_E_BADVARTYPE;
  // A bitwise copy, after which strings and objects get ownership of their own. A by-reference
  // source keeps its pointer, so both variants then refer to the same target.
  VARIANT tmp = *pvargSrc;
  if (tmp.vt == VT_BSTR && tmp.bstrVal) {
    // Copied by byte count, which keeps embedded zeros and odd lengths.
    tmp.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal), SysStringByteLen(pvargSrc->bstrVal));
    if (!tmp.bstrVal) return E_OUTOFMEMORY;
  } else if ((tmp.vt == VT_DISPATCH || tmp.vt == VT_UNKNOWN) && tmp.punkVal) {
    tmp.punkVal->AddRef();
  }
  // The target is released last: a failed copy leaves it unchanged, and if both held the same
  // object, AddRef has come before Release. The target must already be initialized.
  VariantClear(pvargDest);
  *pvargDest = tmp;
  return S_OK;
}

HRESULT STDAPICALLTYPE VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  VARIANT tmp;
  // Deref initializes `tmp` itself and fills it with an owned copy. On failure the target has not
  // been touched.
  HRESULT hr = Deref(pvargSrc, &tmp);
  if (FAILED(hr)) return hr;
  VariantClear(pvarDest);
  *pvarDest = tmp;
  return S_OK;
}

HRESULT STDAPICALLTYPE VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                                           VARTYPE vt) {
  // The locale is ignored, so numbers are read and written the same way for every LCID.
  return VariantChangeType(pvargDest, pvarSrc, wFlags, vt);
}

HRESULT STDAPICALLTYPE VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                                         VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (vt & (VT_BYREF | VT_ARRAY | VT_VECTOR)) return DISP_E_BADVARTYPE;
  VARIANT src;
  VariantInit(&src);
  // From here `src` is an owned value with its reference resolved, so the branches below deal with
  // plain types.
  HRESULT hr = VariantCopyInd(&src, pvarSrc);  // also makes aliasing of dest and src harmless
  if (FAILED(hr)) return hr;
  VARIANT out;
  VariantInit(&out);

  if (vt == VT_VARIANT || vt == src.vt) {
    // Ownership moves to `out`; `src` is then reset so that the clear at the end does not free the
    // same string or object. VT_VARIANT thus means: resolve the reference and keep the type.
    out = src;
    VariantInit(&src);
  } else if (src.vt == VT_DISPATCH && vt != VT_UNKNOWN) {
    // An object stands for its value property.
    if (!src.pdispVal || (wFlags & VARIANT_NOVALUEPROP)) {
      hr = DISP_E_TYPEMISMATCH;
    } else {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      VARIANT value;
      VariantInit(&value);
      hr = src.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
      // The flag stops the recursion: if the value property is itself an object, the inner call
      // gives a type mismatch instead of asking that object in turn.
      if (SUCCEEDED(hr)) hr = VariantChangeType(&out, &value, wFlags | VARIANT_NOVALUEPROP, vt);
      VariantClear(&value);
    }
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (src.vt == VT_EMPTY) {
      out.vt = vt;
      out.punkVal = nullptr;
    } else if ((src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) && src.punkVal) {
      void* p = nullptr;
      hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
      // Whatever the object answered, callers see one code. `p` should then be null, so the clear
      // of `out` below has nothing to release.
      if (FAILED(hr)) hr = DISP_E_TYPEMISMATCH;
      out.vt = vt;
      out.punkVal = static_cast<IUnknown*>(p);
    } else {
      hr = DISP_E_TYPEMISMATCH;
    }
  } else if (src.vt == VT_NULL || vt == VT_NULL || src.vt == VT_ERROR || vt == VT_ERROR || src.vt == VT_UNKNOWN) {
    // These types hold no value to convert. The test stands before the VT_EMPTY and text branches,
    // so an empty value does not turn into VT_NULL.
    hr = DISP_E_TYPEMISMATCH;
  } else if (vt == VT_EMPTY) {
    out.vt = VT_EMPTY;
  } else if (vt == VT_BSTR) {
    std::string text;
    // An empty value becomes a zero-length string, not a null one.
    if (src.vt == VT_EMPTY)
      hr = S_OK;
    else if (IsNumeric(src.vt))
      hr = NumberToText(src, wFlags, &text);
    else
      hr = DISP_E_TYPEMISMATCH;
    if (SUCCEEDED(hr)) {
      out.vt = VT_BSTR;
      out.bstrVal = FromUtf8(text);
      if (!out.bstrVal) hr = E_OUTOFMEMORY;
    }
  } else if (!IsNumeric(vt)) {
    // Past this test the target is a number type, which is what TextToNumber and Store expect.
    hr = DISP_E_BADVARTYPE;
  } else if (src.vt == VT_BSTR) {
    hr = TextToNumber(src.bstrVal, vt, &out);
  } else if (IsNumeric(src.vt) || src.vt == VT_EMPTY) {
    hr = Store(Fetch(src), vt, &out);
  } else {
    hr = DISP_E_BADVARTYPE;
  }
  VariantClear(&src);
  if (FAILED(hr)) {
    VariantClear(&out);
    return hr;
  }
  // The target is replaced after the conversion has succeeded, and takes over what `out` owns.
  VariantClear(pvargDest);
  *pvargDest = out;
  return S_OK;
}

}  // extern "C"

namespace {

HRESULT Deref(const VARIANT* src, VARIANT* out) {
  VariantInit(out);
  const VARTYPE vt = src->vt & ~VT_BYREF;
  // Covers a null address in any pointer member, since they share the union.
  if (!src->byref) return E_INVALIDARG;
  switch (vt) {
    // Goes back through VariantCopyInd, so an inner variant that is itself a reference is followed
    // too.
    case VT_VARIANT: return VariantCopyInd(out, src->pvarVal);
    case VT_BSTR: {
      // `v` borrows the caller's string and is not cleared; VariantCopy makes the copy that `out`
      // owns.
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_BSTR;
      v.bstrVal = *src->pbstrVal;
      return VariantCopy(out, &v);
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      VARIANT v;
      VariantInit(&v);
      v.vt = vt;
      v.punkVal = *src->ppunkVal;
      return VariantCopy(out, &v);
    }
    // Union members start at the same address, so copying the type's size into the widest one
    // fills the right field. The bytes above it stay zero from VariantInit.
    case VT_I1: case VT_UI1: std::memcpy(&out->llVal, src->byref, 1); break;
    case VT_I2: case VT_UI2: case VT_BOOL: std::memcpy(&out->llVal, src->byref, 2); break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4:
      std::memcpy(&out->llVal, src->byref, 4);
      break;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: std::memcpy(&out->llVal, src->byref, 8); break;
    default: return DISP_E_BADVARTYPE;
  }
  // Set last, so an unsupported type leaves `out` as VT_EMPTY.
  out->vt = vt;
  return S_OK;
}

}  // namespace
