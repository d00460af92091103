// Words of the script commands: the case-blind keyword compare, and number
// words, which count as numbers only when all of the word is one, so that a
// misspelt number is refused instead of read as 0.
#pragma once

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

// The word (null for a missing one) is the keyword, in any case.
inline bool Is(const char* word, const char* text) { return word && strcasecmp(word, text) == 0; }

inline bool ScriptReal(const char* word, double* value) {
  if (!word || !*word) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(word, &end);
  if (*end || errno == ERANGE || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

inline bool ScriptInt(const char* word, int* value) {
  if (!word || !*word) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(word, &end, 10);
  if (*end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = (int)v;
  return true;
}
