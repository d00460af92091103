// Message and notification numbers of the engine window, its error codes and
// the constants of its records. Every front end that drives an engine window
// uses these names.
#pragma once

#include <windows.h>

// ---- Messages (WM_USER based) ---------------------------------------------
#define PAN_CTLM_GETINFO (WM_USER + 0)                  // 1024
#define PAN_CTLM_GETFILEFMTS (WM_USER + 1)              // 1025
#define PAN_CTLM_GETCLPBRDFMTS (WM_USER + 2)            // 1026
#define PAN_CTLM_GETSTATUS (WM_USER + 3)                // 1027
#define PAN_CTLM_GETCAPS (WM_USER + 4)                  // 1028
#define PAN_CTLM_SETCAPS (WM_USER + 5)                  // 1029
#define PAN_CTLM_GETMODE (WM_USER + 6)                  // 1030
#define PAN_CTLM_SETMODE (WM_USER + 7)                  // 1031
#define PAN_CTLM_GETMBACTION (WM_USER + 8)              // 1032
#define PAN_CTLM_SETMBACTION (WM_USER + 9)              // 1033
#define PAN_CTLM_CLONE (WM_USER + 10)                   // 1034
#define PAN_CTLM_GETFILETYPE (WM_USER + 11)             // 1035
#define PAN_CTLM_GETFILE (WM_USER + 12)                 // 1036
#define PAN_CTLM_SETFILE (WM_USER + 13)                 // 1037
#define PAN_CTLM_PAINT (WM_USER + 14)                   // 1038
#define PAN_CTLM_RENDERONTODC (WM_USER + 15)            // 1039
#define PAN_CTLM_GETNUMPAGES (WM_USER + 16)             // 1040
#define PAN_CTLM_GETPAGE (WM_USER + 17)                 // 1041
#define PAN_CTLM_SETPAGE (WM_USER + 18)                 // 1042
#define PAN_CTLM_GETPAGESIZE (WM_USER + 19)             // 1043
#define PAN_CTLM_GETROWHEIGHT (WM_USER + 20)            // 1044
#define PAN_CTLM_GETCOLWIDTH (WM_USER + 21)             // 1045
#define PAN_CTLM_SIZE (WM_USER + 22)                    // 1046
#define PAN_CTLM_HSCROLL (WM_USER + 23)                 // 1047
#define PAN_CTLM_VSCROLL (WM_USER + 24)                 // 1048
#define PAN_CTLM_GETNUMSELS (WM_USER + 25)              // 1049
#define PAN_CTLM_GETSELS (WM_USER + 26)                 // 1050
#define PAN_CTLM_SETSEL (WM_USER + 27)                  // 1051
#define PAN_CTLM_CLEARSELS (WM_USER + 28)               // 1052
#define PAN_CTLM_COPY (WM_USER + 29)                    // 1053
#define PAN_CTLM_GETSTRING (WM_USER + 30)               // 1054
#define PAN_CTLM_GETHITS (WM_USER + 31)                 // 1055
#define PAN_CTLM_SEARCH (WM_USER + 32)                  // 1056
#define PAN_CTLM_GETBASEFONT (WM_USER + 33)             // 1057
#define PAN_CTLM_SETBASEFONT (WM_USER + 34)             // 1058
#define PAN_CTLM_CLIENTTOWORLD (WM_USER + 35)           // 1059
#define PAN_CTLM_WORLDTOCLIENT (WM_USER + 36)           // 1060
#define PAN_CTLM_CARETTOWORLD (WM_USER + 37)            // 1061
#define PAN_CTLM_WORLDTOCARET (WM_USER + 38)            // 1062
#define PAN_CTLM_GETVIEWEXTENTS (WM_USER + 39)          // 1063
#define PAN_CTLM_SETVIEWEXTENTS (WM_USER + 40)          // 1064
#define PAN_CTLM_GETOFFSET (WM_USER + 41)               // 1065
#define PAN_CTLM_SETOFFSET (WM_USER + 42)               // 1066
#define PAN_CTLM_GETZOOM (WM_USER + 43)                 // 1067
#define PAN_CTLM_SETZOOM (WM_USER + 44)                 // 1068
#define PAN_CTLM_ROTATE (WM_USER + 45)                  // 1069
#define PAN_CTLM_FLIP (WM_USER + 46)                    // 1070
#define PAN_CTLM_GETFGBGCOLOR (WM_USER + 47)            // 1071
#define PAN_CTLM_SETFGBGCOLOR (WM_USER + 48)            // 1072
#define PAN_CTLM_GETPALETTE (WM_USER + 49)              // 1073
#define PAN_CTLM_SETPALETTE (WM_USER + 50)              // 1074
#define PAN_CTLM_PALETTECHANGED (WM_USER + 51)          // 1075
#define PAN_CTLM_QUERYNEWPALETTE (WM_USER + 52)         // 1076
#define PAN_CTLM_VALIDATEMARGINS (WM_USER + 53)         // 1077
#define PAN_CTLM_PRINTPREVIEW (WM_USER + 54)            // 1078
#define PAN_CTLM_PRINT (WM_USER + 55)                   // 1079
#define PAN_CTLM_REGEN (WM_USER + 56)                   // 1080
#define PAN_CTLM_GETRESOURCEINFOSTATE (WM_USER + 57)    // 1081
#define PAN_CTLM_GETXREFSTATE (WM_USER + 58)            // 1082
#define PAN_CTLM_SETXREFSTATE (WM_USER + 59)            // 1083
#define PAN_CTLM_GETLAYERSTATE (WM_USER + 60)           // 1084
#define PAN_CTLM_SETLAYERSTATE (WM_USER + 61)           // 1085
#define PAN_CTLM_GETBLOCKNAMES (WM_USER + 62)           // 1086
#define PAN_CTLM_SETBLOCK (WM_USER + 63)                // 1087
#define PAN_CTLM_GETBLOCK (WM_USER + 64)                // 1088
#define PAN_CTLM_GETVIEWNAMES (WM_USER + 65)            // 1089
#define PAN_CTLM_SETVIEW (WM_USER + 66)                 // 1090
#define PAN_CTLM_GETVIEW (WM_USER + 67)                 // 1091
#define PAN_CTLM_GETBOOKMARKS (WM_USER + 68)            // 1092
#define PAN_CTLM_GETBOOKMARKINFO (WM_USER + 69)         // 1093
#define PAN_CTLM_CLOSE (WM_USER + 72)                   // 1096
#define PAN_CTLM_GETCARETPOS (WM_USER + 73)             // 1097
#define PAN_CTLM_SETCARETPOS (WM_USER + 74)             // 1098
#define PAN_CTLM_GETDIMS (WM_USER + 75)                 // 1099
#define PAN_CTLM_SORT (WM_USER + 76)                    // 1100
#define PAN_CTLM_SETSELCARET (WM_USER + 77)             // 1101
#define PAN_CTLM_CONVERT (WM_USER + 79)                 // 1103
#define PAN_CTLM_GETIMAGEEX (WM_USER + 80)              // 1104
#define PAN_CTLM_SETIMAGEEX (WM_USER + 81)              // 1105
#define PAN_CTLM_GETNUMOVERLAYS (WM_USER + 82)          // 1106
#define PAN_CTLM_ROTATEFLIPRANGE (WM_USER + 83)         // 1107
#define PAN_CTLM_SETFORMATDEVICE (WM_USER + 85)         // 1109
#define PAN_CTLM_SHOWENTITY (WM_USER + 87)              // 1111
#define PAN_CTLM_GETPROFILENAME (WM_USER + 88)          // 1112
#define PAN_CTLM_SETPROFILENAME (WM_USER + 89)          // 1113
#define PAN_CTLM_GETNUMDISPLAYLISTS (WM_USER + 90)      // 1114
#define PAN_CTLM_GETMETAFILEBAND (WM_USER + 91)         // 1115
#define PAN_CTLM_GETLINESTYLETABLE (WM_USER + 92)       // 1116
#define PAN_CTLM_SET3DLIGHTS (WM_USER + 94)             // 1118
#define PAN_CTLM_GET3DLIGHTS (WM_USER + 95)             // 1119
#define PAN_CTLM_GETTRANSFORM (WM_USER + 102)           // 1126
#define PAN_CTLM_SETTRANSFORM (WM_USER + 103)           // 1127
#define PAN_CTLM_GETOPTION (WM_USER + 104)              // 1128
#define PAN_CTLM_SETOPTION (WM_USER + 105)              // 1129
#define PAN_CTLM_SELECTENTITY (WM_USER + 106)           // 1130
#define PAN_CTLM_GETMINIMUMDISTANCE (WM_USER + 107)     // 1131
#define PAN_CTLM_GETATTRIBUTE (WM_USER + 109)           // 1133
#define PAN_CTLM_SETATTRIBUTE (WM_USER + 110)           // 1134
#define PAN_CTLM_IMPORTFILE (WM_USER + 114)             // 1138
#define PAN_CTLM_GETPAGEINFO (WM_USER + 116)            // 1140
#define PAN_CTLM_GETLINKS (WM_USER + 117)               // 1141
#define PAN_CTLM_GETROTATE (WM_USER + 118)              // 1142
#define PAN_CTLM_GETFLIP (WM_USER + 119)                // 1143
#define PAN_CTLM_SETPASSWORD (WM_USER + 120)            // 1144
#define PAN_CTLM_GETPASSWORD (WM_USER + 121)            // 1145
#define PAN_CTLM_GETFILEPRINTSETTINGS (WM_USER + 122)   // 1146
#define PAN_CTLM_GETEXTENTS (WM_USER + 127)             // 1151
#define PAN_CTLM_GETTIGHTEXTENTS (WM_USER + 134)        // 1158
#define PAN_CTLM_SAVEMETAFILE (WM_USER + 235)           // 1259
#define PAN_CTLM_SETMETAFILE (WM_USER + 236)            // 1260
#define PAN_CTLM_EXTRACTARCHIVE (WM_USER + 237)         // 1261
#define PAN_CTLM_SETFILEEX (WM_USER + 238)              // 1262
#define PAN_CTLM_GETFONTSERVER (WM_USER + 239)          // 1263
// Puts a document that PAN_ReadFile read into the window: w the page to
// show first (0xFFFF: the first), l the PAN_HREADFILE, whose document the
// window takes (the caller frees the handle afterwards). The outcome is that
// of PAN_CTLM_SETFILEEX for the same file.
#define PAN_CTLM_SETREADFILE (WM_USER + 240)            // 1264
// Takes a snapshot of what the window shows (ctlbase.h): l a
// PAN_CtlSnapshotRequest, whose hSnapshot the caller frees.
#define PAN_CTLM_TAKESNAPSHOT (WM_USER + 242)           // 1266
// Posted after posted requests: the window signals the event whose handle is
// l once it has handled everything posted before.
#define PAN_CTLM_SIGNALEVENT (WM_USER + 337)            // 1361

