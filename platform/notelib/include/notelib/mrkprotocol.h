// The markup-control protocol: request and notification numbers, attribute,
// property and mode numbers, and the records passed by pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>
#include <wingdi.h>

#include <ctlbase/panrecords.h>  // tagPAN_Point, tagPAN_Rect

// Requests (program to control), WM_USER + 4097 ... WM_USER + 4164.
#define MRK_CTLM_ADDENTITY 5121
#define MRK_CTLM_CLEARSELECTION 5122
#define MRK_CTLM_CLIENTTOMARKUP 5123
#define MRK_CTLM_DEVICETOWORLD 5123  // the same request as plug-ins name it
#define MRK_CTLM_MERGEMARKUP 5124
#define MRK_CTLM_DELETELAYER 5125
#define MRK_CTLM_CLOSEMARKUP 5126
#define MRK_CTLM_EDITENTITY 5127
#define MRK_CTLM_GETATTRIBUTE 5128
#define MRK_CTLM_GETPROPERTY 5129
#define MRK_CTLM_GETMODE 5130
#define MRK_CTLM_GETACTIVEMARKUP 5131
#define MRK_CTLM_GETTOOLKIND 5133
#define MRK_CTLM_QUERYENTITIES 5134
#define MRK_CTLM_GETLAYER 5136
#define MRK_CTLM_GETMARKUPCOUNT 5137
#define MRK_CTLM_GETPAGE 5139
#define MRK_CTLM_GETEXTENTS 5140
#define MRK_CTLM_GETENTITYKIND 5142
#define MRK_CTLM_GETVIEWRECT 5143
#define MRK_CTLM_GETDRAWCONTEXT 5143  // the same request as plug-ins name it
#define MRK_CTLM_ENUMENTITIES 5144
#define MRK_CTLM_ISMARKUPFILE 5145
#define MRK_CTLM_GETENTITY 5146
#define MRK_CTLM_NEWMARKUP 5147
#define MRK_CTLM_CLOSE 5148
#define MRK_CTLM_LOADMARKUP 5149
#define MRK_CTLM_REDO 5150
#define MRK_CTLM_DELETEALL 5151
#define MRK_CTLM_DRAW 5152
#define MRK_CTLM_SAVEMARKUP 5153
#define MRK_CTLM_SETATTRIBUTE 5154
#define MRK_CTLM_SETPROPERTY 5155
#define MRK_CTLM_SETMODE 5156
#define MRK_CTLM_SETACTIVEMARKUP 5157
#define MRK_CTLM_SETEXTENTS 5158
#define MRK_CTLM_SETTOOLKIND 5159
#define MRK_CTLM_SETBACKGROUND 5160
#define MRK_CTLM_SETLAYER 5161
#define MRK_CTLM_SETPAGE 5162
#define MRK_CTLM_HITTEST 5164
#define MRK_CTLM_SELECTITEM 5165
#define MRK_CTLM_DESELECTITEM 5166
#define MRK_CTLM_SETVIEWRECT 5167
#define MRK_CTLM_UNDO 5168
#define MRK_CTLM_SETENTITY 5169
#define MRK_CTLM_MARKUPTOCLIENT 5170
#define MRK_CTLM_WORLDTODEVICE 5170  // the same request as plug-ins name it
#define MRK_CTLM_GETROTATION 5172
#define MRK_CTLM_SETROTATION 5173
#define MRK_CTLM_GETMIRROR 5174
#define MRK_CTLM_SETMIRROR 5175
#define MRK_CTLM_PRINTNOTES 5176
#define MRK_CTLM_BEGINNOTEPRINT 5177
#define MRK_CTLM_PRINTNOTEPAGE 5178
#define MRK_CTLM_ENDNOTEPRINT 5179
#define MRK_CTLM_COPY 5180
#define MRK_CTLM_PASTE 5181
#define MRK_CTLM_SETTRANSFORM 5182
#define MRK_CTLM_ADDPOINT 5184
#define MRK_CTLM_ADDLASTPOINT 5185
#define MRK_CTLM_GETUSERDATA 5186
#define MRK_CTLM_GROUP 5187
#define MRK_CTLM_UNGROUP 5188
#define MRK_CTLM_FIRST 5121
#define MRK_CTLM_LAST 5188

