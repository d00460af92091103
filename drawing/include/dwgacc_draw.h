/* dwgacc drawing aids: what a painter needs beyond the CE_ records - the
 * strokes of text in a style's SHX font, the dash patterns of linetypes and
 * the pattern lines and boundary paths of hatches.
 *
 * Also the colours, layouts and viewport views of pages, the entity kinds
 * of later DXF releases that the entity walk leaves undecoded, and what
 * paragraph texts and multilines need beyond their records (the last
 * sections).
 *
 * Exported by the dwgacc library next to the CE_ functions and, like them,
 * plain C. Every function takes the drawing number of an open drawing and
 * writes into arrays the caller allocates: it fills at most `capacity`
 * items and reports how many there are, so a caller whose array was too
 * small calls again with a larger one. Counts are bounded (the limits
 * below), so no input makes the library work or ask without end. Results: 1
 * for success, 0 for failure (nothing useful written), as for the CE_
 * functions.
 *
 * Conventions as in dwgacc.h: angles are radians, texts are 8-bit and
 * zero-terminated, indexes are those of CE_GetTableEntryByIndex.
 */
#ifndef DWGACC_DRAW_H
#define DWGACC_DRAW_H

#include "dwgacc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------
 * Text in SHX fonts
 *
 * A text style (STYLE entry) names a font file and optionally a big-font
 * file. CE_GetStyleFont tells whether they are SHX fonts that load (found
 * beside the drawing or along the font search paths of CE_LoadLibrary),
 * TrueType fonts the caller draws itself, or missing; a caller reports a
 * missing font as a missing resource and draws with a default font.
 *
 * CE_GetTextStrokes lays out a string with the style's fonts and gives its
 * strokes as polylines; CE_GetGlyphStrokes does the same for one character
 * code (for callers that cache glyphs, and for SHAPE entities: the shape
 * number in the style of the shape file). The strokes start at (0, 0) on
 * the base line, in text units: `height` is what the font's "above" value
 * (its capital height) becomes, x is also scaled by `width_factor`. Every
 * shape command is followed: vectors, displacements, octant, fractional and
 * bulge arcs (flattened to lines), subshapes (at most four deep), the
 * position stack and scaling; the vertical-only commands run only with
 * CE_TEXT_VERTICAL. Rotation, oblique angle and placement are left to the
 * caller: shear x by y * tan(oblique), then rotate and move.
 * ------------------------------------------------------------------------- */

/* Font states of CE_StyleFont. */
#define CE_FONT_NONE 0     /* no font named (big font: none) */
#define CE_FONT_SHX 1      /* an SHX font found and loaded */
#define CE_FONT_MISSING 2  /* named, but not found or not a loadable SHX font */
#define CE_FONT_OTHER 3    /* a TrueType or other non-SHX font (.ttf, .ttc, .otf, .pfb) */

/* TrueType flags of CE_StyleFont. */
#define CE_TRUETYPE_ITALIC 1
#define CE_TRUETYPE_BOLD 2
#define CE_TRUETYPE_NAMED 8   /* the drawing names the style's face */

typedef struct CE_StyleFont {
  int32_t font;            /* CE_FONT_* of the font file */
  int32_t bigfont;         /* CE_FONT_* of the big-font file */
  double above;            /* the main font's above value in shape units (1 when unknown) */
  char font_name[257];     /* the font as the style names it */
  char bigfont_name[257];
  char font_path[260];     /* the file found, empty when none */
  char bigfont_path[260];
  /* A TrueType style: the face it names (the "ACAD" extended data of the
   * style, in DWG R2004 and later and in DXF; empty when it names none, and
   * then the font file tells the face), its CE_TRUETYPE_* flags, and the
   * Windows character set and pitch and family of the face. */
  char face_name[260];
  int32_t truetype_flags;
  int32_t charset;
  int32_t pitch_family;
} CE_StyleFont;

/* The fonts of STYLE entry `style`. 0 for a bad drawing or style index. */
CE_API int CE_GetStyleFont(int drawing, int style, CE_StyleFont* font);

/* One point of a stroke list: CE_PEN_MOVE starts a new polyline at the
 * point, CE_PEN_LINE draws a line from the point before to it. */
