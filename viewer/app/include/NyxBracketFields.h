#pragma once
// Fields stored in a profile value as "[a][b][c]": brackets and the escape
// character itself never stand bare in a field, so "[", "]" and "%" are
// written %5B, %5D and %25 and read back whole. A field written before
// escaping existed reads unchanged.
#include <afxwin.h>

#include <string>

CString EscapeBracketField(LPCSTR text);
CString UnescapeBracketField(const std::string& text);
