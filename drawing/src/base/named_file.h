// The search for files that a drawing names (external references, fonts).
//
// A name stored in a drawing is outside input: it is looked for only in the
// drawing's own folder and in the configured search folders, never in the
// working folder or at an absolute path the drawing gives. A relative name is
// tried below each folder as it stands when it does not climb out of it
// (no ".." part); then its bare file name is tried.
#pragma once

#include <string>
#include <vector>

namespace dwgacc {

// The folders of a stored search-path text (XREFPATHS: ';' or ',' between
// folders, quoted folders), blanks around each trimmed.
std::vector<std::string> ce_split_search_paths(const std::string& text);

// Looks for the stored name with each of the extensions in turn (an empty
// extension keeps the name's own) in the folder of drawing_path and then in
// each of folders. True and the absolute path of the first existing file in
// found; false leaves found empty.
bool ce_find_named_file(const std::string& stored, const std::vector<std::string>& extensions,
                        const std::string& drawing_path, const std::vector<std::string>& folders,
                        std::string* found);

}  // namespace dwgacc
