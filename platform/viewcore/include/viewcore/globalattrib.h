// The receiver of the engine's document-wide ("global") attributes:
// PAN_CTLM_GETATTRIBUTE with w 7 and l an IPanGlobalAttributeInfo*.
#pragma once

#include <cstring>

#include <boost/any.hpp>

// The engine first asks GetName: a name limits the report to that attribute,
// null or empty asks for all of them. It then calls SetValue once for each
// attribute it reports, in its own order, and stops early when SetValue
// answers false. The value belongs to the engine and is valid only during
// the call: a receiver that keeps it copies it.
class IPanGlobalAttributeInfo {
 public:
  virtual ~IPanGlobalAttributeInfo() = default;
  virtual const char* GetName() const = 0;
  virtual bool SetValue(const char* name, const boost::any& value) = 0;
};

// A receiver that keeps (a copy of) the value of one attribute, empty when the
// engine reported none under that name.
class CPanGlobalAttributeQuery : public IPanGlobalAttributeInfo {
 public:
  explicit CPanGlobalAttributeQuery(const char* name) : m_name(name) {}
  const char* GetName() const override { return m_name; }
  bool SetValue(const char* name, const boost::any& value) override {
    if (name && m_name && std::strcmp(name, m_name) == 0)
      m_value = value;
    return true;
  }
  const boost::any& Value() const { return m_value; }

 private:
  const char* m_name;
  boost::any m_value;
};