// Notifications (control to its parent), WM_USER + 5121 ... WM_USER + 5135.
#define MRK_CTLN_TOOLDONE 6145
#define MRK_CTLN_MEASURE 6146
#define MRK_CTLN_HYPERLINK 6147
#define MRK_CTLN_TOOLCANCEL 6148
#define MRK_CTLN_SELCHANGED 6149
#define MRK_CTLN_ENTITIESCHANGED 6150
#define MRK_CTLN_ATTACHMENT 6151
#define MRK_CTLN_FRAMENOTIFY 6152
#define MRK_CTLN_CONVERT 6153
#define MRK_CTLN_SNAP3D 6154
#define MRK_CTLN_ATTACHTOMASK 6155
#define MRK_CTLN_ATTACHMODE 6156
#define MRK_CTLN_ENTITYMERGED 6157
#define MRK_CTLN_GETMARKUPNAME 6158
#define MRK_CTLN_ENTITYADDED 6159

// Scopes of MRK_CTLM_QUERYENTITIES and MRK_CTLM_ENUMENTITIES.
#define MRK_SCOPE_MARKUP 0
#define MRK_SCOPE_SELECTION 1
#define MRK_SCOPE_MEMBERS 2
#define MRK_SCOPE_LOADED 3

// Entity kind codes. The control's own kinds are 2 to 14 and 21; kinds of
// entity plug-ins are numbered from 25 in the order of the kind list. A box
// with fill type 2 (transparent) is a highlight. Stamps, symbols and leaders
// are kinds of this control beyond those the viewer's tools create.
#define MRK_KIND_LINE 2
#define MRK_KIND_TEXT 3
#define MRK_KIND_FILLED_POLYLINE 4
#define MRK_KIND_CIRCLE 5
#define MRK_KIND_ARC 6
#define MRK_KIND_BOX 7
#define MRK_KIND_SKETCH 8
#define MRK_KIND_NOTE 9
#define MRK_KIND_HYPERLINK 10
#define MRK_KIND_POLYLINE 11
#define MRK_KIND_STAMP 12
#define MRK_KIND_SYMBOL 13
#define MRK_KIND_LEADER 14
#define MRK_KIND_GROUP 21
#define MRK_KIND_PLUGIN_FIRST 25

// Entity flags (MRK_CtlEntity::dwFlags).
#define MRK_EF_LOCKED 0x1
#define MRK_EF_FILLVALID 0x4
#define MRK_EF_HIDDEN 0x8
#define MRK_EF_STAMPSAVE 0x10
#define MRK_EF_ANISOTROPIC 0x40

// Answers of an enumeration callback.
#define MRK_ENUM_KEEP 0
#define MRK_ENUM_CHANGED 1
#define MRK_ENUM_REMOVE 2
#define MRK_ENUM_HIDDENCHANGED 5
#define MRK_ENUM_FOUND 6

// Link kinds (kind 10, MRK_CtlEntity::nLinkKind).
#define MRK_LINK_DDE 0
#define MRK_LINK_FUNCTION 1
#define MRK_LINK_PROGRAM 2
#define MRK_LINK_DOCUMENT 3
#define MRK_LINK_SCRIPT 4
#define MRK_LINK_ATTACHMENT 5

// Current drawing attributes (MRK_CTLM_GETATTRIBUTE / MRK_CTLM_SETATTRIBUTE).
#define MRK_ATTR_FONT 1          // MRK_CtlFont*
#define MRK_ATTR_FILLTYPE 2      // int
#define MRK_ATTR_COLOR 3         // COLORREF
#define MRK_ATTR_FILLCOLOR 4     // COLORREF, -1 none
#define MRK_ATTR_LAYER 5         // current layer index
#define MRK_ATTR_LINESTYLE 6     // int
#define MRK_ATTR_LINEWIDTH 7     // double*, negative = pixels
#define MRK_ATTR_ARROWEND 8      // 0 or 1
#define MRK_ATTR_ARROWSTART 9    // 0 or 1
#define MRK_ATTR_ATTACHMODE 10   // 3D attach mode of new entities
#define MRK_ATTR_CLOUDSTYLE 11   // MRK_CtlCloudStyle*
#define MRK_ATTR_USERDATA 12     // MRK_UserDataRecord* (one record)
#define MRK_ATTR_TEXTBOX 13      // 0 or 1
#define MRK_ATTR_LEADERALIGN 14  // int