// Sub-codes of PAN_CTLM_GETTRANSFORM.
#define PAN_TRANSFORM_VIEW 3         // the view transform of a 3D model

// ---- Notifications (through the notify callback) --------------------------
#define PAN_CTLN_FILEOPENED 1025     // w 0, l the path as opened (8-bit)
#define PAN_CTLN_UPDATED 1026        // l status bits (PAN_UPDATED_*)
#define PAN_CTLN_STATUSTEXT 1028     // l the text (8-bit), empty to clear
#define PAN_CTLN_PAINTED 1029        // w the device context painted, l 0
#define PAN_CTLN_HSCROLLED 1030      // w the pixels the picture moved right (signed)
#define PAN_CTLN_VSCROLLED 1031      // w the pixels the picture moved down (signed)
#define PAN_CTLN_RESIZED 1032        // the window changed its size
#define PAN_CTLN_VIEWCHANGED 1033    // l &tagPAN_Rect of the new extents
#define PAN_CTLN_PICKDONE 1040       // a pick with the mouse ended (w 0, l 0)
#define PAN_CTLN_PAGECHANGED 1047    // w the new page
#define PAN_CTLN_OPENARCHIVEMEMBER 1035  // l the extracted member (8-bit)
#define PAN_CTLN_OPENLINK 2025       // l the link target (8-bit)

