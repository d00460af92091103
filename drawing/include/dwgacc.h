/* dwgacc: reading and editing of DWG, DXF and DGN drawings through the CE_
 * functions.
 *
 * A caller loads the library (CE_LoadLibrary), opens a drawing under a
 * drawing number from 1 to 19 (CE_Open), reads its header variables, table
 * entries and entities into the two records below, and closes it again.
 * Every function reports failure only through its result: 0 for most, -1
 * for CE_NewTableEntry and a null handle for CE_GetPreview.
 *
 * Records: CE_Entity (1400 bytes) and CE_TableEntry (1056 bytes) keep the
 * byte layout that every caller shares. Their pointer fields are native
 * pointers; everything in front of the first pointer of a record type sits at
 * its fixed offset (checked at the end of this header). Pointers that a
 * record carries point into memory of the drawing and stay valid until the
 * next read on the same drawing.
 *
 * Conventions: a 64-bit handle travels as two 32-bit words, low word first;
 * angles are radians; colour -1 is BYLAYER and -2 BYBLOCK; texts are 8-bit,
 * zero-terminated.
 */
#ifndef DWGACC_H
#define DWGACC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define CE_API __declspec(dllexport)
#else
#define CE_API __attribute__((visibility("default")))
#endif

/* Slot kinds (what CE_Identify reports in its low word is the identify kind). */
#define CE_KIND_DWG12 1
#define CE_KIND_DXF 2
#define CE_KIND_DGN 3
#define CE_KIND_DWG13 19

/* Identify kinds: the low word of CE_Identify. */
#define CE_IDENTIFY_DWG 1
#define CE_IDENTIFY_DXF 2
#define CE_IDENTIFY_DGN 3
#define CE_IDENTIFY_DGN_CELL_LIBRARY 4

/* Open modes. */
#define CE_OPEN_READ 1
#define CE_OPEN_EDIT 2

/* What an editable open did about the side files that an earlier edit of
 * the drawing left when its process ended (CE_GetRecovery). Side files of
 * an edit that still runs, or files of those names that are no edit's,
 * make the open fail instead. */
#define CE_RECOVERY_NONE 0        /* there were none */
#define CE_RECOVERY_FINISHED 1    /* an interrupted save was finished: the
                                     drawing holds the saved edit */
#define CE_RECOVERY_ROLLED_BACK 2 /* the edit's unsaved changes or its
                                     unfinished save were dropped: the
                                     drawing is as it was saved last */
#define CE_RECOVERY_CLEARED 3     /* they held no change and were removed */

/* Table kinds. */
#define CE_TABLE_APPID 1
#define CE_TABLE_BLOCK 2
#define CE_TABLE_DIMSTYLE 3
#define CE_TABLE_GROUP 4
#define CE_TABLE_LAYER 5
#define CE_TABLE_LTYPE 6
#define CE_TABLE_MLINESTYLE 7
#define CE_TABLE_STYLE 8
#define CE_TABLE_UCS 9
#define CE_TABLE_VIEW 10
#define CE_TABLE_VPORT 11
#define CE_TABLE_IMAGEDEF 12
#define CE_TABLE_NAMED_OBJECT 13
#define CE_TABLE_LAYOUT 14
#define CE_TABLE_VP_ENT_HDR 15

/* Entity record types (CE_Entity.type). */
enum {
  CE_ENT_NONE = 0,
  CE_ENT_LINE = 1,
  CE_ENT_POINT = 2,
  CE_ENT_CIRCLE = 3,
  CE_ENT_SHAPE = 4,
  CE_ENT_TEXT = 5,
  CE_ENT_ARC = 6,
  CE_ENT_TRACE = 7,
  CE_ENT_SOLID = 8,
  CE_ENT_BLOCK = 9,
  CE_ENT_ENDBLK = 10,
  CE_ENT_INSERT = 11,
  CE_ENT_ATTDEF = 12,
  CE_ENT_ATTRIB = 13,
  CE_ENT_SEQEND = 14,
  CE_ENT_POLYLINE = 15,
  CE_ENT_VERTEX = 16,
  CE_ENT_3DFACE = 17,
  CE_ENT_DIMENSION = 18,
  CE_ENT_VIEWPORT = 19,
  CE_ENT_MTEXT = 20,
  CE_ENT_3DSOLID = 21,
  CE_ENT_BODY = 22,
  CE_ENT_REGION = 23,
  CE_ENT_SPLINE = 24,
  CE_ENT_RAY = 25,
  CE_ENT_XLINE = 26,
  CE_ENT_MLINE = 27,
  CE_ENT_TOLERANCE = 28,
  CE_ENT_LEADER = 29,
  CE_ENT_OLEFRAME = 30,
  CE_ENT_DGN_COMPLEX_HEADER = 31,
  CE_ENT_DGN_VERTEX_ELEMENT = 32,
  CE_ENT_DGN_ATTDEF_SET = 33,
  CE_ENT_DGN_CONE = 34,
  CE_ENT_DGN_BSPLINE_SURFACE = 35,
  CE_ENT_DGN_RASTER = 36,
  CE_ENT_DGN_CELL_LIBRARY_HEADER = 37,
  CE_ENT_DGN_GROUP_DATA = 38,
  CE_ENT_DGN_APPLICATION = 39,
  CE_ENT_LWPOLYLINE = 40,
  CE_ENT_IMAGE = 41,
  CE_ENT_HATCH = 42,
  CE_ENT_PROXY = 43
};

/* Colour kinds (CE_Entity.color_kind): what the colour of an entity is.
 * CE_Entity.color holds -1 for BYLAYER and -2 for BYBLOCK, else the colour
 * number, or for DWG R2004 and later the RGB value (red in the low byte) of
 * an index or true colour; color_index is the colour number (1 to 255 for
 * an index colour, 256 BYLAYER, 0 BYBLOCK; for a true colour the number the
 * drawing gives beside it, 0 when none). A record a caller builds for
 * CE_NewEntity or CE_SetEntity needs neither field. */
#define CE_COLOR_NONE 0    /* the reader tells nothing (records of callers) */
#define CE_COLOR_INDEX 1   /* a colour number of the palette (DGN: of its colour table) */
#define CE_COLOR_TRUE 2    /* an RGB colour (DXF: group 420, see CE_GetEntityTrueColor) */
#define CE_COLOR_BYLAYER 3
#define CE_COLOR_BYBLOCK 4

/* CE_Entity.flags bits. */
#define CE_FLAG_DELETED 0x01
#define CE_FLAG_COMPLEX_COMPONENT 0x02
#define CE_FLAG_HAS_XDATA 0x04
#define CE_FLAG_REWRITTEN 0x08
#define CE_FLAG_ADDED 0x10

typedef struct CE_Point {
  double x, y, z;
} CE_Point;

/* One DGN database linkage. */
typedef struct CE_Linkage {
  uint16_t kind;
  uint16_t unused;
  int32_t number;
  int32_t key;
} CE_Linkage;

/* Type-specific parts of CE_Entity. Each begins at record offset 376; the
 * comments give the record offsets. */
typedef struct CE_EntLine {
  CE_Point from; /* 376 */
  CE_Point to;   /* 400 */
} CE_EntLine;

typedef struct CE_EntPoint {
  CE_Point point; /* 376 */
} CE_EntPoint;

typedef struct CE_EntCircle {
  CE_Point center;     /* 376 */
  CE_Point major_axis; /* 400: (radius, 0, 0) for a circle */
  double radius_x;     /* 424 */
  double radius_y;     /* 432 */
  double ratio;        /* 440: radius Y / radius X */
  double start_angle;  /* 448 */
  double end_angle;    /* 456 */
} CE_EntCircle;

typedef struct CE_EntShape {
  CE_Point insertion;   /* 376 */
  int32_t style;        /* 400 */
  int32_t Index;        /* 404: shape number */
  char name[264];       /* 408 */
  double height;        /* 672 */
  double width_factor;  /* 680 */
  double oblique_angle; /* 688 */
} CE_EntShape;