// Properties (MRK_CTLM_GETPROPERTY / MRK_CTLM_SETPROPERTY). 2 to 6 and 19
// belong to the active markup, the others to the control.
#define MRK_PROP_DRAWINGFRAME 1      // MRK_CtlDrawingFrame*
#define MRK_PROP_INFORMATION 2       // text, 1024-byte buffer when read
#define MRK_PROP_VISIBLE 4           // 0 or 1
#define MRK_PROP_LOCKED 5            // set with int32* holding 1
#define MRK_PROP_MODIFIED 6          // 0 or 1
#define MRK_PROP_CALIBRATION 7       // three doubles
#define MRK_PROP_TRUECOLOR 8         // 0 or 1
#define MRK_PROP_ENGINEWINDOW 9      // HWND
#define MRK_PROP_TRUEBACKGROUND 10   // 0 or 1
#define MRK_PROP_USEUSERFONT 11      // 0 or 1
#define MRK_PROP_OUTSIDEVALUE 12     // value of an outside caller
#define MRK_PROP_CHILDNORESIZE 13    // 0 or 1
#define MRK_PROP_PROFILE 14          // path of the profile INI file
#define MRK_PROP_ARROWSIZE 15        // double*
#define MRK_PROP_LINEZOOM 16         // 0 or 1
#define MRK_PROP_STYLEZOOM 17        // 0 or 1
#define MRK_PROP_NOTENAMEAUTO 18     // 0 or 1
#define MRK_PROP_ROTATEMODE 19       // 0 or 1
#define MRK_PROP_DMS 20              // document-management callback interface or null
#define MRK_PROP_COUNT 21

// Modes (MRK_CTLM_GETMODE / MRK_CTLM_SETMODE).
#define MRK_MODE_CREATE 1
#define MRK_MODE_SELECT 6
#define MRK_MODE_IDLE 7

// Frames of the rotation and mirror requests.
// Snap kinds of MRK_CTLN_SNAP3D and choices of the attach-to mask.
#define MRK_ATTACH_VERTEX 0x2
#define MRK_ATTACH_EDGE 0x4
#define MRK_ATTACH_MIDEDGE 0x8
#define MRK_ATTACH_ARCCENTRE 0x10
#define MRK_ATTACH_FACE 0x20
#define MRK_ATTACH_ALL 0x3E

#define MRK_FRAME_MARKUP 0
#define MRK_FRAME_DRAWING 1

// Flags of MRK_CtlDraw::nFlags (from the print request's options).
#define MRK_DRAW_OPT400 0x4
#define MRK_DRAW_OPT200 0x8
#define MRK_DRAW_OPT100 0x10
#define MRK_DRAW_OPT20000 0x20

// Text font of attribute item 1 and of an entity: 88 bytes.
struct MRK_CtlFont {
  LOGFONTA lf;  // lfHeight holds the point size; lfItalic is 0xFF when italic
  int32_t nReserved;
  double dValues[3];  // the program sets [0] to 0 and [1] to the point size
};
static_assert(sizeof(MRK_CtlFont) == 88);
static_assert(offsetof(MRK_CtlFont, dValues) == 64);

// One user-data record (attribute item 12, and the user data of an entity).
// Arrays of them and their payloads come from MrkAlloc and go back to MrkFree.
struct MRK_UserDataRecord {
  char szVersionTag[260];
  char szSetName[260];
  int32_t nSize;   // payload bytes, 0 = none
  void* pPayload;  // MrkAlloc block holding the set envelope, or null
};
static_assert(offsetof(MRK_UserDataRecord, nSize) == 520);

struct MRK_CtlEntity;
typedef int (*MRK_EnumProc)(MRK_CtlEntity* entity, void* context);

