// What the drawing aids read from DXF beyond the table entries and entity
// records: linetype elements and hatch pattern lines and boundaries.
#include <cmath>
#include <cstring>

#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

constexpr double kToRadians = 0.0174532925199433;

}  // namespace

void dxf_linetype_element_group(const DxfGroup& g, CE_LinetypeElement* element) {
  if (!element) return;
  switch (g.code) {
    case 74:
      element->flags = g.integer & 1;
      element->kind = g.integer & 2 ? CE_LTYPE_TEXT : g.integer & 4 ? CE_LTYPE_SHAPE : CE_LTYPE_PLAIN;
      break;
    case 75: element->shape = g.integer; break;
    case 46: element->scale = std::isfinite(g.real) ? g.real : 1; break;
    case 50: element->rotation = std::isfinite(g.real) ? g.real * kToRadians : 0; break;
    case 44: element->offset_x = std::isfinite(g.real) ? g.real : 0; break;
    case 45: element->offset_y = std::isfinite(g.real) ? g.real : 0; break;
    case 9: ce_copy_text(element->text, sizeof element->text, g.text); break;
    default: break;
  }
}

}  // namespace dwgacc
