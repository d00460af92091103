// Texts by language and key.
#include <uilang.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Holds all texts of the process, by language and then key, together with the current language,
// under one lock. Lookups try the current language, then English, then the caller's default. The
// lock is not recursive, so no function here may call another that takes it while holding it.
struct Texts {
  std::mutex lock;
  std::string current = "en";
  std::map<std::string, std::map<std::string, std::string>> byLang;
};

Texts& All() {
  static Texts t;
  return t;
}

// The translation of key; false when no language has it.
bool Lookup(LPCSTR key, std::string* out) {
  if (!key) return false;
  Texts& t = All();
  std::lock_guard<std::mutex> g(t.lock);
  for (const std::string& lang : {t.current, std::string("en")}) {
    auto l = t.byLang.find(lang);
    if (l == t.byLang.end()) continue;
    auto k = l->second.find(key);
    // An empty text counts as found, so it hides both the English text and the default.
    if (k != l->second.end()) {
      *out = k->second;
      return true;
    }
  }
  return false;
}

}  // namespace

CString CTranslationUtils::sTranslate(LPCSTR key) { return sTranslate(key, key); }

CString CTranslationUtils::sTranslate(LPCSTR key, LPCSTR defaultText) {
  std::string text;
  if (Lookup(key, &text)) return CString(text.c_str());
  return CString(defaultText ? defaultText : "");
}

CString CTranslationUtils::sGetCurLangAbbr() {
  std::lock_guard<std::mutex> g(All().lock);
  return CString(All().current.c_str());
}

void CTranslationUtils::SetCurLang(LPCSTR langAbbr) {
  std::lock_guard<std::mutex> g(All().lock);
  // Null or empty selects English. A language without texts is accepted too, and its lookups then
  // end in the English table.
  All().current = langAbbr && *langAbbr ? langAbbr : "en";
}

void CTranslationUtils::AddTexts(LPCSTR langAbbr, std::initializer_list<std::pair<const char*, const char*>> texts) {
  Texts& t = All();
  std::lock_guard<std::mutex> g(t.lock);
  auto& table = t.byLang[langAbbr ? langAbbr : "en"];
  for (const auto& [key, text] : texts)
    if (key && text) table[key] = text;
}

void CTranslationUtils::AddEnglishDefaults(std::span<const std::pair<const char*, const char*>> texts) {
  // No lock is held here because sTranslate and AddTexts each take it themselves. Since the
  // default is "", a key whose text is empty is treated like one without a text.
  for (const auto& [key, text] : texts)
    if (key && text && sTranslate(key, "") == "") AddTexts("en", {{key, text}});
}

LPSTR gTranslateChars(LPCSTR key, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return buffer;
  CString text = CTranslationUtils::sTranslate(key);
  // One place is kept for the closing zero: with size 4, "Cancel" becomes "Can".
  size_t n = std::min<size_t>((size_t)text.GetLength(), (size_t)size - 1);
  memcpy(buffer, (LPCSTR)text, n);
  buffer[n] = 0;
  return buffer;
}
