// The header-variable store and the table entries of an opened drawing.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "baseio.h"
#include "dwg13/file.h"
#include "shx/shx_fonts.h"

namespace dwgacc::dwg13 {
namespace {

// The declared count is limited to the records actually held, and a negative one becomes 0: a
// count of 12 with 10 records gives 10. The loops below depend on this, since at() does not check
// its index.
template <class Record>
int32_t table_count(const RecordTable<Record>& t) {
  return std::clamp<int32_t>(t.count, 0, static_cast<int32_t>(t.records.size()));
}

// The index must lie from 0 below table_count of the same table.
template <class Record>
const Record& at(const RecordTable<Record>& t, int32_t i) {
  return t.records[static_cast<size_t>(i)];
}

// Zeroing the whole entry gives every field that a caller leaves out a defined value: null
// pointers, empty texts, zero numbers. The name is written through u.named for all kinds, which
// relies on it lying at the same place in each kind's struct.
CE_TableEntry blank(int kind, const char* name) {
  CE_TableEntry e;
  std::memset(&e, 0, sizeof(e));
  e.kind = kind;
  ce_copy_text(e.u.named.name, name);
  return e;
}

// Reads three consecutive doubles, so v must point at an array of at least that many.
CE_Point point_of(const double* v) { return {v[0], v[1], v[2]}; }

// A font file of a text style as the font search finds it, else as stored.
std::string resolved_font(const Dwg13Reader& r, const std::string& name) {
  // An empty name is returned without a search. Otherwise the drawing's own path is handed to the
  // search along with the font name.
  std::string found;
  if (name.empty() || !shx_find_font_file(r.path.c_str(), name.c_str(), &found)) return name;
  return found;
}

// The view matrix of a view's direction and twist, and its target in that frame.
template <class Record>
CE_Point view_frame(const Record& v, hmatrix& m) {
  // The matrix is also a result: fill_view copies it into its entry, while fill_vport uses just
  // the returned point.
  create_vmatrix(&m, v.direction[0], v.direction[1], v.direction[2], v.twist);
  CE_Point t = point_of(v.target);
  mult_hmatrix_p(&m, &t.x, &t.y, &t.z);
  return t;
}

// One byte per layer (at least one): 1, and 0 for a layer that is off.
uint8_t* layer_visibility(const Dwg13Reader& r, TableDescriptor& table, int32_t& count) {
  // The count goes back through the reference and matches the bytes made, so a drawing without
  // layers yields one visible layer.
  count = std::max(table_count(r.layers), 1);
  // The memory comes from the table descriptor and the entry merely points at it, so the bytes
  // must not be freed through the entry.
  uint8_t* bytes = table.own(static_cast<size_t>(count));
  std::memset(bytes, 1, static_cast<size_t>(count));
  // A layer that is off is recognised by its negative colour.
  for (int32_t i = 0; i < table_count(r.layers); ++i)
    if (at(r.layers, i).colour < 0) bytes[i] = 0;
  return bytes;
}

// The dash pattern of a linetype, with the shapes and texts of its dashes.
LinetypePattern linetype_pattern(const Dwg13Reader& r, const LtypeRecord& l) {
  LinetypePattern p;
  p.alignment = l.alignment == 'A' ? 'A' : 0;
  // Stops at kMaxDashes even if the record claims more dashes.
  for (int i = 0; i < l.dash_count && i < kMaxDashes; ++i) {
    CE_LinetypeElement* e = p.add(l.dash_length[i]);
    const DashRecord* d = l.dashes[static_cast<size_t>(i)].get();
    // A dash without a record of its own keeps just its length, as a plain dash or gap.
    if (!e || !d) continue;
    e->flags = d->shape_flags & (CE_LTYPE_ABSOLUTE | CE_LTYPE_UPRIGHT);
    // The text bit is tested before the shape bit, so flags with both set, such as 6, give a text.
    e->kind = d->shape_flags & 2 ? CE_LTYPE_TEXT : d->shape_flags & 4 ? CE_LTYPE_SHAPE : CE_LTYPE_PLAIN;
    e->shape = d->shape_code;
    e->style = find_style_by_handle(r, d->style);
    // Infinite and NaN values are replaced by neutral ones: a scale of 1 here, and 0 for the
    // rotation and offsets below.
    e->scale = std::isfinite(d->scale) ? d->scale : 1;
    e->rotation = std::isfinite(d->rotation) ? d->rotation : 0;
    e->offset_x = std::isfinite(d->x_offset) ? d->x_offset : 0;
    e->offset_y = std::isfinite(d->y_offset) ? d->y_offset : 0;
    ce_copy_text(e->text, sizeof e->text, d->text);
  }
  // Comes after the last add, with the pattern length the record stores.
  p.finish(l.pattern_length);
  return p;
}

// The linetype of a layer as a linetype index: 0 for BYLAYER, BYBLOCK and
// linetypes that are not in the table.
int32_t layer_ltype_index(const Dwg13Reader& r, const LayerRecord& layer) {
  const int i = find_ltype_by_handle(r, layer.ltype);
  return i >= 0 && i < table_count(r.ltypes) ? i : 0;
}

// The window is a box around the view centre shifted by the target in the view's frame. With the
// target at the origin, centre (5, 5), width 20 and height 10, it spans x -5 to 15, y 0 to 10 and
// z -5 to 5; the depth is taken from the height.
void fill_view(const Dwg13Reader& r, TableDescriptor& table, CE_TableEntry& e,
               const ViewRecord& v) {
  CE_TeView& out = e.u.view;
  out.flags = v.flags;
  hmatrix m;
  const CE_Point t = view_frame(v, m);
  out.window[0] = v.center_x + t.x - v.width / 2;
  out.window[1] = v.center_y + t.y - v.height / 2;
  out.window[2] = t.z - v.height / 2;
  out.window[3] = v.center_x + t.x + v.width / 2;
  out.window[4] = v.center_y + t.y + v.height / 2;
  out.window[5] = t.z + v.height / 2;
  std::memcpy(out.matrix, m.m, sizeof(out.matrix));
  out.front_clip = v.front_clip;
  out.back_clip = v.back_clip;
  out.lens_length = v.lens_length;
  out.view_mode = v.view_mode;
  // Also sets layer_count, which is passed by reference.
  out.layer_visible = layer_visibility(r, table, out.layer_count);
  out.center_x = v.center_x;
  out.center_y = v.center_y;
}

// Works like fill_view, except that the window is flat: both corners lie at the target's depth.
void fill_vport(const Dwg13Reader& r, TableDescriptor& table, CE_TableEntry& e,
                const VportRecord& v) {
  CE_TeVport& out = e.u.vport;
  out.flags = v.flags;
  out.lower_left[0] = v.lower_left[0];
  out.lower_left[1] = v.lower_left[1];
  out.upper_right[0] = v.upper_right[0];
  out.upper_right[1] = v.upper_right[1];
  // Guards the division. With height 0 the aspect is 1, and as it is multiplied by the height
  // again below, the window shrinks to a point.
  const double aspect = v.height == 0 ? 1.0 : v.width / v.height;
  hmatrix m;
  const CE_Point t = view_frame(v, m);
  out.window[0] = v.center_x + t.x - aspect * v.height / 2;
  out.window[1] = v.center_y + t.y - v.height / 2;
  out.window[2] = t.z;
  out.window[3] = v.center_x + t.x + aspect * v.height / 2;
  out.window[4] = v.center_y + t.y + v.height / 2;
  out.window[5] = t.z;
  out.direction = point_of(v.direction);
  out.target = point_of(v.target);
  out.twist = v.twist;
  out.front_clip = v.front_clip;
  out.back_clip = v.back_clip;
  out.lens_length = v.lens_length;
  out.view_mode = v.view_mode;
  out.ucs_icon = v.ucs_icon;
  out.snap_on = v.snap_on;
  out.snap_style = v.snap_style;
  out.snap_isopair = v.snap_isopair;
  out.snap_base[0] = v.snap_base[0];
  out.snap_base[1] = v.snap_base[1];
  out.snap_spacing[0] = v.snap_spacing[0];
  out.snap_spacing[1] = v.snap_spacing[1];
  out.snap_rotation = v.snap_rotation;
  out.grid_on = v.grid_on;
  out.grid_spacing[0] = v.grid_spacing[0];
  out.grid_spacing[1] = v.grid_spacing[1];
  out.fast_zoom = v.fast_zoom;
  out.circle_zoom = v.circle_zoom;
  // Every entry gets its own bytes, so changing the visibility in one viewport's entry leaves the
  // others alone.
  out.layer_visible = layer_visibility(r, table, out.layer_count);
  out.center_x = v.center_x;
  out.center_y = v.center_y;
}

// The stored style flags are regrouped into three separate words, with some bits changing places.
void fill_mlinestyle(CE_TableEntry& e, const MlineStyleRecord& s) {
  CE_TeMlineStyle& out = e.u.mlinestyle;
  ce_copy_text(out.description, s.description);
  // Bits 1 and 2 swap: 1 becomes 2, 2 becomes 1 and 3 stays 3.
  out.flags = ((s.flags & 1) ? 2 : 0) | ((s.flags & 2) ? 1 : 0);
  // The bits 16, 32 and 64 become 1, 4 and 2, so 48 gives 5. The end caps use the same scheme on
  // 256, 512 and 1024.
  out.start_caps = ((s.flags & 16) ? 1 : 0) | ((s.flags & 32) ? 4 : 0) | ((s.flags & 64) ? 2 : 0);
  out.end_caps = ((s.flags & 256) ? 1 : 0) | ((s.flags & 512) ? 4 : 0) | ((s.flags & 1024) ? 2 : 0);
  out.fill_color = s.fill_colour;
  out.start_angle = s.start_angle;
  out.end_angle = s.end_angle;
  // Limits the copy to 16 lines and treats a negative count as none.
  out.line_count = std::clamp<int32_t>(s.line_count, 0, 16);
  for (int i = 0; i < out.line_count; ++i) {
    out.offsets[i] = s.offsets[i];
    out.colors[i] = s.colours[i];
    out.linetypes[i] = s.linetypes[i];
  }
}

void fill_layout(CE_TableEntry& e, const LayoutRecord& l) {
  CE_TeLayout& out = e.u.layout;
  out.tab_order = l.tab_order;
  // Keeps the low 16 bits as an unsigned value, so a set top bit does not spread as a sign.
  out.flags = static_cast<uint16_t>(l.layout_flags);
  out.elevation = l.elevation;
  out.insertion_base = l.insbase;
  out.ucs_x_axis = l.ucs_x_axis;
  out.ucs_y_axis = l.ucs_y_axis;
  out.extents_min = l.extmin;
  out.extents_max = l.extmax;
  out.limits_min = l.limmin;
  out.limits_max = l.limmax;
  out.ucs_origin = l.ucs_origin;
  out.ortho_type = l.ortho_type;
}

}  // namespace

// Copies the selected variables out of the reader, so the store can be read without it.
void dwg13_copy_header_vars(const Dwg13Reader& r, HeaderVars& s) {
  const DrawingHeader& h = r.header;
  // Clears variables left from an earlier fill, including those not assigned below.
  s = {};
  s.acadver = r.release;
  s.attmode = h.attmode;
  s.dimasz = h.dim.dimasz;
  const bool r2000 = r.version_code >= kAC1500;
  // The extents come from different header members depending on the version: r13_extmin and
  // r13_extmax below kAC1500, extmin and extmax from there on.
  s.extmin = r2000 ? h.extmin : h.r13_extmin;
  s.extmax = r2000 ? h.extmax : h.r13_extmax;
  // A constant, not a value taken from the header.
  s.handling = 1;
  // Handles are split into two words with the low one first, here and in the table entries.
  s.handseed[0] = h.handle_seed.low;
  s.handseed[1] = h.handle_seed.high;
  s.current_vp_header[0] = h.current_vp_ent_hdr_handle.low;
  s.current_vp_header[1] = h.current_vp_ent_hdr_handle.high;
  s.insbase = h.insbase;
  s.ltscale = h.ltscale;
  s.plinegen = h.plinegen ? 1.0 : 0.0;
  s.psltscale = h.psltscale;
  s.tilemode = h.tilemode;
  s.viewctr = h.viewctr;
  s.viewsize = h.viewsize;
  s.viewtwist = h.viewtwist;
  s.vpoint = h.vpoint;
  for (int i = 0; i < 5; ++i) {
    s.useri[i] = h.useri[i];
    s.userr[i] = h.userr[i];
  }
}

// Rebuilds each table from the reader's records. Every record within the count adds exactly one
// entry, in order, so an entry's index equals its record's index. The linetype index of a layer
// depends on that; leaving out a record would shift the references.
int dwg13_build_table_entries(const Dwg13Reader& r, Slot& slot) {
  auto table = [&](int kind) -> TableDescriptor& {
    TableDescriptor& t = slot.tables[kind];
    // Emptied first, so filling a slot a second time does not append duplicates.
    t.entries.clear();
    return t;
  };

  TableDescriptor& appids = table(CE_TABLE_APPID);
  for (int32_t i = 0; i < table_count(r.appids); ++i) {
    CE_TableEntry e = blank(CE_TABLE_APPID, at(r.appids, i).name);
    e.u.appid.flags = at(r.appids, i).flags;
    appids.entries.push_back(e);
  }

  TableDescriptor& blocks = table(CE_TABLE_BLOCK);
  // Bounded by block_entry_count as well, which leaves out block records beyond the ordinary ones.
  for (int32_t i = 0; i < std::min(r.block_entry_count, table_count(r.blocks)); ++i) {
    const BlockRecord& b = at(r.blocks, i);
    CE_TableEntry e = blank(CE_TABLE_BLOCK, b.name);
    e.u.block.flags = b.flags;
    // Copied only for a block with flag 4 and a stored path; otherwise the text stays empty from
    // blank().
    if ((b.flags & 4) && b.xref_path) ce_copy_text(e.u.block.xref_path, b.xref_path->c_str());
    blocks.entries.push_back(e);
  }

  TableDescriptor& dimstyles = table(CE_TABLE_DIMSTYLE);
  for (int32_t i = 0; i < table_count(r.dimstyles); ++i) {
    CE_TableEntry e = blank(CE_TABLE_DIMSTYLE, at(r.dimstyles, i).name);
    e.u.dimstyle.flags = at(r.dimstyles, i).flags;
    dimstyles.entries.push_back(e);
  }

  TableDescriptor& layers = table(CE_TABLE_LAYER);
  for (int32_t i = 0; i < table_count(r.layers); ++i) {
    const LayerRecord& l = at(r.layers, i);
    CE_TableEntry e = blank(CE_TABLE_LAYER, l.name);
    // R2004 and later keep colours as colour values, older drawings as
    // palette indexes.
    e.u.layer.rgb = r.is_r2004 || r.is_r2007 ? static_cast<uint32_t>(std::abs(l.colour))
                                             : GetAcadRGBColor(l.colour);
    // The sign is kept, since a negative value marks the layer as off; the colour value computed
    // above for R2004 and later drops it.
    e.u.layer.color = l.colour;
    e.u.layer.linetype = layer_ltype_index(r, l);
    e.u.layer.flags = l.flags;
    layers.entries.push_back(e);
  }

  TableDescriptor& ltypes = table(CE_TABLE_LTYPE);
  // Runs parallel to the linetype entries: pattern i belongs to entry i, so the two must be
  // cleared and extended together.
  slot.linetype_patterns.clear();
  for (int32_t i = 0; i < table_count(r.ltypes); ++i) {
    const LtypeRecord& l = at(r.ltypes, i);
    CE_TableEntry e = blank(CE_TABLE_LTYPE, l.name);
    ce_copy_text(e.u.ltype.description, l.description);
    e.u.ltype.flags = l.flags;
    ltypes.entries.push_back(e);
    slot.linetype_patterns.push_back(linetype_pattern(r, l));
  }

  TableDescriptor& styles = table(CE_TABLE_STYLE);
  for (int32_t i = 0; i < table_count(r.styles); ++i) {
    const StyleRecord& s = at(r.styles, i);
    CE_TableEntry e = blank(CE_TABLE_STYLE, s.name);
    // Both font names are looked up while the entries are built, so the entry can hold a found
    // file in place of the stored name.
    ce_copy_text(e.u.style.font, resolved_font(r, s.font).c_str());
    ce_copy_text(e.u.style.bigfont, resolved_font(r, s.bigfont).c_str());
    e.u.style.flags = s.flags;
    e.u.style.generation = s.generation;
    // Factors of 0, negative or huge ones, and NaN, for which both comparisons are false, are
    // replaced by 1.0.
    const bool sane = s.width_factor >= 0.001 && s.width_factor <= 1000000.0;
    e.u.style.width_factor = sane ? s.width_factor : 1.0;
    e.u.style.height = s.fixed_height;
    e.u.style.oblique_angle = s.oblique_angle;
    styles.entries.push_back(e);
  }

  TableDescriptor& ucs = table(CE_TABLE_UCS);
  for (int32_t i = 0; i < table_count(r.ucs); ++i) {
    const UcsRecord& u = at(r.ucs, i);
    CE_TableEntry e = blank(CE_TABLE_UCS, u.name);
    e.u.ucs.origin = point_of(u.origin);
    e.u.ucs.x_axis = point_of(u.x_axis);
    e.u.ucs.y_axis = point_of(u.y_axis);
    e.u.ucs.flags = u.flags;
    ucs.entries.push_back(e);
  }

  TableDescriptor& mlines = table(CE_TABLE_MLINESTYLE);
  for (int32_t i = 0; i < table_count(r.mlinestyles); ++i) {
    CE_TableEntry e = blank(CE_TABLE_MLINESTYLE, at(r.mlinestyles, i).name);
    fill_mlinestyle(e, at(r.mlinestyles, i));
    mlines.entries.push_back(e);
  }

  TableDescriptor& views = table(CE_TABLE_VIEW);
  for (int32_t i = 0; i < table_count(r.views); ++i) {
    CE_TableEntry e = blank(CE_TABLE_VIEW, at(r.views, i).name);
    // The table is passed along because it supplies the memory for the entry's layer bytes.
    fill_view(r, views, e, at(r.views, i));
    views.entries.push_back(e);
  }

  TableDescriptor& vports = table(CE_TABLE_VPORT);
  for (int32_t i = 0; i < table_count(r.vports); ++i) {
    CE_TableEntry e = blank(CE_TABLE_VPORT, at(r.vports, i).name);
    fill_vport(r, vports, e, at(r.vports, i));
    vports.entries.push_back(e);
  }

  TableDescriptor& groups = table(CE_TABLE_GROUP);
  for (int32_t i = 0; i < table_count(r.groups); ++i) {
    const GroupRecord& g = at(r.groups, i);
    CE_TableEntry e = blank(CE_TABLE_GROUP, g.name);
    ce_copy_text(e.u.group.description, g.description);
    e.u.group.flags = (g.unnamed ? 1 : 0) | (g.selectable ? 1 : 0);
    e.u.group.count = static_cast<int32_t>(g.entities.size());
    // Eight bytes per handle, written as pairs of words: three entities take 24 bytes, with the
    // low words at 0, 2 and 4 and the high words at 1, 3 and 5. The table supplies this memory,
    // and the entry holds only the pointer.
    auto* handles = reinterpret_cast<uint32_t*>(groups.own(g.entities.size() * 8));
    for (size_t k = 0; k < g.entities.size(); ++k) {
      handles[2 * k] = g.entities[k].low;
      handles[2 * k + 1] = g.entities[k].high;
    }
    e.u.group.handles = handles;
    groups.entries.push_back(e);
  }

  TableDescriptor& headers = table(CE_TABLE_VP_ENT_HDR);
  // These records come from a plain list instead of a counted table, so no limit is applied, and
  // they have no name to pass on.
  for (const VpEntHdrListEntry& v : r.vp_ent_hdr_list) {
    CE_TableEntry e = blank(CE_TABLE_VP_ENT_HDR, "");
    e.u.vp_ent_hdr.viewport[0] = v.viewport.low;
    e.u.vp_ent_hdr.viewport[1] = v.viewport.high;
    e.u.vp_ent_hdr.next[0] = v.next.low;
    e.u.vp_ent_hdr.next[1] = v.next.high;
    e.u.vp_ent_hdr.on = v.on;
    headers.entries.push_back(e);
  }

  TableDescriptor& images = table(CE_TABLE_IMAGEDEF);
  for (int32_t i = 0; i < table_count(r.image_defs); ++i) {
    const ImageDefRecord& d = at(r.image_defs, i);
    CE_TableEntry e = blank(CE_TABLE_IMAGEDEF, d.name);
    // Without a path the entry keeps the empty text from blank().
    if (d.path) ce_copy_text(e.u.imagedef.path, d.path->c_str());
    e.u.imagedef.units = d.units;
    e.u.imagedef.width = d.width;
    e.u.imagedef.height = d.height;
    e.u.imagedef.pixel_width = d.pixel_width;
    e.u.imagedef.pixel_height = d.pixel_height;
    images.entries.push_back(e);
  }

  TableDescriptor& layouts = table(CE_TABLE_LAYOUT);
  for (int32_t i = 0; i < table_count(r.layouts); ++i) {
    CE_TableEntry e = blank(CE_TABLE_LAYOUT, at(r.layouts, i).name);
    fill_layout(e, at(r.layouts, i));
    layouts.entries.push_back(e);
  }

  TableDescriptor& named = table(CE_TABLE_NAMED_OBJECT);
  // Only kind and name are filled in for these; the rest of the entry stays zero.
  for (int32_t i = 0; i < table_count(r.named_objects); ++i)
    named.entries.push_back(blank(CE_TABLE_NAMED_OBJECT, at(r.named_objects, i).name));
  return 1;
}

// The tables are marked as opened only after the header variables and all entries are in place, so
// the mark stands for a completely filled slot.
int dwg13_fill_slot(const Dwg13Reader& r, Slot& slot) {
  dwg13_copy_header_vars(r, slot.header);
  if (!dwg13_build_table_entries(r, slot)) return 0;
  slot.mark_tables_opened();
  return 1;
}

}  // namespace dwgacc::dwg13
