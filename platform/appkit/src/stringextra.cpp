// Numbers as text, splitting and string-table texts.
#include <stringutils.h>

#include <cmath>
#include <cstdio>
#include <cstring>

CString CStringUtils::IntToString(int value) {
  CString s;
  s.Format("%d", value);
  return s;
}

CString CStringUtils::RealToString(double value, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 17) digits = 17;
  CString s;
  s.Format("%.*f", digits, value);
  if (s.Find('.') >= 0) {
    s.TrimRight('0');
    s.TrimRight('.');
  }
  if (s == "-0") s = "0";
  return s;
}

int CStringUtils::SplitString(LPCSTR text, LPCSTR separator, CStringArray& parts) {
  parts.RemoveAll();
  std::string t = text ? text : "";
  std::string sep = separator ? separator : "";
  if (sep.empty()) {
    parts.Add(t.c_str());
    return 1;
  }
  size_t start = 0;
  for (size_t at; (at = t.find(sep, start)) != std::string::npos; start = at + sep.size())
    parts.Add(t.substr(start, at - start).c_str());
  parts.Add(t.substr(start).c_str());
  return (int)parts.GetSize();
}

CString CStringUtils::GetString(UINT id, LPCSTR defaultText) {
  CString s;
  if (!s.LoadString(id)) s = defaultText ? defaultText : "";
  return s;
}

CString CStringUtils::LoadStringA(UINT id) {
  switch (id) {
    case 52: return "Markup";
    case 53: return "Layer";
    case 54: return "Colour";
    case 55: return "Shown";
    case 56: return "Hidden";
    default: return GetString(id);
  }
}
