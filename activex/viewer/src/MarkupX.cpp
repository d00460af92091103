// Hosting the outside markup control and calling its members.
#include "MarkupX.h"

#include "SorvanoXIds.h"

BOOL CNyxMarkupX::Create(HWND parent, const RECT& rect, UINT) {
  if (FAILED(m_host.create(CLSID_NyxMrkpXCtrl, parent, rect))) return FALSE;
  return m_host.window() != nullptr;
}

ole::Variant CNyxMarkupX::Call(DISPID id, std::vector<Variant> args) {
  Variant result;
  if (!m_host.dispatch() || FAILED(m_host.call(id, std::move(args), &result))) return Variant();
  return result;
}

ole::Variant CNyxMarkupX::Property(DISPID id) {
  Variant result;
  if (!m_host.dispatch() || FAILED(m_host.get(id, &result))) return Variant();
  return result;
}

void CNyxMarkupX::SetProperty(DISPID id, LONG value) {
  if (m_host.dispatch()) m_host.put(id, Variant(value, VT_I4));
}