#define CE_PEN_MOVE 0
#define CE_PEN_LINE 1

typedef struct CE_StrokePoint {
  double x, y;
  int32_t pen;       /* CE_PEN_MOVE or CE_PEN_LINE */
  int32_t reserved;
} CE_StrokePoint;

/* Text flags. */
#define CE_TEXT_BACKWARD 2     /* mirrored in x */
#define CE_TEXT_UPSIDE_DOWN 4  /* mirrored in y */
#define CE_TEXT_VERTICAL 8     /* run the vertical-only shape commands */
#define CE_TEXT_UTF8 16        /* the text is UTF-8: characters above 127 are
                                  Unicode code points (a Unicode font draws
                                  them; a shapes font those below 256) */

/* The most points one call produces; layout stops there. */
#define CE_MAX_STROKE_POINTS 1000000

/* Lays out text with the fonts of STYLE entry `style`. Text codes as the
 * drawing writes them: "%%d", "%%p", "%%c", "%%%", "%%nnn", "%%o"/"%%u"
 * (draw nothing), "\U+XXXX" with a Unicode font, big-font double bytes.
 * *count receives the number of points of all strokes (the first
 * `capacity` of them are written), advance[0..1] where the pen ends.
 * 1 when laid out; 0 when the drawing or style is bad or the style has no
 * SHX font that loads (see CE_GetStyleFont). points may be null when
 * capacity is 0; advance may be null. */
CE_API int CE_GetTextStrokes(int drawing, int style, const char* text, double height,
                             double width_factor, int flags, CE_StrokePoint* points,
                             int capacity, int* count, double* advance);

/* The strokes of one character code of the style's fonts (a big-font code
 * is lead byte * 256 + trail byte; a Unicode font takes code points). 1 when
 * the font has the code; 0 otherwise (nothing drawn, *count 0). */
CE_API int CE_GetGlyphStrokes(int drawing, int style, int code, double height,
                              double width_factor, int flags, CE_StrokePoint* points,
                              int capacity, int* count, double* advance);

/* ---------------------------------------------------------------------------
 * Linetype dash patterns
 *
 * The pattern of LTYPE entry `linetype` (the index CE_Entity.linetype and
 * CE_TeLayer.linetype hold). Elements in order: length > 0 a dash, < 0 a
 * gap, 0 a dot. An element may carry a shape or text (kind CE_LTYPE_SHAPE
 * or CE_LTYPE_TEXT), drawn where the element ends, moved by its offsets
 * along and across the line; its length stays as it is. A continuous linetype has no
 * elements. Lengths are drawing units before LTSCALE (CE_GetHeaderVar
 * "LTSCALE") and the entity's linetype scale, unless the pattern's units
 * say pixels. Formats: DXF (groups 49 and the element groups), DWG R12 and
 * earlier (the LTYPE records), DWG R13 to R2007, and the eight line codes of
 * DGN (a named DGN line style lives in resource files: not known).
 * ------------------------------------------------------------------------- */

#define CE_LTYPE_PLAIN 0
#define CE_LTYPE_SHAPE 1
#define CE_LTYPE_TEXT 2

/* Element flags (DXF group 74 and the dash flags of DWG keep the same
 * bits): the rotation is absolute (else relative to the line); the shape or
 * text is kept upright (turned half round where it would read leftwards). */
#define CE_LTYPE_ABSOLUTE 1
#define CE_LTYPE_UPRIGHT 8

/* Units of the lengths: drawing units (DWG, DXF) or pixels of the display
 * at a line width of one pixel (the eight DGN line codes, which draw the same
 * on the screen at any zoom; LTSCALE does not apply to them). A pixel
 * pattern comes with known 0, so a painter that only takes known patterns
 * draws such lines continuous. */
#define CE_LTYPE_UNITS_DRAWING 0
#define CE_LTYPE_UNITS_PIXELS 1

/* The most elements a pattern gives. */
#define CE_MAX_LINETYPE_ELEMENTS 32

