// Folder lists as the profile stores them (XREFPATHS, XFONTPATHS): folders
// separated by ';' or ','; a folder in double quotes may hold either, with a
// doubled quote standing for one quote. Every reader of such a list goes
// through PanSplitPathList, so what the options pages write is what the
// searches find.
#pragma once

#include <string>
#include <vector>

// The folders of a stored list, in order. Empty entries are skipped, and the
// spaces around an unquoted folder are dropped.
std::vector<std::string> PanSplitPathList(const char* text);
// The stored form: each folder followed by ';', in double quotes (inner
// quotes doubled) where it holds ';' or ',' or starts with a quote.
std::string PanJoinPathList(const std::vector<std::string>& folders);
