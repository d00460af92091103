// The GDI character set (and code page) a text is printed in, chosen from
// the Unicode ranges of its characters.
#pragma once

#include <wingdi.h>

#include <string>

namespace jniprint {

struct CharsetChoice {
  UINT codePage;
  BYTE charset;
};

// The range, language and code page a single character belongs to.
struct CharRange {
  WCHAR first, last;
  WORD language;  // 0: neutral
  UINT codePage;
  BYTE charset;
  bool decisive;
};
CharRange LookUpCharacter(WCHAR c);

CharsetChoice CharsetOfText(const std::u16string& text);
// The one character set of the six header texts: the first that is not
// DEFAULT_CHARSET (1), else 1.
BYTE SharedCharset(const std::u16string* texts, int count);

}  // namespace jniprint