typedef struct CE_LinetypeElement {
  double length;       /* > 0 dash, < 0 gap, 0 dot */
  int32_t kind;        /* CE_LTYPE_* */
  int32_t flags;       /* CE_LTYPE_ABSOLUTE, CE_LTYPE_UPRIGHT */
  int32_t shape;       /* CE_LTYPE_SHAPE: shape number */
  int32_t style;       /* STYLE entry of the shape file or text, -1 unknown */
  double scale;
  double rotation;     /* radians */
  double offset_x;
  double offset_y;
  char text[64];       /* CE_LTYPE_TEXT */
} CE_LinetypeElement;

typedef struct CE_LinetypePattern {
  double length;       /* total pattern length (0 continuous) */
  int32_t count;       /* elements of the pattern (up to CE_MAX_LINETYPE_ELEMENTS) */
  int32_t alignment;   /* 'A' when the pattern is aligned to the ends, else 0 */
  int32_t known;       /* 1 when the drawing gave the pattern in drawing units;
                          0 when the format keeps none (the linetype counts as
                          continuous) or gives only a pixel pattern */
  int32_t units;       /* CE_LTYPE_UNITS_*: what the lengths measure */
} CE_LinetypePattern;

/* 1 and the pattern (elements: the first `capacity` of pattern->count);
 * 0 for a bad drawing or linetype index. elements may be null when capacity
 * is 0. */
CE_API int CE_GetLinetypePattern(int drawing, int linetype, CE_LinetypePattern* pattern,
                                 CE_LinetypeElement* elements, int capacity);

/* ---------------------------------------------------------------------------
 * Hatches
 *
 * The pattern lines and boundary of a HATCH entity read before (the record
 * of CE_GetNextEntity, CE_GetEntityByPosition or CE_GetEntityByHandle). The
 * DXF reader gives HATCH entities as undecoded records (type CE_ENT_NONE):
 * CE_GetHatch takes such a record too and answers 1 when a HATCH lies at its
 * position (its solid-fill flag and pattern name then come in the info).
 * Boundary paths are closed polylines in the hatch's own coordinate system
 * (its extrusion, CE_Entity.extrusion, with the elevation as z); arcs,
 * ellipses and splines of the edges come flattened. Pattern lines are as
 * the drawing holds them, already scaled and turned by the pattern scale
 * and angle: a family of parallel lines through the base point in the
 * direction of the angle, repeated by the offset; dashes as for linetypes.
 * ------------------------------------------------------------------------- */

#define CE_MAX_HATCH_DASHES 16
#define CE_MAX_HATCH_LINES 1000
#define CE_MAX_HATCH_PATHS 10000
#define CE_MAX_HATCH_POINTS 1000000

typedef struct CE_HatchLine {
  double angle;
  double base_x, base_y;
  double offset_x, offset_y;
  int32_t dash_count;  /* dashes used (0 a solid line) */
  int32_t reserved;
  double dashes[CE_MAX_HATCH_DASHES];
} CE_HatchLine;

/* Path flags as the drawing gives them: 1 external, 2 polyline, 4 derived,
 * 8 text box, 16 outermost. */
typedef struct CE_HatchPath {
  int32_t flags;
  int32_t first;       /* index of its first point in the points array */
  int32_t count;       /* points of the path */
  int32_t reserved;
} CE_HatchPath;

typedef struct CE_HatchInfo {
  int32_t solid_fill;    /* 1 solid (or gradient) fill */
  int32_t pattern_type;  /* 0 user-defined, 1 predefined, 2 custom */
  int32_t style;         /* 0 normal (alternate areas), 1 outermost, 2 ignore islands */
  int32_t is_double;     /* user-defined crossed lines (already in the lines) */
  double angle;          /* pattern angle */
  double scale;          /* pattern scale or spacing */
  double elevation;
  int32_t line_count;    /* pattern lines (up to CE_MAX_HATCH_LINES) */
  int32_t path_count;    /* boundary paths (up to CE_MAX_HATCH_PATHS) */
  int32_t point_count;   /* boundary points of all paths (up to CE_MAX_HATCH_POINTS) */
  int32_t gradient;      /* 1 a gradient fill */
  char pattern[260];
} CE_HatchInfo;

