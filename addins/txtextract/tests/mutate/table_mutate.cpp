// Mutation driver of table documents and their text extraction: damaged
// copies of CSV files made here (separators, quotes and line breaks put in,
// lines repeated, fields made long, besides the byte-level damage) opened in
// an engine window, painted whole and zoomed, searched and sorted, and their
// text extracted.
#include <cstdio>
#include <string>
#include <vector>

#include <wingdi.h>

#include <txtextract/txtextract.h>

#include "ctlbase.h"
#include "ctlbase/pantext.h"
#include "mutation.h"

namespace {

std::vector<std::string> Seeds() {
  std::string numbers;
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 6; ++c) numbers += std::to_string(r * 7 % 13 + c) + (c < 5 ? "," : "\n");
  return {
      "id,name,price\n1,bolt,0.25\n2,nut,0.10\n3,washer,0.05\n",
      "\"a, b\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",x\r\nlast,\r\n",
      "\xEF\xBB\xBFh\none,two,three,four\n\n,,x\nonly\n",
      numbers,
      "caf\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC,\"\xF0\x9F\x98\x80\"\nM\xC3\xBCller,\"line\r\nbreak\",end\n",
  };
}

// Damage by the format's lines and fields: runs of separators, line breaks
// or characters put in, or a line repeated up to twenty thousand times.
std::string TableMutant(const std::string& seed, std::mt19937& rng) {
  std::string b = seed;
  for (int k = 0, edits = 1 + int(rng() % 3); k < edits; ++k) {
    const size_t at = rng() % (b.size() + 1);
    const size_t count = rng() % 8 == 0 ? 1 + rng() % 20000 : 1 + rng() % 16;
    switch (rng() % 4) {
      case 0: b.insert(at, count, ','); break;
      case 1: b.insert(at, count, '\n'); break;
      case 2: b.insert(at, count * 16, 'W'); break;
      case 3: {
        size_t start = at, end = at;
        while (start > 0 && b[start - 1] != '\n') --start;
        while (end < b.size() && b[end] != '\n') ++end;
        if (end < b.size()) ++end;
        const std::string line = b.substr(start, end - start);
        if (line.empty()) break;
        std::string run;
        for (size_t i = 0; i < count && run.size() < (1u << 19); ++i) run += line;
        b.insert(end, run);
        break;
      }
    }
  }
  return b;
}

// Opens, paints, searches and sorts the table in an engine window, then
// extracts its text.
void ReadTable(const std::string& path) {
  if (!PAN_LoadControls("nyxmutate.ini", "NYXMUTATE")) return;
  PAN_CtlRect r{0, 0, 400, 300};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str()));
  if (h && PAN_GetCtlErrorCode() == 0) {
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
  if (h) DestroyWindow(h);
  PAN_FreeControls();
  if (InitTxtExtract() == 1) {
    const std::string text = path + ".txt";
    TxtExtract(path.c_str(), text.c_str(), nullptr);
    std::remove(text.c_str());
    TermTxtExtract();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<nyxmutate::Format> formats = {
      {"csv", ".csv", Seeds(), {",", "\n", "\r\n", "\"", "\"\"", ",\"", "\",", "\xEF\xBB\xBF", "\xC3", "\t"},
       ReadTable, TableMutant},
  };
  return nyxmutate::Run(argc, argv, formats);
}