#define PAN_UPDATED_NEWFILE 0x10     // a new document was loaded in place

// ---- Document kinds (PAN_CtlInfo and PAN_CtlFileInfo word 0) ---------------
#define PAN_KIND_NONE 0
#define PAN_KIND_RASTER 1
#define PAN_KIND_VECTOR 2
#define PAN_KIND_DATABASE 3
#define PAN_KIND_SPREADSHEET 4
#define PAN_KIND_DOCUMENT 5
#define PAN_KIND_ARCHIVE 6

// Hints of PAN_CtlFileInfo (offset 464).
#define PAN_HINT_3DMODEL 0x400
#define PAN_HINT_MULTIPAGE 0x800
#define PAN_HINT_FACETED 0x4000
#define PAN_HINT_SCHEMATIC 0x80000
#define PAN_HINT_BOARD 0x100000
#define PAN_HINT_VIEWPOINT 0x200000  // a 2D view of 3D data: a viewpoint can turn it
#define PAN_HINT_PAGEFIT 0x2000000
#define PAN_HINT_PASSWORD 0x80000000u

// ---- Engine error codes (PAN_GetCtlErrorCode) ------------------------------
#define PAN_ERR_NONE 0
#define PAN_ERR_NODOCUMENT 1      // a page request without a document
#define PAN_ERR_FILENOTFOUND 2    // the file does not exist or cannot be read
#define PAN_ERR_INTERRUPTED 3     // the event callback stopped the work
#define PAN_ERR_NOTAVAILABLE 4    // the named item (view, block, bookmark) does not exist
#define PAN_ERR_UNSUPPORTED 5     // the request does not apply to this document
#define PAN_ERR_BADFORMAT 6       // the file is not in a format the engine reads
#define PAN_ERR_BADPARAM 7        // a missing or malformed request record
#define PAN_ERR_NOPAGE 8          // the page does not exist
#define PAN_ERR_PASSWORD 9        // the document needs a password (PAN_CTLM_SETPASSWORD)
#define PAN_ERR_NOTLOADED 10      // the engine library is not loaded
#define PAN_ERR_PRINTFAILED 11    // the printer refused a sheet
#define PAN_ERR_CLIPBOARD 12      // the clipboard is held by another window
#define PAN_ERR_PATHTOOLONG 60    // a path that does not fit the engine's records

