// The stored form of typed values (boost::any) in a storage.
#pragma once

#include <boost/any.hpp>

class CPanStorage;

namespace PanAny {
// Writes a typed value as a kind byte and its payload (STORAGE.md gives the
// kinds); a value of a type without a stored form is written as kind 0
// alone. The bytes written.
int Save(const boost::any& value, CPanStorage& storage);
}  // namespace PanAny
