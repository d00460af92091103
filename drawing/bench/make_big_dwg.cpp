// Writes a large R14 drawing for dwg13_walk_bench: the writer's blank R14
// drawing with COUNT entities added (lines, circles, arcs, points and texts
// in turn, on a grid, with double coordinates the bit stream stores in
// full), saved through the library's own editor.
//
//   make_big_dwg OUT.dwg [COUNT]   (default 1 000 000: some 60 MB)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dwg13/writer/blank.h"
#include "dwgacc.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_big_dwg OUT.dwg [COUNT]\n");
    return 2;
  }
  const long count = argc > 2 ? std::atol(argv[2]) : 1000000;
  const std::vector<uint8_t> blank = dwgacc::dwg13::blank_drawing(14);
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(blank.data(), 1, blank.size(), f) != blank.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_big_dwg: cannot write %s\n", argv[1]);
    return 1;
  }
  if (CE_LoadLibrary(nullptr, nullptr, 0) != 1) return 1;
  const int dwg = CE_Open(argv[1], CE_OPEN_EDIT);
  if (dwg <= 0) {
    std::fprintf(stderr, "make_big_dwg: cannot open %s\n", argv[1]);
    return 1;
  }
  CE_Entity base = {};
  base.linetype_scale = 1.0;
  base.extrusion = {0, 0, 1};
  uint32_t handle[2] = {};
  for (long i = 0; i < count; ++i) {
    // Coordinates off the grid's integers, so that every double is stored whole.
    const double x = double(i % 1000) * 10.0 + 0.123456789, y = double(i / 1000) * 10.0 + 0.987654321;
    CE_Entity e = base;
    e.color = int16_t(i % 7 + 1);
    switch (i % 5) {
      case 0:
        e.type = e.entity_type = CE_ENT_LINE;
        e.u.line.from = {x, y, 0};
        e.u.line.to = {x + 7.3, y + 3.1, 0};
        break;
      case 1:
        e.type = e.entity_type = CE_ENT_CIRCLE;
        e.u.arc.center = {x, y, 0};
        e.u.arc.radius_x = e.u.arc.radius_y = 2.5 + double(i % 13) / 7.0;
        break;
      case 2:
        e.type = e.entity_type = CE_ENT_ARC;
        e.u.arc.center = {x, y, 0};
        e.u.arc.radius_x = e.u.arc.radius_y = 3.1 + double(i % 11) / 9.0;
        e.u.arc.start_angle = 0.3;
        e.u.arc.end_angle = 2.9;
        break;
      case 3:
        e.type = e.entity_type = CE_ENT_POINT;
        e.u.point.point = {x, y, 1.5};
        break;
      default:
        e.type = e.entity_type = CE_ENT_TEXT;
        e.u.text.insertion = {x, y, 0};
        e.u.text.height = 1.25;
        e.u.text.width_factor = 1.0;
        std::snprintf(e.u.text.text, sizeof e.u.text.text, "T%ld", i);
        break;
    }
    if (CE_NewEntity(dwg, e, -1, handle) != 1) {
      std::fprintf(stderr, "make_big_dwg: entity %ld refused\n", i);
      return 1;
    }
  }
  if (CE_Update(dwg) != 1) {
    std::fprintf(stderr, "make_big_dwg: the save failed\n");
    return 1;
  }
  CE_Close(dwg);
  return 0;
}
