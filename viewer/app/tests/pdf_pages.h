// PDF files read back with poppler's tools: page count, text, and a page as
// a picture (pdftoppm's PPM), for tests of what the viewer printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nyxtest {

// A picture of a PDF page.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned char At(int x, int y, int c) const { return rgb[((size_t)y * width + x) * 3 + c]; }
  bool Reddish(int x, int y) const {
    return At(x, y, 0) > 150 && At(x, y, 0) - At(x, y, 1) > 60 && At(x, y, 0) - At(x, y, 2) > 60;
  }
  bool Bluish(int x, int y) const { return At(x, y, 2) > 150 && At(x, y, 0) < 110 && At(x, y, 1) < 110; }
  bool Inked(int x, int y) const { return At(x, y, 0) < 200 || At(x, y, 1) < 200 || At(x, y, 2) < 200; }
  // Inked pixels of the rows from first (included) to last (excluded);
  // every row by default.
  int InkedCount(int first = 0, int last = -1) const {
    int n = 0;
    for (int y = first; y < (last < 0 ? height : last); ++y)
      for (int x = 0; x < width; ++x) n += Inked(x, y);
    return n;
  }
};

// The output of a tool; 127 when it is not installed.
inline int RunTool(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return 127;
  char line[512];
  while (fgets(line, sizeof line, pipe)) out += line;
  return WEXITSTATUS(pclose(pipe));
}

inline bool HavePoppler() {
  std::string out;
  return RunTool("pdftoppm -v", out) != 127 && RunTool("pdftotext -v", out) != 127;
}

// The page count pdfinfo reads; -1 when it reads no PDF.
inline int PdfPageCount(const std::filesystem::path& pdf) {
  std::string out;
  if (RunTool("pdfinfo \"" + pdf.string() + "\"", out) != 0) return -1;
  size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// The text of every page, laid out.
inline std::string PdfText(const std::filesystem::path& pdf) {
  std::string out;
  if (RunTool("pdftotext -layout \"" + pdf.string() + "\" -", out) == 127) return "<no pdftotext>";
  return out;
}

// One page at a resolution, through a PPM file at base; an empty picture
// when pdftoppm cannot draw it.
inline Picture PdfPage(const std::filesystem::path& pdf, int page, double dpi, const std::filesystem::path& base) {
  std::string out;
  char command[1024];
  std::snprintf(command, sizeof command, "pdftoppm -r %g -f %d -l %d -singlefile \"%s\" \"%s\"", dpi, page, page,
                pdf.string().c_str(), base.string().c_str());
  Picture p;
  if (RunTool(command, out) != 0) return p;
  std::ifstream in(base.string() + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  p.rgb.resize((size_t)p.width * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), (std::streamsize)p.rgb.size());
  if (magic != "P6" || !in) p = Picture{};
  return p;
}

}  // namespace nyxtest
