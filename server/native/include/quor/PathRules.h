// Where a path leads, for the rules of what the server reads and writes.
#pragma once

#include <filesystem>

// True when path names a file inside folder (a canonical folder), after
// resolving "..", the links of the part that exists and relative forms.
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& path);