/* 1 and the hatch's data (each array receives at most its capacity; a null
 * array needs capacity 0; the counts in info tell the full sizes and the
 * paths' first and count refer to the full point list); 0 when the record
 * is no HATCH of this drawing or the format keeps no hatch data. */
CE_API int CE_GetHatch(int drawing, const CE_Entity* hatch, CE_HatchInfo* info,
                       CE_HatchLine* lines, int line_capacity, CE_HatchPath* paths,
                       int path_capacity, CE_Point* points, int point_capacity);

/* Gradient fills. A hatch whose info says gradient fills its paths with
 * colours running across them, as the gradient's name says: LINEAR,
 * CYLINDER, INVCYLINDER, SPHERICAL, INVSPHERICAL, HEMISPHERICAL,
 * INVHEMISPHERICAL, CURVED or INVCURVED, turned by its angle and, where
 * shifted, moved off the middle. A one-colour gradient runs from its colour
 * to a shade (tint below 0.5) or tint (above) of it. DXF groups 450 to 470
 * with the colours' groups 63 and 421; DWG R2004 and later. */
#define CE_MAX_GRADIENT_COLORS 2

typedef struct CE_GradientColor {
  double value;        /* where the colour stands (0 the first, 1 the second) */
  int32_t true_color;  /* 1: rgb is the colour */
  uint32_t rgb;        /* 0xRRGGBB */
  int32_t index;       /* colour number (0 when the drawing gives none) */
  int32_t reserved;
} CE_GradientColor;

typedef struct CE_HatchGradient {
  char name[64];
  double angle;          /* radians */
  double shift;          /* 0 centred, up to 1 shifted */
  double tint;           /* of a one-colour gradient, 0 to 1 */
  int32_t one_color;     /* 1: one colour (the second is derived by the tint) */
  int32_t color_count;   /* colours given (up to CE_MAX_GRADIENT_COLORS) */
  CE_GradientColor colors[CE_MAX_GRADIENT_COLORS];
} CE_HatchGradient;

/* 1 and the gradient of a HATCH record (as for CE_GetHatch) that is a
 * gradient fill; 0 otherwise. */
CE_API int CE_GetHatchGradient(int drawing, const CE_Entity* hatch, CE_HatchGradient* gradient);

/* ---------------------------------------------------------------------------
 * Pages and colours
 *
 * What a painter needs for the pages of a drawing beyond the CE_ records:
 * the true colours of entities and layers and the layer plot flag, the
 * layouts with the block of their paper space, and the view of a
 * paper-space VIEWPORT in one form for every format.
 *
 * True colours come as 0xRRGGBB (red in the high byte). DXF gives them in
 * group 420 of entities and layers; DWG R2004 and later keep every colour of
 * an entity or layer as RGB (CE_Entity.color and CE_TeLayer.color then hold
 * 0x00BBGGRR, -1 BYLAYER and -2 BYBLOCK, not colour numbers).
 * ------------------------------------------------------------------------- */

/* 1 and *rgb when the entity record has a true colour: DXF group 420 (the
 * entity is read again at its position when it is not the one read last),
 * any colour of DWG R2004 and later other than BYLAYER and BYBLOCK. 0 when
 * the entity's colour is a colour number, BYLAYER or BYBLOCK. */
CE_API int CE_GetEntityTrueColor(int drawing, const CE_Entity* entity, uint32_t* rgb);

typedef struct CE_LayerInfo {
  int32_t true_color;  /* 1 when rgb is the layer's true colour (DWG R2004 and
                          later: its colour as RGB, see color_kind) */
  uint32_t rgb;        /* 0xRRGGBB: the true colour, else the palette colour */
  int32_t plot;        /* 1 when the layer is plotted (DXF group 290, DWG R2000+) */
  int16_t color_kind;  /* CE_COLOR_INDEX or CE_COLOR_TRUE (dwgacc.h) */
  int16_t color_index; /* the colour number (of a true colour: the one the
                          drawing gives beside it, 0 when none) */
} CE_LayerInfo;

/* The true colour and plot flag of LAYER entry `layer`. 0 for a bad
 * drawing or index. Formats without a plot flag give 1. */