typedef struct CE_EntText {
  CE_Point insertion;    /* 376 */
  CE_Point alignment;    /* 400 */
  char text[260];        /* 424 */
  int32_t style;         /* 684 */
  double height;         /* 688 */
  double width_factor;   /* 696 */
  double oblique_angle;  /* 704 */
  int16_t horizontal;    /* 712 */
  int16_t vertical;      /* 714 */
  int16_t generation;    /* 716 */
} CE_EntText;

typedef struct CE_EntArc {
  CE_Point center;     /* 376 */
  double radius_x;     /* 400 */
  double radius_y;     /* 408 */
  double start_angle;  /* 416 */
  double end_angle;    /* 424 */
  double reserved;     /* 432 */
  double ratio;        /* 440: elliptical arcs */
  double start_param;  /* 448 */
  double end_param;    /* 456 */
} CE_EntArc;

typedef struct CE_EntTrace { /* TRACE and SOLID */
  CE_Point corner[4]; /* 376, 400, 424, 448 */
} CE_EntTrace;

typedef struct CE_EntBlock {
  CE_Point base;            /* 376 */
  char name[257];           /* 400 */
  char written_name[257];   /* 657: the name as the BLOCK entity writes it */
  char xref_path[258];      /* 914 */
  int32_t flags;            /* 1172: flags of the BLOCK table entry */
  int32_t end_position;     /* 1176: DGN, behind the cell definition */
} CE_EntBlock;

typedef struct CE_EntInsert {
  CE_Point insertion;        /* 376 */
  int32_t block;             /* 400: index of the BLOCK entry */
  int32_t reserved0;         /* 404 */
  double scale_x;            /* 408 */
  double scale_y;            /* 416 */
  double scale_z;            /* 424 */
  int32_t columns;           /* 432 */
  int32_t rows;              /* 436 */
  double column_spacing;     /* 440 */
  double row_spacing;        /* 448 */
  double zero;               /* 456 */
  int32_t attribs_follow;    /* 464 */
  int32_t external;          /* 468: DGN reference attachment */
  CE_Point origin;           /* 472: DGN attachment origin */
  char logical_name[257];    /* 496: DGN */
  char reserved1[257];       /* 753 */
  char reference_path[258];  /* 1010: DGN */
  int32_t block_flags;       /* 1268: DGN */
  int32_t end_position;      /* 1272: DGN */
} CE_EntInsert;

typedef union CE_AttValue {
  char text[264];
  int32_t integer;
  double real;
} CE_AttValue;

typedef struct CE_EntAttdef {
  int16_t flags;           /* 376 */
  int16_t value_type;      /* 378: 0 text, 1 32-bit integer, 2 double */
  int32_t reserved;        /* 380 */
  CE_Point insertion;      /* 384 */
  CE_Point alignment;      /* 408 */
  char prompt[257];        /* 432 */
  char tag[263];           /* 689 */
  CE_AttValue value;       /* 952: default value */
  int32_t field_length;    /* 1216 */
  int32_t style;           /* 1220 */
  double height;           /* 1224 */
  double width_factor;     /* 1232 */
  double oblique_angle;    /* 1240 */
  int16_t horizontal;      /* 1248 */
  int16_t vertical;        /* 1250 */
  int16_t generation;      /* 1252 */
} CE_EntAttdef;

typedef struct CE_EntAttrib {
  int16_t flags;           /* 376 */
  int16_t value_type;      /* 378 */
  int32_t reserved;        /* 380 */
  CE_Point insertion;      /* 384 */
  CE_Point alignment;      /* 408 */
  char Set[257];           /* 432: name of the block of the owning INSERT */
  char tag[263];           /* 689 */
  CE_AttValue value;       /* 952 */
  int32_t field_length;    /* 1216 */
  int32_t style;           /* 1220 */
  double height;           /* 1224 */
  double width_factor;     /* 1232 */
  double oblique_angle;    /* 1240 */
  int16_t horizontal;      /* 1248 */
  int16_t vertical;        /* 1250 */
  int16_t generation;      /* 1252 */
} CE_EntAttrib;

typedef struct CE_EntPolyline {
  int32_t flags;        /* 376 */
  int32_t curve_type;   /* 380 */
  CE_Point point;       /* 384: (0, 0, elevation) */
  double start_width;   /* 408 */
  double end_width;     /* 416 */
  int32_t m_count;      /* 424 */
  int32_t n_count;      /* 428 */
  int32_t m_density;    /* 432 */
  int32_t n_density;    /* 436 */
} CE_EntPolyline;

typedef struct CE_EntVertex {
  int32_t flags;        /* 376 */
  int32_t reserved;     /* 380 */
  CE_Point point;       /* 384 */
  double start_width;   /* 408 */
  double end_width;     /* 416 */
  double bulge;         /* 424 */
  double tangent;       /* 432 */
  int32_t face[4];      /* 440 */
} CE_EntVertex;

typedef struct CE_Ent3DFace {
  int16_t invisible;    /* 376 */
  int16_t reserved[3];  /* 378 */
  CE_Point corner[4];   /* 384, 408, 432, 456 */
} CE_Ent3DFace;

typedef struct CE_EntDimension {
  int32_t block;          /* 376 */
  int32_t reserved0;      /* 380 */
  CE_Point p0;            /* 384: definition point */
  CE_Point pMid;          /* 408: text midpoint */
  CE_Point pClone;        /* 432: clone insertion point */
  CE_Point pDef1;         /* 456 */
  CE_Point pDef2;         /* 480 */
  CE_Point pDef3;         /* 504 */
  CE_Point pDef4;         /* 528 */
  double leader_length;   /* 552: DWG R12 only */
  double zero[2];         /* 560 */
  int16_t dim_type;       /* 576 */
  char text[258];         /* 578 */
  int32_t style;          /* 836 */
  double height;          /* 840 */
  double width_factor;    /* 848 */
  double text_rotation;   /* 856 */
  double oblique_angle;   /* 864 */
  double angle;           /* 872: DWG R12 only */
  int16_t horizontal;     /* 880 */
  int16_t vertical;       /* 882 */
  int16_t generation;     /* 884 */
} CE_EntDimension;

typedef struct CE_EntViewport {
  CE_Point lower_left;     /* 376 */
  CE_Point upper_right;    /* 400 */
  int32_t status;          /* 424: status (DWG R12) or list position */
  int32_t id;              /* 428: identifier (DWG R12) or display order */
  char reserved0[264];     /* 432 */
  double extents[6];       /* 696: min x, y, z, max x, y, z */
  CE_Point target;         /* 744 */
  double front_clip;       /* 768 */
  double back_clip;        /* 776 */
  double lens_length;      /* 784 */
  double width;            /* 792: DWG R12 */
  double height;           /* 800: DWG R12 */
  int16_t view_mode;       /* 808 */
  int16_t ucs_icon;        /* 810 */
  int32_t reserved1;       /* 812 */
  uint8_t snap_on;         /* 816 */
  uint8_t snap_style;      /* 817 */
  int16_t snap_isopair;    /* 818 */
  int32_t reserved2;       /* 820 */
  double snap_base[2];     /* 824 */
  double snap_spacing[2];  /* 840 */
  double snap_rotation;    /* 856 */
  uint8_t grid_on;         /* 864 */
  uint8_t reserved3[7];    /* 865 */
  double grid_spacing[2];  /* 872 */
  uint8_t fast_zoom;       /* 888 */
  uint8_t reserved4;       /* 889 */
  int16_t circle_zoom;     /* 890 */
  int32_t layer_count;     /* 892 */
  uint8_t* layer_visible;  /* 896: one byte per layer, 1 visible */
} CE_EntViewport;

