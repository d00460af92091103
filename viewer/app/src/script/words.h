// Number words of the script commands: a word counts as a number only when
// all of it is one, so that a misspelt number is refused instead of read as 0.
#pragma once

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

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
