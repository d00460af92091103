// Registration of command strings with their English texts.
#include "CommandStrings.h"

#include <uilang.h>

#include <utility>
#include <vector>

// Registers the key as a command's string only where LoadString finds none for the id, then passes
// all key and English text pairs to the translator in one call.
void NyxRegisterCommandStrings(std::span<const NyxCommandString> strings) {
  std::vector<std::pair<const char*, const char*>> english;
  english.reserve(strings.size());
  for (const NyxCommandString& s : strings) {
    CString existing;
    if (!existing.LoadString(s.id)) AfxRegisterString(s.id, s.key);
    english.emplace_back(s.key, s.english);
  }
  CTranslationUtils::AddEnglishDefaults(english);
}
