// Version information of installed program files, read from the version
// note each of our deliverables carries (ELF note owner "Nyx", type 1:
// the file version and the build date as two zero-ended texts), without
// loading the file.
#pragma once

#include <win32/types.h>

#include <string>
#include <vector>

class CDllUtil {
 public:
  enum Field { FVI_FILENAME = 0, FVI_FILEVERSION = 1, FVI_BUILDDATE = 2, FVI_FULLPATH = 3 };

  // For every file of the list (a name whose file part holds "*" or "?"
  // stands for every matching file of its folder, in name order) that
  // exists, appends one text per asked field, in the fields' order. A file
  // without a readable note gives empty version and date. False when the
  // list or the fields are empty or a field is unknown (out stays as it was).
  static BOOL GetDllFileVersionInfo(const std::vector<std::string>& files, const std::vector<int>& fields,
                                    std::vector<std::string>& out);

  // The version and build date of one file's note; false when the file
  // cannot be read or carries no note.
  static bool ReadVersionNote(const std::string& path, std::string& version, std::string& date);
};