CE_API int CE_GetLayerInfo(int drawing, int layer, CE_LayerInfo* info);

/* Where a layout's entities are: a block of the BLOCK table, or these. */
#define CE_LAYOUT_STREAM_PAPER (-1) /* the paper-space entities of the stream */
#define CE_LAYOUT_MODEL (-2)        /* model space */
#define CE_LAYOUT_UNKNOWN (-3)      /* the drawing does not say */

typedef struct CE_LayoutInfo {
  char name[257];
  char reserved0[3];
  int32_t tab_order;   /* 0 model space, then the paper layouts */
  int32_t block;       /* CE_TABLE_BLOCK index or CE_LAYOUT_* */
  CE_Point limits_min; /* paper limits */
  CE_Point limits_max;
} CE_LayoutInfo;

#define CE_MAX_LAYOUTS 1000

/* The layouts in the order the drawing keeps them (model space among them):
 * DXF from the LAYOUT objects of the OBJECTS section, DWG R2000 and later
 * from its layouts. *count receives the number (the first `capacity` are
 * written). 1, or 0 when the format keeps no layouts (DWG before R2000, DXF
 * without LAYOUT objects, DGN). */
CE_API int CE_GetLayouts(int drawing, CE_LayoutInfo* layouts, int capacity, int* count);

typedef struct CE_ViewportView {
  CE_Point lower_left;  /* the viewport on the sheet */
  CE_Point upper_right;
  double window[6];     /* the model window in view coordinates (as
                           CE_EntViewport.extents): min x, y, z, max x, y, z */
  CE_Point direction;   /* view direction (from the target to the eye) */
  CE_Point target;
  double twist;         /* radians */
  int32_t id;           /* 1 for the viewport that is the sheet itself */
  int32_t status;       /* 0 off, else its stacking order */
  int32_t layer_count;  /* bytes of the frozen array filled */
  int32_t reserved;
} CE_ViewportView;

/* The view of a VIEWPORT record, for DWG as the record holds it and for DXF
 * read again at its position in either form: the R2000 groups (centre 10/20,
 * size 40/41, view centre 12/22, direction 16/26/36, target 17/27/37, view
 * height 45, twist 51, id 69, status 68, frozen layers 331/341) or the
 * extended data of R12. View coordinates are those of the world turned so
 * that the direction points at the eye, the twist applied: x' = X . p,
 * y' = Y . p with X, Y the arbitrary axes of the direction turned by the
 * twist. frozen (may be null) receives one byte per layer, 1 when the
 * layer is frozen in this viewport, at most `capacity` bytes. 1, or 0 when
 * the record is no VIEWPORT of this drawing. */
CE_API int CE_GetViewportView(int drawing, const CE_Entity* viewport, CE_ViewportView* view,
                              uint8_t* frozen, int capacity);

/* ---------------------------------------------------------------------------
 * Later entity kinds of DXF drawings
 *
 * The DXF reader walks the entity kinds of release 12; the kinds of later
 * releases come back from the walk as undecoded records (type CE_ENT_NONE
 * with their position, handle, layer and colour). CE_DecodeEntity takes such
 * a record and reads the entity at its position into a full record, filled as
 * the DWG R13+ reader fills the same kind, so that one painter serves both:
 *
 *   LWPOLYLINE  CE_ENT_LWPOLYLINE: vertices (z the elevation), bulges and
 *               widths where the entity has them, closed flag 1
 *   ELLIPSE     CE_ENT_CIRCLE when whole, else CE_ENT_ARC with the axis ratio
 *               and the start and end parameters
 *   SPLINE      CE_ENT_SPLINE: knots, control points, weights (rational ones),
 *               fit points; a spline given by fit points only gets control
 *               points through them
 *   MTEXT       CE_ENT_MTEXT: the whole text with its formatting codes
 *   IMAGE       CE_ENT_IMAGE: file and name from the IMAGEDEF object that
 *               group 340 names (OBJECTS section); size in pixels, pixel
 *               vectors, display flags and clip boundary
 *   HATCH       CE_ENT_HATCH: pattern name and solid-fill flag (its paths and
 *               lines through CE_GetHatch)
 *   LEADER, MLINE, RAY, XLINE, TOLERANCE: their CE_ types and points
 *
 * The common part (position, handle, layer, colour, linetype, paper space)
 * stays as the record gives it; thickness, extrusion and the angle come
 * from the entity. Pointers of the decoded record point into memory of the
 * drawing and stay valid until the next entity read or CE_DecodeEntity on
 * the same drawing.
 * At most CE_MAX_DECODED_POINTS vertices of a polyline are kept (the first);
 * leaders and multilines keep 13312 points as in DWG; a spline with more than
 * 32767 knots, control or fit points is not decoded.
 * ------------------------------------------------------------------------- */

