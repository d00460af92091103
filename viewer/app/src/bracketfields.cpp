// Escaping of bracketed profile fields.
#include <NyxBracketFields.h>

// The percent sign is escaped too, so that UnescapeBracketField restores the text exactly: "a[1]%"
// becomes "a%5B1%5D%25". Null gives an empty string.
CString EscapeBracketField(LPCSTR text) {
  std::string out;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '[') out += "%5B";
    else if (*c == ']') out += "%5D";
    else if (*c == '%') out += "%25";
    else out += *c;
  }
  return out.c_str();
}

CString UnescapeBracketField(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the percent sign; a trailing "%5" or an unknown code such as
    // "%41" stays as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      std::string code = text.substr(i + 1, 2);
      char c = code == "5B" || code == "5b" ? '[' : code == "5D" || code == "5d" ? ']' : code == "25" ? '%' : 0;
      if (c) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out.c_str();
}
