// Inside the conversion library: the format lists and the file writers.
#pragma once

#include <convcore.h>

#include <cstdint>
#include <string>
#include <vector>

namespace convcore {

// TIFF sub-format codes.
constexpr int16_t kTiffLzw = 0, kTiffNone = 1, kTiffGroup4 = 2;

// The 2D formats for a document kind (DXF only for vector documents).
std::vector<CCvtFormat> Formats2D(int documentKind);
std::vector<CCvtFormat> Formats3D();
const CCvtFormat* FindFormat(const std::vector<CCvtFormat>& list, const std::string& module);

// A rendered page: rows from the top, each pixel 0x00RRGGBB.
struct Picture {
  int width = 0, height = 0;
  const uint32_t* pixels = nullptr;
  double dpiX = 96, dpiY = 96;
};

// Writers of one picture (TIFF: one or more pages) at a colour depth of 1, 8
// (grey) or 24 bits; false when the file cannot be written.
bool WritePng(const std::string& path, const Picture& p, int depth);
bool WriteJpeg(const std::string& path, const Picture& p, int depth);
bool WriteBmp(const std::string& path, const Picture& p, int depth);
// Opens a TIFF file for pages; each AddPage writes one directory.
class TiffFile {
 public:
  TiffFile(const std::string& path, int16_t compression);
  ~TiffFile();
  bool ok() const { return m_tif != nullptr; }
  bool AddPage(const Picture& p, int depth);
  bool Close();

 private:
  void* m_tif = nullptr;
  int16_t m_compression;
};

}  // namespace convcore
