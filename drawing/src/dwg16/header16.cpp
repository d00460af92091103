// The header variables of R2004 and R2007 drawings.
//
// They follow the R2000 list with a few changes. R2007 drawings keep the
// texts of the header in a string area behind the data and the handles in
// a handle area behind that; both keep the order the fields have in the
// list. The reader therefore reads the list through three cursors (data,
// texts, handles): one and the same cursor for R2004; for R2007 the list is
// read three times, to find where the string area starts, then where the
// handle area starts, and last with every cursor in place.
#include <cstring>

#include "dwg13/header.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

struct Streams {
  BitCursor* data;
  BitCursor* text;
  BitCursor* handle;
  bool r2007;
};

void skip_text(Streams& s) { s.text->read_text(nullptr, 0); }
Handle64 handle(Streams& s) { return s.handle->read_handle(); }
void handles(Streams& s, int n) {
  for (int i = 0; i < n; ++i) s.handle->read_handle();
}

uint8_t low8(int16_t v) { return static_cast<uint8_t>(v & 0xFF); }

// A colour field of the header: the converted colour; its two name texts
// follow it in R2004 and wait in the string area in R2007.
int32_t colour(Streams& s) {
  uint8_t flags = 0;
  const int32_t value = dwg16_read_cmc_color(*s.data, &flags);
  dwg16_skip_color_names(*s.text, flags);
  return value;
}

// Paper space or model space: base, extents, limits, elevation, UCS and the
// UCS handles and origins.
void read_space(Streams& s, CE_Point& base, CE_Point& extmin, CE_Point& extmax, CE_Point& limmin,
                CE_Point& limmax, double& elevation, CE_Point& ucsorg, CE_Point& ucsxdir,
                CE_Point& ucsydir) {
  BitCursor& c = *s.data;
  base = c.read_3bd();
  extmin = c.read_3bd();
  extmax = c.read_3bd();
  limmin = c.read_2rd();
  limmax = c.read_2rd();
  elevation = c.read_bitdouble();
  limmin.z = limmax.z = elevation;
  ucsorg = c.read_3bd();
  ucsxdir = c.read_3bd();
  ucsydir = c.read_3bd();
  handles(s, 2);  // UCSNAME, UCSORTHOREF
  c.read_bitshort();
  handles(s, 1);  // UCSBASE
  for (int i = 0; i < 6; ++i) c.read_3bd();
}

void read_list(Dwg13Reader& r, Streams& s) {
  BitCursor& c = *s.data;
  DrawingHeader& h = r.header;
  TableHandles& t = r.handles;
  c.read_bitlong();
  c.read_bitlong();
  read_header_modes15(c, h, true);
  read_header_shorts(c, h);
  read_header_doubles(c, h);

  skip_text(s);  // MENUNAME
  for (int i = 0; i < 8 + 3; ++i) c.read_bitlong();  // dates and times
  h.cecolor = colour(s);
  h.handle_seed = c.read_handle();
  handles(s, s.r2007 ? 6 : 5);  // CLAYER, TEXTSTYLE, CELTYPE, (CMATERIAL,) DIMSTYLE, CMLSTYLE

  h.psvpscale = c.read_bitdouble();
  read_space(s, h.pinsbase, h.pextmin, h.pextmax, h.plimmin, h.plimmax, h.pelevation, h.pucsorg,
             h.pucsxdir, h.pucsydir);
  read_space(s, h.insbase, h.extmin, h.extmax, h.limmin, h.limmax, h.elevation, h.ucsorg,
             h.ucsxdir, h.ucsydir);

  DimVars& d = h.dim;
  s.text->read_text(d.dimpost, kNameSize);
  s.text->read_text(d.dimapost, kNameSize);
  uint8_t names[4];
  dwg16_read_dimvars(c, s.text, d, s.r2007, names);
  // DIMTXSTY, DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2 (and DIMLTYPE, DIMLTEX1, DIMLTEX2).
  handles(s, s.r2007 ? 8 : 5);
  d.dimlwd = c.read_bitshort();
  d.dimlwe = c.read_bitshort();

  t.block_control = handle(s);
  t.layer_control = handle(s);
  t.style_control = handle(s);
  t.ltype_control = handle(s);
  t.view_control = handle(s);
  t.ucs_control = handle(s);
  t.vport_control = handle(s);
  t.appid_control = handle(s);
  t.dimstyle_control = handle(s);
  t.group_dictionary = handle(s);
  t.mlinestyle_dictionary = handle(s);
  t.named_object_dictionary = handle(s);
  h.tstackalign = c.read_bitshort();
  h.tstacksize = c.read_bitshort();
  skip_text(s);  // HYPERLINKBASE
  skip_text(s);  // STYLESHEET
  t.layout_dictionary = handle(s);
  t.plotsettings_dictionary = handle(s);
  t.plotstyle_dictionary = handle(s);
  handles(s, s.r2007 ? 3 : 2);
  const uint32_t flags = static_cast<uint32_t>(c.read_bitlong());
  h.celweight = static_cast<int32_t>(flags & 0x1F);
  if (!(flags & 0x200)) h.lwdisplay = 1;
  if (flags & 0x800) h.extnames = 1;
  if (flags & 0x4000) h.olestartup = 1;
  if (!(flags & 0x400)) h.xedit = 1;
  h.insunits = c.read_bitshort();
  h.cepsntype = c.read_bitshort();
  if (h.cepsntype >= 3) c.read_handle();  // CPSNID, in the data in both families
  skip_text(s);  // FINGERPRINTGUID
  skip_text(s);  // VERSIONGUID
  for (int i = 0; i < 6; ++i) c.read_raw_char();
  c.read_bitshort();
  c.read_bitshort();
  c.read_raw_char();
  c.read_raw_char();
  skip_text(s);  // PROJECTNAME
  t.paper_space_block = handle(s);
  t.model_space_block = handle(s);
  t.bylayer_ltype = handle(s);
  t.byblock_ltype = handle(s);
  t.continuous_ltype = handle(s);
  if (!s.r2007) return;

  c.skip(15);
  for (int i = 0; i < 5; ++i) c.read_bitdouble();
  c.read_raw_char();
  c.read_raw_char();
  for (int i = 0; i < 6; ++i) c.read_bitdouble();
  c.read_bitshort();
  c.read_raw_char();
  for (int i = 0; i < 3; ++i) c.read_bitdouble();
  c.read_bitlong();
  for (int i = 0; i < 4; ++i) c.read_raw_char();
  c.skip(1);
  dwg16_read_cmc_color(c, nullptr);
  c.read_raw_char();
  c.read_bitdouble();
  handles(s, 3);
}

}  // namespace