#define CE_MAX_DECODED_POINTS 1000000

/* 1 and the decoded record in *entity (record and entity may be the same
 * record); 0 when the drawing is no DXF drawing, the record is not undecoded,
 * no entity of the kinds above lies at its position, or its groups cannot be
 * read to the end (a damaged or cut-off entity). On failure *entity is left
 * as it was. The drawing's read position is kept. */
CE_API int CE_DecodeEntity(int drawing, const CE_Entity* record, CE_Entity* entity);


/* ---------------------------------------------------------------------------
 * Paragraph texts and multilines
 *
 * What an MTEXT or MLINE record lacks for drawing it, read again from the
 * record's position: of a DXF drawing the undecoded record of the walk or
 * the decoded one (CE_DecodeEntity), of a DWG drawing the record itself.
 * ------------------------------------------------------------------------- */

#define CE_MAX_MTEXT_COLUMNS 64

typedef struct CE_MTextFormat {
  int32_t line_spacing_style; /* 1 at least (by the tallest text of a line), 2 exactly;
                                 0 when the drawing keeps none */
  int32_t column_type;        /* 0 none, 1 static, 2 dynamic */
  double line_spacing_factor; /* 1 when the drawing keeps none */
  int32_t column_count;       /* columns (static and dynamic) */
  int32_t column_height_count;/* heights given (dynamic columns with heights of their own) */
  double column_width;
  double column_gutter;
  double defined_height;      /* the height of every column when they have none of their own (0 unknown) */
  int32_t auto_height;        /* 1: dynamic columns as high as the defined height */
  int32_t flow_reversed;
  double column_heights[CE_MAX_MTEXT_COLUMNS];
} CE_MTextFormat;

/* 1 and the format of an MTEXT record: DXF groups 44 and 73 and the
 * column data (the embedded object of R2018 files, the extended data of
 * R2007 to R2013 files), DWG R2000 and later the line spacing of the
 * record (DWG keeps columns only in releases the library does not read).
 * 0 when the record is no MTEXT of this drawing. */
CE_API int CE_GetMTextFormat(int drawing, const CE_Entity* mtext, CE_MTextFormat* format);

#define CE_MAX_MLINE_LINES 16
#define CE_MAX_MLINE_PARAMS 8

/* Multiline style flags (the MLINESTYLE object's). */
#define CE_MLINE_FILL 1
#define CE_MLINE_MITERS 2
#define CE_MLINE_START_SQUARE 16
#define CE_MLINE_START_INNER_ARCS 32
#define CE_MLINE_START_ROUND 64
#define CE_MLINE_END_SQUARE 256
#define CE_MLINE_END_INNER_ARCS 512
#define CE_MLINE_END_ROUND 1024

typedef struct CE_MLineInfo {
  int32_t vertex_count;   /* vertices of the multiline (the first 13312 kept) */
  int32_t line_count;     /* element lines (of the style, up to CE_MAX_MLINE_LINES) */
  int32_t flags;          /* 1 has vertices, 2 closed, 4 no start caps, 8 no end caps */
  int32_t justification;  /* 0 top, 1 zero, 2 bottom */
  double scale;
  CE_Point extrusion;
  /* Its style; known 0 when the drawing does not give it (a style of two
   * lines at offsets 0.5 and -0.5, by layer, is given then). */
  int32_t style_known;
  int32_t style_flags;    /* CE_MLINE_* */
  int32_t fill_color;     /* colour number; -1 BYLAYER, -2 BYBLOCK */
  int32_t reserved;
  double start_angle;     /* radians */
  double end_angle;
  double offsets[CE_MAX_MLINE_LINES];
  int32_t colors[CE_MAX_MLINE_LINES];    /* colour numbers; -1 BYLAYER, -2 BYBLOCK */
  int32_t linetypes[CE_MAX_MLINE_LINES]; /* LTYPE indexes; -1 BYLAYER, -2 BYBLOCK */
  char style_name[257];
  char reserved1[7];
} CE_MLineInfo;

