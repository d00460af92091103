// Inside the conversion library: the format lists and the file writers.
#pragma once

#include <cstdio>

#include <convcore.h>
#include <ctlbase/pantext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace convcore {

// TIFF sub-format codes.
constexpr int16_t kTiffLzw = 0, kTiffNone = 1, kTiffGroup4 = 2;

// The 2D formats; DXF only when the document's entities can be written as
// a drawing.
std::vector<CCvtFormat> Formats2D(bool dxf);
std::vector<CCvtFormat> Formats3D();
// The format of the list that a format name (any name of
// CvtModuleOfFormatName) stands for; null when the list has none.
const CCvtFormat* FindFormat(const std::vector<CCvtFormat>& list, const std::string& module);

// The engine's converter of a kind (PAN_CONVERT_*); null when the engine
// hands out none: it reports an error or leaves the answer unwritten, as a
// window of another process does (a converter is code of its own process).
PAN_CONVERTPROC EngineConverter(HWND engine, int kind);

// A rendered page: rows from the top, each pixel 0x00RRGGBB.
struct Picture {
  int width = 0, height = 0;
  const uint32_t* pixels = nullptr;
  double dpiX = 96, dpiY = 96;
};

// Writers of one picture (TIFF: one or more pages) at a colour depth of 1, 8
// (grey) or 24 bits, into a stream opened for writing (which stays open);
// false when the file cannot be written.
bool WritePng(FILE* f, const Picture& p, int depth);
bool WriteJpeg(FILE* f, const Picture& p, int depth);
bool WriteBmp(FILE* f, const Picture& p, int depth);
// A TIFF file for pages on a descriptor opened for writing (kept open by its
// owner); each AddPage writes one directory.
class TiffFile {
 public:
  TiffFile(int fd, const std::string& name, int16_t compression);
  ~TiffFile();
  bool ok() const { return m_tif != nullptr; }
  bool AddPage(const Picture& p, int depth);
  bool Close();

 private:
  void* m_tif = nullptr;
  int16_t m_compression;
};

}  // namespace convcore