typedef struct CE_EntMText {
  CE_Point insertion;       /* 376 */
  int32_t style;            /* 400: DGN, the font */
  int32_t reserved;         /* 404 */
  double height;            /* 408 */
  double width_factor;      /* 416 */
  double reference_width;   /* 424 */
  char* text;               /* 432 */
  int16_t attachment;
  int16_t direction;
} CE_EntMText;

typedef struct CE_EntSpline {
  int32_t degree;           /* 376 */
  int16_t wFlags;           /* 380 */
  int16_t reserved0;        /* 382 */
  int32_t nKnot;            /* 384 */
  int32_t nCont;            /* 388 */
  int32_t nFit;             /* 392 */
  int32_t reserved1;        /* 396 */
  double tlrFit;            /* 400 */
  double tlrCont;           /* 408 */
  double tlrFitSpline;      /* 416 */
  CE_Point stTang;          /* 424 */
  CE_Point endTang;         /* 448 */
  double* lpKnots;          /* 472 */
  double* lpWeights;
  CE_Point* lpConts;
  CE_Point* lpFits;
} CE_EntSpline;

typedef struct CE_EntRay { /* RAY and XLINE */
  CE_Point p0; /* 376: base point */
  CE_Point p1; /* 400: direction */
} CE_EntRay;

typedef struct CE_EntMLine {
  int16_t wJust;            /* 376 */
  int16_t reserved0;        /* 378 */
  int32_t fClosed;          /* 380 */
  int32_t nStyle;           /* 384 */
  int32_t reserved1;        /* 388 */
  double scale;             /* 392 */
  int32_t nVertex;          /* 400 */
  CE_Point* lpVertices;
} CE_EntMLine;

typedef struct CE_EntTolerance {
  CE_Point p0;          /* 376 */
  char szText[260];     /* 400 */
  int32_t nDim;         /* 660 */
} CE_EntTolerance;

typedef struct CE_EntLeader {
  int32_t nDim;           /* 376 */
  int16_t wType;          /* 380 */
  int16_t reserved;       /* 382 */
  int32_t nVertex;        /* 384 */
  CE_Point* lpVertices;
  int32_t arrowhead;      /* 400: 1 when the first vertex carries an arrowhead */
  int32_t dim_color;      /* 404: the dimension line colour of the entity's own style
                             override, -1 when it gives none */
  double arrow_size;      /* 408: the override's arrow size, 0 when it gives none */
  double dim_scale;       /* 416: the override's dimension scale, 0 when it gives none */
} CE_EntLeader;

typedef struct CE_EntOleFrame {
  CE_Point extents[2];  /* 376: a new frame's lower and upper corner */
  uint8_t version;      /* 424 */
  char file[263];       /* 425: a new frame's OLE data: the bytes of this file */
  CE_Point p0;          /* 688 */
  CE_Point p1;          /* 712 */
  CE_Point p2;          /* 736 */
  CE_Point p3;          /* 760 */
} CE_EntOleFrame;

typedef struct CE_EntComplexHeader {
  int16_t wType;         /* 376: 1 chain, 2 shape, 3 surface, 4 solid */
  int16_t reserved;      /* 378 */
  int32_t nEntity;       /* 380 */
  int16_t wReserved[2];  /* 384: surface type, boundary count */
} CE_EntComplexHeader;

typedef struct CE_EntVertexElement {
  int16_t wType;         /* 376: 1 line string, 2 shape, 3 curve */
  int16_t reserved0;     /* 378 */
  int32_t fClosed;       /* 380 */
  int32_t nVertex;       /* 384 */
  CE_Point* lpVertices;
} CE_EntVertexElement;

typedef struct CE_EntAttdefSet {
  char szName[260];      /* 376 */
  int32_t nAttdef;       /* 636 */
  void* lpAttdefs;       /* 640: the tag definitions */
} CE_EntAttdefSet;

typedef struct CE_EntCone {
  int32_t fSurf;         /* 376 */
  int16_t wType;         /* 380 */
  int16_t reserved;      /* 382 */
  double radius1;        /* 384 */
  double radius2;        /* 392 */
  CE_Point centre1;      /* 400 */
  CE_Point centre2;      /* 424 */
} CE_EntCone;

typedef struct CE_EntBSplineSurface {
  int32_t degreeU;       /* 376 */
  int32_t degreeV;       /* 380 */
  int16_t wFlags;        /* 384 */
  int16_t reserved0;     /* 386 */
  int32_t nKnotU;        /* 388 */
  int32_t nKnotV;        /* 392 */
  int32_t nContU;        /* 396 */
  int32_t nContV;        /* 400 */
  double* lpKnotsU;
  double* lpKnotsV;
  double* lpWeights;
  CE_Point* lpConts;
} CE_EntBSplineSurface;

typedef struct CE_EntCellLibraryHeader {
  char szName[258];      /* 376 */
  int16_t wType;         /* 634 */
  uint32_t dwEndPos;     /* 636 */
} CE_EntCellLibraryHeader;

typedef struct CE_EntLwPolyline {
  uint32_t dwFlags;        /* 376 */
  int32_t data_flags;      /* 380: 4 constant width, 16 bulges, 32 widths */
  double constant_width;   /* 384 */
  int32_t numVertices;     /* 392 */
  CE_Point* vertices;
  double* start_widths;
  double* end_widths;
  double* bulges;
} CE_EntLwPolyline;

typedef struct CE_EntImage {
  CE_Point insertion;      /* 376 */
  double width;            /* 400 */
  double height;           /* 408 */
  int32_t brightness;      /* 416 */
  int32_t contrast;        /* 420 */
  int32_t fade;            /* 424 */
  char file_name[257];     /* 428 */
  char resolved_name[257]; /* 685 */
  char reserved[2];        /* 942 */
  /* The picture's place: pixel (0, 0) - the lower left one - has its lower
   * left corner at the insertion point; u_vector is one pixel along a row
   * (to the right), v_vector one pixel up a column. The picture covers the
   * parallelogram insertion + s * width * u_vector + t * height * v_vector,
   * s and t from 0 to 1. width and height above are its size in pixels. */
  CE_Point u_vector;       /* 944 */
  CE_Point v_vector;       /* 968 */
  int32_t display;         /* 992: CE_IMAGE_* display flags */
  int32_t clipping;        /* 996: 1 when clipped to the clip boundary */
  int32_t clip_type;       /* 1000: CE_IMAGE_CLIP_* (0 none given) */
  int32_t clip_count;      /* 1004: points of clip_points */
  /* The clip boundary in pixel coordinates as the drawing keeps them: x to
   * the right, y down from the top row, pixel centres on whole numbers (the
   * picture spans -0.5 to width - 0.5 and -0.5 to height - 0.5); z is 0. A
   * rectangle gives two opposite corners, a polygon its vertices. Points
   * into memory of the drawing, valid as the record's other pointers. */
  CE_Point* clip_points;   /* 1008 */
} CE_EntImage;

/* Display flags of CE_EntImage.display. */
#define CE_IMAGE_SHOW 1
#define CE_IMAGE_SHOW_UNALIGNED 2
#define CE_IMAGE_USE_CLIP 4
#define CE_IMAGE_TRANSPARENT 8

/* Clip boundary kinds of CE_EntImage.clip_type. */
#define CE_IMAGE_CLIP_RECTANGLE 1
#define CE_IMAGE_CLIP_POLYGON 2

typedef struct CE_EntHatch {
  char pattern[260];     /* 376 */
  int32_t solid_fill;    /* 636 */
  int32_t associative;   /* 640 */
} CE_EntHatch;

typedef struct CE_EntProxy {
  int32_t size; /* 376 */
} CE_EntProxy;

