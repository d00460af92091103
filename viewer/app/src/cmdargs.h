// The command line's arguments as both the first instance and a forwarding
// second instance read them. Internal to the application.
#pragma once

#include <afxwin.h>

#include <vector>

// The arguments of the raw command line; a whole line that names an existing
// file is one argument (a path with blanks given without quotes).
std::vector<CString> NyxCommandLineArguments(LPCSTR line);
// An existing file, or a document-management name ("::ODMA...").
bool NyxIsFileArgument(const CString& arg);
// "-name" or "/name", without regard to case.
bool NyxIsOption(const CString& arg, const char* name);
// The file in double quotes unless it begins with a quote.
CString NyxQuotedFile(const CString& file);
// The words of a VIEW of the file, the name as it stands.
std::vector<CString> NyxViewWords(const CString& file);

// A print request after its option at args[*i]: an optional "[range]", the
// file, and an optional "[range]" after it. Moves *i past what it takes;
// false when the file is not a file (a range after it is then not taken).
struct NyxPrintRequest {
  CString file;
  CString range;  // "1-" when none was given
};
bool NyxReadPrintRequest(const std::vector<CString>& args, size_t* i, NyxPrintRequest* out);
