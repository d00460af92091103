// Property exchange of controls: property bags and the objects that load
// from and save to them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "object.h"
#include "variant.h"

struct IErrorLog : public IUnknown {
  STDMETHOD(AddError)(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) = 0;
};

struct IPropertyBag : public IUnknown {
  // Reads a property into *pVar; a pVar of a type other than VT_EMPTY asks
  // for that type. E_INVALIDARG when the bag has no such property.
  STDMETHOD(Read)(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
  STDMETHOD(Write)(LPCOLESTR pszPropName, VARIANT* pVar) = 0;
};

struct IPersist : public IUnknown {
  STDMETHOD(GetClassID)(CLSID* pClassID) = 0;
};

struct IPersistPropertyBag : public IPersist {
  STDMETHOD(InitNew)() = 0;
  STDMETHOD(Load)(IPropertyBag* pPropBag, IErrorLog* pErrorLog) = 0;
  STDMETHOD(Save)(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) = 0;
};

extern "C" {
extern const IID IID_IErrorLog;
extern const IID IID_IPropertyBag;
extern const IID IID_IPersist;
extern const IID IID_IPersistPropertyBag;
}

OLE_INTERFACE(IErrorLog, IUnknown, IID_IErrorLog);
OLE_INTERFACE(IPropertyBag, IUnknown, IID_IPropertyBag);
OLE_INTERFACE(IPersist, IUnknown, IID_IPersist);
OLE_INTERFACE(IPersistPropertyBag, IPersist, IID_IPersistPropertyBag);

namespace ole {

// A property bag in memory: names compare without regard to case and keep
// the order in which they were first written.
class PropertyBag final : public Object<IPropertyBag> {
 public:
  STDMETHOD(Read)(LPCOLESTR name, VARIANT* var, IErrorLog* log) override;
  STDMETHOD(Write)(LPCOLESTR name, VARIANT* var) override;

  void set(std::string_view name, Variant value);
  // Null when absent.
  const Variant* get(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::pair<std::u16string, Variant>> items_;
};

}  // namespace ole
