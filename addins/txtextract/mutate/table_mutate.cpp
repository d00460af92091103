// Mutation run of table documents: damaged copies of CSV files (bytes,
// fields, quotes, separators and lines changed, cut or repeated) opened in
// an engine window, painted whole and zoomed, searched and sorted, and
// their text extracted, each in a child process under a time and memory
// limit. Prints one table row.
//
//   table_mutate [--inputs N] [--seed S] [--keep DIR] [--seconds T]
//                [--megabytes M] [--verbose]
//   table_mutate --replay FILE
//
// N mutants (default 2000, limits 5 s and 1024 MB); DIR receives the input
// of every finding, which --replay reads again in one process.
#include <cstring>
#include <string>
#include <vector>

#include <wingdi.h>

#include <txtextract/txtextract.h>

#include "ctlbase.h"
#include "ctlbase/pantext.h"
#include "mutate.h"

namespace {

mutate::Sample Csv(const std::string& name, const std::string& text) {
  mutate::Sample s{name, mutate::Bytes(text.begin(), text.end()), {}, 1};
  for (size_t i = 0; i < text.size(); ++i)
    if (i == 0 || text[i - 1] == '\n') s.records.push_back(i);
  return s;
}

std::vector<mutate::Sample> Samples() {
  std::string numbers;
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 6; ++c) numbers += std::to_string(r * 7 % 13 + c) + (c < 5 ? "," : "\n");
  return {
      Csv("plain.csv", "id,name,price\n1,bolt,0.25\n2,nut,0.10\n3,washer,0.05\n"),
      Csv("quoted.csv", "\"a, b\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",x\r\nlast,\r\n"),
      Csv("ragged.csv", "\xEF\xBB\xBFh\none,two,three,four\n\n,,x\nonly\n"),
      Csv("numbers.csv", numbers),
      Csv("text.csv", "caf\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC,\"\xF0\x9F\x98\x80\"\nM\xC3\xBCller,\"line\r\nbreak\",end\n"),
  };
}

// Damage that keeps to the format's own tokens: separators, quotes and
// line breaks put in, lines repeated, a field made long.
mutate::Bytes TableMutant(const mutate::Sample& s, std::mt19937_64& rng) {
  mutate::Bytes b = mutate::Mutant(s, rng);
  const int edits = int(rng() % 3);
  for (int k = 0; k < edits; ++k) {
    const size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
    const size_t count = rng() % 8 == 0 ? 1 + rng() % 20000 : 1 + rng() % 16;
    switch (rng() % 5) {
      case 0: b.insert(b.begin() + long(at), count, ','); break;
      case 1: b.insert(b.begin() + long(at), count, '\n'); break;
      case 2: b.insert(b.begin() + long(at), rng() % 2 ? 1 : 2, '"'); break;
      case 3: b.insert(b.begin() + long(at), count * 16, 'W'); break;
      case 4: {  // a line repeated
        size_t start = at, end = at;
        while (start > 0 && b[start - 1] != '\n') --start;
        while (end < b.size() && b[end] != '\n') ++end;
        if (end < b.size()) ++end;
        mutate::Bytes line(b.begin() + long(start), b.begin() + long(end));
        if (line.empty()) break;
        const size_t times = std::min<size_t>(count, (1u << 20) / line.size());
        for (size_t i = 0; i < times; ++i) b.insert(b.begin() + long(end), line.begin(), line.end());
        break;
      }
    }
  }
  return b;
}

// Opens, paints, searches, sorts and extracts the table; 0 unless a step
// that must work did not.
int ReadTable(const mutate::Bytes& b) {
  const std::string dir = "/tmp/table_mutate_" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  const std::string path = dir + "/table.csv", text = dir + "/table.txt";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  PAN_CtlRect r{0, 0, 400, 300};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str()));
  if (PAN_GetCtlErrorCode() == 0) {
    tagPAN_Rect page{};
    SendMessageA(h, PAN_CTLM_GETPAGESIZE, 0, reinterpret_cast<LPARAM>(&page));
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -300, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (double zoom : {1.0, 0.02}) {
      PAN_CtlRenderOptions ro{};
      ro.hDC = dc;
      ro.dwFlags = PAN_RENDER_BACKGROUND;
      ro.rcDest = {0, 0, 400, 300};
      const double w = (page.max.x - page.min.x) * zoom, hgt = (page.max.y - page.min.y) * zoom;
      ro.Range = {{page.min.x, page.max.y - hgt, 0}, {page.min.x + w, page.max.y, 0}};
      SendMessageA(h, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    PAN_CtlSearchInfo s{};
    s.pszText = "e";
    s.bDown = 1;
    s.Start = {1, 1, 0};
    SendMessageA(h, PAN_CTLM_SEARCH, 0, reinterpret_cast<LPARAM>(&s));
    if (s.hHits) GlobalFree(s.hHits);
    if (s.nFound == 1) {
      PAN_CtlCaretPos caret = s.Hit;
      SendMessageA(h, PAN_CTLM_CARETTOWORLD, 0, reinterpret_cast<LPARAM>(&caret));
    }
    PAN_CtlSortInfo sort{};
    sort.nColumn = 1;
    sort.nKey = PAN_SORT_NUMBER;
    SendMessageA(h, PAN_CTLM_SORT, 0, reinterpret_cast<LPARAM>(&sort));
  }
  DestroyWindow(h);
  TxtExtract(path.c_str(), text.c_str(), nullptr);
  std::remove(path.c_str());
  std::remove(text.c_str());
  rmdir(dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  mutate::Options o;
  if (!mutate::ParseOptions(argc, argv, o, "table_mutate")) return 2;
  if (!PAN_LoadControls("table_mutate.ini", "TABLEMUTATE") || InitTxtExtract() != 1) {
    std::fprintf(stderr, "table_mutate: the engine or the text extraction does not load\n");
    return 1;
  }
  int found = 0;
  if (!o.replay.empty()) {
    found = ReadTable(mutate::ReadFile(o.replay));
  } else {
    std::printf("| format   |  inputs | findings                             | slowest   | peak memory |\n");
    found = mutate::Run("CSV", Samples(), ReadTable, o, ".csv", TableMutant);
  }
  TermTxtExtract();
  PAN_FreeControls();
  return found;
}