// Zoom kinds of PAN_CTLM_GETZOOM / PAN_CTLM_SETZOOM.
#define PAN_ZOOM_FITWIDTH 1       // set: fit the page width
#define PAN_ZOOM_PERCENT 2        // get/set: per cent times 1000 (screen pixels per world unit x 100000)
#define PAN_ZOOM_FITPAGE 3        // set: fit the whole page
#define PAN_ZOOM_FULLRES 4        // set: one world unit per pixel
#define PAN_ZOOM_FACTOR 5         // set: zoom by l / 1000 about the centre

// Flip codes of PAN_CTLM_FLIP.
#define PAN_FLIP_NONE 0
#define PAN_FLIP_HORZ 1
#define PAN_FLIP_VERT 2
#define PAN_FLIP_BOTH 3

// Display-part word (option 6 of PAN_CTLM_SETOPTION): a set bit hides the
// part. Fills, texts and line weights are left out of the drawing.
#define PAN_PARTS_FILL 0x1
#define PAN_PARTS_TEXT 0x2
#define PAN_PARTS_FONTS 0x4
#define PAN_PARTS_DIMENSIONS 0x8
#define PAN_PARTS_XREFS 0x10
#define PAN_PARTS_LINESTYLE 0x20
#define PAN_PARTS_LINEWEIGHT 0x80

// Mode word 0: 0x100 draws everything black.
#define PAN_MODE_BLACK 0x100
#define PAN_MODE_HIGHLIGHTSELECTION 0x400000  // the selection drawn in the highlight colour

// Left and right mouse-button actions (PAN_CTLM_SETMBACTION): what the
// engine does with the button itself. With PAN_MBACTION_SELECT a click
// selects the entity under the pointer (shift or control: adds it, or takes
// it out again) and notifies PAN_CTLN_PICKDONE.
#define PAN_MBACTION_NONE 0
#define PAN_MBACTION_SELECT 1
#define PAN_MBACTION_ZOOMBOX 2
#define PAN_MBACTION_PAN 4

// What PAN_CTLM_COPY puts on the clipboard (l).
#define PAN_COPY_DIB 0x1
#define PAN_COPY_BITMAP 0x2
#define PAN_COPY_PALETTE 0x4
#define PAN_COPY_METAFILE 0x8
#define PAN_COPY_TEXT 0x10
#define PAN_COPY_RTF 0x20
#define PAN_COPY_INCLUDE 0x100   // spreadsheets and databases: with their headings

// Render flags of PAN_CtlRenderOptions::dwFlags.
#define PAN_RENDER_BACKGROUND 0x1
#define PAN_RENDER_BAND 0x8
#define PAN_RENDER_BLACK 0x100
#define PAN_RENDER_PRINTING 0x20000
