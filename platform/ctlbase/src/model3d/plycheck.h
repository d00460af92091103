// The structure check of a PLY file that runs before the import library
// reads it: header, element data and the vertex indices of faces.
#pragma once

#include <string>

namespace ctlbase::model3d {

// True when the file is a PLY file whose header is well formed, whose body
// holds exactly the elements the header declares (text: one element a line,
// each value a number of its type; binary: every value inside the file), and
// whose faces and strips name only vertices that exist. Otherwise false with
// `why` saying what is wrong, in a few words.
bool CheckPly(const std::string& path, std::string& why);

}  // namespace ctlbase::model3d