// One markup entity. The order and widths of the fields are the control's;
// handle and pointer fields are native, so offsets hold up to the window.
struct MRK_CtlEntity {
  int32_t nKind;      // kind code
  int32_t nId;        // entity id (also the plug-ins' attributes word)
  int32_t nAttachTo;  // MRK_CTLM_ADDENTITY of kinds 9 and 10: the entity to attach to
  HWND hWnd;          // the markup-control window that holds the entity
  uint32_t dwFlags;   // MRK_EF_*
  int32_t nMarkup;    // index of the markup that holds it
  int32_t nPage;      // zero-based
  int32_t nLayer;     // MRK_CtlLayer::nNumber of its layer
  int32_t crColor;    // COLORREF
  int32_t crFill;     // COLORREF, meaningful with MRK_EF_FILLVALID
  int32_t nFillType;
  int32_t nLineStyle;
  int32_t nReserved52;
  double dLineWidth;  // negative: pixels (magnitude); else the control's width
  int32_t nArrowStart;
  int32_t nArrowEnd;
  double dRotation;   // the entity's own rotation in degrees (control's bytes)
  char szAuthor[260];
  int32_t tModified;  // seconds since 1970; 0 or less unknown
  MRK_CtlFont font;   // font.lf.lfCharSet is the flag byte of the entity information
  // The geometry of built-in kinds, in drawing coordinates: up to 16 points
  // inline; with more, all of them in pPoints (an MrkAlloc block).
  int32_t nPoints;
  int32_t nReserved2;
  tagPAN_Point* pPoints;
  tagPAN_Point points[16];
  int32_t nTextBoxVisible;
  int32_t nLeaderAlign;
  int32_t nReserved3;
  int32_t nUserData;              // records at pUserData
  MRK_UserDataRecord* pUserData;  // MrkAlloc array of nUserData records
  union {
    tagPAN_Point textPos;  // kinds 3 and 9: position of the text
    struct {
      const char* pszFile;  // plug-in kinds: file name of the entity plug-in library
      int32_t nSize;        // size of the private data
      void* pData;          // the plug-in's private data of this entity
    } plugin;
  };
  union {
    int32_t nLinkKind;  // kind 10: MRK_LINK_*
    char* pszLabel;     // kind 9 and 3D leaders: label text
  };
  uint32_t dwLinkFlags;  // kind 10
  union {
    struct {
      char* pszUnused;
      int32_t nRtfLength;  // kind 9: bytes of rich text
      char* pszRtf;        // kind 9: the note's rich text (RTF)
    } note;
    struct {
      char* pszText;     // shown in lists and choosers
      char* pszDialog;   // a further text of the link dialog
      char* pszTarget;   // DDE service, library, program, document, command or attachment
      char* pszSecond;   // DDE commands, function name, arguments or display name
      char* pszStored;   // path of an attachment's stored copy
      char* pszTip;      // tip text
    } link;
  };
  char* pszText;  // kind 3: the text
  char reserved[24];
};
static_assert(offsetof(MRK_CtlEntity, hWnd) >= 12);
#define MRK_INLINE_POINTS 16

// The points of a built-in entity, wherever the record keeps them.
inline tagPAN_Point* MrkEntityPoints(MRK_CtlEntity* e) { return e->nPoints > MRK_INLINE_POINTS ? e->pPoints : e->points; }
inline const tagPAN_Point* MrkEntityPoints(const MRK_CtlEntity* e) {
  return e->nPoints > MRK_INLINE_POINTS ? e->pPoints : e->points;
}

// MRK_CTLM_QUERYENTITIES.
struct MRK_CtlQuery {
  int32_t nId;        // scope 2: the entity whose members are wanted
  int32_t nKind;      // 0 any
  int32_t nCapacity;  // of pIds
  int32_t* pIds;      // null = count only
};

// MRK_CTLM_ENUMENTITIES.
struct MRK_CtlEnum {
  int32_t nId;    // scope 2 only
  int32_t nKind;  // 0 any
  MRK_EnumProc pfnCallback;
  void* pContext;
};

// MRK_CTLM_GETENTITYKIND; entity plug-ins fill it in WhoIAm.
struct MRK_CtlEntityKind {
  int32_t nKind;
  char szName[260];      // "Cloud", "Leader", ... ("OLE" for the OLE entity)
  char szMenuText[260];  // first text the entity menus show
  char szCaption[260];   // second text (the first 80 characters are kept)
  char szDescription[260];
  char szCaption2[260];
  int32_t nBitmap;       // kept by the kind table
  HCURSOR hCursor;
  int32_t nReserved;
  int32_t dwFlags;       // 0x40 hidden from menus; attach-to mask of 3D kinds
  // Written by the markup library, not the plug-in: the plug-in library that
  // carries the picture nBitmap (its full path; empty when it does not fit).
  char szImageFile[260];
};
typedef MRK_CtlEntityKind MRK_EntityKindInfo;
#define MRK_KINDF_HIDDEN 0x40