typedef struct CE_Entity {
  int32_t drawing;          /* 0 */
  int32_t position;         /* 4 */
  int32_t type;             /* 8 */
  int32_t zero;             /* 12 */
  int32_t entity_type;      /* 16: filters see the record from here */
  uint32_t flags;           /* 20: CE_FLAG_* */
  int32_t color;            /* 24 */
  int32_t layer;            /* 28 */
  int32_t linetype;         /* 32 */
  int16_t color_kind;       /* 36: CE_COLOR_* */
  int16_t color_index;      /* 38: the colour number (see CE_COLOR_*) */
  double linetype_scale;    /* 40 */
  double thickness;         /* 48 */
  double line_width;        /* 56 */
  CE_Point extrusion;       /* 64 */
  double angle;             /* 88 */
  uint32_t handle[2];       /* 96: low, high */
  int32_t paper_space;      /* 104 */
  CE_Linkage linkages[16];  /* 108 */
  int32_t xdata_position;   /* 300 */
  int32_t xdata_size;       /* 304 */
  uint8_t linkage41;        /* 308 */
  uint8_t reserved1[3];     /* 309 */
  uint32_t prev_link[2];    /* 312: high, low */
  uint32_t next_link[2];    /* 320: high, low */
  uint32_t owner_link[2];   /* 328: high, low */
  int32_t prev_link_code;   /* 336 */
  int32_t next_link_code;   /* 340 */
  int32_t owner_link_code;  /* 344 */
  int32_t reserved2[4];     /* 348 */
  int32_t plot_style;       /* 364 */
  uint8_t lineweight;       /* 368 */
  uint8_t reserved3[7];     /* 369 */
  union {                   /* 376 */
    CE_EntLine line;
    CE_EntPoint point;
    CE_EntCircle circle;
    CE_EntShape shape;
    CE_EntText text;
    CE_EntArc arc;
    CE_EntTrace trace;
    CE_EntBlock block;
    CE_EntInsert insert;
    CE_EntAttdef attdef;
    CE_EntAttrib attrib;
    CE_EntPolyline polyline;
    CE_EntVertex vertex;
    CE_Ent3DFace face;
    CE_EntDimension dimension;
    CE_EntViewport viewport;
    CE_EntMText mtext;
    CE_EntSpline spline;
    CE_EntRay ray;
    CE_EntMLine mline;
    CE_EntTolerance tolerance;
    CE_EntLeader leader;
    CE_EntOleFrame ole;
    CE_EntComplexHeader complex;
    CE_EntVertexElement vertex_element;
    CE_EntAttdefSet attdef_set;
    CE_EntCone cone;
    CE_EntBSplineSurface bspline_surface;
    CE_EntCellLibraryHeader cell_library;
    CE_EntLwPolyline lwpolyline;
    CE_EntImage image;
    CE_EntHatch hatch;
    CE_EntProxy proxy;
    unsigned char raw[1024];
  } u;
} CE_Entity;

/* Type-specific parts of CE_TableEntry. Each begins at record offset 32
 * with the entry's name; the comments give the record offsets. */
typedef struct CE_TeNamed {
  char name[257];  /* 32 */
  char text[257];  /* 289: xref path, description, font file or file path */
} CE_TeNamed;

typedef struct CE_TeFlags { /* APPID, DIMSTYLE */
  char name[257];
  char reserved[3];
  int32_t flags;       /* 292 */
  int32_t reserved1[2];/* 296 */
  double arrow_size;   /* 304: DIMSTYLE, its arrow size; 0 when not given */
  double scale;        /* 312: DIMSTYLE, its overall scale; 0 when not given */
} CE_TeFlags;

typedef struct CE_TeBlock {
  char name[257];
  char xref_path[257];   /* 289 */
  char reserved[2];
  int32_t flags;         /* 548 */
  int32_t offset;        /* 552: DWG R12, offset in the block section */
} CE_TeBlock;

typedef struct CE_TeGroup {
  char name[257];
  char description[257]; /* 289 */
  char reserved[2];
  int32_t flags;         /* 548 */
  int32_t count;         /* 552 */
  uint32_t* handles;     /* member handles, low word first */
} CE_TeGroup;

typedef struct CE_TeLayer {
  char name[257];
  char reserved[3];
  uint32_t rgb;          /* 292 */
  int32_t color;         /* 296: negative when the layer is off */
  int32_t linetype;      /* 300 */
  double line_width;     /* 304: DGN */
  int32_t flags;         /* 312: 1 frozen, 2 frozen in new viewports, 4 locked */
} CE_TeLayer;

typedef struct CE_TeLtype {
  char name[257];
  char description[257]; /* 289 */
  char reserved[2];
  int32_t flags;         /* 548 */
} CE_TeLtype;

typedef struct CE_TeMlineStyle {
  char name[257];
  char description[257]; /* 289 */
  char reserved0[2];
  int32_t flags;         /* 548 */
  int32_t start_caps;    /* 552 */
  int32_t end_caps;      /* 556 */
  double start_angle;    /* 560 */
  double end_angle;      /* 568 */
  int32_t line_count;    /* 576 */
  int32_t reserved1;     /* 580 */
  double offsets[16];    /* 584 */
  int32_t colors[16];    /* 712 */
  int32_t linetypes[16]; /* 776 */
  char reserved2[160];   /* 840 */
  int32_t fill_color;    /* 1000 */
} CE_TeMlineStyle;

typedef struct CE_TeStyle {
  char name[257];
  char font[257];        /* 289 */
  char bigfont[258];     /* 546 */
  int32_t flags;         /* 804: 1 shape file */
  int16_t generation;    /* 808 */
  int16_t reserved[3];   /* 810 */
  double width_factor;   /* 816 */
  double height;         /* 824 */
  double oblique_angle;  /* 832 */
} CE_TeStyle;

typedef struct CE_TeUcs {
  char name[257];
  char reserved[7];
  CE_Point origin;       /* 296 */
  CE_Point x_axis;       /* 320 */
  CE_Point y_axis;       /* 344 */
  int32_t flags;         /* 368 */
} CE_TeUcs;

typedef struct CE_TeView {
  char name[257];
  char reserved0[3];
  int32_t flags;           /* 292 */
  double window[6];        /* 296: min x, y, z, max x, y, z */
  double matrix[16];       /* 344 */
  double reserved1;        /* 472 */
  double front_clip;       /* 480 */
  double back_clip;        /* 488 */
  double lens_length;      /* 496 */
  int16_t view_mode;       /* 504 */
  int16_t reserved2;       /* 506 */
  int32_t layer_count;     /* 508 */
  uint8_t* layer_visible;  /* 512 */
  double center_x;         /* 520: DWG R12 */
  double center_y;         /* 528 */
} CE_TeView;

typedef struct CE_TeVport {
  char name[257];
  char reserved0[3];
  int32_t flags;           /* 292 */
  double lower_left[2];    /* 296 */
  double upper_right[2];   /* 312 */
  double reserved1[2];     /* 328 */
  double window[6];        /* 344 */
  CE_Point direction;      /* 392 */
  CE_Point target;         /* 416 */
  double twist;            /* 440 */
  double front_clip;       /* 448 */
  double back_clip;        /* 456 */
  double lens_length;      /* 464 */
  int16_t view_mode;       /* 472 */
  uint8_t ucs_icon;        /* 474 */
  uint8_t reserved2[5];    /* 475 */
  uint8_t snap_on;         /* 480 */
  uint8_t snap_style;      /* 481 */
  int16_t snap_isopair;    /* 482 */
  int32_t reserved3;       /* 484 */
  double snap_base[2];     /* 488 */
  double snap_spacing[2];  /* 504 */
  double snap_rotation;    /* 520 */
  uint8_t grid_on;         /* 528 */
  uint8_t reserved4[7];    /* 529 */
  double grid_spacing[2];  /* 536 */
  uint8_t fast_zoom;       /* 552 */
  uint8_t reserved5;       /* 553 */
  int16_t circle_zoom;     /* 554 */
  int32_t layer_count;     /* 556 */
  uint8_t* layer_visible;  /* 560 */
  double center_x;         /* 568 */
  double center_y;         /* 576 */
} CE_TeVport;

