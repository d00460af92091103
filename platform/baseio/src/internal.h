// Helpers shared by the sources of the base I/O library.
#pragma once

#include <string>
#include <string_view>

namespace baseio {

// The path as written when a file or folder of that name exists, else with
// every '\' turned into '/'; "" for null.
std::string localPath(const char* path);

// Copies text into out of size bytes, cut to fit and terminated.
void copyCut(char* out, int size, std::string_view text);

// Reports a text to the installed handler (kind 0 error, 1 trace).
void report(int kind, const std::string& text);

}  // namespace baseio