void dwg16_read_dimvars(BitCursor& c, BitCursor* names, DimVars& d, bool r2007, uint8_t flags[4]) {
  auto colour = [&](uint8_t& f) {
    const int32_t value = dwg16_read_cmc_color(c, &f);
    if (names) dwg16_skip_color_names(*names, f);
    return value;
  };
  read_dim_doubles17(c, d);
  flags[0] = 0;
  if (r2007) {
    c.read_bitdouble();  // DIMFXL
    c.read_bitdouble();  // DIMJOGANG
    c.read_bitshort();   // DIMTFILL
    colour(flags[0]);    // DIMTFILLCLR
  }
  read_dim_switches15(c, d);
  if (r2007) c.read_bitshort();  // DIMARCSYM
  read_dim_sizes15(c, d);
  d.dimaltrnd = c.read_bitdouble();
  d.dimalt = c.read_bit();
  d.dimaltd = low8(c.read_bitshort());
  d.dimtofl = c.read_bit();
  d.dimsah = c.read_bit();
  d.dimtix = c.read_bit();
  d.dimsoxd = c.read_bit();
  d.dimclrd = colour(flags[1]);
  d.dimclre = colour(flags[2]);
  d.dimclrt = colour(flags[3]);
  read_dimvars15_tail(c, d);
  if (r2007) c.skip(1);  // DIMFXLON
}

bool dwg16_read_header_vars(Dwg13Reader& r, BitCursor& c) {
  for (int i = 0; i < 4; ++i) c.read_bitdouble();
  if (!r.is_r2007) {
    for (int i = 0; i < 4; ++i) c.read_text(nullptr, 0);
    Streams s = {&c, &c, &c, false};
    read_list(r, s);
    return c.ok();
  }
  // The prelude's four texts lead the string area.
  const BitCursor start = c;
  BitCursor none;
  BitCursor data = start, none_text, none_handle;
  Streams find_texts = {&data, &none_text, &none_handle, true};
  read_list(r, find_texts);
  if (!data.ok()) return false;
  BitCursor text = data;
  for (int i = 0; i < 4; ++i) text.read_text(nullptr, 0);
  const BitCursor text_start = text;
  data = start;
  none_handle = none;
  Streams find_handles = {&data, &text, &none_handle, true};
  read_list(r, find_handles);
  if (!text.ok()) return false;
  BitCursor handle = text;
  handle.skip(17);
  data = start;
  text = text_start;
  Streams all = {&data, &text, &handle, true};
  read_list(r, all);
  return data.ok() && text.ok() && handle.ok();
}

}  // namespace dwgacc::dwg13