typedef struct CE_TeImageDef {
  char name[257];
  char path[257];          /* 289 */
  char reserved[2];
  int32_t units;           /* 548 */
  double width;            /* 552: pixels */
  double height;           /* 560 */
  double pixel_width;      /* 568 */
  double pixel_height;     /* 576 */
} CE_TeImageDef;

typedef struct CE_TeLayout {
  char name[257];
  char reserved0;
  int16_t tab_order;       /* 290 */
  int32_t reserved1;       /* 292 */
  double elevation;        /* 296 */
  CE_Point insertion_base; /* 304 */
  CE_Point ucs_x_axis;     /* 328 */
  CE_Point ucs_y_axis;     /* 352 */
  CE_Point extents_min;    /* 376 */
  CE_Point extents_max;    /* 400 */
  CE_Point limits_min;     /* 424 */
  CE_Point limits_max;     /* 448 */
  CE_Point ucs_origin;     /* 472 */
  int16_t ortho_type;      /* 496 */
  int16_t reserved2[3];    /* 498 */
  int32_t flags;           /* 504 */
} CE_TeLayout;

/* A viewport entity header (DWG R13/R14): a name of at most one character;
 * the handles of its viewport entity and of the next header of the chain
 * (low word first, 0 for none) and whether the viewport is on lie in the
 * name's storage. */
typedef struct CE_TeVpEntHdr {
  char name[8];          /* 32 */
  uint32_t viewport[2];  /* 40 */
  uint32_t next[2];      /* 48 */
  int16_t on;            /* 56 */
} CE_TeVpEntHdr;

typedef struct CE_TableEntry {
  int32_t kind;            /* 0: table kind */
  int32_t index;           /* 4: DWG R12, index in its table */
  int32_t record_size;     /* 8: DWG R12 */
  int32_t file_offset;     /* 12: DWG R12 */
  int32_t reserved[4];     /* 16 */
  union {                  /* 32 */
    CE_TeNamed named;
    CE_TeFlags appid;
    CE_TeFlags dimstyle;
    CE_TeBlock block;
    CE_TeGroup group;
    CE_TeLayer layer;
    CE_TeLtype ltype;
    CE_TeMlineStyle mlinestyle;
    CE_TeStyle style;
    CE_TeUcs ucs;
    CE_TeView view;
    CE_TeVport vport;
    CE_TeImageDef imagedef;
    CE_TeLayout layout;
    CE_TeVpEntHdr vp_ent_hdr;
    unsigned char raw[1024];
  } u;
} CE_TableEntry;

/* A filter gets the address of byte 16 of the record just read (its second
 * type code) and keeps the entity by returning non-zero. */
typedef int (*CE_Filter)(const void* entity_from_type);

/* Library ------------------------------------------------------------------ */
CE_API int CE_LoadLibrary(const char* text, const char* options_file, int word);
CE_API int CE_UnloadLibrary(void);
CE_API int CE_SetPassword(const char* password);

/* Drawings ----------------------------------------------------------------- */
CE_API int CE_Identify(const char* path);
CE_API int CE_Open(const char* path, int mode);
CE_API int CE_Close(int drawing);
CE_API int CE_Update(int drawing);
/* CE_RECOVERY_* of the drawing's open; CE_RECOVERY_NONE for a drawing
 * number that is not open. */
CE_API int CE_GetRecovery(int drawing);
CE_API int CE_GetFilename(int drawing, char* buffer);
CE_API int CE_GetHeaderVar(int drawing, const char* name, void* value);
CE_API int CE_SetHeaderVar(int drawing, const char* name, const void* value);

/* Tables ------------------------------------------------------------------- */
CE_API int CE_GetNumTableEntries(int drawing, int kind);
CE_API int CE_GetTableEntryByIndex(int drawing, int kind, int index, CE_TableEntry* entry);
CE_API int CE_GetTableEntryByName(int drawing, int kind, const char* name, CE_TableEntry* entry);
CE_API int CE_SetTableEntryByIndex(int drawing, int kind, int index, CE_TableEntry entry);
CE_API int CE_NewTableEntry(int drawing, int kind, CE_TableEntry entry);
CE_API int CE_GetTEType(int drawing, const CE_TableEntry* entry);
CE_API int CE_GetTEName(int drawing, const CE_TableEntry* entry, char* buffer);
CE_API int CE_GetLayerColor(int drawing, const CE_TableEntry* layer, int view, uint32_t* rgb,
                            int32_t* color);
CE_API int CE_GetLayerLinetype(int drawing, const CE_TableEntry* layer, int view, int32_t* linetype);
CE_API int CE_IsLayerOn(int drawing, const CE_TableEntry* layer, int view);
CE_API int CE_IsLayerFrozen(int drawing, const CE_TableEntry* layer, int view);
CE_API int CE_IsLayerLocked(int drawing, const CE_TableEntry* layer, int view);
CE_API int CE_IsLayerFrozenNew(int drawing, const CE_TableEntry* layer);
CE_API int CE_IsLayerVisible(int drawing, const CE_TableEntry* layer, int view);
CE_API int CE_IsBlockPrivate(int drawing, const CE_TableEntry* block);
CE_API int CE_HasBlockAttributes(int drawing, const CE_TableEntry* block);
CE_API int CE_IsBlockExternal(int drawing, const CE_TableEntry* block);
CE_API int CE_IsBlockDependent(int drawing, const CE_TableEntry* block);
CE_API int CE_IsBlockXDependent(int drawing, const CE_TableEntry* block);
CE_API int CE_IsBlockUsed(int drawing, const CE_TableEntry* block);

/* Handle index, colours, preview -------------------------------------------- */
CE_API int CE_IndexDrawing(int drawing, const char* index_path);
CE_API int CE_GetIndexFilename(int drawing, char* buffer);
CE_API uint32_t CE_GetColorMap(int drawing, int color);
/* A movable memory block (HGLOBAL) holding the image; free it with GlobalFree. */
CE_API void* CE_GetPreview(int drawing, int image_kind);

/* Entity stream and filters ------------------------------------------------- */
CE_API int CE_GetFirstEntityPosition(int drawing, int32_t* position);
CE_API int CE_GetEntityPosition(int drawing, int32_t* position);
CE_API int CE_SetEntityPosition(int drawing, int32_t position);
CE_API int CE_GetNextEntity(int drawing, CE_Entity* entity);
CE_API int CE_GetEntityByPosition(int drawing, int32_t position, CE_Entity* entity);
CE_API int CE_GetEntityByHandle(int drawing, uint32_t handle_low, uint32_t handle_high,
                                CE_Entity* entity);
CE_API int CE_GetEntityByHandle_VB(int drawing, const uint32_t* handle, CE_Entity* entity);
CE_API int CE_PushFilter(int drawing, CE_Filter filter);
CE_API int CE_PopFilter(int drawing);

/* Editing -------------------------------------------------------------------- */
CE_API int CE_SetEntity(int drawing, CE_Entity entity);
CE_API int CE_NewEntity(int drawing, CE_Entity entity, int block, uint32_t* handle);
CE_API int CE_DelEntityByPosition(int drawing, int32_t position);
CE_API int CE_DelEntityByHandle(int drawing, uint32_t handle_low, uint32_t handle_high);

/* Extended data -------------------------------------------------------------- */
CE_API int CE_GetNumExtendedData(int drawing, const CE_Entity* entity);
CE_API int CE_GetExtendedDataSize(int drawing, const CE_Entity* entity, int group,
                                  int32_t* application);
CE_API int CE_GetExtendedData(int drawing, const CE_Entity* entity, int group,
                              int32_t* application, void* buffer, int size);
CE_API int CE_SetExtendedData(int drawing, const CE_Entity* entity, int group, int application,
                              const void* data, int size);