// MRK_CTLM_GETLAYER / MRK_CTLM_SETLAYER: 344 bytes per layer.
struct MRK_CtlLayer {
  int32_t nNumber;  // position in the markup's layer list
  char szName[320];
  int32_t crColor;  // COLORREF
  int32_t bShown;   // 1 shown, 0 hidden
  char reserved[12];
};
static_assert(sizeof(MRK_CtlLayer) == 344);
static_assert(offsetof(MRK_CtlLayer, crColor) == 324);
static_assert(offsetof(MRK_CtlLayer, bShown) == 328);

// Attribute item 11.
struct MRK_CtlCloudStyle {
  int32_t nArcRadius;
  double dRatio;
  int32_t nTriangleBottom;
  int32_t nTriangleHeight;
};
static_assert(sizeof(MRK_CtlCloudStyle) == 24);

// Property 1: the drawing frame, from the document's file information.
struct MRK_CtlDrawingFrame {
  int32_t nDocKind;
  double origin[3];
  double scale[3];
  int32_t nInfo[6];
  int16_t nUnits;
  double dRotation;  // radians
  int32_t nMinusOne; // -1
};
static_assert(sizeof(MRK_CtlDrawingFrame) == 104);
static_assert(offsetof(MRK_CtlDrawingFrame, nUnits) == 80);
static_assert(offsetof(MRK_CtlDrawingFrame, dRotation) == 88);

// MRK_CTLM_DRAW, and the drawing context of entity plug-ins.
struct MRK_CtlDraw {
  HDC hDC;
  int32_t nFlags;       // MRK_DRAW_*; plug-ins: the drawing mode
  tagPAN_Rect drawing;  // drawing rectangle (the view block of plug-ins)
  RECT device;          // device rectangle left, top, right, bottom
  void* pTiles;         // MRK_CtlTiles, or a plug-in's style override
};
typedef MRK_CtlDraw MRK_DrawContext;

// The tiling block of MRK_CtlDraw: seven -1 values, then the tile counts.
struct MRK_CtlTiles {
  int32_t nUnused[7];
  int32_t nAcross;
  int32_t nDown;
};
static_assert(sizeof(MRK_CtlTiles) == 36);

// MRK_CTLM_PRINTNOTES / MRK_CTLM_BEGINNOTEPRINT.
struct MRK_CtlNotePrint {
  int32_t nNotes;
  int32_t* pIds;
  int32_t bContinuous;  // 1 notes follow one another, 0 one note per page
  int16_t nUnits;       // 1 inches, 2 millimetres
  double dTop, dLeft, dBottom, dRight;
  LOGFONTA font;
  void* pExtra;         // PRINTDLG* (5176) or the layout's first value (5177)
  int32_t nLayout[9];   // filled by MRK_CTLM_BEGINNOTEPRINT; [0] = note pages
};

// MRK_CTLM_PRINTNOTEPAGE.
struct MRK_CtlNotePage {
  int32_t nPage;       // the note page, from 1
  HDC hDC;
  int32_t nArea[4];    // the layout's values 124 to 136
  int32_t nDevice[4];  // the layout's values 140 to 152 in device units
};

// MRK_CTLM_MERGEMARKUP (w 1).
struct MRK_CtlMerge {
  int32_t nSourceMarkup;
  int32_t nSourceLayer;
  int32_t nTargetMarkup;
  int32_t nTargetLayer;
  int32_t nOne;  // 1
};
static_assert(sizeof(MRK_CtlMerge) == 20);

// MRK_CTLN_ENTITIESCHANGED: three int32 lists (count, then values).
struct MRK_CtlChanges {
  int32_t* pInserted;
  int32_t* pDeleted;
  int32_t* pRecreated;  // pairs old id, new id
};

// MRK_CTLN_ENTITYMERGED: a 24-byte head, then the copied entity.
struct MRK_CtlMerged {
  int32_t nSourceMarkup;
  int32_t nReserved[5];
  MRK_CtlEntity entity;
};

// The first four bytes of every markup file the control writes (little-endian).
#define MRK_FILE_MAGIC 0x940413ADu
