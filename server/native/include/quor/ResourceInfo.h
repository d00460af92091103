// A resource the engine wants, as it travels to Java and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewcore/mbstring.h"

struct CResolvedFile {
  std::u16string strResolvedPath;
  uint32_t nLastModified = 0;  // low 32 bits of the Java long
  uint32_t nSize = 0;
  std::u16string strServerResolvedPath;
  uint8_t bSelected = 0;
  uint8_t bExcluded = 0;
};

struct CResourceInfo {
  std::vector<CResolvedFile> ResolvedFiles;
  std::u16string strStringID;
  std::u16string strName;
  std::u16string strSearchPaths;
  std::u16string strRegExPattern;
  MBString strMagicString;
  std::u16string strIdentifier;
  int32_t nMaxResults = 0;
  int32_t nType = 0;
};