CE_API int CE_NewExtendedData(int drawing, const CE_Entity* entity, int application,
                              const void* data, int size);

/* Attributes and blocks --------------------------------------------------------- */
CE_API int CE_GetNumAttribsByPosition(int drawing, int32_t position);
CE_API int CE_GetNumAttribsByHandle(int drawing, uint32_t handle_low, uint32_t handle_high);
CE_API int CE_GetAttribByPosition(int drawing, int32_t position, int index, CE_Entity* entity);
CE_API int CE_GetAttribByHandle(int drawing, uint32_t handle_low, uint32_t handle_high, int index,
                                CE_Entity* entity);
CE_API int CE_SetAttribByPosition(int drawing, int32_t position, int index, CE_Entity entity);
CE_API int CE_SetAttribByHandle(int drawing, uint32_t handle_low, uint32_t handle_high, int index,
                                CE_Entity entity);
CE_API int32_t CE_GetAttribOwnerPosition(int drawing, const CE_Entity* attrib);
CE_API int CE_FindBlockByIndex(int drawing, int index);
CE_API int CE_FindBlockByName(int drawing, const char* name);

/* Solids and DGN complex elements ------------------------------------------------ */
CE_API int CE_ACISOut(int drawing, uint32_t handle_low, uint32_t handle_high, const char* path);
CE_API int CE_ACISIn(int drawing, CE_Entity entity, const void* acis_source, int block,
                     uint32_t* handle);
CE_API int32_t CE_GetComplexHeaderPosition(int drawing, const CE_Entity* entity);

/* Layout checks ---------------------------------------------------------------- */
#ifdef __cplusplus
#define CE_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define CE_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
#define CE_AT(rec, field, off) CE_STATIC_ASSERT(offsetof(rec, field) == (off), #field)

CE_STATIC_ASSERT(sizeof(CE_Entity) == 1400, "CE_Entity is 1400 bytes");
CE_STATIC_ASSERT(sizeof(CE_TableEntry) == 1056, "CE_TableEntry is 1056 bytes");

