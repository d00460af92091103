#include "ole/persist.h"

extern "C" {
const IID IID_IErrorLog = {0x3127CA40, 0x446E, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
const IID IID_IPropertyBag = {0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistPropertyBag = {0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
}

namespace ole {

STDMETHODIMP PropertyBag::Read(LPCOLESTR name, VARIANT* var, IErrorLog* log) {
  if (!name || !var) return E_POINTER;
  for (auto& [key, value] : items_) {
    if (CompareNoCase(key, Utf16View(name)) != 0) continue;
    HRESULT hr = var->vt == VT_EMPTY ? VariantCopy(var, &value) : VariantChangeType(var, &value, 0, var->vt);
    if (FAILED(hr) && log) {
      EXCEPINFO e{};
      e.scode = hr;
      log->AddError(name, &e);
    }
    return hr;
  }
  return E_INVALIDARG;
}

STDMETHODIMP PropertyBag::Write(LPCOLESTR name, VARIANT* var) {
  if (!name || !var) return E_POINTER;
  Variant v;
  HRESULT hr = VariantCopyInd(&v, var);
  if (FAILED(hr)) return hr;
  for (auto& [key, value] : items_)
    if (CompareNoCase(key, Utf16View(name)) == 0) {
      value = std::move(v);
      return S_OK;
    }
  items_.emplace_back(std::u16string(Utf16View(name)), std::move(v));
  return S_OK;
}

void PropertyBag::set(std::string_view name, Variant value) {
  std::u16string w = Utf8ToUtf16(name);
  Write(w.c_str(), &value);
}

const Variant* PropertyBag::get(std::string_view name) const {
  std::u16string w = Utf8ToUtf16(name);
  for (auto& [key, value] : items_)
    if (CompareNoCase(key, w) == 0) return &value;
  return nullptr;
}

std::vector<std::string> PropertyBag::names() const {
  std::vector<std::string> out;
  for (auto& [key, value] : items_) out.push_back(Utf16ToUtf8(key));
  return out;
}

}  // namespace ole