/* A vertex with its segment direction, its miter direction and per element
 * line its parameters: the first the distance along the miter from the
 * vertex to the line (scale and justification applied), the others where
 * the line breaks along the segment. */
typedef struct CE_MLineVertex {
  CE_Point point;
  CE_Point direction;
  CE_Point miter;
  int32_t param_counts[CE_MAX_MLINE_LINES]; /* parameters given (the first CE_MAX_MLINE_PARAMS kept) */
  double params[CE_MAX_MLINE_LINES][CE_MAX_MLINE_PARAMS];
} CE_MLineVertex;

/* 1, the multiline's data in *info and its first `capacity` vertices
 * (vertices may be null when capacity is 0); 0 when the record is no MLINE
 * of this drawing or the format keeps none. */
CE_API int CE_GetMLine(int drawing, const CE_Entity* mline, CE_MLineInfo* info, CE_MLineVertex* vertices,
                       int capacity);

/* ---------------------------------------------------------------------------
 * Wire edges
 *
 * The edges of an entity whose record carries no drawable geometry: a MESH
 * (DXF) from its vertex and face lists, a 3DSOLID, BODY or REGION from its
 * ACIS text where that gives straight, circular and elliptical edges (other
 * curves are left out). The edges come as polylines in world coordinates:
 * the first `capacity` points in `points` and the first `run_capacity`
 * point counts, one per polyline, in `runs` (either may be null when its
 * capacity is 0); *point_count and *run_count (may be null) receive the
 * totals. 1 when the entity has edges, else 0.
 */
CE_API int CE_GetWires(int drawing, const CE_Entity* entity, CE_Point* points, int capacity, int32_t* runs,
                       int run_capacity, int* point_count, int* run_count);

/* ---------------------------------------------------------------------------
 * Why an open failed
 *
 * CE_Open answers 0 for every failure; CE_GetOpenFailure tells what was
 * wrong with the file of the last CE_Open that failed (0 after one that
 * succeeded), for a caller that tells its user. `release` (at least 8
 * characters; may be null) receives the release text of a DWG file's first
 * bytes ("AC1032"), empty for other files.
 */
#define CE_OPEN_FAILURE_NONE 0
#define CE_OPEN_FAILURE_OTHER 1       /* not loaded, path too long, no free slot, mode refused */
#define CE_OPEN_FAILURE_UNREADABLE 2  /* missing, or cannot be read */
#define CE_OPEN_FAILURE_EMPTY 3       /* no bytes at all */
#define CE_OPEN_FAILURE_UNKNOWN 4     /* not a drawing of a kind the library reads */
#define CE_OPEN_FAILURE_RELEASE 5     /* a DWG drawing of a release the library does not read */
#define CE_OPEN_FAILURE_CUT_SHORT 6   /* the file ends before the data it declares */
#define CE_OPEN_FAILURE_DAMAGED 7     /* of a kind and release read, but its data do not read */

CE_API int CE_GetOpenFailure(char* release);

/* Whether an open drawing's data stop before their end, as a reader that can
 * tell finds it (a DGN design whose elements stop at a record the file holds
 * only in part, or at bytes that are no element): CE_OPEN_FAILURE_CUT_SHORT,
 * CE_OPEN_FAILURE_DAMAGED, or 0 when they run to the end; *at (when given)
 * the byte offset where they stop. What the drawing holds before it reads
 * as usual. */
CE_API int CE_GetDrawingDamage(int drawing, int32_t* at);

#ifdef __cplusplus
}
#endif

#endif /* DWGACC_DRAW_H */
