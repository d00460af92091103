// Run-time class records for the control's classes that carry the names of
// shared classes inside the control's namespace.
#pragma once

#include <afx.h>

// IMPLEMENT_DYNCREATE for a class of namespace nyxcomparex whose base has
// the same bare name in the global namespace. Put it inside the namespace.
#define NYXCOMPAREX_IMPLEMENT_DYNCREATE(class_name, base_class_name)                                     \
  CObject* class_name::CreateObject() { return new class_name; }                                        \
  const CRuntimeClass class_name::class##class_name = {                                                 \
      "nyxcomparex::" #class_name, sizeof(class class_name), 0xFFFF, class_name::CreateObject,           \
      const_cast<CRuntimeClass*>(&::base_class_name::class##base_class_name)};                          \
  static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                        \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }
