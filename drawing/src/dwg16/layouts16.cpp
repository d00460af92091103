// Layouts of R2004 and R2007 drawings and the paper-space viewports they
// show.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/library.h"
#include "baseio.h"
#include "dwg13/common.h"
#include "dwg13/tables.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

// Fills the layout records of a drawing from their objects, together with the paper-space
// viewports they show. dwg16_read_layout reads a layout's data, then its handles, and takes the
// viewports from the layout's own list or, when that is empty, from the objects its block owns.
// The block records, layers, header and object map must be loaded first, because viewports are
// found and checked against them. r.layouts and the layouts of the Dwg16State run in parallel by
// index, so both need the same size before a layout is read. dwg16_default_layouts builds a model
// and a paper layout from the header alone.
constexpr int kViewport = 34;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kCollectCapacity = 32;

// The box counts as empty when it has no size on the three axes together, so a flat drawing with z
// from 0 to 0 but some width keeps its extents.
bool empty_extents(const CE_Point& a, const CE_Point& b) {
  return std::fabs(b.x - a.x) < 1e-10 && std::fabs(b.y - a.y) < 1e-10 && std::fabs(b.z - a.z) < 1e-10;
}

// Stores min and max pairwise by axis: x from 0 to 10 and y from 0 to 5 give 0, 10, 0, 5 and then
// the z pair. The array is shared by the layouts, so the last call wins.
void set_layout_extents(Dwg16State& s, const LayoutRecord& l) {
  const double e[6] = {l.extmin.x, l.extmax.x, l.extmin.y, l.extmax.y, l.extmin.z, l.extmax.z};
  std::memcpy(s.layout_extents, e, sizeof(e));
}

void make_model(LayoutExtra& x) {
  x.is_model = 1;
  x.viewports.clear();
}

// The block record (ordinary or space block) of the handle, or null.
const BlockRecord* find_any_block(const Dwg13Reader& r, Handle64 h) {
  if (null_handle(h)) return nullptr;
  for (const BlockRecord& b : r.blocks.records)
    if (same_handle(b.handle, h)) return &b;
  return nullptr;
}

int read_layout_viewport(Dwg13Reader& r, LayoutViewport& v, Handle64 handle, int position) {
  Object16 o;
  if (!open_object16(r, handle, kViewport, o)) return 0;
  v.handle = handle;
  v.number = static_cast<int16_t>(position + 1);
  BitCursor& c = o.c();
  if (c.read_bit()) {
    const int32_t size = c.read_raw_long();
    // The size is in bytes, like end and offset, while skip takes bits; a length larger than the
    // object is refused before the cursor moves.
    if (size < 0 || size > o.end - o.offset) return 0;
    c.skip(size * 8);
  }
  EntityMode mode;
  dwg15_read_entity_mode(c, mode);
  dwg15_read_common_entity_data(r, c, mode);
  v.colour = r.ent().colour;
  const CE_Point centre = c.read_3bd();
  v.center[0] = centre.x;
  v.center[1] = centre.y;
  v.center[2] = centre.z;
  v.width = c.read_bitdouble();
  v.height = c.read_bitdouble();
  for (double& x : v.view_target) x = c.read_bitdouble();
  for (double& x : v.view_direction) x = c.read_bitdouble();
  v.twist = c.read_bitdouble();
  // Brings a negative twist into the positive range: -1.5708 becomes about 4.7124. The cap of 1000
  // turns ends the loop for a damaged value too large for the additions to change.
  for (int i = 0; v.twist < 0 && i < 1000; ++i) v.twist += kTwoPi;
  v.view_height = c.read_bitdouble();
  c.read_bitdouble();  // lens length
  v.front_clip = c.read_bitdouble();
  v.back_clip = c.read_bitdouble();
  c.read_bitdouble();  // snap angle
  v.view_center[0] = c.read_raw_double();
  v.view_center[1] = c.read_raw_double();
  for (int i = 0; i < 6; ++i) c.read_raw_double();
  c.read_bitshort();
  if (o.r2007) c.read_bitshort();
  const int32_t frozen = c.read_bitshort();
  v.status = c.read_bitlong();
  v.on = (v.status & 0x20000) ? 0 : 1;
  if (!o.r2007) c.read_text(nullptr, 0);
  c.read_raw_char();
  c.skip(2);
  for (int i = 0; i < 10; ++i) c.read_bitdouble();
  c.read_bitshort();
  if (!c.ok()) return 0;
  // The data must have been read without error before the cursor jumps to the handles; the layer
  // index is known after the common entity handles are decoded.
  o.to_handles();
  dwg15_read_common_entity_handles(r, c, mode);
  v.layer_index = r.ent().layer_index;
  if (frozen < 0 || frozen >= r.layers.count) return 0;
  // Inserting at the front reverses the file's order: handles A, B, C end up as C, B, A.
  for (int32_t i = 0; i < frozen && c.ok(); ++i)
    v.frozen_layers.insert(v.frozen_layers.begin(), c.read_handle());
  v.clip_boundary = c.read_handle();
  return c.ok() ? 1 : 0;
}

int read_layout_viewports(Dwg13Reader& r, int index, const std::vector<Handle64>& handles) {
  const LayoutRecord& l = r.layouts.records[static_cast<size_t>(index)];
  LayoutExtra& x = state16(r).layouts[static_cast<size_t>(index)];
  const BlockRecord* block = find_any_block(r, l.paper_space_block);
  if (!block) return 0;
  if (PanStricmp(block->name, "*MODEL_SPACE") == 0) {
    make_model(x);
    return handles.empty() ? 1 : 0;
  }
  // MAXACTVP limits how many viewports are kept: 5 handles with a limit of 3 give 3 records, and a
  // negative limit gives none.
  const size_t count = std::min<size_t>(handles.size(), static_cast<size_t>(std::max<int16_t>(r.header.maxactvp, 0)));
  x.is_model = 0;
  x.viewports.assign(count, LayoutViewport{});
  // A viewport that cannot be read keeps what was read of it.
  for (size_t i = 0; i < count; ++i) read_layout_viewport(r, x.viewports[i], handles[i], static_cast<int>(i));
  return 1;
}

// The viewports that the layout's block owns (at most capacity).
int collect_layout_viewports(Dwg13Reader& r, int index, std::vector<Handle64>& handles, size_t capacity) {
  const LayoutRecord& l = r.layouts.records[static_cast<size_t>(index)];
  const BlockRecord* block = find_any_block(r, l.paper_space_block);
  if (!block) return 0;
  if (PanStricmp(block->name, "*MODEL_SPACE") == 0) {
    make_model(state16(r).layouts[static_cast<size_t>(index)]);
    return 1;
  }
  if (block->owned.empty()) return 0;
  for (const Handle64& h : block->owned) {
    if (handles.size() >= capacity) break;
    const int64_t offset = r.object_map.lookup(h);
    // An owned handle without an object is passed over. For the others the object header is enough
    // to pick out viewports; their contents are read later by read_layout_viewport.
    if (offset <= 0) continue;
    int64_t at = offset, remaining = 0;
    int bit = 0;
    ObjectHeader head;
    if (dwg16_read_object_header(r, at, head, remaining, bit, nullptr) && head.object_type == kViewport)
      handles.push_back(head.object_handle);
  }
  return 1;
}

}  // namespace

void dwg16_read_plot_texts(Object16& o, LayoutRecord& l) {
  if (!o.r2007) return;
  BitCursor& c = o.c();
  c.read_text(l.page_setup, kNameSize);
  c.read_text(l.printer, kNameSize);
  c.read_text(l.paper_size, kNameSize);
  c.read_text(l.style_sheet, kNameSize);
}

int dwg16_read_layout(Dwg13Reader& r, int index) {
  Dwg16State& s = state16(r);
  LayoutRecord& l = r.layouts.records[static_cast<size_t>(index)];
  LayoutExtra& x = s.layouts[static_cast<size_t>(index)];
  Object16 o;
  if (!open_object16(r, r.object_map.lookup(l.handle), -1, o)) return 0;
  const int type = o.head.object_type;
  // A layout has either the fixed type 82 or the number the classes section gave it; a class
  // number of 0 matches nothing.
  if (type != 82 && !(r.classes.layout && type == r.classes.layout)) return 0;
  BitCursor& c = o.c();
  const int32_t reactors = c.read_bitlong();
  const bool xdic = c.read_bit() == 0;
  read_plot_settings(c, l, true, !o.r2007);
  if (!o.r2007) c.read_text(l.layout_name, kNameSize);
  read_layout_settings(c, l);
  const int32_t viewports = c.read_bitshort();
  // R2007 keeps the texts behind the data, in field order, so the plot texts have to be read
  // before the layout name. R2004 has read its name between the plot settings and the layout
  // settings.
  if (o.r2007) {
    dwg16_read_plot_texts(o, l);
    c.read_text(l.layout_name, kNameSize);
    o.end_strings();
  }
  if (!c.ok() || reactors < 0) return 0;
  // Empty extents fall back to those of the header: tab 0 takes model space, other tabs take paper
  // space.
  if (empty_extents(l.extmin, l.extmax)) {
    const bool paper = l.tab_order != 0;
    l.extmin = paper ? r.header.pextmin : r.header.extmin;
    l.extmax = paper ? r.header.pextmax : r.header.extmax;
  }
  set_layout_extents(s, l);

  read_object_prefix_handles(o, reactors, xdic);
  c.read_handle();  // plot view
  if (o.r2007) c.read_handle();
  l.paper_space_block = c.read_handle();
  l.last_active_viewport = c.read_handle();
  c.read_handle();
  c.read_handle();
  std::vector<Handle64> handles;
  for (int32_t i = 0; i < viewports && c.ok(); ++i) handles.push_back(c.read_handle());
  if (!c.ok()) return 0;

  x.viewports.clear();
  if (viewports > 0) {
    // With a list in the file, its handles are used as they stand. Without one, the last active
    // viewport must be set and lie below the handle seed before the block's objects are searched,
    // and finding no viewport there is no error.
    if (!read_layout_viewports(r, index, handles)) return 0;
  } else if (!null_handle(l.last_active_viewport) &&
             handle_value(l.last_active_viewport) < handle_value(r.header.handle_seed)) {
    if (!collect_layout_viewports(r, index, handles, kCollectCapacity)) return 0;
    if (!handles.empty() && !read_layout_viewports(r, index, handles)) return 0;
  }
  if ((PanStricmp(l.layout_name, "MODEL") == 0 || PanStricmp(l.layout_name, "Default") == 0) &&
      l.tab_order == 0)
    make_model(x);
  return 1;
}

int dwg16_default_layouts(Dwg13Reader& r) {
  Dwg16State& s = state16(r);
  // The caller has to allocate the two records beforehand; this function overwrites them but does
  // not add any.
  if (r.layouts.records.size() < 2) return 0;
  s.layouts.assign(r.layouts.records.size(), LayoutExtra{});
  const DrawingHeader& h = r.header;
  struct Default {
    const char* name;
    int16_t tab;
    int32_t model;
    CE_Point min, max;
  } defaults[2] = {{"Model", 0, 1, h.extmin, h.extmax}, {"Layout1", 1, 0, h.pextmin, h.pextmax}};
  for (int i = 0; i < 2; ++i) {
    Default& d = defaults[i];
    // Header extents still at 1e20 and -1e20 on the three axes hold no geometry, so a box from
    // -100 to 100 takes their place.
    if (d.min.x == 1e20 && d.min.y == 1e20 && d.min.z == 1e20) d.min = {-100, -100, -100};
    if (d.max.x == -1e20 && d.max.y == -1e20 && d.max.z == -1e20) d.max = {100, 100, 100};
    LayoutRecord& l = r.layouts.records[static_cast<size_t>(i)];
    l = LayoutRecord{};
    ce_copy_text(l.name, d.name);
    ce_copy_text(l.layout_name, d.name);
    l.tab_order = d.tab;
    l.extmin = d.min;
    l.extmax = d.max;
    s.layouts[static_cast<size_t>(i)].is_model = d.model;
  }
  set_layout_extents(s, r.layouts.records[h.tilemode ? 0 : 1]);
  r.layouts.decoded = 2;
  r.layouts.count = 2;
  return 1;
}

}  // namespace dwgacc::dwg13
