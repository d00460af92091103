// Registry keys of the Java client: ids of keys opened here in place of
// handles, the predefined roots by their own values.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace jniprint {

// A name from a Java byte array: up to its first zero byte or its end.
std::string NameOf(const char* bytes, size_t length);

// The registry result; *opened is the new key's id (0 on failure).
LONG OpenKey(int key, const char* subKey, REGSAM access, int* opened);
LONG CloseKey(int key);
// The bytes of a REG_SZ or REG_EXPAND_SZ value of at most 4096 bytes, its
// terminating zero included; nullopt for anything else.
std::optional<std::vector<BYTE>> QueryText(int key, const char* valueName);

}  // namespace jniprint