CE_AT(CE_Entity, position, 4);
CE_AT(CE_Entity, type, 8);
CE_AT(CE_Entity, entity_type, 16);
CE_AT(CE_Entity, flags, 20);
CE_AT(CE_Entity, color, 24);
CE_AT(CE_Entity, layer, 28);
CE_AT(CE_Entity, linetype, 32);
CE_AT(CE_Entity, color_kind, 36);
CE_AT(CE_Entity, color_index, 38);
CE_AT(CE_Entity, linetype_scale, 40);
CE_AT(CE_Entity, thickness, 48);
CE_AT(CE_Entity, line_width, 56);
CE_AT(CE_Entity, extrusion, 64);
CE_AT(CE_Entity, angle, 88);
CE_AT(CE_Entity, handle, 96);
CE_AT(CE_Entity, paper_space, 104);
CE_AT(CE_Entity, linkages, 108);
CE_AT(CE_Entity, xdata_position, 300);
CE_AT(CE_Entity, xdata_size, 304);
CE_AT(CE_Entity, linkage41, 308);
CE_AT(CE_Entity, prev_link, 312);
CE_AT(CE_Entity, next_link, 320);
CE_AT(CE_Entity, owner_link, 328);
CE_AT(CE_Entity, prev_link_code, 336);
CE_AT(CE_Entity, next_link_code, 340);
CE_AT(CE_Entity, owner_link_code, 344);
CE_AT(CE_Entity, plot_style, 364);
CE_AT(CE_Entity, lineweight, 368);
CE_AT(CE_Entity, u, 376);
CE_AT(CE_Entity, u.line.to, 400);
CE_AT(CE_Entity, u.circle.major_axis, 400);
CE_AT(CE_Entity, u.circle.radius_x, 424);
CE_AT(CE_Entity, u.circle.radius_y, 432);
CE_AT(CE_Entity, u.circle.ratio, 440);
CE_AT(CE_Entity, u.circle.start_angle, 448);
CE_AT(CE_Entity, u.circle.end_angle, 456);
CE_AT(CE_Entity, u.shape.style, 400);
CE_AT(CE_Entity, u.shape.Index, 404);
CE_AT(CE_Entity, u.shape.name, 408);
CE_AT(CE_Entity, u.shape.height, 672);
CE_AT(CE_Entity, u.shape.width_factor, 680);
CE_AT(CE_Entity, u.shape.oblique_angle, 688);
CE_AT(CE_Entity, u.text.alignment, 400);
CE_AT(CE_Entity, u.text.text, 424);
CE_AT(CE_Entity, u.text.style, 684);
CE_AT(CE_Entity, u.text.height, 688);
CE_AT(CE_Entity, u.text.width_factor, 696);
CE_AT(CE_Entity, u.text.oblique_angle, 704);
CE_AT(CE_Entity, u.text.horizontal, 712);
CE_AT(CE_Entity, u.text.vertical, 714);
CE_AT(CE_Entity, u.text.generation, 716);
CE_AT(CE_Entity, u.arc.radius_x, 400);
CE_AT(CE_Entity, u.arc.radius_y, 408);
CE_AT(CE_Entity, u.arc.start_angle, 416);
CE_AT(CE_Entity, u.arc.end_angle, 424);
CE_AT(CE_Entity, u.arc.ratio, 440);
CE_AT(CE_Entity, u.arc.start_param, 448);
CE_AT(CE_Entity, u.arc.end_param, 456);
CE_AT(CE_Entity, u.trace.corner[3], 448);
CE_AT(CE_Entity, u.block.name, 400);
CE_AT(CE_Entity, u.block.written_name, 657);
CE_AT(CE_Entity, u.block.xref_path, 914);
CE_AT(CE_Entity, u.block.flags, 1172);
CE_AT(CE_Entity, u.block.end_position, 1176);
CE_AT(CE_Entity, u.insert.block, 400);
CE_AT(CE_Entity, u.insert.scale_x, 408);
CE_AT(CE_Entity, u.insert.scale_y, 416);
CE_AT(CE_Entity, u.insert.scale_z, 424);
CE_AT(CE_Entity, u.insert.columns, 432);
CE_AT(CE_Entity, u.insert.rows, 436);
CE_AT(CE_Entity, u.insert.column_spacing, 440);
CE_AT(CE_Entity, u.insert.row_spacing, 448);
CE_AT(CE_Entity, u.insert.zero, 456);
CE_AT(CE_Entity, u.insert.attribs_follow, 464);
CE_AT(CE_Entity, u.insert.external, 468);
CE_AT(CE_Entity, u.insert.origin, 472);
CE_AT(CE_Entity, u.insert.logical_name, 496);
CE_AT(CE_Entity, u.insert.reference_path, 1010);
CE_AT(CE_Entity, u.insert.block_flags, 1268);
CE_AT(CE_Entity, u.insert.end_position, 1272);
CE_AT(CE_Entity, u.attdef.value_type, 378);
CE_AT(CE_Entity, u.attdef.insertion, 384);
CE_AT(CE_Entity, u.attdef.alignment, 408);
CE_AT(CE_Entity, u.attdef.prompt, 432);
CE_AT(CE_Entity, u.attdef.tag, 689);
CE_AT(CE_Entity, u.attdef.value, 952);
CE_AT(CE_Entity, u.attdef.field_length, 1216);
CE_AT(CE_Entity, u.attdef.style, 1220);
CE_AT(CE_Entity, u.attdef.height, 1224);
CE_AT(CE_Entity, u.attdef.width_factor, 1232);
CE_AT(CE_Entity, u.attdef.oblique_angle, 1240);
CE_AT(CE_Entity, u.attdef.horizontal, 1248);
CE_AT(CE_Entity, u.attdef.vertical, 1250);
CE_AT(CE_Entity, u.attdef.generation, 1252);
CE_AT(CE_Entity, u.attrib.Set, 432);
CE_AT(CE_Entity, u.attrib.tag, 689);
CE_AT(CE_Entity, u.attrib.value, 952);
CE_AT(CE_Entity, u.attrib.generation, 1252);
CE_AT(CE_Entity, u.polyline.curve_type, 380);
CE_AT(CE_Entity, u.polyline.point, 384);
CE_AT(CE_Entity, u.polyline.start_width, 408);
CE_AT(CE_Entity, u.polyline.end_width, 416);
CE_AT(CE_Entity, u.polyline.m_count, 424);
CE_AT(CE_Entity, u.polyline.n_count, 428);
CE_AT(CE_Entity, u.polyline.m_density, 432);
CE_AT(CE_Entity, u.polyline.n_density, 436);
CE_AT(CE_Entity, u.vertex.point, 384);
CE_AT(CE_Entity, u.vertex.start_width, 408);
CE_AT(CE_Entity, u.vertex.end_width, 416);
CE_AT(CE_Entity, u.vertex.bulge, 424);
CE_AT(CE_Entity, u.vertex.tangent, 432);
CE_AT(CE_Entity, u.vertex.face, 440);
CE_AT(CE_Entity, u.face.corner, 384);
CE_AT(CE_Entity, u.face.corner[3], 456);
CE_AT(CE_Entity, u.dimension.p0, 384);
CE_AT(CE_Entity, u.dimension.pMid, 408);
CE_AT(CE_Entity, u.dimension.pClone, 432);
CE_AT(CE_Entity, u.dimension.pDef1, 456);
CE_AT(CE_Entity, u.dimension.pDef2, 480);
CE_AT(CE_Entity, u.dimension.pDef3, 504);
CE_AT(CE_Entity, u.dimension.pDef4, 528);
CE_AT(CE_Entity, u.dimension.leader_length, 552);
CE_AT(CE_Entity, u.dimension.dim_type, 576);
CE_AT(CE_Entity, u.dimension.text, 578);
CE_AT(CE_Entity, u.dimension.style, 836);
CE_AT(CE_Entity, u.dimension.height, 840);
CE_AT(CE_Entity, u.dimension.width_factor, 848);
CE_AT(CE_Entity, u.dimension.text_rotation, 856);
CE_AT(CE_Entity, u.dimension.oblique_angle, 864);
CE_AT(CE_Entity, u.dimension.angle, 872);
CE_AT(CE_Entity, u.dimension.horizontal, 880);
CE_AT(CE_Entity, u.dimension.vertical, 882);
CE_AT(CE_Entity, u.dimension.generation, 884);
CE_AT(CE_Entity, u.viewport.upper_right, 400);
CE_AT(CE_Entity, u.viewport.status, 424);
CE_AT(CE_Entity, u.viewport.id, 428);
CE_AT(CE_Entity, u.viewport.extents, 696);
CE_AT(CE_Entity, u.viewport.target, 744);
CE_AT(CE_Entity, u.viewport.front_clip, 768);
CE_AT(CE_Entity, u.viewport.back_clip, 776);
CE_AT(CE_Entity, u.viewport.lens_length, 784);
CE_AT(CE_Entity, u.viewport.width, 792);
CE_AT(CE_Entity, u.viewport.height, 800);
CE_AT(CE_Entity, u.viewport.view_mode, 808);
CE_AT(CE_Entity, u.viewport.ucs_icon, 810);
CE_AT(CE_Entity, u.viewport.snap_on, 816);
CE_AT(CE_Entity, u.viewport.snap_style, 817);
CE_AT(CE_Entity, u.viewport.snap_isopair, 818);
CE_AT(CE_Entity, u.viewport.snap_base, 824);
CE_AT(CE_Entity, u.viewport.snap_spacing, 840);
CE_AT(CE_Entity, u.viewport.snap_rotation, 856);
CE_AT(CE_Entity, u.viewport.grid_on, 864);
CE_AT(CE_Entity, u.viewport.grid_spacing, 872);
CE_AT(CE_Entity, u.viewport.fast_zoom, 888);
CE_AT(CE_Entity, u.viewport.circle_zoom, 890);
CE_AT(CE_Entity, u.viewport.layer_count, 892);
CE_AT(CE_Entity, u.viewport.layer_visible, 896);
CE_AT(CE_Entity, u.mtext.style, 400);
CE_AT(CE_Entity, u.mtext.height, 408);
CE_AT(CE_Entity, u.mtext.width_factor, 416);
CE_AT(CE_Entity, u.mtext.reference_width, 424);
CE_AT(CE_Entity, u.mtext.text, 432);
CE_AT(CE_Entity, u.spline.wFlags, 380);
CE_AT(CE_Entity, u.spline.nKnot, 384);
CE_AT(CE_Entity, u.spline.nCont, 388);
CE_AT(CE_Entity, u.spline.nFit, 392);
CE_AT(CE_Entity, u.spline.tlrFit, 400);
CE_AT(CE_Entity, u.spline.tlrCont, 408);
CE_AT(CE_Entity, u.spline.tlrFitSpline, 416);
CE_AT(CE_Entity, u.spline.stTang, 424);
CE_AT(CE_Entity, u.spline.endTang, 448);
CE_AT(CE_Entity, u.spline.lpKnots, 472);
CE_AT(CE_Entity, u.ray.p1, 400);
CE_AT(CE_Entity, u.mline.fClosed, 380);
CE_AT(CE_Entity, u.mline.nStyle, 384);
CE_AT(CE_Entity, u.mline.scale, 392);
CE_AT(CE_Entity, u.mline.nVertex, 400);
CE_AT(CE_Entity, u.tolerance.szText, 400);
CE_AT(CE_Entity, u.tolerance.nDim, 660);
CE_AT(CE_Entity, u.leader.wType, 380);
CE_AT(CE_Entity, u.leader.nVertex, 384);
CE_AT(CE_Entity, u.leader.arrowhead, 400);
CE_AT(CE_Entity, u.leader.dim_color, 404);
CE_AT(CE_Entity, u.leader.arrow_size, 408);
CE_AT(CE_Entity, u.leader.dim_scale, 416);
CE_AT(CE_Entity, u.ole.version, 424);
CE_AT(CE_Entity, u.ole.p0, 688);
CE_AT(CE_Entity, u.ole.p1, 712);
CE_AT(CE_Entity, u.ole.p2, 736);
CE_AT(CE_Entity, u.ole.p3, 760);
CE_AT(CE_Entity, u.complex.nEntity, 380);
CE_AT(CE_Entity, u.complex.wReserved, 384);
CE_AT(CE_Entity, u.vertex_element.fClosed, 380);
CE_AT(CE_Entity, u.vertex_element.nVertex, 384);
CE_AT(CE_Entity, u.attdef_set.nAttdef, 636);
CE_AT(CE_Entity, u.attdef_set.lpAttdefs, 640);
CE_AT(CE_Entity, u.cone.wType, 380);
CE_AT(CE_Entity, u.cone.radius1, 384);
CE_AT(CE_Entity, u.cone.radius2, 392);
CE_AT(CE_Entity, u.cone.centre1, 400);
CE_AT(CE_Entity, u.cone.centre2, 424);
CE_AT(CE_Entity, u.bspline_surface.degreeV, 380);
CE_AT(CE_Entity, u.bspline_surface.wFlags, 384);
CE_AT(CE_Entity, u.bspline_surface.nKnotU, 388);
CE_AT(CE_Entity, u.bspline_surface.nKnotV, 392);
CE_AT(CE_Entity, u.bspline_surface.nContU, 396);
CE_AT(CE_Entity, u.bspline_surface.nContV, 400);
CE_AT(CE_Entity, u.cell_library.wType, 634);
CE_AT(CE_Entity, u.cell_library.dwEndPos, 636);
CE_AT(CE_Entity, u.lwpolyline.data_flags, 380);
CE_AT(CE_Entity, u.lwpolyline.constant_width, 384);
CE_AT(CE_Entity, u.lwpolyline.numVertices, 392);
CE_AT(CE_Entity, u.image.width, 400);
CE_AT(CE_Entity, u.image.height, 408);
CE_AT(CE_Entity, u.image.brightness, 416);
CE_AT(CE_Entity, u.image.contrast, 420);
CE_AT(CE_Entity, u.image.fade, 424);
CE_AT(CE_Entity, u.image.file_name, 428);
CE_AT(CE_Entity, u.image.resolved_name, 685);
CE_AT(CE_Entity, u.image.u_vector, 944);
CE_AT(CE_Entity, u.image.v_vector, 968);
CE_AT(CE_Entity, u.image.display, 992);
CE_AT(CE_Entity, u.image.clipping, 996);
CE_AT(CE_Entity, u.image.clip_type, 1000);
CE_AT(CE_Entity, u.image.clip_count, 1004);
CE_AT(CE_Entity, u.hatch.solid_fill, 636);
CE_AT(CE_Entity, u.hatch.associative, 640);
CE_AT(CE_Entity, u.proxy.size, 376);

