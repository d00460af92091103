// Header variables (R13/R14 and R2000 layouts) and the classes section.
#include "dwg13/header.h"

#include <algorithm>
#include <cstring>

#include "baseio.h"
#include "dwg13/objects.h"

namespace dwgacc::dwg13 {
namespace {

// A BL of the date fields of R13/R14 headers, where code 11 takes 2 bits.
void skip_date_long(BitCursor& c) {
  // Peeking leaves the cursor on the code, so read_bitlong still finds it for the other three
  // codes. For code 11 the two bits are the whole value, and stepping over more would shift the
  // fields that follow.
  const uint32_t code = c.peek_bits(2);
  if (code == 3)
    c.skip(2);
  else
    c.read_bitlong();
}

// Keeps the low byte: 258 becomes 2 and -1 becomes 255. The R2000 layout stores as bit shorts
// several values, such as DIMTAD and DIMZIN, that R13 stores as single raw bytes; this brings both
// to the same byte fields.
uint8_t low8(int16_t v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace

// Shared by the R13/R14 and R2000 readers, whose layouts agree over this stretch. The order is the
// file order and nothing marks the fields, so adding, dropping or moving a read shifts everything
// after it. The length of the useri array sets how many shorts are consumed at the start.
void read_header_shorts(BitCursor& c, DrawingHeader& h) {
  for (int16_t& v : h.useri) v = c.read_bitshort();
  h.splinesegs = c.read_bitshort();
  h.surfu = c.read_bitshort();
  h.surfv = c.read_bitshort();
  h.surftype = c.read_bitshort();
  h.surftab1 = c.read_bitshort();
  h.surftab2 = c.read_bitshort();
  h.splinetype = c.read_bitshort();
  h.shadedge = c.read_bitshort();
  h.shadedif = c.read_bitshort();
  h.unitmode = c.read_bitshort();
  h.maxactvp = c.read_bitshort();
  h.isolines = c.read_bitshort();
  h.cmljust = c.read_bitshort();
  h.textqlty = c.read_bitshort();
}

// The second stretch common to both layouts, read directly after read_header_shorts. As with
// useri, the length of the userr array decides how many doubles leave the stream, so resizing it
// would break the reading of CHAMFERA and what follows.
void read_header_doubles(BitCursor& c, DrawingHeader& h) {
  h.ltscale = c.read_bitdouble();
  h.textsize = c.read_bitdouble();
  h.tracewid = c.read_bitdouble();
  h.sketchinc = c.read_bitdouble();
  h.filletrad = c.read_bitdouble();
  h.thickness = c.read_bitdouble();
  h.angbase = c.read_bitdouble();
  h.pdsize = c.read_bitdouble();
  h.plinewid = c.read_bitdouble();
  for (double& v : h.userr) v = c.read_bitdouble();
  h.chamfera = c.read_bitdouble();
  h.chamferb = c.read_bitdouble();
  h.chamferc = c.read_bitdouble();
  h.chamferd = c.read_bitdouble();
  h.facetres = c.read_bitdouble();
  h.cmlscale = c.read_bitdouble();
  h.celtscale = c.read_bitdouble();
}

namespace {

// The handles of the ten control objects and three dictionaries.
void read_table_handles(BitCursor& c, TableHandles& t) {
  // The same thirteen handles in the same order serve both layouts. The block and linetype handles
  // come later and are left to the callers, because R2000 puts other data in between.
  t.block_control = c.read_handle();
  t.layer_control = c.read_handle();
  t.style_control = c.read_handle();
  t.ltype_control = c.read_handle();
  t.view_control = c.read_handle();
  t.ucs_control = c.read_handle();
  t.vport_control = c.read_handle();
  t.appid_control = c.read_handle();
  t.dimstyle_control = c.read_handle();
  t.vp_ent_hdr_control = c.read_handle();
  t.group_dictionary = c.read_handle();
  t.mlinestyle_dictionary = c.read_handle();
  t.named_object_dictionary = c.read_handle();
}

}  // namespace

// Nine doubles that both layouts hold in one run. In R13/R14 the text and arrow sizes follow at
// once, while in R2000 the switches of read_dim_switches15 come first, which is why the run stops
// at DIMTM.
void read_dim_doubles17(BitCursor& c, DimVars& d) {
  d.dimscale = c.read_bitdouble();
  d.dimasz = c.read_bitdouble();
  d.dimexo = c.read_bitdouble();
  d.dimdli = c.read_bitdouble();
  d.dimexe = c.read_bitdouble();
  d.dimrnd = c.read_bitdouble();
  d.dimdle = c.read_bitdouble();
  d.dimtp = c.read_bitdouble();
  d.dimtm = c.read_bitdouble();
}

// These values are dropped, but their lengths vary with their content, so they have to be decoded
// to find where the next field starts. A null buffer of size 0 reads a text without keeping it.
// Call it once, on a cursor at the start of the header data, before read_header13 or
// read_header15.
void skip_header_prelude(BitCursor& c) {
  for (int i = 0; i < 4; ++i) c.read_bitdouble();
  for (int i = 0; i < 4; ++i) c.read_text(nullptr, 0, true);
}

// Reads the R13/R14 variables as one bit stream from the end of the prelude to the last linetype
// handle. Values that are not kept are still read, since that is what moves the cursor. The cursor
// state is checked once, at the end, so on false the header may already hold some values and the
// caller must give up the parse, as parse_sections does.
bool read_header13(Dwg13Reader& r, BitCursor& c) {
  DrawingHeader& h = r.header;
  c.read_bitlong();
  c.read_bitlong();
  c.read_bitshort();
  // The marks hold the bit position just before a value, so each must be taken ahead of the read
  // it belongs to; this one is the start of the current viewport header handle.
  r.header_marks[kMarkViewportHeader] = c.pos;
  h.current_vp_ent_hdr_handle = c.read_handle();
  h.dimaso = c.read_bit();
  h.dimsho = c.read_bit();
  r.header_marks[kMarkFlags] = c.pos;
  c.read_bit();  // DIMSAV
  h.plinegen = c.read_bit();
  h.orthomode = c.read_bit();
  h.regenmode = c.read_bit();
  h.fillmode = c.read_bit();
  h.qtextmode = c.read_bit();
  h.psltscale = c.read_bit();
  h.limcheck = c.read_bit();
  h.blipmode = c.read_bit();
  c.read_bit();  // USRTIMER
  h.skpoly = c.read_bit();
  h.angdir = c.read_bit();
  h.splframe = c.read_bit();
  h.attreq = c.read_bit();
  h.attdia = c.read_bit();
  h.mirrtext = c.read_bit();
  h.worldview = c.read_bit();
  c.read_bit();  // WIREFRAME
  h.tilemode = c.read_bit();
  c.read_bit();  // PLIMCHECK
  h.visretain = c.read_bit();
  h.delobj = c.read_bit();
  h.dispsilh = c.read_bit();
  h.pellipse = c.read_bit();

  h.proxygraphics = c.read_bitshort();
  h.dragmode = c.read_bitshort();
  h.treedepth = c.read_bitshort();
  h.lunits = c.read_bitshort();
  h.luprec = c.read_bitshort();
  h.aunits = c.read_bitshort();
  h.auprec = c.read_bitshort();
  h.osmode = c.read_bitshort();
  r.header_marks[kMarkAttmode] = c.pos;
  h.attmode = c.read_bitshort();
  h.coords = c.read_bitshort();
  h.pdmode = c.read_bitshort();
  h.pickstyle = c.read_bitshort();
  r.header_marks[kMarkUseri] = c.pos;
  read_header_shorts(c, h);

  r.header_marks[kMarkLtscale] = c.pos;
  read_header_doubles(c, h);

  c.read_text(nullptr, 0, true);  // MENUNAME
  // Here the dates need skip_date_long for its short code 11; read_header15 reads its eight longs
  // with plain read_bitlong.
  for (int i = 0; i < 8; ++i) skip_date_long(c);
  c.read_bitshort();  // CECOLOR
  // Start and end bit of the handle seed. A handle varies in length, so the start alone would not
  // tell how many bits the seed occupies.
  r.handle_seed_bits[0] = c.pos;
  h.handle_seed = c.read_handle();
  r.handle_seed_bits[1] = c.pos;
  for (int i = 0; i < 5; ++i) c.read_handle();  // CLAYER .. CMLSTYLE

  // Paper space: read past.
  for (int i = 0; i < 9; ++i) c.read_bitdouble();
  // The skipped run has the shape of the fields that read_header15 keeps: 9 doubles for insertion
  // base and extents, 4 raw doubles for the two limits, 1 for the elevation, 9 for the UCS origin
  // and axes. The handle after them belongs to the run too.
  for (int i = 0; i < 4; ++i) c.read_raw_double();
  c.read_bitdouble();
  for (int i = 0; i < 9; ++i) c.read_bitdouble();
  c.read_handle();

  r.header_marks[kMarkInsbase] = c.pos;
  h.insbase = c.read_3bd();
  h.extmin = c.read_3bd();
  h.extmax = c.read_3bd();
  h.limmin = c.read_2rd();
  h.limmax = c.read_2rd();
  h.elevation = c.read_bitdouble();
  // Limits are stored as x and y, so their z is taken from the elevation and can be set only after
  // that has been read.
  h.limmin.z = h.limmax.z = h.elevation;
  h.ucsorg = c.read_3bd();
  h.ucsxdir = c.read_3bd();
  h.ucsydir = c.read_3bd();
  // A second copy of the extents as the file gave them, set by this reader and not by
  // read_header15.
  h.r13_extmin = h.extmin;
  h.r13_extmax = h.extmax;
  c.read_handle();  // UCSNAME

  DimVars& d = h.dim;
  // Single bits and raw bytes are mixed from here to DIMTAD, so a value read with the wrong width
  // would misplace the rest. The order differs from R2000, where DIMALT and its neighbours stand
  // behind the sizes.
  d.dimtol = c.read_bit();
  d.dimlim = c.read_bit();
  d.dimtih = c.read_bit();
  d.dimtoh = c.read_bit();
  d.dimse1 = c.read_bit();
  d.dimse2 = c.read_bit();
  d.dimalt = c.read_bit();
  d.dimtofl = c.read_bit();
  d.dimsah = c.read_bit();
  d.dimtix = c.read_bit();
  d.dimsoxd = c.read_bit();
  d.dimaltd = c.read_raw_char();
  d.dimzin = c.read_raw_char();
  d.dimsd1 = c.read_bit();
  d.dimsd2 = c.read_bit();
  d.dimtolj = c.read_raw_char();
  d.dimjust = c.read_raw_char();
  d.dimfit = c.read_raw_char();
  d.dimupt = c.read_bit();
  d.dimtzin = c.read_raw_char();
  d.dimaltz = c.read_raw_char();
  d.dimalttz = c.read_raw_char();
  d.dimtad = c.read_raw_char();
  d.dimunit = c.read_bitshort();
  d.dimaunit = c.read_bitshort();
  d.dimdec = c.read_bitshort();
  d.dimtdec = c.read_bitshort();
  d.dimaltu = c.read_bitshort();
  d.dimalttd = c.read_bitshort();
  c.read_handle();  // DIMTXSTY
  r.header_marks[kMarkDimscale] = c.pos;
  read_dim_doubles17(c, d);
  d.dimtxt = c.read_bitdouble();
  d.dimcen = c.read_bitdouble();
  d.dimtsz = c.read_bitdouble();
  d.dimaltf = c.read_bitdouble();
  d.dimlfac = c.read_bitdouble();
  d.dimtvp = c.read_bitdouble();
  d.dimtfac = c.read_bitdouble();
  d.dimgap = c.read_bitdouble();
  // Prefixes and arrow block names are texts in this layout, each cut to its buffer by kNameSize.
  // R2000 has handles for the arrow blocks, which read_header15 reads past.
  c.read_text(d.dimpost, kNameSize, true);
  c.read_text(d.dimapost, kNameSize, true);
  c.read_text(d.dimblk, kNameSize, true);
  c.read_text(d.dimblk1, kNameSize, true);
  c.read_text(d.dimblk2, kNameSize, true);
  d.dimclrd = c.read_bitshort();
  d.dimclre = c.read_bitshort();
  d.dimclrt = c.read_bitshort();

  TableHandles& t = r.handles;
  read_table_handles(c, t);
  t.paper_space_block = c.read_handle();
  t.model_space_block = c.read_handle();
  t.bylayer_ltype = c.read_handle();
  t.byblock_ltype = c.read_handle();
  return c.ok();
}

// Reads the stretch whose order differs between writers: DIMALTRND comes first, or behind DIMSOXD
// when alternative is set. Both branches fill the same seven fields, so a second call with the
// other order overwrites the whole result of the first. The three colours follow in either case.
void read_dimalt15(BitCursor& c, DimVars& d, bool alternative) {
  if (!alternative) {
    d.dimaltrnd = c.read_bitdouble();
    d.dimalt = c.read_bit();
    d.dimaltd = low8(c.read_bitshort());
    d.dimtofl = c.read_bit();
    d.dimsah = c.read_bit();
    d.dimtix = c.read_bit();
    d.dimsoxd = c.read_bit();
  } else {
    d.dimalt = c.read_bit();
    d.dimaltd = low8(c.read_bitshort());
    d.dimtofl = c.read_bit();
    d.dimsah = c.read_bit();
    d.dimtix = c.read_bit();
    d.dimsoxd = c.read_bit();
    d.dimaltrnd = c.read_bitdouble();
  }
  // The cast makes a negative short a large positive number, -1 becoming 65535, before it is
  // stored; read_header15 holds the colours against 256.
  d.dimclrd = static_cast<uint16_t>(c.read_bitshort());
  d.dimclre = static_cast<uint16_t>(c.read_bitshort());
  d.dimclrt = static_cast<uint16_t>(c.read_bitshort());
}

void read_dim_switches15(BitCursor& c, DimVars& d) {
  d.dimtol = c.read_bit();
  d.dimlim = c.read_bit();
  d.dimtih = c.read_bit();
  d.dimtoh = c.read_bit();
  d.dimse1 = c.read_bit();
  d.dimse2 = c.read_bit();
  d.dimtad = low8(c.read_bitshort());
  d.dimzin = low8(c.read_bitshort());
  d.dimazin = low8(c.read_bitshort());
}

// The same eight sizes in the same order as in read_header13, there read directly behind the nine
// doubles.
void read_dim_sizes15(BitCursor& c, DimVars& d) {
  d.dimtxt = c.read_bitdouble();
  d.dimcen = c.read_bitdouble();
  d.dimtsz = c.read_bitdouble();
  d.dimaltf = c.read_bitdouble();
  d.dimlfac = c.read_bitdouble();
  d.dimtvp = c.read_bitdouble();
  d.dimtfac = c.read_bitdouble();
  d.dimgap = c.read_bitdouble();
}

// Covers the dimension variables up to the point where the order becomes uncertain. read_header15
// saves its cursor right after this call, so a read added at the end here would move that point.
void read_dimvars15_head(BitCursor& c, DimVars& d) {
  c.read_text(d.dimpost, kNameSize);
  c.read_text(d.dimapost, kNameSize);
  read_dim_doubles17(c, d);
  read_dim_switches15(c, d);
  read_dim_sizes15(c, d);
}

// Continues directly behind DIMCLRT, whichever order read_dimalt15 used. Values narrowed with low8
// are bytes in the state but bit shorts in the file.
void read_dimvars15_tail(BitCursor& c, DimVars& d) {
  d.dimadec = c.read_bitshort();
  d.dimdec = c.read_bitshort();
  d.dimtdec = c.read_bitshort();
  d.dimaltu = c.read_bitshort();
  d.dimalttd = c.read_bitshort();
  d.dimaunit = c.read_bitshort();
  d.dimfrac = c.read_bitshort();
  d.dimlunit = c.read_bitshort();
  d.dimdsep = low8(c.read_bitshort());
  d.dimtmove = c.read_bitshort();
  d.dimjust = low8(c.read_bitshort());
  d.dimsd1 = c.read_bit();
  d.dimsd2 = c.read_bit();
  d.dimtolj = low8(c.read_bitshort());
  d.dimtzin = low8(c.read_bitshort());
  d.dimaltz = low8(c.read_bitshort());
  d.dimalttz = low8(c.read_bitshort());
  d.dimupt = c.read_bit();
  d.dimatfit = c.read_bitshort();
}

// R2000 drops some R13 flags (BLIPMODE, ATTREQ, ATTDIA, DELOBJ) and keeps USRTIMER and PLIMCHECK,
// which read_header13 reads past. With r2004 set, the same sequence has one extra bit after
// LIMCHECK and three extra longs at the end; read_header15 passes false.
void read_header_modes15(BitCursor& c, DrawingHeader& h, bool r2004) {
  h.dimaso = c.read_bit();
  h.dimsho = c.read_bit();
  h.plinegen = c.read_bit();
  h.orthomode = c.read_bit();
  h.regenmode = c.read_bit();
  h.fillmode = c.read_bit();
  h.qtextmode = c.read_bit();
  h.psltscale = c.read_bit();
  h.limcheck = c.read_bit();
  if (r2004) c.skip(1);  // a flag that R2004 added here
  h.usrtimer = c.read_bit();
  h.skpoly = c.read_bit();
  h.angdir = c.read_bit();
  h.splframe = c.read_bit();
  h.mirrtext = c.read_bit();
  h.worldview = c.read_bit();
  h.tilemode = c.read_bit();
  h.plimcheck = c.read_bit();
  h.visretain = c.read_bit();
  h.dispsilh = c.read_bit();
  h.pellipse = c.read_bit();

  h.proxygraphics = c.read_bitshort();
  h.treedepth = c.read_bitshort();
  h.lunits = c.read_bitshort();
  h.luprec = c.read_bitshort();
  h.aunits = c.read_bitshort();
  h.auprec = c.read_bitshort();
  h.attmode = c.read_bitshort();
  h.pdmode = c.read_bitshort();
  if (r2004)
    for (int i = 0; i < 3; ++i) c.read_bitlong();
}

// The R2000 counterpart of read_header13, under the same rule: unkept values are read for their
// length, and the cursor is judged once at the end. Paper-space values are kept here, and the
// insertion base is the one position it marks.
bool read_header15(Dwg13Reader& r, BitCursor& c) {
  DrawingHeader& h = r.header;
  c.read_bitlong();
  c.read_bitlong();
  h.current_vp_ent_hdr_handle = c.read_handle();
  read_header_modes15(c, h, false);
  read_header_shorts(c, h);

  read_header_doubles(c, h);

  c.read_text(nullptr, 0);  // MENUNAME
  for (int i = 0; i < 8; ++i) c.read_bitlong();
  h.cecolor = c.read_bitshort();
  h.handle_seed = c.read_handle();
  for (int i = 0; i < 5; ++i) c.read_handle();  // CLAYER .. CMLSTYLE

  h.psvpscale = c.read_bitdouble();
  h.pinsbase = c.read_3bd();
  h.pextmin = c.read_3bd();
  h.pextmax = c.read_3bd();
  h.plimmin = c.read_2rd();
  h.plimmax = c.read_2rd();
  h.pelevation = c.read_bitdouble();
  h.plimmin.z = h.plimmax.z = h.pelevation;
  h.pucsorg = c.read_3bd();
  h.pucsxdir = c.read_3bd();
  h.pucsydir = c.read_3bd();
  // Two handles, a short, a handle and six points follow the UCS axes, once for paper space and
  // once more for model space below. None of it is kept, but both runs have to be stepped over in
  // this exact form.
  c.read_handle();
  c.read_handle();
  c.read_bitshort();
  c.read_handle();
  for (int i = 0; i < 6; ++i) c.read_3bd();

  r.header_marks[kMarkInsbase] = c.pos;
  h.insbase = c.read_3bd();
  h.extmin = c.read_3bd();
  h.extmax = c.read_3bd();
  h.limmin = c.read_2rd();
  h.limmax = c.read_2rd();
  h.elevation = c.read_bitdouble();
  h.limmin.z = h.limmax.z = h.elevation;
  h.ucsorg = c.read_3bd();
  h.ucsxdir = c.read_3bd();
  h.ucsydir = c.read_3bd();
  c.read_handle();
  c.read_handle();
  c.read_bitshort();
  c.read_handle();
  for (int i = 0; i < 6; ++i) c.read_3bd();

  DimVars& d = h.dim;
  read_dimvars15_head(c, d);
  // Some writers put DIMALTRND behind DIMSOXD; implausible values of the
  // first reading select that order.
  const BitCursor saved = c;
  read_dimalt15(c, d, false);
  // A wrong order reads bits of a double as precision and colours, which tends to give values out
  // of range. DIMALTD 2 with colours 0, 0 and 256 is accepted; DIMALTD 9 or a colour of 257 causes
  // the second reading, whose values are taken without a further test.
  if (d.dimaltd > 8 || d.dimclrd > 256 || d.dimclre > 256 || d.dimclrt > 256) {
    // Goes back to the position before the first reading; without this the second would start
    // behind the colours.
    c = saved;
    read_dimalt15(c, d, true);
  }
  read_dimvars15_tail(c, d);
  for (int i = 0; i < 5; ++i) c.read_handle();  // DIMTXSTY .. DIMBLK2
  d.dimlwd = c.read_bitshort();
  d.dimlwe = c.read_bitshort();

  TableHandles& t = r.handles;
  read_table_handles(c, t);
  h.tstackalign = c.read_bitshort();
  h.tstacksize = c.read_bitshort();
  c.read_text(nullptr, 0);  // HYPERLINKBASE
  c.read_text(nullptr, 0);  // STYLESHEET
  t.layout_dictionary = c.read_handle();
  t.plotsettings_dictionary = c.read_handle();
  t.plotstyle_dictionary = c.read_handle();
  // One long packs several variables. Bits 0x200 and 0x400 are inverted: clear means on. For
  // 0x081D the lineweight is 29, LWDISPLAY and XEDIT become 1 because their bits are clear,
  // EXTNAMES becomes 1 because 0x800 is set, and OLESTARTUP is left alone. The tests set 1 but do
  // not store 0, so an off switch keeps the value the state had before.
  const uint32_t flags = static_cast<uint32_t>(c.read_bitlong());
  h.celweight = static_cast<int32_t>(flags & 0x1F);
  if (!(flags & 0x200)) h.lwdisplay = 1;
  if (flags & 0x800) h.extnames = 1;
  if (flags & 0x4000) h.olestartup = 1;
  if (!(flags & 0x400)) h.xedit = 1;
  h.insunits = c.read_bitshort();
  h.cepsntype = c.read_bitshort();
  // The handle is in the stream just for types 3 and up. Reading it for a lower type would swallow
  // the start of the next text.
  if (h.cepsntype >= 3) c.read_handle();  // CPSNID
  c.read_text(nullptr, 0);  // FINGERPRINTGUID
  c.read_text(nullptr, 0);  // VERSIONGUID
  t.paper_space_block = c.read_handle();
  t.model_space_block = c.read_handle();
  t.bylayer_ltype = c.read_handle();
  t.byblock_ltype = c.read_handle();
  t.continuous_ltype = c.read_handle();
  return c.ok();
}

// Reads the class records to learn which number this drawing gives to the classes of interest.
// Numbers of classes start at 500, so the reset to 499 and 500 describes a drawing without
// classes. The reset comes before the first test, so a missing section returns 0 with these values
// in place.
int dwg13_read_classes(Dwg13Reader& r, int64_t offset, int64_t size) {
  // The item class of a class whose objects are entities.
  constexpr int kEntityItemClass = 0x1F2;
  ClassNumbers& k = r.classes;
  k.entities.clear();
  k.highest = 499;
  k.next_free = 500;
  if (offset <= 0 || size <= 0) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, offset, size, 0)) return 0;
  BitCursor& c = oc.c;
  // Steps over the 16 bytes ahead of the size, the same distance that kHeaderSentinel stands for
  // in the header section.
  c.skip(128);
  const int32_t data_size = c.read_raw_long();
  if (!c.ok() || data_size < 0 || data_size >= size) return 0;
  // Taken behind the size field, so bytes_read measures class data alone, in whole bytes with a
  // partial byte dropped.
  const int64_t start = c.file_bit();
  struct Name {
    const char* text;
    int32_t ClassNumbers::*field;
  };
  // Pairs a record name with the ClassNumbers member that receives its number. A further class of
  // interest needs a row here and a member there.
  static constexpr Name kNames[] = {
      {"OLE2FRAME", &ClassNumbers::ole2frame},
      {"CO_FRAME", &ClassNumbers::co_frame},
      {"LWPOLYLINE", &ClassNumbers::lwpolyline},
      {"HATCH", &ClassNumbers::hatch},
      {"HELIX", &ClassNumbers::helix},
      {"RASTERVARIABLES", &ClassNumbers::rastervariables},
      {"IMAGE", &ClassNumbers::image},
      {"IMAGEDEF", &ClassNumbers::imagedef},
      {"IMAGEDEF_REACTOR", &ClassNumbers::imagedef_reactor},
      {"ACDBDICTIONARYWDFLT", &ClassNumbers::dictionarywdflt},
      {"LAYOUT", &ClassNumbers::layout},
  };
  auto bytes_read = [&] { return (c.file_bit() - start) / 8; };
  // Records have no count, so the size ends the loop. A remainder of one byte is taken as padding
  // and not as a record: with a size of 100, a new record starts at 98 bytes read but not at 99.
  while (bytes_read() + 1 < data_size) {
    const int16_t number = c.read_bitshort();
    // A running maximum, because the records need not be in ascending order.
    if (number > k.highest) k.highest = number;
    c.read_bitshort();  // proxy flags
    c.read_text(nullptr, 0);
    c.read_text(nullptr, 0);
    char record[kNameSize] = {};
    c.read_text(record, sizeof(record));
    c.read_bit();
    const int item_class = c.read_bitshort();
    // Checked before the number is filed under a name or as an entity, so a record broken off
    // midway does neither. It also ends the loop once the cursor has failed.
    if (!c.ok()) return 0;
    // If a name occurs twice, the later record wins. A class not in the table still counts for
    // highest and can still be listed as an entity.
    for (const Name& name : kNames)
      if (PanStricmp(record, name.text) == 0) k.*(name.field) = number;
    if (item_class == kEntityItemClass) k.entities.push_back(number);
  }
  // Reading one byte beyond the stated size is tolerated: with a size of 100, ending at 101 passes
  // and 102 fails.
  if (bytes_read() > data_size + 1) return 0;
  // Puts the entity class numbers in ascending order, whatever order the file has them in.
  std::sort(k.entities.begin(), k.entities.end());
  // With a highest number of 512 the next free one is 513; with no records it stays 500.
  k.next_free = k.highest + 1;
  return 1;
}

}  // namespace dwgacc::dwg13