CE_AT(CE_TableEntry, index, 4);
CE_AT(CE_TableEntry, record_size, 8);
CE_AT(CE_TableEntry, file_offset, 12);
CE_AT(CE_TableEntry, u.named.name, 32);
CE_AT(CE_TableEntry, u.named.text, 289);
CE_AT(CE_TableEntry, u.appid.flags, 292);
CE_AT(CE_TableEntry, u.dimstyle.arrow_size, 304);
CE_AT(CE_TableEntry, u.dimstyle.scale, 312);
CE_AT(CE_TableEntry, u.block.xref_path, 289);
CE_AT(CE_TableEntry, u.block.flags, 548);
CE_AT(CE_TableEntry, u.block.offset, 552);
CE_AT(CE_TableEntry, u.group.flags, 548);
CE_AT(CE_TableEntry, u.group.count, 552);
CE_AT(CE_TableEntry, u.layer.rgb, 292);
CE_AT(CE_TableEntry, u.layer.color, 296);
CE_AT(CE_TableEntry, u.layer.linetype, 300);
CE_AT(CE_TableEntry, u.layer.line_width, 304);
CE_AT(CE_TableEntry, u.layer.flags, 312);
CE_AT(CE_TableEntry, u.ltype.flags, 548);
CE_AT(CE_TableEntry, u.mlinestyle.flags, 548);
CE_AT(CE_TableEntry, u.mlinestyle.start_caps, 552);
CE_AT(CE_TableEntry, u.mlinestyle.end_caps, 556);
CE_AT(CE_TableEntry, u.mlinestyle.start_angle, 560);
CE_AT(CE_TableEntry, u.mlinestyle.end_angle, 568);
CE_AT(CE_TableEntry, u.mlinestyle.line_count, 576);
CE_AT(CE_TableEntry, u.mlinestyle.offsets, 584);
CE_AT(CE_TableEntry, u.mlinestyle.colors, 712);
CE_AT(CE_TableEntry, u.mlinestyle.linetypes, 776);
CE_AT(CE_TableEntry, u.mlinestyle.fill_color, 1000);
CE_AT(CE_TableEntry, u.style.font, 289);
CE_AT(CE_TableEntry, u.style.bigfont, 546);
CE_AT(CE_TableEntry, u.style.flags, 804);
CE_AT(CE_TableEntry, u.style.generation, 808);
CE_AT(CE_TableEntry, u.style.width_factor, 816);
CE_AT(CE_TableEntry, u.style.height, 824);
CE_AT(CE_TableEntry, u.style.oblique_angle, 832);
CE_AT(CE_TableEntry, u.ucs.origin, 296);
CE_AT(CE_TableEntry, u.ucs.x_axis, 320);
CE_AT(CE_TableEntry, u.ucs.y_axis, 344);
CE_AT(CE_TableEntry, u.ucs.flags, 368);
CE_AT(CE_TableEntry, u.view.flags, 292);
CE_AT(CE_TableEntry, u.view.window, 296);
CE_AT(CE_TableEntry, u.view.matrix, 344);
CE_AT(CE_TableEntry, u.view.front_clip, 480);
CE_AT(CE_TableEntry, u.view.back_clip, 488);
CE_AT(CE_TableEntry, u.view.lens_length, 496);
CE_AT(CE_TableEntry, u.view.view_mode, 504);
CE_AT(CE_TableEntry, u.view.layer_count, 508);
CE_AT(CE_TableEntry, u.view.layer_visible, 512);
CE_AT(CE_TableEntry, u.vport.flags, 292);
CE_AT(CE_TableEntry, u.vport.window, 344);
CE_AT(CE_TableEntry, u.vport.direction, 392);
CE_AT(CE_TableEntry, u.vport.target, 416);
CE_AT(CE_TableEntry, u.vport.twist, 440);
CE_AT(CE_TableEntry, u.vport.front_clip, 448);
CE_AT(CE_TableEntry, u.vport.back_clip, 456);
CE_AT(CE_TableEntry, u.vport.lens_length, 464);
CE_AT(CE_TableEntry, u.vport.view_mode, 472);
CE_AT(CE_TableEntry, u.vport.ucs_icon, 474);
CE_AT(CE_TableEntry, u.vport.snap_on, 480);
CE_AT(CE_TableEntry, u.vport.snap_style, 481);
CE_AT(CE_TableEntry, u.vport.snap_isopair, 482);
CE_AT(CE_TableEntry, u.vport.snap_base, 488);
CE_AT(CE_TableEntry, u.vport.snap_spacing, 504);
CE_AT(CE_TableEntry, u.vport.snap_rotation, 520);
CE_AT(CE_TableEntry, u.vport.grid_on, 528);
CE_AT(CE_TableEntry, u.vport.grid_spacing, 536);
CE_AT(CE_TableEntry, u.vport.fast_zoom, 552);
CE_AT(CE_TableEntry, u.vport.circle_zoom, 554);
CE_AT(CE_TableEntry, u.vport.layer_count, 556);
CE_AT(CE_TableEntry, u.vport.layer_visible, 560);
CE_AT(CE_TableEntry, u.imagedef.path, 289);
CE_AT(CE_TableEntry, u.imagedef.units, 548);
CE_AT(CE_TableEntry, u.imagedef.width, 552);
CE_AT(CE_TableEntry, u.imagedef.height, 560);
CE_AT(CE_TableEntry, u.imagedef.pixel_width, 568);
CE_AT(CE_TableEntry, u.imagedef.pixel_height, 576);
CE_AT(CE_TableEntry, u.layout.tab_order, 290);
CE_AT(CE_TableEntry, u.layout.elevation, 296);
CE_AT(CE_TableEntry, u.layout.insertion_base, 304);
CE_AT(CE_TableEntry, u.layout.ucs_x_axis, 328);
CE_AT(CE_TableEntry, u.layout.ucs_y_axis, 352);
CE_AT(CE_TableEntry, u.layout.extents_min, 376);
CE_AT(CE_TableEntry, u.layout.extents_max, 400);
CE_AT(CE_TableEntry, u.layout.limits_min, 424);
CE_AT(CE_TableEntry, u.layout.limits_max, 448);
CE_AT(CE_TableEntry, u.layout.ucs_origin, 472);
CE_AT(CE_TableEntry, u.layout.ortho_type, 496);
CE_AT(CE_TableEntry, u.layout.flags, 504);
CE_AT(CE_TableEntry, u.vp_ent_hdr.viewport, 40);
CE_AT(CE_TableEntry, u.vp_ent_hdr.next, 48);
CE_AT(CE_TableEntry, u.vp_ent_hdr.on, 56);

#undef CE_AT

#ifdef __cplusplus
}
#endif

#endif /* DWGACC_H */
